#include "ShellCommands.h"
#include "CommandRegistry.h"
#include "frmAbout.h"
#include "frmSkns.h"
#include "frmhelp.h"

void registerShellCommands()
{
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
