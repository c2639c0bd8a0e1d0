#include "ScoreTrackingCommands.h"

#include "frmScoresRptMoreTestGenZong.h"
#include "frmScoresRptTwoTestGenZong.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerScoreTrackingCommands()
{
    // The main window has asked the right ("*27*") before it runs these.
    registerCommand(QStringLiteral("mnu_TwoTestGenZong"), [] { openWithMainExam<frmScoresRptTwoTestGenZong>(); });
    registerCommand(QStringLiteral("mnu_MoreTestgenZong"), [] { openWithMainExam<frmScoresRptMoreTestGenZong>(); });
}
