/*
 * Lets the user pick one to three further exams and a sort order, then writes the tracking table
 * from one of two sources. With CheckCalAgain ticked, cmdExcel_Click recomputes each tracked exam
 * and hands the rows to outputGenZhong; otherwise it hands over an empty vector, which makes
 * outputGenZhong call the writers that work on stored totals. The dialog's boxes are created empty
 * by the constructor and filled by iniRptForm, which has to run before the choices mean anything.
 */
#include "frmScoregenZhong.h"

#include "core/ListFillers.h"
#include "db/Globals.h"
#include "exchange/ExportRuns.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "sheet/MainExam.h"
#include "shell/WriteRights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {

UdtDialog::Look look()
{
    UdtDialog::Look l;
    l.caption = QStringLiteral("定义成绩跟踪表");
    l.width = 10980;
    l.calcAgain = true;
    l.tabs = {QStringLiteral("排名条件"), QStringLiteral("几个科目总分"), QStringLiteral("统计范围")};
    return l;
}

} // namespace

// Adds a fourth page after the three tabs that look() asks for. The boxes get their entries later,
// in iniRptForm.
frmScoregenZhong::frmScoregenZhong(const Exam &mainExam, QWidget *parent) : UdtDialog(look(), mainExam, parent)
{
    auto *page = new QWidget;
    auto *l = new QVBoxLayout(page);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("跟踪考试次数"), page));
    CmbNUm = new QComboBox(page);
    count->addWidget(CmbNUm);
    count->addStretch();
    l->addLayout(count);
    auto *frame = new QGroupBox(QStringLiteral("请指定更多次的考试成绩来跟踪比较"), page);
    auto *rows = new QGridLayout(frame);
    for (size_t i = 0; i < 3; ++i) {
        rows->addWidget(CmbXueqiMore[i] = new QComboBox(frame), int(i), 0);
        rows->addWidget(cmbTesttypeMore[i] = new QComboBox(frame), int(i), 1);
    }
    l->addWidget(frame);
    auto *sort = new QGridLayout;
    sort->addWidget(new QLabel(QStringLiteral("第一排序字段"), page), 0, 0);
    sort->addWidget(cmbFirstPaiXu = new QComboBox(page), 0, 1);
    sort->addWidget(new QLabel(QStringLiteral("第二排序字段"), page), 1, 0);
    sort->addWidget(cmbSecondPaiXu = new QComboBox(page), 1, 1);
    optPaixu[0] = new QRadioButton(QStringLiteral("升序"), page);
    optPaixu[1] = new QRadioButton(QStringLiteral("降序"), page);
    // The two buttons share one parent, so Qt keeps them exclusive; sortOrder need only ask
    // whether the second is checked.
    optPaixu[0]->setChecked(true);
    sort->addWidget(optPaixu[0], 2, 0);
    sort->addWidget(optPaixu[1], 2, 1);
    l->addLayout(sort);
    l->addStretch();
    SSTab->addTab(page, QStringLiteral("更多考试类型"));

    connect(CmbNUm, &QComboBox::currentIndexChanged, this, &frmScoregenZhong::CmbNUm_Click);
}

void frmScoregenZhong::iniRptForm()
{
    UdtDialog::iniRptForm();
    // The further exams start on the latest others that have scores, the
    // latest first, as one further exam uses the first place.
    const QVector<Exam> latest = latestOtherExams(dialogExam(), 3);
    // latest ends with the most recent exam, so it is read backwards. With two exams found, place
    // 0 takes latest[1], place 1 takes latest[0], and place 2 keeps what the list fillers left
    // selected.
    for (size_t i = 0; i < 3; ++i) {
        ComboBoxAdapter xueqi(CmbXueqiMore[i]), testt(cmbTesttypeMore[i]);
        iniCmbXueqi(xueqi);
        iniCmbTestt(testt);
        if (qsizetype(i) < latest.size())
            pickExam(ExamBoxes{{}, {CmbXueqiMore[i]}, {}, {cmbTesttypeMore[i]}}, latest[latest.size() - 1 - qsizetype(i)]);
    }
    iniCmbNum();
    iniPaiXuFieldList(cmbFirstPaiXu);
    iniPaiXuFieldList(cmbSecondPaiXu);
}

void frmScoregenZhong::iniCmbNum()
{
    {
        // Clearing and filling would otherwise fire CmbNUm_Click for each index change. It is
        // called once by hand after the block, when the list is complete.
        const QSignalBlocker quiet(CmbNUm);
        CmbNUm->clear();
        CmbNUm->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        CmbNUm->setCurrentIndex(0);
    }
    CmbNUm_Click();
}

// Copies the items of lstSubs, so the base class's iniRptForm must have filled that list first.
// The blank first entry stands for no chosen field and is what sortOrder then passes on.
void frmScoregenZhong::iniPaiXuFieldList(QComboBox *box)
{
    box->clear();
    box->addItem(QString());
    box->addItems(lstSubs->items());
    box->addItems({QStringLiteral("年段名次"), QStringLiteral("班级"), QStringLiteral("编号")});
    box->setCurrentIndex(0);
}

// Hidden boxes keep their selection, so raising the number again brings the earlier choice back;
// trackedExams does not read them meanwhile.
void frmScoregenZhong::CmbNUm_Click()
{
    const int n = moreExams();
    for (int i = 0; i < 3; ++i) {
        CmbXueqiMore[size_t(i)]->setVisible(i < n);
        cmbTesttypeMore[size_t(i)]->setVisible(i < n);
    }
}

int frmScoregenZhong::moreExams() const
{
    // An empty box gives 0 from toInt, which the clamp turns into 1; callers can therefore index
    // by the result without checking it.
    return std::clamp(CmbNUm->currentText().toInt(), 1, 3);
}

std::vector<Exam> frmScoregenZhong::trackedExams() const
{
    const Exam exam = dialogExam();
    // Place 0 is this exam and the further ones start at 1, so the vector holds moreExams() + 1
    // entries. Year and grade come from this exam, as the page offers only term and type.
    std::vector<Exam> out{exam};
    for (int i = 0; i < moreExams(); ++i)
        out.push_back(Exam::of(exam.year, CmbXueqiMore[size_t(i)]->currentText(),
                               cmbTesttypeMore[size_t(i)]->currentText(), exam.grade));
    return out;
}

UdtSort frmScoregenZhong::sortOrder() const
{
    return {cmbFirstPaiXu->currentText(), cmbSecondPaiXu->currentText(), optPaixu[1]->isChecked()};
}

void frmScoregenZhong::cmdExcel_Click()
{
    // A recomputation writes the grade's totals and ranks.
    if (CheckCalAgain->isChecked() && !WriteRights().check(dialogExam().grade))
        return;
    const bool ab = twoPapers();
    if (!startOutput({{udtScoreTable(ab), false}}))
        return;
    const Progress bar = progress();
    const QStringList items = chosenItems();
    std::vector<UdtRows> rows;
    try {
        bar.setValue(10);
        if (CheckCalAgain->isChecked()) {
            const QStringList extra = sortExtraFields(sortOrder(), items);
            // All the exams are recomputed in one transaction, so the new totals of some are not
            // committed when a later one fails.
            Transaction t(gDB);
            for (const Exam &exam : trackedExams())
                rows.push_back(recomputeUdtRows(recomputation(exam), extra));
            t.commit();
            bar.setValue(50);
            // The pointers are taken only now that rows is complete, since a push_back may move
            // the elements.
            std::vector<const UdtRows *> runs;
            for (const UdtRows &run : rows)
                runs.push_back(&run);
            tellLeftAlone(runs);
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分和名次没有算出："));
        endOutput();
        return;
    }
    outputGenZhong(items, rows);
    endOutput();
}

void frmScoregenZhong::outputGenZhong(const QStringList &items, const std::vector<UdtRows> &rows)
{
    const QVector<qint16> leftOut = leftOutClasses();
    const QString path = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    if (path.isEmpty())
        return;
    const UdtSort sort = sortOrder();
    const bool ab = twoPapers();
    const Progress bar = progress();
    // A recomputation yields at least this exam's entry, even if that entry holds no students, so
    // an empty vector can only mean that none was asked for.
    if (!rows.empty()) {
        runExportWriter(path, [&] { return exportGenZhong(path, rows, leftOut, ab, sort, bar); });
        return;
    }
    const Exam e = dialogExam();
    const std::vector<Exam> more = trackedExams();
    const GenZhongRequest how{.exam = e, .leftOut = leftOut, .items = items, .sort = sort};
    runExportWriter(path, [&] {
        // trackedExams used the same count, so more[1] up to more[moreExams()] exist. The default
        // branch is the case of 3, the clamp's upper end.
        switch (moreExams()) {
        case 1:
            return ab ? exportGenZhongABToExcel1(path, how, more[1], bar) : exportGenZhongToExcel1(path, how, more[1], bar);
        case 2:
            return ab ? exportGenZhongABToExcel2(path, how, more[1], more[2], bar)
                      : exportGenZhongToExcel2(path, how, more[1], more[2], bar);
        default:
            return ab ? exportGenZhongABToExcel3(path, how, more[1], more[2], more[3], bar)
                      : exportGenZhongToExcel3(path, how, more[1], more[2], more[3], bar);
        }
    });
}
