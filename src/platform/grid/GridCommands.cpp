/*
 * Ties the grid's selection, the clipboard and the database together as commands for the dialogs
 * that hold a grid. An AppError thrown while copying or pasting is caught and shown here. Paste
 * and the rows picker first ask storeRows(), and a refusal ends them with the rows as typed.
 */
#include "GridCommands.h"

#include "BoundGrid.h"
#include "platform/db/Database.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalBlocker>

void copyGridSelection(BoundGrid &grid)
{
    const GridBlock block = grid.clipboardBlock();
    if (block.isEmpty()) {
        msgInfo(QStringLiteral("请您选择区域进行复制!谢谢!"));
        return;
    }
    // The text is built before the clipboard is set, so an error while storing the pending row
    // leaves the clipboard as it was.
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
    PasteRules rules = paste.rules;
    QStringList refused;
    // Set on a copy of the rules, as the hook refers to a local list. When the caller brings its
    // own hook, the list stays empty and the message below is not shown.
    if (!rules.refused)
        rules.refused = [&refused](int, int, const QString &why) { refused << why; };
    // What is being typed is stored first; a file that refuses it (told
    // once) takes no paste either.
    if (!grid.storeRows())
        return false;
    try {
        Transaction t(db);
        pasteGridBlock(*grid.model(), block, paste.cell, rules);
        t.commit();
        // Reached only once commit() has returned, so an error thrown by the commit itself also
        // counts as not written.
        written = true;
    } catch (const AppError &e) {
        showError(e, paste.failurePrefix);
    }
    // Runs after a failure too, as the grid could otherwise go on showing cells that were undone.
    grid.refresh();
    if (written && !refused.isEmpty()) {
        // Told as the editor tells them, a long list cut to fit the screen.
        constexpr int shown = 20;
        QString text = QStringLiteral("以下单元格没有改动:\r\n") + refused.mid(0, shown).join(QStringLiteral("\r\n"));
        // With 23 refusals, 20 are listed and a last line gives the total of 23.
        if (refused.size() > shown)
            text += QStringLiteral("\r\n……共") + QString::number(refused.size()) + QStringLiteral("个单元格");
        msgInfo(text);
    }
    return written;
}

void toggleEnterDirection(BoundGrid &grid, QAbstractButton *button, const QString &suffix)
{
    // Holds the direction after the switch: from Right it is true, Enter then moves down and the
    // button reads 纵向.
    const bool down = grid.enterDirection == BoundGrid::EnterDirection::Right;
    grid.enterDirection = down ? BoundGrid::EnterDirection::Down : BoundGrid::EnterDirection::Right;
    if (button)
        button->setText((down ? QStringLiteral("纵向") : QStringLiteral("横向")) + suffix);
    grid.view()->setFocus();
}

// The grid is the connection's context, so the connection ends with either object and the
// references in the lambda stay valid while it can run.
void connectRowsPicker(QListWidget &list, BoundGrid &grid, const std::function<void()> &picked)
{
    QObject::connect(&list, &QListWidget::currentItemChanged, &grid,
                     [&list, &grid, picked](QListWidgetItem *now, QListWidgetItem *before) {
                         // There is no current item when the list is being emptied, and so no rows
                         // to show.
                         if (!now)
                             return;
                         if (!grid.storeRows()) {
                             // Going back changes the current item again; unblocked, that would
                             // call storeRows() a second time and repeat the refusal.
                             const QSignalBlocker quiet(&list);
                             list.setCurrentItem(before);
                             return;
                         }
                         picked();
                     });
}
