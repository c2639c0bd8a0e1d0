#pragma once

#include "LetterDialog.h"

class QCheckBox;

// "报表设置(ABCD成绩详细表)": the letter-grade detail sheet and its document:
// score and letter of every subject and total, the letter counts and the
// rank of the weighted letter score, with the letter weights and the lowest
// totals of the letters A to D.
// Menu: 成绩明细表 → ABCD成绩详细表 (mnu_ABCDScoreDetail).
class frmScoresABCDRptDetail : public LetterDialog {
    Q_OBJECT
public:
    explicit frmScoresABCDRptDetail(const Exam &mainExam, QWidget *parent = nullptr);

    // "各等级所占的重要系数", "总分各等级".
    QLineEdit *txtAEx, *txtBEX, *txtCEx, *txtDEX;
    QLineEdit *txtAZF, *txtBZF, *txtCZF, *txtDZF;
    QCheckBox *blnRefresh;
    QLineEdit *txtZF;

    void iniRptTitle() override;
    void lstSubs_Click() override;
    bool checkRptSelection() override;
    void showSubsMaxs();
    void refreshZFDengji();
    // The weights, lines and labels an output takes.
    LetterDetailDef detailDef() const;
};
