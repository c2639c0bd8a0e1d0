#pragma once

#include "KaoShiRptDialog.h"

// 考试成绩空表(按考室分页): a room's students in seat order above empty columns for the scores.
// Menu: 考试管理 → 含有学生信息考试成绩空表(按考室) (mnu_KaoShiBlankScore).
class frmTestScoreBlank : public KaoShiRptDialog {
    Q_OBJECT
public:
    explicit frmTestScoreBlank(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
