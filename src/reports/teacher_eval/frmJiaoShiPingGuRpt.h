#pragma once

#include "TeacherEvalModel.h"
#include "reports/framework/ReportDialogFrame.h"

#include <array>

class EvaluationRows;
class QualityLevelsTab;

// "教师教学评估表": the report dialog frame with the tab "等级、分数段" of the
// teaching-quality dialogs (level names and segments, no total) and its
// pages "教师评估值公式" and "高级定义". The footnote follows the formula and
// the ticked classes.
// Menu: 综合报表 → 教师教学质量评价表 (mnu_TeJiaoXue).
class frmJiaoShiPingGuRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmJiaoShiPingGuRpt(const Exam &mainExam, QWidget *parent = nullptr);

    QualityLevelsTab *levelsTab;
    EvaluationRows *evalRows;
    QLineEdit *txtBiaoZhun, *txtBiaozhunJifen;
    std::array<QRadioButton *, 3> OptStyle;

    void iniRptForm() override;
    void iniRptTitle() override;
    void lstCls_Click() override;
    bool checkRptSelection() override;

    // What the table and the document read of the dialog's own options.
    TeacherEvalOptions evalOptions() const;
    // The two footnotes the handlers write.
    void writeRowFootnote();
    void writeClassFootnote();
};
