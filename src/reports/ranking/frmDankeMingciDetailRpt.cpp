/*
 * Turns the rank-band dialog of the total into one for a single subject. The base class supplies
 * the band boxes, their checks and the settings, while this class swaps the subject list,
 * captions, title and job. Its constructor body runs after the base has built the tab, so what it
 * sets comes last. Both outputs read the boxes when they run and mark their copy of the settings
 * as single-subject.
 */
#include "frmDankeMingciDetailRpt.h"

#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

FrameParts singleSubject()
{
    FrameParts p;
    p.subjects = FrameParts::Subjects::SingleList;
    return p;
}

} // namespace

frmDankeMingciDetailRpt::frmDankeMingciDetailRpt(const Exam &mainExam, QWidget *parent)
    : frmZongFenMingciDetailRpt(mainExam, singleSubject(), parent)
{
    setWindowTitle(QStringLiteral("报表设置(各班单科名次段细化表)"));
    Tag = QStringLiteral("30");
    subjectsInFootnote = false;
    // Matched by exact text: a label worded differently keeps its caption.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QStringLiteral("计算总分的科目="))
            l->setText(QStringLiteral("参加报表的科目="));
    lbltips->show();
    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        RankBandSettings b = rankBandSettings();
        b.singleSubject = true;
        buildMingciDetailRpt(r, s, b, p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        RankBandSettings b = rankBandSettings();
        b.singleSubject = true;
        writeMingciDetailWord(file, s, b, p);
    };
    setJob(job);
}

void frmDankeMingciDetailRpt::iniRptTitle()
{
    // The current item of a list need not be selected; without a selected one the subject stays
    // empty and the title ends in "[科]名次明细表".
    const QListWidgetItem *item = lstSubsSingle ? lstSubsSingle->currentItem() : nullptr;
    const QString subject = item && item->isSelected() ? item->text() : QString();
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("[") + subject
                          + QStringLiteral("科]名次明细表"));
}

void frmDankeMingciDetailRpt::lstSubs_Click()
{
    showSubsTitle();
    iniRptTitle();
    CheckCalAgain->setChecked(true);
}

void frmDankeMingciDetailRpt::refuseNoSubject()
{
    msgInfo(QStringLiteral("请您指定要报表的科目.谢谢!"));
}
