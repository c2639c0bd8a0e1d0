#pragma once

#include "frmJiaoxueZhiliangRpt.h"

// "报表设置--教学质量一览表(分段统计)": the cross dialog in the segment form.
// Its canvas outputs take 200 twips off the page instead of 400 and leave
// the total out (no "总分" block, no working total); its document takes
// 400 off and carries the total as the cross dialog does. Every output
// stores the total's lines as the cross dialog's do, so that its buttons
// answer alike.
// Its segments are always the ticked ones.
// Menu: 综合报表 → 教学质量一览表(分段统计)② (mnu_JiaoXueZhiLiangEX).
class frmJiaoxueZhiliangRptEX : public frmJiaoxueZhiliangRpt {
    Q_OBJECT
public:
    explicit frmJiaoxueZhiliangRptEX(const Exam &mainExam, QWidget *parent = nullptr);

    RptSettings readSettings() override;
    std::pair<RptSettings, QualityExtras> documentRequest() override;
};
