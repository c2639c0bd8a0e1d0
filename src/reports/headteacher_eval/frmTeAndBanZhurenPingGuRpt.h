#pragma once

#include "EvalFigures.h"
#include "reports/framework/ReportDialogFrame.h"

class EvaluationRows;
class QualityLevelsTab;

// "班主任及科任老师教学评估表": the report dialog frame with the tab
// "等级、分数段" (level names, segments, the total's lines and the page
// "定义班主任评估" with the five weighted rows). The footnote follows the
// formula, the counting form and the ticked classes. Before a report it
// fills the ticked segments' empty bounds and the weights, stores the
// total's lines, and puts "总分" last among the subjects when "启用总分项目"
// is ticked (a working total of the ticked subjects when "重新计算" is
// ticked too, never stored).
// Menu: 综合报表 → 班主任工作质量评估 (mnu_ClsMasterZhiliang).
class frmTeAndBanZhurenPingGuRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmTeAndBanZhurenPingGuRpt(const Exam &mainExam, QWidget *parent = nullptr);

    QualityLevelsTab *levelsTab;
    EvaluationRows *evalRows;

    void iniRptForm() override;
    void iniRptTitle() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    void lstSubs_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;
    std::function<void()> storedWithReport() override;

    // The footnote after a change of an item or a weight: "1." formula,
    // then the classes; after a class, form or operator change: the level
    // sentence, "2." formula, then the classes.
    void writeTwoLineFootnote();
    void writeThreeLineFootnote();
    // What the outputs read of the tab.
    EvalOptions evalOptions() const;
};
