#pragma once

// The menu items that open a dialog a user can leave, for the tests that
// open every one of them: dialogItems() and actingItems() of the menu table.

#include "TestSupport.h"
#include "sheet/MenuTable.h"
#include "sheet/frmmain.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Runs a command; the first dialog it shows gets act, then every dialog is
// left as Esc leaves it. The dialogs act opens meanwhile are left the same
// way, unless act leaves them itself.
enum class WhileActing { LeaveDialogs, ActLeavesDialogs };
inline void runAndLeave(const QString &command, const std::function<void(QWidget *)> &act = {},
                        WhileActing nested = WhileActing::LeaveDialogs)
{
    QTimer t;
    bool acted = false;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (!acted && act) {
            acted = true;
            if (nested == WhileActing::ActLeavesDialogs)
                t.stop();
            act(w);
            if (nested == WhileActing::ActLeavesDialogs)
                t.start(20);
            if (!w->isVisible()) // act left it
                return;
        }
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    t.start(20);
    ASSERT_TRUE(runCommand(command)) << command.toStdString();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != frmmain::instance() && top->isVisible())
            top->close();
    QApplication::processEvents();
}
