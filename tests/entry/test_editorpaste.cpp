// A text pasted into the open cell editor of the entry windows' grids is
// read as the main grid reads it: a score read whole, or the cell named and
// the stored score kept.

#include "DatabaseChanges.h"
#include "EntryFixture.h"

#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreInputByKS.h"
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace {

const QString kNotScore = QStringLiteral("以下单元格填的不是成绩,没有改动:\r\n%1 “%2”");

// A cell whose stored value a paste changes: table, rowid, field, value.

struct EditorPaste : EntryFixture {
    // The clipboard as another program leaves it, for the program's paste
    // and the line edit's own.
    static void copied(const QString &text)
    {
        setClipboardText(text);
        QGuiApplication::clipboard()->setText(text);
    }
    // The cell's editor opened, its text selected, Ctrl+V pressed; then the
    // cell left for leaveTo in the same row and the row stored.
    // With byInputMethod, the text comes as an input method's commit instead.
    static void pasteCell(BoundGrid *grid, int row, int column, int leaveTo, bool byInputMethod = false,
                          const QString &text = QString())
    {
        grid->setCurrentCell(row, column);
        grid->view()->edit(grid->model()->index(row, column));
        QLineEdit *editor = grid->cellEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (byInputMethod) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
        } else {
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(editor, &paste);
        }
        grid->setCurrentCell(row, leaveTo);
        grid->commit();
    }
};

// Entry by room: 语文 of the first seat of room 1 holds 77. Before, the
// typing filter took the paste: 缺考 became 0 and -85 85.
TEST_F(EditorPaste, EntryByRoomReadsAPasteWhole)
{
    // Class 1 in room 1, seats 4 to 1.
    gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
               "SELECT 1, 5-num, Year, '上学期', '期中考', Grade, cls, num, ID, StName, '' FROM tXNCN "
               "WHERE Year=? AND Grade=1 AND cls=1"),
             {year});
    ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    const struct {
        const char *pasted;
        const char *stored; // null: 77 stays and the cell is named
    } cases[] = {
        {"85", "85"},     {"８５", "85"},      {" 90.5\r\n", "90.5"}, {"缺考", nullptr},
        {"-85", nullptr}, {"－８５", nullptr}, {"12abc", nullptr},    {"1e2", nullptr},
    };
    for (const auto &c : cases) {
        const QString pasted = QString::fromUtf8(c.pasted);
        SCOPED_TRACE(c.pasted);
        gDB.exec(u("UPDATE tHSR SET 语文='77' WHERE Year=? AND XueQi='上学期' AND TestT='期中考' AND KS=1"), {year});
        UiRecorder ui;
        frmScoreInputByKS w;
        ASSERT_TRUE(pick(w.cmbgrade, grade));
        ASSERT_TRUE(pick(w.cmbKS, u("1")));
        const int chinese = w.grid->columnIndex(u("语文"));
        ASSERT_EQ(w.grid->text(0, chinese), u("77"));
        const qint64 id = w.grid->text(0, 0).toLongLong();
        const qint64 rowid =
            scalar(u("SELECT rowid FROM tHSR WHERE Year=? AND XueQi='上学期' AND TestT='期中考' AND ID=?"), {year, id})
                .toLongLong();
        const QString seat = u("1考场 %1号座位 语文").arg(w.grid->text(0, 6));
        const QStringList before = databaseRows();

        copied(pasted);
        pasteCell(w.grid, 0, chinese, 6);
        w.grid->close();

        const QStringList changes = databaseChanges(before, databaseRows());
        if (c.stored) {
            EXPECT_EQ(changes, cellChanges(before, {{u("tHSR"), rowid, u("语文"), QString::fromUtf8(c.stored)}}));
            EXPECT_EQ(ui.texts(), QStringList());
        } else {
            EXPECT_EQ(changes, QStringList());
            EXPECT_EQ(ui.texts(), QStringList{kNotScore.arg(seat, pasted)});
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        }
    }
}

// Two-paper entry, 数学 of class 1's first student: papers 40 and 37 make
// 77. A paper pasted is read whole and the subject's sum follows it in both
// tables; the class and number cells keep the typing filter.
TEST_F(EditorPaste, TwoPaperEntryReadsAPaperWhole)
{
    gDB.exec(u("UPDATE tsubdim SET Maxs=150 WHERE Year=? AND Grade=1 AND Subject='数学'"), {year});
    const struct {
        int column;
        const char *pasted;
        const char *paper; // null: the papers and the sum stay, the cell is named
        const char *sum;
        bool byInputMethod = false;
    } cases[] = {
        {frmABScoreInput::Paper1Column, "４５", "45", "82"},
        // An input method's commit is read whole too: 缺考 is no 0, and the
        // sum stays.
        {frmABScoreInput::Paper1Column, "缺考", nullptr, nullptr, true},
        {frmABScoreInput::Paper2Column, "－４０", nullptr, nullptr, true},
        {frmABScoreInput::Paper1Column, "４５", "45", "82", true},
        {frmABScoreInput::Paper2Column, "50\n", "50", "90"},
        {frmABScoreInput::Paper1Column, "缺考", nullptr, nullptr},
        {frmABScoreInput::Paper1Column, "-40", nullptr, nullptr},
        {frmABScoreInput::Paper2Column, "4７abc", nullptr, nullptr},
        {frmABScoreInput::SumColumn, "缺考", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const QString pasted = QString::fromUtf8(c.pasted);
        SCOPED_TRACE(c.pasted);
        UiRecorder ui;
        frmABScoreInput w;
        ASSERT_TRUE(pick(w.cmbgrade, grade));
        ASSERT_TRUE(pick(w.cmbcls, u("1班")));
        ASSERT_TRUE(pick(w.cmbSub, u("数学")));
        typeCell(w.grid, 0, frmABScoreInput::Paper1Column, u("40"), ScoreCol::Stname);
        typeCell(w.grid, 0, frmABScoreInput::Paper2Column, u("37"), ScoreCol::Stname);
        w.grid->commit();
        ASSERT_EQ(w.grid->text(0, frmABScoreInput::SumColumn), u("77"));
        ASSERT_TRUE(ui.texts().isEmpty()) << ui.last().toStdString();
        const qint64 id = w.grid->text(0, ScoreCol::Id).toLongLong();
        const auto rowidIn = [&](const char *table) {
            return scalar(u("SELECT rowid FROM %1 WHERE Year=? AND XueQi=? AND TestT=? AND ID=?").arg(u(table)),
                          {year, w.CmbXueqi->currentText(), w.cmbTesttype->currentText(), id})
                .toLongLong();
        };
        const QString cell =
            u("1班 1号 %1 %2")
                .arg(w.grid->text(0, ScoreCol::Stname),
                     c.column == frmABScoreInput::SumColumn ? u("数学") : u("数学") + w.grid->column(c.column).caption);
        const QStringList before = databaseRows();

        copied(pasted);
        pasteCell(w.grid, 0, c.column, ScoreCol::Stname, c.byInputMethod, pasted);
        w.grid->close();

        const QStringList changes = databaseChanges(before, databaseRows());
        if (c.paper) {
            const QString paperField = c.column == frmABScoreInput::Paper1Column ? u("数学1") : u("数学2");
            EXPECT_EQ(changes, cellChanges(before, {{u("tABSR"), rowidIn("tABSR"), paperField, u(c.paper)},
                                                    {u("tABSR"), rowidIn("tABSR"), u("数学"), u(c.sum)},
                                                    {u("tHSR"), rowidIn("tHSR"), u("数学"), u(c.sum)}}));
            EXPECT_EQ(ui.texts(), QStringList());
        } else {
            EXPECT_EQ(changes, QStringList());
            EXPECT_EQ(ui.texts(), QStringList{kNotScore.arg(cell, pasted)});
        }
    }
}

} // namespace
