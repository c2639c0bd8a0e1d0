/*
 * Runs a dialog that applies one arithmetic step (multiply, divide, add or subtract a number) to
 * the scores of one subject in one exam. The constructor builds the controls and fills the
 * selectors; after that nothing happens until the convert button is clicked. The click validates
 * the picks, asks for confirmation, checks the user's rights and hands the work to calcSubScore,
 * limited to the classes writableClasses returns. The number box is the shared state: validation
 * rewrites its text and the conversion reads it back, so validation must come first.
 */
#include "frmScoreCal.h"
#include "ScoreCalKit.h"
#include "EntryKit.h"
#include "ScoreTools.h"

#include "core/ListFillers.h"
#include "shell/WriteRights.h"
#include "core/ExamRows.h"
#include "core/ScoreArithmetic.h"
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

// ---- conversion ----------------------------------------------------------------

frmScoreCal::frmScoreCal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScoreCal"));
    setWindowTitle(QStringLiteral("成绩折算工具"));
    CmbYear = entrySelector(this, "CmbYear", "学年", 14);
    CmbXueqi = entrySelector(this, "CmbXueqi", "学期");
    cmbTesttype = entrySelector(this, "cmbTesttype", "考试类型");
    cmbNj = entrySelector(this, "cmbNj", "年级");
    cmbSub = entrySelector(this, "cmbSub");
    CmbOperator = entrySelector(this, "CmbOperator", nullptr, 4);
    txtDiscount = new QLineEdit(QStringLiteral("1.0"), this);
    txtDiscount->setObjectName(QStringLiteral("txtDiscount"));
    txtDiscount->setMaximumWidth(100);
    cmdCal = namedButton(this, "折算", "cmdCal");
    cmdQuit = namedButton(this, "返回", "cmdQuit");
    Pro = entryProgressBar(this);
    // Picks trigger no action here: the selectors are read only when the conversion starts, so
    // each PickBox gets an empty callback.
    const auto none = [] {};
    m_year = std::make_unique<PickBox>(CmbYear, none);
    m_xueqi = std::make_unique<PickBox>(CmbXueqi, none);
    m_testt = std::make_unique<PickBox>(cmbTesttype, none);
    m_grade = std::make_unique<PickBox>(cmbNj, none);
    m_sub = std::make_unique<PickBox>(cmbSub, none);
    m_op = std::make_unique<PickBox>(CmbOperator, none);

    auto *frame = new QGroupBox(this);
    auto *formula = new QHBoxLayout(frame);
    formula->addWidget(cmbSub);
    formula->addWidget(CmbOperator);
    formula->addWidget(txtDiscount);
    formula->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdCal);
    buttons->addWidget(cmdQuit);
    buttons->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(frame, 1);
    middle->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(examRow(this, CmbYear, CmbXueqi, cmbTesttype, cmbNj));
    layout->addLayout(middle);
    layout->addWidget(Pro);

    makeNumberBox(txtDiscount, QStringLiteral("换算系数"), NumberBox::Decimal);
    connect(cmdCal, &QPushButton::clicked, this, &frmScoreCal::cmdCal_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    iniFrmScoreCal();
}

// Defined here, where PickBox.h is included, because destroying a unique_ptr needs the complete
// PickBox type.
frmScoreCal::~frmScoreCal() = default;

void frmScoreCal::iniFrmScoreCal()
{
    iniExamSelectors(*m_year, *m_xueqi, *m_testt, *m_grade, cmbNj);
    try {
        iniCmbSubs(*m_sub, false);
        keepWritableSubjects(cmbSub);
    } catch (const DbError &e) {
        showError(e);
    }
    // Kept outside the try, so the operators are filled even when loading the subjects failed and
    // the dialog still opens.
    iniCalOperators();
}

void frmScoreCal::iniCalOperators()
{
    CmbOperator->clear();
    // These words are also the values: the chosen text goes unchanged into the question and to
    // calcSubScore, so rewording one here changes what that function receives.
    for (const char *op : {"乘以", "除以", "加上", "减去"})
        CmbOperator->addItem(QString::fromUtf8(op));
    CmbOperator->setCurrentIndex(0);
}

bool frmScoreCal::checkScoreCalInput()
{
    if (!checkExamInput(CmbYear, cmbNj, CmbXueqi, cmbTesttype))
        return false;
    if (cmbSub->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定要折算的科目!"));
        return false;
    }
    // "-2" or a pasted word is refused, never read as 2 or 1.
    if (!takeNumberBox(txtDiscount))
        return false;
    // A box without a value counts as 0, and 0 becomes 1, so dividing by an empty box divides by
    // 1. The result is written back in single precision, which makes the number in the question
    // the one cmdCal_Click later reads.
    const double discount = numberBoxValue(txtDiscount).value_or(0);
    txtDiscount->setText(singleText(float(discount == 0 ? 1 : discount)));
    return msgYesNo(scoreCalQuestion(cmbSub->currentText(), CmbOperator->currentText(), txtDiscount->text()));
}

void frmScoreCal::cmdCal_Click()
{
    // Comes before the checks, so it takes effect even if the user then answers no.
    commitMainRow();
    if (!checkScoreCalInput())
        return;
    Pro->show();
    const QString subject = cmbSub->currentText();
    const Exam exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                               cmbNj->currentText());
    bool done = false;
    QString outside;
    ScoreRun run;
    // Declared outside the try because the closing message needs the same full mark that limited
    // the conversion.
    float fullMark = 0;
    try {
        if (!WriteRights().check(exam.grade, 0, subject)) {
            Pro->hide();
            return;
        }
        fullMark = getSubDim(exam.year, exam.grade, subject).maxs;
        // Two arguments also bring results back: writableClasses fills outside with the text on
        // classes left out, and run receives the counts for the message below.
        done = calcSubScore(exam, subject, CmbOperator->currentText(), float(numberBoxValue(txtDiscount).value_or(1)),
                            barProgress(Pro), writableClasses(exam, outside), fullMark, &run);
    } catch (const AppError &e) {
        // The bar is hidden on each way out after it was shown: refused rights, an error, or the
        // normal end.
        Pro->hide();
        showError(e, QStringLiteral("成绩没有换算："));
        return;
    }
    Pro->hide();
    if (!done)
        return;
    // The classes outside the rights kept their scores: the user is told which.
    const QString left = scoresLeftText(run, subject, fullMark, true);
    msgInfo(exam.year + exam.xueqi + exam.testt + exam.grade + subject + QStringLiteral(" 成绩换算成功!")
            + QStringLiteral("共换算%1个成绩。").arg(run.changed)
            + (outside.isEmpty() ? QString() : QLatin1Char('\n') + outside + QStringLiteral("，其成绩没有换算。"))
            + (left.isEmpty() ? QString() : QLatin1Char('\n') + left));
    // The main window may not exist; when it does, its grid is refreshed so that it doesn't keep
    // showing the scores from before the conversion.
    if (frmmain *w = frmmain::instance())
        w->grid->refresh();
}
