/*
 * Reads and writes the school's single record through gDB. Loading and saving both take the row
 * with the lowest rowid, so a save changes the same row that the next load returns.
 */
#include "SchoolRecord.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

SchoolRecord loadSchool()
{
    SchoolRecord s;
    const auto rows =
        gDB.rows(QStringLiteral("SELECT [region],[regioncode],[name],[scode] FROM [School] ORDER BY rowid LIMIT 1"));
    if (rows.empty())
        return s;
    const QVariantList &r = rows.front();
    s.region = r[0].toString();
    s.regionCode = r[1].toString();
    s.name = r[2].toString();
    s.code = r[3].toString();
    return s;
}

bool saveSchool(const SchoolRecord &school)
{
    if (school.name.isEmpty())
        return false;
    const QVariantList values = {school.name, orNull(school.region), orNull(school.regionCode), orNull(school.code)};
    const QVariant first = gDB.scalar(QStringLiteral("SELECT rowid FROM [School] ORDER BY rowid LIMIT 1"));
    if (first.isNull()) {
        gDB.exec(QStringLiteral("INSERT INTO [School]([name],[region],[regioncode],[scode]) VALUES (?,?,?,?)"), values);
    } else {
        // The rowid is appended as the fifth value, so the list must keep the order of the SET
        // columns followed by the WHERE placeholder; the insert uses the same list without it.
        gDB.exec(QStringLiteral("UPDATE [School] SET [name]=?,[region]=?,[regioncode]=?,[scode]=? WHERE rowid=?"),
                 values + QVariantList{first});
    }
    return true;
}
