#include "RankingCommands.h"

#include "frmDankeMingciDetailRpt.h"
#include "frmLiangDuanFBRpt.h"
#include "frmZFQianNRpt.h"
#include "frmZongFenMingciDetailRpt.h"

#include "shell/CommandRegistry.h"
#include "sheet/ExamDialogOpener.h"

void registerRankingCommands()
{
    // The main window has asked the right ("*30*", "*38*", "*40*", "*41*").
    registerCommand(QStringLiteral("mnu_ZongFenQianN"), [] { openExamDialog<frmZFQianNRpt>(); });
    registerCommand(QStringLiteral("mnu_LiangDuanFenBu"), [] { openExamDialog<frmLiangDuanFBRpt>(); });
    registerCommand(QStringLiteral("mnu_ZongFenMingci"), [] { openExamDialog<frmZongFenMingciDetailRpt>(); });
    registerCommand(QStringLiteral("mnu_DankeMingci"), [] { openExamDialog<frmDankeMingciDetailRpt>(); });
}
