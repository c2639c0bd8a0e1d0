#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The main window's command table: its ten menus, the two pop-up menus of
// the score grid and the toolbar, by control name, with captions, shortcut
// keys, right tokens and hidden items.
//
// A chosen item runs the command registered under its name in the command
// registry, or under the name in `runs` for an item that runs another
// item's command (the pop-up twins of menu items, and items that open the
// same dialog as another item). The main window asks checkPopeDom with the
// item's right token first; a registered command does not ask again.

struct MenuItemDef {
    QString name;      // control name; empty for a separator
    QString caption;
    QString key;       // shortcut in QKeySequence's portable form, e.g. "Ctrl+N"
    QString right;     // right token such as "*18*"; empty when none is asked
    bool hidden = false;
    QString runs;      // the item whose command it runs; empty: its own
    // Works while no database is open (opening or making one, restoring a
    // backup, leaving, help); with no database there are no rights to ask.
    bool withoutDatabase = false;

    bool isSeparator() const { return name.isEmpty(); }
    // The registry name of its command.
    QString command() const { return runs.isEmpty() ? name : runs; }
};

struct MenuDef {
    QString name;      // mnu_file ... mnu_Help, Pop_menu, Pop_menuex
    QString caption;
    bool popup = false; // a pop-up menu of the grid, not on the menu bar
    QVector<MenuItemDef> items;
};

struct ToolButtonDef {
    QString key;
    QString tooltip;
    int image = 0;     // 1 to 12
    QString runs;      // the menu item whose command the button runs; empty for button 7
};

// The ten menus of the menu bar in order, then Pop_menu and Pop_menuex.
const QVector<MenuDef> &mainMenus();
// The eleven toolbar buttons in order.
const QVector<ToolButtonDef> &toolbarButtons();
// The item of that control name in any menu; null when there is none.
const MenuItemDef *findMenuItem(const QString &name);

// Items that act at once (or leave, or replace the database) instead of
// opening a dialog that can be left.
const QStringList &actingItems();
// Every other item of the menu bar: each runs a command that opens a dialog
// (kHideFields, which acts on the grid and shows nothing, among them).
QStringList dialogItems();
// The items whose windows a skin must keep on the screen: dialogItems()
// without those that act on the grid and show nothing.
QStringList windowItems();
