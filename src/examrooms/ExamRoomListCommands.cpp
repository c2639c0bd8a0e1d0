#include "ExamRoomListCommands.h"

#include "frmKaoShiByClsRpt.h"
#include "frmKaoShiByKSRpt.h"
#include "frmKaoShiByKSRptEX.h"
#include "frmKaoShiMenQian.h"
#include "frmKaoShiPaiLieRpt.h"
#include "frmKaoShiZhengRpt.h"
#include "frmKaoShiZhuoMianTieTiao.h"
#include "frmKaoShiZhuoMianTieTiaoEX.h"
#include "frmTestScoreBlank.h"

#include "shell/CommandRegistry.h"
#include "sheet/ExamDialogOpener.h"

void registerExamRoomListCommands()
{
    // The main window has asked the right ("*46*") before it runs these.
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByCls"), openExamDialog<frmKaoShiByClsRpt>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKS"), openExamDialog<frmKaoShiByKSRpt>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKSex"), openExamDialog<frmKaoShiByKSRptEX>);
    registerCommand(QStringLiteral("mnu_KaoShiBlankScore"), openExamDialog<frmTestScoreBlank>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiByZuomian"), openExamDialog<frmKaoShiPaiLieRpt>);
    registerCommand(QStringLiteral("mnu_ZhuomianTietiao"), openExamDialog<frmKaoShiZhuoMianTieTiao>);
    registerCommand(QStringLiteral("mnu_ZhuomianTietiaoex"), openExamDialog<frmKaoShiZhuoMianTieTiaoEX>);
    registerCommand(QStringLiteral("mnu_PrintMenQian"), openExamDialog<frmKaoShiMenQian>);
    registerCommand(QStringLiteral("mnu_PrintKaoShiZheng"), openExamDialog<frmKaoShiZhengRpt>);
}
