/*
 * Runs the queries and updates behind the settings pages on the user, exam type and grade tables.
 * Everything works directly on gDB, which must be open, and database errors pass to the caller.
 */
#include "SettingsPages.h"
#include "Rights.h"
#include "Users.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

std::vector<UserListItem> userListItems()
{
    std::vector<UserListItem> items;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [UN],[Groups] FROM [User] ORDER BY rowid"))) {
        const QString name = r.value(0).toString();
        if (!name.isEmpty())
            items.push_back({name, r.value(1).toString()});
    }
    return items;
}

bool canManageUsers(const QString &userName)
{
    const qint32 level = getPopeDom(userName);
    return level == -1 || level == 1 || doorChecksSwitchedOff();
}

std::optional<bool> rightsSwitch()
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [popedom] FROM [User] WHERE [Id]=1"));
    if (rows.empty())
        return std::nullopt;
    // Only -1 means on; Null or another number is off, and a missing record 1 gives no answer at
    // all.
    const QVariant v = rows.front().value(0);
    return !v.isNull() && v.toInt() == -1;
}

bool storeRightsSwitch(bool on)
{
    gDB.exec(QStringLiteral("UPDATE [User] SET [popedom]=? WHERE [Id]=1"), {on ? -1 : 1});
    // False means there is no record 1 to hold the switch.
    return gDB.changes() > 0;
}

bool deleteUser(const QString &userName)
{
    if (userName == builtinUserName())
        return false;
    // An id below 1 is treated as no such user.
    const qint32 id = getUserId(userName);
    if (id < 1)
        return false;
    gDB.exec(QStringLiteral("DELETE FROM [User] WHERE [Id]=?"), {id});
    return gDB.changes() > 0;
}

QString trimmedTesttName(const QVariant &typed)
{
    return typed.isNull() ? QString() : typed.toString().trimmed();
}

void delBlankTestt()
{
    // A Null name does not match and stays.
    gDB.exec(QStringLiteral("DELETE FROM [testt] WHERE [Tname]=''"));
}

const QStringList &defaultGradeNames()
{
    // Position is the grade code, starting at 1, so the order must not change.
    static const QStringList names = {
        QStringLiteral("初一年"), QStringLiteral("初二年"), QStringLiteral("初三年"), QStringLiteral("初四年"),
        QStringLiteral("高一年"), QStringLiteral("高二年"), QStringLiteral("高三年"), QStringLiteral("高四年"),
        QStringLiteral("高二文"), QStringLiteral("高二理"), QStringLiteral("高三文"), QStringLiteral("高三理"),
    };
    return names;
}

void restoreGradeNames()
{
    Transaction t(gDB);
    const QStringList &names = defaultGradeNames();
    // Only existing rows are renamed; missing codes are not added and codes above 12 keep their
    // names.
    for (int code = 1; code <= names.size(); ++code)
        gDB.exec(QStringLiteral("UPDATE [tGrade] SET [Grade]=? WHERE [Gcode]=?"), {names[code - 1], code});
    t.commit();
}
