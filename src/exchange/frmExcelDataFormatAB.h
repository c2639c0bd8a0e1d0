#pragma once

#include "DataFormatDialog.h"

// The description of the two-paper score file.
class frmExcelDataFormatAB : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormatAB(QWidget *parent = nullptr);
};
