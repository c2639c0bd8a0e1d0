#include "Users.h"
#include "Passwords.h"
#include "Rights.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

QString builtinUserName()
{
    return QStringLiteral("管理员");
}

namespace {

// The first row of the account of that name: Id order, as the table was filled.
std::vector<QVariantList> accountRows(const QString &fields, const QString &userName)
{
    return gDB.rows(QStringLiteral("SELECT %1 FROM [User] WHERE [UN]=? ORDER BY [Id] LIMIT 1").arg(fields),
                    {userName});
}

// Verifies against the stored value of one row and hashes an old clear text.
bool verifyAndUpgrade(const QString &typed, const QVariant &rowid, const QVariant &stored)
{
    if (!verifyPassword(typed, stored))
        return false;
    if (!noPassword(stored) && !isPasswordHash(stored.toString())) {
        try {
            gDB.exec(QStringLiteral("UPDATE [User] SET [PWD]=? WHERE rowid=?"), {hashPassword(typed), rowid});
        } catch (const DbError &) {
            // A read-only file keeps its old form; the login still stands.
        }
    }
    return true;
}

} // namespace

qint32 getPopeDom(const QString &userName)
{
    if (userName.isEmpty())
        return 0;
    const auto rows = accountRows(QStringLiteral("[popedom]"), userName);
    if (rows.empty() || rows.front().at(0).isNull())
        return 0;
    return rows.front().at(0).toInt();
}

qint32 getUserId(const QString &userName)
{
    if (userName.isEmpty())
        return 0;
    const auto rows = accountRows(QStringLiteral("[Id]"), userName);
    if (rows.empty() || rows.front().at(0).isNull())
        return -1;
    return rows.front().at(0).toInt();
}

bool setUserPwd(const QString &password, qint32 id)
{
    if (id < 1)
        return false;
    try {
        gDB.exec(QStringLiteral("UPDATE [User] SET [PWD]=? WHERE [Id]=?"), {storedPassword(password), id});
        return gDB.changes() > 0;
    } catch (const DbError &) {
        return false;
    }
}

qint32 getLastCls()
{
    try {
        const QVariant v = gDB.scalar(QStringLiteral("SELECT max([cls]) FROM [tXNCN]"));
        return v.isNull() ? 0 : v.toInt();
    } catch (const DbError &) {
        return 0;
    }
}

QString getAdditionalAuthority()
{
    const auto rows = accountRows(QStringLiteral("[AdditionalAuthority]"), gstrUser);
    return rows.empty() ? QString() : rows.front().at(0).toString();
}

bool checkPopeDom(const QString &item, bool silent)
{
    const qint32 level = getPopeDom(gstrUser);
    if (level == -1 || level == 1)
        return true;
    if (item == QStringLiteral("班所有班级"))
        return true;
    if (holdsRight(gstrAuthority, item))
        return true;
    if (!silent)
        msgError(QStringLiteral("用户--") + gstrUser + QStringLiteral("的权限不够，请与系统管理员联系!"));
    return false;
}

bool checkUserPwd(const QString &userName, const QString &typed)
{
    const auto rows = accountRows(QStringLiteral("rowid, [PWD]"), userName);
    if (rows.empty())
        return false;
    return verifyAndUpgrade(typed, rows.front().at(0), rows.front().at(1));
}

bool hasAdminPwd()
{
    return !noPassword(gDB.scalar(QStringLiteral("SELECT [PWD] FROM [User] WHERE [Id]=1")));
}

bool checkAdminPwd(const QString &typed)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT rowid, [PWD] FROM [User] WHERE [Id]=1"));
    // A file without the administrator's row has no password to ask for.
    if (rows.empty())
        return true;
    return verifyAndUpgrade(typed, rows.front().at(0), rows.front().at(1));
}
