#pragma once

#include "KaoShiPrintDialog.h"

// 考生考试证报表: an admission card for each student of a class or of the grade.
// Menu: 考试管理 → 打印考试证表(按班级) (mnu_PrintKaoShiZheng).
class frmKaoShiZhengRpt : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiZhengRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
