#pragma once

#include "DivisionReports.h"

#include "reports/framework/ReportDialogFrame.h"

class TickList;

// 学生名单报表打印: the roster of one class of a divided grade, in several
// lists per page with the columns ticked and ordered in the field list.
class frmDicStsRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmDicStsRpt(QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    void CmbYear_Click() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;

    void iniFldList();
    void CmdUp_Click();
    void CmdDown_Click();
    StsNameOptions stsNameOptions();
    // The class entry chosen; empty when none is.
    QString selectedClass() const;

    TickList *lstFlds;
};
