/*
 * Collects the score bands, counting form and classes for a table of how many students have a
 * division total in each band. The constructor adds a tab for the bands and the counting form to
 * the shared report frame. checkRptSelection refuses input that gives no usable bands or no class
 * columns. readSettings takes a snapshot of the choices into m_options, and the job hands that
 * snapshot to the layout, so readSettings has to run before a layout for changed input to count.
 */
#include "frmDicStsZFFenBuRpt.h"

#include "DialogSetup.h"

#include "core/ExamKey.h"
#include "core/Selections.h"
#include "division/DicMol.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

frmDicStsZFFenBuRpt::frmDicStsZFFenBuRpt(const Exam &mainExam, QWidget *parent)
    : ReportDialogFrame(mainExam, divisionReportParts(true), parent)
{
    setUpDivisionReport(*this, QStringLiteral("9"), QStringLiteral("分班总分人数分布一览表"));
    start.heightDeduction = 300;
    txtMaintitle->clear();
    txtYejiaoheight->setText(QStringLiteral("1"));

    bandTab = new QWidget;
    auto *tab = new QHBoxLayout(bandTab);
    auto *define = new QGroupBox(QStringLiteral("定义总分"), bandTab);
    auto *dg = new QGridLayout(define);
    txtStart = new QLineEdit(define);
    txtStart->setToolTip(QStringLiteral("起始分(较低分)"));
    txtEnd = new QLineEdit(define);
    txtEnd->setToolTip(QStringLiteral("终止分(较高分)"));
    txtjiange = new QLineEdit(define);
    const std::pair<const char16_t *, QLineEdit *> boxes[] = {
        {u"起始分", txtStart}, {u"终止分", txtEnd}, {u"间隔分", txtjiange}};
    int row = 0;
    // The label uses the current row and the box then advances it, so each pair shares one row of
    // the grid.
    for (const auto &[caption, box] : boxes) {
        box->setMaximumWidth(80);
        dg->addWidget(new QLabel(QString::fromUtf16(caption), define), row, 0);
        dg->addWidget(box, row++, 1);
        guardNumber(box, QString::fromUtf16(caption));
    }
    tab->addWidget(define);
    auto *style = new QGroupBox(QStringLiteral("统计方式"), bandTab);
    auto *sl = new QVBoxLayout(style);
    const char16_t *captions[3] = {u"小计", u"累计", u"小计/累计"};
    // A button's position here is the countForm value that fenBuOptions reports, so reordering the
    // captions would change the meaning of the number the layout receives.
    for (int i = 0; i < 3; ++i) {
        OptStyle[size_t(i)] = new QRadioButton(QString::fromUtf16(captions[i]), style);
        sl->addWidget(OptStyle[size_t(i)]);
    }
    OptStyle[0]->setChecked(true);
    tab->addWidget(style);
    tab->addStretch(1);
    mainTab->addTab(bandTab, QStringLiteral("总分分数段"));

    // Returns the stored options rather than reading the widgets, because fenBuOptions also reads
    // the plan and rewrites the footnote box.
    setJob(fenBuJob([this] { return m_options; }));
}

void frmDicStsZFFenBuRpt::iniRptTitle()
{
    txtMaintitle->clear();
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + QStringLiteral("分班总分人数分布一览表"));
}

void frmDicStsZFFenBuRpt::Optcls_Click(int index)
{
    ReportDialogFrame::Optcls_Click(index);
    iniRptTitle();
}

// Brings the band tab forward before setting the focus, so the box at fault is in view behind the
// message. The result is always false, which lets a check refuse and return in one statement.
bool frmDicStsZFFenBuRpt::refuse(const QString &text, QWidget *box)
{
    mainTab->setCurrentWidget(bandTab);
    if (box)
        box->setFocus();
    msgInfo(text);
    return false;
}

// Empty boxes are refused before any number is read, so each gets its own message. Input that
// passes has a step above 0 and no larger than the range, which also rules out equal start and end
// scores.
bool frmDicStsZFFenBuRpt::checkRptSelection()
{
    // Listed classes of which none is ticked would give a table without
    // columns.
    QVector<qint16> ticked;
    getSelCls(ticked, classBox());
    if (classBox().count() == 0 || ticked.isEmpty()) {
        msgInfo(QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
        return false;
    }
    if (txtStart->text().isEmpty())
        return refuse(QStringLiteral("请您输入起始分!"), txtStart);
    if (txtEnd->text().isEmpty())
        return refuse(QStringLiteral("请您输入终止分!"), txtEnd);
    if (txtjiange->text().isEmpty())
        return refuse(QStringLiteral("请您输入间隔分!"), txtjiange);
    const double low = typedNumber(txtStart), high = typedNumber(txtEnd);
    const double step = typedNumber(txtjiange);
    if (high < low)
        return refuse(QStringLiteral("起始分不能大于终止分!"), txtEnd);
    // Compared as float so that rounding in the subtraction does not refuse a step equal to the
    // range. From 0.1 to 0.3 the difference in double falls just below 0.2, but as float the two
    // are equal and the step of 0.2 passes.
    if (float(high - low) < float(step))
        return refuse(QStringLiteral("间隔分不能大于终止分和起始分的差值!"), txtjiange);
    // A step of 0 has no bands to count.
    if (!(step > 0))
        return refuse(QStringLiteral("间隔分必须大于0!"), txtjiange);
    return true;
}

FenBuOptions frmDicStsZFFenBuRpt::fenBuOptions()
{
    FenBuOptions o;
    for (int i = 0; i < 3; ++i)
        if (OptStyle[size_t(i)]->isChecked())
            o.countForm = i;
    // The science and arts classes are looked for up to the highest class
    // listed, whatever the classes' numbers.
    int maxCls = 0;
    for (int i = 0; i < classBox().count(); ++i)
        maxCls = std::max(maxCls, int(getClsFromLabel(classBox().itemText(i))));
    // The plan also supplies the footnote, which goes into the footer box on the next line and
    // replaces the text there.
    o.plan = readDicFenBuPlan(CmbYear->currentText(), cmbNj->currentText(), maxCls);
    txtFooter->setPlainText(o.plan.footnote);
    o.bands = {typedNumber(txtStart), typedNumber(txtEnd), typedNumber(txtjiange)};
    return o;
}

// Semester and exam type are set after the frame has filled its settings, so the division's own
// values replace the frame's.
RptSettings frmDicStsZFFenBuRpt::readSettings()
{
    // The footnote names the totals before the settings read it.
    m_options = fenBuOptions();
    RptSettings s = ReportDialogFrame::readSettings();
    s.semester = dicXueqi();
    s.examType = dicTestt();
    return s;
}
