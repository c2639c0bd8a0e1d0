#pragma once

#include "TrackingDialog.h"

// "报表设置(双次成绩跟踪明细表)": this exam against one other (上次), with the
// change of every tracked column; "Word报表" writes it as a document.
// Menu: 成绩明细表 → 双次成绩跟踪表 (mnu_TwoTestGenZong).
class frmScoresRptTwoTestGenZong : public TrackingDialog {
    Q_OBJECT
public:
    explicit frmScoresRptTwoTestGenZong(const Exam &mainExam, QWidget *parent = nullptr);

    QComboBox *CmbXueqiEx, *CmbTesttypeEx;

    void showGenZongTitle() override;
};
