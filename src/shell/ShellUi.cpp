#include "ShellUi.h"
#include "OpenDB.h"
#include "Paths.h"
#include "Skin.h"
#include "Startup.h"
#include "frmLogin.h"

#include <QLineEdit>
#include <QWidget>

void installStartupUi(const std::function<void()> &showMainWindow)
{
    StartupHooks hooks;
    // A skin that does not parse is passed over at start-up; one refused for
    // its windows gives way before the login shows.
    hooks.startSkin = [](const QString &file) {
        if (SkinStart(file))
            keepStartupSkinOnScreen(appFile(defaultSkinName()));
    };
    hooks.login = showLoginDialog;
    hooks.showMainWindow = showMainWindow;
    installStartupHooks(hooks);
}

bool showLoginDialog()
{
    frmLogin dialog;
    dialog.exec();
    return dialog.LoginSucceeded;
}

void setDBPathCaption(QWidget *window)
{
    window->setWindowTitle(dbPathCaption());
}

void setPasswordBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));
}
