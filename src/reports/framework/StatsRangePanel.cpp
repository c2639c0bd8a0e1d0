/*
 * Builds the controls that choose which students a statistic counts, and turns their state into a
 * range, a scope, two limits and a rank style. showRange puts a stored setting into the controls
 * and remembers its two numbers, to which threshold and rankLimit fall back when a box gives no
 * value. takeBoxes is the step that can refuse a text; request just gathers what the readers
 * return. StatsRangeCaller forwards a dialog's questions to the panel it was given, so
 * takeRangePanel has to run before its other methods.
 */
#include "StatsRangePanel.h"

#include "StatsApply.h"
#include "core/StatsRange.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives 0 when no button is checked, so the result is a valid index either way; 0 is the 全部 choice
// in both groups.
int checkedOf(const QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

} // namespace

StatsRangePanel::StatsRangePanel(QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    // Radio buttons under one parent exclude each other by default, so range and scope need
    // separate group boxes: in a shared one, checking a scope would clear the range.
    auto *range = new QGroupBox(QStringLiteral("统计范围"), this);
    auto *rg = new QGridLayout(range);
    OptFanWei[0] = new QRadioButton(QStringLiteral("全部范围"), range);
    OptFanWei[1] = new QRadioButton(QStringLiteral("总分大于"), range);
    OptFanWei[2] = new QRadioButton(QStringLiteral("年段前"), range);
    OptFanWei[3] = new QRadioButton(QStringLiteral("班级前X名"), range);
    OptFanWei[0]->setChecked(true);
    // Both texts match the initial m_storedZongFen and m_storedNjMingci, so the boxes and their
    // fallbacks agree before showRange first runs.
    txtZongFen = new QLineEdit(QStringLiteral("300"), range);
    txtNjQianJiming = new QLineEdit(QStringLiteral("240"), range);
    txtZongFen->setObjectName(QStringLiteral("txtZongFen"));
    txtNjQianJiming->setObjectName(QStringLiteral("txtNjQianJiming"));
    makeNumberBox(txtZongFen, QStringLiteral("总分大于"), NumberBox::Decimal);
    // A fraction of a rank is rounded half to even, 240.5 to 240.
    makeNumberBox(txtNjQianJiming, QStringLiteral("年段前几名"), NumberBox::RoundedInteger);
    cmdClsQianJiming = new QPushButton(QStringLiteral("定义"), range);
    cmdClsQianJiming->hide();
    blnMingciBulianxu = new QCheckBox(QStringLiteral("名次不连续"), range);
    // The mark counts even while the box is hidden: rankStyle reads it, so the style starts as
    // Competition.
    blnMingciBulianxu->setChecked(true);
    blnMingciBulianxu->hide();
    rg->addWidget(OptFanWei[0], 0, 0);
    rg->addWidget(OptFanWei[1], 1, 0);
    rg->addWidget(txtZongFen, 1, 1);
    rg->addWidget(new QLabel(QStringLiteral("分"), range), 1, 2);
    rg->addWidget(OptFanWei[2], 2, 0);
    rg->addWidget(txtNjQianJiming, 2, 1);
    rg->addWidget(new QLabel(QStringLiteral("名"), range), 2, 2);
    rg->addWidget(OptFanWei[3], 3, 0);
    rg->addWidget(cmdClsQianJiming, 3, 1);
    rg->addWidget(blnMingciBulianxu, 4, 0, 1, 3);
    grid->addWidget(range, 0, 0);

    auto *scopeBox = new QGroupBox(QStringLiteral("考生范围"), this);
    auto *sl = new QVBoxLayout(scopeBox);
    optStudents[0] = new QRadioButton(QStringLiteral("全部考生"), scopeBox);
    optStudents[1] = new QRadioButton(QStringLiteral("本校学籍"), scopeBox);
    optStudents[2] = new QRadioButton(QStringLiteral("外校学籍"), scopeBox);
    optStudents[0]->setChecked(true);
    for (QRadioButton *b : optStudents)
        sl->addWidget(b);
    checkQuekaoSts = new QCheckBox(QStringLiteral("缺考考生也参加统计"), scopeBox);
    checkQuekaoSts->hide();
    sl->addWidget(checkQuekaoSts);
    sl->addStretch(1);
    grid->addWidget(scopeBox, 0, 1);

    CmdApply = new QPushButton(QStringLiteral("应用"), this);
    grid->addWidget(CmdApply, 1, 1, Qt::AlignRight);
}

void StatsRangePanel::showRange(const TongjiFanWei &f)
{
    m_storedZongFen = f.zongFen;
    m_storedNjMingci = f.njMingci;
    // An index outside the group is pulled to its nearest end, so a stored scope of 5 checks
    // button 2 and scope() then returns 2.
    optStudents[size_t(std::clamp(f.scope, 0, 2))]->setChecked(true);
    OptFanWei[size_t(std::clamp(f.range, 0, 3))]->setChecked(true);
    // Seven significant digits suit a float: 0.1 widened to double still shows as 0.1 rather than
    // 0.1000000015.
    txtZongFen->setText(QString::number(double(f.zongFen), 'g', 7));
    txtNjQianJiming->setText(QString::number(f.njMingci));
}

int StatsRangePanel::range() const
{
    return checkedOf(OptFanWei.data(), 4);
}

int StatsRangePanel::scope() const
{
    return checkedOf(optStudents.data(), 3);
}

float StatsRangePanel::threshold() const
{
    return float(numberBoxValue(txtZongFen).value_or(m_storedZongFen));
}

qint32 StatsRangePanel::rankLimit() const
{
    return qint32(numberBoxValue(txtNjQianJiming).value_or(m_storedNjMingci));
}

bool StatsRangePanel::takeBoxes()
{
    // Only the box the chosen range reads: a text left in the other one
    // keeps the value stored.
    QLineEdit *box = range() == 1 ? txtZongFen : range() == 2 ? txtNjQianJiming : nullptr;
    // Ranges 0 and 3 read neither box, so they pass without a check.
    return !box || takeFilledNumberBox(box);
}

RankStyle StatsRangePanel::rankStyle() const
{
    return blnMingciBulianxu->isChecked() ? RankStyle::Competition : RankStyle::Dense;
}

StatsApplyRequest StatsRangePanel::request() const
{
    // A box with unusable text yields the stored number here without notice, so takeBoxes must
    // have returned true first if the user is to be told.
    StatsApplyRequest r;
    r.range = range();
    r.scope = scope();
    r.zongFen = threshold();
    r.njMingci = rankLimit();
    r.rankStyle = rankStyle();
    return r;
}

void StatsRangeCaller::takeRangePanel(StatsRangePanel *panel)
{
    m_rangePanel = panel;
    // Copies just the pointers of the controls base, so dialog and panel name the same widgets;
    // panel must not be null.
    static_cast<StatsRangeControls &>(*this) = *panel;
}

int StatsRangeCaller::topXScope() const
{
    return m_rangePanel->scope();
}

int StatsRangeCaller::topXRange() const
{
    return m_rangePanel->range();
}

bool StatsRangeCaller::topXTakeBoxes()
{
    return m_rangePanel->takeBoxes();
}

float StatsRangeCaller::topXThreshold() const
{
    return m_rangePanel->threshold();
}

qint32 StatsRangeCaller::topXRankLimit() const
{
    return m_rangePanel->rankLimit();
}

RankStyle StatsRangeCaller::rankStyle() const
{
    return m_rangePanel->rankStyle();
}
