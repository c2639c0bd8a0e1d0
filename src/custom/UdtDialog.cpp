/*
 * Runs a tabbed dialog in which the user picks an exam, a grade, classes and subjects, and sets
 * ranking conditions, the subjects of the three- to six-subject totals and a statistics range. The
 * constructor only builds and connects the controls; Form_Load() fills them, and until it ends
 * m_loaded keeps the selector signals quiet. A change of year or grade goes through cmbNj_Click(),
 * which reloads classes, conditions, totals and range together. Default conditions are held in
 * m_defaults and stored by saveZfot(). An output is bracketed by startOutput(), which checks and
 * saves the choices, and endOutput(), while the getters near the end hand over what is on screen.
 */
#include "UdtDialog.h"

#include "core/ExamKey.h"
#include "core/ScoreError.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/References.h"
#include "core/Selections.h"
#include "core/StatsRange.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "reports/framework/StatsApply.h"
#include "reports/framework/StatsRangePanel.h"
#include "reports/scoredetail/frmclsx.h"
#include "sheet/ScoreGridWrites.h"
#include "shell/WriteRights.h"
#include "shell/frmhelp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

const QString kHelpFile = QStringLiteral("新增自定义表说明.xlsx");

// Not editable, so currentText() is an entry of the list, or empty when nothing is selected.
QComboBox *dropDown(QWidget *parent, const QString &tip)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setToolTip(tip);
    return box;
}

// A text the box does not hold leaves the selection as it was. Passing findText()'s -1 on would
// clear it instead.
void chooseText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

// The condition items of the grade the current user may write: every item
// of a grade of his, of a subject of his (a total's as 总分's); all for the
// whole school's rights (empty).
std::function<bool(const QString &item)> conditionsWritten(const QString &grade)
{
    // An empty function means no restriction, so the caller passes it on without a test of its
    // own. Otherwise the lambda owns copies of the rights and of the grade's answer, because
    // m_defaults holds it after this call has returned. An empty item is judged by the grade
    // alone.
    const WriteRights rights;
    if (rights.all())
        return {};
    const bool gradeHeld = rights.grade(grade);
    return [rights, gradeHeld](const QString &item) {
        return gradeHeld && (item.isEmpty() || rights.subject(conditionSubject(item)));
    };
}

// Why the user may not change a condition row: its grade or its item's
// subject, as stored or as typed, lies outside the rights; empty when he may.
QString conditionRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights)
{
    const int gradeCol = grid.columnIndex(QStringLiteral("grade")), itemCol = grid.columnIndex(QStringLiteral("subject"));
    QStringList grades, subjects;
    // Typed and stored values are both collected, so a row can neither be moved out of a foreign
    // grade nor into one: stored 3 and typed 4 puts both grades to the test. A null or zero grade
    // gives no name and is skipped.
    for (const QVariant &v : {grid.value(row, gradeCol), grid.storedCell(row, gradeCol)})
        if (v.toInt() > 0)
            grades << getGradeName(v.toInt());
    for (const QVariant &v : {grid.value(row, itemCol), grid.storedCell(row, itemCol)})
        subjects << conditionSubject(v.toString());
    return rights.refusalOfAll(grades, {}, subjects);
}

} // namespace

// The order of the calls matters: the layout and the tabs place widgets that makeControls() has
// created, and connectControls() comes last because it also wires the lists of the totals tab and
// the buttons of the range tab. The selectors are still empty afterwards; Form_Load() fills them.
UdtDialog::UdtDialog(const Look &look, const Exam &mainExam, QWidget *parent)
    : QDialog(parent), m_look(look), m_main(mainExam)
{
    setWindowTitle(look.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    makeControls();
    layOut();
    makeRankingTab();
    makeTotalsTab();
    makeRangeTab();
    connectControls();
    // The design's size (in twips) grown by a fifth for the application's
    // font, within the screen.
    QSize size = QSize(look.width / 12, look.height / 12).expandedTo(minimumSizeHint());
    // A look 9000 twips wide asks for 750 pixels, or for the layout's minimum if that is larger.
    // The screen limit is applied last, so it overrules both in the size requested.
    if (const QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
    resize(size);
}

UdtDialog::~UdtDialog() = default;

void UdtDialog::makeControls()
{
    const Look &look = m_look;
    CmbYear = dropDown(this, QStringLiteral("学年"));
    CmbXueqi = dropDown(this, QStringLiteral("学期"));
    cmbTesttype = dropDown(this, QStringLiteral("考试类型"));
    cmbNj = dropDown(this, QStringLiteral("年级"));

    lstCls = new TickList(this);
    lstCls->setToolTip(QStringLiteral("班级列表"));
    lstSubs = new TickList(this);
    lstSubs->setToolTip(QStringLiteral("科目列表"));
    CmdUp = new QPushButton(QStringLiteral("↑"), this);
    CmdDown = new QPushButton(QStringLiteral("↓"), this);

    cmdExcel = new QPushButton(QStringLiteral("报表"), this);
    cmdExcel->setToolTip(QStringLiteral("转化为Excel文件"));
    cmdSave = new QPushButton(QStringLiteral("保存"), this);
    CmdRefresh = new QPushButton(QStringLiteral("刷新"), this);
    CmdRefresh->setToolTip(QStringLiteral("重新生成排名条件"));
    cmdTips = new QPushButton(QStringLiteral("说明"), this);
    CmdQuit = new QPushButton(QStringLiteral("返回"), this);

    CheckAB = new QCheckBox(QStringLiteral("同时导出AB卷的成绩"), this);
    // The two settings are opposites: a shown box starts unticked and a hidden one ticked. The
    // tick alone therefore says nothing about two papers, and twoPapers() tests abShown as well.
    CheckAB->setVisible(look.abShown);
    CheckAB->setChecked(!look.abShown);
    // Stays hidden and is in no layout; it only carries the tick of the 总分 row, which
    // lstSubs_Click() copies here.
    CheckZF = new QCheckBox(QStringLiteral("报表全部所选科目总分"), this);
    CheckZF->setToolTip(QStringLiteral("将全部所选科目累加求总分"));
    CheckZF->hide();
    // Exists only for looks that ask for it, so any use has to test the pointer first, as layOut()
    // does.
    if (look.calcAgain) {
        CheckCalAgain = new QCheckBox(QStringLiteral("重新计算平均分及排名"), this);
        CheckCalAgain->setChecked(true);
    }
    pro = progressBar(this);
    // The same 0 to 100 scale to which progress() clamps its values.
    pro->setRange(0, 100);
    pro->hide();
    SSTab = new QTabWidget(this);
}

// Laid out as the report dialogs are, in the application's font: the exam
// above the tabs, the grade, classes and items beside them, the buttons at
// the right.
void UdtDialog::layOut()
{
    auto *exam = new QHBoxLayout;
    const std::pair<const char *, QComboBox *> selectors[] = {
        {"学年", CmbYear}, {"学期", CmbXueqi}, {"考试类型", cmbTesttype}};
    for (const auto &[caption, box] : selectors) {
        exam->addWidget(new QLabel(QString::fromUtf8(caption), this));
        exam->addWidget(box);
    }
    exam->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(exam);
    left->addWidget(SSTab, 1);
    left->addWidget(pro);

    auto *grade = new QHBoxLayout;
    grade->addWidget(new QLabel(QStringLiteral("年级"), this));
    grade->addWidget(cmbNj, 1);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(CmdUp);
    arrows->addWidget(CmdDown);
    // Class and item names are short: the lists stay narrow, the tabs get the room.
    const int listWidth = fontMetrics().horizontalAdvance(QStringLiteral("六科总分六科总分")) + 48;
    // The limit is eight Chinese characters in the dialog's font plus 48 pixels, so it grows with
    // the font. It is a maximum only: the lists may still shrink.
    for (QWidget *w : {static_cast<QWidget *>(lstCls), static_cast<QWidget *>(lstSubs)})
        w->setMaximumWidth(listWidth);
    auto *middle = new QVBoxLayout;
    middle->addLayout(grade);
    middle->addWidget(lstCls, 2);
    middle->addWidget(lstSubs, 3);
    middle->addLayout(arrows);
    middle->addWidget(CheckAB);
    if (CheckCalAgain)
        middle->addWidget(CheckCalAgain);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdExcel, cmdSave, CmdRefresh, cmdTips, CmdQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *outer = new QHBoxLayout(this);
    outer->addLayout(left, 1);
    outer->addLayout(middle);
    outer->addLayout(buttons);
}

// "各科排名条件"
void UdtDialog::makeRankingTab()
{
    // The grid has neither columns nor rows yet: iniPmtjtjGrid() defines the columns on loading
    // and cmbNj_Click() supplies the rows.
    auto *page0 = new QWidget;
    auto *l0 = new QVBoxLayout(page0);
    gridCaption = new QLabel(QStringLiteral("请指定各科排名条件"), page0);
    grid = new BoundGrid(page0);
    Label1 = new QLabel(QStringLiteral("排名条件只能从【文理科】【全年段】【类别来源】选择"), page0);
    Label10 = new QLabel(QStringLiteral("【总分】是所有指定科目之和（除了三、四、五、六科总分以外）"), page0);
    for (QLabel *l : {Label1, Label10}) {
        l->setStyleSheet(QStringLiteral("color: blue"));
        l->setWordWrap(true);
    }
    l0->addWidget(gridCaption);
    l0->addWidget(grid, 1);
    l0->addWidget(Label1);
    l0->addWidget(Label10);
    // value() gives an empty caption when the look names fewer tabs, where an index would run past
    // the end.
    SSTab->addTab(page0, m_look.tabs.value(0));
}

// "定义几个科目总分"
void UdtDialog::makeTotalsTab()
{
    auto *page1 = new QWidget;
    auto *l1 = new QVBoxLayout(page1);
    auto *lists = new QHBoxLayout;
    static const char *heads[] = {"三科总分", "四科总分", "五科总分", "六科总分"};
    // Slot i of List, txt and CheZF belongs to the total of i + 3 subjects. Methods that take n
    // from 3 to 6 therefore index with n - 3, and heads must keep this order.
    for (size_t i = 0; i < 4; ++i) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(heads[i]), page1));
        List[i] = new QListWidget(page1);
        // Each click toggles one subject without clearing the others. The mode sets no upper
        // limit; List_Click() enforces it.
        List[i]->setSelectionMode(QAbstractItemView::MultiSelection);
        column->addWidget(List[i]);
        lists->addLayout(column);
    }
    l1->addLayout(lists, 1);
    for (size_t i = 0; i < 4; ++i) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromUtf8(heads[i]) + QStringLiteral("="), page1));
        txt[i] = new QLabel(page1);
        line->addWidget(txt[i], 1);
        CheZF[i] = new QCheckBox(QStringLiteral("报表"), page1);
        CheZF[i]->setChecked(true);
        line->addWidget(CheZF[i]);
        l1->addLayout(line);
    }
    SSTab->addTab(page1, m_look.tabs.value(1));
}

// "统计范围"
void UdtDialog::makeRangeTab()
{
    auto *page2 = new QWidget;
    auto *l2 = new QVBoxLayout(page2);
    // The report frame's own panel: the same boxes and number rules.
    takeRangePanel(new StatsRangePanel(page2));
    // Has to follow takeRangePanel(), since this line and the next use the panel's members.
    blnMingciBulianxu->show();
    l2->addWidget(m_rangePanel);
    l2->addStretch();
    SSTab->addTab(page2, m_look.tabs.value(2));
}

void UdtDialog::connectControls()
{
    // Filling a box changes its index and emits this signal. The m_loaded test keeps iniRptForm()
    // from loading a grade while the other selectors are still incomplete.
    connect(CmbYear, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loaded)
            CmbYear_Click();
    });
    connect(cmbNj, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loaded)
            cmbNj_Click();
    });
    // The range shown is the one of the dialog's exam.
    for (QComboBox *box : {CmbXueqi, cmbTesttype})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (m_loaded)
                loadTongjifanWei();
        });
    // Ticking a row and moving to it both end in lstSubs_Click(), which just copies the row's
    // present tick, so running twice does no harm. Clearing the list can report row -1, which is
    // rejected there.
    connect(lstSubs, &TickList::tickChanged, this, [this](int row, bool) { lstSubs_Click(row); });
    connect(lstSubs, &QListWidget::currentRowChanged, this, [this](int row) { lstSubs_Click(row); });
    connect(CmdUp, &QPushButton::clicked, this, &UdtDialog::CmdUp_Click);
    connect(CmdDown, &QPushButton::clicked, this, &UdtDialog::CmdDown_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &UdtDialog::cmdExcel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &UdtDialog::cmdSave_Click);
    connect(CmdRefresh, &QPushButton::clicked, this, &UdtDialog::CmdRefresh_Click);
    connect(cmdTips, &QPushButton::clicked, this, &UdtDialog::cmdTips_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &UdtDialog::cmdQuit_Click);
    // itemSelectionChanged is also emitted when code changes a selection, hence the signal
    // blockers where the lists are filled. clicked comes from the user alone, so a setChecked()
    // from lstSubs_Click() does not bounce back through CheZF_Click().
    for (int n = 3; n <= 6; ++n) {
        connect(List[size_t(n - 3)], &QListWidget::itemSelectionChanged, this, [this, n] { List_Click(n); });
        connect(CheZF[size_t(n - 3)], &QCheckBox::clicked, this, [this, n] { CheZF_Click(n); });
    }
    for (int i = 0; i < 4; ++i)
        connect(OptFanWei[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptFanWei_Click(i); });
    connect(CmdApply, &QPushButton::clicked, this, &UdtDialog::CmdApply_Click);
    connect(cmdClsQianJiming, &QPushButton::clicked, this, &UdtDialog::cmdClsQianJiming_Click);
}

void UdtDialog::Form_Load()
{
    iniRptForm();
}

// Fills the selectors first, then everything that depends on them. An error skips the remaining
// steps and is shown with the window's own heading.
void UdtDialog::iniRptForm()
{
    m_loaded = false;
    try {
        ComboBoxAdapter year(CmbYear), grade(cmbNj), xueqi(CmbXueqi), testt(cmbTesttype);
        iniCmbYear(year);
        if (!m_main.year.isEmpty())
            chooseText(CmbYear, m_main.year);
        {
            // The grade starts at -1, so without a grade in m_main none is selected, rather than
            // the first one in the list.
            const QSignalBlocker quiet(cmbNj);
            iniCmbGrade(grade);
            cmbNj->setCurrentIndex(-1);
            if (!m_main.grade.isEmpty())
                chooseText(cmbNj, m_main.grade);
        }
        iniCmbXueqi(xueqi);
        if (!m_main.xueqi.isEmpty())
            chooseText(CmbXueqi, m_main.xueqi);
        iniCmbTestt(testt);
        // The first test type is only a fallback; the exam handed in replaces it if the box knows
        // its text.
        if (cmbTesttype->count() > 0)
            cmbTesttype->setCurrentIndex(0);
        if (!m_main.testt.isEmpty())
            chooseText(cmbTesttype, m_main.testt);
        // Columns come before rows, so this precedes cmbNj_Click(). That is called by hand because
        // the selector signals are still ignored.
        iniPmtjtjGrid();
        cmbNj_Click();
        iniRptSubsList();
        // On the first load the iniZfotDefault() inside cmbNj_Click() found these lists empty and
        // could select nothing. It is run again once they hold the subjects.
        iniNSubLists();
        iniZfotDefault();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("窗口没有准备好："));
    }
    // Set after a failure too, so that the selectors respond and another grade can be tried.
    m_loaded = true;
}

void UdtDialog::CmbYear_Click()
{
    // The class list is read by year and grade and the range by exam, so a new year takes the
    // whole path of a new grade.
    cmbNj_Click();
}

void UdtDialog::cmbNj_Click()
{
    const QString g = cmbNj->currentText();
    try {
        // The row being edited belongs to the grade shown before; it has to be written before the
        // grid gets other rows.
        grid->commit();
        iniLstCls(lstCls->box(), CmbYear->currentText(), g);
        // Shown, not stored: the conditions are written with 保存, an output
        // or an edited row, so leaving writes nothing. A teacher's defaults
        // are those of his own items alone.
        m_defaults.hold([g, writes = conditionsWritten(g)] { iniPMTJTJ(g, false, writes); },
                        {QStringLiteral("Grade"), QStringLiteral("Subject")});
        auto conditions =
            std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM [tPMTJTJ] WHERE [Grade]=? ORDER BY rowid"),
                                        QVariantList{int(getGcode(g))});
        // The held defaults go into the recordset before the grid receives it, so rows not yet
        // stored are on view from the start.
        m_defaults.showIn(*conditions);
        grid->setRecordset(conditions, true);
        iniZfotDefault();
        gridCaption->setText(QStringLiteral("请指定[") + g + QStringLiteral("]各科的排名条件"));
        // The range belongs to the whole exam, of which the grade is one part, so it is read again
        // here as well.
        loadTongjifanWei();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("年级“%1”的设置没有读出：").arg(g));
    }
}

void UdtDialog::iniRptSubsList()
{
    QStringList order;
    getSubOrder(order, cmbNj->currentText());
    // value(0) is empty both for an empty list and for a blank first entry; either way the general
    // subject list is used instead of the grade's own order.
    if (order.value(0).isEmpty()) {
        iniLstSubs(lstSubs->box(), false);
    } else {
        lstSubs->clear();
        for (const QString &s : order)
            lstSubs->box().addItem(s);
    }
    // The totals always follow the subjects, and the row just added is count() - 1. Ticking it by
    // code also sets the matching report box through lstSubs_Click().
    for (const char *total : {"三科总分", "四科总分", "五科总分", "六科总分", "总分"}) {
        lstSubs->box().addItem(QString::fromUtf8(total));
        lstSubs->box().setSelected(lstSubs->count() - 1, true); // its box follows
    }
}

// Copies a row's tick to the report box that stands for the same total. A row whose text is
// nTotalField(4) sets CheZF[1]; an ordinary subject matches nothing and changes no box.
void UdtDialog::lstSubs_Click(int row)
{
    if (row < 0 || row >= lstSubs->count())
        return;
    const QString text = lstSubs->box().itemText(row);
    const bool ticked = lstSubs->box().isSelected(row);
    if (text == QStringLiteral("总分"))
        CheckZF->setChecked(ticked);
    for (int n = 3; n <= 6; ++n)
        if (text == nTotalField(n))
            CheZF[size_t(n - 3)]->setChecked(ticked);
}

void UdtDialog::CmdUp_Click()
{
    moveListItemUp(lstSubs->box());
}

void UdtDialog::CmdDown_Click()
{
    moveListItemDown(lstSubs->box());
}

void UdtDialog::cmdTips_Click()
{
    if (!showProgramFile(kHelpFile))
        msgError(QStringLiteral("文件《%1》丢失，请重新安装程序。").arg(kHelpFile));
}

void UdtDialog::cmdQuit_Click()
{
    close();
}

void UdtDialog::closeEvent(QCloseEvent *event)
{
    // The edited row is written before the base class acts, which for a visible dialog calls
    // reject() and so arrives at done().
    grid->commit();
    QDialog::closeEvent(event);
}

// Closing, Escape and 返回 all end here. The edited row is committed first, while the defaults shown
// with it are still held; only then are these settled.
void UdtDialog::done(int result)
{
    grid->commit();
    m_defaults.settle();
    QDialog::done(result);
}

// ---- three- to six-subject totals ----

void UdtDialog::iniNSubLists()
{
    for (QListWidget *list : List) {
        // Filling the lists would otherwise run List_Click() on half-filled contents.
        const QSignalBlocker quiet(list);
        ListWidgetAdapter box(list, false);
        iniLstSubs(box, false);
    }
}

void UdtDialog::iniZfotDefault()
{
    const std::array<QString, 4> texts = loadNTotalTexts(cmbNj->currentText());
    for (int n = 3; n <= 6; ++n) {
        selectNSubs(n, texts[size_t(n - 3)]);
        // Remembers the text as displayed, not as loaded. selectNSubs() drops names the list lacks
        // and showNSubsText() joins the rest in list order, so a comparison with the stored text
        // could report a change the user never made. saveZfot() compares against this copy.
        m_nTotalsShown[size_t(n - 3)] = txt[size_t(n - 3)]->text();
    }
}

void UdtDialog::selectNSubs(int n, const QString &text)
{
    QListWidget *list = List[size_t(n - 3)];
    {
        const QSignalBlocker quiet(list);
        // Goes through the list, not through the text: with n = 3 and four known names, the first
        // three in list order are selected and the fourth is deselected. Each item is set either
        // way, so nothing of the former grade's choice remains.
        const QStringList names = splitSubjectText(text);
        int chosen = 0;
        for (int i = 0; i < list->count(); ++i) {
            // Whole names only, and no more than the total holds.
            const bool on = names.contains(list->item(i)->text()) && chosen < n;
            list->item(i)->setSelected(on);
            chosen += on;
        }
    }
    // The blocked signal would have updated the label through List_Click(), so it is done by hand.
    showNSubsText(n);
}

// The names follow the list's order, not the order of the clicks. The label is more than display:
// saveZfot() stores its text.
void UdtDialog::showNSubsText(int n)
{
    QListWidget *list = List[size_t(n - 3)];
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            chosen << list->item(i)->text();
    txt[size_t(n - 3)]->setText(chosen.join(QLatin1Char('+')));
}

// Runs after the selection has changed, so an excess is taken back rather than prevented. With n =
// 3, a fourth subject gives the message; deselecting it emits the signal again, and that nested
// call finds three and writes the label. Hence the return without showNSubsText() here.
void UdtDialog::List_Click(int n)
{
    QListWidget *list = List[size_t(n - 3)];
    if (list->selectedItems().size() > n) {
        static const char *numerals[] = {"三", "四", "五", "六"};
        msgError(QStringLiteral("您最多只能指定%1个科目求总分!").arg(QString::fromUtf8(numerals[n - 3])));
        QListWidgetItem *current = list->currentItem();
        if (current && current->isSelected()) {
            current->setSelected(false); // runs this again
            return;
        }
        // No current item to take back: the last one chosen goes.
        list->selectedItems().constLast()->setSelected(false);
        return;
    }
    showNSubsText(n);
}

// The way back from lstSubs_Click(): the box sets the tick of its row. The row's signal then sets
// the box to the state it already has, and the exchange ends there.
void UdtDialog::CheZF_Click(int n)
{
    const bool on = CheZF[size_t(n - 3)]->isChecked();
    for (int i = 0; i < lstSubs->count(); ++i)
        if (lstSubs->box().itemText(i) == nTotalField(n))
            lstSubs->box().setSelected(i, on);
}

std::array<bool, 4> UdtDialog::nTotalBoxes() const
{
    std::array<bool, 4> on{};
    for (size_t i = 0; i < 4; ++i)
        on[i] = CheZF[i]->isChecked();
    return on;
}

// Returns true when the totals are refused, the opposite sense of checkUdtChoice(), and has then
// already shown the reason.
bool UdtDialog::refuseNTotals()
{
    std::array<int, 4> counts{};
    for (size_t i = 0; i < 4; ++i)
        counts[i] = int(List[i]->selectedItems().size());
    const QString refusal = nTotalRefusal(nTotalBoxes(), counts);
    if (!refusal.isEmpty())
        msgError(refusal);
    return !refusal.isEmpty();
}

// Stores the held ranking conditions and the totals' subjects; false means that the user has been
// told why and the caller should stop.
bool UdtDialog::saveZfot()
{
    if (refuseNTotals())
        return false;
    // A total that is unticked or has no subjects stays without a value, which differs from
    // holding an empty text.
    std::array<std::optional<QString>, 4> texts;
    for (size_t i = 0; i < 4; ++i)
        if (CheZF[i]->isChecked() && !txt[i]->text().isEmpty())
            texts[i] = txt[i]->text();
    try {
        // A grade outside the rights keeps its totals' subjects as stored
        // (an output that only reads goes on); changing them is refused.
        const QString g = cmbNj->currentText();
        const WriteRights rights;
        const bool ownGrade = rights.grade(g);
        if (!ownGrade) {
            // Only ticked totals with subjects are compared. If 三科总分 shows the text it was loaded
            // with, saving goes on and just skips storeNTotalTexts(); a different text ends it
            // with the refusal.
            for (size_t i = 0; i < 4; ++i)
                if (texts[i] && *texts[i] != m_nTotalsShown[i]) {
                    rights.check(g);
                    return false;
                }
        }
        // The outputs read the ranking conditions shown.
        Transaction unit(gDB);
        // Conditions and totals share one transaction, and commit() is reached only when both
        // calls have succeeded. The conditions are stored for a foreign grade too; their writing
        // was already limited by conditionsWritten().
        m_defaults.store();
        if (ownGrade)
            storeNTotalTexts(g, texts);
        unit.commit();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分科目没有保存："));
        return false;
    }
    return true;
}

void UdtDialog::cmdSave_Click()
{
    // On failure saveZfot() has given its own message, so nothing is added here.
    if (saveZfot())
        msgInfo(QStringLiteral("保存成功！"));
}

// Stops at the first thing missing, so the user gets one message at a time. Nothing is written,
// which lets startOutput() call it before any change.
bool UdtDialog::checkUdtChoice()
{
    if (lstCls->ticked().isEmpty()) {
        msgError(QStringLiteral("请指定报表的班级！"));
        return false;
    }
    if (lstSubs->ticked().isEmpty()) {
        msgError(QStringLiteral("请指定报表的科目!"));
        return false;
    }
    if (refuseNTotals())
        return false;
    return true;
}

// ---- ranking conditions ----

void UdtDialog::iniPmtjtjGrid()
{
    auto column = [](const char *caption, const char *field) {
        GridColumn c;
        c.caption = QString::fromUtf8(caption);
        c.dataField = QString::fromUtf8(field);
        return c;
    };
    GridColumn grade = column("年级", "grade");
    // The query filters by grade, so the value is the same in every row: there is nothing to show
    // and nothing to edit.
    grade.locked = true;
    grade.visible = false;
    GridColumn subject = column("科目", "subject");
    subject.locked = true;
    subject.width = 120;
    GridColumn condition = column("排名条件", "tiaojian");
    condition.width = 120;
    // The table holds the number and the grid shows the text: a stored 1 appears as 文理班.
    condition.valueItems = {{0, QStringLiteral("全年段")}, {1, QStringLiteral("文理班")}, {2, QStringLiteral("类别来源")}};
    GridColumn counted = column("是否统计", "blnTJ");
    counted.visible = false;
    counted.valueItems = {{1, QStringLiteral("是")}, {0, QStringLiteral("否")}};
    grid->setColumns({grade, subject, condition, counted});
    // The conditions of other grades and subjects are shown, never changed.
    const auto rights = std::make_shared<const WriteRights>();
    if (!rights->all()) {
        // Both callbacks outlive this method: they share ownership of the rights but hold only a
        // reference to the grid's model. A different model object would need the guards set again.
        RecordsetModel &model = *grid->model();
        guardGridRows(
            model, [&model, rights](int row) { return !conditionRowRefusal(model, row, *rights).isEmpty(); },
            [&model, rights](int row) { return conditionRowRefusal(model, row, *rights); });
    }
}

void UdtDialog::CmdRefresh_Click()
{
    const QString g = cmbNj->currentText();
    if (g.isEmpty()) {
        msgError(QStringLiteral("请您选定年级!"));
        return;
    }
    // A grade outside the rights, or no item of the user's, is refused
    // before the question.
    const WriteRights rights;
    if (!rights.check(g))
        return;
    try {
        QStringList subjects;
        for (const QString &item : conditionItems())
            subjects << conditionSubject(item);
        // One writable subject is enough to go on; the others are left alone and named after the
        // run. Only when none is writable does it end here, before the user is asked anything.
        if (!rights.all() && rights.writableSubjects(subjects).isEmpty()) {
            rights.checkAll({}, {}, subjects);
            return;
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("排名条件没有生成："));
        return;
    }
    if (!msgYesNo(QStringLiteral(" 您确定要重新生成统计条件吗?")))
        return;
    ConditionsLeftAlone left;
    // Rows the file refuses stay as typed, and nothing is made anew.
    if (!grid->close())
        return;
    try {
        // Settled before the new rows are made, so that defaults held from the earlier display are
        // not still pending beside them.
        m_defaults.settle(); // made anew below
        left = iniPMTJTJ(g, true, conditionsWritten(g));
        // The grid was closed above and needs a fresh recordset, which also brings in the
        // regenerated rows.
        grid->setRecordset(std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM [tPMTJTJ] WHERE [Grade]=? ORDER BY rowid"),
                                                       QVariantList{int(getGcode(g))}),
                           true);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("排名条件没有生成："));
        return;
    }
    // Items outside the rights kept what they had. Their subjects are named, with the number of
    // rows if any were counted and otherwise with the plain refusal. The success message still
    // follows, as the remaining items were made.
    if (!left.items.isEmpty()) {
        QStringList subjects;
        for (const QString &item : left.items)
            subjects << conditionSubject(item);
        const QStringList outside = rights.outsideOf({}, {}, subjects);
        msgError(left.rows > 0 ? rightsLeftAloneMessage(outside, left.rows, QStringLiteral("行"))
                               : rightsRefusalText(outside));
    }
    msgInfo(QStringLiteral("成功生成统计条件！"));
}

// ---- statistics range ----

void UdtDialog::loadTongjifanWei()
{
    m_rangePanel->showRange(getTongjifanWei(dialogExam()));
    // Showing a range by code emits no clicked signal, so the button's visibility is brought into
    // line by hand.
    OptFanWei_Click(m_rangePanel->range());
}

void UdtDialog::OptFanWei_Click(int index)
{
    // Index 3 is the range that uses each class's own top number, the only one for which the
    // button has a purpose.
    cmdClsQianJiming->setVisible(index == 3);
}

void UdtDialog::CmdApply_Click()
{
    // The panel has to accept its boxes before request() is read; if it does not, nothing is
    // applied.
    if (!m_rangePanel->takeBoxes())
        return;
    StatsApplyRequest r = m_rangePanel->request();
    // The panel knows only the range; the subjects and the unticked classes come from this
    // dialog's lists.
    r.subjects = chosenItems();
    r.unselClasses = topXUnselClasses();
    r.classTopXKeepsFlags = true;
    try {
        msgInfo(applyStatsRange(dialogExam(), r).message);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("统计范围没有设置："));
    }
}

void UdtDialog::cmdClsQianJiming_Click()
{
    if (chosenItems().isEmpty()) {
        msgInfo(QStringLiteral("请您选择科目!"));
        return;
    }
    const QString g = cmbNj->currentText();
    if (g.isEmpty()) {
        msgInfo(QStringLiteral("请您选定年级!"));
        return;
    }
    if (lstCls->count() == 0) {
        msgInfo(g + QStringLiteral("尚未分班或者尚未输入学生\r\n名单,无法定义班级前几名."));
        return;
    }
    // The preparation has to succeed before the class dialog opens; after an error it is not
    // opened at all.
    try {
        prepareClassTopX(dialogExam());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("班级前X名没有准备好："));
        return;
    }
    // An opener that has been set takes precedence over the built-in dialog. Either one receives
    // this dialog twice: as the source it queries through the topX methods, and as the parent
    // window.
    if (classTopXOpener())
        classTopXOpener()(*this, this);
    else
        frmclsx::open(*this, this);
}

// ---- what the outputs read ----

Exam UdtDialog::dialogExam() const
{
    // Read from the selectors at each call, so it is the exam on screen, which may differ from the
    // m_main given at construction.
    return Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), cmbNj->currentText());
}

QStringList UdtDialog::chosenItems() const
{
    QStringList items;
    // The cast is there because box() is not const; the list is only read. Blank entries are
    // removed so that callers can rely on isEmpty() and on real names.
    getSelSubs(items, const_cast<TickList *>(lstSubs)->box(), false);
    items.removeAll(QString());
    return items;
}

QVector<qint16> UdtDialog::leftOutClasses() const
{
    QVector<qint16> out;
    getUnSelCls(out, const_cast<TickList *>(lstCls)->box());
    return out;
}

UdtRecompute UdtDialog::recomputation(const Exam &exam) const
{
    // The values are given by position, so their order must match the members of UdtRecompute.
    UdtRecompute r{exam, chosenItems(), leftOutClasses(), twoPapers(), rankStyle(), nTotalBoxes()};
    const WriteRights rights;
    // With rights to everything both filters stay empty, meaning no restriction. Otherwise they
    // own copies of the rights and the grade, so they remain usable after this method returns.
    if (!rights.all()) {
        r.writesClass = [rights, grade = exam.grade](int cls) { return rights.classRow(grade, cls); };
        r.writesSubject = [rights](const QString &subject) { return rights.subject(subject); };
    }
    return r;
}

// Merges several runs into one message: rows are added up, classes and subjects listed once. Runs
// that left 3 rows of class 5 and 2 rows of classes 5 and 0 give 5 rows and the classes 0 and 5.
void UdtDialog::tellLeftAlone(const std::vector<const UdtRows *> &runs)
{
    int rows = 0;
    QVector<int> classes;
    QStringList subjects;
    for (const UdtRows *run : runs) {
        rows += run->leftAlone;
        for (int c : run->leftAloneClasses)
            if (!classes.contains(c))
                classes << c;
        for (const QString &s : run->leftAloneSubjects)
            if (!subjects.contains(s))
                subjects << s;
    }
    if (rows == 0 && subjects.isEmpty())
        return;
    std::sort(classes.begin(), classes.end());
    // Class 0 is the students without a class the rights left.
    const WriteRights rights;
    QStringList outside = rights.outsideOf({}, classes);
    if (classes.contains(0))
        outside << withoutClassLabel();
    outside << rights.outsideOf({}, {}, subjects);
    // The count is mentioned only when rows were left. Subjects can be left alone without any, and
    // the plain refusal text then opens the message.
    QString text = rows > 0 ? rightsLeftAloneMessage(outside, rows, QStringLiteral("行")) : rightsRefusalText(outside);
    if (!subjects.isEmpty())
        text += QStringLiteral("\r\n这些科目的名次没有写入。");
    msgError(text);
}

QVector<qint16> UdtDialog::chosenClasses() const
{
    QVector<qint16> out;
    getSelCls(out, const_cast<TickList *>(lstCls)->box());
    return out;
}

bool UdtDialog::twoPapers() const
{
    // The average table has the box ticked but never shown: it reads tHSR.
    return m_look.abShown && CheckAB->isChecked();
}

Progress UdtDialog::progress() const
{
    // Both functions capture this dialog and must not be called after it is gone. Values outside 0
    // to 100 are clamped and fractions cut off: 99.9 shows as 99.
    return {[this](bool v) { pro->setVisible(v); },
            [this](double v) { pro->setValue(int(std::clamp(v, 0.0, 100.0))); }};
}

// Prepares an output: true means that the choices are saved, the rank columns are in place and the
// progress bar is showing, so the caller has to finish with endOutput(). On false the user has
// been told why and the bar is hidden.
bool UdtDialog::startOutput(const QList<RankedTable> &tables)
{
    grid->commit();
    if (!checkUdtChoice())
        return false;
    const QStringList items = chosenItems();
    // Every table is tested before the first is altered, so a refusal for the second table does
    // not leave columns added to the first.
    for (const RankedTable &t : tables)
        if (const QString why = udtColumnsRefusal(t.table, items, t.teacherColumns); !why.isEmpty()) {
            showError(ScoreError(why), QStringLiteral("名次字段没有添加："));
            return false;
        }
    progress().setVisible(true);
    progress().setValue(5);
    // Comes before the columns and the output itself, because the ranking conditions are read from
    // the database, not from the grid.
    if (!saveZfot()) {
        endOutput();
        return false;
    }
    try {
        for (const RankedTable &t : tables)
            addSubMingciColumns(t.table, items, t.teacherColumns);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("名次字段没有添加："));
        endOutput();
        return false;
    }
    return true;
}

void UdtDialog::endOutput()
{
    progress().setVisible(false);
    // Back to zero while hidden, so the next output does not start with the old position.
    progress().setValue(0);
}

// ---- the class top-X dialog's view of this one ----

Exam UdtDialog::topXExam() const
{
    return dialogExam();
}

// Totals are left out, as a class's top number is set per subject: 语文, 数学 and 总分 ticked gives 语文
// and 数学.
QStringList UdtDialog::topXSubjects() const
{
    QStringList out;
    for (const QString &item : chosenItems())
        if (!isTotalField(item))
            out << item;
    return out;
}

// Takes every class in the list, ticked or not, unlike chosenClasses(). The numbers are read back
// from the labels, so the label format must stay one that getClsFromLabel() understands.
QVector<qint16> UdtDialog::topXListedClasses() const
{
    QVector<qint16> out;
    for (int i = 0; i < lstCls->count(); ++i)
        out << getClsFromLabel(lstCls->item(i)->text());
    return out;
}

QVector<qint16> UdtDialog::topXUnselClasses() const
{
    return leftOutClasses();
}
