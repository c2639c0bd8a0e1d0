/*
 * Ties the roster's command names to their dialogs and sets the hook through which the student
 * list opens the class deletion dialog.
 */
#include "frmDimSchool.h"
#include "frmDimSubs.h"
#include "frmSubOrMasterTeacher.h"
#include "frmsts.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

// Falls back to the main window when no window of the application is active.
QWidget *opener()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return frmmain::instance();
}

template <typename Dialog>
Command modal()
{
    // Each call builds a new dialog, which is destroyed once exec() returns, so no state carries
    // over.
    return [] {
        Dialog dialog(opener());
        dialog.exec();
    };
}

} // namespace

void registerRosterCommands()
{
    registerCommand(QStringLiteral("frmDimSchool"), modal<frmDimSchool>());
    registerCommand(QStringLiteral("mnu_StName"), modal<frmsts>());
    registerCommand(QStringLiteral("mnu_tename"), modal<frmSubOrMasterTeacher>());
    registerCommand(QStringLiteral("mnu_DimSubs"), modal<frmDimSubs>());
    frmsts::frmDelSelCls = [](frmsts &list) {
        // A row being typed is written before its class may go, not after.
        if (!list.grid->close())
            return;
        ::frmDelSelCls dialog(list.CmbXL->currentText(), list.cmbNj->currentText(), [&list] { list.cmbNj_Click(); },
                            &list);
        // Blocks until closed, so the list captured by reference is still there whenever the
        // callback runs.
        dialog.exec();
    };
}
