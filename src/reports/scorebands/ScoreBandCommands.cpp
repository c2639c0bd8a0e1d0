#include "frmEachSubRpt.h"
#include "frmSinSubRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerScoreBandCommands()
{
    // The main window has asked the right ("*31*", "*28*", "*32*") before it
    // runs these.
    registerCommand(QStringLiteral("mnu_ZongFenFenbu"), [] { openWithMainExam<frmZongFenRpt>(); });
    registerCommand(QStringLiteral("mnu_SinSub"), [] { openWithMainExam<frmSinSubRpt>(); });
    registerCommand(QStringLiteral("mnu_SubAndCls"), [] { openWithMainExam<frmEachSubRpt>(); });
}
