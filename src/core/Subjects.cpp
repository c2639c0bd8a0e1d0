#include "Subjects.h"
#include "ScoreError.h"
#include "db/ScoreSchema.h"
#include "ExamKey.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

namespace {

// The longest subject name tsubs holds.
constexpr int kSubjectSize = 20;

QString columnKey(const QString &table, const QString &column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

// The subjects of tsubs registered before this one (all of them for a name
// that tsubs does not hold): a column that two names would share belongs to
// the earlier, also in a file whose subjects were never checked.
QStringList subjectsBefore(const QString &subject)
{
    QStringList out;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode]"))) {
        const QString s = r[0].toString();
        if (s.compare(subject, Qt::CaseInsensitive) == 0)
            break;
        if (!s.trimmed().isEmpty())
            out << s;
    }
    return out;
}

// The columns the file really holds in the tables a subject makes columns
// in. Besides fixed fields and subjects' columns the program leaves others
// behind: a deleted subject keeps its letter, rank, average and exam
// columns. A new subject taking one of those would have a column of the
// wrong type or share it, and the file check would refuse the school's file.
class HeldColumns {
public:
    HeldColumns()
    {
        for (const QString &table : ColumnOwners::tables()) {
            if (gDB.tableName(table).isEmpty())
                continue;
            for (const FieldDef &f : gDB.columns(table))
                m_held.insert(columnKey(table, f.name), f);
        }
    }

    // Why the held column is not the subject's own; empty when the file
    // lacks it or holds it as the subject's own (made by an import before
    // the registration, or left when the subject was deleted).
    QString problem(const OwnedColumn &c, const QString &subject) const
    {
        const auto it = m_held.constFind(columnKey(c.table, c.column));
        if (it == m_held.constEnd())
            return {};
        const QString taken =
            QStringLiteral("%1中已有同名的字段“%2”").arg(ColumnOwners::tableLabel(c.table), it->name);
        const bool text = it->type == FieldType::Text || it->type == FieldType::Memo;
        if (text != (c.type == FieldType::Text))
            return taken;
        // A column another name makes, whose own column the table holds,
        // belongs to that name (书法等级 beside a deleted 书法).
        for (const OwnedColumn &form : ColumnOwners::ofSubjectIn(c.table, QString())) {
            if (form.column.isEmpty() || !c.column.endsWith(form.column, Qt::CaseInsensitive))
                continue;
            const QString base = c.column.chopped(form.column.size());
            if (!base.isEmpty() && base.compare(subject, Qt::CaseInsensitive) != 0
                && m_held.contains(columnKey(c.table, base)))
                return taken;
        }
        return {};
    }

private:
    QHash<QString, FieldDef> m_held;
};

} // namespace

QVector<SubjectColumn> subjectColumns(const QString &s)
{
    return ScoreSchema::subjectColumns(s);
}

QString subjectNameProblem(const QString &name, const QStringList &alsoNew)
{
    if (const QString why = checkIdentifier(name); !why.isEmpty())
        return why;
    if (name.toUcs4().size() > kSubjectSize)
        return QStringLiteral("科目名不能超过%1个字符").arg(kSubjectSize);
    QStringList others = subjectsBefore(name);
    for (const QString &s : alsoNew)
        if (!s.trimmed().isEmpty())
            others << s.trimmed();
    const ColumnOwners::Registry owners(others, name);
    const QVector<OwnedColumn> columns = ColumnOwners::ofSubject(name);
    for (const OwnedColumn &c : columns)
        if (const QString why = owners.problem(c, name); !why.isEmpty())
            return why;
    const HeldColumns held;
    for (const OwnedColumn &c : columns)
        if (const QString why = held.problem(c, name); !why.isEmpty())
            return why;
    return {};
}

QString subjectColumnProblem(const SubjectColumn &column, const QString &subject)
{
    return ColumnOwners::Registry(subjectsBefore(subject), subject)
        .problem({column.table, column.column, FieldType::Text, column.size}, subject);
}

QString subjectColumnsRefusal(const QString &subject, const QVector<OwnedColumn> &columns)
{
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode]")))
        subjects << r[0].toString();
    // Every other name claims its columns here, whichever came first: a
    // column that holds another's scores must not take this one's.
    const ColumnOwners::Registry owners(subjects, subject);
    for (const OwnedColumn &c : columns)
        if (const QString why = owners.problem(c, subject); !why.isEmpty())
            return why;
    return {};
}

bool addNewSub(const QString &subject)
{
    const QString name = subject.trimmed();
    if (name.isEmpty())
        return false;
    if (!gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] WHERE [Subject]=?"), {name}).empty())
        return false;
    if (const QString why = subjectNameProblem(name); !why.isEmpty())
        throw ScoreError(QStringLiteral("科目名“%1”不能使用：%2").arg(name, why));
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

namespace {

QStringList subjectsWhere(const QString &condition)
{
    QStringList out;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] WHERE ") + condition + QStringLiteral(" ORDER BY rowid"),
                  {-1}))
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    return out;
}

} // namespace

QStringList subjectsInUse()
{
    // A Null isNew is an unmarked subject of an older file.
    return subjectsWhere(QStringLiteral("coalesce([isNew],0)<>?"));
}

QStringList deletedSubjects()
{
    return subjectsWhere(QStringLiteral("[isNew]=?"));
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

void addSubDimDefaults(const QString &year, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    // No limits row without a year: the field refuses the empty text.
    if (gcode <= 0 || year.isEmpty())
        return;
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
}

QStringList subDimKey()
{
    return {QStringLiteral("Year"), QStringLiteral("Grade"), QStringLiteral("Subject")};
}

std::unique_ptr<Recordset> subDimRows(const QString &year, const QString &grade)
{
    const qint16 gcode = getGcode(grade);
    if (gcode <= 0 || year.isEmpty())
        return nullptr;
    auto rows = std::make_unique<Recordset>(
        gDB, QStringLiteral("SELECT * FROM [tsubdim] WHERE [Year]=? AND [Grade]=? ORDER BY [Subcode] ASC"),
        QVariantList{year, int(gcode)});
    if (rows->recordCount() > 0)
        rows->moveFirst();
    return rows;
}
