#pragma once

#include "ScoreList.h"
#include "reports/framework/ReportDialogFrame.h"

#include <array>

class ColumnListsPanel;
class QGridLayout;
class QGroupBox;

// "报表设置(成绩明细表)": the options of a class's or the grade's score detail
// list, ranking list and score strips, each in lines or boxes style. The
// report frame with the tab "成绩明细": report type and style, sort item and
// direction, class scope, coefficients, and the column lists.
// Menu: 成绩明细表 → 成绩明细一览表 (mnu_ScoresRpt).
class frmScoresRpt : public ReportDialogFrame {
    Q_OBJECT
public:
    explicit frmScoresRpt(const Exam &mainExam, QWidget *parent = nullptr);

    // "成绩明细".
    QComboBox *cmbPaiXuItem, *cmbcls;
    std::array<QRadioButton *, 2> optPaixu;
    QCheckBox *Checkdiscount;
    ColumnListsPanel *columnLists;
    std::array<QRadioButton *, 3> optRptType;
    std::array<QRadioButton *, 2> optStytle;
    QGroupBox *typeGroup, *styleGroup; // "报表类别", "报表样式"
    // Sort items after the fixed ones.
    QStringList sortTail;

    void iniRptForm() override;
    void iniRptTitle() override;
    void cmbNj_Click() override;
    int columnsOnPaper(const QString &paper, int index) const override;
    void Optcls_Click(int index) override;
    void lstCls_Click() override;
    void lstSubs_Click() override;
    void cmdClsQianJiming_Click() override;
    bool checkRptSelection() override;
    RptSettings readSettings() override;

    void iniPaiXuItem();
    void iniClsScope();
    void optRptType_Click(int index);
    void cmbcls_Click();

    // What the chosen layout takes besides the settings record.
    ScoreListExtras extras() const;
    int reportType() const; // 0 detail list, 1 ranking list, 2 strips
    int reportStyle() const; // 0 lines, 1 boxes

protected:
    // The title's exam part: year, grade, the class scope (the class in
    // Chinese numerals when so named), semester and exam type.
    QString examTitle() const;
    // The dialogs built on this one: their own parts of the frame.
    frmScoresRpt(const Exam &mainExam, const FrameParts &parts, QWidget *parent);
    QGridLayout *detailGrid; // the tab "成绩明细"

private:
    QWidget *buildDetailTab();
};
