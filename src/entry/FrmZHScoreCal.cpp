/*
 * Computes one subject's scores as the sum of one to three other subjects for a chosen exam. The
 * count box decides how many operand boxes are shown, and operands() reads that same number, so
 * hidden boxes do not enter the sum. The button checks the input and asks the user, then checks
 * the write rights, fetches the target's full mark and lets sumSubsToSub do the work. Afterwards
 * the main window is refreshed and the report names classes and scores left out.
 */
#include "FrmZHScoreCal.h"
#include "ScoreCalKit.h"
#include "EntryKit.h"
#include "ScoreTools.h"

#include "core/ListFillers.h"
#include "shell/WriteRights.h"
#include "core/ExamRows.h"
#include "core/ScoreArithmetic.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/TextRoutines.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "roster/PickBox.h"
#include "sheet/frmmain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// ---- composite -----------------------------------------------------------------

FrmZHScoreCal::FrmZHScoreCal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmZHScoreCal"));
    setWindowTitle(QStringLiteral("综合科(及其他科)成绩折算"));
    CmbYear = entrySelector(this, "CmbYear", "学年", 14);
    CmbXueqi = entrySelector(this, "CmbXueqi", "学期");
    cmbTesttype = entrySelector(this, "cmbTesttype", "考试类型");
    cmbNj = entrySelector(this, "cmbNj", "年级");
    CmbSubSum = entrySelector(this, "CmbSubSum", nullptr, 2);
    cmbSub = entrySelector(this, "cmbSub");
    // The index matters: 0 to 2 are the signs in the formula row, where signs 1 and 2 are hidden
    // along with their operands, while 3 and 4 enclose the count box.
    static const char *const labels[] = {"=", "+", "+", "共需", "个科目相加"};
    for (int i = 0; i < 5; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    const auto none = [] {};
    for (int i = 0; i < 3; ++i) {
        cmbSubEx[i] = entrySelector(this, "cmbSubEx");
        cmbSubEx[i]->setObjectName(QStringLiteral("cmbSubEx_%1").arg(i));
        m_operand[i] = std::make_unique<PickBox>(cmbSubEx[i], none);
    }
    cmbCal = namedButton(this, "计算", "cmbCal");
    Command2 = namedButton(this, "返回", "Command2");
    Pro = entryProgressBar(this);
    m_year = std::make_unique<PickBox>(CmbYear, none);
    m_xueqi = std::make_unique<PickBox>(CmbXueqi, none);
    m_testt = std::make_unique<PickBox>(cmbTesttype, none);
    m_grade = std::make_unique<PickBox>(cmbNj, none);
    m_sub = std::make_unique<PickBox>(cmbSub, none);
    // Of the pickers here, the count alone has an effect when picked; the other boxes are simply
    // read when the calculation starts.
    m_count = std::make_unique<PickBox>(CmbSubSum, [this] { showZHOperands(); });

    auto *frame = new QGroupBox(this);
    auto *inner = new QVBoxLayout(frame);
    auto *count = new QHBoxLayout;
    count->addWidget(Label1[3]);
    count->addWidget(CmbSubSum);
    count->addWidget(Label1[4]);
    count->addStretch(1);
    auto *formula = new QHBoxLayout;
    formula->addWidget(cmbSub);
    formula->addWidget(Label1[0]);
    formula->addWidget(cmbSubEx[0]);
    formula->addWidget(Label1[1]);
    formula->addWidget(cmbSubEx[1]);
    formula->addWidget(Label1[2]);
    formula->addWidget(cmbSubEx[2]);
    formula->addStretch(1);
    inner->addLayout(count);
    inner->addLayout(formula);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmbCal);
    buttons->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(examRow(this, CmbYear, CmbXueqi, cmbTesttype, cmbNj));
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->addWidget(Pro);

    connect(cmbCal, &QPushButton::clicked, this, &FrmZHScoreCal::cmbCal_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    iniFrmZHScoreCal();
}

// The header's smart pointers need the full PickBox type when they are destroyed, so the
// destructor is defined in this file.
FrmZHScoreCal::~FrmZHScoreCal() = default;

void FrmZHScoreCal::iniFrmZHScoreCal()
{
    // The exam selectors are filled outside the try block below, which covers the subject lists
    // alone.
    iniExamSelectors(*m_year, *m_xueqi, *m_testt, *m_grade, cmbNj);
    try {
        iniCmbSubs(*m_sub, false);
        keepWritableSubjects(cmbSub); // the operands are only read
        for (auto &operand : m_operand)
            iniCmbSubs(*operand, false);
        // Nothing chosen: the first subject everywhere would be one click
        // from adding a subject to itself for the whole grade.
        m_sub->setCurrentIndex(-1);
        for (auto &operand : m_operand)
            operand->setCurrentIndex(-1);
    } catch (const DbError &e) {
        showError(e);
    }
    // iniCmbSubSum
    CmbSubSum->clear();
    for (const char *n : {"1", "2", "3"})
        m_count->addItem(QString::fromLatin1(n));
    // Three operands match the state the constructor leaves, with all boxes and plus signs
    // visible.
    m_count->setText(QStringLiteral("3"));
}

void FrmZHScoreCal::showZHOperands()
{
    // With a count of 2, operand boxes 0 and 1 and the first plus sign show, while box 2 and the
    // second plus sign are hidden. An empty text converts to 0 and hides them all.
    const int n = CmbSubSum->currentText().toInt();
    for (int i = 0; i < 3; ++i)
        cmbSubEx[i]->setVisible(i < n);
    Label1[1]->setVisible(n >= 2);
    Label1[2]->setVisible(n >= 3);
}

QStringList FrmZHScoreCal::operands() const
{
    QStringList out;
    const int n = CmbSubSum->currentText().toInt();
    // A hidden box keeps its text, so the count limits the loop, not whether a box is empty. The
    // bound of 3 protects the array whatever the count says.
    for (int i = 0; i < n && i < 3; ++i)
        out << cmbSubEx[i]->currentText();
    return out;
}

bool FrmZHScoreCal::checkZHCalInput()
{
    // The exam selectors are checked first, then the target, then the operands; the confirming
    // question comes last, so the user is not asked about a run that would be refused.
    if (!checkExamInput(CmbYear, cmbNj, CmbXueqi, cmbTesttype))
        return false;
    if (cmbSub->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定要左边的科目!"));
        return false;
    }
    const QStringList list = operands();
    // Operands are numbered from 1 in the message, so an empty box at index 1 is reported as the
    // second.
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].isEmpty()) {
            msgInfo(QStringLiteral("请指定右边的第%1").arg(i + 1));
            return false;
        }
    }
    // Its old score would be added in again, and a second run adds it once more.
    if (list.contains(cmbSub->currentText())) {
        msgInfo(zhTargetAmongOperandsText(cmbSub->currentText()));
        return false;
    }
    return msgYesNo(zhCalQuestion(cmbSub->currentText(), list));
}

void FrmZHScoreCal::cmbCal_Click()
{
    commitMainRow();
    if (!checkZHCalInput())
        return;
    const QString target = cmbSub->currentText();
    const Exam exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                               cmbNj->currentText());
    // The bar is shown before the work starts, so the exits below have to hide it again.
    Pro->show();
    // These are declared outside the try block because the report after it still needs them.
    bool done = false;
    QString outside;
    ScoreRun run;
    float fullMark = 0;
    try {
        // Rights to the grade and the target subject are checked before anything is computed. A
        // refusal ends the run with no further message from here.
        if (!WriteRights().check(exam.grade, 0, target)) {
            Pro->hide();
            return;
        }
        fullMark = getSubDim(exam.year, exam.grade, target).maxs;
        // Two results come back besides the return value: writableClasses fills outside with a
        // text about classes beyond the user's rights, and the run fills in run for the report on
        // scores left out.
        done = sumSubsToSub(exam, target, operands(), barProgress(Pro), writableClasses(exam, outside), fullMark, &run);
    } catch (const AppError &e) {
        Pro->hide();
        showError(e, QStringLiteral("成绩没有计算："));
        return;
    }
    // False means that nothing was completed, so neither the refresh nor the success message may
    // follow.
    if (!done) {
        Pro->hide();
        return;
    }
    // The main window may not exist, and the report is still given without it.
    if (frmmain *w = frmmain::instance()) {
        w->mnu_Refresh_Click();
        w->grid->refresh(); // the class shown keeps its rows, with the new scores
    }
    // The report has up to three lines: success, then classes outside the rights, then scores
    // left. The last two appear when their text is not empty, each after its own line break.
    const QString left = scoresLeftText(run, target, fullMark, false);
    msgInfo(exam.year + exam.xueqi + exam.grade + exam.testt + target + QStringLiteral(" 成绩计算成功!")
            + (outside.isEmpty() ? QString() : QLatin1Char('\n') + outside + QStringLiteral("，其成绩没有计算。"))
            + (left.isEmpty() ? QString() : QLatin1Char('\n') + left));
    // The bar is hidden after the message box has been closed, so it stays visible behind the
    // report.
    Pro->hide();
}
