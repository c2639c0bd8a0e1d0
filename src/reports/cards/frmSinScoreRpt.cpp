/*
 * Sets the starting paper and print faces of the single-exam card dialog and hands its choices to
 * buildSinScoreRpt, reading them from the controls at each run.
 */
#include "frmSinScoreRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

frmSinScoreRpt::frmSinScoreRpt(const Exam &mainExam, QWidget *parent)
    : CardDialog(mainExam, QStringLiteral("24"), QStringLiteral("学生单次成绩报送单"),
                 {QStringLiteral("页面设置"), QStringLiteral("班级名称"), QStringLiteral("数据表格"),
                  QStringLiteral("标题注脚")},
                 parent)
{
    start.paperName = QStringLiteral("B5(18.2 x 25.7厘米)");
    CanvasFont header;
    header.Size = 15;
    setTextStyle(txtbiaotou, header, Qt::black);
    CanvasFont data;
    data.Size = 10.5;
    setTextStyle(txtData, data, Qt::black);
    setJob({[this](ReportCanvas &rpt, const RptSettings &s, const Progress &p) {
                buildSinScoreRpt(rpt, s, sinScoreExtras(), p);
            },
            {}});
}

void frmSinScoreRpt::iniRptForm()
{
    CardDialog::iniRptForm();
    // B5 starts upright, 18.2 x 25.7, although its paper entry turns it.
    opt[0]->setChecked(true);
    // setChecked raises no clicked signal, so the handler is called here directly.
    opt_Click(0);
}

void frmSinScoreRpt::iniRptTitle()
{
    if (cmbcls->currentText().isEmpty())
        return;
    txtMaintitle->clear();
    txtMaintitle->setText(CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText()
                          + cmbNj->currentText() + classPart() + QStringLiteral("成绩报送单"));
}

SinScoreExtras frmSinScoreRpt::sinScoreExtras()
{
    SinScoreExtras x;
    // The layout takes a value of 0 or more as one class to print, and a negative one as all
    // classes but the unticked.
    x.cls = classValue();
    // The tick is read but not cleared, so each output works the totals and ranks out again while
    // it is set.
    x.calcAgain = CheckCalAgain->isChecked();
    x.subjects = cardSubjects();
    x.ticked = tickedClasses();
    x.unticked = untickedClasses();
    return x;
}
