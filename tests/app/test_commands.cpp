#include "Commands.h"
#include "TestSupport.h"

#include "sheet/MenuTable.h"
#include "shell/CommandRegistry.h"

namespace {

// Windows that one command opens from another by name, not menu items:
// a new database opens the school record of the roster subsystem, which the
// main window may not include.
const QStringList kOpenedByName = {u("frmDimSchool")};

} // namespace

// A command registered under a misspelt name leaves its menu item disabled
// and nothing else complains.
TEST(Commands, EveryRegisteredCommandNamesAMenuItem)
{
    registerAllCommands();
    const QStringList registered = registeredCommands();
    ASSERT_FALSE(registered.isEmpty());
    QStringList strays;
    for (const QString &name : registered)
        if (!findMenuItem(name) && !kOpenedByName.contains(name, Qt::CaseInsensitive))
            strays << name;
    strays.sort();
    EXPECT_TRUE(strays.isEmpty()) << "registered under no menu item's name: "
                                  << strays.join(u(", ")).toStdString();
}

TEST(Commands, ItemsAndButtonsThatRunAnotherItemNameOne)
{
    QStringList broken;
    for (const MenuDef &menu : mainMenus())
        for (const MenuItemDef &item : menu.items)
            if (!item.runs.isEmpty() && !findMenuItem(item.runs))
                broken << item.name + u(" runs ") + item.runs;
    for (const ToolButtonDef &button : toolbarButtons())
        if (!button.runs.isEmpty() && !findMenuItem(button.runs))
            broken << u("button ") + button.tooltip + u(" runs ") + button.runs;
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u("\n")).toStdString();
}
