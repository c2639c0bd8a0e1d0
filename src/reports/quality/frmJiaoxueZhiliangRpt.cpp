/*
 * Adds the level and segment tab to the shared report dialog frame and turns the dialog's state
 * into a report job. The start, grade, subject and selection hooks run the frame's version first
 * and then bring the tab into line. The job's callbacks read the dialog when they are called, not
 * when it is built. The document goes through the virtual documentRequest, so a derived dialog can
 * supply other settings.
 */
#include "frmJiaoxueZhiliangRpt.h"

#include "QualityJob.h"
#include "core/Selections.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {

const QString kTotal = QStringLiteral("总分");

} // namespace

frmJiaoxueZhiliangRpt::frmJiaoxueZhiliangRpt(const Exam &mainExam, QWidget *parent)
    : frmJiaoxueZhiliangRpt(mainExam, OverviewForm::Cross, QualityLevelsTab::Variant{}, parent)
{
}

frmJiaoxueZhiliangRpt::frmJiaoxueZhiliangRpt(const Exam &mainExam, OverviewForm form,
                                             const QualityLevelsTab::Variant &variant, QWidget *parent)
    : ReportDialogFrame(mainExam, FrameParts{}, parent), m_form(form)
{
    levelsTab = new QualityLevelsTab(*this, variant, this);
    mainTab->addTab(levelsTab, QStringLiteral("等级、分数段"));

    ReportJob job = overviewJob(form, [this] { return levelsTab->extras(false); });
    // The writer is looked up once, here, so it must be installed before the dialog is
    // constructed; without one, job.document is left as overviewJob made it.
    if (overviewDocumentWriter(form)) {
        // The settings passed in are ignored: documentRequest reads the dialog again, because the
        // document may need other settings than the canvas.
        job.document = [this](const QString &file, const RptSettings &, const Progress &progress) {
            const auto [s, x] = documentRequest();
            writeOverviewDocument(m_form, file, s, x, progress);
        };
    }
    setJob(std::move(job));
}

void frmJiaoxueZhiliangRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    if (levelsTab->variant().labelsOnStart)
        levelsTab->showDengjiLabels();
}

void frmJiaoxueZhiliangRpt::cmbNj_Click()
{
    ReportDialogFrame::cmbNj_Click();
    levelsTab->ensureSubDims();
}

void frmJiaoxueZhiliangRpt::lstSubs_Click()
{
    ReportDialogFrame::lstSubs_Click();
    levelsTab->ensureSubDims();
}

bool frmJiaoxueZhiliangRpt::checkRptSelection()
{
    // A failed check returns before any empty segment bound is filled in.
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    levelsTab->fillSegmentDefaults();
    return true;
}

RptSettings frmJiaoxueZhiliangRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    if (levelsTab->CheckZFitem->isChecked())
        s.subjects << kTotal;
    s.useDiscount = levelsTab->Checkdiscount->isChecked();
    return s;
}

std::function<void()> frmJiaoxueZhiliangRpt::storedWithReport()
{
    // Edited lines of the total reach the database with every report, the
    // document's too, since it is made after one; a dialog without a grade
    // goes on without storing.
    return levelsTab->zfDimForReport();
}

std::pair<RptSettings, QualityExtras> frmJiaoxueZhiliangRpt::documentRequest()
{
    RptSettings s = readSettings();
    getUnSelClsEx(s.unselClasses, classBox());
    return {s, levelsTab->extras(true)};
}
