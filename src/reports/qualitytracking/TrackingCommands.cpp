/*
 * Ties two menu item names to actions that open their tracking dialogs. The dialog type is the
 * sole difference; no dialog is made until its command runs.
 */
#include "TrackingCommands.h"
#include "frmJiaoxueZhiliangGenZongRptEX.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerQualityTrackingCommands()
{
    // The main window asks "*34*" of both items.
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiangGenZong"),
                    [] { openWithMainExam<frmJiaoxueZhiliangGenZongRpt>(); });
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiangGenZongEX"),
                    [] { openWithMainExam<frmJiaoxueZhiliangGenZongRptEX>(); });
}
