/*
 * Turns the choices in this dialog into a title and a set of extras for buildBlankScoreRpt. A
 * change of year or grade refills the class list and then the title; a change of class or numeral
 * style rewrites the title alone. The extras are read from the controls when the job runs, so
 * checkRptSelection has to pass first: it also corrects the number of lists in its text box.
 */
#include "frmBlankScoreRpt.h"

#include "CardDialog.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/Selections.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

Exam yearAndGrade(const Exam &e)
{
    Exam out;
    out.year = e.year;
    out.grade = e.grade;
    return out;
}

} // namespace

frmBlankScoreRpt::frmBlankScoreRpt(const Exam &mainExam, QWidget *parent)
    : ReportDialogFrame(yearAndGrade(mainExam), cardFrameParts(false), parent)
{
    setUpCardFrame(*this, QStringLiteral("8"), QStringLiteral("空白学生成绩表"),
                   {QStringLiteral("页面设置"), QStringLiteral("班级名称"), QStringLiteral("数据表格"),
                    QStringLiteral("标题注脚")});
    txtTips = txtTitle;
    CheckCalAgain->hide();
    cmdrefreshSubs->hide();
    CmdPreview->setText(QStringLiteral("打印报表"));
    CmdSaveAS->setToolTip(QStringLiteral("转化为网页报表"));
    lstSubs->setToolTip(QStringLiteral("科目字段列表"));
    txtYejiaoheight->setText(QStringLiteral("0.5"));
    txtCols->setText(QStringLiteral("2"));
    CanvasFont title;
    title.Size = 12;
    setTextStyle(txtMaintitle, title, Qt::black);
    setJob({[this](ReportCanvas &rpt, const RptSettings &s, const Progress &) {
                buildBlankScoreRpt(rpt, s, blankScoreExtras());
            },
            {}});
}

void frmBlankScoreRpt::CmbYear_Click()
{
    cmbNj_Click();
}

void frmBlankScoreRpt::cmbNj_Click()
{
    {
        // The list's signals are held while it is refilled. The block ends with these braces, so
        // the title below is built from the finished list.
        const QSignalBlocker quiet(lstClsSingle);
        iniLstCls(classBox(), CmbYear->currentText(), cmbNj->currentText());
    }
    iniRptTitle();
}

void frmBlankScoreRpt::lstCls_Click()
{
    iniRptTitle();
}

void frmBlankScoreRpt::Optcls_Click(int index)
{
    picChinese->setVisible(index == 0);
    PicAlb->setVisible(index == 1);
    iniRptTitle();
}

QString frmBlankScoreRpt::selectedClass() const
{
    const QList<QListWidgetItem *> items = lstClsSingle->selectedItems();
    // With nothing selected this gives an empty string, which checkRptSelection refuses before an
    // output.
    return items.isEmpty() ? QString() : items.first()->text();
}

void frmBlankScoreRpt::iniRptTitle()
{
    const QString cls = classTitlePart(selectedClass(), Optcls[0]->isChecked());
    txtMaintitle->clear();
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + cls + QStringLiteral("成绩表"));
}

bool frmBlankScoreRpt::checkRptSelection()
{
    if (selectedClass().isEmpty()) {
        msgInfo(QStringLiteral("请您指定要报表的班级.谢谢!"));
        return false;
    }
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您至少要指定一个科目字段来报表(须打勾)!"));
        return false;
    }
    // A count of 0 or 3 is replaced by 2, while 1 stands. The text box itself is changed because
    // blankScoreExtras reads it again.
    const int lists = int(typedNumber(txtCols));
    if (lists == 0 || lists > 2)
        txtCols->setText(QStringLiteral("2"));
    return true;
}

QStringList frmBlankScoreRpt::captions() const
{
    // The three fixed captions come first, so two ticked subjects give five columns.
    QStringList c{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")};
    c += lstSubs->ticked();
    return c;
}

BlankScoreExtras frmBlankScoreRpt::blankScoreExtras() const
{
    BlankScoreExtras x;
    x.cls = getClsFromLabel(selectedClass());
    x.cols = int(typedNumber(txtCols));
    x.captions = captions();
    return x;
}
