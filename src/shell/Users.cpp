/*
 * Reads and writes the accounts of the User table: levels and extra rights, password checks, and
 * the accounts shown in the user editor. Two accounts have fixed roles: the built-in user name,
 * whose level switches rights on or off, and the row with Id 1, which holds the administrator's
 * password. Rights checks combine the level, read from gDB at each check, with gstrAuthority,
 * which must have been filled at login. Some functions catch database errors and return a plain
 * failure value; the others let them reach the caller.
 */
#include "Users.h"
#include "Passwords.h"
#include "Rights.h"
#include "RightsGuard.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/ui/Messages.h"

#include <algorithm>

QString builtinUserName()
{
    return QStringLiteral("管理员");
}

namespace {

// The first row of the account of that name: Id order, as the table was filled.
std::vector<QVariantList> accountRows(const QString &fields, const QString &userName)
{
    // Only the column list is pasted into the statement, so it must come from code; the name is
    // bound as a parameter.
    return gDB.rows(QStringLiteral("SELECT %1 FROM [User] WHERE [UN]=? ORDER BY [Id] LIMIT 1").arg(fields),
                    {userName});
}

// Verifies against the stored value of one row and hashes an old clear text.
bool verifyAndUpgrade(const QString &typed, const QVariant &rowid, const QVariant &stored)
{
    if (!verifyPassword(typed, stored))
        return false;
    // Reached only after the typed password has fitted, so the hash is made from the right text.
    // An empty or already hashed value stays as it is.
    if (!noPassword(stored) && !isPasswordHash(stored.toString())) {
        try {
            // The rowid names the very row that was verified, even if another account has the same
            // name.
            gDB.exec(QStringLiteral("UPDATE [User] SET [PWD]=? WHERE rowid=?"), {hashPassword(typed), rowid});
        } catch (const DbError &e) {
            // A read-only file keeps its old form; the login still stands.
            logPassed(e, "clear-text password not hashed");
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
    // An unknown account and a null level both read as 0, which gives no right by itself.
    if (rows.empty() || rows.front().at(0).isNull())
        return 0;
    return rows.front().at(0).toInt();
}

qint32 getUserId(const QString &userName)
{
    if (userName.isEmpty())
        return 0;
    const auto rows = accountRows(QStringLiteral("[Id]"), userName);
    // An unknown name gives -1 and an empty one 0; setUserPwd refuses both, as it takes ids from 1
    // up.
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
        // An id that no row has raises no error, so the count of changed rows tells whether a
        // password was stored.
        return gDB.changes() > 0;
    } catch (const DbError &e) {
        // The caller reports the password as not changed.
        logPassed(e, "password not stored");
        return false;
    }
}

qint32 getLastCls()
{
    try {
        const QVariant v = gDB.scalar(QStringLiteral("SELECT max([cls]) FROM [tXNCN]"));
        // The maximum over an empty table is null and becomes 0.
        return v.isNull() ? 0 : v.toInt();
    } catch (const DbError &e) {
        // Read as no class yet: the caller only proposes the next number.
        logPassed(e, "last class not read");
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
    installRightsGuardHooks();
    const qint32 level = getPopeDom(gstrUser);
    // Levels -1 and 1 pass every item; any other level depends on the checks below.
    if (level == -1 || level == 1 || doorChecksSwitchedOff())
        return true;
    // This item is granted to every user, whatever the rights text says.
    if (item == QStringLiteral("班所有班级"))
        return true;
    // Uses the text held in gstrAuthority, so a change in the table counts only once that is read
    // again.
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
    return !noPassword(storedAdminPassword(gDB));
}

QVariant storedAdminPassword(Database &db)
{
    // The database is a parameter, so the password can be read through a connection other than
    // gDB.
    return db.scalar(QStringLiteral("SELECT [PWD] FROM [User] WHERE [Id]=1"));
}

AdminAnswer askAdminPassword(const QString &title, const QVariant &stored, QString *typed)
{
    return askAdminPassword(title, QVariantList{stored}, typed);
}

AdminAnswer askAdminPassword(const QString &title, const QVariantList &stored, QString *typed)
{
    // Nothing is asked when no stored value holds a password, which includes an empty list; typed
    // is then left untouched.
    if (std::all_of(stored.begin(), stored.end(), noPassword))
        return AdminAnswer::Right;
    QString answer;
    if (!passwordBox(QStringLiteral("请您输入数据库《") + title + QStringLiteral("》的管理员密码:"),
                     QStringLiteral("管理员密码"), answer))
        return AdminAnswer::Cancelled;
    // Handed back even when the answer is wrong, so the caller must look at the result before
    // using it.
    if (typed)
        *typed = answer;
    return adminPasswordFits(answer, stored) ? AdminAnswer::Right : AdminAnswer::Wrong;
}

bool adminPasswordFits(const QString &typed, const QVariantList &stored)
{
    // The typed text is compared in capitals, so "abc" is tried as "ABC".
    const QString folded = typed.toUpper();
    // One answer must fit every stored value that holds a password; the others are passed over.
    return std::all_of(stored.begin(), stored.end(),
                       [&](const QVariant &one) { return noPassword(one) || verifyPassword(folded, one); });
}

bool checkAdminPwd(const QString &typed)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT rowid, [PWD] FROM [User] WHERE [Id]=1"));
    // A file without the administrator's row has no password to ask for.
    if (rows.empty())
        return true;
    return verifyAndUpgrade(typed, rows.front().at(0), rows.front().at(1));
}

// ---------------------------------------------------------------- the user editor's accounts

namespace {

const QString kSuperGroup = QStringLiteral("管理组");
const QString kScorerGroup = QStringLiteral("统分组");
const QString kGroupSuffix = QStringLiteral("组");

QVariant textOrNull(const std::optional<QString> &text)
{
    // A missing text and an empty one are both stored as null.
    return text && !text->isEmpty() ? QVariant(*text) : QVariant();
}

std::optional<QString> optionalText(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

} // namespace

QStringList userNames()
{
    QStringList names;
    // Id 1, the administrator's row, is left out of the list.
    for (const QVariantList &row : gDB.rows(QStringLiteral("SELECT [UN] FROM [User] WHERE [Id]>1 ORDER BY [Id] ASC")))
        if (!row.at(0).isNull())
            names << row.at(0).toString();
    return names;
}

QStringList subjectGroups()
{
    QStringList groups;
    for (const QVariantList &row : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode] ASC")))
        if (!row.at(0).isNull())
            groups << row.at(0).toString() + kGroupSuffix;
    return groups;
}

QString groupSubject(const QString &group)
{
    // Undoes the suffix subjectGroups adds: "语文组" gives "语文", and a name without the suffix comes
    // back unchanged.
    return group.endsWith(kGroupSuffix) ? group.left(group.size() - kGroupSuffix.size()) : group;
}

std::optional<UserAccount> readUserAccount(qint32 id)
{
    const auto rows = gDB.rows(
        QStringLiteral("SELECT [UN], [FUN], [Description], [Groups], [AdditionalAuthority] FROM [User] WHERE [Id]=?"),
        {id});
    if (rows.empty())
        return std::nullopt;
    const QVariantList &row = rows.front();
    UserAccount a;
    a.name = row.at(0).toString();
    a.fullName = optionalText(row.at(1));
    a.description = optionalText(row.at(2));
    a.group = row.at(3).toString();
    // Null must be tested first, because a null group has already become an empty text in a.group
    // and would otherwise pass for a subject group.
    if (row.at(3).isNull())
        a.type = UserType::None;
    else if (a.group == kSuperGroup)
        a.type = UserType::Super;
    else if (a.group == kScorerGroup)
        a.type = UserType::Scorer;
    else
        a.type = UserType::SubjectGroup;
    a.rights = row.at(4).toString();
    return a;
}

QString userNameProblem(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return QStringLiteral("请输入用户名!");
    // The built-in account's popedom is the rights switch of the whole program.
    if (name == builtinUserName())
        return QStringLiteral("用户‘管理员’为内置用户,您不能添加或修改!请换其他用户名.");
    // The built-in name is compared after trimming, so spaces around it do not get it past the
    // test above.
    if (const QString why = hiddenCharacterProblem(name, NameCharacters::Seen); !why.isEmpty())
        return QStringLiteral("用户名“%1”不能使用：%2").arg(name, why);
    return {};
}

void writeUserAccount(const UserAccount &account)
{
    // Checked again here, so no caller can write the built-in account or an empty name.
    if (const QString why = userNameProblem(account.name); !why.isEmpty())
        throw AppError(why);
    // Stored as it shows: " 张三" and "张三" are one account.
    UserAccount a = account;
    a.name = account.name.trimmed();

    // Columns and values are filled in step and must keep the same order, since the statements
    // below match them by position. The password is not among them, so an update leaves it alone.
    QStringList columns{QStringLiteral("[UN]"), QStringLiteral("[FUN]"), QStringLiteral("[Description]")};
    QVariantList values{a.name, textOrNull(a.fullName), textOrNull(a.description)};
    switch (a.type) {
    case UserType::Super:
        columns << QStringLiteral("[Groups]") << QStringLiteral("[popedom]");
        // Level -1 passes every check of checkPopeDom; the other groups get 0 and depend on their
        // rights text.
        values << kSuperGroup << -1;
        break;
    case UserType::Scorer:
        columns << QStringLiteral("[Groups]") << QStringLiteral("[popedom]");
        values << kScorerGroup << 0;
        break;
    case UserType::SubjectGroup:
        columns << QStringLiteral("[Groups]") << QStringLiteral("[popedom]");
        // An empty group name is stored as null, which readUserAccount reads as UserType::None.
        values << textOrNull(a.group) << 0;
        break;
    case UserType::None:
        // A new account leaves both columns out of its insert.
        break; // both stay as they are
    }
    columns << QStringLiteral("[AdditionalAuthority]");
    values << textOrNull(a.rights);

    // The name decides between insert and update, so writing under a changed name adds an account
    // and leaves the old one.
    const auto found = accountRows(QStringLiteral("rowid"), a.name);
    if (found.empty()) {
        // The first placeholder is fixed and one follows for each further column: six columns give
        // "?" and five times ",?".
        gDB.exec(QStringLiteral("INSERT INTO [User](%1) VALUES (?%2)")
                     .arg(columns.join(QLatin1Char(',')), QStringLiteral(",?").repeated(columns.size() - 1)),
                 values);
    } else {
        // The rowid goes last, to meet the placeholder of the WHERE clause.
        values << found.front().at(0);
        // Joining puts "=?," between the columns, and the text after %1 supplies the last "=?".
        gDB.exec(QStringLiteral("UPDATE [User] SET %1=? WHERE rowid=?").arg(columns.join(QStringLiteral("=?,"))),
                 values);
    }
}
