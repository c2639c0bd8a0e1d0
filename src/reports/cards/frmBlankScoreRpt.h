#pragma once

#include "CardLayouts.h"

#include "reports/framework/ReportDialogFrame.h"

// 空白学生成绩表: the roll of one class with an empty column for each
// ticked subject, one or two lists a page.
class frmBlankScoreRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    // The main window's year and grade.
    explicit frmBlankScoreRpt(const Exam &mainExam, QWidget *parent = nullptr);

    void iniRptTitle() override;
    void CmbYear_Click() override;
    void cmbNj_Click() override;
    void lstCls_Click() override;
    void lstSubs_Click() override {} // a tick of a subject sets off nothing
    void Optcls_Click(int index) override;
    bool checkRptSelection() override;

    // The current class entry; empty when none is.
    QString selectedClass() const;
    // "编号", "姓名", "性别", then the ticked subjects in list order.
    QStringList captions() const;
    BlankScoreExtras blankScoreExtras() const;

    QLineEdit *txtTips;
};
