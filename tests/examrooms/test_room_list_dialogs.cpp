// The four exam-room list dialogs: start values, titles, checks and an
// output through the frame.
#include "RoomListFixture.h"

#include "examrooms/ExamRoomListCommands.h"
#include "examrooms/frmKaoShiByClsRpt.h"
#include "examrooms/frmKaoShiByKSRpt.h"
#include "examrooms/frmKaoShiByKSRptEX.h"
#include "examrooms/frmTestScoreBlank.h"
#include "platform/ui/DialogKit.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// Drives the exam-room list dialogs as a user would and reads back their boxes, lists, titles and
// messages. SetUp fills the arrangement table and replaces the frame's previewer with one that
// counts calls and keeps the canvas caption, so an output can be checked without a window. open()
// loads a dialog and then picks year, term, grade and exam type, which leads it to the fixture's
// rows. The tests change controls, run the checks or an output, and compare what the dialog holds
// and what ui recorded as told to the user.
struct RoomListDialogs : RoomListFixture {
    QString caption;
    int previews = 0;
    void SetUp() override
    {
        RoomListFixture::SetUp();
        // The lambda holds this fixture's address, so it is installed anew for each test. previews
        // rises only when an output gets as far as being shown.
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            caption = r.Caption;
            ++previews;
        });
        addClass(1, 2);
        addClass(3, 2);
        addRow(1, 3, 1, 1, 1);
        // A student of grade 2 seated in a room of grade 1's arrangement: room 1 still belongs to
        // grade 1's room list.
        addRow(2, 1, 1, 3, 2, 1, 2);
        // No room and no seat, so this row must add nothing to the room lists.
        addRow(3, {}, {}, 1, 2);
        addRow(4, 5, 1, 3, 1);
        addRow(5, 24, 1, 3, 1);
        addRow(6, 9, 1, 1, 1, 2, 2); // another grade's rooms
    }
    // A dialog opened from a main window on another exam type, then set on the fixture's exam.
    template <typename Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto d = std::make_unique<Dialog>(Exam{year, xueqi, u("另一考试"), grade});
        d->Form_Load();
        // A combo box without entries has the index -1, so the expected start depends on whether
        // any exam type was loaded.
        EXPECT_EQ(d->cmbTesttype->currentIndex(), d->cmbTesttype->count() > 0 ? 0 : -1);
        pick(d->CmbYear, year);
        pick(d->CmbXueqi, xueqi);
        pick(d->cmbNj, grade);
        pick(d->cmbTesttype, testt);
        return d;
    }
    QString examText() const { return year + xueqi + testt + grade; }
};

// One table holds what differs between the four dialogs; the values they share are written
// straight into the loop.
TEST_F(RoomListDialogs, StartValues)
{
    auto byCls = open<frmKaoShiByClsRpt>();
    auto byKs = open<frmKaoShiByKSRpt>();
    auto ex = open<frmKaoShiByKSRptEX>();
    auto blank = open<frmTestScoreBlank>();
    // d is borrowed from the unique_ptrs above, which outlive the table. An empty sort stands for
    // a dialog without a sort box, and the blank sheet's field count is taken from tsubs, so it
    // follows the subjects stored.
    struct Expect {
        KaoShiRptDialog *d;
        const char *title, *cols, *footer, *sort, *firstField;
        int fields;
        bool legend, bang;
    } cases[] = {
        {byCls.get(), "考室安排表(按班级分页)", "1", "1", "编号", "班级", 9, false, false},
        {byKs.get(), "考室安排表(按考室分页)---样式①", "1", "1.5", "座位", "考场", 10, true, false},
        {ex.get(), "考室安排表(按考室分页)---样式②", "2", "1.5", "座位", "考场", 10, true, true},
        {blank.get(), "考试成绩空表(按考室分页)", "1", "1.5", "", "准考号", 2 + int(gDB.rows(u("SELECT Subject FROM tsubs")).size()), false, true},
    };
    for (const Expect &e : cases) {
        KaoShiRptDialog &d = *e.d;
        SCOPED_TRACE(e.title);
        EXPECT_EQ(d.windowTitle(), u(e.title));
        EXPECT_EQ(d.txtCols->text(), u(e.cols));
        EXPECT_EQ(d.txtYejiaoheight->text(), u(e.footer));
        // The sort box may be null. The null QString used then equals the empty text of the table,
        // since Qt compares the two as equal.
        EXPECT_EQ(d.cmbPaiXu ? d.cmbPaiXu->currentText() : QString(), u(e.sort));
        EXPECT_EQ(d.lstFlds->ticked().size(), e.fields);
        EXPECT_EQ(d.lstFlds->items().first(), u(e.firstField));
        EXPECT_EQ(d.txtFooter->toPlainText().startsWith(u("年级代码的涵义:1初一年;")), e.legend);
        EXPECT_EQ(d.txtBang != nullptr, e.bang);
        // EXPECT_EQ does not stop the test, so the pointer is checked again before its text is
        // read.
        if (d.txtBang) {
            EXPECT_EQ(d.txtBang->text(), u("2"));
        }
        EXPECT_EQ(d.txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
        // isHidden is true only for a widget hidden in its own right. isVisible would be false for
        // any child of a dialog not yet shown and would prove nothing.
        EXPECT_TRUE(d.cmdWord->isHidden());
        EXPECT_EQ(d.mainTab->count(), 4);
    }
    EXPECT_EQ(ex->CheckKSNumS->text(), u("座位为S走向排列"));
    EXPECT_EQ(blank->lstFlds->items().mid(0, 2), list({"准考号", "姓名"}));
    // The class list: the classes, "所有班级" last, the last class chosen.
    EXPECT_EQ(byCls->lstClsSingle->count(), 3);
    EXPECT_EQ(byCls->lstClsSingle->item(2)->text(), u("所有班级"));
    EXPECT_EQ(byCls->chosenItem(), u("3班"));
    // The room lists: the grade's rooms by GradeID, no Null room; "所有考室" only on style ①.
    EXPECT_EQ(byKs->lstKaoShi->count(), 5);
    // Rooms 1, 3, 5 and 24 come from rows 2, 1, 4 and 5, so the entry for all rooms stands fifth,
    // at index 4. Room 9 falls out with the other grade.
    EXPECT_EQ(byKs->lstKaoShi->item(4)->text(), u("所有考室"));
    EXPECT_EQ(ex->lstKaoShi->count(), 4);
    EXPECT_EQ(ex->chosenItem(), u("1"));

    registerExamRoomListCommands();
    for (const char *name :
         {"mnu_KaoShiAnPaiBiaoByCls", "mnu_KaoShiAnPaiBiaoByKS", "mnu_KaoShiAnPaiBiaoByKSex", "mnu_KaoShiBlankScore"})
        EXPECT_TRUE(hasCommand(u(name))) << name;
}

// The title is rewritten at each choice. With Optcls[0] rooms 3 and 5 are written in Chinese
// numerals, while 24 keeps its digits; with Optcls[1] room 3 is in digits too.
TEST_F(RoomListDialogs, TitlesFollowTheChoices)
{
    auto byKs = open<frmKaoShiByKSRpt>();
    choose(byKs->lstKaoShi, u("3"));
    EXPECT_EQ(byKs->txtMaintitle->text(), examText() + u("第三考场编排表"));
    EXPECT_EQ(byKs->txtTips->text(), byKs->txtMaintitle->text());
    byKs->Optcls[1]->click();
    EXPECT_EQ(byKs->txtMaintitle->text(), examText() + u("第3考场编排表"));
    choose(byKs->lstKaoShi, u("所有考室"));
    EXPECT_EQ(byKs->txtMaintitle->text(), examText() + u("所有考室编排表"));
    byKs->Optcls[0]->click();
    choose(byKs->lstKaoShi, u("24"));
    EXPECT_EQ(byKs->txtMaintitle->text(), examText() + u("第24考场编排表"));

    auto byCls = open<frmKaoShiByClsRpt>();
    // Nothing is chosen here: the title already follows the class selected at loading, class 3.
    EXPECT_EQ(byCls->txtMaintitle->text(), examText() + u("三班考室编排表"));
    choose(byCls->lstClsSingle, u("所有班级"));
    EXPECT_EQ(byCls->txtMaintitle->text(), examText() + u("所有班级考室编排表"));

    auto blank = open<frmTestScoreBlank>();
    choose(blank->lstKaoShi, u("5"));
    EXPECT_EQ(blank->txtMaintitle->text(), examText() + u("第五考场成绩空表"));
    // An exam type without an arrangement: no room, no room in the title.
    pick(blank->cmbTesttype, u("另一考试"));
    EXPECT_EQ(blank->lstKaoShi->count(), 0);
    EXPECT_EQ(blank->txtMaintitle->text(), year + xueqi + u("另一考试") + grade + u("成绩空表"));
    EXPECT_FALSE(blank->checkRptSelection());
    EXPECT_EQ(ui.last(), year + xueqi + u("另一考试") + grade + u("考室还未编排!\n请到菜单 考试管理->考场编排进行编排!"));
}

// Grade, class and fields are taken away one at a time, each restored before the next, so each
// message can be tied to its own check.
TEST_F(RoomListDialogs, ChecksInOrderAndTheColumnCount)
{
    auto byCls = open<frmKaoShiByClsRpt>();
    byCls->cmbNj->setCurrentIndex(-1);
    EXPECT_FALSE(byCls->checkRptSelection());
    EXPECT_EQ(ui.last(), u("您要指定一个年级!"));
    pick(byCls->cmbNj, grade);
    byCls->lstClsSingle->clearSelection();
    EXPECT_FALSE(byCls->checkRptSelection());
    EXPECT_EQ(ui.last(), u("请您至少指定一个班级来报表.谢谢!"));
    choose(byCls->lstClsSingle, u("1班"));
    byCls->lstFlds->setAllTicked(false);
    EXPECT_FALSE(byCls->checkRptSelection());
    EXPECT_EQ(ui.last(), u("请您至少指定一个字段进行报表!"));
    // Ticked again because the class dialog is used in the cases below, where a missing field
    // would refuse it.
    byCls->lstFlds->setAllTicked(true);

    auto ex = open<frmKaoShiByKSRptEX>();
    // As an output reads them: the number boxes first, then the checks.
    struct Case {
        // Some entries are corrected without a message: the class list turns 0 or an empty box
        // into 2, while style ② keeps to 1 or 2, so 5 becomes 2 and 1.9 becomes 1. A refused
        // entry, 300 or abc, stays in the box as typed.
        KaoShiRptDialog *d;
        const char *typed, *after;
        const char *message; // nullptr: passes
    } cases[] = {
        {byCls.get(), "0", "2", nullptr},
        {byCls.get(), "", "2", nullptr},
        {byCls.get(), "255", "255", nullptr},
        {byCls.get(), "300", "300", "每页栏数不能超过255!"},
        {ex.get(), "0", "1", nullptr},
        {ex.get(), "5", "2", nullptr},
        {ex.get(), "1.9", "1", nullptr},
        {ex.get(), "abc", "abc", "“每页栏数”须填数字，“abc”不是数字，请重新输入!"},
    };
    for (const Case &c : cases) {
        // Cleared so that a message from the case before cannot pass for this one's.
        ui.messages.clear();
        c.d->txtCols->setText(u(c.typed));
        // The && keeps the order of an output: when a number box is refused, the selection is not
        // checked and adds no second message.
        EXPECT_EQ(takeNumberBoxes(c.d) && c.d->checkRptSelection(), c.message == nullptr) << c.typed;
        EXPECT_EQ(c.d->txtCols->text(), u(c.after)) << c.typed;
        EXPECT_EQ(ui.last(), c.message ? u(c.message) : QString()) << c.typed;
    }
}

TEST_F(RoomListDialogs, OutputsThroughTheFrame)
{
    // Room 1 is the one style ② selects at loading, so its desks are stored before the dialog
    // opens: four columns, 30 desks in all.
    addRoom(1, u("7,7,8,8"));
    auto ex = open<frmKaoShiByKSRptEX>();
    ex->checkWaiLne->setChecked(true);
    ex->txtBang->setText(u("3"));
    EXPECT_EQ(ex->LneWai[0]->BorderWidth, 3);
    // An emptied box falls back to a width of 2, the value the dialog starts with.
    ex->txtBang->clear();
    EXPECT_EQ(ex->LneWai[0]->BorderWidth, 2);
    ex->CmdPreview_Click();
    EXPECT_EQ(previews, 1);
    // This is the canvas caption, which differs from the dialog's window title.
    EXPECT_EQ(caption, u("考室编排表(按考室分页)"));

    // A layout that fails says why, and nothing is shown.
    gDB.exec(u("ALTER TABLE tKaoShiBianPai RENAME TO gone"));
    ex->CmdPreview_Click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(ui.last().contains(u("tKaoShiBianPai"))) << ui.last().toStdString();
    // Renamed back before the next dialog, whose saved list needs the arrangement.
    gDB.exec(u("ALTER TABLE gone RENAME TO tKaoShiBianPai"));

    auto byCls = open<frmKaoShiByClsRpt>();
    // The file and filter are set before the click, as the save asks for them while it runs.
    ui.files = {folder.file(u("list.pdf"))};
    ui.filters = {3};
    byCls->CmdSaveAS_Click();
    EXPECT_EQ(ui.last(), u("成功保存在\n") + folder.file(u("list.pdf")));
    // The message alone would not prove that a file was written.
    EXPECT_TRUE(QFileInfo::exists(folder.file(u("list.pdf"))));
}

// The blank sheet by room at its own defaults (A4 portrait, one list a page,
// 准考号, 姓名 and every subject of a 17-subject school ticked) prints the
// names and admission numbers whole, clear of the rules.
TEST_F(RoomListDialogs, BlankSheetAtItsDefaultsHoldsEveryNameOfASeventeenSubjectSchool)
{
    const QStringList more = {u("思想品德"), u("信息技术"), u("通用技术"), u("心理健康"), u("书法"), u("劳动"),
                              u("综合实践"), u("研究性学习"), u("校本课程"), u("体育与健康"), u("音乐"), u("美术"),
                              u("地方课程"), u("安全教育"), u("国防教育"), u("科学"), u("天文")};
    // The count is read again on each pass, so filling stops at 17 whatever the fixture began
    // with: from 9 subjects, the first 8 names are added. The list has 17 names, enough even for
    // an empty table.
    for (const QString &subject : more)
        if (int(gDB.rows(u("SELECT Subject FROM tsubs")).size()) < 17)
            gDB.exec(u("INSERT INTO tsubs(Subject, iVisible, isNew) VALUES (?,1,0)"), {subject});
    ASSERT_EQ(gDB.rows(u("SELECT Subject FROM tsubs")).size(), 17u);
    const char *names[] = {"方娟怡", "欧阳明月", "李曦杰", "王"};
    // IDs from 20 keep clear of SetUp's rows 1 to 6. The admission numbers run from 20261000101 to
    // 20261000104.
    for (int k = 0; k < 4; ++k)
        addRow(20 + k, 7, k + 1, 1, 10 + k, 1, 1, QStringLiteral("2026%1").arg(1000101 + k), u(names[k]));

    auto blank = open<frmTestScoreBlank>();
    choose(blank->lstKaoShi, u("7"));
    // 17 subjects plus 准考号 and 姓名.
    ASSERT_EQ(blank->lstFlds->ticked().size(), 19);
    previews = 0;
    ui.messages.clear();
    blank->CmdPreview_Click();
    // A refused layout would leave the count at 0, and its message is then printed with the
    // failure.
    EXPECT_EQ(previews, 1) << (ui.messages.empty() ? std::string() : ui.last().toStdString());
}
