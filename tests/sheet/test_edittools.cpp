#include "AtCommit.h"
#include "DatabaseChanges.h"
#include "SheetFixture.h"

#include "core/StudentNames.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Sound.h"
#include "sheet/ScoreGridWrites.h"
#include "sheet/frmAutoTianChong.h"
#include "sheet/frmFindandReplace.h"
#include "shell/CommandRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QTimer>

#include <cstdio>

namespace {

// Class 1 of 期末考 in the grid, its four rows numbered 1 to 4.
struct EditTools : SheetFixture {
    int chinese = -1, math = -1, english = -1;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
        setClipboardText(QString());
    }
    void open(frmmain &w, const QString &cls = QStringLiteral("1班"))
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
        ASSERT_TRUE(w.choose(w.cmbcls, cls));
        chinese = w.grid->columnIndex(u("语文"));
        math = w.grid->columnIndex(u("数学"));
        english = w.grid->columnIndex(u("英语"));
        ASSERT_GE(chinese, ScoreCol::FirstSubject);
    }
    static void select(frmmain &w, int top, int left, int bottom, int right)
    {
        auto *m = w.grid->model();
        w.grid->view()->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                                 QItemSelectionModel::ClearAndSelect);
    }
    // The fixture's rows, whoever is logged in.
    void setScore(int num, const char *subject, const QVariant &v)
    {
        const AsAdministrator admin;
        gDB.exec(u("UPDATE tHSR SET [%1]=? WHERE TestT='期末考' AND cls=1 AND num=?").arg(u(subject)), {v, num});
    }
    QVariant stored(int num, const char *field)
    {
        return scalar(u("SELECT [%1] FROM tHSR WHERE TestT='期末考' AND cls=1 AND num=?").arg(u(field)), {num});
    }
    QStringList column(frmmain &w, int col)
    {
        QStringList out;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            out << w.grid->text(r, col);
        return out;
    }
    void fullMark(const char *subject, double maxs)
    {
        gDB.exec(u("DELETE FROM tsubdim WHERE Subject=?"), {u(subject)});
        gDB.exec(u("INSERT INTO tsubdim(year, Grade, Subject, Maxs) VALUES (?,?,?,?)"),
                 {year, getGcode(u("初一年")), u(subject), maxs});
    }
};

} // namespace

// ---- copy ---------------------------------------------------------------------

TEST_F(EditTools, CopyGivesOneLinePerRowAndKeepsEmptyCellsInPlace)
{
    UiRecorder ui(UiRecorder::Strict);
    setScore(1, "语文", u("90"));
    setScore(1, "数学", u("80"));
    setScore(1, "英语", u("70"));
    setScore(2, "语文", u("60"));
    setScore(2, "数学", QVariant());
    setScore(2, "英语", u("50"));
    setScore(3, "语文", u(""));
    setScore(3, "数学", QVariant());
    setScore(3, "英语", u(""));
    frmmain w;
    open(w);
    select(w, 0, chinese, 2, english);
    w.runMenuItem(u("mnu_Copy"));
    // The empty middle cell keeps its tab: 50 stays under 英语.
    EXPECT_EQ(clipboardText(), u("90\t80\t70\r\n60\t\t50\r\n\t\t\r\n"));
    EXPECT_TRUE(ui.messages.empty());

    // Hidden columns between take no part: 政治 follows 姓名.
    ASSERT_FALSE(w.grid->column(ScoreCol::Stsex).visible);
    ASSERT_EQ(w.grid->column(ScoreCol::FirstSubject).caption, u("政治"));
    setScore(1, "政治", u("77"));
    w.grid->refresh();
    select(w, 0, ScoreCol::Stname, 0, chinese);
    w.runMenuItem(u("mnu_Copy"));
    EXPECT_EQ(clipboardText(), w.grid->text(0, ScoreCol::Stname) + u("\t77\t90\r\n"));
}

TEST_F(EditTools, CopyRefusesWithoutBlockOrGrade)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    setClipboardText(u("kept"));
    w.grid->view()->selectionModel()->clear();
    w.runMenuItem(u("mnu_Copy"));
    EXPECT_EQ(ui.last(), u("请您选择区域进行复制!谢谢!"));
    select(w, 0, chinese, 1, chinese);
    w.cmbgrade->setCurrentIndex(-1);
    w.runMenuItem(u("mnu_Copy"));
    EXPECT_EQ(ui.last(), u("请您指定年级!"));
    EXPECT_EQ(clipboardText(), u("kept"));
    // A paste needs no grade; "kept" is no score, so it is listed, not stored.
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_TRUE(ui.last().startsWith(u("以下单元格填的不是成绩,没有改动:"))) << ui.last().toStdString();
    w.grid->view()->selectionModel()->clear();
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(ui.last(), u("请您选定区域进行粘贴!谢谢!"));
}

// ---- paste --------------------------------------------------------------------

TEST_F(EditTools, PasteStoresAsTypedAndTheRosterFollows)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const QVariant id1 = stored(1, "ID");
    const QVariant id2 = stored(2, "ID");
    // 班级 and 编号 take what their editor takes: a whole number; "1e2",
    // "2.5" or "x" leave the cell as it was and are named as given. The
    // third line has no row; the last line of the second paste has no line
    // break.
    const QString name1 = w.grid->text(0, ScoreCol::Stname), name2 = w.grid->text(1, ScoreCol::Stname);
    setClipboardText(u("2\t1e2\r\n2.5\t7\r\nx\t9\r\n"));
    select(w, 0, ScoreCol::Cls, 1, ScoreCol::Num);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(scalar(u("SELECT cls || '-' || num FROM tHSR WHERE TestT='期末考' AND ID=?"), {id1}), u("2-1"));
    EXPECT_EQ(scalar(u("SELECT cls || '-' || num FROM tHSR WHERE TestT='期末考' AND ID=?"), {id2}), u("1-7"));
    EXPECT_EQ(scalar(u("SELECT cls FROM tXNCN WHERE ID=?"), {id1}), 2);
    EXPECT_EQ(scalar(u("SELECT num FROM tXNCN WHERE ID=?"), {id2}), 7);
    EXPECT_EQ(ui.texts(), QStringList{u("以下单元格没有改动:\r\n"
                                        "1班 1号 %1 编号：“编号”须填数字，“1e2”不是数字，请重新输入!\r\n"
                                        "1班 2号 %2 班级：“班级”须填整数，“2.5”不是整数，请重新输入!\r\n"
                                        "其余2个单元格已粘贴。")
                                          .arg(name1, name2)});
    ui.messages.clear();

    setClipboardText(u("张小明\r\n\r\n李四"));
    select(w, 0, ScoreCol::Stname, 2, ScoreCol::Stname);
    const QString before = w.grid->text(1, ScoreCol::Stname);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(scalar(u("SELECT stname FROM tStu WHERE Id=?"), {id1}), u("张小明"));
    EXPECT_EQ(scalar(u("SELECT stname FROM tXNCN WHERE ID=?"), {id1}), u("张小明"));
    EXPECT_EQ(w.grid->text(1, ScoreCol::Stname), before); // an empty cell never empties one
    EXPECT_EQ(w.grid->text(2, ScoreCol::Stname), u("李四"));
}

TEST_F(EditTools, PasteScoresKeepFullMarkRightsAndLocks)
{
    UiRecorder ui;
    fullMark("语文", 90);
    loginAs(u("教师"), u("*7*+初一年+班1班+语文+英语"));
    frmmain w;
    open(w);
    // Shown, as the column dialog may show it, but still not the user's.
    w.grid->column(math).visible = true;
    w.grid->applyColumns();
    w.gColindex = qint16(english);
    w.mnu_lockFlds_Click();
    ASSERT_TRUE(w.grid->column(english).locked);
    const QVariant mathBefore = stored(1, "数学"), chinese1 = stored(1, "语文");
    const QVariant english1 = stored(1, "英语"), english2 = stored(2, "英语");
    const QVariant chinese2 = stored(2, "语文");
    // A score above the full mark is named as the clipboard gives it, not
    // in its stored form (1.234568e+10).
    setClipboardText(u("12345678901\t60\t70\r\n85分\t61\tx"));
    select(w, 0, chinese, 1, english);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(stored(1, "语文"), chinese1); // above the full mark: kept, not 0
    EXPECT_EQ(stored(2, "语文"), chinese2); // no score: kept, not 85
    EXPECT_EQ(stored(1, "数学"), mathBefore); // no right for 数学
    // A locked column takes no pasted value either.
    EXPECT_EQ(stored(1, "英语"), english1);
    EXPECT_EQ(stored(2, "英语"), english2);
    // One message: the cells outside the rights counted and named, the
    // locked ones, the texts that are no score and the full marks listed,
    // and how many cells were pasted.
    const QString name1 = w.grid->text(0, ScoreCol::Stname), name2 = w.grid->text(1, ScoreCol::Stname);
    EXPECT_EQ(ui.texts(),
              QStringList(
                  {u("用户--教师的权限不够，请与系统管理员联系!（数学不在其权限之内）\r\n2个单元格没有改动。\r\n")
                   + u("以下单元格所在的列已锁定,没有改动:\r\n1班 1号 ") + name1 + u(" 英语\r\n1班 2号 ") + name2
                   + u(" 英语\r\n") + u("以下单元格填的不是成绩,没有改动:\r\n1班 2号 ") + name2 + u(" 语文 “85分”\r\n")
                   + aboveFullMarkListMessage({u("1班 1号 ") + name1 + u(" 语文 “12345678901”")})
                   + u("\r\n没有粘贴任何单元格。")}));
}

// As a spreadsheet pastes: a block copied elsewhere, pasted on one cell,
// takes the block of its own size from that cell.
TEST_F(EditTools, ABlockPastedOnOneCellFillsItsOwnSizeFromThere)
{
    UiRecorder ui;
    setScore(1, "语文", u("50"));
    frmmain w;
    open(w);
    setClipboardText(u("71\t81\r\n72\t82\r\n73\t83\r\n"));
    w.grid->setCurrentCell(1, chinese);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(column(w, chinese), list({"50", "71", "72", "73"}));
    EXPECT_EQ(column(w, math).mid(1), list({"81", "82", "83"}));
    EXPECT_EQ(stored(4, "数学"), u("83"));
    EXPECT_EQ(w.grid->selectedBlock(), QRect(QPoint(chinese, 1), QPoint(math, 3)));
    EXPECT_TRUE(ui.messages.empty());

    // Lines past the last row are dropped; a chosen block keeps its size.
    setClipboardText(u("61\r\n62\r\n63\r\n"));
    w.grid->setCurrentCell(3, english);
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(stored(4, "英语"), u("61"));
    const QString beyond = w.grid->text(0, english + 1), below = w.grid->text(2, english);
    select(w, 0, english, 1, english);
    setClipboardText(u("91\t92\r\n93\t94\r\n95\t96\r\n"));
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(column(w, english).mid(0, 3), QStringList({u("91"), u("93"), below}));
    EXPECT_EQ(w.grid->text(0, english + 1), beyond);
}

// An open cell editor takes one value as text, never a block: the block goes
// into the grid from the edited cell, and what was typed does not come back
// over it.
TEST_F(EditTools, ABlockPastedWhileACellIsTypedGoesIntoTheGrid)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const auto openEditor = [&](int row, int col) {
        w.grid->setCurrentCell(row, col);
        w.grid->view()->edit(w.grid->model()->index(row, col));
        return w.grid->cellEditor();
    };
    QLineEdit *editor = openEditor(0, chinese);
    ASSERT_TRUE(editor);
    editor->setText(u("12"));
    setClipboardText(u("77\t88\r\n99\t66\r\n"));
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(editor, &paste);
    EXPECT_FALSE(w.grid->cellEditor());
    EXPECT_EQ(stored(1, "语文"), u("77"));
    EXPECT_EQ(stored(1, "数学"), u("88"));
    EXPECT_EQ(stored(2, "语文"), u("99"));
    EXPECT_EQ(stored(2, "数学"), u("66"));
    w.grid->setCurrentCell(3, chinese);
    EXPECT_EQ(stored(1, "语文"), u("77"));

    // The menu item does the same; one value is the editor's.
    editor = openEditor(2, chinese);
    ASSERT_TRUE(editor);
    editor->clear();
    setClipboardText(u("55"));
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(editor->text(), u("55"));
    setClipboardText(u("44\r\n45\r\n"));
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(stored(3, "语文"), u("44"));
    EXPECT_EQ(stored(4, "语文"), u("45"));
    EXPECT_TRUE(ui.messages.empty());
}

// A paste whose commit went into the school's file while another program
// renamed a file over it: the rows are in the original file, which is kept,
// and the one message says where they went, not that nothing was written.
TEST_F(EditTools, APasteCommittedIntoAFileTakenAwaySaysWhereItWent)
{
    const QString other = folder.file(u("other.mdb"));
    ASSERT_TRUE(QFile::copy(dbPath, other));
    // The connection opens on the test's file system.
    atwrite::install();
    gDB.close();
    gDB.open(dbPath, FixtureKey::key());
    UiRecorder ui;
    frmmain w;
    open(w);
    setClipboardText(u("44\r\n45\r\n"));
    select(w, 0, chinese, 1, chinese);
    {
        AtCommit during([&] {
            ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(dbPath).constData()), 0);
        });
        w.runMenuItem(u("mnu_Paste"));
    }
    ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(u("\n")).toStdString();
    EXPECT_FALSE(ui.last().contains(u("各行保持原样"))) << ui.last().toStdString();
    static const QRegularExpression kept(u("这次修改写进了原来的文件，现已另存为“([^”]+)”"));
    const QRegularExpressionMatch named = kept.match(ui.last());
    ASSERT_TRUE(named.hasMatch()) << ui.last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir::fromNativeSeparators(named.captured(1))));
}

TEST_F(EditTools, AFailingPasteLeavesEveryRowAsItWas)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const QVariant name1 = stored(1, "stname"), name2 = stored(2, "stname");
    // The second name is too long for its field.
    setClipboardText(u("王五\t88\r\n") + QString(60, u'长') + u("\t77\r\n"));
    select(w, 0, ScoreCol::Stname, 1, chinese);
    const QVariant politics1 = stored(1, "政治");
    w.runMenuItem(u("mnu_Paste"));
    EXPECT_EQ(stored(1, "stname"), name1);
    EXPECT_EQ(stored(2, "stname"), name2);
    EXPECT_EQ(stored(1, "政治"), politics1);
    EXPECT_EQ(scalar(u("SELECT COUNT(*) FROM tStu WHERE stname='王五'")), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().startsWith(u("没有写入，各行保持原样："))) << ui.last().toStdString();
    EXPECT_EQ(w.grid->text(0, ScoreCol::Stname), name1.toString());
}

TEST_F(EditTools, ExamKeysAndIdAreNeverWritten)
{
    frmmain w;
    open(w);
    const QVariant id = stored(1, "ID");
    gDB.exec(u("UPDATE tHSR SET stsex='男' WHERE TestT='期末考' AND ID=?"), {id});
    w.grid->refresh();
    const GridWriteOutcome out = writeScoreGridCells(
        *w.grid->model(),
        {{0, ScoreCol::Id, u("99")}, {0, ScoreCol::Year, u("2000")}, {0, ScoreCol::Testt, u("x")},
         {0, ScoreCol::Grade, u("5")}, {0, ScoreCol::Stsex, u("unknown")}, {0, ScoreCol::Stsex, u("女")}},
        year, u("初一年"));
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.written, 1);
    EXPECT_EQ(scalar(u("SELECT stsex FROM tHSR WHERE TestT='期末考' AND ID=?"), {id}), u("女"));
    EXPECT_EQ(scalar(u("SELECT COUNT(*) FROM tHSR WHERE TestT='期末考' AND ID=? AND Grade=?"),
                     {id, getGcode(u("初一年"))}),
              1);
}

// ---- fills --------------------------------------------------------------------

TEST_F(EditTools, FillDownAndUpCopyTheSourceRowLeavingEmptySourcesAlone)
{
    UiRecorder ui;
    setScore(1, "语文", u("85"));
    setScore(1, "数学", QVariant());
    setScore(3, "语文", u("66"));
    setScore(2, "数学", u("40"));
    setScore(3, "数学", u("41"));
    frmmain w;
    open(w);
    select(w, 0, chinese, 2, math);
    w.runMenuItem(u("mnu_DownApplend"));
    EXPECT_EQ(column(w, chinese).mid(0, 3), list({"85", "85", "85"}));
    EXPECT_EQ(column(w, math).mid(0, 3), list({"", "40", "41"}));
    EXPECT_EQ(stored(3, "语文"), u("85"));

    setScore(4, "英语", u("77"));
    w.grid->refresh();
    select(w, 1, english, 3, english);
    w.runMenuItem(u("mnu_UpApplend"));
    EXPECT_EQ(column(w, english).mid(1, 3), list({"77", "77", "77"}));

    select(w, 0, chinese, 0, chinese); // one row: nothing to fill, nothing said
    w.runMenuItem(u("mnu_DownApplend"));
    w.grid->view()->selectionModel()->clear();
    w.runMenuItem(u("mnu_DownApplend"));
    // Each fill tells the cells it wrote: two of 语文 (数学 had no source), two of 英语.
    EXPECT_EQ(ui.texts(), list({"成功填充2个单元格!谢谢!", "成功填充2个单元格!谢谢!", "请选定区域!"}));
}

TEST_F(EditTools, AutoFillSequencesAndSameValues)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    w.grid->setCurrentCell(0, chinese);
    w.grid->view()->selectionModel()->clearSelection();
    frmAutoTianChong d(w);
    EXPECT_EQ(d.cmbFlds->currentText(), u("语文"));
    EXPECT_FALSE(d.checkTCSelected->isEnabled());
    EXPECT_EQ(d.txtEndRow->text(), u("4"));

    const auto fill = [&](const char *start, const char *step) {
        d.txtStartValue->setText(u(start));
        d.txtJianGe->setText(u(step));
        d.CmdOK_Click();
    };
    fill("10", "5");
    EXPECT_EQ(column(w, chinese), list({"10", "15", "20", "25"}));
    // Not replacing: row 2 keeps its value, the sequence steps past it.
    setScore(1, "语文", QVariant());
    setScore(3, "语文", QVariant());
    setScore(4, "语文", QVariant());
    w.grid->refresh();
    d.checkTihuan->setChecked(false);
    fill("10", "5");
    EXPECT_EQ(column(w, chinese), list({"10", "15", "20", "25"}));
    d.checkTihuan->setChecked(true);
    // The short form typing gives; the first cell holds 10 already.
    fill("10", "0.1");
    EXPECT_EQ(column(w, chinese), list({"10", "10.1", "10.2", "10.3"}));

    d.cmbFlds->setCurrentText(u("姓名"));
    fill("同名", "3");
    EXPECT_EQ(column(w, ScoreCol::Stname), list({"同名", "同名", "同名", "同名"}));
    d.cmbFlds->setCurrentText(u("班级"));
    fill("3", "");
    EXPECT_EQ(column(w, ScoreCol::Cls), list({"3", "3", "3", "3"}));
    // Each fill tells the cells it changed: the second one three empty
    // cells, the third all but the one that held 10.
    EXPECT_EQ(ui.texts(), list({"成功填充4个单元格!谢谢!", "成功填充3个单元格!谢谢!", "成功填充3个单元格!谢谢!",
                                "成功填充4个单元格!谢谢!", "成功填充4个单元格!谢谢!"}));
    EXPECT_EQ(scalar(u("SELECT COUNT(*) FROM tXNCN WHERE cls=3 AND stname='同名'")), 4);
}

// The fill's boxes take a number as typed: "2.5" keyed in one character
// at a time stays 2.5 (not "25"), a minus is a minus, and a text that is no
// number is refused with the box's name before anything is written.
TEST_F(EditTools, AutoFillBoxesTakeNumbersAsTyped)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    w.grid->setCurrentCell(0, chinese);
    frmAutoTianChong d(w);
    const auto type = [](QLineEdit *box, const char *keys) {
        box->clear();
        typeKeys(box, u(keys));
    };
    type(d.txtStartValue, "92.5");
    type(d.txtJianGe, "-2.5");
    EXPECT_EQ(d.txtStartValue->text(), u("92.5"));
    EXPECT_EQ(d.txtJianGe->text(), u("-2.5"));
    d.CmdOK_Click();
    EXPECT_EQ(column(w, chinese), list({"92.5", "90", "87.5", "85"}));

    const auto before = column(w, chinese);
    const struct {
        const char *start, *step, *message;
    } refused[] = {
        {"abc", "1", "起始值"},
        {"80", "-", "步长值"},
        {"80", "1..5", "步长值"},
    };
    for (const auto &r : refused) {
        ui.messages.clear();
        d.txtStartValue->setText(u(r.start));
        d.txtJianGe->setText(u(r.step));
        d.CmdOK_Click();
        ASSERT_EQ(ui.texts().size(), 1) << r.start << " " << r.step;
        EXPECT_TRUE(ui.texts().first().contains(u(r.message))) << ui.texts().first().toStdString();
        EXPECT_EQ(column(w, chinese), before);
    }

    // The rows: a whole-number box that rounds half to even, 2.7 to 3.
    ui.messages.clear();
    type(d.txtEndRow, "2.7");
    d.txtStartValue->setText(u("60"));
    d.txtJianGe->setText(u("1"));
    d.CmdOK_Click();
    EXPECT_EQ(column(w, chinese).mid(0, 3), list({"60", "61", "62"}));
}

// A click leaves one cell selected; that is no block to fill, so the rows
// of the range are filled, as without the click.
TEST_F(EditTools, AutoFillAfterAClickFillsTheRowRangeAndTellsWhatTheDatabaseHolds)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const int politics = w.grid->columnIndex(u("政治"));
    ASSERT_GE(politics, ScoreCol::FirstSubject);
    w.grid->setCurrentCell(2, politics);
    ASSERT_EQ(w.grid->view()->selectionModel()->selectedIndexes().size(), 1);
    frmAutoTianChong d(w);
    EXPECT_EQ(d.cmbFlds->currentText(), u("政治"));
    EXPECT_FALSE(d.checkTCSelected->isChecked());
    EXPECT_FALSE(d.checkTCSelected->isEnabled());
    const auto filledInDb = [this] {
        return scalar(u("SELECT count(*) FROM tHSR WHERE TestT='期末考' AND cls=1 AND 政治 IS NOT NULL AND 政治<>''"))
            .toInt();
    };
    d.txtStartValue->setText(u("60"));
    d.txtJianGe->setText(u("10"));
    d.CmdOK_Click();
    EXPECT_EQ(column(w, politics), list({"60", "70", "80", "90"}));
    EXPECT_EQ(filledInDb(), 4);
    EXPECT_EQ(ui.last(), u("成功填充4个单元格!谢谢!"));

    // Not replacing: only the emptied cell is written, and only it is counted.
    setScore(3, "政治", QVariant());
    w.grid->refresh();
    d.checkTihuan->setChecked(false);
    d.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("成功填充1个单元格!谢谢!"));
    EXPECT_EQ(column(w, politics), list({"60", "70", "80", "90"}));
    d.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("没有填充任何单元格!"));

    // A block of two cells is a block.
    select(w, 1, politics, 2, politics);
    frmAutoTianChong inBlock(w);
    EXPECT_TRUE(inBlock.checkTCSelected->isChecked());
    inBlock.txtStartValue->setText(u("5"));
    inBlock.CmdOK_Click();
    EXPECT_EQ(column(w, politics), list({"60", "5", "5", "90"}));
    EXPECT_EQ(ui.last(), u("成功填充2个单元格!谢谢!"));
}

TEST_F(EditTools, AutoFillRefusalsAndTyping)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    w.grid->setCurrentCell(0, chinese);
    w.grid->view()->selectionModel()->clearSelection();
    frmAutoTianChong d(w);
    struct Case {
        const char *first, *last, *message;
    };
    const Case cases[] = {
        {"", "4", "起始行要输入正整数(大于零的整数),谢谢!"},
        {"1", "", "终止行要输入正整数(大于零的整数),谢谢!"},
        {"5", "4", "起始行不能超过当前成绩表的最大行数\r\n需要小于或等于{4},谢谢！"},
        {"1", "5", "终止行不能超过当前成绩表的最大行数\r\n 需要小于或等于{4}，谢谢！"},
        {"3", "2", "终止行的行数要大于或等于起始行,谢谢!"},
    };
    d.txtStartValue->setText(u("1"));
    for (const Case &c : cases) {
        d.txtStartRow->setText(u(c.first));
        d.txtEndRow->setText(u(c.last));
        d.CmdOK_Click();
        EXPECT_EQ(ui.last(), u(c.message)) << c.first << "-" << c.last;
    }
    d.txtStartRow->setText(u("0"));
    d.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("起始行要输入正整数(大于零的整数),谢谢!"));
    d.txtStartValue->clear();
    d.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("起始值不能为空,请您输入数据!"));
    d.Option[1]->click();
    d.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("填充值不能为空,请您输入数据!"));
    EXPECT_EQ(d.windowTitle(), u("数据自动填充(同值填充)"));

    // Nothing is rewritten as it is typed; the boxes are read whole at the
    // fill: a row box rounds a fraction half to even, a sign or a text that
    // is no number is refused with the box's name, never turned into
    // another number.
    d.Option[0]->click();
    d.txtJianGe->setText(u("1"));
    const struct {
        const char *first, *value, *message;
    } typed[] = {
        {"-7", "1", "“起始行”不能是负数(填的是“-7”)，请重新输入!"},
        {"1", "a", "起始值"},
        {"1", "12b", "起始值"},
    };
    for (const auto &t : typed) {
        d.txtStartRow->setText(u(t.first));
        d.txtEndRow->setText(u("4"));
        d.txtStartValue->setText(u(t.value));
        EXPECT_EQ(d.txtStartRow->text(), u(t.first));
        EXPECT_EQ(d.txtStartValue->text(), u(t.value));
        d.CmdOK_Click();
        EXPECT_TRUE(ui.last().contains(u(t.message))) << ui.last().toStdString();
    }
    d.txtStartRow->setText(u("1.6"));
    d.txtStartValue->setText(u("70"));
    d.CmdOK_Click();
    EXPECT_EQ(d.txtStartRow->text(), u("2"));
    EXPECT_EQ(column(w, chinese).mid(1), list({"70", "71", "72"}));

    // A chosen column outside the block.
    select(w, 0, math, 1, math);
    frmAutoTianChong inBlock(w);
    EXPECT_TRUE(inBlock.checkTCSelected->isChecked());
    EXPECT_EQ(inBlock.cmbFlds->currentText(), u("数学"));
    inBlock.cmbFlds->setCurrentText(u("语文"));
    inBlock.txtStartValue->setText(u("5"));
    inBlock.CmdOK_Click();
    EXPECT_EQ(ui.last(), u("字段[语文]并没有在选定的区域中,您无法\r\n等差数列填充选定区域!谢谢!"));
}

// Every tool that writes many cells keeps what the user did not give for
// that cell: a score above the full mark stays as stored (typing one cell
// alone turns it into 0), a locked column is not written, and each is listed.
TEST_F(EditTools, FillsAndReplaceKeepScoresAboveTheFullMarkAndLockedColumns)
{
    UiRecorder ui;
    fullMark("语文", 100);
    for (int num = 1; num <= 4; ++num) {
        setScore(num, "语文", QString::number(60 + num));
        setScore(num, "数学", QString::number(70 + num));
    }
    setScore(4, "语文", u("150"));
    frmmain w;
    open(w);
    const QString name1 = w.grid->text(0, ScoreCol::Stname), name2 = w.grid->text(1, ScoreCol::Stname);
    const QString name3 = w.grid->text(2, ScoreCol::Stname);
    w.gColindex = qint16(math);
    w.mnu_lockFlds_Click();
    ASSERT_TRUE(w.grid->column(math).locked);

    // 向上填充 over 语文–数学: 150 is no score to copy, 数学 is locked.
    select(w, 1, chinese, 3, math);
    w.runMenuItem(u("mnu_UpApplend"));
    EXPECT_EQ(column(w, chinese), list({"61", "62", "63", "150"}));
    EXPECT_EQ(column(w, math), list({"71", "72", "73", "74"}));
    const QString locked = u("以下单元格所在的列已锁定,没有改动:\r\n1班 3号 ") + name3 + u(" 数学\r\n1班 2号 ")
                         + name2 + u(" 数学");
    const QString above = u("以下成绩大于满分,没有改动:\r\n1班 3号 ") + name3 + u(" 语文 “150”\r\n1班 2号 ")
                        + name2 + u(" 语文 “150”");
    // Nothing written: no success is told.
    EXPECT_EQ(ui.texts(), QStringList({locked + u("\r\n") + above + u("\r\n没有填充任何单元格!")}));

    // 替换全部 in the locked column writes nothing; in 语文 it writes what fits.
    ui.messages.clear();
    frmFindandReplace d(w);
    d.cmbFindField->setCurrentText(u("数学"));
    d.txtFind->setText(u("71"));
    d.txtReplace->setText(u("99"));
    d.cmdReplaceall_Click();
    EXPECT_EQ(column(w, math), list({"71", "72", "73", "74"}));
    EXPECT_EQ(ui.texts(), QStringList({u("以下单元格所在的列已锁定,没有改动:\r\n1班 1号 ") + name1
                                       + u(" 数学\r\n没有替换任何单元格。")}));
    ui.messages.clear();
    setScore(2, "语文", u("61"));
    w.grid->refresh();
    d.cmbFindField->setCurrentText(u("语文"));
    d.txtFind->setText(u("61"));
    d.txtReplace->setText(u("101"));
    d.cmdReplaceall_Click();
    EXPECT_EQ(column(w, chinese), list({"61", "61", "63", "150"}));
    EXPECT_EQ(ui.texts(), QStringList({u("以下成绩大于满分,没有改动:\r\n1班 1号 ") + name1 + u(" 语文 “101”\r\n1班 2号 ")
                                       + name2 + u(" 语文 “101”\r\n没有替换任何单元格。")}));
    // An empty replacement clears nothing in a locked column.
    ui.messages.clear();
    d.cmbFindField->setCurrentText(u("数学"));
    d.txtFind->setText(u("72"));
    d.txtReplace->clear();
    d.cmdReplaceall_Click();
    EXPECT_EQ(stored(2, "数学"), u("72"));

    // The auto fill lists the same; what it wrote is counted.
    ui.messages.clear();
    w.grid->setCurrentCell(0, chinese);
    w.grid->view()->selectionModel()->clearSelection();
    frmAutoTianChong fill(w);
    fill.txtStartValue->setText(u("97"));
    fill.txtJianGe->setText(u("2"));
    fill.CmdOK_Click();
    EXPECT_EQ(column(w, chinese), list({"97", "99", "63", "150"}));
    EXPECT_EQ(ui.texts(), QStringList({u("以下成绩大于满分,没有改动:\r\n1班 3号 ") + name3 + u(" 语文 “101”\r\n1班 4号 ")
                                       + w.grid->text(3, ScoreCol::Stname) + u(" 语文 “103”\r\n成功填充2个单元格!谢谢!")}));
}

// No cell of a number column holds a negative number: the start box
// refuses one, and a step that would take a later value below 0 is refused
// before anything is written.
TEST_F(EditTools, AutoFillRefusesNegativeValues)
{
    UiRecorder ui;
    frmmain w;
    open(w);
    const QStringList before = column(w, chinese);
    w.grid->setCurrentCell(0, chinese);
    w.grid->view()->selectionModel()->clearSelection();
    frmAutoTianChong d(w);
    const struct {
        const char *start, *step, *message;
    } cases[] = {
        {"-7", "1", "“起始值”不能是负数(填的是“-7”)，请重新输入!"},
        {"2", "-1", "“步长值”使第4个值成为负数(-1)，请重新输入!"},
        {"0.5", "-0.25", "“步长值”使第4个值成为负数(-0.25)，请重新输入!"},
    };
    for (const auto &c : cases) {
        ui.messages.clear();
        d.txtStartValue->setText(u(c.start));
        d.txtJianGe->setText(u(c.step));
        d.CmdOK_Click();
        EXPECT_EQ(ui.texts(), QStringList({u(c.message)})) << c.start << " " << c.step;
        EXPECT_EQ(column(w, chinese), before);
    }
    // Down to 0 exactly, as 0.3 − 3 × 0.1 reads.
    ui.messages.clear();
    d.txtStartValue->setText(u("0.3"));
    d.txtJianGe->setText(u("-0.1"));
    d.CmdOK_Click();
    EXPECT_EQ(column(w, chinese), list({"0.3", "0.2", "0.1", "0"}));
    EXPECT_EQ(ui.texts(), list({"成功填充4个单元格!谢谢!"}));
}

// ---- find and replace ---------------------------------------------------------

TEST_F(EditTools, FindMovesToTheRowAndNamesWhatItLookedFor)
{
    UiRecorder ui;
    frmmain w;
    open(w, u("所有班级"));
    frmFindandReplace d(w);
    EXPECT_EQ(d.cmbFangxiang->currentText(), u("向下"));
    d.cmbFindField->setCurrentText(u("班级"));
    d.txtFind->setText(u("2班"));
    d.cmdFindFirst_Click();
    EXPECT_EQ(ui.last(), u("已经找到:班级＝【2班】的成绩记录."));
    EXPECT_EQ(w.grid->currentRow(), 4);
    EXPECT_EQ(gstrFindField, u("cls"));
    EXPECT_EQ(gvarFindValue, QVariant(2.0));
    d.cmdFindLast_Click();
    EXPECT_EQ(w.grid->currentRow(), 7);
    // Past the last match: nothing further, said so.
    d.cmdFindNext_Click();
    EXPECT_EQ(ui.last(), u("未找到:班级＝【2班】的成绩记录. 请试其他字段或其他方向.谢谢!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(w.grid->currentRow(), 7);
    d.cmbFangxiang->setCurrentText(u("向上"));
    d.cmdFindNext_Click();
    EXPECT_EQ(w.grid->currentRow(), 6);

    // Names: whole field, Latin case ignored; blanks trimmed for the first only.
    gDB.exec(u("UPDATE tHSR SET stname='Anna' WHERE TestT='期末考' AND cls=1 AND num=3"));
    w.grid->refresh();
    d.cmbFindField->setCurrentText(u("姓名"));
    d.txtFind->setText(u(" anna "));
    d.cmdFindFirst_Click();
    EXPECT_EQ(w.grid->currentRow(), 2);
    d.cmdFindLast_Click();
    EXPECT_TRUE(ui.last().startsWith(u("未找到:")));
    d.txtFind->setText(u("Ann"));
    d.cmdFindFirst_Click();
    EXPECT_TRUE(ui.last().startsWith(u("未找到:")));
    // An empty box, or blanks alone, is asked for a value by every button.
    for (const char *typed : {"", "   "}) {
        d.txtFind->setText(u(typed));
        const size_t before = ui.messages.size();
        d.cmdFindFirst_Click();
        d.cmdFindLast_Click();
        d.cmdFindNext_Click();
        d.cmdReplace_Click();
        d.cmdReplaceall_Click();
        EXPECT_EQ(ui.texts().mid(int(before)), QStringList(5, u("请您输入查找内容!谢谢!"))) << '"' << typed << '"';
    }
}

TEST_F(EditTools, ReplaceWritesOnlyExactCellsAndCounts)
{
    UiRecorder ui;
    setScore(1, "语文", u("85"));
    setScore(2, "语文", u("85"));
    setScore(3, "语文", u("850"));
    frmmain w;
    open(w);
    frmFindandReplace d(w);
    d.cmbFindField->setCurrentText(u("班级"));
    d.txtFind->setText(u("01"));
    d.cmdFindFirst_Click();
    EXPECT_TRUE(ui.last().startsWith(u("已经找到:")));
    const size_t before = ui.messages.size();
    d.txtReplace->setText(u("2"));
    d.cmdReplace_Click(); // the cell says 1, not 01: silent
    EXPECT_EQ(ui.messages.size(), before);
    d.cmdReplaceall_Click();
    EXPECT_EQ(ui.last(), u("没有替换,请您检查查找内容有没准确!"));

    // A number field's replacement is read whole: refused by its box's
    // name, never cleaned into another number.
    d.cmbFindField->setCurrentText(u("语文"));
    d.txtFind->setText(u("85"));
    for (const char *typed : {"86a", "-86", "abc"}) {
        d.txtReplace->setText(u(typed));
        EXPECT_EQ(d.txtReplace->text(), u(typed));
        d.cmdReplaceall_Click();
        EXPECT_TRUE(ui.last().startsWith(u("“替换内容”"))) << ui.last().toStdString();
        EXPECT_EQ(column(w, chinese).mid(0, 3), list({"85", "85", "850"}));
    }
    d.txtReplace->setText(u("86"));
    d.cmdReplaceall_Click();
    EXPECT_EQ(ui.last(), u("字段[语文]有2个单元被替换.谢谢!"));
    EXPECT_EQ(column(w, chinese).mid(0, 3), list({"86", "86", "850"}));

    d.txtFind->setText(u("850"));
    d.cmdFindFirst_Click();
    d.txtReplace->clear();
    d.cmdReplace_Click(); // an empty replacement empties a score
    EXPECT_EQ(ui.last(), u("字段[语文]的当前值被替代为:\"\""));
    EXPECT_EQ(stored(3, "语文").toString(), u(""));
    // A class is never replaced by nothing, and the words say so.
    d.cmbFindField->setCurrentText(u("班级"));
    d.txtFind->setText(w.grid->text(0, ScoreCol::Cls));
    d.txtReplace->clear();
    const QVariant cls = stored(0, "cls");
    d.cmdReplaceall_Click();
    EXPECT_EQ(ui.last(), u("没有替换：班级不能替换为空，请您输入替换内容!"));
    EXPECT_EQ(stored(0, "cls"), cls);

    // Rows holding the last value are yellow until the next click.
    w.paintFoundRows();
    ASSERT_TRUE(w.grid->model()->rowBackground);
    gstrFindField = u("语文");
    gvarFindValue = u("86");
    w.paintFoundRows();
    EXPECT_EQ(w.grid->model()->rowBackground(0), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(w.grid->model()->rowBackground(1), QColor(0xFF, 0xFF, 0));
    EXPECT_FALSE(w.grid->model()->rowBackground(2).isValid());
    Q_EMIT w.grid->clicked();
    EXPECT_FALSE(w.grid->model()->rowBackground);
}

// ---- voice read-back ----------------------------------------------------------

namespace {

struct SoundRecorder : SoundOutput {
    QStringList played; // file names, "beep" for a missing one
    void play(const QStringList &files, std::function<void()> done) override
    {
        QStringList names;
        for (const QString &f : files)
            names << (QFileInfo::exists(f) ? QFileInfo(f).fileName() : u("beep"));
        played << names.join(u(","));
        if (done)
            done();
    }
    void stop() override {}
};

} // namespace

TEST_F(EditTools, ReadBackSpeaksEachValueDownTheColumnThenEnds)
{
    UiRecorder ui(UiRecorder::Strict);
    for (const char *name : {"0.Wav", "1.wav", "5.Wav", "8.Wav", "point.Wav", "qk.WAV", "end.Wav"}) {
        QFile f(folder.file(u(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto sound = std::make_shared<SoundRecorder>();
    installSoundOutput(sound);
    setScore(1, "语文", u("85.5"));
    setScore(2, "语文", QVariant());
    setScore(3, "语文", u("100"));
    setScore(4, "语文", u("-1"));
    frmmain w;
    open(w);
    w.grid->setCurrentCell(0, chinese);
    w.runMenuItem(u("mnu_SoundCheck"));
    EXPECT_TRUE(w.Timer->isActive());
    for (int tick = 0; tick < 6; ++tick)
        w.Timer_Timer();
    EXPECT_EQ(sound->played, list({"8.Wav,5.Wav,point.Wav,5.Wav", "qk.WAV", "1.wav,0.Wav,0.Wav", "beep,1.wav",
                                   "end.Wav"}));
    EXPECT_FALSE(w.Timer->isActive());

    // Not on 姓名: on or off, refused.
    w.grid->setCurrentCell(0, ScoreCol::Stname);
    w.runMenuItem(u("mnu_SoundCheck"));
    EXPECT_FALSE(w.Timer->isActive());
    EXPECT_EQ(ui.texts(), list({"您只能对数字进行校对，其它的非数字不能校对!请单击单元格。"}));
    installSoundOutput(nullptr);
}

TEST(SoundPacing, WavLengthAndSilentPlayEnds)
{
    qtApp();
    TempFolder folder;
    // 8 kHz mono 8-bit: 800 bytes are 100 ms.
    QByteArray wav = "RIFF";
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    wav += le32(36 + 800) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8)
         + "data" + le32(800) + QByteArray(800, '\x80');
    const QString path = folder.file(u("1.Wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
    f.close();
    EXPECT_EQ(wavMilliseconds(path), 100);
    EXPECT_EQ(wavMilliseconds(folder.file(u("none.Wav"))), 0);

    // The file's 100 ms and a beep's 200: what the silence waits.
    EXPECT_EQ(soundMilliseconds({path, QString()}), 300);
    EXPECT_EQ(soundMilliseconds({folder.file(u("none.Wav"))}), 200);

    // Done comes from the event loop, after the wait, never within play;
    // a stop drops it.
    PacedSilence silence;
    bool done = false, dropped = false;
    silence.play({path}, [&] { dropped = true; });
    silence.stop();
    silence.play({path, QString()}, [&] { done = true; });
    EXPECT_FALSE(done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(dropped);
}

// ---- every many-cell writer × the values a user may give it ------------------

namespace {

// One tool that writes many cells, run over 政治 of class 1 (rows 0–3 of
// 所有班级). Cell tools (paste, the fills) read each cell's text; box tools
// (自动填充, 替换全部) read their box, which refuses a text that is no score
// with its own name before anything is written.
struct ManyCellWriter {
    const char *name;
    QString box;        // the box the value is typed into; empty for a cell tool
    QList<int> targets; // the rows offered the value, in the order written
    QStringList before; // 政治 of rows 0–3 before; "%v" is the value itself (a fill's source)
    std::function<void(frmmain &, int column, const QString &value)> run;
    std::function<QString(int)> told; // what the tool says of n cells written
    bool quietWhenAllWritten = false;
};

QString filled(int n)
{
    return filledMessage(n);
}

} // namespace

TEST_F(EditTools, EveryManyCellWriterStoresOnlyWhatReadsWholeAsAScore)
{
    const QStringList usual = list({"60", "70", "85", "70"});
    const std::vector<ManyCellWriter> writers = {
        {"粘贴",
         {},
         {1, 2, 3},
         usual,
         [](frmmain &w, int col, const QString &v) {
             setClipboardText(v + u("\r\n") + v + u("\r\n") + v + u("\r\n"));
             select(w, 1, col, 3, col);
             w.runMenuItem(u("mnu_Paste"));
         },
         [](int n) { return n > 0 ? u("其余%1个单元格已粘贴。").arg(n) : u("没有粘贴任何单元格。"); },
         true},
        {"向下填充",
         {},
         {1, 2, 3},
         list({"%v", "70", "85", "70"}),
         [](frmmain &w, int col, const QString &) {
             select(w, 0, col, 3, col);
             w.runMenuItem(u("mnu_DownApplend"));
         },
         filled},
        {"向上填充",
         {},
         {2, 1, 0},
         list({"70", "85", "70", "%v"}),
         [](frmmain &w, int col, const QString &) {
             select(w, 0, col, 3, col);
             w.runMenuItem(u("mnu_UpApplend"));
         },
         filled},
        {"自动填充 同值填充",
         u("填充值"),
         {1, 2, 3},
         usual,
         [](frmmain &w, int col, const QString &v) {
             w.grid->setCurrentCell(0, col);
             w.grid->view()->selectionModel()->clearSelection();
             frmAutoTianChong d(w);
             d.Option[1]->click();
             d.txtStartRow->setText(u("2"));
             d.txtEndRow->setText(u("4"));
             d.txtStartValue->setText(v);
             d.CmdOK_Click();
         },
         filled},
        {"自动填充 等差数列",
         u("起始值"),
         {1, 2, 3},
         usual,
         [](frmmain &w, int col, const QString &v) {
             w.grid->setCurrentCell(0, col);
             w.grid->view()->selectionModel()->clearSelection();
             frmAutoTianChong d(w);
             d.txtStartRow->setText(u("2"));
             d.txtEndRow->setText(u("4"));
             d.txtStartValue->setText(v);
             d.txtJianGe->setText(u("0"));
             d.CmdOK_Click();
         },
         filled},
        {"替换全部",
         u("替换内容"),
         {1, 3},
         usual,
         [](frmmain &w, int, const QString &v) {
             frmFindandReplace d(w);
             d.cmbFindField->setCurrentText(u("政治"));
             d.txtFind->setText(u("70"));
             d.txtReplace->setText(v);
             d.cmdReplaceall_Click();
         },
         [](int n) { return n > 0 ? u("字段[政治]有%1个单元被替换.谢谢!").arg(n) : u("没有替换任何单元格。"); }},
    };
    enum Kind { Score, NotScore, Empty, AboveFullMark };
    const struct {
        const char *text;
        Kind kind;
    } values[] = {
        {"缺考", NotScore},  {"abc", NotScore}, {"王小明", NotScore},   {"-5", NotScore},
        {"12abc", NotScore}, {"1e3", NotScore}, {"2O0", NotScore},      {"８５", Score},
        {" 85 ", Score},     {"", Empty},       {"150", AboveFullMark},
    };
    fullMark("政治", 100);
    frmmain w;
    open(w, u("所有班级"));
    const int politics = w.grid->columnIndex(u("政治"));
    ASSERT_EQ(w.grid->text(4, ScoreCol::Cls), u("2"));
    const auto cell = [&](int row) {
        return u("1班 %1号 ").arg(row + 1) + w.grid->text(row, ScoreCol::Stname) + u(" 政治");
    };
    const auto politicsInDb = [&] {
        QStringList out;
        for (int num = 1; num <= 4; ++num)
            out << stored(num, "政治").toString();
        return out;
    };
    for (const ManyCellWriter &writer : writers) {
        for (const auto &value : values) {
            const QString v = u(value.text);
            SCOPED_TRACE(std::string(writer.name) + " × \"" + value.text + "\"");
            UiRecorder ui;
            for (int num = 1; num <= 4; ++num)
                setScore(num, "政治", QString(writer.before[num - 1]).replace(u("%v"), v));
            w.grid->refresh();
            const QStringList before = politicsInDb();
            const QByteArray hash = databaseHash();
            writer.run(w, politics, v);
            const QStringList after = politicsInDb();
            int changed = 0;
            for (int r = 0; r < 4; ++r)
                changed += after[r] != before[r] ? 1 : 0;

            // What each target should hold, and what is listed.
            QStringList expected = before, listed;
            QString message;
            const bool box = !writer.box.isEmpty();
            switch (value.kind) {
            case Score:
                for (int r : writer.targets)
                    expected[r] = u("85");
                if (!writer.quietWhenAllWritten)
                    message = writer.told(changed);
                break;
            case NotScore:
                if (box) {
                    EXPECT_EQ(ui.texts().size(), 1);
                    EXPECT_TRUE(ui.last().startsWith(u("“") + writer.box + u("”"))) << ui.last().toStdString();
                } else {
                    for (int r : writer.targets)
                        listed << cell(r) + u(" “") + v + u("”");
                    message = notScoreListMessage(listed) + u("\r\n") + writer.told(0);
                }
                break;
            case Empty:
                // A paste skips an empty cell and a fill an empty source;
                // the auto fill asks for a value; a replacement clears.
                if (writer.box == u("替换内容")) {
                    for (int r : writer.targets)
                        expected[r] = QString();
                    message = writer.told(changed);
                } else if (box) {
                    message = writer.box + u("不能为空,请您输入数据!");
                } else if (!writer.quietWhenAllWritten) {
                    message = writer.told(0);
                }
                break;
            case AboveFullMark:
                for (int r : writer.targets)
                    listed << cell(r) + u(" “") + v + u("”");
                message = aboveFullMarkListMessage(listed) + u("\r\n") + writer.told(0);
                break;
            }
            EXPECT_EQ(after, expected);
            if (after == before) {
                EXPECT_EQ(databaseHash(), hash);
            }
            // The count told is the cells changed: a target holding 85 already is not one.
            if (value.kind == Score) {
                EXPECT_EQ(changed, int(std::count_if(writer.targets.begin(), writer.targets.end(),
                                                     [&](int r) { return before[r] != u("85"); })));
            }
            if (!(box && value.kind == NotScore)) {
                EXPECT_EQ(ui.texts(), message.isEmpty() ? QStringList() : QStringList{message});
            }
        }
    }

    // A locked column, and a class outside the rights, keep a good value
    // too: every cell is listed and none is counted.
    const auto tryAll = [&](const std::function<QString(const ManyCellWriter &)> &listFor) {
        for (const ManyCellWriter &writer : writers) {
            SCOPED_TRACE(writer.name);
            UiRecorder ui;
            for (int num = 1; num <= 4; ++num)
                setScore(num, "政治", QString(writer.before[num - 1]).replace(u("%v"), u("88")));
            w.grid->refresh();
            const QByteArray hash = databaseHash();
            writer.run(w, politics, u("88"));
            EXPECT_EQ(databaseHash(), hash);
            EXPECT_EQ(ui.texts(), QStringList{listFor(writer) + u("\r\n") + writer.told(0)});
        }
    };
    w.gColindex = qint16(politics);
    w.mnu_lockFlds_Click();
    ASSERT_TRUE(w.grid->column(politics).locked);
    tryAll([&](const ManyCellWriter &writer) {
        QStringList cells;
        for (int r : writer.targets)
            cells << cell(r);
        return lockedListMessage(cells);
    });
    w.grid->column(politics).locked = false;
    loginAs(u("教师"), u("*7**9**10*+初一年+班2班+政治"));
    tryAll(
        [&](const ManyCellWriter &writer) { return rightsLeftAloneMessage({u("1班")}, int(writer.targets.size())); });
}

// A name is never emptied in one exam alone: the main grid's 姓名 refuses an
// emptied name, or blanks only, by the keys, 粘贴数据, 替换 and past the
// cell, in the same words, and every table keeps the student's name.
TEST_F(EditTools, ANameIsNeverEmptiedByTheMainGrid)
{
    frmmain w;
    open(w);
    const int nameCol = ScoreCol::Stname;
    const QString name = w.grid->text(0, nameCol);
    const QString kept = u("没有姓名：学生的姓名不能为空，仍为“%1”").arg(name);
    const QString listed = u("以下单元格没有改动:\r\n1班 1号 %1 姓名：没有姓名\r\n").arg(name);
    // 替换 (the found cell) or 全部替换 of the name with a text.
    const auto replaceName = [&](const QString &with, bool foundCell) {
        frmFindandReplace d(w);
        d.cmbFindField->setCurrentText(u("姓名"));
        d.txtFind->setText(name);
        d.txtReplace->setText(with);
        if (foundCell) {
            w.grid->setCurrentCell(0, nameCol);
            d.cmdReplace_Click();
        } else {
            d.cmdReplaceall_Click();
        }
    };
    const auto typed = [&](const QString &text) {
        return [&w, text] {
            ASSERT_NE(typeKeys(w.grid, 0, ScoreCol::Stname, text), nullptr);
            w.grid->finishEditing();
        };
    };
    struct Door {
        const char *what;
        std::function<void()> act;
        QStringList told;
    };
    const Door doors[] = {
        {"emptied by the keys", typed(QString()), {kept}},
        {"blanks typed", typed(u(" 　")), {kept}},
        // Letters and a symbol to Unicode, yet they print as a blank.
        {"Hangul fillers typed", typed(u("\u3164\u115F\u1160\uFFA0")), {kept}},
        {"the blank Braille pattern pasted",
         [&] {
             setClipboardText(u("\u2800"));
             select(w, 0, nameCol, 0, nameCol);
             w.runMenuItem(u("mnu_Paste"));
         },
         {listed + u("没有粘贴任何单元格。")}},
        {"blanks pasted",
         [&] {
             setClipboardText(u("  "));
             select(w, 0, nameCol, 0, nameCol);
             w.runMenuItem(u("mnu_Paste"));
         },
         {listed + u("没有粘贴任何单元格。")}},
        {"replaced by blanks", [&] { replaceName(u(" "), false); }, {listed + u("没有替换任何单元格。")}},
        {"replaced by nothing", [&] { replaceName(QString(), false); }, {listed + u("没有替换任何单元格。")}},
        {"the found cell replaced by nothing",
         [&] { replaceName(QString(), true); },
         {listed + u("没有替换任何单元格。")}},
        {"set past the cell",
         [&] {
             w.grid->model()->setValue(0, nameCol, QString());
             w.grid->model()->commitRow();
         },
         {u("这一行没有保存：") + kept}},
    };
    const QStringList before = databaseRows();
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        UiRecorder ui;
        door.act();
        w.grid->setCurrentCell(1, nameCol); // the row is left, and stored
        w.grid->commit();
        EXPECT_EQ(ui.texts(), door.told);
        EXPECT_EQ(w.grid->text(0, nameCol), name);
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    }
    // Showing the class again makes the rows from the roll: still the name.
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
}

// A class teacher corrects his student's name only where he holds every row
// that carries it. 1号 of his 1班 was in 3班 two years ago: typed, pasted,
// filled and replaced, the name is kept in the same words, naming where
// those rows are, before anything is written, and a score typed in the
// same row is stored.
TEST_F(EditTools, AClassTeacherKeepsANameWhoseRowsHeDoesNotAllHold)
{
    const QString before = u("2019~2020学年");
    const QVariant id = stored(1, "ID");
    const QString name = stored(1, "stname").toString();
    gDB.exec(u("INSERT INTO tXNCN(Year, Grade, cls, Num, StName, ID) VALUES (?,1,3,9,?,?)"), {before, name, id});
    gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, cls, Num, StName, ID) VALUES (?,'上学期','期中考',1,3,9,?,?)"),
             {before, name, id});
    // The name in every table that carries it, row by row.
    const auto names = [&] {
        QStringList out;
        for (const StudentNameCopy &c : studentNameCopies())
            for (const QVariantList &r :
                 gDB.rows(u("SELECT [%1] FROM [%2] WHERE [%3]=? ORDER BY rowid").arg(c.name, c.table, c.id), {id}))
                out << c.table + u(":") + r[0].toString();
        return out;
    };
    const QStringList everywhere = names();
    ASSERT_EQ(everywhere.filter(u(":") + name).size(), 5);
    setScore(1, "语文", u("60"));
    loginAs(u("教师"), u("*7**9**10*+初一年+班1班+语文"));
    frmmain w;
    open(w);
    const int nameCol = ScoreCol::Stname;
    ASSERT_EQ(w.grid->text(0, nameCol), name);
    const QString words = u("姓名没有改，仍是“%1”：改名要改到该学生的每一条记录，"
                            "用户--教师的权限不够，请与系统管理员联系!（%2初一年3班不在其权限之内）")
                              .arg(name, before);
    const QString listed = u("以下单元格没有改动:\r\n1班 1号 %1 姓名：").arg(name) + words + u("\r\n");
    struct Door {
        const char *what;
        std::function<void()> act;
        QStringList told;
    };
    const Door doors[] = {
        {"typed, with a score in the row",
         [&] {
             typeInto(w, 0, chinese, u("88"));
             ASSERT_NE(typeKeys(w.grid, 0, nameCol, u("新名")), nullptr);
             w.grid->finishEditing();
         },
         {words}},
        {"pasted",
         [&] {
             setClipboardText(u("新名"));
             select(w, 0, nameCol, 0, nameCol);
             w.runMenuItem(u("mnu_Paste"));
         },
         {listed + u("没有粘贴任何单元格。")}},
        {"filled up from 2号",
         [&] {
             select(w, 0, nameCol, 1, nameCol);
             w.runMenuItem(u("mnu_UpApplend"));
         },
         {listed + u("没有填充任何单元格!")}},
        {"replaced",
         [&] {
             frmFindandReplace d(w);
             d.cmbFindField->setCurrentText(u("姓名"));
             d.txtFind->setText(name);
             d.txtReplace->setText(u("新名"));
             d.cmdReplaceall_Click();
         },
         {listed + u("没有替换任何单元格。")}},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.what);
        UiRecorder ui;
        door.act();
        w.grid->setCurrentCell(1, nameCol); // the row is left, and stored
        w.grid->commit();
        EXPECT_EQ(ui.texts(), door.told);
        EXPECT_EQ(w.grid->text(0, nameCol), name);
        EXPECT_EQ(stored(1, "语文").toString(), u("88")); // typed by the first door
        EXPECT_EQ(names(), everywhere);
    }
}
