#pragma once

#include "frmImportExcel.h"

// The import dialog of score files by exam room and seat, opened from the entry by room.
// Menu: none; the import button of 成绩 → 按考室成绩录入 (mnu_ScoreInputByKS).
class frmImportExcelByKSNum : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelByKSNum(QWidget *parent = nullptr);
};
