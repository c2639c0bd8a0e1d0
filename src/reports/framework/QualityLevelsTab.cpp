/*
 * Builds the tab for level names, single-subject score segments and total-score lines, and carries
 * its boxes to the stored settings and to the report. A click on a name option stores the names at
 * once, then refreshes the captions of the total page. The total lines are checked and completed
 * by one method, whose result is either stored directly or handed out as a function to run later.
 * Segments are not stored here but read from the boxes when asked for. Year, grade and subjects
 * come from the host dialog, which must stay alive while the tab is used.
 */
#include "QualityLevelsTab.h"

#include "core/GridBinding.h"
#include "core/References.h"
#include "core/TextRoutines.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportDialogFrame.h"
#include "shell/SchoolWide.h"
#include "shell/WriteRights.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *box(const QString &text, QWidget *parent)
{
    auto *b = new QLineEdit(text, parent);
    b->setMaximumWidth(64);
    return b;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Named because each is used twice: when the page is built and when CheckFenShu is unticked again.
const QString kPercentFrame = QStringLiteral("各单科满分的百分比(%)分数段");
const QString kPercentNote = QStringLiteral("说明:A% ～ B%代表满分的A%≤［分数段］≤B%");

} // namespace

QualityLevelsTab::QualityLevelsTab(ReportDialogFrame &host, const Variant &variant, QWidget *parent)
    : QWidget(parent), m_host(host), m_variant(variant)
{
    auto *v = new QVBoxLayout(this);
    SSTab2 = new QTabWidget(this);
    SSTab2->addTab(buildNamesPage(), QStringLiteral("等级标签名称"));
    SSTab2->addTab(buildSegmentsPage(), QStringLiteral("单科分数段"));
    // Without the page its controls exist all the same, unseen, so the
    // tab's steps read them as the dialogs without a total need.
    QWidget *totalPage = buildTotalPage();
    if (m_variant.totalPage)
        SSTab2->addTab(totalPage, QStringLiteral("定义总分各等级"));
    else {
        // The page was built without a parent and no tab widget takes it over here, so the tab
        // must own it for its controls to be deleted with the rest.
        totalPage->setParent(this);
        totalPage->hide();
    }
    v->addWidget(SSTab2);

    // The signal is clicked, not toggled: setChecked in code does not raise it, so putting back a
    // refused option does not run the handler again.
    for (int i = 0; i < 5; ++i)
        connect(OptLabelName[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptLabelName_Click(i); });
    connect(CmdSaveClslbl, &QPushButton::clicked, this, [this] { CmdSaveClslbl_Click(); });
    connect(CmdSet, &QPushButton::clicked, this, [this] { CmdSet_Click(); });
    connect(CheckFenShu, &QCheckBox::clicked, this, [this] { CheckFenShu_Click(); });
    connect(CheckRefresh, &QCheckBox::clicked, this, [this] { CheckRefresh_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    const std::pair<QLineEdit *, const char *> numbers[] = {
        {txtOneStart, "第一段起点"},   {txtTwoStart, "第二段起点"},  {txtTwoEnd, "第二段终点"},
        {txtThreeStart, "第三段起点"}, {txtThreeEnd, "第三段终点"}, {txtFourStart, "第四段起点"},
        {txtFourEnd, "第四段终点"},    {txtFiveStart, "第五段起点"}, {txtFiveEnd, "第五段终点"},
        {txtSixStart, "第六段起点"},   {txtZF, "总分的满分"},        {txtZFDim[0], "总分的优秀分"},
        {txtZFDim[1], "总分的良好分"}, {txtZFDim[2], "总分的及格分"}, {txtZFDim[3], "总分的低分线"}};
    for (auto [box, name] : numbers)
        makeNumberBox(box, QString::fromUtf8(name), NumberBox::Decimal);
}

QWidget *QualityLevelsTab::buildNamesPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *FrameWai = new QGroupBox(QStringLiteral("等级标签名称"), page);
    // Kept for later use: placeLevelCounting adds to this frame's grid, and mayStoreLevelNames
    // passes its title to the school-wide check.
    m_namesFrame = FrameWai;
    auto *fg = new QGridLayout(FrameWai);
    const char16_t *const presets[5] = {u"优秀、良好、及格、低分", u"重点本科、普通本科、省专、地专", u"本一、本二、本三、专科",
                                        u"A等、B等、C等、D等", u"自定义"};
    for (int i = 0; i < 5; ++i) {
        OptLabelName[size_t(i)] = new QRadioButton(QString::fromUtf16(presets[i]), FrameWai);
        fg->addWidget(OptLabelName[size_t(i)], i, 0);
    }
    OptLabelName[0]->setChecked(true);

    frameDimSelf = new QGroupBox(FrameWai);
    auto *dg = new QGridLayout(frameDimSelf);
    TxtA = new QLineEdit(QStringLiteral("优秀"), frameDimSelf);
    txtB = new QLineEdit(QStringLiteral("良好"), frameDimSelf);
    txtC = new QLineEdit(QStringLiteral("及格"), frameDimSelf);
    txtD = new QLineEdit(QStringLiteral("低分"), frameDimSelf);
    const char16_t *const captions[4] = {u"A等:", u"B等:", u"C等:", u"D等:"};
    QLineEdit *names[4] = {TxtA, txtB, txtC, txtD};
    for (int i = 0; i < 4; ++i) {
        dg->addWidget(new QLabel(QString::fromUtf16(captions[i]), frameDimSelf), i / 2, (i % 2) * 2);
        dg->addWidget(names[i], i / 2, (i % 2) * 2 + 1);
    }
    CmdSaveClslbl = new QPushButton(QStringLiteral("应用"), frameDimSelf);
    dg->addWidget(CmdSaveClslbl, 2, 3);
    // Shown by OptLabelName_Click for the last option only, the one with names of the user's own.
    frameDimSelf->hide();
    fg->addWidget(frameDimSelf, 5, 0, 1, 2);

    checkBaiFenLvToRenshu = new QCheckBox(QStringLiteral("将百分率(%)转化为人数"), FrameWai);
    fg->addWidget(checkBaiFenLvToRenshu, 6, 0);
    CmdSet = new QPushButton(QStringLiteral("定义"), FrameWai);
    CmdSet->setToolTip(QStringLiteral("定义等级区间"));
    CmdSet->setVisible(m_variant.defineButton);
    fg->addWidget(CmdSet, 6, 1);
    grid->addWidget(FrameWai, 0, 0, 2, 1);

    Label27 = note(QStringLiteral("1.最差等级的涵义:\"低分\"是指小于等于(≤)\"低分\"的区间,而其它选项的最差的等级是指大于等于(≥)该等级的区间"),
                   page);
    Label33 = note(m_variant.secondNote, page);
    Label27->setMaximumWidth(260);
    Label33->setMaximumWidth(260);
    grid->addWidget(Label27, 0, 1, Qt::AlignTop);
    grid->addWidget(Label33, 1, 1, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *QualityLevelsTab::buildSegmentsPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    frameFenshuDanke = new QGroupBox(kPercentFrame, page);
    auto *g = new QGridLayout(frameFenshuDanke);
    txtOneStart = box(QStringLiteral("90.0"), frameFenshuDanke);
    txtTwoStart = box(QStringLiteral("80.0"), frameFenshuDanke);
    txtTwoEnd = box(QStringLiteral("89.9"), frameFenshuDanke);
    txtThreeStart = box(QStringLiteral("70.0"), frameFenshuDanke);
    txtThreeEnd = box(QStringLiteral("79.9"), frameFenshuDanke);
    txtFourStart = box(QStringLiteral("60.0"), frameFenshuDanke);
    txtFourEnd = box(QStringLiteral("69.9"), frameFenshuDanke);
    txtFiveStart = box(QStringLiteral("50.0"), frameFenshuDanke);
    txtFiveEnd = box(QStringLiteral("59.9"), frameFenshuDanke);
    txtSixStart = box(QStringLiteral("50.0"), frameFenshuDanke);
    const char16_t *const rows[6] = {u"第一分数段:", u"第二分数段:", u"第三分数段:", u"第四分数段:", u"第五分数段:", u"第六分数段:"};
    QLineEdit *starts[6] = {txtOneStart, txtTwoStart, txtThreeStart, txtFourStart, txtFiveStart, txtSixStart};
    QLineEdit *ends[6] = {nullptr, txtTwoEnd, txtThreeEnd, txtFourEnd, txtFiveEnd, nullptr};
    // Counts the unit labels across the rows: six starts and four ends make ten. CheckFenShu_Click
    // rewrites them through this array, so a new unit label belongs in it too, and the array's
    // size must follow.
    int unit = 0;
    for (int i = 0; i < 6; ++i) {
        g->addWidget(new QLabel(QString::fromUtf16(rows[i]), frameFenshuDanke), i, 0);
        g->addWidget(starts[i], i, 1);
        lblFenShu[size_t(unit)] = new QLabel(QStringLiteral("%"), frameFenshuDanke);
        g->addWidget(lblFenShu[size_t(unit++)], i, 2);
        if (ends[i]) {
            g->addWidget(new QLabel(QStringLiteral("～"), frameFenshuDanke), i, 3);
            g->addWidget(ends[i], i, 4);
            lblFenShu[size_t(unit)] = new QLabel(QStringLiteral("%"), frameFenshuDanke);
            g->addWidget(lblFenShu[size_t(unit++)], i, 5);
        } else {
            // Only the first and the sixth row come here, each with a single bound: the first is
            // open above, the sixth open below.
            g->addWidget(new QLabel(i == 0 ? QStringLiteral("以上(大于或等于该值)") : QStringLiteral("以下(小于该值)"),
                                    frameFenshuDanke),
                         i, 3, 1, 3);
        }
        checkSubFenShuDuanPrint[size_t(i)] = new QCheckBox(QStringLiteral("打印"), frameFenshuDanke);
        checkSubFenShuDuanPrint[size_t(i)]->setChecked(true);
        // A hidden box stays ticked, so segmentBoxes still reports its segment as printed in the
        // variants without print boxes.
        checkSubFenShuDuanPrint[size_t(i)]->setVisible(m_variant.printBoxesShown);
        g->addWidget(checkSubFenShuDuanPrint[size_t(i)], i, 6);
    }
    v->addWidget(frameFenshuDanke);
    CheckFenShu = new QCheckBox(QStringLiteral("启用分数标签"), page);
    v->addWidget(CheckFenShu);
    lbl = note(kPercentNote, page);
    Label48 = note(QStringLiteral("说明:如果分数精确到0.1分,也要设置小数点后的数值"), page);
    v->addWidget(lbl);
    v->addWidget(Label48);
    v->addStretch(1);
    return page;
}

QWidget *QualityLevelsTab::buildTotalPage()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    auto *frame = new QGroupBox(page);
    auto *g = new QGridLayout(frame);
    CheckZFitem = new QCheckBox(QStringLiteral("启用总分项目"), frame);
    CheckZFitem->setToolTip(QStringLiteral("打勾将统计[总分]"));
    CheckRefresh = new QCheckBox(QStringLiteral("随选定科目更新"), frame);
    g->addWidget(CheckZFitem, 0, 0, 1, 2);
    g->addWidget(CheckRefresh, 0, 2, 1, 2);
    const char16_t *const numbers[4] = {u"①", u"②", u"③", u"④"};
    const char16_t *const captions[4] = {u"优秀分", u"良好分", u"及格分", u"低分线"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf16(numbers[i]), frame), i + 1, 0);
        txtABCD[size_t(i)] = new QLabel(QString::fromUtf16(captions[i]), frame);
        txtABCD[size_t(i)]->setMinimumWidth(70);
        g->addWidget(txtABCD[size_t(i)], i + 1, 1);
        txtZFDim[size_t(i)] = box(QString(), frame);
        txtZFDim[size_t(i)]->setMaximumWidth(90);
        g->addWidget(txtZFDim[size_t(i)], i + 1, 2);
        g->addWidget(new QLabel(QStringLiteral("分"), frame), i + 1, 3);
    }
    cmdSave = new QPushButton(QStringLiteral("保存"), frame);
    cmdSave->setToolTip(QStringLiteral("定义等级区间"));
    g->addWidget(cmdSave, 5, 2);
    // Never shown, yet it holds the full mark of the total: ensureSubDims writes it and
    // zfDimToStore reads it back together with the four lines.
    txtZF = new QLineEdit(frame);
    txtZF->hide();
    h->addWidget(frame, 0, Qt::AlignTop);
    Checkdiscount = new QCheckBox(QStringLiteral("计入系数"), page);
    Checkdiscount->setToolTip(QStringLiteral("总分(或总分一、二)等于各科乘以各计入系数然后相加"));
    h->addWidget(Checkdiscount, 0, Qt::AlignTop);
    h->addStretch(1);
    return page;
}

// Only the wording changes between points and percent. The numbers in the boxes are not converted,
// so 90.0 read as a percentage becomes 90.0 points.
void QualityLevelsTab::CheckFenShu_Click()
{
    const bool points = CheckFenShu->isChecked();
    frameFenshuDanke->setTitle(points ? QStringLiteral("各单科的分数段") : kPercentFrame);
    lbl->setText(points ? QStringLiteral("说明:A分 ～ B分代表 A≤［分数段］≤B") : kPercentNote);
    for (QLabel *l : lblFenShu)
        l->setText(points ? QStringLiteral("分") : QStringLiteral("%"));
}

// A list shorter than four leaves the remaining boxes as they are; names past the fourth are
// ignored.
void QualityLevelsTab::showDengjiNames(const QStringList &names)
{
    QLineEdit *boxes[4] = {TxtA, txtB, txtC, txtD};
    for (int i = 0; i < 4 && i < names.size(); ++i)
        boxes[i]->setText(names[i]);
}

// Puts a dialog's own box under the percent-to-count box (row 7, after row 6) and its note in the
// place of Label33. The casts rely on buildNamesPage giving both the frame and the page a
// QGridLayout. Label33 must also be hidden, since replaceWidget takes it out of the layout but
// leaves it a child of the page.
void QualityLevelsTab::placeLevelCounting(QWidget *box, QWidget *note)
{
    auto *grid = static_cast<QGridLayout *>(m_namesFrame->layout());
    grid->addWidget(box, 7, 0);
    auto *pageGrid = static_cast<QGridLayout *>(Label33->parentWidget()->layout());
    note->setMaximumWidth(Label33->maximumWidth());
    pageGrid->replaceWidget(Label33, note);
    Label33->hide();
}

void QualityLevelsTab::showDengjiLabels()
{
    try {
        for (int i = 0; i < 4; ++i) {
            // The present caption is passed in and whatever setDengjiLabel leaves in it is shown.
            // Each label is set before the next name is read, so an error midway leaves the later
            // captions untouched.
            QString caption = txtABCD[size_t(i)]->text();
            setDengjiLabel(caption, i + 1);
            txtABCD[size_t(i)]->setText(caption);
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("等级名称没有读出："));
    }
}

void QualityLevelsTab::OptLabelName_Click(int index)
{
    // The level names are the whole school's: a refused choice leaves the
    // option that was.
    if (!mayStoreLevelNames()) {
        OptLabelName[size_t(m_labelOption)]->setChecked(true);
        return;
    }
    // Remembered only once the right to store was given, because the refusal above goes back to
    // this index; by then the click has already moved the radio button.
    m_labelOption = index;
    frameDimSelf->setVisible(index == 4);
    showDengjiNames(levelPresetNames(index));
    try {
        // A preset takes effect at once.
        saveABCDENames(TxtA->text(), txtB->text(), txtC->text(), txtD->text());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("等级名称没有保存："));
        return;
    }
    showDengjiLabels();
}

// A check that throws is reported and counts as a refusal, so callers need to test only the
// result.
bool QualityLevelsTab::mayStoreLevelNames() const
{
    try {
        return checkSchoolWide(m_namesFrame->title());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("等级名称没有保存："));
        return false;
    }
}

// Stores the names as they stand in the four boxes. The captions of the total page follow only in
// variants with labelsOnApply; in the others the names are stored but those captions keep their
// text.
void QualityLevelsTab::CmdSaveClslbl_Click()
{
    if (!mayStoreLevelNames())
        return;
    try {
        saveABCDENames(TxtA->text(), txtB->text(), txtC->text(), txtD->text());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("等级名称没有保存："));
        return;
    }
    if (m_variant.labelsOnApply)
        showDengjiLabels();
    msgInfo(QStringLiteral("应用成功!谢谢!"));
}

// Fills the full mark and the four lines for the host's year, grade and chosen subjects, with the
// state of CheckRefresh passed along. All values are fetched before the first box is written, so
// an error leaves every box as it was. singleText writes a float's short form, 89.9 rather than
// 89.9000015.
void QualityLevelsTab::ensureSubDims()
{
    try {
        const TotalDims d = ensureTotalDims(m_host.CmbYear->currentText(), m_host.cmbNj->currentText(),
                                            m_host.topXSubjects(), CheckRefresh->isChecked());
        txtZF->setText(singleText(d.maxs));
        const float lines[4] = {d.es, d.liang, d.jige, d.lows};
        for (int k = 0; k < 4; ++k)
            txtZFDim[size_t(k)]->setText(singleText(lines[k]));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分的等级线没有读出："));
    }
}

// Answers in two parts. False means that there is no grade, a box was not accepted, or storing was
// refused or failed to be checked. True with write empty means that the stored lines already
// match; true with write set means that the caller has these values to store. Nothing is stored
// here.
bool QualityLevelsTab::zfDimToStore(std::optional<TotalDimValues> &write)
{
    write.reset();
    const QString year = m_host.CmbYear->currentText();
    const QString grade = m_host.cmbNj->currentText();
    if (grade.isEmpty())
        return false;
    // Everything is checked before a box is changed or a row stored.
    QLineEdit *boxes[5] = {txtZF, txtZFDim[0], txtZFDim[1], txtZFDim[2], txtZFDim[3]};
    for (QLineEdit *box : boxes)
        if (!takeNumberBox(box))
            return false;
    TotalDimValues values;
    // An empty box counts as 0 here, and completeTotalDims then works on the values; the copy in
    // typed keeps what the boxes said, for the comparison at the end.
    values.maxs = numberBoxValue(txtZF).value_or(0);
    for (int k = 0; k < 4; ++k)
        values.lines[size_t(k)] = numberBoxValue(txtZFDim[size_t(k)]).value_or(0);
    const TotalDimValues typed = values;
    completeTotalDims(values);
    try {
        // Lines as stored need no writing, so a user who may not write
        // the total's row is asked nothing for them.
        if (!totalDimsStored(year, grade, values)) {
            // An empty text means that writing is allowed. A refusal is thrown so that it takes
            // the same path as a failed read: one message, then false, with the boxes not yet
            // rewritten.
            const QString refused = WriteRights().refusal(grade, 0, QStringLiteral("总分"));
            if (!refused.isEmpty())
                throw AppError(refused);
            write = values;
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分定义没有保存："));
        return false;
    }
    // A box shows the default it got; what was typed stays as typed.
    const double shown[5] = {values.maxs, values.lines[0], values.lines[1], values.lines[2], values.lines[3]};
    // Compared as numbers, so a typed "85.50" is not rewritten as "85.5" when its value stayed the
    // same. The arrays must keep the order of boxes: full mark first, then the four lines.
    const double before[5] = {typed.maxs, typed.lines[0], typed.lines[1], typed.lines[2], typed.lines[3]};
    for (int k = 0; k < 5; ++k)
        if (shown[k] != before[k])
            boxes[k]->setText(QString::number(shown[k], 'g', 15));
    return true;
}

// True also when nothing needed writing, so a caller may take it as "the stored lines now match
// the boxes".
bool QualityLevelsTab::saveZFDim()
{
    std::optional<TotalDimValues> write;
    if (!zfDimToStore(write))
        return false;
    if (!write)
        return true;
    try {
        storeTotalDims(m_host.CmbYear->currentText(), m_host.cmbNj->currentText(), *write);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分定义没有保存："));
        return false;
    }
    return true;
}

// Checks now and leaves the writing to the caller. The result is an empty function when there is
// nothing to store or the check failed, so it must be tested before the call: calling an empty
// std::function throws.
std::function<void()> QualityLevelsTab::zfDimForReport()
{
    std::optional<TotalDimValues> write;
    // The report goes on whatever this says: it reads the lines stored.
    if (!zfDimToStore(write) || !write)
        return {};
    // Year, grade and values are captured as copies, so later changes on the dialog do not alter
    // what is stored. An error from storeTotalDims is not caught here and reaches whoever runs the
    // function.
    return [year = m_host.CmbYear->currentText(), grade = m_host.cmbNj->currentText(), values = *write] {
        storeTotalDims(year, grade, values);
    };
}

void QualityLevelsTab::cmdSave_Click()
{
    // zfDimToStore returns false without a message when the grade is empty, so the button has to
    // tell the user itself.
    if (m_host.cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级！"));
        return;
    }
    if (saveZFDim())
        msgInfo(QStringLiteral("成功保存总分定义！"));
}

// Runs on ticking and unticking alike, and replaces what the total boxes hold with the values read
// for the new state.
void QualityLevelsTab::CheckRefresh_Click()
{
    ensureSubDims();
}

void QualityLevelsTab::CmdSet_Click()
{
    frmSysSet dialog(m_host.CmbYear->currentText(), m_host.cmbNj->currentText(), {}, &m_host);
    dialog.exec();
}

// Reads the rows in page order. The first and the sixth have no end box and give an empty end, as
// does a box for which numberBoxValue finds no number; the print flag is taken either way.
SegmentBoxTable QualityLevelsTab::segmentBoxes() const
{
    QLineEdit *starts[6] = {txtOneStart, txtTwoStart, txtThreeStart, txtFourStart, txtFiveStart, txtSixStart};
    QLineEdit *ends[6] = {nullptr, txtTwoEnd, txtThreeEnd, txtFourEnd, txtFiveEnd, nullptr};
    SegmentBoxTable boxes;
    for (int i = 0; i < 6; ++i) {
        boxes[size_t(i)].start = numberBoxValue(starts[i]);
        boxes[size_t(i)].end = ends[i] ? numberBoxValue(ends[i]) : std::nullopt;
        boxes[size_t(i)].print = checkSubFenShuDuanPrint[size_t(i)]->isChecked();
    }
    return boxes;
}

SegmentTable QualityLevelsTab::getFenShuDuan(bool allSegments) const
{
    return segmentTable(segmentBoxes(), allSegments);
}

void QualityLevelsTab::fillSegmentDefaults()
{
    // The state before the defaults is kept to tell which boxes changed. The call below needs its
    // leading "::", since this method's own name hides the free function it means.
    const SegmentBoxTable typed = segmentBoxes();
    SegmentBoxTable boxes = typed;
    ::fillSegmentDefaults(boxes, m_variant.tenthEnds);
    QLineEdit *starts[6] = {txtOneStart, txtTwoStart, txtThreeStart, txtFourStart, txtFiveStart, txtSixStart};
    QLineEdit *ends[6] = {nullptr, txtTwoEnd, txtThreeEnd, txtFourEnd, txtFiveEnd, nullptr};
    // Writes a box only when it has a value that differs from the one before, so an untouched
    // "90.0" does not turn into "90". An empty box that got a default differs too and is filled.
    // The null end boxes of the first and sixth rows are skipped.
    const auto show = [](QLineEdit *box, const std::optional<double> &was, const std::optional<double> &now) {
        if (box && now && now != was)
            box->setText(QString::number(*now, 'g', 15));
    };
    for (int i = 0; i < 6; ++i) {
        show(starts[i], typed[size_t(i)].start, boxes[size_t(i)].start);
        show(ends[i], typed[size_t(i)].end, boxes[size_t(i)].end);
    }
}

// Gathers the report's choices from the controls without storing or filling in anything, so
// fillSegmentDefaults has to run before it if empty segment boxes are to count with their
// defaults.
QualityExtras QualityLevelsTab::extras(bool allSegments) const
{
    QualityExtras x;
    x.segments = getFenShuDuan(allSegments);
    x.inPoints = CheckFenShu->isChecked();
    x.asCounts = checkBaiFenLvToRenshu->isChecked();
    // The first option ends in "低分", which counts scores at or below its line; under the other
    // options the last level counts those at or above it, as the note on the names page says.
    x.fourthLevelAbove = !OptLabelName[0]->isChecked();
    x.withTotal = CheckZFitem->isChecked();
    return x;
}
