/*
 * Runs the dialog for the education-office table and adds a tab with the band definitions, the
 * style, the filler details and the coefficient choice. The constructor builds the boxes with
 * fixed start values, and iniRptForm then replaces the total bands with ones worked out from the
 * ticked subjects. The selector handlers keep title, footnote and total bands in step with year,
 * grade, classes and subjects, until the user types total bands. At output, checkRptSelection
 * tests the definitions, while extras() reads the boxes without testing them and so relies on that
 * check having passed.
 */
#include "frmShangJiaoRpt.h"
#include "platform/ui/DialogKit.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/TextRoutines.h"
#include "platform/base/AppError.h"
#include "platform/ui/Messages.h"
#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A function, because the base class needs the finished parts in the initialiser list, before the
// constructor's body can set anything.
FrameParts officeParts()
{
    FrameParts p;
    p.statsRangeTab = false;
    return p;
}

const QString kBandNote =
    QStringLiteral("1.[aa分以上]表示大于且等于该[aa分];[aa分以下]仅表示小于该[aa分]的区间");

// A group of three number boxes, "起始分", "终止分", "间隔分".
QGroupBox *bandGroup(const QString &title, QLineEdit *&start, QLineEdit *&end, QLineEdit *&step,
                     const char *startText, const char *endText, const char *stepText, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    start = new QLineEdit(QString::fromLatin1(startText), box);
    end = new QLineEdit(QString::fromLatin1(endText), box);
    step = new QLineEdit(QString::fromLatin1(stepText), box);
    start->setToolTip(QStringLiteral("起始分(较低分)"));
    end->setToolTip(QStringLiteral("终止分(较高分)"));
    const char16_t *captions[] = {u"起始分", u"终止分", u"间隔分"};
    // Copies of the three pointers, so this must stay below the assignments above; start, end and
    // step refer to the caller's own pointers.
    QLineEdit *boxes[] = {start, end, step};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setMaximumWidth(80);
        grid->addWidget(new QLabel(QString::fromUtf16(captions[i]), box), i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    return box;
}

// A box holding nothing but blanks counts as empty.
bool isEmptyText(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty();
}

// The boxes were taken before (an empty one is refused by name).
float boxValue(const QLineEdit *box)
{
    // A box that gives no number reads as 0, so such a step fails the test for a value above 0 in
    // checkRptSelection.
    return float(numberBoxValue(box).value_or(0));
}

} // namespace

frmShangJiaoRpt::frmShangJiaoRpt(const Exam &mainExam, QWidget *parent)
    : ReportDialogFrame(mainExam, officeParts(), parent)
{
    setWindowTitle(QStringLiteral("上交主管部门统计表"));
    Tag = QStringLiteral("10");
    start.heightDeduction = 300;
    start.wordFileMessage = true;
    CheckCalAgain->setText(QStringLiteral("重新计算总分"));

    // Built without a parent; addTab below hands it to the tab widget, which then owns it and
    // everything in it.
    bandTab = new QWidget;
    auto *tab = new QGridLayout(bandTab);
    tab->addWidget(bandGroup(QStringLiteral("定义总分"), txtStart, txtEnd, txtjiange, "300", "600", "20", bandTab), 0, 0);
    tab->addWidget(bandGroup(QStringLiteral("定义单科"), txtSinStart, txtSinEnd, txtSinJiange, "30", "140", "10", bandTab),
                   0, 1);
    auto *style = new QGroupBox(QStringLiteral("统计方式"), bandTab);
    auto *styleLayout = new QVBoxLayout(style);
    const char16_t *styles[] = {u"小计", u"累计", u"小计/累计"};
    for (int i = 0; i < 3; ++i) {
        // The index is the style number that extras() reports, so captions and buttons must keep
        // the order 小计, 累计, 小计/累计. The shared parent makes the buttons exclude one another.
        OptStyle[size_t(i)] = new QRadioButton(QString::fromUtf16(styles[i]), style);
        styleLayout->addWidget(OptStyle[size_t(i)]);
    }
    OptStyle[0]->setChecked(true);
    tab->addWidget(style, 0, 2);

    auto *info = new QGroupBox(QStringLiteral("填报信息"), bandTab);
    auto *infoLayout = new QGridLayout(info);
    txtTianBaoRen = new QLineEdit(info);
    txtTianbaoDate = new QLineEdit(info);
    infoLayout->addWidget(new QLabel(QStringLiteral("填报人员"), info), 0, 0);
    infoLayout->addWidget(txtTianBaoRen, 0, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral("填报日期"), info), 1, 0);
    infoLayout->addWidget(txtTianbaoDate, 1, 1);
    tab->addWidget(info, 1, 0, 1, 2);
    Checkdiscount = new QCheckBox(QStringLiteral("启用计入系数"), bandTab);
    tab->addWidget(Checkdiscount, 1, 2);
    tab->setRowStretch(2, 1);
    mainTab->addTab(bandTab, QStringLiteral("分数段定义"));

    // Start values of this report.
    useSongTableFonts();
    txtYemeiHeight->setText(QStringLiteral("1.0"));
    txtYejiaoheight->setText(QStringLiteral("1"));
    Optcls[0]->setChecked(true);
    Optpage[1]->setChecked(true);
    OptAligment[2]->setChecked(true);
    checkFooter->setChecked(true);

    const std::pair<QLineEdit *, const char *> numbers[] = {
        {txtStart, "总分起始分"}, {txtEnd, "总分终止分"}, {txtjiange, "总分间隔"},
        {txtSinStart, "单科起始分"}, {txtSinEnd, "单科终止分"}, {txtSinJiange, "单科间隔"}};
    for (auto [box, name] : numbers)
        guardNumber(box, QString::fromUtf8(name));
    // textEdited fires for the user's typing but not for setText, so the defaults written by
    // showTotalBandDefaults don't count as the user's own. Once set, the flag stays set for the
    // life of the dialog.
    for (QLineEdit *box : {txtStart, txtEnd, txtjiange})
        connect(box, &QLineEdit::textEdited, this, [this] { m_ownTotalBands = true; });

    // The lambda reads the boxes when it is called, not now. It holds this, so the dialog must
    // outlive the job's use of it.
    setJob(shangJiaoJob([this] { return extras(); }));
}

void frmShangJiaoRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    // Comes after the frame's own start, as it needs a grade and ticked subjects and does nothing
    // without them.
    showTotalBandDefaults();
    iniTianbaoDate();
    // The selectors' steps have filled the classes: the footnote names them.
    if (!lblClssTitle->text().isEmpty())
        writeClassFootnote();
    // setChecked does not emit clicked, so the handler is called directly.
    opt[1]->setChecked(true);
    opt_Click(1);
}

void frmShangJiaoRpt::iniTianbaoDate()
{
    txtTianbaoDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
}

void frmShangJiaoRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + CmbXueqi->currentText() + cmbNj->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("上交主管部门统计表"));
}

void frmShangJiaoRpt::CmbYear_Click()
{
    ReportDialogFrame::CmbYear_Click();
    // Cleared after the frame's handler, so that a footnote written while it runs goes too.
    txtFooter->clear();
    showTotalBandDefaults();
}

void frmShangJiaoRpt::cmbNj_Click()
{
    // A new grade leaves "重新计算总分" as the user set it.
    const bool calcAgain = CheckCalAgain->isChecked();
    ReportDialogFrame::cmbNj_Click();
    // lstSubs_Click ticks this box, so a subject step inside the frame's handler would otherwise
    // override the user's choice.
    CheckCalAgain->setChecked(calcAgain);
    showTotalBandDefaults();
}

void frmShangJiaoRpt::writeClassFootnote()
{
    // Replaces the whole footnote, including anything typed into it.
    txtFooter->setPlainText(kBandNote + QStringLiteral("\n2.参加统计的班级=") + lblClssTitle->text());
}

void frmShangJiaoRpt::lstCls_Click()
{
    showClsTitle();
    if (lblClssTitle->text().isEmpty())
        txtFooter->clear();
    else
        writeClassFootnote();
}

void frmShangJiaoRpt::lstSubs_Click()
{
    showSubsTitle();
    // Other subjects make another total, so the recalculation over the ticked ones is switched on.
    CheckCalAgain->setChecked(true);
    showTotalBandDefaults();
}

void frmShangJiaoRpt::showTotalBandDefaults()
{
    const QStringList subjects = topXSubjects();
    if (m_ownTotalBands || subjects.isEmpty() || cmbNj->currentText().isEmpty())
        return;
    try {
        // All three values are worked out before the first box is written, so an AppError here
        // leaves the old bands standing. Full marks of 750 give 300, 600 and 20.
        const auto bands = shangJiaoTotalBandDefaults(sumSubMaxs(CmbYear->currentText(), cmbNj->currentText(), subjects));
        txtStart->setText(singleText(bands[0]));
        txtEnd->setText(singleText(bands[1]));
        txtjiange->setText(singleText(bands[2]));
    } catch (const AppError &e) {
        showError(e);
    }
}

void frmShangJiaoRpt::Optcls_Click(int index)
{
    ReportDialogFrame::Optcls_Click(index);
    iniRptTitle();
    writeClassFootnote();
}

bool frmShangJiaoRpt::checkRptSelection()
{
    if (lblClssTitle->text().isEmpty()) {
        msgInfo(QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
        return false;
    }
    // The band definitions, in the order of their boxes; each refusal
    // brings their tab to the front.
    struct Definition {
        const char16_t *name;
        QLineEdit *start, *end, *step;
    };
    const Definition definitions[] = {{u"[总分定义]", txtStart, txtEnd, txtjiange},
                                      {u"[单科定义]", txtSinStart, txtSinEnd, txtSinJiange}};
    // The tests run in order and each is skipped once refusal is filled, so the user sees one
    // message at a time, for the first fault found.
    for (const Definition &d : definitions) {
        const QString name = QString::fromUtf16(d.name);
        const std::pair<QLineEdit *, const char16_t *> boxes[] = {
            {d.start, u" 起始分!"}, {d.end, u" 终止分!"}, {d.step, u" 间隔分!"}};
        QString refusal;
        for (const auto &[box, word] : boxes)
            if (refusal.isEmpty() && isEmptyText(box))
                refusal = QStringLiteral("请您输入") + name + QString::fromUtf16(word);
        // Written as a negation so that a NaN is refused as well. The division further down relies
        // on a step above 0.
        if (refusal.isEmpty() && !(boxValue(d.step) > 0))
            refusal = name + QStringLiteral(" 间隔分必须大于0!");
        // Must precede the next test: with start 600, end 300 and step 20 the difference of -300
        // is also below the step, and the message would blame the step.
        if (refusal.isEmpty() && boxValue(d.end) < boxValue(d.start))
            refusal = name + QStringLiteral(" 起始分不能大于终止分!");
        // Also refuses equal ends, as their difference of 0 is below any step above 0.
        if (refusal.isEmpty() && boxValue(d.end) - boxValue(d.start) < boxValue(d.step))
            refusal = name + QStringLiteral(" 间隔分不能大于终止分和起始分的差值!");
        // A word processor's table holds 63 columns: the subjects table has
        // seven besides its bands, the totals table one.
        const int most = d.start == txtStart ? 62 : 56;
        // The 2 adds the top and bottom bands, as in shangJiaoBands. Totals from 300 to 600 by 5
        // give 60 + 2 = 62 and just pass; subjects from 30 to 140 by 2 give 55 + 2 = 57 and are
        // refused.
        if (refusal.isEmpty() && std::floor((boxValue(d.end) - boxValue(d.start)) / boxValue(d.step)) + 2 > most)
            refusal = name + QStringLiteral(" 分数段过多(最多%1段),请加大间隔分!").arg(most);
        if (!refusal.isEmpty()) {
            mainTab->setCurrentWidget(bandTab);
            msgInfo(refusal);
            return false;
        }
    }
    if (topXSubjects().isEmpty()) {
        msgInfo(QStringLiteral("请至少指定一个科目来统计！"));
        return false;
    }
    return true;
}

RptSettings frmShangJiaoRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // The coefficients weight the ticked subjects when the total is recalculated; the box is this
    // dialog's own, so it is added to the frame's settings here.
    s.useDiscount = Checkdiscount->isChecked();
    return s;
}

ShangJiaoExtras frmShangJiaoRpt::extras() const
{
    ShangJiaoExtras x;
    x.style = OptStyle[1]->isChecked() ? 1 : OptStyle[2]->isChecked() ? 2 : 0;
    x.tianBaoRen = txtTianBaoRen->text();
    x.tianBaoDate = txtTianbaoDate->text();
    // The order start, end, step is the one shangJiaoBands expects.
    x.totalBands = {boxValue(txtStart), boxValue(txtEnd), boxValue(txtjiange)};
    x.subjectBands = {boxValue(txtSinStart), boxValue(txtSinEnd), boxValue(txtSinJiange)};
    return x;
}

// Registering opens nothing; the dialog comes up when the command runs the lambda.
void registerOfficeCommands()
{
    // The main window has asked the right ("*35*").
    registerCommand(QStringLiteral("mnu_ShongjiaoBiao"), [] { openWithMainExam<frmShangJiaoRpt>(); });
}
