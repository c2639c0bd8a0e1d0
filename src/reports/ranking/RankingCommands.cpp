/*
 * Ties each ranking menu name to the dialog class given as the template argument. What is
 * registered is a lambda, so a dialog is opened when its command runs, not while the commands are
 * being registered.
 */
#include "RankingCommands.h"

#include "frmDankeMingciDetailRpt.h"
#include "frmLiangDuanFBRpt.h"
#include "frmZFQianNRpt.h"
#include "frmZongFenMingciDetailRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerRankingCommands()
{
    // The main window has asked the right ("*30*", "*38*", "*40*", "*41*").
    registerCommand(QStringLiteral("mnu_ZongFenQianN"), [] { openWithMainExam<frmZFQianNRpt>(); });
    registerCommand(QStringLiteral("mnu_LiangDuanFenBu"), [] { openWithMainExam<frmLiangDuanFBRpt>(); });
    registerCommand(QStringLiteral("mnu_ZongFenMingci"), [] { openWithMainExam<frmZongFenMingciDetailRpt>(); });
    registerCommand(QStringLiteral("mnu_DankeMingci"), [] { openWithMainExam<frmDankeMingciDetailRpt>(); });
}
