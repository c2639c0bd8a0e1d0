#pragma once

#include "frmZongFenRpt.h"

class QComboBox;

// 报表设置(各科分数段人数分布情况一览表): every ticked subject's bands per
// class. The total-score dialog with the tab "各科分数段": each subject's
// own bands (tSinSubShuduanEx) edited one subject at a time, the subject
// chosen in CmbSubs, shown with "自定义".
// Menu: 综合报表 → 各班各科分数段人数分布表 (mnu_SubAndCls).
class frmEachSubRpt : public frmZongFenRpt {
    Q_OBJECT
public:
    explicit frmEachSubRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    void CmbSubs_Click();
    void showSubsMaxs() override;
    void optZongFen_Click(int index);
    void CmdApply_Click() override;
    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;

    // The bands as the report reads them.
    EachSubSettings eachSubSettings();

private:
    void showGridCaption();
};
