/*
 * Combines up to four source exams of one year and grade into a target exam, using percentages
 * kept for each subject. Picking a year or grade refills the source exam types and the weight
 * grid, where missing weights appear as defaults that are not yet stored. The button commits the
 * typed weight, checks the input, the target and the rights, asks for confirmation, and only then
 * stores the defaults and runs calcZongPing. That order matters, because the calculation replaces
 * the target's rows and reads its weights from the database.
 */
#include "frmScoreZongPingSet.h"
#include "EntryKit.h"
#include "shell/SubDimDelete.h"
#include "shell/WriteRights.h"
#include "core/ExamKey.h"
#include "core/Evaluation.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "ScoreTools.h"

#include "core/Evaluation.h"
#include "core/ListFillers.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "roster/PickBox.h"
#include "sheet/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmScoreZongPingSet::frmScoreZongPingSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScoreZongPingSet"));
    setWindowTitle(QStringLiteral("生成各类型成绩总评表"));
    CmbYear = entrySelector(this, "CmbYear", "学年", 14);
    cmbgrade = entrySelector(this, "cmbgrade", "年级");
    m_year = std::make_unique<PickBox>(CmbYear, [this] { examChanged(); });
    m_grade = std::make_unique<PickBox>(cmbgrade, [this] { examChanged(); });

    auto *sources = new QGroupBox(QStringLiteral("源成绩数据来源"), this);
    auto *sourceLines = new QGridLayout(sources);
    // The index i ties a check box to its two selectors and later to entry i of the sources given
    // to the calculation.
    for (int i = 0; i < 4; ++i) {
        CheckSouS[i] = new QCheckBox(zongPingSourceCaption(i), sources);
        CheckSouS[i]->setObjectName(QStringLiteral("CheckSouS_%1").arg(i));
        // Only the first: four sources all on the first semester's first
        // exam would weigh one exam four times.
        CheckSouS[i]->setChecked(i == 0);
        CmbSouXueqi[i] = entrySelector(sources, "CmbSouXueqi", "学期");
        // The four selectors are created under one name; the suffix makes them CmbSouXueqi_0 to
        // CmbSouXueqi_3, so each can be found by itself.
        CmbSouXueqi[i]->setObjectName(QStringLiteral("CmbSouXueqi_%1").arg(i));
        cmbSouTesttype[i] = entrySelector(sources, "cmbSouTesttype", "考试类型", 10);
        cmbSouTesttype[i]->setObjectName(QStringLiteral("cmbSouTesttype_%1").arg(i));
        // A semester pick refills the exam types of its own line only. The type needs no reaction,
        // as it is read when the button is pressed.
        m_souXueqi[i] = std::make_unique<PickBox>(CmbSouXueqi[i], [this, i] { fillSourceTypes(i); });
        m_souTestt[i] = std::make_unique<PickBox>(cmbSouTesttype[i], [] {});
        sourceLines->addWidget(CheckSouS[i], i, 0);
        sourceLines->addWidget(CmbSouXueqi[i], i, 1);
        sourceLines->addWidget(cmbSouTesttype[i], i, 2);
        const auto enable = [this, i](bool on) {
            CmbSouXueqi[i]->setEnabled(on);
            cmbSouTesttype[i]->setEnabled(on);
        };
        enable(CheckSouS[i]->isChecked());
        connect(CheckSouS[i], &QCheckBox::toggled, this, enable);
    }

    auto *target = new QGroupBox(QStringLiteral("生成的目标成绩为:"), this);
    auto *targetLine = new QHBoxLayout(target);
    CmbDesXueqi = entrySelector(target, "CmbDesXueqi", "学期");
    cmbDesTesttype = entrySelector(target, "cmbDesTesttype", "考试类型", 10);
    m_desXueqi = std::make_unique<PickBox>(CmbDesXueqi, [] {});
    m_desTestt = std::make_unique<PickBox>(cmbDesTesttype, [] {});
    targetLine->addWidget(CmbDesXueqi);
    targetLine->addWidget(cmbDesTesttype);

    auto *weights = new QGroupBox(QStringLiteral("比例(%)分配"), this);
    auto *weightBox = new QVBoxLayout(weights);
    grid = new BoundGrid(weights);
    grid->setObjectName(QStringLiteral("grid"));
    weightBox->addWidget(grid);

    CmdHeCheng = namedButton(this, "合成成绩", "CmdHeCheng");
    cmdQuit = namedButton(this, "返回系统", "cmdQuit");
    Pro = entryProgressBar(this);

    auto *exam = new QHBoxLayout;
    exam->addWidget(new QLabel(QStringLiteral("学年:"), this));
    exam->addWidget(CmbYear);
    exam->addWidget(new QLabel(QStringLiteral("年级:"), this));
    exam->addWidget(cmbgrade);
    exam->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(exam);
    left->addWidget(sources);
    left->addWidget(target);
    left->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(weights, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Pro, 1);
    bottom->addWidget(CmdHeCheng);
    bottom->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    RecordsetModel *model = grid->model();
    model->allowUpdate = true;
    model->allowAddNew = false;
    model->allowDelete = false;
    // Columns 4 to 7 are the percentages Score1 to Score4 and are converted before they are
    // stored. The yes/no column passes as it is.
    model->beforeColUpdate = [](int column, QVariant &value, bool &) {
        if (column >= 4 && column <= 7)
            value = weightStoredValue(value);
    };
    // A row of a grade or subject outside the user's rights is read-only,
    // and only the user's own default rows are left behind by an edit.
    guardSubDimRows(*model, QStringLiteral("Sub"));
    // Set before the form is filled, since that filling can already hold default rows.
    m_defaults.mayKeep = [](const QString &table, long long rowid) {
        return subjectRowMayStay(table, rowid, QStringLiteral("Sub"));
    };
    connect(CmdHeCheng, &QPushButton::clicked, this, &frmScoreZongPingSet::CmdHeCheng_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 460);
    iniZongPingForm();
}

// Defaulted here because the unique_ptr members need the complete PickBox to delete it.
frmScoreZongPingSet::~frmScoreZongPingSet() = default;

// The column order is fixed by beforeColUpdate, which knows the weights by the positions 4 to 7.
// Year and grade are hidden since they repeat the selectors, and the subject is locked because it
// names the row.
void frmScoreZongPingSet::iniZongPingGrid()
{
    QVector<GridColumn> c(8);
    const char *const captions[] = {"学年", "年级", "科目", "是否参加合成", "成绩① %", "成绩② %", "成绩③ %", "成绩④ %"};
    const char *const fields[] = {"Year", "Grade", "Sub", "blnHeCheng", "Score1", "Score2", "Score3", "Score4"};
    for (int i = 0; i < 8; ++i) {
        c[i].caption = QString::fromUtf8(captions[i]);
        c[i].dataField = QString::fromLatin1(fields[i]);
        c[i].width = 80;
    }
    c[0].visible = c[1].visible = false;
    c[0].allowSizing = c[1].allowSizing = false;
    c[2].locked = true;
    // The file holds 1 and 0; the grid shows them as 是 and 否.
    c[3].valueItems = {{QVariant(1), QStringLiteral("是")}, {QVariant(0), QStringLiteral("否")}};
    c[3].width = 100;
    for (int i = 4; i < 8; ++i)
        c[i].numberMost = 100; // a percentage
    grid->setColumns(c);
    grid->fitCaptions();
}

// Fills the lists first and then takes over the main window's picks, which need their lists to be
// there.
void frmScoreZongPingSet::iniZongPingForm()
{
    iniZongPingGrid();
    // A step that fails leaves the others to run.
    const auto step = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const DbError &e) {
            showError(e);
        }
    };
    step([this] {
        iniCmbGrade(*m_grade);
        keepWritableGrades(cmbgrade);
    });
    step([this] { iniCmbYear(*m_year); });
    step([this] { iniCmbXueqi(*m_desXueqi); });
    step([this] { iniCmbTestt(*m_desTestt); });
    if (frmmain *w = frmmain::instance()) {
        const std::pair<PickBox *, QComboBox *> takeOver[] = {
            {m_year.get(), w->CmbYear}, {m_desXueqi.get(), w->CmbXueqi}, {m_desTestt.get(), w->cmbTesttype},
            {m_grade.get(), w->cmbgrade}};
        // A selector left empty in the main window does not clear the pick already made here.
        for (const auto &[own, main] : takeOver)
            if (!main->currentText().isEmpty())
                own->setText(main->currentText());
    }
    // Done after year and grade are taken over, because a semester pick leads to fillSourceTypes,
    // which reads both.
    for (int i = 0; i < 4; ++i)
        step([this, i] { iniCmbXueqi(*m_souXueqi[i]); });
    // Set after the takeover, so the target is the term evaluation whatever exam type the main
    // window shows.
    m_desTestt->setText(QStringLiteral("学期总评成绩"));
}

// Lists the exam types for the year, grade and semester of line i. A database error is told here,
// so examChanged still goes on with the other lines.
void frmScoreZongPingSet::fillSourceTypes(int i)
{
    try {
        iniCmbTesttInHSR(*m_souTestt[i], CmbYear->currentText(), CmbSouXueqi[i]->currentText(),
                         cmbgrade->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmScoreZongPingSet::examChanged()
{
    for (int i = 0; i < 4; ++i)
        fillSourceTypes(i);
    fillZongPingRows();
}

// Commits the weight being typed before the rows are swapped, then shows the new year and grade
// together with their defaults. When zongPingRows gives null, the grid keeps its rows.
void frmScoreZongPingSet::fillZongPingRows()
{
    try {
        grid->commit();
        const QString year = CmbYear->currentText(), grade = cmbgrade->currentText();
        // Shown, not stored: the weights are written with the evaluation or
        // an edited row, so leaving writes nothing.
        m_defaults.hold([year, grade] { addZongPingDefaults(year, grade); },
                        {QStringLiteral("Year"), QStringLiteral("Grade"), QStringLiteral("Sub")});
        if (const std::shared_ptr<Recordset> rows = zongPingRows(year, grade)) {
            m_defaults.showIn(*rows);
            grid->setRecordset(rows, true);
        }
    } catch (const DbError &e) {
        showError(e);
    }
}

// Tells the first thing missing and stops there, so one message appears at a time.
bool frmScoreZongPingSet::checkHeChengInput()
{
    if (CmbYear->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定学年!"));
        return false;
    }
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!"));
        return false;
    }
    bool any = false;
    for (int i = 0; i < 4; ++i)
        any = any || (CheckSouS[i]->isChecked() && !cmbSouTesttype[i]->currentText().isEmpty());
    if (!any) {
        msgInfo(QStringLiteral("您至少要指定一个源成绩以便合成!"));
        return false;
    }
    if (CmbDesXueqi->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定目标成绩的学期!"));
        return false;
    }
    if (cmbDesTesttype->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定目标成绩的考试类型!"));
        return false;
    }
    return true;
}

bool frmScoreZongPingSet::zongPingAllowed(const Exam &target)
{
    // The evaluation deletes the target's rows, every subject in them, and
    // makes them again for every class of the roll.
    try {
        // The rights are read anew for this run. A database error counts as a refusal, since the
        // target's rows must not be deleted on an unanswered question.
        if (const QString why = zongPingRefusal(WriteRights(), target); !why.isEmpty()) {
            msgError(why);
            return false;
        }
    } catch (const DbError &e) {
        showError(e);
        return false;
    }
    return true;
}

void frmScoreZongPingSet::CmdHeCheng_Click()
{
    grid->commit(); // the weight being typed counts
    if (!checkHeChengInput())
        return;
    ZongPingSources sources;
    // Lines not ticked stay empty at their own index: with the first and third ticked, entries 0
    // and 2 are filled and 1 and 3 remain empty.
    for (int i = 0; i < 4; ++i)
        if (CheckSouS[i]->isChecked())
            sources[size_t(i)] = {CmbSouXueqi[i]->currentText(), cmbSouTesttype[i]->currentText()};
    const QString year = CmbYear->currentText(), grade = cmbgrade->currentText();
    const QString xueqi = CmbDesXueqi->currentText(), testt = cmbDesTesttype->currentText();
    // A target among its own sources would be emptied before it is read.
    for (const auto &source : sources) {
        // Year and grade are common to sources and target, so semester and exam type alone decide
        // whether they are the same exam. Entries without a type are skipped.
        if (!source[1].isEmpty() && source[0].compare(xueqi, Qt::CaseInsensitive) == 0
            && source[1].compare(testt, Qt::CaseInsensitive) == 0) {
            QString error;
            // Called for its error text, with an empty progress; the handler returns afterwards
            // whatever the result.
            calcZongPing(Exam::of(year, xueqi, testt, grade), sources, Progress(), &error);
            msgError(error);
            return;
        }
    }
    // Asked before the confirmation, so nobody confirms a run that is then refused.
    if (!zongPingAllowed(Exam::of(year, xueqi, testt, grade)))
        return;
    if (!msgYesNo(zongPingQuestion(year, grade, xueqi, testt, sources)))
        return;
    // The evaluation reads the weights shown.
    try {
        // Stored only after the user agrees, so declining writes no defaults. If storing fails,
        // the run stops before the target is touched.
        m_defaults.store();
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    Pro->show();
    QString error;
    const bool ok = calcZongPing(Exam::of(year, xueqi, testt, grade), sources, barProgress(Pro), &error);
    Pro->hide();
    if (!ok) {
        msgError(error);
        return;
    }
    msgInfo(QStringLiteral("成功的合成:") + year + xueqi + grade + testt
            + QStringLiteral("\n接下来您可以到主界面对该成绩进行各种报表!"));
}

void frmScoreZongPingSet::done(int result)
{
    // A row the file refuses keeps the dialog open, as typed.
    if (!grid->leave())
        return;
    // Only after the grid has let go of its rows: a refused row keeps the dialog open, and its
    // default rows are still in use.
    m_defaults.settle();
    QDialog::done(result);
}
