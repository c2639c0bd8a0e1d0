#pragma once

#include "frmImportExcel.h"

// The import dialog of score files of two grades that share the exam rooms.
// Menu: 成绩 → 导入Excel成绩(双年级考室合编) (mnu_TwoNjExcelScore).
class frmImportExcelTwoNJ : public frmImportExcel {
    Q_OBJECT
public:
    explicit frmImportExcelTwoNJ(QWidget *parent = nullptr);
};
