/*
 * Sets up the evaluation dialog on top of the common report frame and turns its controls into the
 * input of a report. Changes of weight, item, operator, counting form, grade or class lead to
 * handlers that rewrite the footnote from the evaluation rows and the class caption. For an
 * output, the selection check first completes segment bounds and weights, readSettings adds the
 * total to the subjects, and the job handed over in the constructor calls evalOptions for the
 * rest.
 */
#include "frmTeAndBanZhurenPingGuRpt.h"

#include "EvalJob.h"
#include "reports/framework/EvaluationRows.h"
#include "reports/framework/QualityLevelsTab.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTotal = QStringLiteral("总分");
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

frmTeAndBanZhurenPingGuRpt::frmTeAndBanZhurenPingGuRpt(const Exam &mainExam, QWidget *parent)
    : ReportDialogFrame(mainExam, FrameParts{}, parent)
{
    setWindowTitle(QStringLiteral("班主任及科任老师教学评估表"));
    Tag = QStringLiteral("12");
    start.heightDeduction = 200;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");
    start.topXGradeFirst = false;

    levelsTab = new QualityLevelsTab(*this, QualityLevelsTab::Variant{}, this);
    mainTab->addTab(levelsTab, QStringLiteral("等级、分数段"));
    levelsTab->txtTwoEnd->setText(QStringLiteral("89.0"));
    levelsTab->txtThreeEnd->setText(QStringLiteral("79.0"));
    levelsTab->txtFourEnd->setText(QStringLiteral("69.0"));
    levelsTab->txtFiveEnd->setText(QStringLiteral("59.0"));

    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    evalRows = new EvaluationRows(QStringLiteral("班主任评估值"), EvaluationRows::Order::ItemFirst, page);
    v->addWidget(evalRows);
    v->addStretch(1);
    levelsTab->SSTab2->addTab(page, QStringLiteral("定义班主任评估"));
    // "交叉统计" and its note stand on the level-name page.
    levelsTab->placeLevelCounting(evalRows->CheckJiaoCha, evalRows->lblDengjiTongJi);
    // A new weight or item changes only the formula, so the short footnote is enough. An operator
    // click goes through CheckJiaoCha_Click instead, and the counting form's own signal writes the
    // long footnote, whose level sentence depends on that form.
    connect(evalRows, &EvaluationRows::weightChanged, this, [this] { writeTwoLineFootnote(); });
    connect(evalRows, &EvaluationRows::itemClicked, this, [this] { writeTwoLineFootnote(); });
    connect(evalRows, &EvaluationRows::operatorClicked, this, [this] { evalRows->CheckJiaoCha_Click(); });
    connect(evalRows, &EvaluationRows::jiaoChaClicked, this, [this] { writeThreeLineFootnote(); });

    txtYemeiHeight->setText(QStringLiteral("1.5"));
    txtYejiaoheight->setText(QStringLiteral("1.5"));
    // Set after the rows are built and connected, so this text replaces whatever footnote their
    // construction may have left.
    txtFooter->setPlainText(QStringLiteral("注：各等级为交叉统计(有累计);各分数段为小计") + kLineBreak);
    checkFooter->setChecked(true);
    CheckCalAgain->setChecked(true);
    checkQuekaoSts->setChecked(false);
    checkQuekaoSts->hide();
    Optpage[1]->setChecked(true);
    OptAligment[2]->setChecked(true);
    Optcls[0]->setChecked(true);
    opt[0]->setChecked(true);

    // The total's lines the boxes show reach the database in makeReport,
    // which every output, the document's included, runs first.
    setJob(headTeacherEvaluationJob([this] { return evalOptions(); }));
}

void frmTeAndBanZhurenPingGuRpt::iniRptForm()
{
    // The frame's own initialisation runs first in this and the other overrides, and the tab's
    // controls are brought up to date on top of it.
    ReportDialogFrame::iniRptForm();
    levelsTab->showDengjiLabels();
    evalRows->iniCmbOperator();
    evalRows->iniCmbItem();
}

void frmTeAndBanZhurenPingGuRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("班主任及科任教师教学评估表"));
}

void frmTeAndBanZhurenPingGuRpt::cmbNj_Click()
{
    // Must come before the footnote is written, because the footnote quotes the class caption of
    // the grade now chosen.
    ReportDialogFrame::cmbNj_Click();
    // Every class comes back ticked, as after a click on the list.
    writeThreeLineFootnote();
    levelsTab->ensureSubDims();
}

void frmTeAndBanZhurenPingGuRpt::lstCls_Click()
{
    ReportDialogFrame::lstCls_Click();
    // Reuses the counting form's handler instead of writing the footnote directly, so a class
    // change and a form change take the same path.
    evalRows->CheckJiaoCha_Click();
}

void frmTeAndBanZhurenPingGuRpt::lstSubs_Click()
{
    ReportDialogFrame::lstSubs_Click();
    levelsTab->ensureSubDims();
}

void frmTeAndBanZhurenPingGuRpt::writeTwoLineFootnote()
{
    // Gives two lines, "1." with the formula and "2.参加统计的班级=" with the class caption, replacing
    // anything typed into the box before.
    txtFooter->setPlainText(QStringLiteral("1.") + evalRows->showPingGuFormula() + kLineBreak
                            + QStringLiteral("2.参加统计的班级=") + lblClssTitle->text());
}

void frmTeAndBanZhurenPingGuRpt::writeThreeLineFootnote()
{
    txtFooter->setPlainText(evalRows->threeLineFootnote(lblClssTitle->text()));
}

bool frmTeAndBanZhurenPingGuRpt::checkRptSelection()
{
    // When the frame refuses the selection, the segment bounds and weights stay as the user left
    // them.
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    levelsTab->fillSegmentDefaults();
    evalRows->normaliseWeights();
    return true;
}

RptSettings frmTeAndBanZhurenPingGuRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // Appended after the frame has collected the ticked subjects, so the total comes last: 语文 and
    // 数学 become 语文, 数学, 总分.
    if (levelsTab->CheckZFitem->isChecked())
        s.subjects << kTotal;
    s.useDiscount = levelsTab->Checkdiscount->isChecked();
    return s;
}

std::function<void()> frmTeAndBanZhurenPingGuRpt::storedWithReport()
{
    // Only hands back the function that does the storing; the caller decides when it runs.
    return levelsTab->zfDimForReport();
}

EvalOptions frmTeAndBanZhurenPingGuRpt::evalOptions() const
{
    EvalOptions o;
    o.form = evalRows->cross() ? EvalForm::Cross : EvalForm::Segment;
    o.extras = levelsTab->extras(false);
    o.rows = evalRows->rows();
    return o;
}
