/*
 * Offers four limits N, each a number box with a print tick, and passes the ticked ones to the
 * top-N report. Boxes, ticks, captions and defaults share one index from 0 to 3, so a row must be
 * changed in all of them together. checkRptSelection() normalises the boxes and demands at least
 * one tick, and topNSettings() collects the limits when an output runs.
 */
#include "frmZFQianNRpt.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Used as row labels and, with the space removed, to name the box in the check: "① 总分前" becomes
// "①总分前…名".
const char *const kRowNames[] = {"① 总分前", "② 总分前", "③ 总分前", "④ 总分前"};
// Each number is both the text its box starts with and the value handed to normaliseRankBox() for
// that row.
const int kDefaults[] = {30, 80, 120, 200};

} // namespace

frmZFQianNRpt::frmZFQianNRpt(const Exam &mainExam, QWidget *parent) : RankingDialog(mainExam, {}, parent)
{
    setWindowTitle(QStringLiteral("报表设置(总分前N名人数一览表)"));
    Tag = QStringLiteral("6");

    topNTab = new QWidget;
    auto *grid = new QGridLayout(topNTab);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kRowNames[i]), topNTab), i, 0);
        txtFirstN[size_t(i)] = new QLineEdit(QString::number(kDefaults[i]), topNTab);
        txtFirstN[size_t(i)]->setMaximumWidth(110);
        guardNumber(txtFirstN[size_t(i)], QString::fromUtf8(kRowNames[i]), NumberBox::WholePart);
        grid->addWidget(txtFirstN[size_t(i)], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("名"), topNTab), i, 2);
        checkPrint[size_t(i)] = new QCheckBox(QStringLiteral("打印"), topNTab);
        checkPrint[size_t(i)]->setChecked(true);
        grid->addWidget(checkPrint[size_t(i)], i, 3);
    }
    grid->setRowMinimumHeight(4, 120);
    grid->addWidget(makeDiscountBox(topNTab), 5, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);
    mainTab->addTab(topNTab, QStringLiteral("总分前N名"));

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildZFQianNRpt(r, s, topNSettings(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeZFQianNWord(file, s, topNSettings(), p);
    };
    setJob(job);
}

void frmZFQianNRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("总分前N名一览表"));
}

bool frmZFQianNRpt::checkRptSelection()
{
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    // Every box is rewritten, ticked or not.
    for (int i = 0; i < 4; ++i)
        if (!normaliseRankBox(txtFirstN[size_t(i)], kDefaults[i],
                              QString::fromUtf8(kRowNames[i]).remove(QLatin1Char(' ')) + QStringLiteral("…名"),
                              topNTab))
            return false;
    // Ticks are looked at after the numbers, so a box that fails stops the output even when its
    // own row is unticked.
    for (QCheckBox *box : checkPrint)
        if (box->isChecked())
            return true;
    msgInfo(QStringLiteral("您至少要指定一个项目(须打勾)打印!"));
    return false;
}

TopNSettings frmZFQianNRpt::topNSettings() const
{
    TopNSettings t;
    // Unticked rows are skipped, so a position in limits is not a row number: with the second row
    // unticked, the defaults give 30, 120, 200. A limit has to fit qint16, at most 32767.
    for (size_t i = 0; i < 4; ++i)
        if (checkPrint[i]->isChecked())
            t.limits << qint16(int(numberBoxValue(txtFirstN[i]).value_or(0)));
    t.rankStyle = rankStyle();
    return t;
}
