#pragma once

#include "frmImportExcel.h"

// The import dialog of score files of two grades that share the exam rooms.
class frmImportExcelTwoNJ : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelTwoNJ(QWidget *parent = nullptr);
};
