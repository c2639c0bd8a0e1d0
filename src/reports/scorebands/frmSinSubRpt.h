#pragma once

#include "frmZongFenRpt.h"

// 报表设置(单科分数段分布情况一览表): one subject's band distribution with
// the names behind the top scores. The total-score dialog with the subject
// chosen in a combo, the tab "单科分数段" and the band grid over the one
// band set of every subject (tSinSubShuduan); no document.
// Menu: 成绩明细表 → 单科分数段细化表 (mnu_SinSub).
class frmSinSubRpt : public frmZongFenRpt {
    Q_OBJECT
public:
    explicit frmSinSubRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    void iniRptSubsList() override {}
    void lstSubs_Click() override { CmbSubs_Click(); }
    void CmbSubs_Click();
    void showSubsMaxs() override;
    void CmdApply_Click() override;
    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;
    std::optional<QString> topXApplyOwn(const Progress &progress) const override;

    // The band settings of the report: the subject's own score, counted
    // and named as it stands.
    BandSettings sinSubSettings();
};
