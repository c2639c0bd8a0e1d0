/*
 * Lets the user pick one class, tick and order the roster's fields and set the number of lists per
 * page, then hands these choices to the roster layout. The constructor adds the field list to the
 * frame's class pane and sets a job that reads the widgets only when it lays out. Filling the form
 * ends in a chain: the year handler calls the grade handler, which reloads the classes and
 * rebuilds the title. The selection check and the options read the same widgets, so a column count
 * corrected by the check is the one the layout gets.
 */
#include "frmDicStsRpt.h"

#include "DialogSetup.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/TextRoutines.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"
#include "sheet/MainExam.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

frmDicStsRpt::frmDicStsRpt(QWidget *parent) : ReportDialogFrame(Exam{}, divisionReportParts(false), parent)
{
    setUpDivisionReport(*this, QStringLiteral("7"), QStringLiteral("学生名单报表打印"));
    start.heightDeduction = 200;
    mainTab->setTabText(0, QStringLiteral("页面设置"));
    mainTab->setTabText(1, QStringLiteral("班级名称"));
    txtYejiaoheight->setText(QStringLiteral("0.5"));
    txtCols->setText(QStringLiteral("2"));

    // The field list with its arrows, under the class list.
    QWidget *left = lstClsSingle->parentWidget();
    auto *fields = new QWidget(left);
    auto *fl = new QVBoxLayout(fields);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(new QLabel(QStringLiteral("字段"), fields));
    lstFlds = new TickList(fields);
    lstFlds->setToolTip(QStringLiteral("字段列表"));
    fl->addWidget(lstFlds);
    auto *arrows = new QHBoxLayout;
    CmdUp = new QPushButton(QStringLiteral("↑"), fields);
    CmdDown = new QPushButton(QStringLiteral("↓"), fields);
    arrows->addWidget(CmdUp);
    arrows->addWidget(CmdDown);
    fl->addLayout(arrows);
    // The cast needs the pane's layout to be a QVBoxLayout. The list goes in at position 2 with a
    // stretch of 1, so it shares the spare height.
    static_cast<QVBoxLayout *>(left->layout())->insertWidget(2, fields, 1);
    // One class is chosen at a time: the line of the classes counted says
    // nothing here.
    lblClssTitle->hide();
    // The label is found by its exact text, so it would show again if the frame worded it
    // differently.
    for (QLabel *l : left->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("参加计算的班级="))
            l->hide();

    connect(CmdUp, &QPushButton::clicked, this, [this] { CmdUp_Click(); });
    connect(CmdDown, &QPushButton::clicked, this, [this] { CmdDown_Click(); });
    setJob(stsNameJob([this] { return stsNameOptions(); }));
}

void frmDicStsRpt::iniRptForm()
{
    iniPaperList();
    iniPaperSourceList();
    // The year and grade of the main window; without one, the current
    // school year and no grade, so the class list waits for the user's.
    {
        // Filling the boxes would otherwise emit change signals while they are half set. The
        // blockers end with this block, and CmbYear_Click is then called once by hand to load the
        // classes for the final choice.
        const QSignalBlocker quietYear(CmbYear), quietGrade(cmbNj);
        ComboBoxAdapter years(CmbYear), grades(cmbNj);
        iniCmbYear(years);
        iniCmbGrade(grades);
        // Cleared before pickMainExam, since clearing it afterwards would wipe out the grade taken
        // from the main window.
        cmbNj->setCurrentIndex(-1);
        pickMainExam(ExamBoxes{{CmbYear}, {}, {cmbNj}, {}});
    }
    CmbYear_Click();
    iniFldList();
}

void frmDicStsRpt::iniFldList()
{
    // These captions are also keys: the layout passes them to getFieldOfCaption to find the data
    // fields, so a caption changed here must be known there too.
    lstFlds->setItems({QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")});
    lstFlds->setTicked({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别")});
}

// The grade handler reads both boxes, so a new year needs the same reload as a new grade.
void frmDicStsRpt::CmbYear_Click()
{
    cmbNj_Click();
}

void frmDicStsRpt::cmbNj_Click()
{
    {
        // Refilling the list changes its selection; with its signals held back the title is built
        // once, from the finished list.
        const QSignalBlocker quiet(lstClsSingle);
        iniLstCls(classBox(), CmbYear->currentText(), cmbNj->currentText());
    }
    iniRptTitle();
}

void frmDicStsRpt::lstCls_Click()
{
    iniRptTitle();
}

// The title depends on which class naming is chosen, so it is rebuilt along with the switch of
// panels.
void frmDicStsRpt::Optcls_Click(int index)
{
    picChinese->setVisible(index == 0);
    PicAlb->setVisible(index == 1);
    iniRptTitle();
}

// Replaces whatever stands in the title box, so a title typed by hand lasts only until the next
// change of year, grade, class or class naming.
void frmDicStsRpt::iniRptTitle()
{
    const QString label = selectedClass();
    txtMaintitle->clear();
    txtMaintitle->setText(stsNameTitle(CmbYear->currentText(), cmbNj->currentText(), label, Optcls[0]->isChecked()));
}

QString frmDicStsRpt::selectedClass() const
{
    const QList<QListWidgetItem *> items = lstClsSingle->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// The order of the list is the order of the printed columns, so moving an entry moves its column
// in every list on the page.
void frmDicStsRpt::CmdUp_Click()
{
    moveListItemUp(lstFlds->box());
}

void frmDicStsRpt::CmdDown_Click()
{
    moveListItemDown(lstFlds->box());
}

bool frmDicStsRpt::checkRptSelection()
{
    if (selectedClass().isEmpty()) {
        msgInfo(QStringLiteral("请您指定要报表的班级.谢谢!"));
        return false;
    }
    if (lstFlds->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请您至少要指定一个字段来报表(须打勾)!"));
        return false;
    }
    // More lists than a page can be split into would break the layout.
    if (typedNumber(txtCols) > 255) {
        mainTab->setCurrentIndex(2);
        msgInfo(QStringLiteral("每页栏数不能大于255!"));
        return false;
    }
    // The fraction is cut off before the test: 0.5 counts as 0 and is replaced by 2, while 2.7
    // passes and stsNameOptions takes it as 2.
    if (int(typedNumber(txtCols)) == 0)
        txtCols->setText(QStringLiteral("2"));
    return true;
}

StsNameOptions frmDicStsRpt::stsNameOptions()
{
    StsNameOptions o;
    o.cls = getClsFromLabel(selectedClass());
    o.cols = int(typedNumber(txtCols));
    o.fields = lstFlds->ticked();
    return o;
}
