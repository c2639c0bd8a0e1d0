#pragma once

#include "RankingDialog.h"
#include "RankingReport.h"

class QLineEdit;

// 报表设置(各班总分名次段细化表): how each ticked class spreads over bands of
// the grade's ranks of the total.
// Menu: 综合报表 → 各班总分名次明细表 (mnu_ZongFenMingci).
class frmZongFenMingciDetailRpt : public RankingDialog {
    Q_OBJECT
public:
    explicit frmZongFenMingciDetailRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    bool checkRptSelection() override;
    RankBandSettings rankBandSettings() const;

    QLineEdit *txtStart, *txtjiange, *txtEnd;
    QWidget *bandTab;

protected:
    frmZongFenMingciDetailRpt(const Exam &mainExam, const FrameParts &parts, QWidget *parent);
    // The refusal when no subject is chosen.
    virtual void refuseNoSubject();

private:
    void build();
};
