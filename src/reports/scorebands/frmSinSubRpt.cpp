/*
 * Narrows the total-score band dialog to one subject, read afresh from CmbSubs wherever the title,
 * full mark, check or settings need it. A subject change goes through CmbSubs_Click to the full
 * mark and the title. For output, readSettings supplies the one-subject list and sinSubSettings
 * adds the subject to the bands that the base class reads from the tab.
 */
#include "frmSinSubRpt.h"

#include "ShuduanGrid.h"
#include "SubjectRange.h"

#include "core/ExamRows.h"
#include "core/ListFillers.h"
#include "core/RankQueries.h"
#include "core/Selections.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

FrameParts sinSubParts()
{
    FrameParts p;
    p.subjects = FrameParts::Subjects::Combo;
    p.wordButton = false;
    p.outputRecordsScope = false; // its outputs leave the scope of the last Apply
    return p;
}

} // namespace

frmSinSubRpt::frmSinSubRpt(const Exam &mainExam, QWidget *parent) : frmZongFenRpt(mainExam, parent, sinSubParts())
{
    setWindowTitle(QStringLiteral("报表设置(单科分数段分布情况一览表)"));
    Tag = QStringLiteral("25");
    mainTab->setTabText(mainTab->indexOf(bandTab), QStringLiteral("单科分数段"));
    bands->gridCaption->setText(QStringLiteral("单科分数段分布定义表"));
    // Replaces the base class's test, which looks at topXSubjects(); here a non-empty combo counts
    // as a chosen subject.
    bands->subjectTicked = [this] { return !CmbSubs->currentText().isEmpty(); };
    bands->fillRefusal.clear(); // without a subject the fill does nothing
    bands->oldDatabaseText =
        QStringLiteral("您的数据库是旧版的，请您先到菜单\n[系统]->[恢复]->[升级]后才能打印该报表!");
    txtSubsZongFen->setText(QStringLiteral("150"));
    Checkdiscount->hide();
    // Unticked before it is hidden, so that no setting the user cannot see stays on.
    checkQuekaoSts->setChecked(false);
    checkQuekaoSts->hide();
    // The one subject is the combo's: no subject title, no refresh.
    txtSubsTitle->hide();
    // These labels are reached by their text, which must match exactly or the label stays visible.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QStringLiteral("计算总分的科目="))
            l->hide();
    if (cmdrefreshSubs)
        cmdrefreshSubs->hide();
    CanvasFont title;
    title.Size = 12;
    setTextStyle(txtMaintitle, title, Qt::black);

    // Runs after the base constructor has set its own job. Only layout is filled in; document
    // stays unset, in line with wordButton being false.
    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildFenShuduanRpt(r, s, sinSubSettings(), p);
    };
    setJob(job);
}

void frmSinSubRpt::iniRptForm()
{
    // Calls the frame directly, past frmZongFenRpt::iniRptForm, which would bind the grid to the
    // default BandTable first.
    ReportDialogFrame::iniRptForm();
    iniCmbSubs(subjectBox(), false);
    // Run by hand so that the title and full mark match the subject already shown in the combo.
    if (CmbSubs->count() > 0)
        CmbSubs_Click();
    bands->bindShuduanGrid(BandTable{QStringLiteral("tSinSubShuduan")});
}

void frmSinSubRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("[") + CmbSubs->currentText()
                          + QStringLiteral("]科 分数段分布一览表"));
}

void frmSinSubRpt::CmbSubs_Click()
{
    showSubsMaxs();
    iniRptTitle();
}

void frmSinSubRpt::showSubsMaxs()
{
    showSubjectMaxs(CmbSubs->currentText());
}

void frmSinSubRpt::CmdApply_Click()
{
    applyBySubject(CmbSubs->currentText());
}

void frmSinSubRpt::cmdClsQianJiming_Click()
{
    if (CmbSubs->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定科目!"));
        return;
    }
    frmZongFenRpt::cmdClsQianJiming_Click();
}

std::optional<QString> frmSinSubRpt::topXApplyOwn(const Progress &progress) const
{
    return applySubjectClsxScope(*this, CmbSubs->currentText(), progress);
}

bool frmSinSubRpt::checkRptSelection()
{
    if (lblClssTitle->text().isEmpty())
        return ReportDialogFrame::checkRptSelection(); // tells the classes are missing
    const QString subject = CmbSubs->currentText();
    if (subject.isEmpty())
        return false;
    try {
        // The full mark is that of this one subject, so empty limit boxes get defaults that suit
        // it and not a sum of subjects.
        return checkBandBoxes(sumSubMaxs(CmbYear->currentText(), cmbNj->currentText(), {subject}), false);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("报表没有生成："));
        return false;
    }
}

RptSettings frmSinSubRpt::readSettings()
{
    RptSettings s = frmZongFenRpt::readSettings();
    // With nothing chosen the list still has one entry, an empty string.
    s.subjects = QStringList{CmbSubs->currentText()};
    return s;
}

BandSettings frmSinSubRpt::sinSubSettings()
{
    // Throws AppError when the step boxes are refused or the custom bands have no rows; it is
    // passed on to the caller.
    BandSettings b = bandSettings();
    b.field = CmbSubs->currentText();
    b.singleSubject = true;
    return b;
}
