#include "ShellCommands.h"
#include "CommandRegistry.h"
#include "OutputTargets.h"
#include "frmAbout.h"
#include "frmSkns.h"
#include "frmhelp.h"

void registerShellCommands()
{
    // Every output the commands write passes the gate, which from now on
    // knows the school's databases.
    installSchoolFileJudge();
    registerCommand(QStringLiteral("mnu_Skn"), [] {
        frmSkns dialog;
        dialog.exec();
    });
    registerCommand(QStringLiteral("mnu_About"), [] {
        frmAbout dialog;
        dialog.exec();
    });
    registerCommand(QStringLiteral("mnu_HelpNet"), [] {
        frmhelp dialog;
        dialog.exec();
    });
}
