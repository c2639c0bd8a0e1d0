#pragma once

#include "DicRunDialog.h"

// "平衡分班": the options of a balance division over classes 1 to N, and
// its run.
// Menu: none; the button 平衡分班 of 分班 → 通用分班 (mnu_generalDiC).
class frmBalanceDic : public DicRunDialog {
public:
    explicit frmBalanceDic(frmGeneraldic &platform);

    // False, after its message, when the run cannot start; an empty class
    // count becomes 10.
    bool checkBalanceInput();
    void CmdDic_Click() override;
};
