#pragma once

#include "DataFormatDialog.h"

// "Excel学生信息数据格式": the layout of the student information file and
// its blank file.
// Menu: 名单 → Excel学生信息格式 (mnu_ExcelStsDataFormat), and the button Excel格式 of 名单
//   → 学生信息名单.
class frmExcelStsFormat : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelStsFormat(QWidget *parent = nullptr);
};
