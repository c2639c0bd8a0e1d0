/*
 * Sets up the options dialog of the score lists and turns its boxes into what the layouts take.
 * The constructor builds the tab and hands the frame a job whose callbacks read the boxes through
 * extras() when they run, not when the job is made. Grade, class, subject and type clicks rebuild
 * the lists and the title that depend on them. checkRptSelection() corrects the typed numbers in
 * place, readSettings() adds the report kind and the coefficient choice to the frame's record, and
 * extras() carries the rest.
 */
#include "frmScoresRpt.h"

#include "ColumnListsPanel.h"
#include "StandardScores.h"
#include "core/ExamKey.h"
#include "core/Selections.h"
#include "platform/canvas/PaperTable.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/ReportPage.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Gives the position of the first checked button, or the value of none when no button is checked,
// so callers get a usable index either way.
int firstChosen(const QRadioButton *const *buttons, int n, int none)
{
    for (int i = 0; i < n; ++i)
        if (buttons[i]->isChecked())
            return i;
    return none;
}

// Keeps up to seven significant digits and drops trailing zeros: 1.50 becomes "1.5", while
// 12345678 turns into "1.234568e+07".
QString numberText(double v)
{
    return QString::number(v, 'g', 7);
}

} // namespace

frmScoresRpt::frmScoresRpt(const Exam &mainExam, QWidget *parent) : frmScoresRpt(mainExam, {}, parent) {}

frmScoresRpt::frmScoresRpt(const Exam &mainExam, const FrameParts &parts, QWidget *parent)
    : ReportDialogFrame(mainExam, parts, parent)
{
    setWindowTitle(QStringLiteral("报表设置(成绩明细表)"));
    start.heightDeduction = 200;
    start.wordFileMessage = true;
    start.rankStyleShown = true;
    txtYemeiHeight->setText(QStringLiteral("1.5"));
    txtFooter->clear();
    // The tab's widget pointers have no value until buildDetailTab() has run, so nothing that
    // reads them, such as reportType() or extras(), may come earlier.
    mainTab->addTab(buildDetailTab(), QStringLiteral("成绩明细"));
    // Matches the detail list, the type checked at the start; setting that check by program does
    // not run optRptType_Click().
    txtRowJiange->setEnabled(false);

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        // Types 0 and 1 share the List layout; what tells them apart in the settings is page.kind,
        // set in readSettings().
        const ScoreListKind kind = reportType() == 2 ? ScoreListKind::Strips : ScoreListKind::List;
        const ScoreListStyle style = reportStyle() == 1 ? ScoreListStyle::Boxes : ScoreListStyle::Lines;
        buildScoreList(r, kind, style, s, extras(), p);
    };
    // One document for every type and style: the table of the list.
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeScoresWord(file, s, extras(), p);
    };
    setJob(job);
}

QWidget *frmScoresRpt::buildDetailTab()
{
    auto *tab = new QWidget;
    // Kept as a member so that dialogs derived from this one can reach the tab's grid.
    auto *grid = detailGrid = new QGridLayout(tab);

    auto *order = new QGroupBox(QStringLiteral("报表顺序"), tab);
    auto *og = new QGridLayout(order);
    cmbPaiXuItem = new QComboBox(order);
    cmbcls = new QComboBox(order);
    optPaixu[0] = new QRadioButton(QStringLiteral("升序"), order);
    optPaixu[1] = new QRadioButton(QStringLiteral("降序"), order);
    optPaixu[0]->setChecked(true);
    Checkdiscount = new QCheckBox(QStringLiteral("计入系数"), order);
    Checkdiscount->setToolTip(QStringLiteral("总分(或总分一、二)等于各科乘以各计入系数然后相加"));
    og->addWidget(cmbPaiXuItem, 0, 0);
    og->addWidget(cmbcls, 1, 0);
    og->addWidget(optPaixu[0], 0, 1);
    og->addWidget(optPaixu[1], 1, 1);
    og->addWidget(Checkdiscount, 2, 0, 1, 2);
    grid->addWidget(order, 0, 0);

    // The grade goes in as a function, so the panel gets the grade chosen at the moment it asks.
    columnLists = new ColumnListsPanel(
        subjectBox(), [this] { return cmbNj->currentText(); }, txtFooter, tab);
    // The two total modes offer different sort items, so a switch has to refill the sort box.
    columnLists->onTotalModeChanged = [this] { iniPaiXuItem(); };
    grid->addWidget(columnLists, 0, 1, 3, 1);

    auto *type = typeGroup = new QGroupBox(QStringLiteral("报表类别"), tab);
    auto *tl = new QVBoxLayout(type);
    optRptType[0] = new QRadioButton(QStringLiteral("班级(年级)明细表"), type);
    optRptType[1] = new QRadioButton(QStringLiteral("班级(年级)排名表"), type);
    optRptType[2] = new QRadioButton(QStringLiteral("班级(年级)成绩条"), type);
    optRptType[0]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        tl->addWidget(optRptType[i]);
        // clicked() comes from the user's click and not from setChecked(); code that changes the
        // type itself must call optRptType_Click() for the title and row gap to follow.
        connect(optRptType[i], &QRadioButton::clicked, this, [this, i] { optRptType_Click(i); });
    }
    auto *style = styleGroup = new QGroupBox(QStringLiteral("报表样式"), tab);
    auto *sl = new QVBoxLayout(style);
    optStytle[0] = new QRadioButton(QStringLiteral("简洁型 ①"), style);
    optStytle[1] = new QRadioButton(QStringLiteral("表格型 ②"), style);
    optStytle[0]->setChecked(true);
    sl->addWidget(optStytle[0]);
    sl->addWidget(optStytle[1]);
    auto *kinds = new QVBoxLayout;
    kinds->addWidget(type);
    kinds->addWidget(style);
    grid->addLayout(kinds, 1, 0);
    grid->setColumnStretch(1, 1);

    connect(cmbcls, &QComboBox::activated, this, [this] { cmbcls_Click(); });
    return tab;
}

// The frame goes first because the class scope is read from its class box. iniClsScope() also
// rebuilds the title, through cmbcls_Click().
void frmScoresRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    iniPaiXuItem();
    iniClsScope();
    columnLists->iniSelCols();
    columnLists->iniWaitSelCols();
}

// A class number is put into Chinese numerals only while Optcls[0] is checked and the label yields
// a number above zero: 3 gives "三班". Otherwise the scope's own text, such as "全年段", stands in the
// title.
QString frmScoresRpt::examTitle() const
{
    QString cls = cmbcls->currentText();
    const int n = getClsFromLabel(cls);
    if (Optcls[0]->isChecked() && n > 0)
        cls = getChineseNum(n) + QStringLiteral("班");
    return CmbYear->currentText() + cmbNj->currentText() + cls + CmbXueqi->currentText()
           + cmbTesttype->currentText();
}

void frmScoresRpt::iniRptTitle()
{
    // Indexed by reportType(), so the order must stay that of optRptType.
    static const char16_t *names[] = {u"成绩明细表", u"成绩排名表", u"成绩条"};
    txtMaintitle->setText(examTitle() + QString::fromUtf16(names[reportType()]));
}

void frmScoresRpt::cmbNj_Click()
{
    ReportDialogFrame::cmbNj_Click();
    // The class scope names the new grade's classes.
    iniClsScope();
}

int frmScoresRpt::columnsOnPaper(const QString &paper, int index) const
{
    // Upright one list a page; across as many as the paper holds.
    return index == 0 ? 1 : paperColumns(paper);
}

void frmScoresRpt::Optcls_Click(int index)
{
    ReportDialogFrame::Optcls_Click(index);
    // examTitle() depends on whether Optcls[0] is checked, so the title is built anew.
    iniRptTitle();
}

void frmScoresRpt::lstCls_Click()
{
    ReportDialogFrame::lstCls_Click();
    // Refilling puts the scope back on its first entry, whatever was chosen before.
    iniClsScope();
}

void frmScoresRpt::lstSubs_Click()
{
    showSubsTitle();
    columnLists->refresh();
    CheckCalAgain->setChecked(true);
}

// Offers 7 fixed items, or 10 in total mode, followed by sortTail. The choice returns to "编号" at
// each refill. extras() passes the item on by its text, so renaming one here changes what the list
// builder receives.
void frmScoresRpt::iniPaiXuItem()
{
    cmbPaiXuItem->clear();
    QStringList items{QStringLiteral("编号")};
    if (columnLists->totalMode())
        items << QStringLiteral("总分一") << QStringLiteral("总分二") << QStringLiteral("班名一")
              << QStringLiteral("班名二") << QStringLiteral("段名一") << QStringLiteral("段名二");
    else
        items << QStringLiteral("总分") << QStringLiteral("班级名次") << QStringLiteral("年段名次");
    items << QStringLiteral("学籍号") << QStringLiteral("报名号") << QStringLiteral("准考号") << sortTail;
    cmbPaiXuItem->addItems(items);
    cmbPaiXuItem->setCurrentIndex(0);
}

// Lists the selected classes first, then the seven groups. With two classes selected the box holds
// 9 entries and starts on the first class; with none selected it starts on "全年段".
void frmScoresRpt::iniClsScope()
{
    {
        // Holds back the box's change signals while it is emptied and refilled; the inner block
        // ends before cmbcls_Click() brings the title up to date once.
        const QSignalBlocker quiet(cmbcls);
        cmbcls->clear();
        ListBox &classes = classBox();
        for (int i = 0; i < classes.count(); ++i)
            if (classes.isSelected(i))
                cmbcls->addItem(classes.itemText(i));
        for (const char16_t *group : {u"全年段", u"文科班", u"理科班", u"第一进度", u"第二进度", u"指定班级", u"选定班级"})
            cmbcls->addItem(QString::fromUtf16(group));
        cmbcls->setCurrentIndex(0);
    }
    cmbcls_Click();
}

void frmScoresRpt::cmbcls_Click()
{
    iniRptTitle();
}

// Strips get a row gap of 3 that can be edited and checkWaiLne ticked; the other types get a fixed
// 1 and no tick. A gap typed earlier is overwritten at each click.
void frmScoresRpt::optRptType_Click(int index)
{
    iniRptTitle();
    const bool strips = index == 2;
    txtRowJiange->setEnabled(strips);
    txtRowJiange->setText(strips ? QStringLiteral("3") : QStringLiteral("1"));
    checkWaiLne->setChecked(strips);
    // Called directly because setChecked() emits no clicked().
    checkWaiLne_Click();
}

void frmScoresRpt::cmdClsQianJiming_Click()
{
    const std::pair<bool, const char16_t *> refusals[] = {
        {topXSubjects().isEmpty(), u"请您选择科目!"},
        {CmbYear->currentText().isEmpty(), u"请指定学年!"},
        {CmbXueqi->currentText().isEmpty(), u"请指定学期!"},
        {cmbNj->currentText().isEmpty(), u"请指定年级!"},
        {cmbTesttype->currentText().isEmpty(), u"请指定考试类型!"},
    };
    // The first condition that holds is the one told, so the order of the table decides which
    // message appears.
    for (const auto &[refused, text] : refusals) {
        if (refused) {
            msgInfo(QString::fromUtf16(text));
            return;
        }
    }
    if (classBox().count() == 0) {
        msgInfo(cmbNj->currentText() + QStringLiteral("尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
        return;
    }
    ReportDialogFrame::cmdClsQianJiming_Click();
}

bool frmScoresRpt::checkRptSelection()
{
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    // Page columns are a whole number of at least one: the layouts divide
    // the print width by it.
    const double cols = std::floor(typedNumber(txtCols));
    // Fractions are cut and small values raised: 2.7 becomes 2, and 0.4 becomes 1.
    txtCols->setText(QString::number(cols < 1 ? 1 : cols));
    if (typedNumber(txtRowJiange) == 0)
        txtRowJiange->setText(QStringLiteral("1"));
    QLineEdit *gap = columnGapBox();
    if (typedNumber(gap) == 0)
        gap->setText(formatNum(0.5, QStringLiteral("#0.0#")));
    QLineEdit *spacing = colSpacingBox();
    if (typedNumber(spacing) == 0)
        spacing->setText(QStringLiteral("1"));
    // The boxes are rewritten from the numbers read, after zeros got their defaults, so they show
    // the values in use.
    txtRowJiange->setText(numberText(typedNumber(txtRowJiange)));
    gap->setText(numberText(typedNumber(gap)));
    spacing->setText(formatNum(typedNumber(spacing), QStringLiteral("#0.0#")));

    // Refusing here leaves the corrections above in the boxes.
    if (columnLists->lstSelCols->count() == 0) {
        msgInfo(QStringLiteral("请您选择要报表的栏目.谢谢!"));
        return false;
    }
    return true;
}

RptSettings frmScoresRpt::readSettings()
{
    RptSettings s = ReportDialogFrame::readSettings();
    // Types 0, 1 and 2 become kinds 3, 4 and 5. A derived dialog with its own kind must set it
    // after calling this.
    s.page.kind = reportType() + 3;
    s.useDiscount = Checkdiscount->isChecked();
    return s;
}

int frmScoresRpt::reportType() const
{
    return firstChosen(optRptType.data(), 3, 0);
}

int frmScoresRpt::reportStyle() const
{
    return firstChosen(optStytle.data(), 2, 0);
}

ScoreListExtras frmScoresRpt::extras() const
{
    ScoreListExtras x;
    // The limits are applied here again, so the result is at least one column even if the box was
    // not corrected by checkRptSelection().
    x.colsPerPage = std::clamp(int(typedNumber(txtCols)), 1, 255);
    x.clsScope = cmbcls->currentText();
    x.sortItem = cmbPaiXuItem->currentText();
    x.sortAscending = optPaixu[0]->isChecked();
    // After two students tied for first, Competition gives the next one rank 3 and Dense gives
    // rank 2.
    x.rankStyle = blnMingciBulianxu->isChecked() ? RankStyle::Competition : RankStyle::Dense;
    x.showZFOneTwo = columnLists->totalMode();
    // Rounds to a whole number, halves to the even one under the default rounding mode: 2.5 gives
    // 2 and 3.5 gives 4. Anything that rounds below 1 becomes 1.
    x.rowSpacing = std::max(1, int(std::nearbyint(typedNumber(txtRowJiange))));
    x.selCols = columnLists->choice().selCols();
    return x;
}

