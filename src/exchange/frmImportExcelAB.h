#pragma once

#include "frmImportExcel.h"

// The import dialog of two-paper score files (a paper per column).
class frmImportExcelAB : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelAB(QWidget *parent = nullptr);
};
