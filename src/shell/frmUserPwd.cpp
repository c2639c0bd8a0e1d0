/*
 * Asks for a new password twice and stores it for the account whose number the opener put into the
 * hidden Txtid before showing the dialog. CmDOk_Click compares the two boxes, turns the number
 * text into an id and passes both to setUserPwd. The dialog closes as accepted after a successful
 * store; a mismatch or a failure leaves it open for another try.
 */
#include "frmUserPwd.h"
#include "platform/ui/DialogKit.h"
#include "ShellUi.h"
#include "Users.h"

#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmUserPwd::frmUserPwd(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设定用户密码"));
    Frameuser = new QGroupBox(this);
    txtNewPWD = new QLineEdit(Frameuser);
    ConfirmPwd = new QLineEdit(Frameuser);
    setPasswordBox(txtNewPWD);
    setPasswordBox(ConfirmPwd);
    Txtid = new QLineEdit(this);
    Txtid->setVisible(false);
    // Set up as an integer box because CmDOk_Click reads it back through numberBoxValue.
    makeNumberBox(Txtid, QStringLiteral("用户编号"), NumberBox::Integer);
    CmDOk = new QPushButton(QStringLiteral("确定"), this);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    // Enter belongs to the password boxes, not to a default button.
    for (QPushButton *b : {CmDOk, CmdCancel}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in the first
        // box would also press a button instead of just moving to the second.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout(Frameuser);
    grid->addWidget(new QLabel(QStringLiteral("新密码　："), Frameuser), 0, 0);
    grid->addWidget(txtNewPWD, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码："), Frameuser), 1, 0);
    grid->addWidget(ConfirmPwd, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmDOk);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frameuser);
    layout->addWidget(Txtid);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(txtNewPWD, &QLineEdit::returnPressed, this, [this] { ConfirmPwd->setFocus(); });
    connect(ConfirmPwd, &QLineEdit::returnPressed, this, &frmUserPwd::CmDOk_Click);
    connect(CmDOk, &QPushButton::clicked, this, &frmUserPwd::CmDOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmUserPwd::CmdCancel_Click);
}

void frmUserPwd::CmDOk_Click()
{
    // Two empty boxes match and pass, which is how a password is cleared.
    if (txtNewPWD->text() != ConfirmPwd->text()) {
        msgError(QStringLiteral("您输入的密码不匹配！请在两个输入框输入匹配密码！"));
        ConfirmPwd->setFocus();
        return;
    }
    if (Txtid->text().isEmpty())
        return;
    const std::optional<double> id = numberBoxValue(Txtid);
    // The test of id comes first, so an unreadable number never reaches the dereference and gives
    // the same message as a failed store.
    if (!id || !setUserPwd(ConfirmPwd->text(), qint32(*id))) {
        msgError(QStringLiteral("密码设置失败！"));
        return;
    }
    msgInfo(ConfirmPwd->text().isEmpty() ? QStringLiteral("密码已经清除！谢谢！") : QStringLiteral("密码设置成功！谢谢！"));
    accept();
}

void frmUserPwd::CmdCancel_Click()
{
    reject();
}
