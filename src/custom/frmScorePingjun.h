#pragma once

#include "UdtDialog.h"

// "平均分排名表": each chosen class's average in every item, its rank among
// the classes and its teachers.
// Menu: 成绩明细表 → 自定义平均分排名表 (mnu_PJF).
class frmScorePingjun : public UdtDialog {
    Q_OBJECT
public:
    explicit frmScorePingjun(const Exam &mainExam, QWidget *parent = nullptr);
    void cmdExcel_Click() override;
};
