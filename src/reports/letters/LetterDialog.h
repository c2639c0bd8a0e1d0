#pragma once

#include "LetterReports.h"
#include "reports/scoredetail/frmScoresRpt.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QRadioButton;

// What the two letter-grade dialogs add alike to the score detail dialog
// they are built on: the group "等级标签" on the tab "班/等级名称" with its four
// presets and five label boxes, the column lists with letter columns, the
// refusals of "定义" and the checks of the labels.
// Menu: 成绩明细表 → ABCD成绩简明表 (mnu_ABCDScore) and ABCD成绩详细表 (mnu_ABCDScoreDetail).
class LetterDialog : public frmScoresRpt {
    Q_OBJECT
public:
    LetterDialog(const Exam &mainExam, const FrameParts &parts, int kind, QWidget *parent);

    QGroupBox *frameDengji;
    std::array<QRadioButton *, 4> optDengji;
    QLineEdit *TxtA, *txtB, *txtC, *txtD, *txtE;

    void optDengji_Click(int index);
    // The five labels, an empty box as its letter.
    QStringList labels() const;

    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

private:
    int m_kind;
};
