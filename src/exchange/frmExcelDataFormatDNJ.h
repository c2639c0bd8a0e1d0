#pragma once

#include "DataFormatDialog.h"

// The description of the score file of two grades sharing the exam rooms.
class frmExcelDataFormatDNJ : public DataFormatDialog {
    Q_OBJECT
public:
    explicit frmExcelDataFormatDNJ(QWidget *parent = nullptr);
};
