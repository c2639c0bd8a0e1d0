#pragma once

#include "DataFormatDialog.h"

// "Excel学生信息数据格式": the layout of the student information file and
// its blank file.
class frmExcelStsFormat : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelStsFormat(QWidget *parent = nullptr);
};
