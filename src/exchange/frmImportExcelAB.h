#pragma once

#include "frmImportExcel.h"

// The import dialog of two-paper score files (a paper per column).
// Menu: 成绩 → 导入Excel成绩(AB卷) (mnu_importFromExcelAB).
class frmImportExcelAB : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelAB(QWidget *parent = nullptr);
};
