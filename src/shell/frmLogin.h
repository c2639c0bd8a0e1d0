#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog of start-up when rights are on.
// Menu: none; start-up, when rights are on.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);

    bool LoginSucceeded = false;

    QComboBox *CmbUser;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QLabel *Label1;

    void iniCmbUser();
    bool checkUserPwd(const QString &userName, const QString &typed);
    void cmdOK_Click();
    void cmdCancel_Click();
};
