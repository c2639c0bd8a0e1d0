// The menu commands: the main window lets go of its rows while a dialog is
// shown and binds them again afterwards.
#include "sheet/SheetFixture.h"

#include "custom/CustomCommands.h"
#include "custom/UdtDialog.h"
#include "platform/grid/BoundGrid.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

// Runs each menu command on a real main window and checks the grid before, during and after its
// dialog. The command blocks while its dialog is shown, so the look inside comes from a timer
// queued beforehand, which also closes the dialog.
struct UdtCommands : SheetFixture {};

TEST_F(UdtCommands, EachShowsItsDialogOverAReleasedGridAndBindsTheRowsAgain)
{
    UiRecorder ui;
    registerCustomCommands();
    showMainWindow();
    frmmain *w = frmmain::instance();
    ASSERT_TRUE(w->choose(w->cmbgrade, u("初一年")));
    ASSERT_TRUE(w->choose(w->cmbcls, u("1班")));
    const int rows = w->grid->model()->storedRowCount();
    ASSERT_GT(rows, 0);
    const struct {
        const char *command, *caption;
    } cases[] = {{"mnu_Score", "复杂成绩单"}, {"mnu_PJF", "平均分排名表"}, {"mnu_Genzhong", "定义成绩跟踪表"}};
    for (const auto &c : cases) {
        QString caption, grade;
        // A row count is never -1, so a timer that finds no UdtDialog leaves a value that fails
        // the check for 0.
        int rowsWhileShown = -1;
        // The timer must be queued before runCommand: it fires inside the dialog's own event loop,
        // and without its close() the command would not return.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<UdtDialog *>(QApplication::activeModalWidget())) {
                caption = d->windowTitle();
                grade = d->cmbNj->currentText();
                rowsWhileShown = w->grid->model()->storedRowCount();
                d->close();
            }
        });
        EXPECT_TRUE(runCommand(u(c.command)));
        EXPECT_EQ(caption, u(c.caption));
        EXPECT_EQ(grade, u("初一年"));
        EXPECT_EQ(rowsWhileShown, 0) << c.command;
        EXPECT_EQ(w->grid->model()->storedRowCount(), rows) << c.command;
    }
}
