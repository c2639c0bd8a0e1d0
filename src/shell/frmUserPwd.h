#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// Sets or clears the password of one account; the opener fills Txtid.
// Menu: none; the button 设置密码... of 系统 → 系统参数 (mnu_SysSet).
class frmUserPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmUserPwd(QWidget *parent = nullptr);

    QGroupBox *Frameuser;
    QLineEdit *txtNewPWD;
    QLineEdit *ConfirmPwd;
    QLineEdit *Txtid;
    QPushButton *CmDOk;
    QPushButton *CmdCancel;

    void CmDOk_Click();
    void CmdCancel_Click();
};
