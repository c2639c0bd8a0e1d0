#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The commands of the main window's menus, toolbar and pop-up menus, by the
// name of their menu item (such as "mnu_Export"). Each subsystem registers
// the commands it provides at start-up; the main window reads the registry
// when it builds its menus, so it never includes the dialogs of later
// subsystems, and an item whose command is not registered yet is shown
// disabled.
using Command = std::function<void()>;

void registerCommand(const QString &itemName, Command command);
bool hasCommand(const QString &itemName);
// Runs the command; false when none is registered under that name.
bool runCommand(const QString &itemName);
QStringList registeredCommands();
