// Key fields and roster fields through the two-paper and by-room grids, tried from outside.

#include "DatabaseChanges.h"
#include "EntryFixture.h"

#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreInputByKS.h"
#include "platform/ui/Clipboard.h"
#include "sheet/ScoreGridColumns.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <cstdio>

namespace {

void say(const QString &s) { fprintf(stderr, "WALK %s\n", s.toUtf8().constData()); }

struct WalkEntry : EntryFixture {
    // Fills both the program's own clipboard helper and Qt's clipboard, so a paste finds the same
    // text through either.
    static void copied(const QString &text)
    {
        setClipboardText(text);
        QGuiApplication::clipboard()->setText(text);
    }
    // mode 0: editor Ctrl+V; 1: input method; 2: grid Ctrl+V without editor; 3: typed keys
    static void enterCell(BoundGrid *grid, int row, int column, int leaveTo, int mode, const QString &text)
    {
        grid->setCurrentCell(row, column);
        if (mode == 2) {
            // The key goes to the view with no editor opened. As in mode 0, the text argument is
            // not used here: what arrives is whatever the clipboard already holds.
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendEvent(grid->view(), &paste);
        } else if (mode == 3) {
            typeCell(grid, row, column, text, leaveTo);
        } else {
            grid->view()->edit(grid->model()->index(row, column));
            QLineEdit *editor = grid->cellEditor();
            // Without an editor the function returns before the move and the commit below.
            if (!editor) {
                say(u("   no editor"));
                return;
            }
            // With the old content selected, the input replaces it instead of being added to it.
            editor->selectAll();
            if (mode == 1) {
                // A commit string reaches the editor without any key press, so checks made on key
                // events do not see it.
                QInputMethodEvent commit;
                commit.setCommitString(text);
                QApplication::sendEvent(editor, &commit);
            } else {
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                QApplication::sendEvent(editor, &paste);
            }
        }
        grid->setCurrentCell(row, leaveTo);
        grid->commit();
    }
};

} // namespace

namespace {
// A class number the roll cannot hold, typed into a two-paper row: the
// refusal leaves every table as it was.
TEST_F(WalkEntry, AClassTheRollCannotHoldMovesNoTwoPaperRow)
{
    // Both values exceed 32767, the signed 16-bit limit, yet fit in a signed 32-bit integer.
    for (const char *typed : {"40000", "1234567890"}) {
        UiRecorder ui;
        frmABScoreInput w;
        ASSERT_TRUE(pick(w.cmbgrade, grade));
        ASSERT_TRUE(pick(w.cmbcls, u("1班")));
        ASSERT_TRUE(pick(w.cmbSub, u("数学")));
        // Taken after the picks, so only typing, committing and closing can show up as changes.
        const QStringList before = databaseRows();
        typeCell(w.grid, 0, ScoreCol::Cls, u(typed), ScoreCol::Stname);
        w.grid->commit();
        w.grid->close();
        say(u("typed %1: %2").arg(u(typed), ui.texts().join(u(" / "))));
        // Some message must appear; its wording is left open.
        EXPECT_FALSE(ui.texts().isEmpty()) << typed;
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList()) << typed;
    }
}
} // namespace
