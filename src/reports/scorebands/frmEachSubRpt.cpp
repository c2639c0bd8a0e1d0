/*
 * Adapts the total-score dialog to a report with a block of bands per subject. The added subject
 * box decides whose rows of tSinSubShuduanEx the grid edits, whose full mark is used for the
 * checks and which subject a statistics range applies to. Choosing a subject runs CmbSubs_Click(),
 * which reloads the maximum, the grid and its caption together. When a report is made,
 * checkRptSelection() tests the input and eachSubSettings() turns the controls into the settings
 * for the canvas or document builder.
 */
#include "frmEachSubRpt.h"

#include "BandChecks.h"
#include "ShuduanGrid.h"
#include "SubjectRange.h"

#include "core/ExamRows.h"
#include "core/ListFillers.h"
#include "core/RankQueries.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

frmEachSubRpt::frmEachSubRpt(const Exam &mainExam, QWidget *parent) : frmZongFenRpt(mainExam, parent)
{
    setWindowTitle(QStringLiteral("报表设置(各科分数段人数分布情况一览表)"));
    Tag = QStringLiteral("27");
    mainTab->setTabText(mainTab->indexOf(bandTab), QStringLiteral("各科分数段"));
    fraTopN->hide();
    Checkdiscount->hide();
    txtSubsZongFen->setText(QStringLiteral("150"));
    bands->gridCaption->setText(QStringLiteral("单科分数段分布定义表"));
    bands->subjectTicked = [this] { return !CmbSubs->currentText().isEmpty(); };
    bands->fillRefusal.clear(); // without a subject the fill does nothing
    bands->oldDatabaseText =
        QStringLiteral("您的数据库是旧版的，请您先到菜单\n[系统]->[恢复]->[升级]后才能进一步操作!");

    // The subject whose bands the grid edits, beside the band choice.
    CmbSubs = new QComboBox(bands->Fram);
    CmbSubs->setMinimumWidth(90);
    // The cast relies on ShuduanGrid giving Fram a QHBoxLayout; with another layout type it would
    // yield null and this call would crash.
    qobject_cast<QHBoxLayout *>(bands->Fram->layout())->addWidget(CmbSubs);
    // Starts hidden to match the equal-steps choice, which is checked at the start.
    CmbSubs->hide();
    connect(CmbSubs, &QComboBox::activated, this, [this] { CmbSubs_Click(); });
    // Adds a second handler to the same buttons. ShuduanGrid's own handler switches the panels,
    // this one shows or hides the subject box.
    for (int i = 0; i < 2; ++i)
        connect(bands->optZongFen[size_t(i)], &QRadioButton::clicked, this, [this, i] { optZongFen_Click(i); });

    // Both callbacks call eachSubSettings() when the job runs, so they take the values the
    // controls hold then, not those at construction.
    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildEachSubFenBuRpt(r, s, eachSubSettings(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeEachSubFenBuWord(file, s, eachSubSettings(), p);
    };
    setJob(job);
}

void frmEachSubRpt::iniRptForm()
{
    // Calls the ReportDialogFrame version directly, so no frmZongFenRpt start-up step runs here.
    ReportDialogFrame::iniRptForm();
    ComboBoxAdapter subjects(CmbSubs);
    iniCmbSubs(subjects, false);
    // Filling the box from code does not emit activated, so the first subject's maximum and bands
    // are loaded by this call.
    CmbSubs_Click();
}

void frmEachSubRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("各科分数段分布一览表"));
    showGridCaption();
}

void frmEachSubRpt::showGridCaption()
{
    if (CmbSubs)
        bands->gridCaption->setText(QStringLiteral("[") + CmbSubs->currentText() + QStringLiteral("科]分数段分布定义表"));
}

void frmEachSubRpt::CmbSubs_Click()
{
    showSubsMaxs();
    // Naming tSinSubShuduanEx makes the table per-subject, so the grid lists this subject's rows
    // and stamps new ones with it.
    bands->bindShuduanGrid(BandTable{QStringLiteral("tSinSubShuduanEx"), CmbSubs->currentText()});
    showGridCaption();
}

void frmEachSubRpt::showSubsMaxs()
{
    if (!CmbSubs)
        return; // not built yet
    showSubjectMaxs(CmbSubs->currentText());
}

void frmEachSubRpt::optZongFen_Click(int index)
{
    CmbSubs->setVisible(index == 1);
}

void frmEachSubRpt::CmdApply_Click()
{
    applyBySubject(CmbSubs->currentText());
}

void frmEachSubRpt::cmdClsQianJiming_Click()
{
    // Refused here because the base handler is not given the subject.
    if (CmbSubs->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定科目!"));
        return;
    }
    // The class limits rank over the ticked subjects.
    frmZongFenRpt::cmdClsQianJiming_Click();
}

bool frmEachSubRpt::checkRptSelection()
{
    // Uses the frame's check and passes over frmZongFenRpt, since the band check below works with
    // one subject's full mark instead of a total.
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    // The defaults come from the full mark of the subject the grid shows.
    if (bands->dengCha())
        bands->txtjiange->setText(stepOrDefault(bands->txtjiange->text()));
    try {
        // With a single subject in the list the sum is just that subject's maximum. A database
        // error is shown and returns false, so the report does not go on.
        return checkBandBoxes(sumSubMaxs(CmbYear->currentText(), cmbNj->currentText(), {CmbSubs->currentText()}),
                              true);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("报表没有生成："));
        return false;
    }
}

EachSubSettings frmEachSubRpt::eachSubSettings()
{
    EachSubSettings e;
    e.dengCha = bands->dengCha();
    e.tenths = optJingdu[1]->isChecked();
    if (e.dengCha) {
        // The boxes are parsed again because this runs separately from checkRptSelection(). The
        // step gets the same default as there, and a failed check throws, so no report is built
        // from bad limits.
        const StepCheck c = checkStepBoxes(bands->txtShangxian->text(), bands->txtXiaXian->text(),
                                           stepOrDefault(bands->txtjiange->text()), true);
        if (!c.ok())
            throw AppError(c.message);
        e.steps = BandList::ofSteps(c.upper, c.lower, c.step);
    }
    // With custom bands the steps stay empty, and dengCha = false tells the report to use each
    // subject's stored bands.
    return e;
}
