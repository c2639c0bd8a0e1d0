#pragma once

#include "StandardScores.h"
#include "frmScoresRpt.h"

class QLineEdit;

// "报表设置--学生成绩明细表(标准分及原始分)": the score detail sheet with
// every subject and total as raw and standard score, fitted on one page.
// The score detail dialog with the report type fixed on "班级(年级)明细表"
// (its group hidden), no style choice, and the group "定义标准分".
// Menu: 成绩明细表 → 成绩明细(含标准分) (mnu_YanShiAndStandardScore).
class frmStandardScoresRpt : public frmScoresRpt {
    Q_OBJECT
public:
    explicit frmStandardScoresRpt(const Exam &mainExam, QWidget *parent = nullptr);

    // "定义标准分": scale and base.
    QLineEdit *txtBiaoZhun, *txtBiaozhunJifen;

    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    StandardScoreDef standardDef() const;
};
