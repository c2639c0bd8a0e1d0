/*
 * Drives the settings dialog frmSysSet, and the dialogs opened from it, through their own widgets,
 * then checks what was shown, said and stored. Each test runs on the database its fixture opens;
 * it seeds rows by SQL, opens the dialog, types or clicks, and reads the tables back. A UiRecorder
 * supplies the answers and file names that message boxes and file requests ask for and keeps the
 * texts and icons, so answers are set before the click that asks. Modal dialogs are handled by
 * whileShown, which has to be called before the click that opens them. The later tests log in
 * teachers with limited rights and compare a hash of the database before and after each refused
 * write.
 */
#include "QtApp.h"
#include "ShellFixture.h"
#include "WriteRightsSupport.h"

#include "core/ExamKey.h"
#include "platform/ui/Messages.h"
#include "shell/SettingsWorkbooks.h"
#include "shell/Users.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSetDengjiBiaoQian.h"
#include "shell/frmSetUser.h"
#include "shell/frmSysSet.h"
#include "shell/frmUserPwd.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

namespace {

const QString kYear = QStringLiteral("2025~2026学年");

// Holds the state the tests share: a database with the built-in user logged in and both school
// years on file, and a counter for the callback the dialog is given.
struct SettingsDialog : ShellFixture {
    // Counts how often the dialog has called back to its opener.
    // GradeNamesRestoredAndRefilledHereAndInTheOpener expects exactly one more call for each
    // refresh, reset and closing with a changed name.
    int refills = 0;

    // The order matters: the years are looked up and added through gDB, so the database has to be
    // open first. Tests that need another user replace gstrUser or log in afterwards, before they
    // open the dialog.
    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
        gstrUser = builtinUserName();
        // A year is added only where it is absent. Should the current school year equal kYear, the
        // second pass finds the row of the first and adds no duplicate.
        for (const QString &y : {kYear, currentSchoolYear()})
            if (gDB.scalar(u("SELECT count(*) FROM TXL WHERE XLName=?"), {y}).toInt() == 0)
                gDB.exec(u("INSERT INTO TXL(XLName) VALUES (?)"), {y});
    }
    // The callback captures the fixture, so the dialog must not outlive the test; the unique_ptr
    // sees to that. The defaults open kYear and 初一年, which is grade code 1 in the tables.
    std::unique_ptr<frmSysSet> open(const QString &year = kYear, const QString &grade = u("初一年"))
    {
        return std::make_unique<frmSysSet>(year, grade, [this] { ++refills; });
    }
    // Reads the first value of a query as an int. Mostly that is a count(*), but the users test
    // also reads the stored popedom value, -1 or 1, through it.
    static int count(const QString &sql, const QVariantList &p = {}) { return gDB.scalar(sql, p).toInt(); }
};

// Chooses an entry as the user does.
void choose(QComboBox *box, const QString &text)
{
    // findText gives -1 for a text that is not in the box. The ASSERT then leaves this helper
    // only; the calling test runs on with the failure recorded.
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand. It goes out even when the entry was already current, as it does when a user
    // picks the same entry again.
    Q_EMIT box->activated(i);
}

// Types value into a cell, as the grid's editor hands it over.
void type(BoundGrid *grid, int row, int col, const QVariant &value)
{
    // The value goes to the model under EditRole without a commit. The row therefore stays pending
    // until the test calls commit(), leaves the page, or presses a button that writes it; several
    // tests depend on that gap.
    grid->setCurrentCell(row, col);
    RecordsetModel *m = grid->model();
    m->setData(m->index(row, col), value, Qt::EditRole);
}

// Runs act on the modal dialog that the next step shows, then closes it.
template <class Dialog>
void whileShown(std::function<void(Dialog &)> act)
{
    // A modal dialog blocks the click that opens it, so the work is queued first and runs from the
    // dialog's own event loop. What act captures by reference stays valid because that click
    // returns only after the dialog has closed.
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
        // act may already have closed the dialog, for instance through its cancel button. One that
        // is still open has to be closed here, or the click that opened it would never return.
        if (d->isVisible())
            d->close();
    });
}

// Gives each listed user as "name/group" in list order. A user without a group ends in a bare
// slash, as in "王老师/".
QStringList userItems(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + u("/") + list->topLevelItem(i)->text(1);
    return out;
}

void pickUser(frmSysSet &d, const QString &name)
{
    const auto found = d.LVUser->findItems(name, Qt::MatchExactly, 0);
    // Exactly one match is required, so front() is never taken from an empty result and a name
    // listed twice is noticed.
    ASSERT_EQ(found.size(), 1);
    d.LVUser->setCurrentItem(found.front());
    // Setting the current item in code is no mouse click, so the handler for the click is called
    // directly. It is what brings the password frame's title and hint to the chosen user.
    d.LVUser_ItemClick();
}

} // namespace

TEST_F(SettingsDialog, OpensOnTheOpenersExamAndOnlyTheLimitAndTeacherPagesReload)
{
    // One teacher row in grade 1 and none in grade 2: the teacher page must show 1 row for 初一年 and
    // 0 after the change to 初二年.
    gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,1,1,'王老师')"), {kYear});
    auto d = open();
    EXPECT_EQ(d->windowTitle(), u("系统参数"));
    QStringList tabs;
    for (int i = 0; i < d->tabsys->count(); ++i)
        tabs << d->tabsys->tabText(i);
    EXPECT_EQ(tabs, list({"学校定义", "考试类型", "考试科目", "科任老师", "年级名称", "权限设置"}));
    EXPECT_EQ(d->tabsys->currentIndex(), 0);
    EXPECT_EQ(d->CmbXL->currentText(), kYear);
    EXPECT_EQ(d->cmbNj->currentText(), u("初一年"));
    EXPECT_EQ(d->GridSubsDim->model()->storedRowCount(), 0); // rows come with the page

    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    EXPECT_EQ(d->subDimCaption->text(), kYear + u("初一年科目定义表"));
    ASSERT_GT(d->GridSubsDim->model()->storedRowCount(), 1);
    EXPECT_EQ(d->GridSubsDim->text(0, 2), u("总分"));
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    EXPECT_EQ(d->teCaption->text(), kYear + u("初一年科任老师、班主任名单编辑"));
    EXPECT_EQ(d->Gridte->model()->storedRowCount(), 1);

    // Elsewhere nothing is read again, not even for another grade.
    gDB.exec(u("INSERT INTO testt(Tname) VALUES ('新考试')"));
    // The count is taken from the grid after 新考试 was put into the table behind its back. Had any
    // page change read the table again, the grid would hold one row more and the comparison below
    // would fail.
    const int types = d->gridTestt->model()->storedRowCount();
    // Indexes 2 and 3, the limit and teacher pages, are left out because they do reload. Page 1
    // comes twice, so returning to a page already seen is covered too.
    for (int page : {0, 1, 4, 5, 1}) {
        d->tabsys->setCurrentIndex(page);
        choose(d->cmbNj, u("初二年"));
        EXPECT_EQ(d->gridTestt->model()->storedRowCount(), types) << page;
        // The grade box already says 初二年 here, while the caption of the limit page still names
        // 初一年: a change of grade made elsewhere is taken up only when that page is entered.
        EXPECT_EQ(d->subDimCaption->text(), kYear + u("初一年科目定义表")) << page;
    }
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    EXPECT_EQ(d->subDimCaption->text(), kYear + u("初二年科目定义表"));
    // Shown, not stored until the user does something.
    EXPECT_GT(d->GridSubsDim->model()->storedRowCount(), 1);
    // The rows seen in the grid are defaults for grade 2. Looking at them must leave tsubdim
    // without a single row for that year and grade.
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE year=? AND Grade=2"), {kYear}), 0);
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    EXPECT_EQ(d->Gridte->model()->storedRowCount(), 0);
}

// With a null year the dialog falls back to the current school year, which SetUp has put on file;
// with a null grade it chooses none, and the limit grid stays empty.
TEST_F(SettingsDialog, WithoutTheOpenersGradeTheCurrentYearAndNoGrade)
{
    auto d = open(QString(), QString());
    EXPECT_EQ(d->CmbXL->currentText(), currentSchoolYear());
    EXPECT_TRUE(d->cmbNj->currentText().isEmpty());
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    EXPECT_EQ(d->GridSubsDim->model()->storedRowCount(), 0);
    EXPECT_EQ(d->subDimCaption->text(), currentSchoolYear() + u("科目定义表"));

    UiRecorder ui;
    d->cmdBili->click();
    d->CmdImportSubs->click();
    d->cmdOutPutSubs->click();
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    d->CmdImportTe->click();
    // One message for each of the four clicks, in click order. Only cmdBili adds the thanks, and
    // the icons differ too: the import of subjects reports an error, the output merely informs.
    EXPECT_EQ(ui.texts(), list({"请指定年级!谢谢!", "请指定年级!", "请指定年级!", "请指定年级!"}));
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[2].icon, MsgIcon::Information);
    // The grade is checked before a file is asked for, so neither the imports nor the output may
    // have reached a file request.
    EXPECT_TRUE(ui.fileRequests.empty());
}

TEST_F(SettingsDialog, ExamTypesAreTrimmedAndWhatIsTypedIsWrittenByTheCloseBox)
{
    gDB.exec(u("DELETE FROM testt"));
    gDB.exec(u("INSERT INTO testt(Tname) VALUES ('期中考')"));
    UiRecorder ui(UiRecorder::Strict);
    auto d = open();
    BoundGrid *g = d->gridTestt;
    d->tabsys->setCurrentIndex(frmSysSet::TesttPage);
    // One type is stored, in row 0, so row 1 is the line for a new entry. The blanks around 月考
    // must be gone when it is read back.
    type(g, 1, 0, u("  月考 "));
    d->tabsys->setCurrentIndex(frmSysSet::SchoolPage); // leaving the page writes the row
    // The expected value stands in its own parentheses because the preprocessor splits macro
    // arguments at commas that only braces enclose. The same holds for the other braced lists
    // passed to EXPECT_EQ.
    EXPECT_EQ(gDB.rows(u("SELECT Tname FROM testt ORDER BY rowid")),
              (std::vector<QVariantList>{{u("期中考")}, {u("月考")}}));

    // Blanks only name nothing: a new line is not added, a stored name stays.
    type(g, 2, 0, u("   "));
    g->commit();
    type(g, 0, 0, u("  "));
    g->commit();
    // Two commits of blanks lead to one message only, and the count stays at 2 because neither
    // attempt adds or removes a row.
    EXPECT_EQ(ui.texts(), list({"考试类型的名称不能为空!"}));
    EXPECT_EQ(count(u("SELECT count(*) FROM testt")), 2);

    // 删除: asked by name; nothing on the new line.
    g->setCurrentCell(2, 0);
    d->cmdDelTestt->click();
    g->setCurrentCell(1, 0);
    // Answers are used up in order: the first click gets No and leaves both rows, the second gets
    // Yes and removes 月考.
    ui.answers = {MsgResult::No, MsgResult::Yes};
    d->cmdDelTestt->click();
    EXPECT_EQ(count(u("SELECT count(*) FROM testt")), 2);
    d->cmdDelTestt->click();
    // mid(1) skips the message about the empty name. Two questions remain for three clicks on the
    // button, which shows that the click on the new line asked nothing.
    EXPECT_EQ(ui.texts().mid(1), list({"您确定要删除[月考](不可恢复)吗?", "您确定要删除[月考](不可恢复)吗?"}));
    EXPECT_EQ(count(u("SELECT count(*) FROM testt")), 1);

    // A teacher row being typed when the window is closed by its close box.
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    const int bzr = d->Gridte->columnIndex(u("班主任"));
    type(d->Gridte, 0, 2, u("4"));
    type(d->Gridte, 0, bzr, u("赵老师"));
    d->show();
    d->close();
    // Only the class and the head teacher were typed. The year and the grade code 1 in the stored
    // row come from what the dialog has chosen, and the row was written without an explicit
    // commit.
    EXPECT_EQ(gDB.rows(u("SELECT year, Grade, cls FROM tte WHERE 班主任='赵老师'")),
              (std::vector<QVariantList>{{kYear, 1, 4}}));
}

TEST_F(SettingsDialog, TheSchoolIsSavedWithItsNameAlone)
{
    gDB.exec(u("DELETE FROM School"));
    UiRecorder ui;
    auto d = open();
    d->CmdSchoolSave->click();
    EXPECT_EQ(ui.last(), u("请输入学校名称!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Question);
    EXPECT_EQ(count(u("SELECT count(*) FROM School")), 0);
    d->txtSchool->setText(u("第一中学"));
    d->CmdSchoolSave->click();
    EXPECT_EQ(ui.last(), u("成功保存!"));
    // Boxes left empty are stored as NULL rather than as empty strings, which is why the expected
    // values are invalid QVariants.
    EXPECT_EQ(gDB.rows(u("SELECT name, scode, region, regioncode FROM School")),
              (std::vector<QVariantList>{{u("第一中学"), QVariant(), QVariant(), QVariant()}}));
    gDB.exec(u("UPDATE School SET region='东区'"));
    // A second dialog is opened because the first has already filled its boxes. It has to pick up
    // the region changed by SQL and show the NULL code as an empty text.
    auto again = open();
    EXPECT_EQ(again->txtSchool->text(), u("第一中学"));
    EXPECT_EQ(again->txtRegion->text(), u("东区"));
    EXPECT_TRUE(again->txtSchoolcode->text().isEmpty());
}

TEST_F(SettingsDialog, GradeNamesRestoredAndRefilledHereAndInTheOpener)
{
    UiRecorder ui(UiRecorder::Strict);
    auto d = open(kYear, u("初二年"));
    d->tabsys->setCurrentIndex(frmSysSet::GradePage);
    EXPECT_TRUE(d->GridNJ->column(0).locked);
    // Row 1 holds grade code 2, the 初二年 the dialog was opened with. The name is still pending when
    // 刷新 is clicked, so that click has to write it before the grade box is filled again.
    type(d->GridNJ, 1, 1, u("八年级"));
    d->CmdRefrsh->click();
    EXPECT_EQ(d->cmbNj->itemText(1), u("八年级"));
    // The text of the chosen entry has changed, so the choice cannot be found again by the old
    // name; it has to follow the grade itself.
    EXPECT_EQ(d->cmbNj->currentText(), u("八年级")); // the same grade stays chosen
    EXPECT_EQ(refills, 1);
    d->cmdReset->click();
    EXPECT_EQ(ui.texts(), list({"刷新成功!", "恢复成功!"}));
    EXPECT_EQ(d->GridNJ->text(1, 1), u("初二年"));
    EXPECT_EQ(d->cmbNj->currentText(), u("初二年"));
    EXPECT_EQ(refills, 2);
    QStringList names;
    for (const QVariantList &r : gDB.rows(u("SELECT Grade FROM tGrade WHERE Gcode<=12 ORDER BY Gcode")))
        names << r[0].toString();
    // The reset must bring back all twelve names in code order. This order also gives the codes
    // used in other tests: 初一年 is 1, 初二年 is 2 and 高一年 is 5.
    EXPECT_EQ(names, list({"初一年", "初二年", "初三年", "初四年", "高一年", "高二年", "高三年", "高四年", "高二文",
                           "高二理", "高三文", "高三理"}));

    // A name changed without 刷新 still reaches the opener when the dialog
    // closes: it finds the grade's code by its name.
    type(d->GridNJ, 0, 1, u("七年级"));
    d->show();
    // The array of quit buttons begins with the limit page, so a page's button is found by
    // subtracting SubDimPage. With the tab order checked in the first test this is 4 - 2 = 2.
    d->cmdQuit[frmSysSet::GradePage - frmSysSet::SubDimPage]->click();
    EXPECT_EQ(refills, 3);
}

TEST_F(SettingsDialog, AUserWithoutTheRightSeesNoUsersAndIsRefusedByName)
{
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES ('张三', '统分组', 0)"));
    gstrUser = u("张三");
    UiRecorder ui;
    auto d = open();
    EXPECT_EQ(d->LVUser->topLevelItemCount(), 0);
    // isHidden() is asked because this dialog is never shown: isVisible() would be false for every
    // widget in it, whether or not the dialog hid it on purpose.
    EXPECT_TRUE(d->CheckUserauthority->isHidden());
    d->CmdAddUser->click();
    d->CmdDelUser->click();
    d->CmdUserProperty->click();
    d->CmdSetMima->click();
    const QString refused = u("当前用户 '张三' 的权限不够，请与系统管理员联系!");
    // The first three clicks are refused for want of the right, naming the user. The password
    // button complains of something else, because with an empty list no user can have been chosen.
    EXPECT_EQ(ui.texts(), (QStringList{refused, refused, refused, u("请您指定用户以便设置密码!")}));
    for (const Message &m : ui.messages)
        EXPECT_EQ(m.icon, MsgIcon::Error);
}

TEST_F(SettingsDialog, TheBuiltInAccountIsProtectedAndOthersAreDeletedOnYes)
{
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES ('李老师', '统分组', 0)"));
    // A row without a user name must not turn up in the list, whereas the next one, which merely
    // lacks a group, must. The expected items below show both.
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES (NULL, '幽灵组', 0)"));
    gDB.exec(u("INSERT INTO [User](UN, popedom) VALUES ('王老师', -1)"));
    UiRecorder ui(UiRecorder::Strict);
    auto d = open();
    EXPECT_FALSE(d->CheckUserauthority->isHidden());
    EXPECT_EQ(userItems(d->LVUser), list({"管理员/管理组", "李老师/统分组", "王老师/"}));

    pickUser(*d, u("管理员"));
    d->CmdDelUser->click();
    d->CmdUserProperty->click();
    EXPECT_EQ(ui.texts(), list({"帐号--管理员为内置帐号不能删除!", "帐号--管理员为内置帐号不能修改其属性!"}));

    pickUser(*d, u("李老师"));
    EXPECT_EQ(d->FrameMima->title(), u("李老师  的密码"));
    EXPECT_EQ(d->lbltips->text(), u("要设置\"李老师\"的密码,请单击\"设置密码\"。"));
    ui.answers = {MsgResult::No};
    d->CmdDelUser->click();
    EXPECT_EQ(ui.last(), u("您确定要删除用户--李老师?"));
    EXPECT_EQ(userItems(d->LVUser).size(), 3);
    ui.answers = {MsgResult::Yes};
    d->CmdDelUser->click();
    EXPECT_EQ(userItems(d->LVUser), list({"管理员/管理组", "王老师/"}));
    // Three rows are left although the list shows two: the built-in account, 王老师 and the nameless
    // row, which the list leaves out.
    EXPECT_EQ(count(u("SELECT count(*) FROM [User]")), 3);

    // The rights switch is stored at once: -1 ticked, 1 not.
    EXPECT_TRUE(d->CheckUserauthority->isChecked());
    // Each click flips the box and is read back from the table straight away, without closing the
    // dialog. Here count() returns the popedom value of the row with Id 1, not a number of rows.
    d->CheckUserauthority->click();
    EXPECT_EQ(count(u("SELECT popedom FROM [User] WHERE Id=1")), 1);
    d->CheckUserauthority->click();
    EXPECT_EQ(count(u("SELECT popedom FROM [User] WHERE Id=1")), -1);
}

TEST_F(SettingsDialog, TheUserEditorAndThePasswordDialogAreToldWhatToDo)
{
    gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES ('李老师', '统分组', 0)"));
    const int id = getUserId(u("李老师"));
    UiRecorder ui;
    auto d = open();
    pickUser(*d, u("李老师"));
    QStringList seen;
    // The work is queued anew before each of the three clicks, since a queued call runs once. The
    // dialogs append to seen in the order in which they are opened.
    whileShown<frmSetUser>([&](frmSetUser &e) {
        seen << e.windowTitle() << e.CmdOK->text() << e.Txtid->text() << e.ComboUser->currentText();
    });
    d->CmdUserProperty->click();
    whileShown<frmSetUser>([&](frmSetUser &e) {
        seen << e.windowTitle() << e.CmdOK->text() << e.ComboUser->currentText();
        // The editor refills the page's list from its return.
        gDB.exec(u("INSERT INTO [User](UN, Groups, popedom) VALUES ('新用户', '统分组', 0)"));
        // The editor is left by its cancel button, so the new user in the list at the end can only
        // come from reading the table again after the editor returned.
        e.CmdCancel->click();
    });
    d->CmdAddUser->click();
    whileShown<frmUserPwd>([&](frmUserPwd &p) { seen << p.Txtid->text(); });
    d->CmdSetMima->click();
    // Changing a user hands the editor the id and name of the selected one; adding hands it an
    // empty name although 李老师 is still selected. The password dialog gets the id again.
    EXPECT_EQ(seen, (QStringList{u("修改用户属性"), u("保存"), QString::number(id), u("李老师"), u("添加新用户"),
                                 u("添加"), QString(), QString::number(id)}));
    EXPECT_EQ(userItems(d->LVUser).last(), u("新用户/统分组"));
}

TEST_F(SettingsDialog, SubjectLimitsConvertFromTheFullMarkAndPercentagesStayInRange)
{
    UiRecorder ui;
    auto d = open();
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    BoundGrid *g = d->GridSubsDim;
    // The row of 语文 is searched for by name, so the test does not depend on where the default
    // subjects place it. -1 means not found and stops the test.
    int row = -1;
    for (int r = 0; r < g->model()->storedRowCount(); ++r)
        if (g->text(r, 2) == u("语文"))
            row = r;
    ASSERT_GE(row, 0);
    d->CheckAutoHuanShuan->setChecked(true);
    type(g, row, 4, u(" 150 "));
    g->commit();
    const auto lines = [&] {
        return gDB
            .rows(u("SELECT Maxs, Es, liang, Jige, lowS FROM tsubdim WHERE year=? AND Grade=1 AND Subject='语文'"),
                  {kYear})
            .front();
    };
    EXPECT_EQ(lines(), (QVariantList{150.0, 135.0, 120.0, 90.0, 30.0}));

    // A full mark that does not read whole, or a percentage box that holds
    // no percentage while the conversion is on, refuses the cell by name:
    // no line is left above another, nothing is stored.
    const struct {
        QLineEdit *box;
        const char *percent, *fullMark, *told;
    } refused[] = {
        {nullptr, "", "-85", "“满分”不能是负数(填的是“-85”)，请重新输入!"},
        {nullptr, "", "85abc", "“满分”须填数字，“85abc”不是数字，请重新输入!"},
        {nullptr, "", "2O0", "“满分”须填数字，“2O0”不是数字，请重新输入!"},
        {nullptr, "", "1e3", "“满分”须填数字，“1e3”不是数字，请重新输入!"},
        {d->txtEs, "9O", "200", "“优秀分的百分数”须填数字，“9O”不是数字，请重新输入!"},
        {d->txtJige, "120", "200", "“及格的百分数”不能大于100(填的是“120”)，请重新输入!"},
        {d->txtlows, "-20", "200", "“低分的百分数”不能是负数(填的是“-20”)，请重新输入!"},
    };
    // Puts the four percentages back to the values the first conversion used, so that a box
    // spoiled by one case cannot cause the refusal expected of the next.
    const auto reset = [&] {
        d->txtEs->setText(u("90"));
        d->txtLiang->setText(u("80"));
        d->txtJige->setText(u("60"));
        d->txtlows->setText(u("20"));
    };
    for (const auto &c : refused) {
        if (c.box)
            c.box->setText(u(c.percent));
        ui.messages.clear();
        const QByteArray before = databaseHash();
        type(g, row, 4, u(c.fullMark));
        g->commit();
        EXPECT_EQ(ui.texts(), QStringList{u(c.told)}) << c.fullMark << " " << c.percent;
        // The hash covers more than the one row read by lines(): a refused full mark must leave no
        // trace in any table.
        EXPECT_EQ(databaseHash(), before) << c.fullMark;
        EXPECT_EQ(lines(), (QVariantList{150.0, 135.0, 120.0, 90.0, 30.0}));
        reset();
    }
    // An empty box leaves its line as it was.
    d->txtLiang->clear();
    // The digits are full-width ones and must be read as 100. 90, 60 and 20 percent then give 90,
    // 60 and 20, while the second line keeps its 120 from before because its box is empty.
    type(g, row, 4, u("１００"));
    g->commit();
    EXPECT_EQ(lines(), (QVariantList{100.0, 90.0, 120.0, 60.0, 20.0}));
    reset();

    // Typed key by key: letters are refused; what converts is the number
    // the box holds, nothing for a negative one or one above 100.
    const struct {
        const char *typed, *kept, *converts;
    } percents[] = {{"a", "", ""},       {"5a", "5", "5"},         {"-5", "-5", ""},
                    {"150", "150", ""},  {"75.5", "75.5", "75.5"}, {"75", "75", "75"}};
    for (const auto &p : percents) {
        d->txtLiang->clear();
        typeKeys(d->txtLiang, u(p.typed));
        EXPECT_EQ(d->txtLiang->text(), u(p.kept)) << p.typed;
        // Entry 1 belongs to txtLiang, the second of the four percentages, after the one for
        // txtEs.
        EXPECT_EQ(d->percentTexts().value(1), u(p.converts)) << p.typed;
    }

    EXPECT_EQ(d->CmdEnterFX->text(), u("纵向"));
    // The button names the direction in force, not the one a click would lead to: once it reads
    // 横向, Enter moves to the right.
    d->CmdEnterFX->click();
    EXPECT_EQ(d->CmdEnterFX->text(), u("横向"));
    EXPECT_EQ(g->enterDirection, BoundGrid::EnterDirection::Right);

    g->setCurrentCell(row, 2);
    ui.answers = {MsgResult::Yes};
    d->cmddel->click();
    EXPECT_EQ(ui.last(), u("您确定要删除[语文]科目的定义记录吗?"));
    EXPECT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE year=? AND Grade=1 AND Subject='语文'"), {kYear}), 0);
}

TEST_F(SettingsDialog, TheProportionFrameFollowsTheLevelNames)
{
    auto d = open();
    EXPECT_EQ(d->sknForeDengji[0]->text(), u("优秀"));
    EXPECT_EQ(d->sknForeDengji[3]->text(), u("低分"));
    // The first three shares count from the top of the grade. The fourth counts from the bottom
    // under the caption =年段后, so its 10 means the last tenth.
    EXPECT_EQ(d->biliPercents(), (std::array<std::optional<float>, 4>{10, 30, 60, 10}));
    EXPECT_EQ(d->sknLowBack->text(), u("=年段后"));

    // The level names are changed behind the open dialog, so a second one is opened to read them.
    // With 地专 as the fourth name the share counts from the top, and its default becomes 80 instead
    // of 10.
    gDB.exec(u("UPDATE tABCDETable SET Name='地专' WHERE code=4"));
    auto other = open();
    EXPECT_EQ(other->sknForeDengji[3]->text(), u("地专"));
    EXPECT_EQ(other->sknLowBack->text(), u("=年段前"));
    EXPECT_EQ(other->txtBiliLows->text(), u("80"));
}

TEST_F(SettingsDialog, LevelLinesFromAnExamStayOpenForAnother)
{
    Transaction t(gDB);
    // A hundred pupils with the scores 1 to 100, one each, so that a line can be worked out from
    // its rank: the k-th from the top is 101 - k, the k-th from the bottom is k.
    for (int i = 1; i <= 100; ++i)
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, blnTongji, 语文) VALUES (?,'上学期','期中考',1,1,?)"),
                 {kYear, QString::number(i)});
    t.commit();
    UiRecorder ui;
    auto d = open();
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    QStringList seen;
    whileShown<frmKaoshiScoresFile>([&](frmKaoshiScoresFile &k) {
        seen << k.windowTitle() << k.lbltips->text();
        for (int i = 0; i < k.lstScoreType->count(); ++i)
            seen << k.lstScoreType->item(i)->text();
        // The first click is made with no exam selected and must only produce the message. The
        // second calculates, and the dialog then stays open for another exam, so whileShown has to
        // close it.
        k.cmdCal->click();
        k.lstScoreType->item(0)->setSelected(true);
        k.cmdCal->click();
        seen << (k.isVisible() ? u("still open") : u("closed"));
    });
    d->cmdBili->click();
    EXPECT_EQ(seen, (QStringList{u("请指定一个考试成绩来计算"), kYear + u("初一年"), u("上学期**期中考"), u("still open")}));
    EXPECT_EQ(ui.texts(), list({"请指定考试成绩!", "设置成功!"}));
    BoundGrid *g = d->GridSubsDim;
    for (int r = 0; r < g->model()->storedRowCount(); ++r)
        if (g->text(r, 2) == u("语文")) {
            // The top 10 percent of 100 pupils are 10, and the tenth score from the top is 91.
            // Column 8, the low line, takes the tenth from the bottom, which is 10.
            EXPECT_EQ(g->text(r, 5), u("91"));
            EXPECT_EQ(g->text(r, 8), u("10"));
        }
}

// Renaming the levels turns the low proportion's caption with the fourth
// name, and the low line is counted the way the caption says: never a line
// from the top under "=年段后".
TEST_F(SettingsDialog, TheLowLineCountsTheWayThePageSaysAfterTheLevelsAreRenamed)
{
    Transaction t(gDB);
    for (int i = 1; i <= 100; ++i)
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, blnTongji, 语文) VALUES (?,'上学期','期中考',1,1,?)"),
                 {kYear, QString::number(i)});
    t.commit();
    UiRecorder ui;
    auto d = open();
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    // Runs the calculation with the proportions now on the page and returns the low line it
    // stored. whileShown has to come before the click on cmdBili, which blocks until the exam
    // dialog is closed.
    auto lowLine = [&] {
        whileShown<frmKaoshiScoresFile>([](frmKaoshiScoresFile &k) {
            k.lstScoreType->item(0)->setSelected(true);
            k.cmdCal->click();
        });
        d->cmdBili->click();
        return gDB.scalar(u("SELECT lowS FROM tsubdim WHERE year=? AND Grade=1 AND Subject='语文'"), {kYear}).toDouble();
    };
    // Picks one of the presets in the label dialog and applies it. The apply button is needed as
    // well, since it is what makes the settings dialog take over the new names.
    auto applyLabels = [&](int preset) {
        whileShown<frmSetDengjiBiaoQian>([preset](frmSetDengjiBiaoQian &l) {
            l.OptLabelName[size_t(preset)]->click();
            l.CmdSaveClslbl->click();
        });
        d->cmdLbl->click();
    };
    // The steps build on one another in a single dialog, so their order is part of the test. With
    // the scores 1 to 100, 80 percent from the top ends at 21, 70 percent at 31, and 10 percent
    // from the bottom at 10.
    const struct {
        const char *what;
        int preset;        // -1: the names the dialog opened with
        const char *typed; // typed into the low proportion before the renaming
        const char *fourth, *caption, *box;
        double line;
    } steps[] = {
        {"opened with 低分: 10 % from the bottom", -1, nullptr, "低分", "=年段后", "10", 10},
        {"renamed to 地专: 80 % from the top", 1, nullptr, "地专", "=年段前", "80", 21},
        {"a typed share stays while the direction stays", 3, "70", "D等", "=年段前", "70", 31},
        {"back to 低分: from the bottom again", 0, nullptr, "低分", "=年段后", "10", 10},
    };
    for (const auto &s : steps) {
        // The share is typed before the renaming, so that the step can tell whether the renaming
        // overwrites it. From 地专 to D等 the direction stays and 70 survives; going back to 低分 turns
        // the direction and puts 10 in its place.
        if (s.typed)
            d->txtBiliLows->setText(u(s.typed));
        if (s.preset >= 0)
            applyLabels(s.preset);
        EXPECT_EQ(d->sknForeDengji[3]->text(), u(s.fourth)) << s.what;
        EXPECT_EQ(d->sknLowBack->text(), u(s.caption)) << s.what;
        EXPECT_EQ(d->txtBiliLows->text(), u(s.box)) << s.what;
        EXPECT_EQ(lowLine(), s.line) << s.what;
    }
}

// A line above the full mark is stored, as the scores reach it, and told
// with its subject and level name, so that the full mark can be mended.
TEST_F(SettingsDialog, ALevelLineAboveTheFullMarkIsTold)
{
    Transaction t(gDB);
    // 数学 runs from 1 to 150 and so passes the full mark of 100. 语文 takes i % 100 and never exceeds
    // 99: its fifteenth score from the top is 85 and its forty-fifth 55.
    for (int i = 1; i <= 150; ++i)
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, blnTongji, 数学, 语文) VALUES (?,'上学期','期中考',1,1,?,?)"),
                 {kYear, QString::number(i), QString::number(i % 100)});
    t.commit();
    UiRecorder ui;
    auto d = open();
    d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
    whileShown<frmKaoshiScoresFile>([](frmKaoshiScoresFile &k) {
        k.lstScoreType->item(0)->setSelected(true);
        k.cmdCal->click();
    });
    d->cmdBili->click();
    // Two messages are expected, the success first and the warning after it. The size is asserted
    // because the next line reads the first by index.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[0], u("设置成功!"));
    // Full marks 100: 数学's top 10 % (k = 15) is 136, the top 30 % (k = 45)
    // 106; 语文 stays below.
    EXPECT_EQ(ui.last(), u("以下分数线高于该科的满分，请检查满分是否正确：\n"
                           "数学 优秀分数线 136，满分 100\n"
                           "数学 良好分数线 106，满分 100"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Exclamation);
    // The warning does not hold the value back: 136 is in the table although the full mark is 100.
    EXPECT_EQ(gDB.scalar(u("SELECT Es FROM tsubdim WHERE year=? AND Grade=1 AND Subject='数学'"), {kYear}).toDouble(), 136);
}

TEST_F(SettingsDialog, LevelLabelsPresetsAreStoredAtOnceAndOwnNamesByApply)
{
    const auto names = [] {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT Name FROM tABCDETable ORDER BY code")))
            out << r[0].toString();
        return out;
    };
    // Names that match none of the presets, 甲1 to 甲4, so that anything stored merely by opening
    // the dialog would show.
    gDB.exec(u("UPDATE tABCDETable SET Name='甲' || code"));
    UiRecorder ui;
    int relayouts = 0;
    {
        frmSetDengjiBiaoQian l([&] { ++relayouts; });
        EXPECT_EQ(l.windowTitle(), u("修改各等级标签的名称"));
        EXPECT_TRUE(l.OptLabelName[0]->isChecked());
        EXPECT_TRUE(l.frameDimSelf->isHidden());
        EXPECT_EQ(names(), list({"甲1", "甲2", "甲3", "甲4"})); // opening stores nothing
        // The first preset is ticked when the dialog opens although the names in the table are
        // others. Applying stores its names and calls the opener back once.
        l.CmdSaveClslbl->click();
        EXPECT_EQ(names(), list({"优秀", "良好", "及格", "低分"}));
        EXPECT_EQ(relayouts, 1);
        EXPECT_EQ(ui.last(), u("成功设置等级标签!"));
        l.OptLabelName[1]->click();
        EXPECT_EQ(names(), list({"重点本科", "普通本科", "省专", "地专"}));
        // Choosing a preset writes its names at once, but the opener is told only by the apply
        // button, so the counter stays at 1. Leaving by cmdQuit afterwards does not take the names
        // back.
        EXPECT_EQ(relayouts, 1);
        l.cmdQuit->click();
    }
    EXPECT_EQ(names(), list({"重点本科", "普通本科", "省专", "地专"}));
    {
        frmSetDengjiBiaoQian l([&] { ++relayouts; });
        // The last option opens the frame for the user's own names. Clicking it already stores the
        // four standard names in place of the preset left by the first dialog.
        l.OptLabelName[4]->click();
        EXPECT_FALSE(l.frameDimSelf->isHidden());
        EXPECT_EQ(names(), list({"优秀", "良好", "及格", "低分"}));
        // An empty box does not produce an empty level name: the first level keeps 优秀, while 中上
        // replaces the second.
        l.TxtA->clear();
        l.txtB->setText(u("中上"));
        l.CmdSaveClslbl->click();
        EXPECT_EQ(names(), list({"优秀", "中上", "及格", "低分"}));
    }

    // From the settings dialog, 应用 renames the limit grid's columns.
    auto d = open();
    whileShown<frmSetDengjiBiaoQian>([](frmSetDengjiBiaoQian &l) {
        l.OptLabelName[3]->click();
        l.CmdSaveClslbl->click();
    });
    d->cmdLbl->click();
    // Columns 5 to 8 hold the four level lines, so the first and the last of them show whether the
    // new names reached the grid that is already open.
    EXPECT_EQ(d->GridSubsDim->column(5).caption, u("A等"));
    EXPECT_EQ(d->GridSubsDim->column(8).caption, u("D等"));
}

// A file that is no workbook is refused with its own cause, not with a
// missing office suite; the exam types stay as they were.
TEST_F(SettingsDialog, AnUnreadableWorkbookIsNamedWithItsCause)
{
    const QString path = folder.file(u("考试类型表.xlsx"));
    // Plain text under a workbook's name: the file exists and has the right ending, so only
    // reading it can fail.
    writeFile(path, "not a workbook");
    const int before = count(u("SELECT count(*) FROM testt"));
    UiRecorder ui;
    ui.files = {path};
    // Yes answers the question asked before the import. That question is the first of the two
    // messages, and the error follows as messages[1].
    ui.answers = {MsgResult::Yes};
    auto d = open();
    d->tabsys->setCurrentIndex(frmSysSet::TesttPage);
    d->CmdImport->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.messages[1].text.contains(u("考试类型表.xlsx"))) << ui.messages[1].text.toStdString();
    EXPECT_FALSE(ui.messages[1].text.contains(u("office")));
    EXPECT_EQ(count(u("SELECT count(*) FROM testt")), before);
}

// A teacher of 高一年 1班 and 2班: the rows of other classes are locked and
// every way of writing them is refused with what lies outside the rights.
TEST_F(SettingsDialog, TeacherRowsOutsideTheRightsAreReadOnly)
{
    // Grade code 5 is 高一年. Class 1 is within the rights set below and class 3 is not, which gives
    // the grid one row of each kind. The rows go in while the built-in user of SetUp is still
    // current.
    for (int cls : {1, 3})
        gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,5,?,?)"), {kYear, cls, u("%1班老师").arg(cls)});
    gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,1,1,'王老师')"), {kYear});
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+班2班+语文"));
    UiRecorder ui;
    // %1 is left open here and filled by each case with the class or grade that is refused.
    const QString outside = u("用户--李老师的权限不够，请与系统管理员联系!（%1不在其权限之内）");
    auto d = open(kYear, u("高一年"));
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    BoundGrid *g = d->Gridte;
    RecordsetModel *m = g->model();
    ASSERT_EQ(m->storedRowCount(), 2);
    const int bzr = g->columnIndex(u("班主任"));
    // A cell that may be written has no background of its own and the role gives an invalid value.
    // A locked one has a colour.
    EXPECT_FALSE(m->data(m->index(0, bzr), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->data(m->index(1, bzr), Qt::BackgroundRole).isValid());

    // The cases run in turn on the same open dialog, and the last one switches to 初一年. That is why
    // 高一年 is chosen again before the teacher's own row is written.
    struct Case {
        const char *what;
        std::function<void()> write;
        QString told;
    } const cases[] = {
        {"a name in class 3", [&] { type(g, 1, bzr, u("别人")); }, outside.arg(u("3班"))},
        {"class 1 moved into class 3", [&] { type(g, 0, 2, u("3")); }, outside.arg(u("3班"))},
        {"a new row of class 4",
         [&] {
             // The two stored rows are 0 and 1, so row 2 is the new line. It can be typed into,
             // and the refusal has to come from the class number entered.
             type(g, 2, 2, u("4"));
             g->commit();
         },
         outside.arg(u("4班"))},
        {"class 3 deleted",
         [&] {
             g->setCurrentCell(1, bzr);
             d->cmdDelKeren->click();
         },
         outside.arg(u("3班"))},
        {"class 3 deleted by the Delete key", [&] { m->deleteRows({1}); }, QString()}, // what the key does
        {"a row of another grade",
         [&] {
             choose(d->cmbNj, u("初一年"));
             type(g, 0, bzr, u("别人"));
         },
         outside.arg(u("初一年"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = databaseHash();
        ui.messages.clear();
        c.write();
        // Committing after each case brings out whatever is still pending. The exact comparison of
        // texts also shows that a write already refused is not reported a second time.
        g->commit();
        EXPECT_EQ(ui.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
        // The hashes are compared as strings so that a failure prints them readably.
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }

    // Class 1 is the teacher's own.
    choose(d->cmbNj, u("高一年"));
    ui.messages.clear();
    type(g, 0, bzr, u("新老师"));
    g->commit();
    EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
    EXPECT_EQ(gDB.scalar(u("SELECT 班主任 FROM tte WHERE Grade=5 AND cls=1")), QVariant(u("新老师")));
    g->setCurrentCell(0, bzr);
    ui.answers = {MsgResult::Yes};
    d->cmdDelKeren->click();
    // The teacher's own class has gone on Yes; the row of class 3 is the one that remains.
    EXPECT_EQ(count(u("SELECT count(*) FROM tte WHERE Grade=5")), 1);
}

// A teacher of 语文 in 高一年 1班 and 2班: on their own class's row only the
// head teacher and the 语文 teacher are theirs. The 数学 column is locked
// in the locked colour, and no way of writing reaches it.
TEST_F(SettingsDialog, TeacherCellsOfSubjectsOutsideTheRightsAreLocked)
{
    gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任, 语文, 数学) VALUES (?,5,1,'陈红','李明','赵强')"), {kYear});
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+班2班+语文"));
    UiRecorder ui;
    auto d = open(kYear, u("高一年"));
    d->tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    BoundGrid *g = d->Gridte;
    RecordsetModel *m = g->model();
    ASSERT_EQ(m->storedRowCount(), 1);
    const int chinese = g->columnIndex(u("语文")), maths = g->columnIndex(u("数学"));
    ASSERT_GE(maths, 0);
    // Editability is asked cell by cell: both cells are in the row of the teacher's own class, and
    // only the subject tells them apart.
    EXPECT_TRUE(m->flags(m->index(0, chinese)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, maths)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->data(m->index(0, maths), Qt::BackgroundRole).value<QBrush>().color(), m->lockedColor);
    EXPECT_FALSE(m->data(m->index(0, chinese), Qt::BackgroundRole).isValid());

    const QString told = u("用户--李老师的权限不够，请与系统管理员联系!（数学不在其权限之内）");
    struct Case {
        const char *what;
        std::function<void()> write;
    } const cases[] = {
        {"typing the 数学 teacher", [&] { type(g, 0, maths, u("别人")); }},
        // The row goes with its 数学 teacher.
        {"deleting the class's row",
         [&] {
             // The current cell lies in the teacher's own 语文 column, so the refusal cannot come
             // from the cell. It names 数学, which would be deleted along with the row.
             g->setCurrentCell(0, chinese);
             d->cmdDelKeren->click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = databaseHash();
        ui.messages.clear();
        c.write();
        g->commit();
        EXPECT_EQ(ui.texts(), QStringList{told});
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }

    ui.messages.clear();
    type(g, 0, chinese, u("新老师"));
    g->commit();
    EXPECT_TRUE(ui.messages.empty()) << ui.last().toStdString();
    // 赵强 is read back together with the new name, to show that saving the row left the locked
    // column as it was.
    EXPECT_EQ(gDB.rows(u("SELECT 语文, 数学 FROM tte WHERE Grade=5")).front(), (QVariantList{u("新老师"), u("赵强")}));
}

// The page shows default limits of every subject, but what the user does
// there (the proportions' level lines) keeps only those of their own
// subjects: leaving the page, the others are gone again.
TEST_F(SettingsDialog, TheProportionsKeepNoDefaultLimitsOfSubjectsOutsideTheRights)
{
    Transaction t(gDB);
    for (int i = 1; i <= 100; ++i)
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, blnTongji, 语文, 数学) VALUES "
                   "(?,'上学期','期中考',5,1,?,?)"),
                 {kYear, QString::number(i), QString::number(i)});
    t.commit();
    loginWithRights(u("赵老师"), u("*47*+高一年+班1班+语文+数学"));
    // There must be no stored limits for this grade at the start, otherwise the rows found at the
    // end could not be put down to what happened on the page.
    ASSERT_EQ(count(u("SELECT count(*) FROM tsubdim WHERE year=? AND Grade=5"), {kYear}), 0);
    UiRecorder ui;
    {
        auto d = open(kYear, u("高一年"));
        d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
        // More than two subjects have to be on show, since the teacher holds two. Only then does
        // finding just those two afterwards prove that the others were dropped.
        ASSERT_GT(d->GridSubsDim->model()->storedRowCount(), 2);
        whileShown<frmKaoshiScoresFile>([](frmKaoshiScoresFile &k) {
            k.lstScoreType->item(0)->setSelected(true);
            k.cmdCal->click();
        });
        d->cmdBili->click();
        d->close();
    }
    QStringList kept;
    for (const QVariantList &r :
         gDB.rows(u("SELECT Subject FROM tsubdim WHERE year=? AND Grade=5 ORDER BY Subcode"), {kYear}))
        kept << r[0].toString();
    EXPECT_EQ(kept, (QStringList{u("语文"), u("数学")}));
    // The row kept for 语文 carries the calculated line, the tenth of 100 scores from the top, so it
    // is no mere default.
    EXPECT_EQ(gDB.scalar(u("SELECT Es FROM tsubdim WHERE year=? AND Grade=5 AND Subject='语文'"), {kYear}).toDouble(),
              91);
}

// The school record, the exam types, the grade names and the level names
// are the whole school's: to each teacher, whatever grades, classes and
// subjects he holds, the pages show them read only and every way of
// writing them is refused naming the page, with nothing written.
TEST_F(SettingsDialog, TheSchoolWidePagesAreReadOnlyToATeacher)
{
    const QString xlsx = folder.file(u("考试类型表.xlsx"));
    {
        UiRecorder quiet;
        quiet.answers = {MsgResult::No};
        // A genuine workbook is exported before any teacher logs in. When the import is refused
        // later, the file cannot be the reason. The export's messages go to a recorder of their
        // own, which ends with this block.
        ASSERT_FALSE(exportTesttToExcel(xlsx).isEmpty());
    }
    gDB.exec(u("INSERT INTO School(name) VALUES ('第一中学')"));
    // The three differ in classes, grades and subjects, to show that holding more of them opens
    // none of the school-wide pages.
    const struct {
        const char *name, *rights;
    } teachers[] = {{"李老师", "*47*+高一年+班1班+班2班+语文"},
                    {"王老师", "*47*+高一年+班1班+班2班+班3班+语文"},
                    {"赵老师", "*47*+高一年+高二年+班1班+语文+数学"}};
    for (const auto &t : teachers) {
        SCOPED_TRACE(t.name);
        // Unlike the transactions that load scores, this one is never committed. It is opened
        // before the login, so it spans everything done for one teacher.
        Transaction undo(gDB);
        loginWithRights(QString::fromUtf8(t.name), QString::fromUtf8(t.rights));
        // arg() fills the lowest open number, so the name goes into %1 here and %2 waits for the
        // page, which each case supplies.
        const QString refused = u("用户--%1的权限不够，请与系统管理员联系!（%2不在其权限之内）").arg(QString::fromUtf8(t.name));
        UiRecorder ui;
        auto d = open(kYear, u("高一年"));
        BoundGrid *types = d->gridTestt;
        RecordsetModel *tm = types->model();
        // The row of 中考 is looked up by name, because the order of the exam types is not for this
        // test to assume. -1 stops the test before the row is used.
        const int zhongkao = [&] {
            for (int r = 0; r < tm->storedRowCount(); ++r)
                if (types->text(r, 0) == u("中考"))
                    return r;
            return -1;
        }();
        ASSERT_GE(zhongkao, 0);

        // What the pages show.
        for (QLineEdit *box : {d->txtSchool, d->txtSchoolcode, d->txtRegion, d->txtregionCode})
            EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
        EXPECT_EQ(tm->rowCount(), tm->storedRowCount()); // no new-row line
        EXPECT_FALSE(tm->flags(tm->index(zhongkao, 0)) & Qt::ItemIsEditable);
        EXPECT_EQ(tm->data(tm->index(zhongkao, 0), Qt::BackgroundRole).value<QBrush>().color(), tm->lockedColor);
        RecordsetModel *gm = d->GridNJ->model();
        // Row 4 is grade code 5, 高一年, which each of the three teachers holds. Holding a grade does
        // not allow renaming it.
        EXPECT_FALSE(gm->flags(gm->index(4, 1)) & Qt::ItemIsEditable);

        struct Case {
            const char *what;
            std::function<void()> write;
            const char *page; // nullptr: refused without a word
        } const cases[] = {
            {"中考 renamed in the grid",
             [&] {
                 type(types, zhongkao, 0, u("中考二"));
                 types->commit();
             },
             "考试类型"},
            {"中考 deleted by 删除",
             [&] {
                 types->setCurrentCell(zhongkao, 0);
                 d->cmdDelTestt->click();
             },
             "考试类型"},
            {"中考 deleted by the Delete key", [&] { tm->deleteRows({zhongkao}); }, nullptr},
            {"the list replaced by a workbook",
             [&] {
                 // A file and a Yes are laid ready, so nothing but the missing right can stop the
                 // import. The check on fileRequests then shows that the file was never asked for.
                 ui.files = {xlsx};
                 ui.answers = {MsgResult::Yes};
                 d->CmdImport->click();
             },
             "考试类型"},
            {"the school renamed",
             [&] {
                 d->txtSchool->setText(u("别的中学"));
                 d->CmdSchoolSave->click();
             },
             "学校定义"},
            {"高一年 renamed in the grid",
             [&] {
                 type(d->GridNJ, 4, 1, u("高一"));
                 d->GridNJ->commit();
             },
             "年级名称"},
            {"the grade names restored", [&] { d->cmdReset->click(); }, "年级名称"},
            {"the level names", [&] { d->cmdLbl->click(); }, "等级标签名称"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            const QByteArray before = databaseHash();
            ui.messages.clear();
            c.write();
            EXPECT_EQ(ui.texts(), c.page ? QStringList{refused.arg(QString::fromUtf8(c.page))} : QStringList());
            for (const Message &m : ui.messages)
                EXPECT_EQ(m.icon, MsgIcon::Error);
            EXPECT_TRUE(ui.fileRequests.empty()); // refused before the file is asked for
            EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
        }

        // The users page refuses in its own words; closing writes nothing.
        const QByteArray before = databaseHash();
        ui.messages.clear();
        d->tabsys->setCurrentIndex(frmSysSet::UserPage);
        d->CheckUserauthority->click();
        EXPECT_EQ(ui.texts(), QStringList{u("当前用户 '%1' 的权限不够，请与系统管理员联系!").arg(QString::fromUtf8(t.name))});
        d->show();
        d->close();
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }

    // A super user's rights are the whole school's: the same doors write.
    {
        // The account is the administrator's to make; the last teacher is
        // still logged in.
        const AsAdministrator admin;
        gDB.exec(u("INSERT INTO [User](UN, popedom) VALUES ('校长', -1)"));
    }
    // Set after the block above has ended, so that the administrator's guard is gone before 校长
    // becomes the user and the dialog is opened under that name.
    gstrUser = u("校长");
    UiRecorder ui;
    auto d = open(kYear, u("高一年"));
    BoundGrid *types = d->gridTestt;
    int zhongkao = -1;
    for (int r = 0; r < types->model()->storedRowCount(); ++r)
        if (types->text(r, 0) == u("中考"))
            zhongkao = r;
    type(types, zhongkao, 0, u("中考二"));
    types->commit();
    d->txtSchool->setText(u("别的中学"));
    d->CmdSchoolSave->click();
    type(d->GridNJ, 4, 1, u("高一"));
    d->GridNJ->commit();
    // Only saving the school announces itself. The two grid edits are written without a message,
    // so the tables are read to confirm them.
    EXPECT_EQ(ui.texts(), list({"成功保存!"}));
    EXPECT_EQ(count(u("SELECT count(*) FROM testt WHERE Tname='中考二'")), 1);
    EXPECT_EQ(gDB.scalar(u("SELECT name FROM School")), QVariant(u("别的中学")));
    EXPECT_EQ(gDB.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=5")), QVariant(u("高一")));
}
