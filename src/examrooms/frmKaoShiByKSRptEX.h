#pragma once

#include "KaoShiRptDialog.h"

// 考室安排表(按考室分页)---样式②: a room's list above the plan of its desks.
// Menu: 考试管理 → 考场安排表(按考室分页②) (mnu_KaoShiAnPaiBiaoByKSex).
class frmKaoShiByKSRptEX : public KaoShiRptDialog {
    Q_OBJECT
public:
    explicit frmKaoShiByKSRptEX(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
