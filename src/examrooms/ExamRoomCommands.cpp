#include "ExamRoomCommands.h"
#include "frmKaoShiBianPai.h"
#include "frmKaoShiCanShu.h"

#include "shell/CommandRegistry.h"

#include <QApplication>

void registerExamRoomCommands()
{
    // The main window has asked the right ("*46*") before it runs either.
    registerCommand(QStringLiteral("mnu_TestCanShuAndZhuoYi"), [] {
        frmKaoShiCanShu dialog(QApplication::activeWindow());
        dialog.exec();
    });
    registerCommand(QStringLiteral("mnu_KaoShiBianPai"), [] {
        frmKaoShiBianPai dialog(QApplication::activeWindow());
        dialog.exec();
    });
}
