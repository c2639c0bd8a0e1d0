#pragma once

#include "TrackingDialog.h"

// "报表设置(多次成绩跟踪明细表)": this exam beside three others (①, ②, ③);
// no document.
// Menu: 成绩明细表 → 多次成绩跟踪表 (mnu_MoreTestgenZong).
class frmScoresRptMoreTestGenZong : public TrackingDialog {
    Q_OBJECT
public:
    explicit frmScoresRptMoreTestGenZong(const Exam &mainExam, QWidget *parent = nullptr);

    QComboBox *CmbXueqi2, *cmbTesttype2, *CmbXueqi3, *cmbTesttype3, *CmbXueqi4, *cmbTesttype4;

    void showGenZongTitle() override;
};
