#pragma once

#include "DataFormatDialog.h"

// The description of the plain score file.
class frmExcelDataFormat : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormat(QWidget *parent = nullptr);
};
