#pragma once

#include "DivisionReports.h"

#include "reports/framework/ReportDialogFrame.h"

#include <array>

// 分班总分人数分布一览表: how many students of each divided class have a
// division total in each score band.
// Menu: 分班 → 分班人数分布表 (mnu_DicstsFenbu).
class frmDicStsZFFenBuRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmDicStsZFFenBuRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    // What an output reads besides the frame's settings; writes the
    // definition of the totals into the footnote box.
    FenBuOptions fenBuOptions();

    QLineEdit *txtStart, *txtEnd, *txtjiange;
    std::array<QRadioButton *, 3> OptStyle;
    QWidget *bandTab;

private:
    bool refuse(const QString &text, QWidget *box);
    FenBuOptions m_options;
};

// Registers mnu_StsMingdan and mnu_DicstsFenbu.
void registerDivisionReportCommands();
