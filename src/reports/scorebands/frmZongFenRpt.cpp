/*
 * Adds the band tab to the report dialog and turns its controls into the BandSettings that the
 * page layout and the document share. A click on the subjects recomputes the full mark into the
 * hidden txtSubsZongFen, from which the grid takes its fill maximum. checkRptSelection completes
 * and checks the boxes with messages for the user; bandSettings reads the same boxes again when an
 * output is made and throws AppError instead. Derived dialogs reuse these steps with another
 * source of subjects and another band table.
 */
#include "frmZongFenRpt.h"

#include "BandChecks.h"
#include "ShuduanGrid.h"
#include "SubjectRange.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/Selections.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"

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

const QString kStyle1Note = QStringLiteral("说明:X分以上,指大于等于≥X分。X分以下,指小于<X分。");
const QString kStyle2Note = QStringLiteral("说明:a/b,a是小计；b是累计。");

// Fills a box that has no layout yet with one radio button per caption and ticks the first. Radio
// buttons exclude one another among the children of one parent, so each choice needs a box of its
// own. The index in the result is what callers test: optJingdu[1] is "0.1分".
template <size_t N>
std::array<QRadioButton *, N> options(QGroupBox *box, const std::array<const char *, N> &captions)
{
    std::array<QRadioButton *, N> out{};
    auto *layout = new QHBoxLayout(box);
    for (size_t i = 0; i < N; ++i) {
        out[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
        layout->addWidget(out[i]);
    }
    out[0]->setChecked(true);
    return out;
}

} // namespace

frmZongFenRpt::frmZongFenRpt(const Exam &mainExam, QWidget *parent, const FrameParts &parts)
    : ReportDialogFrame(mainExam, parts, parent)
{
    setWindowTitle(QStringLiteral("报表设置(总分分数段分布情况一览表)"));
    Tag = QStringLiteral("2");
    start.heightDeduction = 200;
    start.topXGradeFirst = false;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");
    start.wordFileMessage = true;

    // Never shown in this dialog: it carries the full mark from showSubsMaxs or showSubjectMaxs to
    // the grid's fill.
    txtSubsZongFen = new QLineEdit(QStringLiteral("300"), this);
    txtSubsZongFen->hide();
    makeNumberBox(txtSubsZongFen, QStringLiteral("满分"), NumberBox::Decimal);

    // Created without a parent; mainTab takes ownership when addTab is called below.
    bandTab = new QWidget;
    auto *tab = new QHBoxLayout(bandTab);
    bands = new ShuduanGrid(bandTab);
    // Both callbacks read the dialog at the moment the grid calls them, so they follow later
    // changes. A derived constructor may replace them.
    bands->subjectTicked = [this] { return !topXSubjects().isEmpty(); };
    bands->fillMaximum = [this] { return typedNumber(txtSubsZongFen); };
    tab->addWidget(bands, 3);

    auto *side = new QVBoxLayout;
    auto *topN = fraTopN = new QGroupBox(QStringLiteral("前N名"), bandTab);
    auto *topLayout = new QGridLayout(topN);
    txtGradeX = new QLineEdit(QStringLiteral("6"), topN);
    txtclsX = new QLineEdit(QStringLiteral("6"), topN);
    for (QLineEdit *box : {txtGradeX, txtclsX})
        box->setMaximumWidth(60);
    topLayout->addWidget(new QLabel(QStringLiteral("年段前:"), topN), 0, 0);
    topLayout->addWidget(txtGradeX, 0, 1);
    topLayout->addWidget(new QLabel(QStringLiteral("名"), topN), 0, 2);
    topLayout->addWidget(new QLabel(QStringLiteral("班级前:"), topN), 1, 0);
    topLayout->addWidget(txtclsX, 1, 1);
    topLayout->addWidget(new QLabel(QStringLiteral("名"), topN), 1, 2);
    CheckHouzhui = new QCheckBox(QStringLiteral("需要班级后缀"), topN);
    CheckHouzhui->setChecked(true);
    topLayout->addWidget(CheckHouzhui, 2, 0, 1, 3);
    side->addWidget(topN);

    auto *precision = new QGroupBox(QStringLiteral("精确度"), bandTab);
    optJingdu = options<2>(precision, {"1分", "0.1分"});
    side->addWidget(precision);
    auto *style = new QGroupBox(QStringLiteral("样式"), bandTab);
    optstytle = options<2>(style, {"样式①", "样式②"});
    side->addWidget(style);
    Checkdiscount = new QCheckBox(QStringLiteral("计入系数"), bandTab);
    Checkdiscount->setToolTip(QStringLiteral("总分(或总分一、二)等于各科乘以各计入系数然后相加"));
    side->addWidget(Checkdiscount);
    side->addStretch(1);
    tab->addLayout(side, 2);
    mainTab->addTab(bandTab, QStringLiteral("总分分数段"));

    // Start values of this report.
    useSongTableFonts();
    txtYejiaoheight->setText(QStringLiteral("0.5"));
    // Set by hand to suit the first style, because ticking it in options() does not run
    // optstytle_Click.
    txtFooter->setPlainText(kStyle1Note + QStringLiteral("\n"));

    // Read to the nearest whole number when the report is made.
    makeNumberBox(txtGradeX, QStringLiteral("年段前几名"), NumberBox::Decimal);
    makeNumberBox(txtclsX, QStringLiteral("班级前几名"), NumberBox::Decimal);
    // clicked is sent for the user's own clicks and not for setChecked, so ticking a style from
    // code leaves the footer text alone.
    for (int i = 0; i < 2; ++i)
        connect(optstytle[size_t(i)], &QRadioButton::clicked, this, [this, i] { optstytle_Click(i); });

    // bandSettings() is called when the job runs, not here, so each output uses the boxes as they
    // then stand, and an AppError from it arises inside the job.
    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildFenShuduanRpt(r, s, bandSettings(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeFenShuduanWord(file, s, bandSettings(), p);
    };
    setJob(job);
}

void frmZongFenRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    bands->bindShuduanGrid(BandTable{});
}

void frmZongFenRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("总分分数段分布一览表"));
}

void frmZongFenRpt::lstSubs_Click()
{
    // Every click on the list renews the title and the full mark, and ticks CheckCalAgain, whether
    // a subject was added or removed.
    showSubsTitle();
    showSubsMaxs();
    CheckCalAgain->setChecked(true);
}

// Lets an AppError from sumSubMaxs through; both callers catch it and show it under their own
// heading.
float frmZongFenRpt::subjectsFullMark(const QString &year) const
{
    QStringList subjects = topXSubjects();
    if (subjects.isEmpty())
        subjects << QString(); // one subject without limits
    return sumSubMaxs(year, cmbNj->currentText(), subjects);
}

void frmZongFenRpt::showSubsMaxs()
{
    try {
        // Worked out before either control is written: if it fails, the caption and the hidden box
        // both keep their previous values and still agree.
        const QString sum = singleText(subjectsFullMark(CmbYear->currentText()));
        bands->Fram->setTitle(QStringLiteral("总分为:") + sum);
        txtSubsZongFen->setText(sum);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分没有求出："));
    }
}

void frmZongFenRpt::optstytle_Click(int index)
{
    // Replaces the whole footer, including anything the user typed there. Index 1 is the second
    // style; any other index gives the first note.
    txtFooter->setPlainText(index == 1 ? kStyle2Note : kStyle1Note);
}

void frmZongFenRpt::focusBandBox(QWidget *box)
{
    // The tab is brought to the front first, so that the box receiving the focus is on screen.
    mainTab->setCurrentWidget(bandTab);
    box->setFocus();
}

bool frmZongFenRpt::checkRptSelection()
{
    // The frame's own check comes first; if it refuses, the band boxes are neither filled nor
    // checked.
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    try {
        return checkBandBoxes(subjectsFullMark(CmbYear->currentText()), false);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("报表没有生成："));
        return false;
    }
}

bool frmZongFenRpt::checkBandBoxes(float fullMark, bool upperAboveZero)
{
    // Custom bands need only at least one row. They return here, before the step defaults, and
    // upperAboveZero has no effect on them.
    if (!bands->dengCha()) {
        if (bands->gridRows().isEmpty()) {
            msgInfo(QStringLiteral("请您输入自定义的各分数段区间！"));
            focusBandBox(bands->grid);
            return false;
        }
        return true;
    }
    // Empty boxes get their defaults, from the full marks of the dialog's
    // own year and grade.
    const StepDefaults d = stepDefaults(fullMark);
    // Only empty boxes are written, each on its own: with 100 typed as the upper limit and no
    // step, the 100 stays and the step becomes d.step.
    const std::pair<QLineEdit *, QString> defaults[] = {{txtGradeX, QStringLiteral("6")},
                                                        {txtclsX, QStringLiteral("6")},
                                                        {bands->txtShangxian, d.upper},
                                                        {bands->txtXiaXian, d.lower},
                                                        {bands->txtjiange, d.step}};
    for (const auto &[box, text] : defaults)
        if (box->text().isEmpty())
            box->setText(text);
    // Reads the boxes after the defaults went in, so defaults pass the same check as typed values.
    const StepCheck c = checkStepBoxes(bands->txtShangxian->text(), bands->txtXiaXian->text(),
                                       bands->txtjiange->text(), upperAboveZero);
    if (!c.ok()) {
        msgInfo(c.message);
        // The order must match the arguments of checkStepBoxes, because badBox indexes this array:
        // 0 is the upper limit, 1 the lower, 2 the step.
        QLineEdit *boxes[] = {bands->txtShangxian, bands->txtXiaXian, bands->txtjiange};
        focusBandBox(boxes[c.badBox]);
        return false;
    }
    return true;
}

RptSettings frmZongFenRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // Also used by derived dialogs that hide the box; for them its unticked start state gives
    // false.
    s.useDiscount = Checkdiscount->isChecked();
    return s;
}

BandSettings frmZongFenRpt::bandSettings()
{
    BandSettings b;
    if (bands->dengCha()) {
        // Checked again although checkBandBoxes did so, because this method does not rely on that
        // check having run. The bands are then built from the numbers the check returned, not from
        // the box texts.
        const StepCheck c =
            checkStepBoxes(bands->txtShangxian->text(), bands->txtXiaXian->text(), bands->txtjiange->text());
        if (!c.ok())
            throw AppError(c.message);
        b.bands = BandList::ofSteps(c.upper, c.lower, c.step);
    } else {
        b.bands = BandList::ofRows(bands->gridRows());
        // An empty band list stops the output with the same message that the selection check
        // shows.
        if (b.bands.rows.isEmpty())
            throw AppError(QStringLiteral("请您输入自定义的各分数段区间！"));
    }
    // Index 1 is the second button of each pair, so the start state gives whole points and the
    // first style.
    b.tenths = optJingdu[1]->isChecked();
    b.style2 = optstytle[1]->isChecked();
    b.classSuffix = CheckHouzhui->isChecked();
    b.gradeX = topCountOf(txtGradeX->text());
    b.clsX = topCountOf(txtclsX->text());
    return b;
}

void frmZongFenRpt::showSubjectMaxs(const QString &subject)
{
    try {
        // Without a subject, 150 is used and sumSubMaxs is not called. The value goes to both the
        // caption and the hidden box, so the grid fills up to the mark the user sees.
        const float m = subject.isEmpty() ? 150.0f : sumSubMaxs(CmbYear->currentText(), cmbNj->currentText(), {subject});
        bands->Fram->setTitle(QStringLiteral("单科满分为:") + singleText(m));
        txtSubsZongFen->setText(singleText(m));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("满分没有求出："));
    }
}

void frmZongFenRpt::applyBySubject(const QString &subject)
{
    // When the boxes are not accepted, nothing is applied and no further message comes from here.
    if (!topXTakeBoxes())
        return;
    try {
        // The range is applied first, and its result supplies the message; on an AppError only the
        // error is shown.
        msgInfo(applySubjectRange(dialogExam(), statsApplyRequest(), subject).message);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("统计范围没有设置："));
    }
}
