#include "ScoreSort.h"

#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

bool isSubjectField(const QString &field)
{
    if (field.trimmed().isEmpty())
        return false;
    return !gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {field}).empty();
}

namespace {

// A stored score's text as scoreValue reads it, in SQL: full-width digits,
// point and signs in their plain forms and blanks left out, so that "８５"
// sorts as 85 does in its total.
QString plainScoreSql(const QString &field)
{
    QString sql = field;
    const auto replace = [&sql](const QString &from, const QString &to) {
        sql = QStringLiteral("replace(%1,'%2','%3')").arg(sql, from, to);
    };
    for (char16_t d = 0; d < 10; ++d)
        replace(QString(QChar(char16_t(u'０' + d))), QString(QChar(char16_t(u'0' + d))));
    replace(QStringLiteral("．"), QStringLiteral("."));
    replace(QStringLiteral("。"), QStringLiteral("."));
    replace(QStringLiteral("－"), QStringLiteral("-"));
    replace(QStringLiteral("＋"), QStringLiteral("+"));
    for (const QString &blank : {QStringLiteral(" "), QStringLiteral("　")})
        replace(blank, QString());
    return QStringLiteral("replace(replace(%1,char(9),''),char(10),'')").arg(sql);
}

} // namespace

QString scoreOrderTerm(const QString &field, bool descending, bool byValue)
{
    const QString f = quoteName(field);
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    if (!byValue)
        return f + direction;
    // Scores are texts: "100" would come before "85" and "9" after it.
    // A blank score has no value and stands apart from 0.
    const QString blank =
        QStringLiteral("(trim(ifnull(") + f + QStringLiteral(",''),' '||char(9,10,13,12288))='')");
    return blank + (descending ? QString() : QStringLiteral(" DESC")) + QStringLiteral(",CASE WHEN ") + blank
           + QStringLiteral(" THEN 0 ELSE CAST(") + plainScoreSql(f) + QStringLiteral(" AS REAL) END") + direction;
}

std::shared_ptr<Recordset> openScoreRowsSortedBy(const Exam &exam, int cls, const QString &field, bool descending)
{
    if (cls == 0 || exam.gcode == 0 || exam.testt.isEmpty() || exam.xueqi.isEmpty())
        return nullptr;
    ExamRows rows(exam);
    if (cls >= 1)
        rows.and_(QStringLiteral("[cls]=?"), {cls});
    const QString order = scoreOrderTerm(field, descending, isSubjectField(field));
    // Ties in class and number order, so that every sort gives the same rows.
    return std::make_shared<Recordset>(gDB,
                                       QStringLiteral("SELECT * FROM [tHSR] WHERE ") + rows.where
                                           + QStringLiteral(" ORDER BY ") + order
                                           + QStringLiteral(",[cls],[num],rowid"),
                                       rows.params);
}
