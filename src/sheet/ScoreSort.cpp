#include "ScoreSort.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

bool isSubjectField(const QString &field)
{
    if (field.trimmed().isEmpty())
        return false;
    return !gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {field}).empty();
}

QString scoreOrderTerm(const QString &field, bool descending, bool byValue)
{
    const QString f = quoteName(field);
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    if (!byValue)
        return f + direction;
    // Scores are texts: "100" would come before "85" and "9" after it.
    // They sort by the value every total reads; a blank score has none
    // and stands apart from 0.
    const QString value = scoreSql(f);
    return value + (descending ? QStringLiteral(" IS NULL,") : QStringLiteral(" IS NOT NULL,")) + value + direction;
}

std::shared_ptr<Recordset> openScoreRowsSortedBy(const Exam &exam, int cls, const QString &field, bool descending)
{
    if (exam.gcode == 0 || exam.testt.isEmpty() || exam.xueqi.isEmpty())
        return nullptr;
    // 0: the students without a class (0班).
    ExamRows rows(exam);
    if (cls >= 0)
        rows.inClasses({cls});
    const QString order = scoreOrderTerm(field, descending, isSubjectField(field));
    // Ties in class and number order, so that every sort gives the same rows.
    return std::make_shared<Recordset>(gDB,
                                       QStringLiteral("SELECT * FROM [tHSR] WHERE ") + rows.where
                                           + QStringLiteral(" ORDER BY ") + order
                                           + QStringLiteral(",[cls],[num],rowid"),
                                       rows.params);
}
