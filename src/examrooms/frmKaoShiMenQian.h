#pragma once

#include "KaoShiPrintDialog.h"

// 打印考室门签: the sign on a room's door.
// Menu: 考试管理 → 打印考场门签 (mnu_PrintMenQian).
class frmKaoShiMenQian : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiMenQian(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
