#pragma once

#include "DataFormatDialog.h"

// The description of the score file of two grades sharing the exam rooms.
// Menu: 成绩 → 双年级考场合并Excel成绩文件格式 (mnu_ExcelScoreDataFormatDNJ), and the format
//   button of 导入Excel成绩(双年级考室合编).
class frmExcelDataFormatDNJ : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormatDNJ(QWidget *parent = nullptr);
};
