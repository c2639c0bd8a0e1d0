#pragma once

#include "LetterDialog.h"

// "报表设置(ABCD成绩简明表)": the letter-grade summary, a list or score strips
// of the chosen columns with a letter beside each subject, in lines or
// boxes style. No word-processor output.
// Menu: 成绩明细表 → ABCD成绩简明表 (mnu_ABCDScore).
class frmScoresABCDRpt : public LetterDialog {
    Q_OBJECT
public:
    explicit frmScoresABCDRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    bool checkRptSelection() override;
};
