#include "TeacherEvalCommands.h"

#include "frmJiaoShiPingGuRpt.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerTeacherEvalCommands()
{
    // The main window has asked the right "*37*".
    registerCommand(QStringLiteral("mnu_TeJiaoXue"), [] { openWithMainExam<frmJiaoShiPingGuRpt>(); });
}
