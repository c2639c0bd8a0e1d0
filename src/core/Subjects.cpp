#include "Subjects.h"
#include "db/ScoreSchema.h"
#include "ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

QString subjectNameProblem(const QString &name)
{
    if (const QString why = checkIdentifier(name); !why.isEmpty())
        return why;
    // A subject's columns must not take the place of a fixed field of the
    // score tables (totals, ranks, student fields, another subject's papers).
    const QStringList subjects = ScoreSchema::subjectsS();
    for (const TableDef &t : {ScoreSchema::tHSR(), ScoreSchema::tABSR(), ScoreSchema::tHSRex()}) {
        for (const FieldDef &f : t.fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0 && !subjects.contains(f.name))
                return QStringLiteral("成绩表中已有同名的字段");
        }
    }
    return {};
}

bool addNewSub(const QString &subject)
{
    const QString name = subject.trimmed();
    if (name.isEmpty())
        return false;
    if (const QString why = subjectNameProblem(name); !why.isEmpty())
        throw DbError(QStringLiteral("科目名“%1”不能使用：%2").arg(name, why));
    if (!gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] WHERE [Subject]=?"), {name}).empty())
        return false;
    // Subcode is the next counter value, so the new subject sorts last.
    gDB.exec(QStringLiteral("INSERT INTO [tsubs]([Subject],[iVisible],[isNew]) VALUES (?,?,?)"), {name, 1, 1});
    return true;
}

void setSubIsNew(const QString &subject)
{
    gDB.exec(QStringLiteral("UPDATE [tsubs] SET [isNew]=? WHERE rowid="
                            "(SELECT rowid FROM [tsubs] WHERE [Subject]=? ORDER BY rowid LIMIT 1)"),
             {-1, subject});
}

void addSubDimDefault(const QString &subject, const QString &year, qint16 gcode, qint32 fullMark, qint16 subcode)
{
    if (!gDB.rows(QStringLiteral("SELECT rowid FROM [tsubdim] WHERE [Year]=? AND [Grade]=? AND [Subject]=? LIMIT 1"),
                  {year, int(gcode), subject})
             .empty())
        return;
    // The lines are taken in double precision; the Single fields round them.
    const double full = fullMark;
    gDB.exec(QStringLiteral("INSERT INTO [tsubdim]([Subcode],[Subject],[Maxs],[Es],[liang],[Jige],[lowS],"
                            "[discount],[Grade],[Year]) VALUES (?,?,?,?,?,?,?,?,?,?)"),
             {int(subcode), subject, full, 0.9 * full, 0.8 * full, 0.6 * full, 0.2 * full, 1, int(gcode), year});
}

std::unique_ptr<Recordset> fillSubDims(const QString &year, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    // No limits row without a year: the field refuses the empty text.
    if (gcode <= 0 || year.isEmpty())
        return nullptr;
    {
        Transaction t(gDB);
        const auto subjects = gDB.rows(QStringLiteral("SELECT [Subject],[Subcode] FROM [tsubs] ORDER BY rowid"));
        for (const QVariantList &r : subjects) {
            const QString subject = r[0].toString();
            // A row without a name would be added again at every call.
            if (subject.isEmpty())
                continue;
            const bool combined = subject == QStringLiteral("理综") || subject == QStringLiteral("文综");
            addSubDimDefault(subject, year, gcode, combined ? 300 : 100, qint16(r[1].toInt()));
        }
        if (!subjects.empty())
            addSubDimDefault(QStringLiteral("总分"), year, gcode, 750, -1);
        t.commit();
    }
    auto rows = std::make_unique<Recordset>(
        gDB, QStringLiteral("SELECT * FROM [tsubdim] WHERE [Year]=? AND [Grade]=? ORDER BY [Subcode] ASC"),
        QVariantList{year, int(gcode)});
    if (rows->recordCount() > 0)
        rows->moveFirst();
    return rows;
}
