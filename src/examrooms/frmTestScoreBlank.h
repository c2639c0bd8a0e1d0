#pragma once

#include "KaoShiRptDialog.h"

// 考试成绩空表(按考室分页): a room's students in seat order above empty columns for the scores.
class frmTestScoreBlank : public KaoShiRptDialog {
    Q_OBJECT
public:
    explicit frmTestScoreBlank(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
