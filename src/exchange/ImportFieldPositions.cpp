/*
 * Turns field positions into column names and lists of them, the fixed fields first and the
 * sheet's subjects after them in column order.
 */
#include "ImportFieldPositions.h"

#include "platform/db/Schema.h"

namespace importrows {

QString fieldName(int field)
{
    static const char *const fixed[] = {"ID", "Year", "XueQi", "TestT", "Grade"};
    if (field < kStudent)
        return QString::fromLatin1(fixed[field]);
    if (field < Jisu)
        return QString::fromLatin1(kStudentFields[size_t(field - kStudent)]);
    // Every other position ends here as xpAddress, so a subject's position, from kFieldCount on,
    // must not be passed in.
    return field == Jisu ? QStringLiteral("jisu") : QStringLiteral("xpAddress");
}

QStringList fieldNames(const QStringList &subjects)
{
    QStringList names;
    for (int f = 0; f < kFieldCount; ++f)
        names << fieldName(f);
    return names + subjects;
}

QStringList fieldNames(const ScoreSheet &sheet)
{
    QStringList subjects;
    for (const ScoreColumn &c : sheet.columns)
        subjects << c.subject;
    return fieldNames(subjects);
}

QString storedScoreList(const ScoreSheet &sheet, bool ScoreColumn::*in)
{
    QString list;
    // The comma comes first, so the list has to follow a column already named in the select.
    for (const ScoreColumn &c : sheet.columns)
        list += QLatin1Char(',') + (c.*in ? quoteName(c.subject) : QStringLiteral("NULL"));
    return list;
}

} // namespace importrows
