#pragma once

#include "KaoShiPrintDialog.h"

// 打印考室门签: the sign on a room's door.
class frmKaoShiMenQian : public KaoShiPrintDialog {
    Q_OBJECT
public:
    explicit frmKaoShiMenQian(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
};
