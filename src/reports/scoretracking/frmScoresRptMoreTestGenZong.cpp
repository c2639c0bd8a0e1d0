/*
 * Sets up the dialog that follows one exam through three others and ties it to its sheet builder.
 * The base constructor must run first with a count of 3, because the selector members here are
 * just pointers into otherExams. The layout job reads the selectors when it runs, not when it is
 * set.
 */
#include "frmScoresRptMoreTestGenZong.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

frmScoresRptMoreTestGenZong::frmScoresRptMoreTestGenZong(const Exam &mainExam, QWidget *parent)
    : TrackingDialog(mainExam, 3, QStringLiteral("请指定更多次的考试成绩来跟踪比较"), parent)
{
    setWindowTitle(QStringLiteral("报表设置(多次成绩跟踪明细表)"));
    Tag = QStringLiteral("20");
    m_kind = 20;
    CmbXueqi2 = otherExams[0].first;
    cmbTesttype2 = otherExams[0].second;
    CmbXueqi3 = otherExams[1].first;
    cmbTesttype3 = otherExams[1].second;
    CmbXueqi4 = otherExams[2].first;
    cmbTesttype4 = otherExams[2].second;

    // No document of this sheet.
    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildMoreTestGenZongRpt(r, s, trackingExtras(), p);
    };
    setJob(job);
    cmdWord->hide();
}

void frmScoresRptMoreTestGenZong::showGenZongTitle()
{
    txtFuTitle->setText(moreTestSubtitle(thisExam(), others()));
}
