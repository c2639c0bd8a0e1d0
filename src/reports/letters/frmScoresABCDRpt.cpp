/*
 * Sets up the summary dialog on top of LetterDialog and registers a job with a canvas layout but
 * no document output. The job reads the dialog's controls when it runs, not when it is registered,
 * so it picks up the latest choices.
 */
#include "frmScoresABCDRpt.h"

#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"
#include "reports/scoredetail/ColumnListsPanel.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

FrameParts summaryParts()
{
    FrameParts parts;
    parts.wordButton = false;
    return parts;
}

} // namespace

frmScoresABCDRpt::frmScoresABCDRpt(const Exam &mainExam, QWidget *parent)
    : LetterDialog(mainExam, summaryParts(), 21, parent)
{
    setWindowTitle(QStringLiteral("报表设置(ABCD成绩简明表)"));
    columnLists->choice().options.letterColumns = true;

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        // Types 0 and 1 both lay out a list and differ here just in the title set by iniRptTitle.
        // Type 2 makes strips.
        const ScoreListKind kind = reportType() == 2 ? ScoreListKind::Strips : ScoreListKind::List;
        const ScoreListStyle style = reportStyle() == 1 ? ScoreListStyle::Boxes : ScoreListStyle::Lines;
        buildLetterList(r, kind, style, s, extras(), labels(), p);
    };
    setJob(job);
}

void frmScoresABCDRpt::iniRptTitle()
{
    // Indexed by reportType(), which must therefore stay within 0 to 2.
    static const char16_t *names[] = {u"ABCD成绩明细表", u"ABCD成绩排名表", u"ABCD成绩条"};
    txtMaintitle->setText(examTitle() + QString::fromUtf16(names[reportType()]));
}

bool frmScoresABCDRpt::checkRptSelection()
{
    if (!LetterDialog::checkRptSelection())
        return false;
    // The page columns are a byte for the layouts.
    if (typedNumber(txtCols) > 255) {
        msgInfo(QStringLiteral("每页栏数不能大于255,请改正!"));
        return false;
    }
    return true;
}
