#include "HeadTeacherEvalCommands.h"

#include "frmTeAndBanZhurenPingGuRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerHeadTeacherEvalCommands()
{
    // The main window has asked the right "*36*".
    registerCommand(QStringLiteral("mnu_ClsMasterZhiliang"), [] { openWithMainExam<frmTeAndBanZhurenPingGuRpt>(); });
}
