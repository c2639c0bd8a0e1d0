// The export dialog and its twins, the student list's buttons and the
// description of the student file, driven as a user would.

#include "ExchangeFixture.h"

#include "core/Subjects.h"
#include "entry/frmScoreInputByKS.h"
#include "exchange/BlankScoreFiles.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportWriters.h"
#include "exchange/SampleSheetPicture.h"
#include "exchange/frmExcelStsFormat.h"
#include "exchange/frmOutputExcel.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "roster/frmsts.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <tuple>

namespace {

// Drives the export dialogs, the student list, the entry by exam room and the student file's
// description through their own handlers, then reads back the workbooks they write. The setup
// gives three classes one scored student each, and a test chooses an exam, ticks classes, subjects
// or rooms and calls the click handler. What a user would answer must be queued before that call:
// ui.files for the save dialog and ui.answers for the question whether to open the file. Messages
// pile up in the recorder over a whole test, so some tests clear them between steps.
struct ExportDialogTest : ExchangeFixture {
    UiRecorder ui{UiRecorder::Strict};

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
        for (int cls : {1, 2, 3}) {
            const qint64 id = addStudent(u("学生%1").arg(cls), cls, 1);
            // The score is 9 followed by the class number, 91, 92 or 93, so a score read from a
            // workbook tells whose row it is.
            addRow(int(id), cls, {{u("num"), 1}, {u("语文"), u("9%1").arg(cls)}});
        }
    }

    // Picks the entry as the user does, running the box's handler.
    static void pick(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // Qt emits activated only when a user picks an entry, not from setCurrentIndex, so without
        // this line the dialog's handler would not run.
        Q_EMIT box->activated(i);
    }

    // The exam type comes last because the types on offer depend on the other three boxes. It is
    // picked only if it is offered and not chosen yet, so the helper also works on a dialog that
    // has no type to offer, where pick would fail.
    void chooseExam(frmOutputExcel &d)
    {
        pick(d.CmbXL, year);
        pick(d.CmbXueqi, xueqi);
        pick(d.cmbNj, grade);
        if (d.CmbTestt->currentText() != testt && d.CmbTestt->findText(testt) >= 0)
            pick(d.CmbTestt, testt);
    }

    // The names replace the whole selection: entries left out lose their tick, and an empty list
    // clears them all.
    static void tick(TickList *list, const QStringList &names) { list->setTicked(names); }
};

} // namespace

TEST_F(ExportDialogTest, TheFrameFollowsItsSelectorsAndEchoesTheChoice)
{
    frmOutputExcel d;
    EXPECT_EQ(d.windowTitle(), u("导出Excel成绩"));
    EXPECT_TRUE(d.cmbNj->currentText().isEmpty()); // no main window to take it from
    EXPECT_EQ(d.lstClss->count(), 0);
    EXPECT_TRUE(d.lstSubs->ticked().isEmpty());
    // The subjects are listed from the start, unticked, while the classes wait for a grade.
    EXPECT_EQ(d.lstSubs->count(), 17);
    EXPECT_EQ(d.CmdOutPut->geometry(), QRect(352, 80, 81, 25));
    EXPECT_TRUE(d.Pro->isHidden());

    chooseExam(d);
    EXPECT_EQ(d.txtTitle->text(), year + grade + xueqi + testt);
    EXPECT_EQ(d.lstClss->ticked(), (QStringList{u("1班"), u("2班"), u("3班")}));
    EXPECT_EQ(d.txtClssTitle->text(), u("1班+2班+3班"));
    tick(d.lstSubs, {u("语文"), u("数学"), u("英语")});
    EXPECT_EQ(d.txtSubsTitle->text(), u("语文+数学+英语"));
    tick(d.lstClss, {u("2班")});
    EXPECT_EQ(d.txtClssTitle->text(), u("2班"));
    // The semester keeps the classes; the grade refills them, all ticked.
    pick(d.CmbXueqi, u("下学期"));
    EXPECT_EQ(d.lstClss->ticked(), QStringList{u("2班")});
    EXPECT_TRUE(d.CmbTestt->currentText().isEmpty()); // no score rows there
    // The box already shows this grade, so its index does not change; the activated signal alone
    // refills the classes.
    pick(d.cmbNj, grade);
    EXPECT_EQ(d.lstClss->ticked().size(), 3);

    // The tab order of the dialog.
    const QStringList names{u("cmbNj"), u("CmbTestt"), u("CmbXueqi"), u("CmbXL"), u("CmdOutPut"), u("cmdQuit"),
                            u("lstClss"), u("lstSubs")};
    QStringList order;
    QWidget *w = d.cmbNj;
    // The focus chain is a ring that also runs through widgets not listed here, so others are
    // skipped. The step limit ends the walk if a name is never found.
    for (int steps = 0; order.size() < names.size() && steps < 500; ++steps, w = w->nextInFocusChain())
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{u("cmbNj"), u("CmbTestt"), u("CmbXueqi"), u("CmbXL"), u("CmdOutPut"), u("cmdQuit"),
                                  u("lstClss"), u("lstSubs")}));
}

TEST_F(ExportDialogTest, TheCheckRefusesInOrderThenTicksEverything)
{
    frmOutputExcel d;
    chooseExam(d);
    // Index -1 empties the box. Each round empties one box, clicks, and fills it again before the
    // next is emptied, so every click meets exactly one missing choice.
    d.CmbXL->setCurrentIndex(-1);
    d.CmdOutPut_Click();
    pick(d.CmbXL, year);
    d.CmbXueqi->setCurrentIndex(-1);
    d.CmdOutPut_Click();
    pick(d.CmbXueqi, xueqi);
    d.cmbNj->setCurrentIndex(-1);
    d.CmdOutPut_Click();
    pick(d.cmbNj, u("初二年")); // no score rows: no exam type
    d.CmdOutPut_Click();
    EXPECT_EQ(ui.texts(), (QStringList{u("请指定学年!"), u("请指定学期！"), u("请指定年级！"), u("请指定考试类型!")}));
    for (const Message &m : ui.messages)
        EXPECT_EQ(m.icon, MsgIcon::Information);
    // All four refusals came before the save dialog was opened.
    EXPECT_TRUE(ui.fileRequests.empty());

    // Nothing ticked means everything; a cancelled save writes nothing.
    ui.messages.clear();
    pick(d.cmbNj, grade);
    tick(d.lstClss, {});
    ui.files = {QString()};
    d.CmdOutPut_Click();
    // The ticks were set although the save was cancelled: the lists are completed before the file
    // name is asked for.
    EXPECT_EQ(d.lstClss->ticked().size(), 3);
    EXPECT_EQ(d.lstSubs->ticked().size(), 17);
    // Seventeen subjects are joined by sixteen plus signs.
    EXPECT_EQ(d.txtSubsTitle->text().count(u'+'), 16);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, u("保存Excel文件"));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_TRUE(d.Pro->isHidden());

    // Then the export, the bar hidden again and the dialog still there.
    tick(d.lstClss, {u("1班"), u("3班")});
    tick(d.lstSubs, {u("语文")});
    const QString path = folder.file(u("导出.xlsx"));
    ui.files = {path};
    // Answers the question whether to open the new file; the click would otherwise have no answer
    // waiting.
    ui.answers = {MsgResult::No};
    d.CmdOutPut_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("导出成功!您现在要打开Excel文件么?")});
    const Sheet s = WorkbookReader::open(path).sheet(0);
    // One caption row and the students of classes 1 and 3.
    EXPECT_EQ(s.rowCount(), 3);
    // Class 2 was not ticked, so class 3 follows class 1 directly, in row 3.
    EXPECT_EQ(s.cell(3, 1).number(), 3);
    // Eight fixed columns and the one ticked subject.
    EXPECT_EQ(s.colCount(), 9);
    EXPECT_TRUE(d.Pro->isHidden());
}

TEST_F(ExportDialogTest, TwinsDifferAsTheirKindsSay)
{
    // The two-paper export offers only the exam types with two-paper rows.
    frmOutputExcelAB ab;
    EXPECT_EQ(ab.windowTitle(), u("导出Excel成绩(AB卷)"));
    chooseExam(ab);
    // The setup made no two-paper rows, so no type is offered and the click below is refused for
    // that reason.
    EXPECT_EQ(ab.CmbTestt->count(), 0);
    ab.CmdOutPut_Click();
    EXPECT_EQ(ui.last(), u("请指定考试类型!"));

    // The blank file with students offers every exam type and needs a file title.
    frmOutputExcelSts sts;
    EXPECT_EQ(sts.windowTitle(), u("导出空白Excel成绩文件(含有学生信息)"));
    // This list comes from the table of exam types and not from the score rows, so it is filled
    // before any exam is chosen.
    EXPECT_EQ(sts.CmbTestt->count(), gDB.scalar(u("SELECT count(*) FROM testt")).toInt());
    pick(sts.CmbXL, year);
    pick(sts.cmbNj, grade);
    // A path that ends in a slash has no file title; the click ends without a message and without
    // a file.
    ui.files = {folder.path() + u("/")};
    ui.messages.clear();
    sts.CmdOutPut_Click();
    EXPECT_TRUE(ui.texts().isEmpty());

    frmOutputExcelStsAB stsAB;
    EXPECT_EQ(stsAB.windowTitle(), u("导出空白Excel成绩文件AB卷(含有学生信息)"));
    // The quotients are 392 for the height and 368 for the top of the bar, which leaves 24 pixels
    // from there to the lower edge.
    EXPECT_EQ(stsAB.height(), 5880 / 15);
    EXPECT_EQ(stsAB.Pro->geometry().top(), 5520 / 15);
}

TEST_F(ExportDialogTest, TheDialogsShownWithoutWaitingAreOneInstanceEach)
{
    registerExportCommands();
    for (const char *item : {"mnu_OutPortExcell", "mnu_OutPortExcellAB", "mnu_blankExcelwithSts",
                             "mnu_blankExcelwithStsAB", "mnu_BlankExcelScore", "mnu_ExcelStsDataFormat"})
        EXPECT_TRUE(hasCommand(u(item))) << item;
    // Counts only visible windows, so one that is closed but not yet deleted is left out.
    auto instances = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->objectName() == u("frmOutputExcelAB") && w->isVisible();
        return n;
    };
    runCommand(u("mnu_OutPortExcellAB"));
    // The second run has to reuse the window of the first.
    runCommand(u("mnu_OutPortExcellAB"));
    EXPECT_EQ(instances(), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u("frmOutputExcelAB"))
            w->close();
    // No event loop runs here, so deletions put off by deleteLater happen only when their events
    // are sent by hand. Without this a closed dialog could outlive the step.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(instances(), 0);
    runCommand(u("mnu_OutPortExcellAB"));
    EXPECT_EQ(instances(), 1);
    // Leaves no open window behind for the tests that follow.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ExportDialogTest, TheRoomDialogListsTheArrangedRoomsAllTicked)
{
    // The rooms go in out of order, and the number in class is room * 10 + seat: 101, 11, 21 and
    // 22, so no two students of the class share one.
    for (const auto &[room, seat] : {std::pair{10, 1}, {1, 1}, {2, 1}, {2, 2}})
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,KSNum,Year,XueQi,testt,GradeID,Grade,Cls,Num,stName) "
                   "VALUES (?,?,?,?,?,1,1,1,?,?)"),
                 {room, seat, year, xueqi, testt, room * 10 + seat, u("考生%1-%2").arg(room).arg(seat)});
    frmOutputExcelByKS d;
    EXPECT_EQ(d.windowTitle(), u("导出空白Excel成绩文件(按考室)"));
    EXPECT_EQ(d.lstKaoShi->objectName(), u("lstKaoShi"));
    EXPECT_EQ(d.lstKaoShi->toolTip(), u("考室列表"));
    chooseExam(d);
    // Rooms are sorted as numbers; sorted as text, 10 would stand before 2.
    EXPECT_EQ(d.lstKaoShi->items(), (QStringList{u("1"), u("2"), u("10")}));
    // The title pads room numbers to two digits, while the list shows them bare.
    EXPECT_EQ(d.txtKSTitle->text(), u("01考场+02考场+10考场"));
    tick(d.lstKaoShi, {u("2")});
    EXPECT_EQ(d.txtKSTitle->text(), u("02考场"));
    pick(d.CmbXueqi, xueqi); // any selector refills, every room ticked
    EXPECT_EQ(d.lstKaoShi->ticked().size(), 3);

    tick(d.lstKaoShi, {u("2")});
    const QString path = folder.file(u("考室.xlsx"));
    ui.files = {path};
    ui.answers = {MsgResult::No};
    d.CmdOutPut_Click();
    const Sheet s = WorkbookReader::open(path).sheet(0);
    // The exam number is the room in two digits and the seat in three: room 2, seat 1 gives 02001.
    EXPECT_EQ(s.cell(2, 4).text(), u("02001"));
    EXPECT_EQ(s.cell(3, 4).text(), u("02002"));
    EXPECT_EQ(s.rowCount(), 5); // two students, a gap, the note

    // Nothing is arranged for this semester, so the refill leaves the list empty.
    pick(d.CmbXueqi, u("下学期"));
    EXPECT_EQ(d.lstKaoShi->count(), 0);
    ui.messages.clear();
    // With no room in the list there is nothing to tick by default, so the click is refused
    // instead of exporting everything.
    d.CmdOutPut_Click();
    EXPECT_EQ(ui.texts(), QStringList{u("请指定考室!")});
}

TEST_F(ExportDialogTest, TheStudentListExportsTheSelectedClassAndShowsTheFormat)
{
    registerExportCommands();
    frmsts w;
    EXPECT_TRUE(w.CmdOutPut->isEnabled());
    EXPECT_TRUE(w.CmdExcelDataFormat->isEnabled());
    pick(w.CmbXL, year);
    pick(w.cmbNj, grade);
    const QString one = folder.file(u("二班.xlsx")), all = folder.file(u("全部.xlsx"));
    // List rows count from 0.
    w.lstClss->setCurrentRow(1); // 2班
    ui.files = {one};
    ui.answers = {MsgResult::No};
    w.CmdOutPut_Click();
    w.lstClss->setCurrentRow(w.lstClss->count() - 1); // 所有班级
    // Stops the test if the last entry is not the one for all classes, since the second export
    // relies on it.
    ASSERT_EQ(w.lstClss->currentItem()->text(), u("所有班级"));
    ui.files = {all};
    ui.answers = {MsgResult::No};
    w.CmdOutPut_Click();
    EXPECT_EQ(ui.texts(), QStringList(2, u("成功导出学生信息表!您现在打开Excel文件么?")));
    // The captions and the single student of class 2; the export of all classes has three
    // students, hence 4 rows.
    EXPECT_EQ(WorkbookReader::open(one).sheet(0).rowCount(), 2);
    EXPECT_EQ(WorkbookReader::open(one).sheet(0).cell(2, 1).number(), 2);
    EXPECT_EQ(WorkbookReader::open(all).sheet(0).rowCount(), 4);
    w.close();

}

TEST_F(ExportDialogTest, TheEntryByRoomExportsItsExamRoomBySeat)
{
    registerExportCommands();
    // Room and seat run against the class order, so a file sorted by class would fail the checks
    // below.
    for (const auto &[cls, room, seat] : {std::tuple{1, 2, 5}, {2, 1, 9}, {3, 1, 3}})
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,KSNum,Year,XueQi,testt,GradeID,Grade,Cls,Num,ID,stName) "
                   "SELECT ?,?,Year,?,?,1,1,cls,num,ID,StName FROM tXNCN WHERE cls=?"),
                 {room, seat, xueqi, testt, cls});
    frmScoreInputByKS entry;
    ASSERT_TRUE(entry.CmdOutPut->isEnabled());
    pick(entry.CmbYear, year);
    pick(entry.CmbXueqi, xueqi);
    pick(entry.cmbTesttype, testt);
    pick(entry.cmbgrade, grade);
    const QString path = folder.file(u("按考室.xlsx"));
    ui.files = {path};
    ui.answers = {MsgResult::No};
    entry.CmdOutPut_Click();
    EXPECT_EQ(ui.last(), u("导出成功!您现在要打开Excel文件么?"));
    const Sheet s = WorkbookReader::open(path).sheet(0);
    EXPECT_EQ(s.cell(1, 1).text(), u("考场"));
    EXPECT_EQ(s.cell(1, 2).text(), u("座位号"));
    int chinese = 0;
    // The position of the subject is searched for instead of assumed; chinese stays 0 if the
    // caption is missing, and the next check then stops the test.
    for (int c = 3; c <= s.colCount(); ++c)
        chinese = s.cell(1, c).text() == u("语文") ? c : chinese;
    ASSERT_GT(chinese, 0);
    // Room then seat: 1-3 (class 3), 1-9 (class 2), 2-5 (class 1).
    EXPECT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.cell(2, 2).number(), 3);
    // 93 is the score of class 3, whose student has seat 3 of room 1 and so comes first.
    EXPECT_EQ(s.cell(2, chinese).number(), 93);
    EXPECT_EQ(s.cell(4, 1).number(), 2);
    EXPECT_EQ(s.cell(4, chinese).number(), 91);
}

TEST_F(ExportDialogTest, TheStudentFileDescriptionOffersItsBlankFile)
{
    frmExcelStsFormat d;
    EXPECT_EQ(d.windowTitle(), u("Excel学生信息数据格式"));
    EXPECT_EQ(d.Frame1->title(), u("Excel学生信息的格式说明"));
    EXPECT_EQ(d.CmdCreate->text(), u("生成"));
    EXPECT_EQ(d.CmdCreate->toolTip(), u("生成一个空白Excel成绩文件"));
    const QString text = excelStsFormatText();
    const QStringList lines = text.split(u("\r\n"));
    ASSERT_EQ(lines.size(), 14); // thirteen lines, each ended
    EXPECT_TRUE(lines[13].isEmpty());
    EXPECT_TRUE(lines[5].endsWith(u("必须填写(系统按班级和编号找到学生)    ")));
    // The 66 blanks at the end belong to the text, so trimming the line would break this check.
    EXPECT_EQ(lines[8], u("为False)") + QString(66, u' '));
    EXPECT_EQ(lines[6], u("4.性别只填\"男\"或\"女\"(如果不填,系统自动认为\"男\")"));
    // The box holds thirteen lines where the split text above has fourteen parts: the empty piece
    // after the last line ending is not shown.
    EXPECT_EQ(d.txttips->toPlainText().split(u'\n').size(), 13);
    EXPECT_EQ(d.Pic->size(), QSize(569, 319));

    ui.files = {QString()};
    d.CmdCreate_Click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].fileName, u("空白Excel学生信息数据文件"));
    EXPECT_TRUE(ui.shownFiles.isEmpty());
    const QString path = folder.file(u("空白学生.xlsx"));
    ui.files = {path};
    d.CmdCreate_Click();
    // The blank file is opened at once, without the question that the exports ask.
    EXPECT_EQ(ui.shownFiles, QStringList{path});
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A subject marked deleted loses its columns when the main window closes:
// neither the export list nor a blank score file offers it.
TEST_F(ExportDialogTest, ADeletedSubjectIsOfferedForNoExport)
{
    // The subject has to be marked before the dialog is built, because the constructor fills the
    // subject list.
    setSubIsNew(u("英语"));
    frmOutputExcel d;
    const QString path = folder.file(u("blank.xlsx"));
    createBlankExcel(path);
    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    QStringList captions;
    for (int c = 1; c <= sheet.colCount(); ++c)
        captions << sheet.cell(1, c).text();
    const struct {
        const char *what;
        QStringList offered;
    } lists[] = {
        {"export dialog", d.lstSubs->items()},
        {"blank score file", captions},
        {"blank file subjects", blankFileSubjects()},
    };
    for (const auto &l : lists) {
        EXPECT_FALSE(l.offered.contains(u("英语"))) << l.what;
        // A subject that is still in use must be there, or an empty list would pass the check
        // above.
        EXPECT_TRUE(l.offered.contains(u("数学"))) << l.what;
    }
    // One fewer than the seventeen subjects of the fixture.
    EXPECT_EQ(d.lstSubs->count(), 16);
}
