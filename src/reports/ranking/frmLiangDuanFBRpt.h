#pragma once

#include "RankingDialog.h"
#include "RankingReport.h"

class QComboBox;
class QLineEdit;

// 报表设置(各科两端分布一览表): the first and the last N students of every
// ticked subject and of their total, in one class or the ticked classes.
// Menu: 综合报表 → 各科两端人数分布表 (mnu_LiangDuanFenBu).
class frmLiangDuanFBRpt : public RankingDialog {
    Q_OBJECT
public:
    explicit frmLiangDuanFBRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptForm() override;
    void iniRptTitle() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    bool checkRptSelection() override;
    // The scope list: the ticked classes, then the group items; the first
    // is chosen.
    void iniClsScope();
    BothEndsSettings bothEndsSettings() const;

    QComboBox *cmbcls;
    QLineEdit *txtQianN, *txtHouN;
    QWidget *endsTab;
};
