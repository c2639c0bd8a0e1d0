#include "TrackingDialog.h"

#include "core/ListFillers.h"
#include "reports/framework/ReportPage.h"
#include "sheet/MainExam.h"
#include "platform/ui/ListBoxAdapters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Fills a selector and presets it with the main window's choice, when the
// main window has one and the list holds it.
void fillPreset(QComboBox *box, bool (*fill)(ListBox &), const QString &preset)
{
    const QSignalBlocker quiet(box);
    ComboBoxAdapter list(box);
    fill(list);
    if (!preset.isEmpty()) {
        const int i = box->findText(preset);
        if (i >= 0)
            box->setCurrentIndex(i);
    }
}

} // namespace

TrackingDialog::TrackingDialog(const Exam &mainExam, int others, const QString &frameTitle, QWidget *parent)
    : frmScoresRpt(mainExam, parent), m_mainExam(mainExam)
{
    start.paperName = QStringLiteral("Tabloid(27.94 x 43.18厘米)");
    start.sortedPaperList = false;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");
    setTextStyle(txtbiaotou, CanvasFont{QStringLiteral("宋体"), 10.5}, Qt::black);
    txtbiaotou->setText(QStringLiteral("字体(宋体),字号(10号),字型(正常)"));
    setTextStyle(txtData, CanvasFont{QStringLiteral("宋体"), 9}, Qt::black);
    txtData->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
    // "每页栏数" is the one layout box the user sets.
    txtCols->setEnabled(true);
    for (QLineEdit *box : {columnGapBox(), colSpacingBox()})
        box->setEnabled(false);
    // The title beside "报表标题" only mirrors the main title.
    txtTitle->setReadOnly(true);
    for (QLabel *note : {lbltips, Label17})
        note->setStyleSheet(QStringLiteral("color: purple;"));

    // One sheet only: no report type or style to choose.
    optRptType[0]->setChecked(true);
    optRptType[0]->parentWidget()->setVisible(false);
    optStytle[0]->parentWidget()->setVisible(false);

    otherExamsFrame = new QGroupBox(frameTitle);
    auto *g = new QGridLayout(otherExamsFrame);
    static const char16_t *marks[] = {u"①", u"②", u"③"};
    for (int i = 0; i < others; ++i) {
        auto *xueqi = new QComboBox(otherExamsFrame);
        auto *testt = new QComboBox(otherExamsFrame);
        xueqi->setToolTip(QStringLiteral("学期"));
        testt->setToolTip(QStringLiteral("考试类型"));
        g->addWidget(new QLabel(others == 1 ? QStringLiteral("上次") : QString::fromUtf16(marks[i]), otherExamsFrame),
                     i, 0);
        g->addWidget(xueqi, i, 1);
        g->addWidget(testt, i, 2);
        connect(xueqi, &QComboBox::activated, this, [this] { showGenZongTitle(); });
        connect(testt, &QComboBox::activated, this, [this] { showGenZongTitle(); });
        otherExams.emplace_back(xueqi, testt);
    }
    // In the place of the hidden report type and style, under the order.
    if (auto *grid = qobject_cast<QGridLayout *>(mainTab->widget(mainTab->count() - 1)->layout()))
        grid->addWidget(otherExamsFrame, 1, 0, Qt::AlignTop);
}

void TrackingDialog::iniRptForm()
{
    if (otherExams.size() == 1) {
        // 上次: the latest other exam with scores before this one; a place
        // with none stays on this exam, the main window's.
        const Exam e = latestOtherExams(m_mainExam).value(0, m_mainExam);
        fillPreset(otherExams[0].first, iniCmbXueqi, e.xueqi);
        fillPreset(otherExams[0].second, iniCmbTestt, e.testt);
    } else {
        // Other exams with scores, earlier ones first; a place with none left
        // starts empty: comparing this exam with itself tells nothing.
        const QVector<Exam> further = furtherExams(m_mainExam, int(otherExams.size()));
        for (size_t i = 0; i < otherExams.size(); ++i) {
            const bool found = qsizetype(i) < further.size();
            const Exam e = found ? further[qsizetype(i)] : Exam{};
            fillPreset(otherExams[i].first, iniCmbXueqi, e.xueqi);
            fillPreset(otherExams[i].second, iniCmbTestt, e.testt);
            if (!found) {
                otherExams[i].first->setCurrentIndex(-1);
                otherExams[i].second->setCurrentIndex(-1);
            }
        }
    }
    frmScoresRpt::iniRptForm();
    showGenZongTitle();
}

void TrackingDialog::iniRptTitle()
{
    // No report name: the subtitle says what is compared.
    txtMaintitle->setText(examTitle());
}

void TrackingDialog::CmbXueqi_Click()
{
    frmScoresRpt::CmbXueqi_Click();
    showGenZongTitle();
}

void TrackingDialog::cmbTesttype_Click()
{
    frmScoresRpt::cmbTesttype_Click();
    showGenZongTitle();
}

void TrackingDialog::cmdClsQianJiming_Click()
{
    // Subjects first, then the grade and its classes.
    ReportDialogFrame::cmdClsQianJiming_Click();
}

bool TrackingDialog::checkRptSelection()
{
    if (!frmScoresRpt::checkRptSelection())
        return false;
    // One column set or two side by side.
    txtCols->setText(typedNumber(txtCols) >= 2 ? QStringLiteral("2") : QStringLiteral("1"));
    return true;
}

RptSettings TrackingDialog::readSettings()
{
    RptSettings s = frmScoresRpt::readSettings();
    s.page.kind = m_kind;
    return s;
}

TrackedExam TrackingDialog::thisExam() const
{
    return {CmbXueqi->currentText(), cmbTesttype->currentText()};
}

QVector<TrackedExam> TrackingDialog::others() const
{
    QVector<TrackedExam> out;
    for (const auto &[xueqi, testt] : otherExams)
        out.push_back({xueqi->currentText(), testt->currentText()});
    return out;
}

TrackingExtras TrackingDialog::trackingExtras() const
{
    return {extras(), others()};
}
