#include "frmEachSubRpt.h"
#include "frmSinSubRpt.h"

#include "reports/framework/ReportCommand.h"
#include "shell/CommandRegistry.h"

void registerScoreBandCommands()
{
    // The main window has asked the right ("*31*", "*28*", "*32*") before it
    // runs these.
    registerCommand(QStringLiteral("mnu_ZongFenFenbu"), showReportDialog<frmZongFenRpt>);
    registerCommand(QStringLiteral("mnu_SinSub"), showReportDialog<frmSinSubRpt>);
    registerCommand(QStringLiteral("mnu_SubAndCls"), showReportDialog<frmEachSubRpt>);
}
