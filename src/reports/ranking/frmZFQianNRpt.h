#pragma once

#include "RankingDialog.h"
#include "RankingReport.h"

#include <array>

class QCheckBox;
class QLineEdit;

// 报表设置(总分前N名人数一览表): for up to four limits N, how many of each
// ticked class stand among the grade's first N of the total, and of the
// total and each subject.
// Menu: 综合报表 → 总分前N名分布表(自定义) (mnu_ZongFenQianN).
class frmZFQianNRpt : public RankingDialog {
    Q_OBJECT
public:
    explicit frmZFQianNRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    bool checkRptSelection() override;
    TopNSettings topNSettings() const;

    std::array<QLineEdit *, 4> txtFirstN;
    std::array<QCheckBox *, 4> checkPrint;
    QWidget *topNTab;
};
