#pragma once

#include "DataFormatDialog.h"

// The description of the two-paper score file.
// Menu: 成绩 → Excel成绩文件格式(AB卷) (mnu_ExcelScoreDataFormatAB), and the format
//   button of 导入Excel成绩(AB卷).
class frmExcelDataFormatAB : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormatAB(QWidget *parent = nullptr);
};
