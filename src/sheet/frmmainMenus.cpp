// The main window's menus, pop-up menus and toolbar.
#include "frmmain.h"

#include "db/Globals.h"
#include "platform/ui/Messages.h"
#include "shell/CommandRegistry.h"
#include "shell/OpenDB.h"
#include "shell/RestartWait.h"
#include "shell/Users.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <exception>

void frmmain::buildMenus()
{
    for (const MenuDef &menuDef : mainMenus()) {
        QMenu *menu = menuDef.popup ? new QMenu(menuDef.caption, this) : menuBar()->addMenu(menuDef.caption);
        menu->setObjectName(menuDef.name);
        if (menuDef.name == QStringLiteral("Pop_menu"))
            Pop_menu = menu;
        else if (menuDef.name == QStringLiteral("Pop_menuex"))
            Pop_menuex = menu;
        for (const MenuItemDef &item : menuDef.items) {
            if (item.isSeparator()) {
                menu->addSeparator()->setVisible(!item.hidden);
                continue;
            }
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(item.name);
            if (!item.key.isEmpty())
                action->setShortcut(QKeySequence(item.key, QKeySequence::PortableText));
            action->setVisible(!item.hidden);
            const QString name = item.name;
            connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name); });
            m_actions.insert(name.toLower(), action);
        }
        connect(menu, &QMenu::aboutToShow, this, &frmmain::refreshCommandStates);
    }
}

void frmmain::buildToolbar()
{
    mditoolbar = addToolBar(QStringLiteral("mditoolbar"));
    mditoolbar->setObjectName(QStringLiteral("mditoolbar"));
    mditoolbar->setMovable(false);
    int position = 0;
    for (const ToolButtonDef &button : toolbarButtons()) {
        ++position;
        QAction *action = mditoolbar->addAction(toolbarImage(button.image), QString());
        action->setToolTip(button.tooltip);
        if (!button.key.isEmpty())
            action->setObjectName(button.key);
        connect(action, &QAction::triggered, this, [this, position] { runToolButton(position); });
        m_toolActions << action;
    }
}

namespace {

// The school file moved or replaced under the window: its users cannot be
// read, and what needs no database (打开 first, the way on the message
// names) runs as it would with none open. The doors that touch the
// school's files check the user again themselves.
bool schoolFileGone(const MenuItemDef &item)
{
    if (!item.withoutDatabase)
        return false;
    try {
        gDB.requireSameFile();
    } catch (const DbError &e) {
        return Database::isMovedFile(e);
    }
    return false;
}

} // namespace

void frmmain::runMenuItem(const QString &name)
{
    const MenuItemDef *item = findMenuItem(name);
    if (!item || !hasCommand(item->command()))
        return;
    {
        // A restart asked for meanwhile waits until the command has ended.
        CommandRun run;
        // A failure that a command (or the rights check) does not handle
        // itself is told, not lost.
        try {
            if (!gDB.isOpen()) {
                // No database, no users: what needs none runs without a check.
                if (!item->withoutDatabase) {
                    msgInfo(noDatabaseMessage());
                    return;
                }
            } else if (!item->right.isEmpty() && !schoolFileGone(*item) && !checkPopeDom(item->right, false)) {
                return;
            }
            runCommand(item->command());
        } catch (const AppError &e) {
            showError(e);
        } catch (const std::exception &e) {
            msgError(QString::fromLocal8Bit(e.what()));
        }
    }
    // This window may be unloaded now: nothing of it is touched after.
    runAskedRestart();
}

void frmmain::runToolButton(int position)
{
    if (position < 1 || position > toolbarButtons().size())
        return;
    const ToolButtonDef &button = toolbarButtons().at(position - 1);
    if (button.runs.isEmpty())
        toggleEnterDirection();
    else
        runMenuItem(button.runs);
}

QAction *frmmain::menuAction(const QString &name) const
{
    return m_actions.value(name.toLower());
}

QToolButton *frmmain::toolButton(int position) const
{
    QAction *action = m_toolActions.value(position - 1);
    return action ? qobject_cast<QToolButton *>(mditoolbar->widgetForAction(action)) : nullptr;
}

void frmmain::refreshCommandStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const MenuItemDef *item = findMenuItem(it.key());
        it.value()->setEnabled(item && hasCommand(item->command()));
    }
    for (int i = 0; i < m_toolActions.size(); ++i) {
        const QString runs = toolbarButtons().at(i).runs;
        bool enabled = runs.isEmpty();
        if (!enabled) {
            const MenuItemDef *item = findMenuItem(runs);
            enabled = item && hasCommand(item->command());
        }
        m_toolActions[i]->setEnabled(enabled);
    }
}

void frmmain::showEvent(QShowEvent *event)
{
    refreshCommandStates();
    QMainWindow::showEvent(event);
}
