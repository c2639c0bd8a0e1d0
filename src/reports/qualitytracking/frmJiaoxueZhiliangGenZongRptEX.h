#pragma once

#include "frmJiaoxueZhiliangGenZongRpt.h"

// "报表设置(教学质量对比跟踪表--分段统计)": the tracking dialog in the segment
// form, with its own footnote and notes.
// Menu: 综合报表 → 教学质量跟踪表(分段统计)② (mnu_JiaoXueZhiLiangGenZongEX).
class frmJiaoxueZhiliangGenZongRptEX : public frmJiaoxueZhiliangGenZongRpt {
public:
    explicit frmJiaoxueZhiliangGenZongRptEX(const Exam &mainExam, QWidget *parent = nullptr);
};
