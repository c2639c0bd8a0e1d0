/*
 * Ties three menu command names to callbacks. Each callback builds its dialog on the stack,
 * parents it to the window active at that moment, and blocks in exec() until the dialog closes.
 */
#include "DivisionCommands.h"

#include "frmGeneraldic.h"
#include "frmShengjiDic.h"

#include "shell/CommandRegistry.h"

#include <QApplication>

void registerDivisionCommands()
{
    registerCommand(QStringLiteral("mnu_generalDiC"), [] {
        frmGeneraldic platform(frmGeneraldic::Kind::General, QApplication::activeWindow());
        platform.exec();
    });
    registerCommand(QStringLiteral("mnu_WenliDic"), [] {
        frmGeneraldic platform(frmGeneraldic::Kind::Wenli, QApplication::activeWindow());
        platform.exec();
    });
    registerCommand(QStringLiteral("mnu_ShengjiDic"), [] {
        frmShengjiDic dialog(QApplication::activeWindow());
        dialog.exec();
    });
}
