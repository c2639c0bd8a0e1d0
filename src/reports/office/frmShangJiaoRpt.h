#pragma once

#include "OfficeReport.h"

#include "reports/framework/ReportDialogFrame.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// 上交主管部门统计表: the table a school sends to its education office. The
// frame's dialog without statistics range, scope and Apply (it counts the
// rows the last Apply of another dialog flagged), with the tab
// "分数段定义": the total and subject band definitions, the style, who
// fills the table in and when, and the coefficient choice.
// Menu: 综合报表 → 送交上级部门统计表 (mnu_ShongjiaoBiao, registered in
//   frmShangJiaoRpt.cpp).
class frmShangJiaoRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmShangJiaoRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    void CmbYear_Click() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    void lstSubs_Click() override;
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    void iniTianbaoDate();
    ShangJiaoExtras extras() const;

    QLineEdit *txtStart, *txtEnd, *txtjiange;
    QLineEdit *txtSinStart, *txtSinEnd, *txtSinJiange;
    std::array<QRadioButton *, 3> OptStyle;
    QLineEdit *txtTianBaoRen, *txtTianbaoDate;
    QCheckBox *Checkdiscount;
    QWidget *bandTab;

private:
    // The two-line footnote on the ticked classes.
    void writeClassFootnote();
    // The total bands from the ticked subjects' full marks, until the user
    // types bands of his own.
    void showTotalBandDefaults();
    bool m_ownTotalBands = false;
};

// mnu_ShongjiaoBiao: opens the dialog on the main window's exam.
void registerOfficeCommands();
