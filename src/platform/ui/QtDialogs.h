#pragma once

#include "MessageDialog.h"
#include "Messages.h"

#include <QLineEdit>
#include <memory>

class QFileDialog;
class QInputDialog;
class QWidget;

// Installs the Qt message boxes, input box and file dialogs behind msgBox,
// inputBox and fileDialog, and the window system's clipboard.
void installQtUi();

// The folder, font and colour dialogs and the desktop's opener behind
// folderDialog, fontDialog, colorDialog, showFileToUser and showPageToUser;
// installQtUi calls it.
void installQtChoosers();

// Qt's own texts (file dialogs, buttons, the input box's menus) in Chinese:
// Qt's translation and, over it, the texts that translation lacks; and the
// Chinese locale as the default, for what Qt formats (file types, dates).
void installChineseQtTexts();

// The dialogs as installQtUi shows them, for a look before they are shown.
// Each is wide enough for its whole title; the input box for a name of a
// few dozen characters; a message box fits the screen, however long its
// text (MessageDialog).
std::unique_ptr<MessageDialog> makeMessageBox(const Message &m, QWidget *parent = nullptr);
std::unique_ptr<QInputDialog> makeInputBox(const QString &prompt, const QString &title, const QString &value,
                                           QLineEdit::EchoMode mode, QWidget *parent = nullptr);
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest &request, QWidget *parent = nullptr);

// The width a window needs for title to show whole in its title bar (the
// window system's buttons and icon included).
int titleBarWidth(const QString &title, const QWidget *window);
