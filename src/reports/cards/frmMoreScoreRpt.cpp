/*
 * Prints cards that compare up to four exams: three picked on a tab added here and the dialog's
 * own. examTable gathers them both for the request that fills the card table and for the extras
 * that lay it out, so the two agree on which exam stands in which place. At output layOut refills
 * the table if refillDue says so, keeps the request in m_lastRefill and then builds the cards.
 */
#include "frmMoreScoreRpt.h"

#include "core/ListFillers.h"
#include "platform/ui/ListBoxAdapters.h"
#include "sheet/MainExam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Two refills read the same rows when they ask for the same.
bool sameRefill(const MoreSrRequest &a, const MoreSrRequest &b)
{
    // calcAgain is not compared, as moreSrRequest sets it to true each time. A new field that
    // changes the rows has to be added here, or cards would be printed from a table filled for
    // another request.
    return a.year == b.year && a.grade == b.grade && a.exams == b.exams && a.subjects == b.subjects
           && a.ticked == b.ticked && a.unticked == b.unticked && a.scope == b.scope;
}

} // namespace

frmMoreScoreRpt::frmMoreScoreRpt(const Exam &mainExam, QWidget *parent)
    : CardDialog(mainExam, QStringLiteral("26"), QStringLiteral("学生多次成绩报送单"),
                 {QStringLiteral("页面"), QStringLiteral("班名"), QStringLiteral("表格"), QStringLiteral("标题注脚")},
                 parent),
      m_mainExam(mainExam)
{
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    auto *group = new QGroupBox(QStringLiteral("请指定更多次的考试成绩来跟踪比较"), tab);
    auto *grid = new QGridLayout(group);
    const char16_t *marks[3] = {u"①", u"②", u"③"};
    for (int i = 0; i < 3; ++i) {
        auto *mark = new QLabel(QString::fromUtf16(marks[i]), group);
        // The numbers are not in sequence: i = 0 gives Label18, then 21 + i gives Label22 and
        // Label23.
        mark->setObjectName(QStringLiteral("Label%1").arg(i == 0 ? 18 : 21 + i));
        CmbXueqiN[size_t(i)] = new QComboBox(group);
        // The object names count from 2, so index 0 of the arrays is CmbXueqi2, cmbTesttype2 and
        // Checktest2.
        CmbXueqiN[size_t(i)]->setObjectName(QStringLiteral("CmbXueqi%1").arg(i + 2));
        CmbXueqiN[size_t(i)]->setToolTip(QStringLiteral("学期"));
        cmbTesttypeN[size_t(i)] = new QComboBox(group);
        cmbTesttypeN[size_t(i)]->setObjectName(QStringLiteral("cmbTesttype%1").arg(i + 2));
        cmbTesttypeN[size_t(i)]->setToolTip(QStringLiteral("考试类型"));
        ChecktestN[size_t(i)] = new QCheckBox(QStringLiteral("打印"), group);
        ChecktestN[size_t(i)]->setObjectName(QStringLiteral("Checktest%1").arg(i + 2));
        ChecktestN[size_t(i)]->setChecked(true);
        grid->addWidget(mark, i, 0);
        grid->addWidget(CmbXueqiN[size_t(i)], i, 1);
        grid->addWidget(cmbTesttypeN[size_t(i)], i, 2);
        grid->addWidget(ChecktestN[size_t(i)], i, 3);
    }
    v->addWidget(group);
    v->addStretch(1);
    mainTab->addTab(tab, QStringLiteral("更多考试类型"));

    setJob({[this](ReportCanvas &rpt, const RptSettings &s, const Progress &p) { layOut(rpt, s, p); }, {}});
}

void frmMoreScoreRpt::iniRptForm()
{
    CardDialog::iniRptForm();
    // The three further exams start on other exams with scores, earlier ones
    // first; a place with none left starts empty and unticked, never on the
    // main exam itself, which the card already shows as 本次.
    const QVector<Exam> further = furtherExams(m_mainExam, 3);
    for (int i = 0; i < 3; ++i) {
        // If one further exam is found, place 0 takes it and places 1 and 2 start empty.
        const bool found = i < further.size();
        const Exam e = found ? further[i] : Exam{};
        ComboBoxAdapter xueqi(CmbXueqiN[size_t(i)]), testt(cmbTesttypeN[size_t(i)]);
        iniCmbXueqi(xueqi);
        iniCmbTestt(testt);
        const int x = e.xueqi.isEmpty() ? -1 : CmbXueqiN[size_t(i)]->findText(e.xueqi);
        const int t = e.testt.isEmpty() ? -1 : cmbTesttypeN[size_t(i)]->findText(e.testt);
        // findText gives -1 for a text that is not in the list; an exam that was found then falls
        // back to the first entry. Index -1 is kept for a place without an exam, so its text reads
        // as empty.
        CmbXueqiN[size_t(i)]->setCurrentIndex(found ? std::max(x, 0) : -1);
        cmbTesttypeN[size_t(i)]->setCurrentIndex(found ? std::max(t, 0) : -1);
        ChecktestN[size_t(i)]->setChecked(found);
    }
}

void frmMoreScoreRpt::iniRptTitle()
{
    // Without a class the title stays as it was.
    if (cmbcls->currentText().isEmpty())
        return;
    txtMaintitle->clear();
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + classPart()
                          + QStringLiteral("多次成绩报送单"));
}

bool frmMoreScoreRpt::checkRptSelection()
{
    if (!CardDialog::checkRptSelection())
        return false;
    // A place without an exam type is unticked without a message, so examTable leaves it empty and
    // the output goes on.
    for (int i = 0; i < 3; ++i)
        if (cmbTesttypeN[size_t(i)]->currentText().isEmpty())
            ChecktestN[size_t(i)]->setChecked(false);
    return true;
}

CardExams frmMoreScoreRpt::examTable() const
{
    CardExams exams;
    // Each exam keeps its own place: with ① and ③ ticked, entries 0 and 2 are filled, entry 1
    // stays empty and the dialog's own exam is still entry 3.
    for (int i = 0; i < 3; ++i)
        if (ChecktestN[size_t(i)]->isChecked())
            exams[size_t(i)] = {CmbXueqiN[size_t(i)]->currentText(), cmbTesttypeN[size_t(i)]->currentText()};
    exams[3] = {CmbXueqi->currentText(), cmbTesttype->currentText()};
    return exams;
}

MoreScoreExtras frmMoreScoreRpt::moreScoreExtras()
{
    MoreScoreExtras x;
    x.cls = classValue();
    x.subjects = cardSubjects();
    x.unticked = untickedClasses();
    x.exams = examTable();
    return x;
}

MoreSrRequest frmMoreScoreRpt::moreSrRequest(int scope)
{
    MoreSrRequest r;
    r.year = CmbYear->currentText();
    r.grade = cmbNj->currentText();
    r.exams = examTable();
    // This does not follow the check box, which decides in refillDue whether the table is filled
    // at all.
    r.calcAgain = true;
    r.ticked = tickedClasses();
    r.unticked = untickedClasses();
    r.subjects = cardSubjects();
    r.scope = scope;
    return r;
}

bool frmMoreScoreRpt::refillDue(const MoreSrRequest &r)
{
    // The order matters: m_lastRefill is empty until the first refill and may be dereferenced only
    // after that test.
    return CheckCalAgain->isChecked() || !m_lastRefill || !sameRefill(*m_lastRefill, r);
}

void frmMoreScoreRpt::layOut(ReportCanvas &rpt, const RptSettings &s, const Progress &p)
{
    // A card line shows the values of the exam it names: the table is
    // refilled whenever it was filled for other exams or subjects.
    const MoreSrRequest r = moreSrRequest(s.stsFanWei);
    if (refillDue(r)) {
        fillMoreSr(r, p);
        // Kept only once fillMoreSr has returned. If it throws, the request stays unrecorded and
        // the tick stays set, so the next try is due again.
        m_lastRefill = r;
        // One tick forces one refill; a second output with the same choices goes straight to the
        // layout.
        CheckCalAgain->setChecked(false);
    }
    buildMoreScoreRpt(rpt, s, moreScoreExtras(), p);
}
