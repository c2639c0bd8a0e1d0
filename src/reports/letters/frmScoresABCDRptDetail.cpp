/*
 * Sets up the detail dialog, with boxes for the letter weights and for the lowest totals of A to
 * D. Choosing subjects recomputes the sum of their full marks, and the four total lines follow as
 * shares of that sum while the refresh box is ticked. detailDef gathers the boxes into the
 * definition that both the sheet and the document take when their job runs.
 */
#include "frmScoresABCDRptDetail.h"

#include "core/RankQueries.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"
#include "reports/scoredetail/ColumnListsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const double kShares[4] = {0.8, 0.7, 0.6, 0.5};

QString productText(double v)
{
    // Fifteen significant digits drop the rounding noise a product of doubles can carry in its
    // last places, so 300 * 0.8 shows as 240.
    return QString::number(v, 'g', 15);
}

// Creates the four edits and stores them through the given addresses, which is how the dialog's
// members get their values. Those members must not be used before this call.
QGroupBox *boxGroup(const QString &title, std::array<QLineEdit **, 4> boxes, const char *const texts[4])
{
    auto *group = new QGroupBox(title);
    auto *grid = new QGridLayout(group);
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QLineEdit(QString::fromLatin1(texts[i]), group);
        grid->addWidget(new QLabel(QString(QChar(u'A' + i)) + QStringLiteral("等:"), group), i, 0);
        grid->addWidget(*boxes[i], i, 1);
    }
    return group;
}

} // namespace

frmScoresABCDRptDetail::frmScoresABCDRptDetail(const Exam &mainExam, QWidget *parent)
    : LetterDialog(mainExam, {}, 22, parent)
{
    setWindowTitle(QStringLiteral("报表设置(ABCD成绩详细表)"));
    columnLists->choice().options.letterSummary = true;
    sortTail = QStringList{QStringLiteral("等级名次")};
    // The sheet has no layout or style to choose.
    typeGroup->hide();
    styleGroup->hide();

    const char *weights[4] = {"5", "4", "3", "2"};
    const char *lines[4] = {"500", "400", "300", "200"};
    QGroupBox *weightGroup = boxGroup(QStringLiteral("各等级所占的重要系数"), {&txtAEx, &txtBEX, &txtCEx, &txtDEX}, weights);
    QGroupBox *lineGroup = boxGroup(QStringLiteral("总分各等级"), {&txtAZF, &txtBZF, &txtCZF, &txtDZF}, lines);
    // The cast holds because boxGroup gives its group a QGridLayout. Rows 0 to 3 are taken by the
    // letters, so the additions start at row 4.
    auto *lg = static_cast<QGridLayout *>(lineGroup->layout());
    blnRefresh = new QCheckBox(QStringLiteral("刷新"), lineGroup);
    // Ticked before the signal is connected below, so building the dialog does not overwrite the
    // starting lines.
    blnRefresh->setChecked(true);
    txtZF = new QLineEdit(QStringLiteral("300"), lineGroup);
    txtZF->setReadOnly(true);
    txtZF->setToolTip(QStringLiteral("所选科目的满分之和"));
    lg->addWidget(blnRefresh, 4, 0);
    lg->addWidget(txtZF, 4, 1);
    detailGrid->addWidget(weightGroup, 2, 0);
    detailGrid->addWidget(lineGroup, 3, 0);
    const std::array<QLineEdit *, 4> weightBoxes{txtAEx, txtBEX, txtCEx, txtDEX}, lineBoxes{txtAZF, txtBZF, txtCZF, txtDZF};
    const char *const letters[] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < 4; ++i) {
        guardNumber(weightBoxes[i], QStringLiteral("%1等级的重要系数").arg(QLatin1String(letters[i])));
        guardNumber(lineBoxes[i], QStringLiteral("总分%1等级").arg(QLatin1String(letters[i])));
    }
    makeNumberBox(txtZF, QStringLiteral("所选科目的满分之和"), NumberBox::Decimal);
    // Fires on ticking and unticking alike. refreshZFDengji returns at once when the box is off,
    // so unticking keeps the lines as they are.
    connect(blnRefresh, &QCheckBox::toggled, this, [this] { refreshZFDengji(); });

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildABCDScoresDetailRpt(r, s, extras(), detailDef(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeABCDScoresDetailWord(file, s, extras(), detailDef(), p);
    };
    setJob(job);
}

void frmScoresABCDRptDetail::iniRptTitle()
{
    txtMaintitle->setText(examTitle() + QStringLiteral("ABCD制成绩详细表"));
}

void frmScoresABCDRptDetail::lstSubs_Click()
{
    // The order counts: the base class handles the click, then the sum is renewed, and last the
    // lines are derived from that new sum.
    LetterDialog::lstSubs_Click();
    showSubsMaxs();
    refreshZFDengji();
}

void frmScoresABCDRptDetail::showSubsMaxs()
{
    // If the sum can't be computed, the error is shown and txtZF keeps its previous text.
    try {
        txtZF->setText(QString::number(sumSubMaxs(CmbYear->currentText(), cmbNj->currentText(), topXSubjects()), 'g', 7));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("满分之和没有算出："));
    }
}

void frmScoresABCDRptDetail::refreshZFDengji()
{
    if (!blnRefresh->isChecked())
        return;
    const double total = typedNumber(txtZF);
    QLineEdit *boxes[4] = {txtAZF, txtBZF, txtCZF, txtDZF};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(productText(total * kShares[i]));
}

bool frmScoresABCDRptDetail::checkRptSelection()
{
    if (!LetterDialog::checkRptSelection())
        return false;
    // The boxes were taken before any output: each is empty or a number.
    // One block of columns or two on a page, never more.
    txtCols->setText(typedNumber(txtCols) >= 2 ? QStringLiteral("2") : QStringLiteral("1"));
    QLineEdit *weights[4] = {txtAEx, txtBEX, txtCEx, txtDEX};
    for (int i = 0; i < 4; ++i)
        if (typedNumber(weights[i]) == 0)
            weights[i]->setText(QString::number(4 - i));
    // A line that is empty or 0 gets its share of the full mark, whether or not the refresh box is
    // ticked. With a sum of 600, an empty B line becomes 420. Other typed values stay.
    QLineEdit *lines[4] = {txtAZF, txtBZF, txtCZF, txtDZF};
    const double total = typedNumber(txtZF);
    for (int i = 0; i < 4; ++i)
        if (typedNumber(lines[i]) == 0)
            lines[i]->setText(productText(total * kShares[i]));
    return true;
}

LetterDetailDef frmScoresABCDRptDetail::detailDef() const
{
    LetterDetailDef def;
    def.labels = labels();
    // Index 0 stands for A in both arrays, matching the order in LetterDetailDef.
    QLineEdit *const lines[4] = {txtAZF, txtBZF, txtCZF, txtDZF};
    QLineEdit *const weights[4] = {txtAEx, txtBEX, txtCEx, txtDEX};
    for (int i = 0; i < 4; ++i) {
        def.lines[size_t(i)] = typedNumber(lines[i]);
        def.weights[size_t(i)] = typedNumber(weights[i]);
    }
    return def;
}
