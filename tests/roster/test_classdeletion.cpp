/*
 * Runs a class deletion end to end: a queued callback works the modal dialog that the button
 * opens, then the message, the refreshed class list and the roll are checked.
 */
#include "RosterFixture.h"

#include "platform/ui/DialogKit.h"
#include "roster/frmDimSchool.h"
#include "roster/frmsts.h"
#include "sheet/frmDelSelCls.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

// The student list's 删除班级: the class deletion dialog on the list's year
// and grade; closing it shows the classes left.
TEST_F(RosterFixture, TheStudentListDeletesClassesThroughTheClassDialog)
{
    UiRecorder ui;
    registerRosterCommands();
    openMain();
    frmsts students;
    ASSERT_TRUE(students.CmdDelCls->isEnabled());
    students.lstClss->setCurrentRow(4); // 5班
    QString opened;
    // Queued before the click below, which returns only once the dialog is closed; the callback
    // runs in the dialog's own event loop and must quit it, or the test would hang.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmDelSelCls *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        opened = d->CmbXL->currentText() + d->cmbNj->currentText();
        d->lstCls->setTicked(list({"5班", "6班"}));
        ui.answers = {MsgResult::Yes};
        d->cmddel->click();
        d->cmdQuit->click();
    });
    students.CmdDelCls->click();
    EXPECT_EQ(opened, year + u("初一年"));
    EXPECT_EQ(ui.last(), u("成功删除!"));
    EXPECT_EQ(itemsOf(students.lstClss), list({"1班", "2班", "3班", "4班", "所有班级"}));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE Cls IN (5, 6)")).toInt(), 0);
    frmsts::frmDelSelCls = nullptr;
}
