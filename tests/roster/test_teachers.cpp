/*
 * Drives the teacher table window, its column dialog and the subject limits window through their
 * controls, then compares what they say and show with the rows that gDB holds. The fixture puts
 * three classes of one grade into tte; a test that needs a year and grade calls openMain before it
 * builds a dialog, because the dialog takes them from the main window. A UiRecorder stands in for
 * the user at message and file boxes, so its answers and files are queued before the click that
 * asks for them. Cells set through a grid's model are checked in the database only after done(0)
 * has closed the dialog.
 */
#include "platform/ui/DialogKit.h"
#include "QtApp.h"
#include "RosterFixture.h"

#include "core/Subjects.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/frmlstSheet.h"
#include "roster/RosterColumns.h"
#include "roster/frmDimSubs.h"
#include "roster/frmSubOrMasterTeacher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct Teachers : RosterFixture {
    void SetUp() override
    {
        // The base set-up comes first: the statements below already write through gDB and use its
        // year.
        RosterFixture::SetUp();
        // Clears tte so that the row counts in the tests are of the three rows below alone.
        gDB.exec(u("DELETE FROM tte"));
        // Class 1 gets 班主任1, 语文1 and 数学1, class 3 likewise; class 2 has Null for 语文, which gives
        // the copy test an empty cell with a filled one beside it.
        for (int cls = 1; cls <= 3; ++cls)
            gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任, 语文, 数学) VALUES (?,1,?,?,?,?)"),
                     {year, cls, u("班主任%1").arg(cls), cls == 2 ? QVariant() : QVariant(u("语文%1").arg(cls)),
                      u("数学%1").arg(cls)});
    }
    int countOf(const QString &sql, const QVariantList &p = {}) { return scalar(sql, p).toInt(); }
};

// Looks a column up by its exact caption, the first match winning, or gives -1. The casts only
// allow the calls on a const grid; nothing is changed through them.
int columnOf(const BoundGrid *grid, const QString &caption)
{
    for (int i = 0; i < const_cast<BoundGrid *>(grid)->columnCount(); ++i)
        if (const_cast<BoundGrid *>(grid)->column(i).caption == caption)
            return i;
    return -1;
}

} // namespace

TEST_F(Teachers, OpensOnTheMainWindowsYearAndGrade)
{
    openMain();
    frmSubOrMasterTeacher dialog;
    EXPECT_EQ(dialog.windowTitle(), u("科任老师、班主任定义表"));
    EXPECT_EQ(dialog.grid->model()->storedRowCount(), 3);
    EXPECT_EQ(dialog.gridCaption->text(), year + u("初一年科任老师、班主任名单编辑"));
    EXPECT_EQ(dialog.grid->text(1, columnOf(dialog.grid, u("班主任"))), u("班主任2"));
    dialog.cmdHelp->click();
    // The dialog is not shown in this test, so isVisible would be false for any child; isVisibleTo
    // asks whether the label would appear along with its dialog.
    EXPECT_TRUE(dialog.lbltips->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cmdHelp->text(), u("隐藏"));
    dialog.cmdHelp->click();
    EXPECT_EQ(dialog.cmdHelp->text(), u("帮助"));

    // Placeholders go at closing; a row whose class was emptied is one.
    gDB.exec(u("INSERT INTO tte(Grade, cls) VALUES (1, 0)"));
    RecordsetModel *m = dialog.grid->model();
    // Row 2 is class 3 and column 2 the class cell; emptying it turns a complete row into a
    // placeholder.
    dialog.grid->setCurrentCell(2, 2);
    ASSERT_TRUE(m->setData(m->index(2, 2), QString(), Qt::EditRole));
    dialog.done(0);
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tte WHERE year='空白记录'")), 0);
    // Four rows stood here before closing, three from the fixture and the one inserted. The
    // inserted row and the emptied class 3 go, which leaves 2.
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tte")), 2);
}

TEST_F(Teachers, WithoutAGradeClicksImportAndExportSaySoWithTheirIcons)
{
    UiRecorder ui;
    frmSubOrMasterTeacher dialog; // no main window: no grade
    EXPECT_EQ(dialog.grid->model()->storedRowCount(), 0);
    dialog.grid_Click();
    dialog.cmdImport_Click();
    dialog.cmdOutPut_Click();
    EXPECT_EQ(ui.texts(), list({"请您选择年级！谢谢！", "请指定年级!", "请指定年级!"}));
    // Import and export refuse in the same words, so only the icon tells them apart: message 1 is
    // the import's, message 2 the export's. Message 0 belongs to the click on the grid.
    EXPECT_EQ(ui.messages[1].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[2].icon, MsgIcon::Information);
}

TEST_F(Teachers, DeletingAsksForTheClassAndCopiedBlocksPasteBackUnchanged)
{
    openMain();
    UiRecorder ui;
    frmSubOrMasterTeacher dialog;
    const int yw = columnOf(dialog.grid, u("语文老师")), sx = columnOf(dialog.grid, u("数学老师"));
    // The two columns must be neighbours, or the block would take in others and the copied line
    // would hold more than one tab.
    ASSERT_EQ(sx, yw + 1);
    // Class 2's 语文 teacher is Null: the pasted line keeps 数学 under 数学.
    selectBlock(dialog.grid, 1, yw, 1, sx);
    dialog.mnu_copy_Click();
    EXPECT_EQ(clipboardText(), u("\t数学2\r\n"));
    selectBlock(dialog.grid, 0, yw, 0, sx);
    dialog.mnu_paste_Click();
    // The line pasted is an empty cell and 数学2: the empty one leaves 语文1 standing, the other
    // replaces 数学1.
    EXPECT_EQ(gDB.rows(u("SELECT 班主任, 语文, 数学 FROM tte WHERE cls=1")).front(),
              (QVariantList{u("班主任1"), u("语文1"), u("数学2")}));
    // A snapshot in rowid order, so that the comparison after the paste doesn't depend on how the
    // rows happen to be returned.
    const auto before = gDB.rows(u("SELECT * FROM tte ORDER BY rowid"));
    // All three rows from the class column on, class 2's Null included, copied and pasted onto
    // themselves.
    selectBlock(dialog.grid, 0, 2, 2, sx);
    dialog.mnu_copy_Click();
    dialog.mnu_paste_Click();
    EXPECT_EQ(gDB.rows(u("SELECT * FROM tte ORDER BY rowid")), before);

    dialog.grid->setCurrentCell(2, 2);
    // Queued before the click, because the click asks its question and deletes in one go.
    ui.answers = {MsgResult::Yes};
    dialog.cmdDel->click();
    EXPECT_EQ(ui.last(), u("您确定要删除[3]班的定义记录吗?"));
    EXPECT_EQ(countOf(u("SELECT count(*) FROM tte WHERE cls=3")), 0);
}

TEST_F(Teachers, TheColumnDialogOrdersAndHidesTheSubjectTeacherColumnsOnly)
{
    openMain();
    frmSubOrMasterTeacher dialog;
    BoundGrid *grid = dialog.grid;
    frmHideOrDisplayTe fields(*grid);
    EXPECT_EQ(fields.windowTitle(), u("显示或隐藏字段"));
    const QStringList items = fields.lstFields->items();
    ASSERT_GE(items.size(), 3);
    // The list begins at column 4, so entry i stands for column 4 + i as long as nothing has been
    // moved.
    EXPECT_EQ(items[0], grid->column(4).caption);
    // The first to the bottom, the second unticked.
    fields.lstFields->setCurrentRow(0);
    // With n entries, n - 1 steps take the first one to the bottom, and the former second entry,
    // column 5, is then at index 0.
    for (int i = 1; i < items.size(); ++i)
        fields.CmdDown->click();
    fields.lstFields->box().setSelected(0, false);
    fields.CmdApply->click();
    EXPECT_EQ(grid->displayIndex(4), grid->columnCount() - 1);
    // Column 5 moves up into the place column 4 left. It keeps that place though it is hidden, and
    // can't be resized either.
    EXPECT_EQ(grid->displayIndex(5), 4);
    EXPECT_FALSE(grid->column(5).visible);
    EXPECT_FALSE(grid->column(5).allowSizing);
    // Columns 2 and 3 are not in the list, so applying must leave their place and visibility
    // alone.
    EXPECT_TRUE(grid->column(2).visible);
    EXPECT_EQ(grid->displayIndex(2), 2);
    EXPECT_EQ(grid->displayIndex(3), 3);
}

TEST_F(Teachers, TheLimitsEditorConvertsWhileTickedAndCleansItsBoxes)
{
    openMain();
    UiRecorder ui;
    frmDimSubs dialog;
    EXPECT_EQ(dialog.windowTitle(), u("科目定义表"));
    EXPECT_EQ(dialog.gridCaption->text(), year + u("初一年科目定义表"));
    EXPECT_FALSE(dialog.cmdAddSub->isEnabled());
    RecordsetModel *m = dialog.grid->model();
    // Row 0 is the total, 总分, so the edit below needs a second row to work on.
    ASSERT_GT(m->storedRowCount(), 1);
    EXPECT_EQ(m->text(0, 2), u("总分"));

    // A percentage is typed as a number, a point included; one above 100
    // or a lone sign is kept and converts nothing, its hint saying why.
    dialog.txtEs->clear();
    typeKeys(dialog.txtEs, u("85.5"));
    EXPECT_EQ(dialog.txtEs->text(), u("85.5"));
    EXPECT_EQ(dialog.percentTexts().value(0), u("85.5"));
    dialog.txtEs->setText(u("120"));
    // The box still holds 120, but the text handed to the conversion is empty, so a percentage out
    // of range converts nothing.
    EXPECT_EQ(dialog.percentTexts().value(0), QString());
    EXPECT_FALSE(takeNumberBox(dialog.txtEs));
    EXPECT_EQ(ui.last(), u("“优秀分的百分数”不能大于100(填的是“120”)，请重新输入!"));
    dialog.txtLiang->setText(u("-"));
    EXPECT_EQ(dialog.percentTexts().value(1), QString());
    // Reset also puts back usable percentages, 90 and 80, which the conversion below relies on.
    dialog.CmdReset->click();
    EXPECT_EQ(dialog.txtEs->text(), u("90"));
    EXPECT_EQ(dialog.txtLiang->text(), u("80"));

    EXPECT_FALSE(dialog.lblsystips->isVisibleTo(&dialog));
    dialog.CheckAutoHuanShuan->setChecked(true);
    EXPECT_TRUE(dialog.lblsystips->isVisibleTo(&dialog));
    dialog.grid->setCurrentCell(1, 4);
    // Read before the dialog closes, since the stored line is looked up by subject afterwards.
    const QString subject = m->text(1, 2);
    ASSERT_TRUE(m->setData(m->index(1, 4), u("150"), Qt::EditRole));
    dialog.done(0);
    const auto lines = gDB.rows(u("SELECT Maxs, Es, liang, Jige, lowS FROM tsubdim WHERE year=? AND Grade=1 AND Subject=?"),
                                {year, subject});
    ASSERT_EQ(lines.size(), 1u);
    // With a full mark of 150, 90 % gives 135 and 80 % gives 120; the last two, 90 and 30, are 60
    // % and 20 % of it.
    EXPECT_EQ(lines[0], (QVariantList{150.0, 135.0, 120.0, 90.0, 30.0}));
}

TEST_F(Teachers, TheWorkbookButtonsExportAndImportTheTableAndSayWhyWhenTheyCannot)
{
    openMain();
    UiRecorder ui;
    frmSubOrMasterTeacher dialog;
    const QString book = folder.file(u("教师.xlsx"));
    ui.files = {book};
    ui.answers = {MsgResult::No}; // not opened
    dialog.cmdOutPut->click();
    ASSERT_TRUE(QFileInfo::exists(book)) << ui.texts().join(u("\n")).toStdString();

    // A file that is no workbook is named with its cause.
    const QString bad = folder.file(u("不是表格.xlsx"));
    writeFile(bad, "plain text");
    // Emptied so that the checks below can only see messages of this import.
    ui.messages.clear();
    ui.files = {bad};
    ui.answers = {MsgResult::Yes};
    dialog.cmdImport->click();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_FALSE(ui.last().contains(u("office"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("不是表格.xlsx"))) << ui.last().toStdString();

    // The exported table comes back in place of what was typed since.
    gDB.exec(u("UPDATE tte SET 班主任='改过' WHERE cls=1"));
    // The UPDATE went past the grid, which has to read its rows again to hold the changed name.
    dialog.grid->refresh();
    ui.messages.clear();
    ui.files = {book};
    ui.answers = {MsgResult::Yes};
    QTimer timer;
    // The import click doesn't return while the sheet picker is open, so the timer answers it from
    // inside the picker's own event loop. It repeats because the picker may not be up at the first
    // tick, and the cast passes over any other modal window.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget())) {
            picker->CmbSheet->setCurrentIndex(0);
            picker->CmdOK->click();
        }
    });
    timer.start(10);
    dialog.cmdImport->click();
    timer.stop();
    EXPECT_EQ(ui.last(), u("成功导入教师班主任定义表!")) << ui.texts().join(u("\n")).toStdString();
    // Three rows, not six: the import replaces the table's rows instead of adding to them.
    EXPECT_EQ(dialog.grid->model()->storedRowCount(), 3);
    EXPECT_EQ(dialog.grid->text(0, 3), u("班主任1"));
}

// The class cell keeps what is typed, key by key, and is read whole when
// it is stored: "-3" and "1e3" are refused by the column's name, never
// cleaned into 3 or 13 while typed.
TEST_F(Teachers, TheClassCellKeepsWhatIsTypedAndIsReadWhole)
{
    openMain();
    UiRecorder ui;
    frmSubOrMasterTeacher dialog;
    dialog.show();
    const auto before = gDB.rows(u("SELECT * FROM tte ORDER BY rowid"));
    struct Case {
        const char *typed;
        const char *told;
    } const cases[] = {
        {"-3", "“班级”不能是负数(填的是“-3”)，请重新输入!"},
        {"1e3", "“班级”须填数字，“1e3”不是数字，请重新输入!"},
        {"3a", "“班级”须填数字，“3a”不是数字，请重新输入!"},
    };
    BoundGrid *grid = dialog.grid;
    for (const Case &c : cases) {
        ui.messages.clear();
        grid->setCurrentCell(0, 2);
        grid->view()->edit(grid->model()->index(0, 2));
        auto *editor = grid->view()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        for (QChar ch : u(c.typed)) {
            // The key code is 0 because a line edit inserts the event's text; each character
            // arrives as a separate key press.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &key);
        }
        EXPECT_EQ(editor->text(), u(c.typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
        EXPECT_EQ(ui.texts(), QStringList{u(c.told)}) << c.typed;
        // A refused value may leave its editor open and the row pending. Escape and cancelRow drop
        // both, so that the next case starts from the stored class.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        if (QWidget *open = grid->view()->findChild<QLineEdit *>())
            QApplication::sendEvent(open, &escape);
        grid->model()->cancelRow();
    }
    EXPECT_EQ(gDB.rows(u("SELECT * FROM tte ORDER BY rowid")), before);
}
