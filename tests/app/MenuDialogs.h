#pragma once

// The menu items that open a dialog a user can leave, for the tests that
// open every one of them.

#include "TestSupport.h"
#include "sheet/MenuTable.h"
#include "sheet/frmmain.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Items that act at once (or leave, or replace the database) instead of
// opening a dialog that can be left.
inline const QStringList kActingItems = {
    u("mnu_logoff"),       u("mnu_new"),         u("mnu_open"),         u("mnu_Restore"),   u("mnu_Backup"),
    u("mnu_up"),           u("mnu_Save"),        u("mnu_output"),       u("mnu_input"),     u("mnu_Paste"),
    u("mnu_PasteAll"),     u("mnu_kPaste"),      u("mnu_DelRecord"),    u("mnu_kDeleRecord"), u("mnu_DelCls"),
    u("mnu_DelScoreTest"), u("mnu_DelScoreT"),   u("mnu_RegenScores"),  u("mnu_AddSubject"), u("mnu_AddSubs"),
    u("mnu_DelSubs"),      u("mnu_DelSub"),      u("mnu_UpApplend"),    u("mnu_DownApplend"), u("mnu_Web"),
    u("mnu_HelpNet"),      u("mnu_liuyan"),      u("mnu_ReportErr"),    u("mnu_Copy"),      u("mnu_CopyAll"),
    u("mnu_kCopy"),        u("mnu_MShengxu"),    u("mnu_MJiangxu"),     u("mnu_Shengxu"),   u("mnu_Jiangxu"),
    u("mnu_Refresh"),      u("mnu_Refreshcls"),  u("mnu_SoundCheck"),   u("mnu_lockFlds"),  u("mnu_UnlockFlds"),
    u("mnu_importFromExcel"), u("mnu_importFromExcelAB"), u("mnu_TwoNjExcelScore"), u("mnu_importFromAccess"),
    u("mnu_outPortAccess"), u("mnu_Scoresinput"), u("mnu_GeneralS"),    u("mnu_WenliS"),    u("mnu_BlankExcel"),
    u("mnu_BlankExcelAB"), u("mnu_blankABScore"), u("mnu_JianKaoAnPai"),
};

// Every other menu item: each runs a command of the registry that opens a
// dialog.
inline QStringList dialogItems()
{
    QStringList out;
    for (const MenuDef &menu : mainMenus())
        for (const MenuItemDef &item : menu.items)
            if (!item.isSeparator() && item.runs.isEmpty() && !kActingItems.contains(item.name, Qt::CaseInsensitive)
                && !out.contains(item.name, Qt::CaseInsensitive))
                out << item.name;
    return out;
}

// Runs a command; the first dialog it shows gets act, then every dialog is
// left as Esc leaves it. The dialogs act opens meanwhile are left the same
// way, unless act leaves them itself.
enum class WhileActing { LeaveDialogs, ActLeavesDialogs };
inline void runAndLeave(const QString &command, const std::function<void(QWidget *)> &act = {},
                        WhileActing nested = WhileActing::LeaveDialogs)
{
    QTimer t;
    bool acted = false;
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (!acted && act) {
            acted = true;
            if (nested == WhileActing::ActLeavesDialogs)
                t.stop();
            act(w);
            if (nested == WhileActing::ActLeavesDialogs)
                t.start(20);
            if (!w->isVisible()) // act left it
                return;
        }
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    t.start(20);
    ASSERT_TRUE(runCommand(command)) << command.toStdString();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != frmmain::instance() && top->isVisible())
            top->close();
    QApplication::processEvents();
}
