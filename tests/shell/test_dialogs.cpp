/*
 * Drives the shell's login, password and user-editor dialogs, and the skin loader, by filling
 * widgets and calling their handlers directly, then checks messages, widget state and stored rows.
 * The dialog fixtures open a database in SetUp; tests seed the User table through addUser and read
 * single columns back through field. A dialog is built after the seeding it depends on, because
 * its lists are expected to show those rows. A UiRecorder is created just before the action under
 * test, so the texts it holds belong to that action. State reaches beyond the dialogs through gDB,
 * gstrUser and the application style sheet.
 */
#include "ShellFixture.h"
#include "platform/ui/Messages.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"
#include "shell/Skin.h"
#include "shell/Users.h"
#include "shell/frmLogin.h"
#include "shell/frmSetUser.h"
#include "shell/frmUserPwd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {


QStringList itemsOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// With onlySelected the result follows row order, not the order of selection, so expected lists
// must be written in list order.
QStringList itemsOf(const QListWidget *list, bool onlySelected = false)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!onlySelected || list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// Base of the dialog tests: the database is opened after the ShellFixture part has been set up,
// and derived fixtures must call this SetUp before they touch gDB.
struct DialogTest : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
    }
    // A default QVariant is null and is stored as SQL NULL, so addUser(name) alone gives an
    // account without level, rights or group. The id is found again by name, so a test should not
    // add the same name twice.
    int addUser(const QString &name, const QVariant &popedom = QVariant(), const QVariant &rights = QVariant(),
                const QVariant &groups = QVariant())
    {
        gDB.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority, Groups) VALUES (?,?,?,?)"),
                 {name, popedom, rights, groups});
        return getUserId(name);
    }
    // The column name is pasted into the statement because SQL placeholders can stand for values
    // but not for identifiers; pass only fixed column names here. The user name goes through a
    // placeholder.
    QVariant field(const QString &name, const QString &f)
    {
        return gDB.scalar(u("SELECT [%1] FROM [User] WHERE UN=?").arg(f), {name});
    }
    int userRows() { return gDB.scalar(u("SELECT count(*) FROM [User]")).toInt(); }
};

// ---------------------------------------------------------------- login

using LoginTest = DialogTest;

// The built-in administrator comes first in the list and is preselected, ahead of the stored
// account. With no password set, arbitrary text is accepted without a message, and success shows
// in three places: LoginSucceeded, gstrUser and the dialog result.
TEST_F(LoginTest, ANewDatabaseAcceptsTheAdministratorWithAnyPassword)
{
    gDB.exec(u("INSERT INTO [User](FUN) VALUES (?)"), {u("无名")}); // a Null name is not listed
    addUser(u("李老师"));
    frmLogin d;
    EXPECT_EQ(d.windowTitle(), u("登录系统"));
    EXPECT_EQ(itemsOf(d.CmbUser), (QStringList{u("管理员"), u("李老师")}));
    EXPECT_EQ(d.CmbUser->currentText(), u("管理员"));
    EXPECT_FALSE(d.LoginSucceeded);
    d.txtPassword->setText(u("随便"));
    UiRecorder ui;
    d.cmdOK_Click();
    EXPECT_TRUE(d.LoginSucceeded);
    EXPECT_EQ(gstrUser, u("管理员"));
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// One recorder spans the four refused attempts, so the message must appear exactly once per
// attempt, with no lockout after the third. Then aBC123 opens the account stored with Abc123,
// which shows that login ignores case, while the shorter Abc is refused.
TEST_F(LoginTest, PasswordInAnyCaseOrRefusedAsOftenAsTyped)
{
    setUserPwd(u("Abc123"), addUser(u("李老师")));
    frmLogin d;
    d.show();
    // Index 0 is the administrator, so the added account sits at index 1.
    d.CmbUser->setCurrentIndex(1);
    UiRecorder ui;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        d.txtPassword->setText(u("Abc"));
        d.cmdOK_Click();
        EXPECT_FALSE(d.LoginSucceeded);
        EXPECT_EQ(d.txtPassword->selectedText(), u("Abc")); // ready for retyping
        EXPECT_TRUE(d.isVisible());
    }
    EXPECT_EQ(ui.texts(), QStringList(4, u("无效的密码，请重试!")));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    // A refused login must leave the current user unset, since gstrUser is what names the
    // logged-in account.
    EXPECT_TRUE(gstrUser.isEmpty());

    d.txtPassword->setText(u("aBC123"));
    d.cmdOK_Click();
    EXPECT_TRUE(d.LoginSucceeded);
    EXPECT_EQ(gstrUser, u("李老师"));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(LoginTest, CancelAndThePasswordBox)
{
    frmLogin d;
    d.txtPassword->setText(u("secret"));
    EXPECT_EQ(d.txtPassword->displayText(), u("******"));
    d.cmdCancel_Click();
    EXPECT_FALSE(d.LoginSucceeded);
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
}

// ---------------------------------------------------------------- password dialog

using PasswordDialogTest = DialogTest;

// The cases run in order against one account row: the fourth stores a password and the fifth
// removes that same password, so reordering them would weaken the last check. The first case also
// shows that the mismatch is reported even when no account id is filled in.
TEST_F(PasswordDialogTest, StoreClearAndRefuse)
{
    const int id = addUser(u("李老师"));
    const struct {
        const char *txtid, *newPwd, *confirm;
        const char *message; // empty: none
        bool closes;
        const char *accepts; // a password that logs in afterwards, or null for "any"
    } cases[] = {
        {"", "abc", "ABC", "您输入的密码不匹配！请在两个输入框输入匹配密码！", false, nullptr}, // case counts here
        {"", "abc", "abc", "", false, nullptr},                                              // no account: nothing
        {"-1", "abc", "abc", "密码设置失败！", false, nullptr},
        {"ID", "Pw9", "Pw9", "密码设置成功！谢谢！", true, "pW9"},
        {"ID", "", "", "密码已经清除！谢谢！", true, nullptr},
    };
    for (const auto &c : cases) {
        frmUserPwd d;
        d.show();
        EXPECT_EQ(d.windowTitle(), u("设定用户密码"));
        // The table holds only literals, so the marker ID is swapped for the real row id here;
        // other values, such as -1, go in unchanged.
        d.Txtid->setText(QString::fromUtf8(c.txtid) == u("ID") ? QString::number(id) : u(c.txtid));
        d.txtNewPWD->setText(u(c.newPwd));
        d.ConfirmPwd->setText(u(c.confirm));
        // strlen counts bytes, which equals the number of masked characters only because the
        // confirmations in the table are ASCII.
        EXPECT_EQ(d.ConfirmPwd->displayText(), QString(int(strlen(c.confirm)), QLatin1Char('*')));
        UiRecorder ui;
        // Emitting the signal instead of calling the handler also tests that the box is connected
        // to it.
        Q_EMIT d.ConfirmPwd->returnPressed(); // Enter in the confirmation runs OK
        EXPECT_EQ(ui.texts(), *c.message ? QStringList{u(c.message)} : QStringList{}) << c.newPwd;
        EXPECT_EQ(d.isVisible(), !c.closes) << c.newPwd;
        if (c.accepts) {
            EXPECT_TRUE(isPasswordHash(field(u("李老师"), u("PWD")).toString()));
            // The password was stored as Pw9 and is checked as pW9: the confirmation box compares
            // case, but the later password check does not.
            EXPECT_TRUE(checkUserPwd(u("李老师"), u(c.accepts)));
            EXPECT_FALSE(checkUserPwd(u("李老师"), u("other")));
        } else if (c.closes) {
            // Clearing must leave NULL in PWD, not a hash of the empty string.
            EXPECT_TRUE(field(u("李老师"), u("PWD")).isNull());
        }
    }
}

// ---------------------------------------------------------------- user editor

struct UserEditorTest : DialogTest {
    // Names in the code order of their tables, used to build the expected lists and rights
    // strings.
    QStringList grades, subjects;
    void SetUp() override
    {
        DialogTest::SetUp();
        // This name begins with that of another subject, 英语, so a rights lookup by plain substring
        // would be caught by the tests below. It must be inserted before subjects is read.
        gDB.exec(u("INSERT INTO tsubs(Subject, iVisible) VALUES (?, 1)"), {u("英语听力")});
        // Three classes in the table give the editor its starting class count of 3.
        for (int cls : {1, 2, 3})
            gDB.exec(u("INSERT INTO tXNCN(ID, Year, Grade, cls) VALUES (?,?,?,?)"),
                     {cls, u("2024~2025学年"), 1, cls});
        for (const QVariantList &r : gDB.rows(u("SELECT Grade FROM tGrade ORDER BY Gcode")))
            grades << r.at(0).toString();
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs ORDER BY Subcode")))
            subjects << r.at(0).toString();
    }
    // Indexes of the ticked menu rights, ascending, in the same numbering as the stored rights
    // string.
    QList<int> ticked(const frmSetUser &d)
    {
        QList<int> out;
        for (int j = 0; j < kMenuRightCount; ++j)
            if (d.ItemQX[size_t(j)]->isChecked())
                out << j;
        return out;
    }
    // Builds the class part of a rights string: 2 gives +班1班+班2班. The 班 before the number marks
    // where the entry begins, so 1班 can be told from the end of 11班.
    QString classesUpTo(int n)
    {
        QString out;
        for (int i = 1; i <= n; ++i)
            out += u("+班") + QString::number(i) + u("班");
        return out;
    }
    QString plus(const QStringList &names)
    {
        QString out;
        for (const QString &n : names)
            out += u("+") + n;
        return out;
    }
};

// Pins the defaults of an untouched editor: no type chosen, menu rights 7 and 22, every grade and
// class, and one subject. Later tests rely on them, for example when *7**22* is expected without
// any box being ticked.
TEST_F(UserEditorTest, AFreshEditor)
{
    addUser(u("李老师"));
    frmSetUser d;
    EXPECT_EQ(itemsOf(d.ComboUser), QStringList{u("李老师")}); // never the built-in account
    EXPECT_TRUE(d.ComboUser->currentText().isEmpty());
    EXPECT_EQ(d.chosenType(), -1);
    EXPECT_EQ(ticked(d), (QList<int>{7, 22}));
    EXPECT_EQ(itemsOf(d.lstNJ, true), grades);
    EXPECT_EQ(d.TxtCls->text(), u("3"));
    EXPECT_EQ(itemsOf(d.lstCls, true), (QStringList{u("1班"), u("2班"), u("3班")}));
    EXPECT_EQ(d.CmbOthers->currentText(), u("政治组"));
    EXPECT_EQ(itemsOf(d.lstSubs, true), QStringList{u("政治")});
    EXPECT_EQ(d.CmbOthers->count(), subjects.size());
    EXPECT_EQ(d.SSTab->count(), 5);
    EXPECT_EQ(d.SSTab->tabText(0), u("常   规"));
    EXPECT_EQ(d.ItemQX[50]->text(), u("成绩折算"));
}

// Both refusals must happen before anything is written: the row count stays the same and the
// opener's refresh callback is not run.
TEST_F(UserEditorTest, Refusals)
{
    const int before = userRows();
    const struct {
        const char *name, *text;
        MsgIcon icon;
    } cases[] = {
        {"", "请输入用户名!", MsgIcon::Information},
        {"管理员", "用户‘管理员’为内置用户,您不能添加或修改!请换其他用户名.", MsgIcon::Error},
    };
    for (const auto &c : cases) {
        frmSetUser d;
        d.CmdOK->setText(u("添加"));
        d.ComboUser->setEditText(u(c.name));
        // Starting on another tab makes the later check for index 0 meaningful: a refusal has to
        // bring the first tab back.
        d.SSTab->setCurrentIndex(3);
        int refreshed = 0;
        d.iniLVUser = [&] { ++refreshed; };
        UiRecorder ui;
        d.CmdOK_Click();
        EXPECT_EQ(ui.texts(), QStringList{u(c.text)});
        EXPECT_EQ(ui.messages.front().icon, c.icon);
        EXPECT_EQ(d.SSTab->currentIndex(), 0);
        EXPECT_EQ(refreshed, 0);
    }
    EXPECT_EQ(userRows(), before);
    EXPECT_TRUE(field(u("管理员"), u("AdditionalAuthority")).isNull());
}

// Type 0 greys out the individual choices and saves the full set of rights with group 管理组 and
// level -1.
TEST_F(UserEditorTest, AddASuperUser)
{
    frmSetUser d;
    d.CmdOK->setText(u("添加"));
    int refreshed = 0;
    d.iniLVUser = [&] { ++refreshed; };
    d.ComboUser->setEditText(u("张主任"));
    d.txtFun->setText(u("张三"));
    d.OptType[0]->click();
    EXPECT_FALSE(d.ItemQX[3]->isEnabled());
    EXPECT_FALSE(d.lstSubs->isEnabled());
    UiRecorder ui;
    d.CmdOK_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("成功添加用户--张主任")});
    EXPECT_EQ(ui.messages.front().icon, MsgIcon::Information);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(field(u("张主任"), u("Groups")).toString(), u("管理组"));
    EXPECT_EQ(field(u("张主任"), u("popedom")).toInt(), -1);
    EXPECT_EQ(field(u("张主任"), u("FUN")).toString(), u("张三"));
    // A description left blank is stored as NULL.
    EXPECT_TRUE(field(u("张主任"), u("Description")).isNull());
    // Each index has its own pair of asterisks, giving *0**1**2* and so on, so *1* cannot be found
    // inside *11*.
    QString all;
    for (int j = 0; j < kMenuRightCount; ++j)
        all += u("*") + QString::number(j) + u("*");
    EXPECT_EQ(field(u("张主任"), u("AdditionalAuthority")).toString(),
              all + plus(grades) + classesUpTo(3) + plus(subjects));
    EXPECT_EQ(d.result(), 0); // the editor stays open for the next account
}

// Picking a group selects its own subject alone, while the default menu rights, grades and classes
// stay as they were.
TEST_F(UserEditorTest, AddASubjectGroupMember)
{
    // The group 英语听力组 holds 英语听力 only, not 英语.
    for (const char *group : {"数学组", "英语听力组", "英语组"}) {
        frmSetUser d;
        d.CmdOK->setText(u("添加"));
        const QString name = u("老师") + u(group);
        d.ComboUser->setEditText(name);
        d.OptType[2]->click();
        d.CmbOthers->setCurrentText(u(group));
        d.CmbOthers_Click();
        UiRecorder ui;
        d.CmdOK_Click();
        // Dropping the last character, 组, turns the group name into its subject: 数学组 becomes 数学.
        const QString subject = u(group).chopped(1);
        EXPECT_EQ(field(name, u("Groups")).toString(), u(group));
        EXPECT_EQ(field(name, u("popedom")).toInt(), 0);
        EXPECT_EQ(field(name, u("AdditionalAuthority")).toString(),
                  u("*7**22*") + plus(grades) + classesUpTo(3) + u("+") + subject);
    }
}

TEST_F(UserEditorTest, LoadingAnAccountEntryByEntry)
{
    // Holding 英语听力 and 班11班 must not show 英语 or 1班 as held.
    addUser(u("李老师"), 0, u("*1**7**11*+高一年+班11班+班2班+英语听力"), u("英语听力组"));
    gDB.exec(u("UPDATE [User] SET FUN=?, Description=? WHERE UN=?"), {u("李四"), u("英语听力"), u("李老师")});
    frmSetUser d;
    // The count is raised from 3 to 12 before the account is loaded, so that the list has a row
    // for class 11 to select.
    d.TxtCls->setText(u("12"));
    d.ComboUser->setCurrentText(u("李老师"));
    EXPECT_EQ(d.Txtid->text(), QString::number(getUserId(u("李老师"))));
    EXPECT_EQ(d.txtFun->text(), u("李四"));
    EXPECT_EQ(d.txtDescription->text(), u("英语听力"));
    EXPECT_EQ(d.chosenType(), 2);
    EXPECT_EQ(d.CmbOthers->currentText(), u("英语听力组"));
    EXPECT_EQ(ticked(d), (QList<int>{1, 7, 11}));
    EXPECT_EQ(itemsOf(d.lstNJ, true), QStringList{u("高一年")});
    EXPECT_EQ(itemsOf(d.lstCls, true), (QStringList{u("2班"), u("11班")}));
    EXPECT_EQ(itemsOf(d.lstSubs, true), QStringList{u("英语听力")});

    // Saved untouched, the rights come back the same.
    UiRecorder ui;
    d.CmdOK_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("成功修改用户--李老师")});
    // The same rights, but not the same text: class 11 was stored ahead of class 2, and saving
    // writes the classes in list order.
    EXPECT_EQ(field(u("李老师"), u("AdditionalAuthority")).toString(), u("*1**7**11*+高一年+班2班+班11班+英语听力"));
}

// The OK button's caption picks the wording of the message, not whether a row is inserted: with 添加
// the text says added, yet the row count is unchanged and the existing account is updated.
TEST_F(UserEditorTest, TypingAnExistingNameChangesThatAccount)
{
    addUser(u("李老师"), 0, u("*7*"), u("统分组"));
    gDB.exec(u("UPDATE [User] SET FUN=? WHERE UN=?"), {u("李四"), u("李老师")});
    const int before = userRows();
    frmSetUser d;
    d.CmdOK->setText(u("添加"));
    d.ComboUser->setEditText(u("李"));
    d.ComboUser->setEditText(u("李老"));
    d.ComboUser->setEditText(u("李老师")); // loaded as soon as the name is complete
    EXPECT_EQ(d.txtFun->text(), u("李四"));
    EXPECT_EQ(d.chosenType(), 1);
    d.txtFun->clear();
    UiRecorder ui;
    d.CmdOK_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("成功添加用户--李老师")});
    EXPECT_EQ(userRows(), before);
    // An emptied name field overwrites the old value with NULL.
    EXPECT_TRUE(field(u("李老师"), u("FUN")).isNull());
    EXPECT_EQ(field(u("李老师"), u("Groups")).toString(), u("统分组"));
}

// The count lists its classes as typed; a text that is no count is never
// rewritten into one: it lists none and is refused on saving, so the
// account keeps its classes.
TEST_F(UserEditorTest, ClassCount)
{
    // One dialog takes these texts in turn, so each case also tests the change from the previous
    // count. A null refusal marks a text accepted as a count, the empty one included, which lists
    // no classes.
    const struct {
        const char *typed;
        int classes;
        const char *refusal; // on saving
    } cases[] = {
        {"3", 3, nullptr},   {"0", 0, nullptr}, {"", 0, nullptr},
        {"2.5", 2, nullptr}, {"3.5", 4, nullptr}, // halves to the even neighbour
        {"abc", 0, "“最大班级”须填数字，“abc”不是数字，请重新输入!"},
        {"5班", 0, "“最大班级”须填数字，“5班”不是数字，请重新输入!"},
        {"-2", 0, "“最大班级”不能是负数(填的是“-2”)，请重新输入!"},
    };
    addUser(u("李老师"), 0, u("*22*+班2班"), u("统分组"));
    frmSetUser d;
    d.ComboUser->setCurrentText(u("李老师"));
    for (const auto &c : cases) {
        d.TxtCls->setText(u(c.typed));
        EXPECT_EQ(d.TxtCls->text(), u(c.typed));
        EXPECT_EQ(d.lstCls->count(), c.classes) << c.typed;
        // With no classes the index would be -1, for which item() returns a null pointer.
        if (c.classes > 0) {
            EXPECT_EQ(d.lstCls->item(c.classes - 1)->text(), QString::number(c.classes) + u("班"));
        }
        // Accepted counts are not saved: saving with 0, for instance, would drop class 2 from the
        // account and spoil the comparison in the later refusal cases.
        if (!c.refusal)
            continue;
        UiRecorder ui;
        d.CmdOK_Click();
        EXPECT_EQ(ui.texts(), QStringList{u(c.refusal)}) << c.typed;
        EXPECT_EQ(field(u("李老师"), u("AdditionalAuthority")).toString(), u("*22*+班2班")) << c.typed;
    }
}

// Saving rebuilds the class rights from the selected rows. With a count of 10 there is no row for
// class 12, so that right is lost, while class 2 is kept.
TEST_F(UserEditorTest, AClassBeyondTheCountIsDroppedOnSave)
{
    addUser(u("李老师"), 0, u("*22*+班2班+班12班"), u("统分组"));
    frmSetUser d;
    d.TxtCls->setText(u("10"));
    d.ComboUser->setCurrentText(u("李老师"));
    EXPECT_EQ(itemsOf(d.lstCls, true), QStringList{u("2班")});
    UiRecorder ui;
    d.CmdOK_Click();
    EXPECT_EQ(field(u("李老师"), u("AdditionalAuthority")).toString(), u("*22*+班2班"));
}

// With no type chosen and nothing selected, the group, level and rights are stored as NULL rather
// than as empty text or 0; getPopeDom still reads the missing level as 0.
TEST_F(UserEditorTest, NoTypeChosenLeavesGroupAndLevelNull)
{
    frmSetUser d;
    d.ComboUser->setEditText(u("新人"));
    // A fresh editor starts with grades, classes and a subject selected and two boxes ticked, so
    // these must be cleared to reach an empty rights string.
    for (QListWidget *l : {d.lstNJ, d.lstCls, d.lstSubs})
        l->clearSelection();
    for (QCheckBox *b : d.ItemQX)
        b->setChecked(false);
    UiRecorder ui;
    d.CmdOK_Click();
    // The account is new, but the caption was left alone, so the message speaks of a change.
    EXPECT_EQ(ui.texts(), QStringList{u("成功修改用户--新人")});
    EXPECT_TRUE(field(u("新人"), u("Groups")).isNull());
    EXPECT_TRUE(field(u("新人"), u("popedom")).isNull());
    EXPECT_TRUE(field(u("新人"), u("AdditionalAuthority")).isNull());
    EXPECT_EQ(getPopeDom(u("新人")), 0);
}

// The group has no matching subject in the table, yet loading must show it and saving must write
// it back, not replace it with a group from the list.
TEST_F(UserEditorTest, AGroupWhoseSubjectIsGoneIsKept)
{
    addUser(u("李老师"), 0, u("*22*"), u("书法组"));
    frmSetUser d;
    d.ComboUser->setCurrentText(u("李老师"));
    EXPECT_EQ(d.CmbOthers->currentText(), u("书法组"));
    UiRecorder ui;
    d.CmdOK_Click();
    EXPECT_EQ(field(u("李老师"), u("Groups")).toString(), u("书法组"));
}

// Leaving through the return button runs the callback once, even though nothing was saved.
TEST_F(UserEditorTest, ReturnRefreshesTheOpenersList)
{
    frmSetUser d;
    d.show();
    int refreshed = 0;
    d.iniLVUser = [&] { ++refreshed; };
    d.CmdCancel_Click();
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(d.isVisible());
}

// ---------------------------------------------------------------- skins

TEST_F(DialogTest, ASkinIsAppliedOnlyWhenItParses)
{
    // The second file lacks its closing brace and so fails to parse; a third name, never written,
    // covers the unreadable case. The broken skin is tried both with no style set and over a good
    // one, to show that a failure changes neither.
    const QString good = folder.file(u("blue.qss"));
    const QString bad = folder.file(u("broken.qss"));
    writeFile(good, "QPushButton { color: blue; }");
    writeFile(bad, "QPushButton { color: blue; ");
    qApp->setStyleSheet(QString());
    QString why;
    EXPECT_FALSE(SkinStart(bad, &why));
    EXPECT_EQ(why, u("界面文件“") + bad + u("”的格式不对"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(SkinStart(folder.file(u("gone.qss")), &why));
    // Only the beginning is compared, leaving room for further text after the file name.
    EXPECT_TRUE(why.startsWith(u("无法读取界面文件“") + folder.file(u("gone.qss")) + u("”")));
    EXPECT_TRUE(SkinStart(good, &why));
    EXPECT_EQ(qApp->styleSheet(), u("QPushButton { color: blue; }"));
    EXPECT_FALSE(SkinStart(bad, &why)); // the look stays
    EXPECT_EQ(qApp->styleSheet(), u("QPushButton { color: blue; }"));
    // The style sheet belongs to the application object, so it is reset to keep it from reaching
    // later tests in the same process.
    qApp->setStyleSheet(QString());
}

} // namespace
