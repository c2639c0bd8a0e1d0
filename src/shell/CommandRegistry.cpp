/*
 * Keeps callables in one hash under lower-cased item names, so lookups ignore letter case.
 */
#include "CommandRegistry.h"

#include <QHash>

namespace {
QHash<QString, Command> &registry()
{
    static QHash<QString, Command> r;
    return r;
}
} // namespace

void registerCommand(const QString &itemName, Command command)
{
    // Registering a name again replaces its earlier command.
    registry().insert(itemName.toLower(), std::move(command));
}

bool hasCommand(const QString &itemName)
{
    return registry().contains(itemName.toLower());
}

bool runCommand(const QString &itemName)
{
    const auto it = registry().constFind(itemName.toLower());
    // An empty function passes hasCommand, but calling it would throw.
    if (it == registry().constEnd() || !*it)
        return false;
    (*it)();
    return true;
}

QStringList registeredCommands()
{
    // The names come back lower-cased, in no fixed order.
    return registry().keys();
}
