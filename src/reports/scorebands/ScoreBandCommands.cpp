#include "frmEachSubRpt.h"
#include "frmSinSubRpt.h"

#include "shell/CommandRegistry.h"
#include "sheet/ExamDialogOpener.h"

void registerScoreBandCommands()
{
    // The main window has asked the right ("*31*", "*28*", "*32*") before it
    // runs these.
    registerCommand(QStringLiteral("mnu_ZongFenFenbu"), openExamDialog<frmZongFenRpt>);
    registerCommand(QStringLiteral("mnu_SinSub"), openExamDialog<frmSinSubRpt>);
    registerCommand(QStringLiteral("mnu_SubAndCls"), openExamDialog<frmEachSubRpt>);
}
