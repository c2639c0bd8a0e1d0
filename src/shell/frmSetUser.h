#pragma once

#include "Rights.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The user editor: adds or changes an account other than "管理员", its type
// and its rights. The opener sets the caption, CmdOK's caption ("添加" or
// "保存"), Txtid and, to change an account, ComboUser's text.
// Menu: none; the buttons 添加 and 属性 of 系统 → 系统参数 (mnu_SysSet).
class frmSetUser : public QDialog {
    Q_OBJECT
public:
    explicit frmSetUser(QWidget *parent = nullptr);

    QTabWidget *SSTab;
    // 常   规
    QComboBox *ComboUser;
    QLineEdit *txtFun;
    QLineEdit *txtDescription;
    QLineEdit *Txtid;
    // 组成员
    std::array<QRadioButton *, 3> OptType;
    QComboBox *CmbOthers;
    // 基本权限, 扩展权限
    std::array<QCheckBox *, kMenuRightCount> ItemQX;
    // 成绩管理权限
    QListWidget *lstNJ;
    QLineEdit *TxtCls;
    QListWidget *lstCls;
    QListWidget *lstSubs;

    QPushButton *CmdOK;
    QPushButton *CmdCancel;

    // The opener's refill of its user list, run after a save and on return.
    std::function<void()> iniLVUser;

    void iniFrmSetUser();
    void iniComboUser();
    void iniCmbGroups();
    void iniLstClsOfUser();
    void loadUser();
    bool checkUserInput();
    bool saveUser();

    void OptType_Click(int index);
    void CmbOthers_Click();
    void CmdOK_Click();
    void CmdCancel_Click();

    // The option chosen, -1 for none.
    int chosenType() const;

private:
    void buildPages();
    void chooseType(int index);
    bool m_fillingCls = false;
};
