#pragma once

// The doors by which a text reaches an open cell editor besides the grid's
// own commands: keys one by one, the editor's paste keys, its own right-click
// menu and a drop. The grid tests that try every door share them.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

namespace editordoors {

// Each character as a key press of its own, after a Backspace that empties
// what is selected.
inline void typeKeys(QLineEdit *editor, const QString &text)
{
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &erase);
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
}

// Ctrl+V or Shift+Insert.
inline void pressPasteKey(QLineEdit *editor, bool shiftInsert)
{
    QKeyEvent key(QEvent::KeyPress, shiftInsert ? Qt::Key_Insert : Qt::Key_V,
                  shiftInsert ? Qt::ShiftModifier : Qt::ControlModifier);
    QApplication::sendEvent(editor, &key);
}

// The editor's own right-click menu and its 粘贴, whatever language names
// it; false when the menu or the item is not there.
inline bool pasteFromEditorMenu(QLineEdit *editor)
{
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(editor, &menuEvent);
    QMenu *menu = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
            menu = m;
    if (!menu)
        return false;
    QAction *paste = nullptr;
    for (QAction *a : menu->actions())
        if (a->text().startsWith(QStringLiteral("粘贴")) || a->text().contains(QStringLiteral("Paste")))
            paste = a;
    if (paste)
        paste->trigger();
    menu->close();
    return paste != nullptr;
}

// A text dropped in front of what the editor holds.
inline void dropText(QLineEdit *editor, const QString &text)
{
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
}

} // namespace editordoors
