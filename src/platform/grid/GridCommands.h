#pragma once

#include "GridClipboard.h"

#include <QString>
#include <QVariant>
#include <functional>

class BoundGrid;
class Database;
class QAbstractButton;
class QListWidget;

// The copy, paste and Enter-direction commands of the grids that edit a
// table in place (the student list, the teacher table, the subject limits,
// the exam rooms). What differs between them comes in as arguments.

// Copies the selected block to the clipboard; without a selection the user
// is asked to make one. A failure to store the row being edited is shown.
void copyGridSelection(BoundGrid &grid);

struct GridPaste {
    // The clipboard's cells, as pasteGridBlock reads them.
    std::function<QVariant(int line, int cell)> cell;
    PasteRules rules = {};
    // Shown before the cause when the paste fails.
    QString failurePrefix = QStringLiteral("没有粘贴：");
};

// Pastes into the selected block in one unit of work of db: all of it
// lands, or a failure undoes it and is shown. Without a selection the user
// is asked to make one. The row being edited is stored first; the grid is
// shown afresh afterwards. True when the paste was written.
bool pasteGridSelection(BoundGrid &grid, Database &db, const GridPaste &paste);

// Switches Enter between moving right and moving down, names the new
// direction on the button ("横向" or "纵向", then suffix) and gives the
// cells the keyboard again.
void toggleEnterDirection(BoundGrid &grid, QAbstractButton *button, const QString &suffix = QString());

// Connects a list whose pick shows other rows in the grid (a class list):
// what is typed is stored first; when the file refuses it, the list goes
// back to the entry whose rows are shown, with the rows as typed. A pick
// made with the list's signals blocked is the caller's to store.
void connectRowsPicker(QListWidget &list, BoundGrid &grid, const std::function<void()> &picked);
