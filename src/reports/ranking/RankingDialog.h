#pragma once

#include "reports/framework/ReportDialogFrame.h"

class QCheckBox;

// What the four ranking dialogs share on the frame: the rank style box
// "名次不连续" ticked and shown under every range (its negation is the rank
// style of the report), their start values, the footnote "总分=" + the
// ticked subjects, and the refusal of "定义" without a grade.
// Menu: 综合报表 → 总分前N名分布表(自定义), 各科两端人数分布表, 各班总分名次明细表 and 各班单科名次明细表
//   (RankingCommands.cpp).
class RankingDialog : public ReportDialogFrame {
    Q_OBJECT
public:
    RankingDialog(const Exam &mainExam, const FrameParts &parts, QWidget *parent);

    void showSubsTitle() override;
    RptSettings readSettings() override;

    // The frame's coefficient box, on the dialog's own tab.
    QCheckBox *Checkdiscount;

protected:
    // Whether showSubsTitle writes the footnote.
    bool subjectsInFootnote = true;
    // Whether the coefficient box counts in this report.
    bool discountRead = true;
    // A number box of the dialog's tab, normalised by the check: false
    // (with the message naming the box) when it is above 32767.
    bool normaliseRankBox(QLineEdit *box, int defaultValue, const QString &boxName, QWidget *tab);
    QCheckBox *makeDiscountBox(QWidget *tab);
};
