#pragma once

#include "DicRunDialog.h"

// "进度分班(双进度班)": the options of a two-speed division, the ticked
// classes taking the best students, and its run.
// Menu: none; the button 进度分班 of 分班 → 通用分班 (mnu_generalDiC).
class frmProgressDic : public DicRunDialog {
public:
    explicit frmProgressDic(frmGeneraldic &platform);

    TickList *lstClss;

    void CmdDic_Click() override;

protected:
    // Every change of the class count lists classes 1 to N again, unticked.
    void classCountChanged() override;
};
