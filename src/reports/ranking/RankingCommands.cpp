#include "RankingCommands.h"

#include "frmDankeMingciDetailRpt.h"
#include "frmLiangDuanFBRpt.h"
#include "frmZFQianNRpt.h"
#include "frmZongFenMingciDetailRpt.h"

#include "reports/framework/ReportCommand.h"
#include "shell/CommandRegistry.h"

void registerRankingCommands()
{
    // The main window has asked the right ("*30*", "*38*", "*40*", "*41*").
    registerCommand(QStringLiteral("mnu_ZongFenQianN"), [] { showReportDialog<frmZFQianNRpt>(); });
    registerCommand(QStringLiteral("mnu_LiangDuanFenBu"), [] { showReportDialog<frmLiangDuanFBRpt>(); });
    registerCommand(QStringLiteral("mnu_ZongFenMingci"), [] { showReportDialog<frmZongFenMingciDetailRpt>(); });
    registerCommand(QStringLiteral("mnu_DankeMingci"), [] { showReportDialog<frmDankeMingciDetailRpt>(); });
}
