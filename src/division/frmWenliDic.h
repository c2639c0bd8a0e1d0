#pragma once

// Menu: none; the buttons 平衡分班 and 进度分班 of 分班 → 文理分班 (mnu_WenliDic).

#include "DicRunDialog.h"

// The arts/science division dialogs, opened from the arts/science platform:
// a science total and an arts total, the classes ticked as science classes
// (the others are arts classes), and in the two-speed dialog each stream's
// first-progress classes.
class WenliDicDialog : public DicRunDialog {
public:
    TickList *lstLikeSubs; // the base's subject list
    QLineEdit *lblLikeZF;  // the base's formula box
    TickList *lstWenkeSubs;
    QLineEdit *lblWenkeZF;
    TickList *lstClss;
    // The two-speed dialog's lists; null in the balance dialog.
    TickList *lstLikeFirstCls = nullptr;
    TickList *lstWenkeFirstcls = nullptr;

    void lstWenkeSubs_Click();
    // The two-speed dialog: the ticked classes into the science list, the
    // others into the arts list, none ticked.
    void fillFirstClsLists();
    // False, after its message, when the run cannot start; an empty class
    // count becomes 10.
    bool checkWenliDicInput();
    void CmdDic_Click() override;

protected:
    WenliDicDialog(frmGeneraldic &platform, bool twoSpeed);
    // The class list 1班 to N班 again, unticked.
    void classCountChanged() override;

private:
    QString runName() const;
    void refuse(const QString &text);

    bool m_twoSpeed;
};

// "文理平衡分班".
class frmWenliBalanceDic : public WenliDicDialog {
public:
    explicit frmWenliBalanceDic(frmGeneraldic &platform);
};

// "文理进度分班(双进度)".
class frmWenliProgressDic : public WenliDicDialog {
public:
    explicit frmWenliProgressDic(frmGeneraldic &platform);
};
