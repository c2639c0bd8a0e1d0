/*
 * Builds the dialog for the teacher evaluation and passes its options to the canvas and document
 * builders. The constructor adds the level, formula and advanced pages to the frame, sets the
 * starting values and registers a job with two callbacks. Both callbacks call evalOptions() when
 * they run, so they use the fields as they stand then, not as they stood at construction.
 * checkRptSelection puts defaults into the widgets themselves, which is how they reach
 * evalOptions. Changes to the formula or the ticked classes rewrite the footnote.
 */
#include "frmJiaoShiPingGuRpt.h"

#include "TeacherEvalReport.h"
#include "reports/framework/EvaluationRows.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/QualityLevelsTab.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ListBox.h"

#include <QCheckBox>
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

namespace {

// The tab takes its variant in the constructor, so the switches are settled beforehand; of the six
// set here only tenthEnds is on.
QualityLevelsTab::Variant levelsVariant()
{
    QualityLevelsTab::Variant v;
    v.defineButton = false;
    v.labelsOnStart = false;
    v.labelsOnApply = false;
    v.totalPage = false;
    v.printBoxesShown = false;
    v.tenthEnds = true;
    return v;
}

} // namespace

frmJiaoShiPingGuRpt::frmJiaoShiPingGuRpt(const Exam &mainExam, QWidget *parent)
    : ReportDialogFrame(mainExam, FrameParts{}, parent)
{
    setWindowTitle(QStringLiteral("教师教学评估表"));
    Tag = QStringLiteral("11");
    // The printable area is 200 twips off both sizes.
    start.heightDeduction = 200;
    start.topXGradeFirst = false;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");

    levelsTab = new QualityLevelsTab(*this, levelsVariant(), this);
    mainTab->addTab(levelsTab, QStringLiteral("等级、分数段"));

    // Created without a parent; addTab on the next line hands it over to the tab widget, which
    // then owns it. The advanced page is handled the same way.
    evalRows = new EvaluationRows(QStringLiteral("教师评估值"), EvaluationRows::Order::WeightFirst);
    levelsTab->SSTab2->addTab(evalRows, QStringLiteral("教师评估值公式"));
    // The crossing box and its label are members of evalRows, so evalRows must exist before the
    // levels tab can place them.
    levelsTab->placeLevelCounting(evalRows->CheckJiaoCha, evalRows->lblDengjiTongJi);

    auto *advanced = new QWidget;
    auto *av = new QVBoxLayout(advanced);
    auto *std = new QGroupBox(QStringLiteral("定义标准分"), advanced);
    auto *sh = new QHBoxLayout(std);
    txtBiaoZhun = new QLineEdit(QStringLiteral("100"), std);
    txtBiaozhunJifen = new QLineEdit(QStringLiteral("500"), std);
    txtBiaoZhun->setMaximumWidth(70);
    txtBiaozhunJifen->setMaximumWidth(70);
    sh->addWidget(new QLabel(QStringLiteral("标准分={(原始分-平均分)÷标准差} *"), std));
    sh->addWidget(txtBiaoZhun);
    sh->addWidget(new QLabel(QStringLiteral("+"), std));
    sh->addWidget(txtBiaozhunJifen);
    sh->addStretch(1);
    av->addWidget(std);
    auto *style = new QGroupBox(QStringLiteral("[各分数段]  统计方式"), advanced);
    auto *stl = new QHBoxLayout(style);
    const char16_t *const styles[3] = {u"小计", u"累计", u"小计/累计"};
    // The index of a button is the style number that evalOptions returns. The buttons share one
    // parent, so Qt lets only one be checked at a time.
    for (int i = 0; i < 3; ++i) {
        OptStyle[size_t(i)] = new QRadioButton(QString::fromUtf16(styles[i]), style);
        stl->addWidget(OptStyle[size_t(i)]);
    }
    OptStyle[0]->setChecked(true);
    stl->addStretch(1);
    av->addWidget(style);
    av->addStretch(1);
    levelsTab->SSTab2->addTab(advanced, QStringLiteral("高级定义"));
    guardNumber(txtBiaoZhun, QStringLiteral("标准分的倍数"));
    guardNumber(txtBiaozhunJifen, QStringLiteral("标准分的加数"));

    auto *note = new QLabel(
        QStringLiteral("若中途有更改学生的学籍，要重新生成相应类型的考试成绩，之后在按“应用”按钮，方可生效。"), rangeTab);
    note->setWordWrap(true);
    // The note takes a new last row across two columns. It is a child of rangeTab already, so it
    // is freed with the tab even if the layout is not a grid.
    if (auto *grid = qobject_cast<QGridLayout *>(rangeTab->layout()))
        grid->addWidget(note, grid->rowCount(), 0, 1, 2);

    txtFooter->clear();
    checkFooter->setChecked(true);
    CheckCalAgain->setChecked(true);
    // Unticked before it is hidden, since a hidden box keeps its state and the user can no longer
    // change it.
    checkQuekaoSts->setChecked(false);
    checkQuekaoSts->hide();

    // Weight, operator and item changes write the two-line footnote; the crossing box writes the
    // text of threeLineFootnote instead.
    connect(evalRows, &EvaluationRows::weightChanged, this, [this] { writeRowFootnote(); });
    connect(evalRows, &EvaluationRows::operatorClicked, this, [this] { writeRowFootnote(); });
    connect(evalRows, &EvaluationRows::itemClicked, this, [this] { writeRowFootnote(); });
    connect(evalRows, &EvaluationRows::jiaoChaClicked, this, [this] { writeClassFootnote(); });

    ReportJob job;
    // Captures this, so the job must not run after the dialog is gone.
    job.layout = [this](ReportCanvas &rpt, const RptSettings &s, const Progress &progress) {
        buildJiaoShiPingGuRpt(rpt, s, evalOptions(), progress);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &progress) {
        writeJiaoShiPingGuWord(file, s, evalOptions(), progress);
    };
    setJob(std::move(job));
}

void frmJiaoShiPingGuRpt::iniRptForm()
{
    // The frame fills its own fields first, then the operator and item lists of the formula rows
    // are filled.
    ReportDialogFrame::iniRptForm();
    evalRows->iniCmbOperator();
    evalRows->iniCmbItem();
}

void frmJiaoShiPingGuRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("教师教学质量评估表"));
}

void frmJiaoShiPingGuRpt::writeRowFootnote()
{
    // Replaces the whole footer, including anything typed there by hand.
    txtFooter->setPlainText(QStringLiteral("1.") + evalRows->showPingGuFormula() + QStringLiteral("\r\n2.")
                            + lblClssTitle->text());
}

void frmJiaoShiPingGuRpt::writeClassFootnote()
{
    txtFooter->setPlainText(evalRows->threeLineFootnote(lblClssTitle->text()));
}

void frmJiaoShiPingGuRpt::lstCls_Click()
{
    // The class title comes first because the footnote copies the text of lblClssTitle.
    showClsTitle();
    writeClassFootnote();
    CheckCalAgain->setChecked(true);
}

bool frmJiaoShiPingGuRpt::checkRptSelection()
{
    // When the frame refuses the selection, the method returns before any field is altered.
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    levelsTab->fillSegmentDefaults();
    evalRows->normaliseWeights();
    // A factor of 0 would give every score the same result: (60 - 70) / 10 * 0 + 500 is 500. An
    // added term that reads as 0 is likewise replaced, by 500.
    if (typedNumber(txtBiaoZhun) == 0)
        txtBiaoZhun->setText(QStringLiteral("100"));
    if (typedNumber(txtBiaozhunJifen) == 0)
        txtBiaozhunJifen->setText(QStringLiteral("500"));
    return true;
}

TeacherEvalOptions frmJiaoShiPingGuRpt::evalOptions() const
{
    TeacherEvalOptions o;
    o.segments = levelsTab->getFenShuDuan(false);
    o.inPoints = levelsTab->CheckFenShu->isChecked();
    o.asCounts = levelsTab->checkBaiFenLvToRenshu->isChecked();
    o.cross = evalRows->cross();
    // Neither of the last two buttons checked means style 0, the plain count.
    o.style = OptStyle[1]->isChecked() ? 1 : OptStyle[2]->isChecked() ? 2 : 0;
    o.rows = evalRows->rows();
    o.scale = typedNumber(txtBiaoZhun);
    o.offset = typedNumber(txtBiaozhunJifen);
    return o;
}
