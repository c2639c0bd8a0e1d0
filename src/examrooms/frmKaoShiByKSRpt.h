#pragma once

#include "KaoShiRptDialog.h"

// 考室安排表(按考室分页)---样式①: the students of one room or of every room, as a ruled list.
// Menu: 考试管理 → 考场安排表(按考室分页①) (mnu_KaoShiAnPaiBiaoByKS).
class frmKaoShiByKSRpt : public KaoShiRptDialog {
    Q_OBJECT
public:
    explicit frmKaoShiByKSRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
