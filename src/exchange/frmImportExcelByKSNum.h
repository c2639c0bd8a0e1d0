#pragma once

#include "frmImportExcel.h"

// The import dialog of score files by exam room and seat, opened from the entry by room.
class frmImportExcelByKSNum : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelByKSNum(QWidget *parent = nullptr);
};
