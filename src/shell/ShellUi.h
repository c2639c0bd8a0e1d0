#pragma once

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// Installs the start-up's window side: the skin, the login dialog and the
// given main window.
void installStartupUi(const std::function<void()> &showMainWindow);

// Shows the login dialog modally; true when the login succeeded.
bool showLoginDialog();

// The main window's caption: the title and where the database lies.
void setDBPathCaption(QWidget *window);

// A password box that shows "*" for every character, whatever the style.
void setPasswordBox(QLineEdit *box);
