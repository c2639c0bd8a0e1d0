/*
 * Builds the common window of the report dialogs: selectors for exam, classes and subjects on the
 * left, the settings tabs, title row and output buttons on the right. FrameParts decides which
 * widgets are created, hidden or left out, and the list adapters let the remaining code use ticks,
 * single lists and combos alike. The constructor builds all widgets first, then sets an empty job
 * and connects the signals, which run the _Click and _Change methods. Fonts and colours of the
 * text boxes live in m_styles, where setTextStyle puts them and textStyle finds them again for a
 * report.
 */
#include "ReportDialogFrame.h"
#include "StatsRangePanel.h"

#include "FramePictures.h"
#include "ReportRun.h"
#include "core/TextRoutines.h"
#include "platform/base/HugePages.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

LineSample::LineSample(QWidget *parent) : QWidget(parent)
{
    // A plain widget has no size hint of its own, so without a minimum the layout could squeeze
    // the sample to nothing.
    setMinimumSize(60, 8);
}

// Draws one horizontal line at half height from the Border fields. They are read at each paint, so
// a change to them shows once the widget is repainted.
void LineSample::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPen pen(BorderColor);
    // Widths below 1 are drawn as 1, so a very thin line stays visible on the screen; BorderWidth
    // itself keeps its value.
    pen.setWidthF(std::max(1.0, BorderWidth));
    // Style 1 is solid and 3 is dotted; every other value is drawn dashed.
    pen.setStyle(BorderStyle == 1 ? Qt::SolidLine : BorderStyle == 3 ? Qt::DotLine : Qt::DashLine);
    p.setPen(pen);
    const int y = height() / 2;
    p.drawLine(2, y, width() - 2, y);
}

namespace {

// Makes the box with its starting text but no number check. The check comes later through
// guardNumber, in buildTableTab for the column boxes and in connectHandlers for the others.
QLineEdit *numberBox(const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setMaximumWidth(70);
    return box;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

// The order matters: setJob needs cmdWord, and connectHandlers dereferences widgets from every
// builder, so both stand at the end. A widget added to the frame has to be created before them.
ReportDialogFrame::ReportDialogFrame(const Exam &mainExam, const FrameParts &parts, QWidget *parent)
    : QDialog(parent), m_main(mainExam), m_parts(parts)
{
    // The heap the report will lay out in, faulted in while the user chooses,
    // and the grade's names and the report's faces measured once the dialog
    // shows, a step at a time between the user's clicks.
    warmHeapForReports();
    // With this as the context object, Qt drops the pending call if the dialog is destroyed before
    // the 100 ms are over.
    QTimer::singleShot(100, this, [this] { warmUpStep(); });
    setWindowTitle(QStringLiteral("报表设置"));
    auto *outer = new QHBoxLayout(this);

    auto *left = new QWidget(this);
    buildSelectors(left);
    outer->addWidget(left, 0);

    auto *right = new QVBoxLayout;
    mainTab = new QTabWidget(this);
    mainTab->addTab(buildPageTab(), QStringLiteral("页面"));
    mainTab->addTab(buildClassNameTab(), QStringLiteral("班名"));
    mainTab->addTab(buildTableTab(), QStringLiteral("表格"));
    mainTab->addTab(buildTitleTab(), QStringLiteral("标题注脚"));
    // The range page is built even when the dialog does not show it, because connectHandlers
    // connects its buttons without a test. rangeTab is set just when the page is shown.
    QWidget *range = buildRangeTab();
    if (m_parts.statsRangeTab) {
        rangeTab = range;
        mainTab->addTab(range, QStringLiteral("统计范围"));
    } else {
        range->hide();
    }
    right->addWidget(mainTab, 1);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(label(QStringLiteral("报表标题"), this));
    txtTitle = new QLineEdit(this);
    titleRow->addWidget(txtTitle, 1);
    CheckCalAgain = new QCheckBox(QStringLiteral("重新计算"), this);
    CheckCalAgain->setChecked(true);
    titleRow->addWidget(CheckCalAgain);
    right->addLayout(titleRow);

    ProBar = progressBar(this);
    ProBar->setRange(0, 100);
    ProBar->setTextVisible(false);
    if (m_parts.progressBar)
        right->addWidget(ProBar);

    auto *buttons = new QHBoxLayout;
    CmdPreview = new QPushButton(QStringLiteral("预览报表"), this);
    cmdExcel = new QPushButton(QStringLiteral("Excel报表"), this);
    Cmdhtml = new QPushButton(QStringLiteral("网页报表"), this);
    Cmdhtml->setToolTip(QStringLiteral("转化为网页报表"));
    CmdSaveAS = new QPushButton(QStringLiteral("另存文件"), this);
    cmdWord = new QPushButton(QStringLiteral("Word报表"), this);
    cmdQuit = new QPushButton(QStringLiteral("返    回"), this);
    for (QPushButton *b : {CmdPreview, cmdExcel, Cmdhtml, CmdSaveAS, cmdWord, cmdQuit})
        buttons->addWidget(b);
    // The button is hidden rather than left out, since setJob and connectHandlers use it in every
    // dialog.
    if (!m_parts.wordButton)
        cmdWord->hide();
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    // The empty job gives cmdWord a defined state and tooltip until a dialog sets its own job.
    setJob({});
    connectHandlers();
}

ReportDialogFrame::~ReportDialogFrame() = default;

// Creates one class list and at most one subject widget, as m_parts asks. The pointers of the
// variants not chosen must be null, because connectHandlers tests them to see what exists.
void ReportDialogFrame::buildSelectors(QWidget *left)
{
    auto *v = new QVBoxLayout(left);
    v->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    CmbYear = new QComboBox(left);
    CmbYear->setToolTip(QStringLiteral("学年"));
    cmbNj = new QComboBox(left);
    cmbNj->setToolTip(QStringLiteral("年级"));
    CmbXueqi = new QComboBox(left);
    CmbXueqi->setToolTip(QStringLiteral("学期"));
    cmbTesttype = new QComboBox(left);
    cmbTesttype->setToolTip(QStringLiteral("考试类型"));
    grid->addWidget(label(QStringLiteral("学年"), left), 0, 0);
    grid->addWidget(CmbYear, 0, 1);
    grid->addWidget(label(QStringLiteral("年级"), left), 1, 0);
    grid->addWidget(cmbNj, 1, 1);
    auto *xueqiLabel = label(QStringLiteral("学期"), left);
    auto *testtLabel = label(QStringLiteral("考试类型"), left);
    grid->addWidget(xueqiLabel, 2, 0);
    grid->addWidget(CmbXueqi, 2, 1);
    grid->addWidget(testtLabel, 3, 0);
    grid->addWidget(cmbTesttype, 3, 1);
    // Semester and exam type are hidden with their captions but still exist, so their adapters
    // below and their signal connections need no special case.
    if (!m_parts.semesterAndExamType) {
        for (QWidget *w : {static_cast<QWidget *>(xueqiLabel), static_cast<QWidget *>(CmbXueqi),
                           static_cast<QWidget *>(testtLabel), static_cast<QWidget *>(cmbTesttype)})
            w->hide();
    }
    v->addLayout(grid);
    // Each adapter wraps a widget that already exists, so it has to be made after its combo or
    // list.
    m_yearBox = std::make_unique<ComboBoxAdapter>(CmbYear);
    m_gradeBox = std::make_unique<ComboBoxAdapter>(cmbNj);
    m_xueqiBox = std::make_unique<ComboBoxAdapter>(CmbXueqi);
    m_testtBox = std::make_unique<ComboBoxAdapter>(cmbTesttype);

    auto *lists = new QHBoxLayout;
    // The second argument of the adapter tells a tick list (true) from a list with plain selection
    // (false); it must match the widget created beside it.
    if (m_parts.classTicks) {
        lstCls = new TickList(left);
        lstCls->setToolTip(QStringLiteral("班级列表"));
        m_classBox = std::make_unique<ListWidgetAdapter>(lstCls, true);
        lists->addWidget(lstCls);
    } else {
        lstClsSingle = new QListWidget(left);
        lstClsSingle->setToolTip(QStringLiteral("班级列表"));
        m_classBox = std::make_unique<ListWidgetAdapter>(lstClsSingle, false);
        lists->addWidget(lstClsSingle);
    }
    auto *subjects = new QVBoxLayout;
    switch (m_parts.subjects) {
    case FrameParts::Subjects::Ticks:
        lstSubs = new TickList(left);
        lstSubs->setToolTip(QStringLiteral("科目列表"));
        m_subjectBox = std::make_unique<ListWidgetAdapter>(lstSubs, true);
        subjects->addWidget(lstSubs, 1);
        break;
    case FrameParts::Subjects::SingleList:
        lstSubsSingle = new QListWidget(left);
        lstSubsSingle->setToolTip(QStringLiteral("科目列表"));
        m_subjectBox = std::make_unique<ListWidgetAdapter>(lstSubsSingle, false);
        subjects->addWidget(lstSubsSingle, 1);
        break;
    case FrameParts::Subjects::Combo:
        CmbSubs = new QComboBox(left);
        m_subjectBox = std::make_unique<ComboBoxAdapter>(CmbSubs);
        subjects->addWidget(CmbSubs);
        subjects->addStretch(1);
        break;
    // A list without a widget stands in here, so subjectBox() can be dereferenced even in a dialog
    // without a subject choice.
    case FrameParts::Subjects::None:
        m_subjectBox = std::make_unique<MemoryListBox>();
        break;
    }
    // The arrows are created as a pair, which is why connectHandlers tests CmdUp alone before
    // connecting both. A combo or a missing subject list gets none.
    if (m_parts.subjects == FrameParts::Subjects::Ticks || m_parts.subjects == FrameParts::Subjects::SingleList) {
        auto *arrows = new QHBoxLayout;
        CmdUp = new QPushButton(QStringLiteral("↑"), left);
        CmdDown = new QPushButton(QStringLiteral("↓"), left);
        arrows->addWidget(CmdUp);
        arrows->addWidget(CmdDown);
        subjects->addLayout(arrows);
    }
    if (m_parts.subjects != FrameParts::Subjects::None) {
        cmdrefreshSubs = new QPushButton(QStringLiteral("刷新科目"), left);
        cmdrefreshSubs->setToolTip(QStringLiteral("如果新增加的科目不能在列表框显示,请单击此按钮"));
        subjects->addWidget(cmdrefreshSubs);
        lists->addLayout(subjects);
    } else {
        // The layout was created without a parent and never joined lists, so nothing else would
        // free it. It is still empty in this case.
        delete subjects;
    }
    v->addLayout(lists, 1);

    v->addWidget(label(QStringLiteral("参加计算的班级="), left));
    lblClssTitle = new QLineEdit(left);
    lblClssTitle->setReadOnly(true);
    v->addWidget(lblClssTitle);
    auto *subsLabel = label(QStringLiteral("计算总分的科目="), left);
    v->addWidget(subsLabel);
    txtSubsTitle = new QLineEdit(left);
    txtSubsTitle->setReadOnly(true);
    v->addWidget(txtSubsTitle);
    // Caption and box are hidden, not skipped, so txtSubsTitle remains a valid pointer for code
    // that writes to it.
    if (m_parts.subjects == FrameParts::Subjects::None) {
        subsLabel->hide();
        txtSubsTitle->hide();
    }
    left->setMinimumWidth(260);
}

// The page has no parent here; addTab in the constructor takes it over. The width and height boxes
// start empty, while the margins start at 1.5 cm.
QWidget *ReportDialogFrame::buildPageTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);

    auto *paper = new QGroupBox(QStringLiteral("纸张大小(厘米)"), tab);
    auto *pg = new QGridLayout(paper);
    cmbZhiZhangType = new QComboBox(paper);
    cmbZhiZhangType->setMinimumContentsLength(24);
    txtWidth = numberBox(QString(), paper);
    txtHeight = numberBox(QString(), paper);
    cmbSource = new QComboBox(paper);
    pg->addWidget(label(QStringLiteral("纸张类型"), paper), 0, 0);
    pg->addWidget(cmbZhiZhangType, 0, 1, 1, 3);
    pg->addWidget(label(QStringLiteral("纸张宽度"), paper), 1, 0);
    pg->addWidget(txtWidth, 1, 1);
    pg->addWidget(label(QStringLiteral("纸张高度"), paper), 1, 2);
    pg->addWidget(txtHeight, 1, 3);
    pg->addWidget(label(QStringLiteral("纸张来源"), paper), 2, 0);
    pg->addWidget(cmbSource, 2, 1, 1, 3);
    grid->addWidget(paper, 0, 0, 1, 2);

    auto *margins = new QGroupBox(QStringLiteral("页面边距(厘米)"), tab);
    auto *mg = new QGridLayout(margins);
    txtLeft = numberBox(QStringLiteral("1.5"), margins);
    txtRight = numberBox(QStringLiteral("1.5"), margins);
    txtTop = numberBox(QStringLiteral("1.5"), margins);
    txtBottom = numberBox(QStringLiteral("1.5"), margins);
    mg->addWidget(label(QStringLiteral("左:"), margins), 0, 0);
    mg->addWidget(txtLeft, 0, 1);
    mg->addWidget(label(QStringLiteral("右:"), margins), 0, 2);
    mg->addWidget(txtRight, 0, 3);
    mg->addWidget(label(QStringLiteral("上:"), margins), 1, 0);
    mg->addWidget(txtTop, 1, 1);
    mg->addWidget(label(QStringLiteral("下:"), margins), 1, 2);
    mg->addWidget(txtBottom, 1, 3);
    grid->addWidget(margins, 1, 0);

    auto *orientation = new QGroupBox(QStringLiteral("打印方向"), tab);
    auto *og = new QGridLayout(orientation);
    opt[0] = new QRadioButton(QStringLiteral("纵向"), orientation);
    opt[1] = new QRadioButton(QStringLiteral("横向"), orientation);
    opt[0]->setChecked(true);
    PicZong = new QLabel(orientation);
    PicZong->setPixmap(sheetPicture(false));
    picHeng = new QLabel(orientation);
    picHeng->setPixmap(sheetPicture(true));
    picHeng->hide();
    og->addWidget(opt[0], 0, 0);
    og->addWidget(opt[1], 1, 0);
    // Both pictures occupy the same grid cell, so just one may be visible. The hidden one at the
    // start must fit the ticked button: portrait is checked, so picHeng is hidden.
    og->addWidget(PicZong, 0, 1, 2, 1);
    og->addWidget(picHeng, 0, 1, 2, 1);
    grid->addWidget(orientation, 1, 1);

    // The paper with one line per margin, shown while its box has the focus.
    PictureZhizhang = new PaperPicture(tab);
    // The cast is valid because the object was created as a PaperPicture just above. The four
    // pointers refer to the picture's own lines, which eventFilter shows and hides.
    auto *pic = static_cast<PaperPicture *>(PictureZhizhang);
    lneleft = pic->left;
    lneRight = pic->right;
    lneTop = pic->top;
    lneBottom = pic->bottom;
    grid->addWidget(PictureZhizhang, 0, 2, 2, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

// As with the paper direction, the two sample pictures share a cell. The Chinese names are ticked
// at the start, so the picture with digits is the hidden one.
QWidget *ReportDialogFrame::buildClassNameTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    Optcls[0] = new QRadioButton(QStringLiteral("中文名称"), tab);
    Optcls[1] = new QRadioButton(QStringLiteral("阿拉伯数字"), tab);
    Optcls[0]->setChecked(true);
    picChinese = new QLabel(tab);
    picChinese->setPixmap(classNamesPicture(true));
    PicAlb = new QLabel(tab);
    PicAlb->setPixmap(classNamesPicture(false));
    PicAlb->hide();
    grid->addWidget(Optcls[0], 0, 0);
    grid->addWidget(Optcls[1], 1, 0);
    grid->addWidget(picChinese, 0, 1, 3, 1);
    grid->addWidget(PicAlb, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

QWidget *ReportDialogFrame::buildTableTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);

    auto *lines = new QGroupBox(QStringLiteral("表线"), tab);
    auto *lg = new QGridLayout(lines);
    checkneiLne = new QCheckBox(QStringLiteral("内线超细"), lines);
    checkWaiLne = new QCheckBox(QStringLiteral("外框加粗"), lines);
    cmdInnerLine = new QPushButton(QStringLiteral("内线颜色"), lines);
    cmdWaiKuang = new QPushButton(QStringLiteral("外框颜色"), lines);
    lg->addWidget(checkneiLne, 0, 0);
    lg->addWidget(cmdInnerLine, 0, 1);
    lg->addWidget(checkWaiLne, 1, 0);
    lg->addWidget(cmdWaiKuang, 1, 1);
    auto *inner = new QVBoxLayout;
    // The loop variable is a reference, so the new widget is stored in the member array itself; a
    // copy would leave the array's pointers unset.
    for (auto &l : lneNei) {
        l = new LineSample(lines);
        inner->addWidget(l);
    }
    auto *outerLines = new QVBoxLayout;
    for (auto &l : LneWai) {
        l = new LineSample(lines);
        outerLines->addWidget(l);
    }
    lg->addLayout(inner, 2, 0);
    lg->addLayout(outerLines, 2, 1);
    grid->addWidget(lines, 0, 0, 2, 1);

    auto *fonts = new QGroupBox(QStringLiteral("字体、字型、颜色"), tab);
    auto *fg = new QGridLayout(fonts);
    cmdBiaoTou = new QPushButton(QStringLiteral("表头"), fonts);
    cmdData = new QPushButton(QStringLiteral("数据"), fonts);
    txtbiaotou = new QLineEdit(fonts);
    txtData = new QLineEdit(fonts);
    txtbiaotou->setReadOnly(true);
    txtData->setReadOnly(true);
    txtbiaotou->setMinimumWidth(230);
    fg->addWidget(cmdBiaoTou, 0, 0);
    fg->addWidget(txtbiaotou, 0, 1);
    fg->addWidget(cmdData, 1, 0);
    fg->addWidget(txtData, 1, 1);
    grid->addWidget(fonts, 0, 1);

    auto *columns = new QGroupBox(QStringLiteral("分栏与行距"), tab);
    auto *cg = new QGridLayout(columns);
    txtCols = numberBox(QStringLiteral("1"), columns);
    txtColJianGe = numberBox(QStringLiteral("0.5"), columns);
    txtRowJiange = numberBox(QStringLiteral("1"), columns);
    Text1 = numberBox(QStringLiteral("1"), columns);
    const std::pair<const char16_t *, const char16_t *> captions[4] = {
        {u"每页栏数", u"栏"}, {u"栏间距离", u"厘米"}, {u"行距", u"倍"}, {u"列距", u"倍"}};
    QLineEdit *boxes[4] = {txtCols, txtColJianGe, txtRowJiange, Text1};
    // Two settings go in each row, and each takes three columns for caption, box and unit. For i =
    // 3 the row is 3 / 2 = 1 and the columns are 3, 4 and 5. The captions and boxes arrays must
    // therefore keep the same order.
    for (int i = 0; i < 4; ++i) {
        cg->addWidget(label(QString::fromUtf16(captions[i].first), columns), i / 2, (i % 2) * 3);
        cg->addWidget(boxes[i], i / 2, (i % 2) * 3 + 1);
        cg->addWidget(label(QString::fromUtf16(captions[i].second), columns), i / 2, (i % 2) * 3 + 2);
        // The number of columns per page takes whole numbers, the other three decimals. The
        // caption also serves as the name given to the check.
        guardNumber(boxes[i], QString::fromUtf16(captions[i].first), i == 0 ? NumberBox::WholePart : NumberBox::Decimal);
    }
    grid->addWidget(columns, 1, 1);
    grid->setRowStretch(2, 1);

    // The description texts below repeat the face and size given here by hand, so a change of this
    // default has to be made in both places.
    setTextStyle(txtbiaotou, CanvasFont{QStringLiteral("黑体"), 9}, Qt::black);
    setTextStyle(txtData, CanvasFont{QStringLiteral("黑体"), 9}, Qt::black);
    // The box describes the font the reports use.
    txtbiaotou->setText(QStringLiteral("字体(黑体),字号(9号),字型(正常)"));
    txtData->setText(QStringLiteral("字体(黑体),字号(9号),字型(正常)"));
    return tab;
}

// Builds titles, footer and page number settings. Each set of radio buttons has its own group box,
// because Qt makes radio buttons exclusive among siblings of one parent; in a shared parent,
// choosing the alignment would clear the position.
QWidget *ReportDialogFrame::buildTitleTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);

    auto *titles = new QGroupBox(QStringLiteral("报表标题"), tab);
    auto *tg = new QGridLayout(titles);
    cmdTitleFont = new QPushButton(QStringLiteral("主标题"), titles);
    cmdFuTitleFont = new QPushButton(QStringLiteral("副标题"), titles);
    txtMaintitle = new QLineEdit(titles);
    txtFuTitle = new QLineEdit(titles);
    txtMaintitle->setMinimumWidth(330);
    tg->addWidget(cmdTitleFont, 0, 0);
    tg->addWidget(txtMaintitle, 0, 1);
    tg->addWidget(cmdFuTitleFont, 1, 0);
    tg->addWidget(txtFuTitle, 1, 1);
    grid->addWidget(titles, 0, 0, 1, 3);

    auto *footer = new QGroupBox(tab);
    auto *fg = new QGridLayout(footer);
    checkFooter = new QCheckBox(QStringLiteral("打印注脚"), footer);
    checkFooter->setChecked(true);
    CmdFooter = new QPushButton(QStringLiteral("注脚信息"), footer);
    txtFooter = new QPlainTextEdit(footer);
    txtFooter->setPlainText(QStringLiteral("注：各等级为交叉统计(有累计);各分数段为小计\n"));
    txtFooter->setMaximumHeight(56);
    fg->addWidget(checkFooter, 0, 0);
    fg->addWidget(CmdFooter, 1, 0);
    fg->addWidget(txtFooter, 0, 1, 2, 1);
    grid->addWidget(footer, 1, 0, 1, 3);

    auto *page = new QGroupBox(QStringLiteral("页码位置"), tab);
    auto *pl = new QVBoxLayout(page);
    Optpage[0] = new QRadioButton(QStringLiteral("页眉"), page);
    Optpage[1] = new QRadioButton(QStringLiteral("页脚"), page);
    Optpage[1]->setChecked(true);
    pl->addWidget(Optpage[0]);
    pl->addWidget(Optpage[1]);
    grid->addWidget(page, 2, 0);

    auto *align = new QGroupBox(QStringLiteral("页码对齐"), tab);
    auto *al = new QVBoxLayout(align);
    OptAligment[0] = new QRadioButton(QStringLiteral("居左"), align);
    OptAligment[1] = new QRadioButton(QStringLiteral("居中"), align);
    OptAligment[2] = new QRadioButton(QStringLiteral("居右"), align);
    OptAligment[2]->setChecked(true);
    for (QRadioButton *b : OptAligment)
        al->addWidget(b);
    grid->addWidget(align, 2, 1);

    auto *heights = new QGroupBox(QStringLiteral("页眉、页脚高度"), tab);
    auto *hg = new QGridLayout(heights);
    txtYemeiHeight = numberBox(QStringLiteral("1.0"), heights);
    txtYejiaoheight = numberBox(QStringLiteral("1"), heights);
    hg->addWidget(label(QStringLiteral("页眉高度"), heights), 0, 0);
    hg->addWidget(txtYemeiHeight, 0, 1);
    hg->addWidget(label(QStringLiteral("厘米"), heights), 0, 2);
    hg->addWidget(label(QStringLiteral("页脚高度"), heights), 1, 0);
    hg->addWidget(txtYejiaoheight, 1, 1);
    hg->addWidget(label(QStringLiteral("厘米"), heights), 1, 2);
    grid->addWidget(heights, 2, 2);
    grid->setRowStretch(3, 1);

    // These calls give the three boxes their entries in m_styles, so textStyle has a font and a
    // colour for them before the user has chosen any.
    setTextStyle(txtMaintitle, CanvasFont{QStringLiteral("黑体"), 12}, Qt::black);
    setTextStyle(txtFuTitle, CanvasFont{}, Qt::black);
    setTextStyle(txtFooter, CanvasFont{}, Qt::black);
    return tab;
}

QWidget *ReportDialogFrame::buildRangeTab()
{
    // Unlike the other pages this one gets the dialog as parent at once, because it may never be
    // added to mainTab and would then have no owner.
    auto *tab = new QWidget(this);
    auto *grid = new QGridLayout(tab);
    // The panel must be taken over before the next line, which lays it out through m_rangePanel.
    takeRangePanel(new StatsRangePanel(tab));
    grid->addWidget(m_rangePanel, 0, 0, 2, 2);
    lbltips = new QLabel(QStringLiteral("说明:选择相应选项后要按\"应用\"按钮才能是设置生效"), tab);
    lbltips->setWordWrap(true);
    lbltips->hide();
    grid->addWidget(lbltips, 2, 0, 1, 2);
    Label17 = new QLabel(
        QStringLiteral("若中途有更改学生的学籍，要重新生成相应类型的考试成绩，之后在按“应用”按钮，方可生效。"), tab);
    Label17->setWordWrap(true);
    grid->addWidget(Label17, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    return tab;
}

// Combos and buttons are connected through activated and clicked, which Qt does not emit when code
// sets an index or a check mark. Loading the dialog therefore runs none of those handlers. The
// lists can report changes made by code as well, so their handlers are held back while m_loading
// is set.
void ReportDialogFrame::connectHandlers()
{
    connect(CmbYear, &QComboBox::activated, this, [this] { CmbYear_Click(); });
    connect(CmbXueqi, &QComboBox::activated, this, [this] { CmbXueqi_Click(); });
    connect(cmbTesttype, &QComboBox::activated, this, [this] { cmbTesttype_Click(); });
    connect(cmbNj, &QComboBox::activated, this, [this] { cmbNj_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });

    connect(cmbZhiZhangType, &QComboBox::activated, this, [this] { cmbZhiZhangType_Click(); });
    // The index is captured by value, since the lambda outlives the loop and each button has to
    // pass its own number.
    for (int i = 0; i < 2; ++i)
        connect(opt[i], &QRadioButton::clicked, this, [this, i] { opt_Click(i); });
    // The names are narrow literals read back with fromUtf8, so this source has to be compiled
    // with UTF-8 as its execution character set.
    const std::pair<QLineEdit *, const char *> numbers[] = {
        {txtWidth, "纸张宽度"},       {txtHeight, "纸张高度"},       {txtLeft, "左边距"},
        {txtRight, "右边距"},         {txtTop, "上边距"},            {txtBottom, "下边距"},
        {txtYemeiHeight, "页眉高度"}, {txtYejiaoheight, "页脚高度"}};
    for (auto [box, name] : numbers)
        guardNumber(box, QString::fromUtf8(name));
    // The margin boxes need the event filter because QLineEdit has no signal for gaining the
    // focus.
    for (QLineEdit *box : {txtLeft, txtRight, txtTop, txtBottom})
        box->installEventFilter(this);
    connect(cmdTitleFont, &QPushButton::clicked, this, [this] { cmdTitleFont_Click(); });
    connect(cmdFuTitleFont, &QPushButton::clicked, this, [this] { cmdFuTitleFont_Click(); });
    connect(CmdFooter, &QPushButton::clicked, this, [this] { CmdFooter_Click(); });
    connect(cmdBiaoTou, &QPushButton::clicked, this, [this] { cmdBiaoTou_Click(); });
    connect(cmdData, &QPushButton::clicked, this, [this] { cmdData_Click(); });
    // For the footer the viewport is watched, since a QPlainTextEdit receives its mouse events
    // there and not on the widget itself. eventFilter has to compare with the same object.
    for (QWidget *box : {static_cast<QWidget *>(txtMaintitle), static_cast<QWidget *>(txtFuTitle),
                         static_cast<QWidget *>(txtFooter->viewport())})
        box->installEventFilter(this);
    // textChanged also fires when code calls setText, unlike textEdited, so txtMaintitle_Change
    // runs for titles set by the program too.
    connect(txtMaintitle, &QLineEdit::textChanged, this, [this] { txtMaintitle_Change(); });
    connect(checkneiLne, &QCheckBox::clicked, this, [this] { checkneiLne_Click(); });
    connect(checkWaiLne, &QCheckBox::clicked, this, [this] { checkWaiLne_Click(); });
    connect(cmdInnerLine, &QPushButton::clicked, this, [this] { cmdInnerLine_Click(); });
    connect(cmdWaiKuang, &QPushButton::clicked, this, [this] { cmdWaiKuang_Click(); });

    // m_loading is tested when the signal arrives, not when it is connected, so one connection
    // serves for the dialog's whole life.
    if (lstCls)
        connect(lstCls, &TickList::tickChanged, this, [this] {
            if (!m_loading)
                lstCls_Click();
        });
    if (lstClsSingle)
        connect(lstClsSingle, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_loading)
                lstCls_Click();
        });
    if (lstSubs)
        connect(lstSubs, &TickList::tickChanged, this, [this] {
            if (!m_loading)
                lstSubs_Click();
        });
    if (lstSubsSingle)
        connect(lstSubsSingle, &QListWidget::itemSelectionChanged, this, [this] {
            if (!m_loading)
                lstSubs_Click();
        });
    // No test of m_loading is needed here, because activated comes from the user's choice and not
    // from filling the combo.
    if (CmbSubs)
        connect(CmbSubs, &QComboBox::activated, this, [this] { lstSubs_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Optcls[i], &QRadioButton::clicked, this, [this, i] { Optcls_Click(i); });
    if (CmdUp) {
        connect(CmdUp, &QPushButton::clicked, this, [this] { CmdUp_Click(); });
        connect(CmdDown, &QPushButton::clicked, this, [this] { CmdDown_Click(); });
    }
    if (cmdrefreshSubs)
        connect(cmdrefreshSubs, &QPushButton::clicked, this, [this] { cmdrefreshSubs_Click(); });

    // These connections are made whether or not the range page is shown, so the panel's buttons
    // must exist in every dialog.
    for (int i = 0; i < 4; ++i)
        connect(OptFanWei[i], &QRadioButton::clicked, this, [this, i] { OptFanWei_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(optStudents[i], &QRadioButton::clicked, this, [this, i] { optStudents_Click(i); });
    connect(CmdApply, &QPushButton::clicked, this, [this] { CmdApply_Click(); });
    connect(cmdClsQianJiming, &QPushButton::clicked, this, [this] { cmdClsQianJiming_Click(); });

    connect(CmdPreview, &QPushButton::clicked, this, [this] { CmdPreview_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(Cmdhtml, &QPushButton::clicked, this, [this] { Cmdhtml_Click(); });
    connect(CmdSaveAS, &QPushButton::clicked, this, [this] { CmdSaveAS_Click(); });
    connect(cmdWord, &QPushButton::clicked, this, [this] { cmdWord_Click(); });
}

// Shows a margin's line while its box has the focus and opens the font choice on a double click in
// a title or the footer. The event is then passed on to the base class and not swallowed, so the
// box still handles its own focus and mouse work.
bool ReportDialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const std::pair<QLineEdit *, QFrame *> margins[] = {
            {txtLeft, lneleft}, {txtRight, lneRight}, {txtTop, lneTop}, {txtBottom, lneBottom}};
        // When the focus moves from the left to the right margin, the first box gets FocusOut and
        // the second FocusIn, so one line goes as the other appears.
        for (const auto &[box, line] : margins)
            if (watched == box)
                line->setVisible(type == QEvent::FocusIn);
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == txtMaintitle)
            cmdTitleFont_Click();
        else if (watched == txtFuTitle)
            cmdFuTitleFont_Click();
        else if (watched == txtFooter->viewport())
            CmdFooter_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void ReportDialogFrame::guardNumber(QLineEdit *box, const QString &name, NumberBox::Kind kind)
{
    makeNumberBox(box, name, kind);
}

// An empty box gives 0, so a caller cannot tell it from a typed 0 and has to accept 0 as a value
// or ask numberBoxValue itself.
float ReportDialogFrame::typedNumber(const QLineEdit *box)
{
    return float(numberBoxValue(box).value_or(0));
}

// Valid once buildSelectors has run, which creates the adapter for either kind of class list. The
// frame keeps ownership; callers just borrow the reference.
ListBox &ReportDialogFrame::classBox()
{
    return *m_classBox;
}

ListBox &ReportDialogFrame::subjectBox()
{
    return *m_subjectBox;
}

// Tells whether the user can choose subjects at all. subjectBox() cannot answer this, since it
// returns a list in the None case too.
bool ReportDialogFrame::hasSubjectChoice() const
{
    return m_parts.subjects != FrameParts::Subjects::None;
}

void ReportDialogFrame::setJob(ReportJob job)
{
    m_job = std::move(job);
    // The question goes to m_job because the parameter has just been moved from. Without a
    // document the Word button is disabled and its tooltip gives the reason; a later job with a
    // document clears both.
    const bool document = m_job.hasDocument();
    cmdWord->setEnabled(document);
    cmdWord->setToolTip(document ? QString() : QStringLiteral("该报表的Word文档尚未提供"));
}

// The text is read from the widget at the moment of the call, but font and colour come from
// m_styles, because the widget's own font is just an approximation. A box without an entry keeps
// the defaults of RptTextStyle.
RptTextStyle ReportDialogFrame::textStyle(QWidget *box) const
{
    RptTextStyle s;
    if (auto *line = qobject_cast<QLineEdit *>(box))
        s.text = line->text();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(box))
        s.text = text->toPlainText();
    const auto it = m_styles.constFind(box);
    if (it != m_styles.cend()) {
        s.font = it->first;
        s.color = it->second;
    }
    return s;
}

// Keeps the exact style for the reports and gives the box a preview of it. Calling it again for
// the same box replaces the earlier entry.
void ReportDialogFrame::setTextStyle(QWidget *box, const CanvasFont &font, const QColor &color)
{
    m_styles[box] = {font, color};
    // The box shows size, style and colour; the face stays the dialog's,
    // since the reports' face names are mapped only when a report paints.
    QFont shown = box->font();
    // Only the preview is limited to 6 to 20 points: a 28 point title is shown at 20, while
    // textStyle still returns 28.
    shown.setPointSizeF(std::clamp(font.Size, 6.0, 20.0));
    shown.setBold(font.Bold);
    shown.setItalic(font.Italic);
    shown.setUnderline(font.Underline);
    shown.setStrikeOut(font.Strikethrough);
    box->setFont(shown);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, color);
    box->setPalette(palette);
}
