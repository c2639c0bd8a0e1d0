/*
 * Ties the menu command names of the exam-room lists and printouts to lambdas that open the
 * matching window class through openWithMainExam; the lambdas capture nothing, so they stay valid
 * after the registering function returns.
 */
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

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerExamRoomListCommands()
{
    // The main window has asked the right ("*46*") before it runs these.
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByCls"), [] { openWithMainExam<frmKaoShiByClsRpt>(); });
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKS"), [] { openWithMainExam<frmKaoShiByKSRpt>(); });
    // Differs from the command above by its ending alone but opens a class of its own, so a slip
    // in the suffix would bring up the other list.
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKSex"), [] { openWithMainExam<frmKaoShiByKSRptEX>(); });
    registerCommand(QStringLiteral("mnu_KaoShiBlankScore"), [] { openWithMainExam<frmTestScoreBlank>(); });
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiByZuomian"), [] { openWithMainExam<frmKaoShiPaiLieRpt>(); });
    registerCommand(QStringLiteral("mnu_ZhuomianTietiao"), [] { openWithMainExam<frmKaoShiZhuoMianTieTiao>(); });
    // The same pairing as above: the name with "ex" belongs to the EX class.
    registerCommand(QStringLiteral("mnu_ZhuomianTietiaoex"), [] { openWithMainExam<frmKaoShiZhuoMianTieTiaoEX>(); });
    registerCommand(QStringLiteral("mnu_PrintMenQian"), [] { openWithMainExam<frmKaoShiMenQian>(); });
    registerCommand(QStringLiteral("mnu_PrintKaoShiZheng"), [] { openWithMainExam<frmKaoShiZhengRpt>(); });
}
