/*
 * Checks accounts, passwords and rights, from the plain text functions up to the database rows
 * behind them. Rights are kept as one text per account, which is built, parsed and searched by
 * whole entries. A login matches the typed password against the stored value, and a rights check
 * combines the account's level with its rights text. The database tests share a fixture whose
 * accounts have fixed Ids, and they switch users through the globals gstrUser and gstrAuthority.
 * Account writes are compared with the table before and after, so that a refused write is shown to
 * change nothing.
 */
#include "LookAlikeNames.h"
#include "ShellFixture.h"
#include "platform/ui/Messages.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"
#include "shell/Users.h"
#include "shell/WriteRights.h"

namespace {


TEST(RightsText, BuiltAndParsedEntryByEntry)
{
    // Items are each wrapped in their own pair of asterisks, so 7 and 22 give *7**22*. Every other
    // entry is led by a plus sign, and a class also gets the prefix 班, so 1班 becomes +班1班.
    const QString text = buildRightsText({7, 22}, {u("高一年")}, {u("1班"), u("2班")}, {u("语文")});
    EXPECT_EQ(text, u("*7**22*+高一年+班1班+班2班+语文"));
    const RightsText r = parseRights(text);
    EXPECT_EQ(r.items, (QList<int>{7, 22}));
    // Parsing drops the plus signs but keeps the 班 prefix, so a class entry must be looked up as
    // 班1班 and not as 1班.
    EXPECT_EQ(r.entries, (QStringList{u("高一年"), u("班1班"), u("班2班"), u("语文")}));
    EXPECT_TRUE(buildRightsText({}, {}, {}, {}).isEmpty());
}

TEST(RightsText, WholeEntriesOnly)
{
    // The entries are chosen to contain one another: 班1班 beside 班11班, and 英语听力 without 英语. A plain
    // substring search would wrongly find 高一 inside 高一年, or accept +语文 with its separator.
    const QString text = u("*1**7**22*+高一年+班1班+班11班+语文+英语听力");
    const struct {
        const char *item;
        bool held;
    } cases[] = {
        {"*7*", true},       {"*22*", true},       {"*1*", true},
        {"*2*", false},      {"*11*", false},      // "*1*" is not "*11*"
        {"高一年", true},    {"高一", false},      // part of a grade
        {"班1班", true},     {"班11班", true},     {"班21班", false},
        {"语文", true},      {"英语听力", true},   {"英语", false},   // part of a subject
        {"听力", false},     {"", false},          {"+语文", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holdsRight(text, u(c.item)), c.held) << c.item;
    EXPECT_FALSE(holdsRight(QString(), u("*0*")));
}

TEST(RightsText, FiftyOneMenuCaptions)
{
    const QStringList c = menuRightCaptions();
    // An assertion that ends the test here, because the indexes below, up to 50, would be out of
    // range in a shorter list.
    ASSERT_EQ(c.size(), 51);
    EXPECT_EQ(c[0], u("新建文件"));
    EXPECT_EQ(c[7], u("复制粘贴"));
    EXPECT_EQ(c[22], u("成绩录入"));
    EXPECT_EQ(c[24], u("成绩导出"));
    EXPECT_EQ(c[25], u("成绩明细表"));
    EXPECT_EQ(c[50], u("成绩折算"));
}

TEST(Passwords, HashedSaltedAndCaseFolded)
{
    const QString h1 = hashPassword(u("Secret9"));
    const QString h2 = hashPassword(u("Secret9"));
    EXPECT_TRUE(h1.startsWith(u("$pbkdf2-sha256$")));
    EXPECT_LE(h1.size(), 100); // fits PWD
    EXPECT_NE(h1, h2);         // salted
    // Case is folded before hashing, so the upper-case form is the one that might show up in the
    // result.
    EXPECT_FALSE(h1.contains(u("SECRET9")));
    for (const char *typed : {"Secret9", "SECRET9", "secret9"})
        EXPECT_TRUE(verifyPassword(u(typed), h1)) << typed;
    // A missing last character, an empty text and one character too many must all fail, so neither
    // a prefix nor a longer text is enough.
    for (const char *typed : {"Secret", "", "Secret99"})
        EXPECT_FALSE(verifyPassword(u(typed), h1)) << typed;
    // No password accepts anything; an old file's upper-cased text still verifies.
    EXPECT_TRUE(verifyPassword(u("whatever"), QVariant()));
    EXPECT_TRUE(verifyPassword(u("abc"), u("ABC")));
    EXPECT_FALSE(verifyPassword(u("ab"), u("ABC")));
    // A null password is stored as Null, the same state that verifyPassword accepts above with any
    // text.
    EXPECT_TRUE(storedPassword(QString()).isNull());
}

// Gives each test its own accounts on top of the base fixture. Tests address them by number, so
// the order of the inserts is part of the contract: a row added between them would shift Ids 3 and
// 4.
struct UsersTest : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
        // Accounts: Id 1 管理员 (the switch), 2 super user, 3 user with rights, 4 no row values.
        gDB.exec(u("INSERT INTO [User](UN, Groups, popedom, AdditionalAuthority) VALUES (?,?,?,?)"),
                 {u("张老师"), u("管理组"), -1, QVariant()});
        gDB.exec(u("INSERT INTO [User](UN, Groups, popedom, AdditionalAuthority) VALUES (?,?,?,?)"),
                 {u("李老师"), u("语文组"), 0, u("*7**22*+高一年+班1班+语文")});
        gDB.exec(u("INSERT INTO [User](UN) VALUES (?)"), {u("王\"老师")});
    }
    // Row 1 holds the rights switch in its popedom: -1 as the fixture leaves it, 1 to let
    // everything pass.
    void setSwitch(int popedom) { gDB.exec(u("UPDATE [User] SET popedom=? WHERE Id=1"), {popedom}); }
    QVariant pwdOf(int id) { return gDB.scalar(u("SELECT PWD FROM [User] WHERE Id=?"), {id}); }
};

TEST_F(UsersTest, LookUps)
{
    EXPECT_EQ(getPopeDom(u("管理员")), -1);
    EXPECT_EQ(getPopeDom(u("张老师")), -1);
    EXPECT_EQ(getPopeDom(u("李老师")), 0);
    // A Null level, an unknown name and an empty name all read as 0, the ordinary level, so none
    // of them gains super user rights.
    EXPECT_EQ(getPopeDom(u("王\"老师")), 0); // Null
    EXPECT_EQ(getPopeDom(u("无此人")), 0);
    EXPECT_EQ(getPopeDom(QString()), 0);
    EXPECT_EQ(getUserId(u("管理员")), 1);
    EXPECT_EQ(getUserId(u("王\"老师")), 4); // a quote in the name is just a character
    // An unknown name gives -1 while an empty one gives 0. Neither is the Id of a row, but a
    // caller that tests for just one of them misses the other.
    EXPECT_EQ(getUserId(u("无此人")), -1);
    EXPECT_EQ(getUserId(QString()), 0);

    EXPECT_EQ(getLastCls(), 0);
    // The highest number is inserted in the middle, so neither the last row added (2) nor the
    // greatest by text order (2 after 10) would pass for 10.
    for (int cls : {1, 10, 2})
        gDB.exec(u("INSERT INTO tXNCN(ID, Year, Grade, cls) VALUES (?,?,?,?)"), {cls, u("2024~2025学年"), 1, cls});
    EXPECT_EQ(getLastCls(), 10);

    gstrUser = u("李老师");
    EXPECT_EQ(getAdditionalAuthority(), u("*7**22*+高一年+班1班+语文"));
    gstrUser = u("张老师");
    EXPECT_EQ(getAdditionalAuthority(), QString());
}

// Runs one check per row for an ordinary account and a super user. Both the result and the message
// matter: a refusal is shown unless the caller asked for silence, and a granted right shows
// nothing. 班所有班级 passes although the account's text has no such entry.
TEST_F(UsersTest, RightsChecks)
{
    const QString refusal = u("用户--李老师的权限不够，请与系统管理员联系!");
    const struct {
        const char *user;
        const char *item;
        bool silent;
        bool held;
        bool told; // the refusal shown
    } cases[] = {
        {"李老师", "*7*", false, true, false},
        {"李老师", "*2*", false, false, true},
        {"李老师", "*22*", false, true, false},
        {"李老师", "高一年", false, true, false},
        {"李老师", "高二年", false, false, true},
        {"李老师", "班1班", false, true, false},
        {"李老师", "班11班", false, false, true},
        {"李老师", "班所有班级", false, true, false},
        {"李老师", "语文", true, true, false},
        {"李老师", "数学", true, false, false}, // silent
        {"李老师", "语", true, false, false},   // part of an entry is not held
        {"张老师", "*50*", false, true, false}, // super user
        {"张老师", "化学", true, true, false},
    };
    for (const auto &c : cases) {
        // A new recorder for each case, so that its messages cannot be mixed with those of an
        // earlier one.
        UiRecorder ui;
        gstrUser = u(c.user);
        // The rights text is held apart from the user name, so it has to be loaded again after
        // gstrUser changes. Otherwise the case would run with the previous user's rights.
        gstrAuthority = getAdditionalAuthority();
        EXPECT_EQ(checkPopeDom(u(c.item), c.silent), c.held) << c.user << " " << c.item;
        EXPECT_EQ(ui.texts(), c.told ? QStringList{refusal} : QStringList{}) << c.item;
        if (c.told) {
            EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
        }
    }
}

TEST_F(UsersTest, RightsOffLetsEverythingPass)
{
    // With the switch at 1, even a subject that no rights text mentions is granted, and no message
    // appears.
    setSwitch(1);
    gstrUser = u("管理员");
    UiRecorder ui;
    EXPECT_TRUE(checkPopeDom(u("*47*"), false));
    EXPECT_TRUE(checkPopeDom(u("任何科目"), true));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(UsersTest, PasswordsSetClearedAndChecked)
{
    // No account has Id 0 or 99, so there is no row to change and the call reports false.
    EXPECT_FALSE(setUserPwd(u("x"), 0));
    EXPECT_FALSE(setUserPwd(u("x"), 99));
    EXPECT_TRUE(setUserPwd(u("AbC1"), 3));
    const QString stored = pwdOf(3).toString();
    EXPECT_TRUE(isPasswordHash(stored)); // never the text itself
    // The password was set as AbC1, and both ABC1 and abc1 open the account because case is folded
    // on both sides.
    EXPECT_TRUE(checkUserPwd(u("李老师"), u("ABC1")));
    EXPECT_TRUE(checkUserPwd(u("李老师"), u("abc1")));
    EXPECT_FALSE(checkUserPwd(u("李老师"), u("ABC")));
    // An unknown user is refused even with an empty password. This must stay distinct from an
    // existing account whose password is Null, which accepts anything.
    EXPECT_FALSE(checkUserPwd(u("无此人"), QString()));
    EXPECT_TRUE(checkUserPwd(u("张老师"), u("anything"))); // no password

    // A null password clears the column to Null rather than storing a hash of the empty text.
    EXPECT_TRUE(setUserPwd(QString(), 3));
    EXPECT_TRUE(pwdOf(3).isNull());
    EXPECT_TRUE(checkUserPwd(u("李老师"), QString()));
}

// Follows an account whose password is still plain text. A wrong password leaves the text alone,
// while the first right one replaces it with a hash, so the login itself writes to the database.
// The last check shows that the new hash still ignores case.
TEST_F(UsersTest, AnOldClearTextPasswordIsHashedAtTheFirstLogin)
{
    gDB.exec(u("UPDATE [User] SET PWD=? WHERE Id=3"), {u("OLDPW")});
    EXPECT_FALSE(checkUserPwd(u("李老师"), u("OLD")));
    EXPECT_EQ(pwdOf(3).toString(), u("OLDPW")); // a refusal changes nothing
    EXPECT_TRUE(checkUserPwd(u("李老师"), u("oldpw")));
    EXPECT_TRUE(isPasswordHash(pwdOf(3).toString()));
    EXPECT_TRUE(checkUserPwd(u("李老师"), u("OldPw")));
}

TEST_F(UsersTest, AdministratorPassword)
{
    EXPECT_FALSE(hasAdminPwd());
    // While no password is set the check passes, so callers need hasAdminPwd to tell an open
    // account from a right password.
    EXPECT_TRUE(checkAdminPwd(QString()));
    setUserPwd(u("Root"), 1);
    EXPECT_TRUE(hasAdminPwd());
    EXPECT_TRUE(checkAdminPwd(u("rOOT")));
    // Once a password exists, the empty text is refused like any other wrong one.
    EXPECT_FALSE(checkAdminPwd(u("")));
    EXPECT_FALSE(checkAdminPwd(u("Roo")));
}

// ---------------------------------------------------------------- the editor's accounts

TEST_F(UsersTest, TheEditorsListsOfAccountsAndGroups)
{
    // An account row without a name must not turn up in the list as an empty entry.
    gDB.exec(u("INSERT INTO [User](UN) VALUES (NULL)"));
    EXPECT_EQ(userNames(), (QStringList{u("张老师"), u("李老师"), u("王\"老师")})); // never the built-in one

    // Each group leads back to its subject, a name ending in 组 included.
    gDB.exec(u("INSERT INTO tsubs(Subject, iVisible) VALUES (?, 1), (?, 1)"), {u("英语听力"), u("小组活动")});
    const QStringList groups = subjectGroups();
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs ORDER BY Subcode")))
        subjects << r.at(0).toString();
    // Groups and subjects are compared by position, so the sizes must agree first. The query sorts
    // by Subcode because the group list follows that order.
    ASSERT_EQ(groups.size(), subjects.size());
    for (int i = 0; i < groups.size(); ++i) {
        EXPECT_TRUE(groups[i].endsWith(u("组"))) << groups[i].toStdString();
        EXPECT_EQ(groupSubject(groups[i]), subjects[i]);
    }
    // Just the final 组 is the suffix: 小组活动 becomes 小组活动组 and comes back whole, with its inner 组
    // untouched. A text without the suffix is returned as it is.
    EXPECT_EQ(groups.last(), u("小组活动组"));
    EXPECT_EQ(groupSubject(u("书法")), u("书法"));
}

TEST_F(UsersTest, AnAccountIsReadWithItsKindAndItsNulls)
{
    gDB.exec(u("INSERT INTO [User](UN, FUN, Description, Groups, popedom) VALUES (?,?,?,?,0)"),
             {u("赵老师"), u("赵六"), u("教务"), u("统分组")});
    // The kind is derived from level and group together: level -1 gives Super, 统分组 gives Scorer, a
    // subject's group gives SubjectGroup, and a row with neither gives None.
    const struct {
        const char *name;
        UserType type;
        const char *group, *fullName; // fullName null: stored Null
        const char *rights;
    } cases[] = {
        {"张老师", UserType::Super, "管理组", nullptr, ""},
        {"赵老师", UserType::Scorer, "统分组", "赵六", ""},
        {"李老师", UserType::SubjectGroup, "语文组", nullptr, "*7**22*+高一年+班1班+语文"},
        {"王\"老师", UserType::None, "", nullptr, ""},
    };
    for (const auto &c : cases) {
        const std::optional<UserAccount> a = readUserAccount(getUserId(u(c.name)));
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->name, u(c.name));
        EXPECT_EQ(a->type, c.type) << c.name;
        EXPECT_EQ(a->group, u(c.group)) << c.name;
        // A stored Null stays distinguishable from a text: the optional is empty, and it is
        // dereferenced below just where a full name is expected.
        EXPECT_EQ(a->fullName.has_value(), c.fullName != nullptr) << c.name;
        if (c.fullName) {
            EXPECT_EQ(*a->fullName, u(c.fullName));
        }
        EXPECT_EQ(a->rights, u(c.rights)) << c.name;
    }
    // getUserId gives -1 for the unknown name, and reading that Id yields no account instead of a
    // blank one.
    EXPECT_FALSE(readUserAccount(getUserId(u("无此人"))));
}

TEST_F(UsersTest, WritingAnAccountChangesTheFirstRowOfItsName)
{
    // Names match without regard to case, as at login; of two rows of one
    // name the first is the account.
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES (?,?,?)"), {u("TOM"), u("统分组"), 0});
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES (?,?,?)"), {u("tom"), u("数学组"), 0});
    // Counted after both rows are in, so an equal count later proves that the write updated a row
    // and added none.
    const int rows = gDB.scalar(u("SELECT count(*) FROM [User]")).toInt();
    UserAccount a;
    a.name = u("Tom");
    a.fullName = QString();
    a.description = u("班主任");
    a.type = UserType::None; // the kind stays as it is
    a.rights = u("*7*");
    writeUserAccount(a);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM [User]")).toInt(), rows);
    const auto stored = gDB.rows(u("SELECT UN, FUN, Description, Groups, popedom, AdditionalAuthority FROM [User] "
                                   "WHERE UN=? ORDER BY Id"), {u("tom")});
    ASSERT_EQ(stored.size(), 2u);
    // The first row takes the new spelling Tom and the other fields, while Groups and popedom keep
    // their values because the kind is None. The null full name is stored as Null.
    EXPECT_EQ(stored[0], (QVariantList{u("Tom"), QVariant(), u("班主任"), u("统分组"), 0LL, u("*7*")}));
    EXPECT_EQ(stored[1].at(3).toString(), u("数学组"));

    // A subject group without a name leaves Groups empty; the level follows the kind.
    a.type = UserType::SubjectGroup;
    // Emptied fields must reach the database as Null, so the earlier *7* is removed and not left
    // standing.
    a.group.clear();
    a.rights.clear();
    writeUserAccount(a);
    const auto changed = gDB.rows(u("SELECT Groups, popedom, AdditionalAuthority FROM [User] WHERE UN=? ORDER BY Id"),
                                  {u("tom")});
    EXPECT_EQ(changed[0], (QVariantList{QVariant(), 0LL, QVariant()}));
}

// A name that reads as another, or that the database would store changed,
// is refused with what is wrong in it; any other is stored as typed.
TEST_F(UsersTest, ANameIsStoredOnlyWhenItReadsAsItselfAlone)
{
    for (const LookAlikeName &c : lookAlikeNames()) {
        SCOPED_TRACE(c.name.toStdString());
        // Taken anew for each name, since accepted names from earlier rounds stay in the table.
        const auto before = gDB.rows(u("SELECT * FROM [User] ORDER BY Id"));
        UserAccount a;
        a.name = c.name;
        a.type = UserType::Scorer;
        if (c.seenProblem.isEmpty()) {
            EXPECT_EQ(userNameProblem(c.name), QString());
            writeUserAccount(a);
            // Exactly one row may match, and its text must equal the typed name. This shows both
            // that nothing was altered on the way in and that the name does not match another
            // account.
            EXPECT_EQ(gDB.rows(u("SELECT UN FROM [User] WHERE UN=?"), {c.name}), (std::vector<QVariantList>{{c.name}}));
            continue;
        }
        // Both parts are filled in by one call, so a percent sequence inside the name is not taken
        // for a placeholder.
        const QString said = u("用户名“%1”不能使用：%2").arg(c.name, c.seenProblem);
        EXPECT_EQ(userNameProblem(c.name), said);
        try {
            writeUserAccount(a);
            ADD_FAILURE() << "stored";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), said);
        }
        EXPECT_EQ(gDB.rows(u("SELECT * FROM [User] ORDER BY Id")), before);
    }
    // After all these writes the built-in account still has its level, so rights checking is still
    // on.
    EXPECT_EQ(getPopeDom(u("管理员")), -1);
}

TEST_F(UsersTest, TheBuiltInAccountTheEmptyNameAndLookAlikesAreNeverWritten)
{
    const auto before = gDB.rows(u("SELECT * FROM [User] ORDER BY Id"));
    // The built-in account under any disguise: blanks around it, an
    // invisible or direction character in it.
    // A control character, NUL included, lists as the name without it.
    QStringList names;
    for (const char16_t *name : {u"管理员", u"", u"  ", u" 管理员", u"管理员 ", u"\u3000管理员", u"管理员\u200B",
                                 u"管\u200D理员", u"\u202E员理管", u"\uFEFF管理员", u"张\u200C三", u"管理员\u0007",
                                 u"张\n三", u"张\u0085三"})
        names << QString::fromUtf16(name);
    // These are joined from pieces because fromUtf16 without a length stops at the first zero,
    // which would cut the name short.
    names << u("管理员") + QChar(0) << u("张") + QChar(0) + u("三");
    for (const QString &n : names) {
        UserAccount a;
        a.name = n;
        a.type = UserType::Scorer; // would turn the rights switch off
        // Writing refuses by exception and userNameProblem by a non-empty text. The two have to
        // agree, so that a name reported as fine can also be written.
        EXPECT_THROW(writeUserAccount(a), AppError) << n.toStdString();
        EXPECT_FALSE(userNameProblem(n).isEmpty()) << n.toStdString();
    }
    EXPECT_EQ(gDB.rows(u("SELECT * FROM [User] ORDER BY Id")), before);
    EXPECT_EQ(getPopeDom(u("管理员")), -1);
    EXPECT_TRUE(userNameProblem(u("管理员\u200B")).contains(u("看不见的字符"))) << userNameProblem(u("管理员\u200B")).toStdString();
    EXPECT_TRUE(userNameProblem(u("张") + QChar(0)).endsWith(u("名称中不能含有控制字符（U+0000）")));

    // Another name is stored trimmed, so it is one account with or without blanks.
    UserAccount a;
    a.name = u(" 张三 ");
    a.type = UserType::Scorer;
    writeUserAccount(a);
    a.name = u("张三");
    writeUserAccount(a);
    // The pattern would also find a copy with blanks around it, so a single row shows that the
    // second write met the first one's account.
    EXPECT_EQ(gDB.rows(u("SELECT UN FROM [User] WHERE UN LIKE '%张三%'")), (std::vector<QVariantList>{{u("张三")}}));
}

} // namespace

// Checks the combined question about grade, class and subject. The refusal is one message that
// lists just the parts outside the rights, joined by 、, so 高二年 with class 3 and 英语 names all
// three. An empty result means allowed. Class 0 and an empty subject are not checked.
TEST(WriteRightsTest, OneQuestionForGradeClassAndSubject)
{
    // The refusal text names the current user, so this has to be set before the messages are
    // compared.
    gstrUser = QString::fromUtf8("张老师");
    const WriteRights r(0, QString::fromUtf8("*7**22*+高一年+班1班+班2班+语文"));
    struct Case {
        const char *grade;
        int cls;
        const char *subject;
        const char *outside; // nullptr: allowed
    } cases[] = {
        {"高一年", 1, "语文", nullptr},
        {"高一年", 2, "", nullptr},
        {"高一年", 0, "语文", nullptr}, // no class asked about
        {"初一年", 1, "语文", "初一年"},
        {"高一年", 11, "语文", "11班"}, // 1班 does not grant 11班
        {"高一年", 1, "数学", "数学"},
        {"高二年", 3, "英语", "高二年、3班、英语"},
    };
    for (const Case &c : cases) {
        const QString why = r.refusal(QString::fromUtf8(c.grade), c.cls, QString::fromUtf8(c.subject));
        if (!c.outside)
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        else
            EXPECT_EQ(why, QString::fromUtf8("用户--张老师的权限不够，请与系统管理员联系!（%1不在其权限之内）")
                               .arg(QString::fromUtf8(c.outside)));
    }
    // Filters the list down to the subjects the text grants, so 数学 drops out and 语文 remains.
    EXPECT_EQ(r.writableSubjects({QString::fromUtf8("数学"), QString::fromUtf8("语文")}),
              QStringList{QString::fromUtf8("语文")});
    // Levels -1 and 1 pass everything, whatever the text.
    for (qint32 level : {-1, 1})
        EXPECT_TRUE(WriteRights(level, QString()).refusal(QString::fromUtf8("初一年"), 9, QString::fromUtf8("数学")).isEmpty());
}
