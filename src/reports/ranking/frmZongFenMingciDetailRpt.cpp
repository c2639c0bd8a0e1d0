/*
 * Asks for the start, end and width of rank bands and passes them to the rank-detail report. Both
 * constructors go through build(), so a derived dialog gets the same tab and can set its own tag,
 * captions and job afterwards. checkRptSelection() refuses in the order classes, subjects, single
 * boxes, then the three numbers together, and leaves the subject message to a virtual method.
 */
#include "frmZongFenMingciDetailRpt.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

frmZongFenMingciDetailRpt::frmZongFenMingciDetailRpt(const Exam &mainExam, QWidget *parent)
    : RankingDialog(mainExam, {}, parent)
{
    setWindowTitle(QStringLiteral("报表设置(各班总分名次段细化表)"));
    build();
}

// For derived dialogs that need other frame parts. They set the window title themselves, since
// build() leaves it alone.
frmZongFenMingciDetailRpt::frmZongFenMingciDetailRpt(const Exam &mainExam, const FrameParts &parts, QWidget *parent)
    : RankingDialog(mainExam, parts, parent)
{
    build();
}

void frmZongFenMingciDetailRpt::build()
{
    Tag = QStringLiteral("29");
    bandTab = new QWidget;
    auto *grid = new QGridLayout(bandTab);
    txtStart = new QLineEdit(QStringLiteral("1"), bandTab);
    txtjiange = new QLineEdit(QStringLiteral("10"), bandTab);
    txtEnd = new QLineEdit(QStringLiteral("500"), bandTab);
    const std::pair<const char *, QLineEdit *> rows[] = {{"起始", txtStart}, {"间隔", txtjiange}, {"终止", txtEnd}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].first), bandTab), i, 0);
        rows[i].second->setMaximumWidth(110);
        guardNumber(rows[i].second, QString::fromUtf8(rows[i].first), NumberBox::WholePart);
        grid->addWidget(rows[i].second, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("名"), bandTab), i, 2);
    }
    // The total here is a plain sum: the coefficient box takes no part.
    grid->addWidget(makeDiscountBox(bandTab), 3, 0, 1, 3);
    Checkdiscount->hide();
    discountRead = false;
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    mainTab->addTab(bandTab, QStringLiteral("名次定义"));

    ReportJob job;
    // The settings are read inside the lambda, so an output takes the boxes as they stand when it
    // runs.
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildMingciDetailRpt(r, s, rankBandSettings(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeMingciDetailWord(file, s, rankBandSettings(), p);
    };
    setJob(job);
}

void frmZongFenMingciDetailRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("总分名次明细表"));
}

void frmZongFenMingciDetailRpt::refuseNoSubject()
{
    msgInfo(QStringLiteral("请您指定要报表的科目(须打勾).谢谢!"));
}

bool frmZongFenMingciDetailRpt::checkRptSelection()
{
    // The frame's own check is not called here, so the class and subject tests have to stand in
    // this method.
    if (lblClssTitle->text().isEmpty()) {
        msgInfo(QStringLiteral("请您指定要报表的班级(须打勾).谢谢!"));
        return false;
    }
    if (topXSubjects().isEmpty()) {
        refuseNoSubject();
        return false;
    }
    // The boxes are settled one at a time, the width first, and || stops at the first failure.
    if (!normaliseRankBox(txtjiange, 10, QStringLiteral("间隔名次"), bandTab)
        || !normaliseRankBox(txtStart, 1, QStringLiteral("起始名次"), bandTab)
        || !normaliseRankBox(txtEnd, 500, QStringLiteral("终止名次"), bandTab))
        return false;
    // Judges the three numbers against each other, so it has to follow the normalising of all
    // three boxes.
    const QString refusal =
        rankBandRefusal(int(numberBoxValue(txtStart).value_or(0)), int(numberBoxValue(txtEnd).value_or(0)),
                        int(numberBoxValue(txtjiange).value_or(0)));
    if (refusal.isEmpty())
        return true;
    msgInfo(refusal);
    return false;
}

RankBandSettings frmZongFenMingciDetailRpt::rankBandSettings() const
{
    // singleSubject keeps its default of false; the single-subject dialog sets it on the returned
    // copy. Untouched boxes give start 1, end 500 and width 10.
    RankBandSettings b;
    b.start = int(numberBoxValue(txtStart).value_or(0));
    b.end = int(numberBoxValue(txtEnd).value_or(0));
    b.width = int(numberBoxValue(txtjiange).value_or(0));
    b.rankStyle = rankStyle();
    return b;
}
