/*
 * Runs the options dialog of the tracking table for both counting forms. A Variant handed to the
 * constructor carries the texts and switches in which the forms differ, so the segment class adds
 * nothing but its own constructor. The constructor builds the boxes for the exam compared, and
 * iniRptForm fills them and selects that exam. For a report, readSettings supplies the common
 * settings and extras() the tracking ones, which the job fetches through a callback at the time it
 * runs.
 */
#include "frmJiaoxueZhiliangGenZongRpt.h"
#include "frmJiaoxueZhiliangGenZongRptEX.h"

#include "core/ListFillers.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "reports/framework/ReportJob.h"
#include "sheet/MainExam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTotal = QStringLiteral("总分");

// Passes on the one text the levels tab needs from the dialog's variant; the tab's other variant
// fields keep their defaults.
QualityLevelsTab::Variant tabVariant(const frmJiaoxueZhiliangGenZongRpt::Variant &v)
{
    QualityLevelsTab::Variant t;
    t.secondNote = v.secondNote;
    return t;
}

// Replaces every default of Variant, since those defaults describe the cross form. A field added
// there needs a value here too if the segment form differs in it.
frmJiaoxueZhiliangGenZongRpt::Variant segmentVariant()
{
    frmJiaoxueZhiliangGenZongRpt::Variant v;
    v.form = TrackingForm::Segment;
    v.caption = QStringLiteral("报表设置(教学质量对比跟踪表--分段统计)");
    v.footnote = QStringLiteral("注：各等级为分段统计(小计);各分数段为小计\n");
    v.secondNote = QStringLiteral("2.其它等级均是分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段");
    v.rangeNote = false;
    v.tipsOnLoad = false;
    v.classesBeforeGrade = false;
    return v;
}

// Selects the entry with this text. An empty or unlisted text leaves the box's current choice as
// it is, so the box must be filled before this is called.
void presetText(QComboBox *box, const QString &text)
{
    const int i = text.isEmpty() ? -1 : box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

frmJiaoxueZhiliangGenZongRpt::frmJiaoxueZhiliangGenZongRpt(const Exam &mainExam, QWidget *parent)
    : frmJiaoxueZhiliangGenZongRpt(mainExam, Variant{}, parent)
{
}

frmJiaoxueZhiliangGenZongRpt::frmJiaoxueZhiliangGenZongRpt(const Exam &mainExam, const Variant &variant,
                                                           QWidget *parent)
    : ReportDialogFrame(mainExam, FrameParts{}, parent), m_mainExam(mainExam), m_variant(variant)
{
    setWindowTitle(m_variant.caption);
    Tag = QStringLiteral("23");
    txtFooter->setPlainText(m_variant.footnote);
    Label17->setVisible(m_variant.rangeNote);
    for (QWidget *box : {txtbiaotou, txtData}) {
        setTextStyle(box, CanvasFont{}, Qt::black);
        static_cast<QLineEdit *>(box)->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
    }
    // The table fills its one page: the column and spacing boxes do not apply.
    for (QLineEdit *box : {columnsBox(), columnGapBox(), rowSpacingBox(), colSpacingBox()})
        box->setEnabled(false);

    levelsTab = new QualityLevelsTab(*this, tabVariant(m_variant), this);
    // This call also creates the two boxes of the exam compared and their adapters, which
    // iniRptForm and the subtitle use without a null check.
    levelsTab->SSTab2->addTab(buildComparedPage(), QStringLiteral("指定另一考试成绩"));
    mainTab->addTab(levelsTab, QStringLiteral("等级、分数段"));

    // The total's lines reach the database in makeReport, which every
    // output, the document's included, runs first.
    setJob(trackingJob(m_variant.form, [this] { return extras(); }));
}

QWidget *frmJiaoxueZhiliangGenZongRpt::buildComparedPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *frame = new QGroupBox(QStringLiteral("指定另一考试成绩来比较"), page);
    auto *g = new QGridLayout(frame);
    CmbXueqiEx = new QComboBox(frame);
    CmbTesttypeEx = new QComboBox(frame);
    CmbXueqiEx->setMinimumWidth(120);
    CmbTesttypeEx->setMinimumWidth(120);
    g->addWidget(new QLabel(QStringLiteral("学期:"), frame), 0, 0);
    g->addWidget(CmbXueqiEx, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("考试类型:"), frame), 1, 0);
    g->addWidget(CmbTesttypeEx, 1, 1);
    g->setColumnStretch(2, 1);
    v->addWidget(frame);
    v->addStretch(1);
    m_xueqiExBox = std::make_unique<ComboBoxAdapter>(CmbXueqiEx);
    m_testtExBox = std::make_unique<ComboBoxAdapter>(CmbTesttypeEx);
    // activated is emitted for a user's choice only, not for setCurrentIndex, so code that changes
    // these boxes has to rewrite the subtitle itself.
    connect(CmbXueqiEx, &QComboBox::activated, this, [this] { showGenZongTitle(); });
    connect(CmbTesttypeEx, &QComboBox::activated, this, [this] { showGenZongTitle(); });
    return page;
}

void frmJiaoxueZhiliangGenZongRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    // The exam compared starts on the latest other one that has scores;
    // without one, on this exam, the main window's.
    {
        const QVector<Exam> latest = latestOtherExams(m_mainExam);
        const Exam &other = latest.isEmpty() ? m_mainExam : latest.front();
        // Both boxes stay silent until the end of this block, so nothing connected to them reacts
        // to a half-filled list or to the presets.
        const QSignalBlocker quiet(CmbXueqiEx), quiet2(CmbTesttypeEx);
        iniCmbXueqi(*m_xueqiExBox);
        presetText(CmbXueqiEx, other.xueqi);
        iniCmbTestt(*m_testtExBox);
        presetText(CmbTesttypeEx, other.testt);
    }
    // Runs once both boxes hold their presets, because the subtitle is put together from the texts
    // they show.
    showGenZongTitle();
    if (m_variant.tipsOnLoad)
        lbltips->show();
    else
        lbltips->hide();
    levelsTab->showDengjiLabels();
}

void frmJiaoxueZhiliangGenZongRpt::showGenZongTitle()
{
    // With 上学期 and 期中 chosen for this exam and 上学期 and 期末 for the other, the subtitle reads
    // "本次(上学期期中);上次(上学期期末)". The whole box is overwritten, including anything typed into it.
    txtFuTitle->setText(QStringLiteral("本次(") + CmbXueqi->currentText() + cmbTesttype->currentText() +
                        QStringLiteral(");上次(") + CmbXueqiEx->currentText() + CmbTesttypeEx->currentText() +
                        QStringLiteral(")"));
}

void frmJiaoxueZhiliangGenZongRpt::CmbXueqi_Click()
{
    ReportDialogFrame::CmbXueqi_Click();
    showGenZongTitle();
}

void frmJiaoxueZhiliangGenZongRpt::cmbTesttype_Click()
{
    ReportDialogFrame::cmbTesttype_Click();
    showGenZongTitle();
}

void frmJiaoxueZhiliangGenZongRpt::cmbNj_Click()
{
    ReportDialogFrame::cmbNj_Click();
    // Comes after the frame's own handler, so the tab works from the state that handler leaves
    // behind; lstSubs_Click keeps the same order.
    levelsTab->ensureSubDims();
}

void frmJiaoxueZhiliangGenZongRpt::lstSubs_Click()
{
    ReportDialogFrame::lstSubs_Click();
    levelsTab->ensureSubDims();
}

void frmJiaoxueZhiliangGenZongRpt::cmdClsQianJiming_Click()
{
    // The segment form leaves the whole check to the frame; the steps below belong to the cross
    // form.
    if (!m_variant.classesBeforeGrade) {
        ReportDialogFrame::cmdClsQianJiming_Click();
        return;
    }
    if (topXSubjects().isEmpty()) {
        msgInfo(QStringLiteral("请您选择科目!"));
        return;
    }
    // A filled class list is enough to open the definition, whatever the grade box says. The grade
    // is looked at only when the list is empty, to choose between the two messages.
    if (classBox().count() > 0) {
        openClassTopX();
        return;
    }
    if (cmbNj->currentText().isEmpty())
        msgInfo(QStringLiteral("请选择一个年级来进行定义!"));
    else
        msgInfo(cmbNj->currentText() + QStringLiteral("尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
}

bool frmJiaoxueZhiliangGenZongRpt::checkRptSelection()
{
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    // Reached only when the frame accepts the selection, so a refused report leaves the segment
    // boxes untouched.
    levelsTab->fillSegmentDefaults();
    return true;
}

RptSettings frmJiaoxueZhiliangGenZongRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // The total travels as an ordinary subject name: two ticked subjects and this box give three
    // entries, and the canvas layout then draws three subject blocks.
    if (levelsTab->CheckZFitem->isChecked())
        s.subjects << kTotal;
    // Read whether or not the total item is ticked.
    s.useDiscount = levelsTab->Checkdiscount->isChecked();
    return s;
}

std::function<void()> frmJiaoxueZhiliangGenZongRpt::storedWithReport()
{
    // Edited lines of the total reach the database with every report; a
    // dialog without a grade goes on without storing.
    return levelsTab->zfDimForReport();
}

QualityTrackingExtras frmJiaoxueZhiliangGenZongRpt::extras() const
{
    QualityTrackingExtras x;
    // The cast assigns just the base part of x, the options shared with other quality reports; the
    // two fields of the exam compared are filled in below.
    static_cast<QualityExtras &>(x) = levelsTab->extras(false);
    x.semesterEx = CmbXueqiEx->currentText();
    x.examTypeEx = CmbTesttypeEx->currentText();
    return x;
}

// Goes through the protected constructor, so the variant is in place before the window texts, the
// tab and the job are made from it.
frmJiaoxueZhiliangGenZongRptEX::frmJiaoxueZhiliangGenZongRptEX(const Exam &mainExam, QWidget *parent)
    : frmJiaoxueZhiliangGenZongRpt(mainExam, segmentVariant(), parent)
{
}
