#pragma once

#include "frmZongFenMingciDetailRpt.h"

// 报表设置(各班单科名次段细化表): the rank bands of one selected subject,
// ranked over the grade for this output.
// Menu: 综合报表 → 各班单科名次明细表 (mnu_DankeMingci).
class frmDankeMingciDetailRpt : public frmZongFenMingciDetailRpt {
    Q_OBJECT
public:
    explicit frmDankeMingciDetailRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    void lstSubs_Click() override;

protected:
    void refuseNoSubject() override;
};
