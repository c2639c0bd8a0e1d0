/*
 * Sets up the dialog that compares one exam with a single other and ties it to both the sheet and
 * the document builder. The selector members point into otherExams, which the base constructor has
 * filled. Both jobs read the selectors at the time they run.
 */
#include "frmScoresRptTwoTestGenZong.h"

#include <QComboBox>
#include <QLineEdit>

frmScoresRptTwoTestGenZong::frmScoresRptTwoTestGenZong(const Exam &mainExam, QWidget *parent)
    : TrackingDialog(mainExam, 1, QStringLiteral("请指定另一次考试成绩来跟踪比较"), parent)
{
    setWindowTitle(QStringLiteral("报表设置(双次成绩跟踪明细表)"));
    Tag = QStringLiteral("19");
    m_kind = 19;
    CmbXueqiEx = otherExams[0].first;
    CmbTesttypeEx = otherExams[0].second;

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildTwoTestGenZongRpt(r, s, trackingExtras(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeTwoTestGenZongWord(file, s, trackingExtras(), p);
    };
    setJob(job);
}

void frmScoresRptTwoTestGenZong::showGenZongTitle()
{
    txtFuTitle->setText(twoTestSubtitle(thisExam(), others().value(0)));
}
