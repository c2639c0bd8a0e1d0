/*
 * Connects the score detail dialogs to the rest of the program, through one opener hook and two
 * menu commands; nothing opens until one of them is invoked.
 */
#include "ScoreDetailCommands.h"

#include "frmScoresRpt.h"
#include "frmStandardScoresRpt.h"
#include "frmclsx.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerScoreDetailCommands()
{
    setClassTopXOpener([](ClassTopXCaller &caller, QWidget *parent) { frmclsx::open(caller, parent); });

    // The main window has asked the right ("*25*") before it runs these.
    registerCommand(QStringLiteral("mnu_ScoresRpt"), [] { openWithMainExam<frmScoresRpt>(); });
    registerCommand(QStringLiteral("mnu_YanShiAndStandardScore"), [] { openWithMainExam<frmStandardScoresRpt>(); });
}
