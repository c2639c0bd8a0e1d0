#pragma once

#include "UdtDialog.h"

// "复杂成绩单": the counted students of the chosen classes with the chosen
// items and their ranks, and the class and grade averages after each class.
// Menu: 成绩明细表 → 自定义复杂成绩单 (mnu_Score).
class frmScoreBB : public UdtDialog {
    Q_OBJECT
public:
    explicit frmScoreBB(const Exam &mainExam, QWidget *parent = nullptr);
    void cmdExcel_Click() override;
};
