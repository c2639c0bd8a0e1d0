#pragma once

#include "DataFormatDialog.h"

// The description of the plain score file.
// Menu: 成绩 → Excel成绩文件格式 (mnu_ExcelScoreDataFormat), and the format button of
//   导入Excel成绩.
class frmExcelDataFormat : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormat(QWidget *parent = nullptr);
};
