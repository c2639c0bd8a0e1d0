#include "ImportNames.h"

#include "core/References.h"
#include "core/ScoreText.h"
#include "core/StudentNames.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "shell/RightsModel.h"
#include "shell/WriteRights.h"

#include <QVariantList>

namespace {

// The one form names are compared in. Compatibility forms go first, so
// that a full-width blank is a blank and is dropped with the others.
QString bare(const QString &name)
{
    QString out = name.normalized(QString::NormalizationForm_KC);
    out.removeIf(isScoreBlank);
    return out.toCaseFolded();
}

} // namespace

bool sameStudentName(const QString &a, const QString &b)
{
    return bare(a) == bare(b);
}

QString shownStudentName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c != QLatin1Char(' ') && isScoreBlank(c))
            out += QStringLiteral("〔U+%1〕").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += c;
    }
    return out;
}

void noteOtherName(ImportResult &report, const ImportLayout &layout, const ScoreSheetRow &r, const QString &held)
{
    if (bare(r.name).isEmpty() || bare(held).isEmpty() || sameStudentName(r.name, held))
        return;
    QString place, heading;
    if (layout.byRoom()) {
        place = QStringLiteral("考场%1座位号%2").arg(r.cls).arg(r.num);
        heading = QStringLiteral("以下%1行的姓名与该考场、座位号的学生不同，成绩按考场和座位号导入给了坐在该座位的学生，请核对：");
    } else {
        place = QStringLiteral("%1班%2号").arg(r.cls).arg(r.num);
        if (layout.gradePerRow())
            place.prepend(getGradeName(r.grade));
        heading = QStringLiteral("以下%1行的姓名与花名册中该班级、编号的学生不同，成绩按班级和编号导入给了花名册中的学生，请核对：");
    }
    report.otherNames.heading = heading;
    report.otherNames.rows.push_back(
        {r.row, 0, QStringLiteral("%1，文件中是“%2”，%3是“%4”")
                       .arg(place, shownStudentName(r.name),
                            layout.byRoom() ? QStringLiteral("成绩表中") : QStringLiteral("花名册中"),
                            shownStudentName(held))});
}

QHash<qint64, QStringList> namesOutsideRights(const QList<qint64> &students)
{
    QHash<qint64, QStringList> out;
    const RightsModel m = RightsModel::current();
    if (m.all || students.isEmpty())
        return out;
    const QStringList subjects = fileSubjects();
    // A few hundred students per statement, as the rename binds them.
    constexpr qsizetype kBatch = 400;
    for (const StudentNameCopy &copy : studentNameCopies()) {
        const QString table = gDB.tableName(copy.table);
        if (table.isEmpty())
            continue;
        QStringList columns;
        for (const FieldDef &f : gDB.columns(table))
            columns << f.name;
        const TableRights t = tableRights(table, columns, subjects, m);
        // The record (tStu) is outside with its roll rows, which name the places.
        QString outside;
        if (t.kind == TableRights::SchoolWide)
            outside = QStringLiteral("1");
        else if (t.kind == TableRights::Rows)
            outside = rowOutsideSql(t, m, quoteName(table), QString());
        if (outside.isEmpty())
            continue;
        const auto column = [&](const char *name) {
            for (const QString &c : columns)
                if (c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return quoteName(c);
            return QStringLiteral("NULL");
        };
        const QString id = quoteName(copy.id);
        for (qsizetype from = 0; from < students.size(); from += kBatch) {
            const QList<qint64> batch = students.mid(from, kBatch);
            QStringList marks;
            QVariantList values;
            for (const qint64 student : batch) {
                marks << QStringLiteral("?");
                values << student;
            }
            for (const QVariantList &r :
                 gDB.rows(QStringLiteral("SELECT DISTINCT %1,%2,%3,%4 FROM %5 WHERE %1 IN (%6) AND (%7) ORDER BY 2,3,4")
                              .arg(id, column("Year"), column("Grade"), column("Cls"), quoteName(table),
                                   marks.join(QLatin1Char(',')), outside),
                          values)) {
                const int cls = r[3].toInt();
                QString place = r[1].toString() + (r[2].isNull() ? QString() : getGradeName(r[2].toInt()));
                place += cls > 0 ? QStringLiteral("%1班").arg(cls) : withoutClassLabel();
                QStringList &places = out[r[0].toLongLong()];
                if (!places.contains(place))
                    places << place;
            }
        }
    }
    return out;
}
