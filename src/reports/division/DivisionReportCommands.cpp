/*
 * Ties two menu names to the division report dialogs, which open when a command runs.
 */
#include "frmDicStsRpt.h"
#include "frmDicStsZFFenBuRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

void registerDivisionReportCommands()
{
    // The main window has asked the right ("*45*") before it runs these.
    registerCommand(QStringLiteral("mnu_StsMingdan"), [] {
        // activeWindow is null when no window of the program has the focus; the main window is
        // then the parent.
        QWidget *opener = QApplication::activeWindow();
        frmDicStsRpt dialog(opener ? opener : frmmain::instance());
        dialog.Form_Load();
        dialog.exec();
    });
    registerCommand(QStringLiteral("mnu_DicstsFenbu"), [] { openWithMainExam<frmDicStsZFFenBuRpt>(); });
}
