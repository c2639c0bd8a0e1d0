/*
 * Extends the score detail dialog with five editable grade labels and four presets that fill them.
 * A preset click copies one row of the preset table into the boxes, and labels() later reads
 * whatever the boxes then hold. Before a report the base dialog's checks run first, then the label
 * lengths are tested, and the settings are stamped with the kind given at construction.
 */
#include "LetterDialog.h"

#include "core/ScoreText.h"
#include "platform/ui/Messages.h"
#include "reports/scoredetail/ColumnListsPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// A letter column of tHSRex holds ten characters.
constexpr int kLabelLength = 10;

// The row is the index of the preset button and the column the label box, so index 1 and box 2
// give "及格". Row 3 also supplies the texts the boxes start with.
const char16_t *const kPresets[4][5] = {
    {u"A", u"B", u"C", u"D", u"E"},
    {u"优秀", u"良好", u"及格", u"差等", u"低分"},
    {u"本一", u"本二", u"本三", u"省专", u"地专"},
    {u"A", u"B", u"C", u"D", u"E"},
};

} // namespace

LetterDialog::LetterDialog(const Exam &mainExam, const FrameParts &parts, int kind, QWidget *parent)
    : frmScoresRpt(mainExam, parts, parent), m_kind(kind)
{
    Tag = QString::number(kind);
    start.columnsFollowPaper = true;
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");

    frameDengji = new QGroupBox(QStringLiteral("等级标签"));
    auto *grid = new QGridLayout(frameDengji);
    const char16_t *captions[4] = {u"A等、B等、 C等、D等、E等", u"优秀、良好、及格、差等、低分", u"本一、本二、本三、省专、地专",
                                   u"自定义"};
    for (int i = 0; i < 4; ++i) {
        optDengji[i] = new QRadioButton(QString::fromUtf16(captions[i]), frameDengji);
        grid->addWidget(optDengji[i], i, 0, 1, 2);
        // The signal must be clicked, which setChecked does not emit: the default is ticked below
        // while the label boxes do not exist yet, and the handler would write through unset
        // pointers.
        connect(optDengji[i], &QRadioButton::clicked, this, [this, i] { optDengji_Click(i); });
    }
    optDengji[3]->setChecked(true);
    // Holds the addresses of the member pointers, so that the loop can assign the new boxes to the
    // members themselves.
    QLineEdit **boxes[5] = {&TxtA, &txtB, &txtC, &txtD, &txtE};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = new QLineEdit(QString::fromUtf16(kPresets[3][i]), frameDengji);
        grid->addWidget(new QLabel(QString(QChar(u'A' + i)) + QStringLiteral("等:"), frameDengji), 4 + i, 0);
        grid->addWidget(*boxes[i], 4 + i, 1);
    }
    // Beside the class naming, on the tab "班/等级名称".
    if (auto *tabGrid = qobject_cast<QGridLayout *>(mainTab->widget(1)->layout()))
        tabGrid->addWidget(frameDengji, 0, tabGrid->columnCount(), tabGrid->rowCount(), 1);
    mainTab->setTabText(1, kind == 21 ? QStringLiteral("班/等级名称") : QStringLiteral("班/等级名"));
}

void LetterDialog::optDengji_Click(int index)
{
    QLineEdit *boxes[5] = {TxtA, txtB, txtC, txtD, txtE};
    // An index outside the table is drawn to the nearest row, so 7 would use row 3 and -1 row 0.
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(QString::fromUtf16(kPresets[std::clamp(index, 0, 3)][i]));
}

QStringList LetterDialog::labels() const
{
    return letterLabels({TxtA->text(), txtB->text(), txtC->text(), txtD->text(), txtE->text()});
}

void LetterDialog::cmdClsQianJiming_Click()
{
    // Subjects are checked before classes, so with both lacking only the subject message appears.
    if (topXSubjects().isEmpty()) {
        msgInfo(QStringLiteral("请您选择科目!"));
        return;
    }
    if (classBox().count() == 0) {
        if (cmbNj->currentText().isEmpty())
            msgInfo(start.topXNoGradeText);
        else
            msgInfo(cmbNj->currentText() + QStringLiteral("尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
        return;
    }
    openClassTopX();
}

bool LetterDialog::checkRptSelection()
{
    if (!frmScoresRpt::checkRptSelection())
        return false;
    const QLineEdit *boxes[5] = {TxtA, txtB, txtC, txtD, txtE};
    for (int i = 0; i < 5; ++i) {
        // Ten characters pass and eleven are refused, with the box named by its letter: i = 1
        // reports "B等". The first label that is too long ends the check.
        if (boxes[i]->text().size() > kLabelLength) {
            msgInfo(QStringLiteral("等级标签“") + QChar(u'A' + i) + QStringLiteral("等”不能超过")
                    + QString::number(kLabelLength) + QStringLiteral("个字符,请改正!"));
            return false;
        }
    }
    return true;
}

RptSettings LetterDialog::readSettings()
{
    RptSettings s = frmScoresRpt::readSettings();
    s.page.kind = m_kind;
    return s;
}
