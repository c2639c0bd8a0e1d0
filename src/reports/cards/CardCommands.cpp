#include "CardCommands.h"

#include "frmBlankScoreRpt.h"
#include "frmMoreScoreRpt.h"
#include "frmSinScoreRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerCardCommands()
{
    // The main window asks the right "*29*" of the two cards before these run.
    registerCommand(QStringLiteral("mnu_BlankScore"), [] { openWithMainExam<frmBlankScoreRpt>(); });
    registerCommand(QStringLiteral("mnu_SinScoreBaoSong"), [] { openWithMainExam<frmSinScoreRpt>(); });
    registerCommand(QStringLiteral("mnu_MoreScoreBaoSong"), [] { openWithMainExam<frmMoreScoreRpt>(); });
}
