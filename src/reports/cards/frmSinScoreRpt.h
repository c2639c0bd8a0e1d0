#pragma once

#include "CardDialog.h"
#include "CardLayouts.h"

// 学生单次成绩报送单: one card per student of an exam, with the scores of
// the ticked subjects, the total and both ranks.
// Menu: 成绩明细表 → 单次成绩报送单 (mnu_SinScoreBaoSong).
class frmSinScoreRpt : public CardDialog {
    Q_OBJECT
public:
    // The main window's year, grade and semester; the exam type starts at
    // the first of testt whatever the main window shows.
    explicit frmSinScoreRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;

    SinScoreExtras sinScoreExtras();
};
