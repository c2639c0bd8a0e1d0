#include "GridCommands.h"

#include "BoundGrid.h"
#include "platform/db/Database.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>

void copyGridSelection(BoundGrid &grid)
{
    const GridBlock block = grid.clipboardBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请您选择区域进行复制!谢谢!"));
        return;
    }
    try {
        setClipboardText(copyGridBlock(*grid.model(), block));
    } catch (const AppError &e) {
        showError(e);
    }
}

bool pasteGridSelection(BoundGrid &grid, Database &db, const GridPaste &paste)
{
    const GridBlock block = grid.clipboardBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请您选定区域进行粘贴!谢谢!"));
        return false;
    }
    bool written = false;
    try {
        // What is being typed is kept even when the paste fails.
        grid.commit();
        Transaction t(db);
        pasteGridBlock(*grid.model(), block, paste.cell, paste.rules);
        t.commit();
        written = true;
    } catch (const AppError &e) {
        showError(e, paste.failurePrefix);
    }
    grid.refresh();
    return written;
}

void toggleEnterDirection(BoundGrid &grid, QAbstractButton *button, const QString &suffix)
{
    const bool down = grid.enterDirection == BoundGrid::EnterDirection::Right;
    grid.enterDirection = down ? BoundGrid::EnterDirection::Down : BoundGrid::EnterDirection::Right;
    if (button)
        button->setText((down ? QStringLiteral("纵向") : QStringLiteral("横向")) + suffix);
    grid.view()->setFocus();
}
