/*
 * Lets a user log in by picking a name and typing a password. The constructor builds the widgets,
 * and iniCmbUser fills the name box from the [User] table through gDB. 确定 runs cmdOK_Click, which
 * hands both texts to checkUserPwd and then either closes the dialog or keeps it open for another
 * try. The result leaves through LoginSucceeded and, on success, the global gstrUser.
 */
#include "frmLogin.h"
#include "ShellUi.h"
#include "Users.h"

#include "db/Globals.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("登录系统"));
    CmbUser = new QComboBox(this);
    CmbUser->setEditable(false);
    txtPassword = new QLineEdit(this);
    setPasswordBox(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    // As the dialog's default button it is pressed by Enter in the password box.
    cmdOK->setDefault(true);
    Label1 = new QLabel(QStringLiteral("初始无密码,为安全起见,建议用户要设置密码!"), this);

    auto *userLabel = new QLabel(QStringLiteral("用户名称(&U):"), this);
    userLabel->setBuddy(CmbUser);
    auto *pwdLabel = new QLabel(QStringLiteral("用户密码(&M):"), this);
    pwdLabel->setBuddy(txtPassword);

    auto *fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(CmbUser, 0, 1);
    fields->addWidget(pwdLabel, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    iniCmbUser();
    txtPassword->setFocus();
}

// Rows whose [UN] is null are skipped. The account with the lowest [Id] comes first and starts as
// the chosen one.
void frmLogin::iniCmbUser()
{
    CmbUser->clear();
    try {
        for (const QVariantList &row : gDB.rows(QStringLiteral("SELECT [UN] FROM [User] ORDER BY [Id] ASC")))
            if (!row.at(0).isNull())
                CmbUser->addItem(row.at(0).toString());
    } catch (const DbError &e) {
        // An unreadable database leaves the list empty, and no login succeeds.
        logPassed(e, "user list not read");
    }
    if (CmbUser->count() > 0)
        CmbUser->setCurrentIndex(0);
}

bool frmLogin::checkUserPwd(const QString &userName, const QString &typed)
{
    // An empty list makes the box give an empty name, which is refused here.
    if (userName.isEmpty())
        return false;
    // The :: picks the free function of the same name; without it the method would call itself
    // without end.
    return ::checkUserPwd(userName, typed);
}

void frmLogin::cmdOK_Click()
{
    const QString name = CmbUser->currentText();
    bool ok = false;
    try {
        // The typed text is put in upper case first, so abc and ABC are checked as the same
        // password.
        ok = checkUserPwd(name, txtPassword->text().toUpper());
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    if (ok) {
        // Both results are set before accept ends the dialog, so code that waited for it can read
        // them.
        LoginSucceeded = true;
        gstrUser = name;
        accept();
        return;
    }
    msgError(QStringLiteral("无效的密码，请重试!"));
    // The refused text is selected, so the next key typed replaces it.
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogin::cmdCancel_Click()
{
    LoginSucceeded = false;
    reject();
}
