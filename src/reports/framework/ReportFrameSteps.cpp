// The steps of the report dialog frame: start-up, exam selectors, paper,
// fonts and lines, classes and subjects, statistics range.
#include "ReportDialogFrame.h"
#include "StatsRangePanel.h"

#include "ReportPage.h"
#include "StatsApply.h"
#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/Selections.h"
#include "core/StatsRange.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "shell/WriteRights.h"
#include "platform/canvas/PaperTable.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

// cmbZhiZhangType_Click recognises the custom entry by comparing the box's text with this string,
// so the list entry and the test must stay the same text.
const QString kCustomPaper = QStringLiteral("用户自定义版面");

// The text of a Single as the boxes show it: 21, 29.7.
QString singleText(float v)
{
    // A float such as 29.7 widens to a double with stray digits far behind the point; seven
    // significant digits cut them off, and 'g' drops trailing zeros, so 21 shows as "21" and not
    // "21.00000".
    return QString::number(double(v), 'g', 7);
}

// Chooses the entry of that text; true when the box has it.
bool chooseText(QComboBox *box, const QString &text)
{
    // findText matches the whole text and its case by default, so a near match counts as missing
    // and the box keeps its present choice.
    const int i = box->findText(text);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    return true;
}

QString fontStyleText(const CanvasFont &f)
{
    // A font with no style at all needs a word of its own, since the parts below would leave the
    // text empty.
    if (!f.Bold && !f.Italic && !f.Underline && !f.Strikethrough)
        return QStringLiteral("正常");
    QString s;
    if (f.Bold)
        s = QStringLiteral("粗体");
    // Each part after bold brings its own leading space: bold with underline gives "粗体 下划线", while
    // italic alone gives the word with a space before it.
    if (f.Italic)
        s += QStringLiteral(" 斜体");
    if (f.Underline)
        s += QStringLiteral(" 下划线");
    if (f.Strikethrough)
        s += QStringLiteral(" 删除线");
    return s;
}

} // namespace

// ---- start-up and selectors ----

void ReportDialogFrame::Form_Load()
{
    iniRptForm();
}

void ReportDialogFrame::iniRptForm()
{
    m_loading = true;
    // The selectors are not filled yet, so this first subject list is built for whatever grade
    // text the box holds now; cmbNj_Click builds it again once a grade is chosen.
    iniRptSubsList();
    m_loading = false;
    iniPaperList();
    iniPaperSourceList();
    blnMingciBulianxu->setVisible(start.rankStyleShown);

    // Each selector is filled, preset from the main window, and its click
    // step run once it holds a choice.
    struct Selector {
        QComboBox *box;
        ListBox *list;
        bool (*fill)(ListBox &);
        QString preset;
        void (ReportDialogFrame::*click)();
        bool shown;
    };
    // The order counts: the grade comes last, so its click step reads the year, semester and exam
    // type already in place. The year's step also runs cmbNj_Click, at that point with the grade
    // box not yet filled here.
    const Selector selectors[] = {
        {CmbYear, m_yearBox.get(), iniCmbYear, m_main.year, &ReportDialogFrame::CmbYear_Click, true},
        {CmbXueqi, m_xueqiBox.get(), iniCmbXueqi, m_main.xueqi, &ReportDialogFrame::CmbXueqi_Click,
         m_parts.semesterAndExamType},
        {cmbTesttype, m_testtBox.get(), iniCmbTestt, m_main.testt, &ReportDialogFrame::cmbTesttype_Click,
         m_parts.semesterAndExamType},
        {cmbNj, m_gradeBox.get(), iniCmbGrade, m_main.grade, &ReportDialogFrame::cmbNj_Click, true},
    };
    for (const Selector &s : selectors) {
        {
            // Filling the box and choosing the preset would otherwise emit change signals for
            // passing states. The blocker ends with this inner scope, and the click step is then
            // called by hand, once, on the final choice.
            const QSignalBlocker quiet(s.box);
            s.fill(*s.list);
            if (m_parts.presetFromMain && !s.preset.isEmpty())
                chooseText(s.box, s.preset);
        }
        // An empty box has index -1, and its step is left out.
        if (s.box->currentIndex() >= 0)
            (this->*s.click)();
    }
}

void ReportDialogFrame::iniRptTitle()
{
    // The title is rebuilt from the four selectors each time, so text typed into the box by hand
    // is lost at the next selector change.
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("教学质量一览表"));
}

void ReportDialogFrame::CmbYear_Click()
{
    iniRptTitle();
    // The class list depends on year and grade, so a new year needs the whole grade step: classes,
    // subjects and, where there is one, the statistics range.
    cmbNj_Click();
}

void ReportDialogFrame::CmbXueqi_Click()
{
    iniRptTitle();
    // The stored range belongs to the exam the dialog names.
    if (m_parts.statsRangeTab)
        loadTongjifanWei();
}

void ReportDialogFrame::cmbTesttype_Click()
{
    iniRptTitle();
    if (m_parts.statsRangeTab)
        loadTongjifanWei();
}

void ReportDialogFrame::cmbNj_Click()
{
    // Both lists are refilled below, so titles made from the old selection must go. The class
    // title is rebuilt from the new list; the subject title stays empty, because iniRptSubsList
    // leaves no subject selected.
    lblClssTitle->clear();
    txtSubsTitle->clear();
    m_loading = true;
    iniLstCls(classBox(), CmbYear->currentText(), cmbNj->currentText());
    m_loading = false;
    showClsTitle();
    iniRptTitle();
    m_loading = true;
    iniRptSubsList();
    m_loading = false;
    CheckCalAgain->setChecked(true);
    if (m_parts.statsRangeTab)
        loadTongjifanWei();
}

void ReportDialogFrame::cmdQuit_Click()
{
    close();
}

Exam ReportDialogFrame::dialogExam() const
{
    // Built from the boxes on each call and not kept, so it follows every selector change at once.
    return Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                    cmbNj->currentText());
}

// ---- paper, margins, fonts, lines ----

void ReportDialogFrame::useSongTableFonts()
{
    setTextStyle(txtbiaotou, CanvasFont{QStringLiteral("宋体"), 10.5}, Qt::black);
    txtbiaotou->setText(QStringLiteral("字体(宋体),字号(10号),字型(正常)"));
    setTextStyle(txtData, CanvasFont{QStringLiteral("宋体"), 9}, Qt::black);
    txtData->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
}

void ReportDialogFrame::iniPaperList()
{
    QStringList names = {QStringLiteral("8开(26.0 x 36.8厘米)"), QStringLiteral("16开(18.4 x 26.0厘米)")};
    // Codes for which getPaperName has no name are skipped, so a position in the box is not a
    // paper code; the code is looked up from the text instead.
    for (int code = 1; code <= 36; ++code) {
        const QString name = getPaperName(code);
        if (!name.isEmpty())
            names << name;
    }
    names << kCustomPaper;
    // Kept sorted by text, as most dialogs' list box sorts it.
    if (start.sortedPaperList)
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    {
        const QSignalBlocker quiet(cmbZhiZhangType);
        cmbZhiZhangType->clear();
        cmbZhiZhangType->addItems(names);
        // The fallback is a position, not a paper. Unsorted, positions 0 and 1 are the two 开 sizes
        // and 2 the first named code, so 3 is the second named code; sorted, it is whatever comes
        // fourth.
        if (!chooseText(cmbZhiZhangType, start.paperName))
            cmbZhiZhangType->setCurrentIndex(3);
    }
    // The signals were blocked while the box was filled, so the size boxes and orientation are
    // brought in line by this call.
    cmbZhiZhangType_Click();
}

void ReportDialogFrame::cmbZhiZhangType_Click()
{
    const bool custom = cmbZhiZhangType->currentText() == kCustomPaper;
    txtWidth->setEnabled(custom);
    txtHeight->setEnabled(custom);
    // Starts from upright; showPaperSize then switches to landscape if the chosen paper asks for
    // it.
    opt[0]->setChecked(true);
    opt_Click(0);
    showPaperSize();
}

void ReportDialogFrame::showPaperSize()
{
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    const int code = getPaperSize(cmbZhiZhangType->currentText(), w, h, orientation, landscape);
    txtWidth->setText(singleText(w));
    txtHeight->setText(singleText(h));
    cmbZhiZhangType->setProperty("Tag", QString::number(code));
    // opt_Click has the last word on the size boxes: it writes width and height again, in the
    // order that fits the orientation.
    opt[landscape ? 1 : 0]->setChecked(true);
    opt_Click(landscape ? 1 : 0);
}

void ReportDialogFrame::opt_Click(int index)
{
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    const QString paper = cmbZhiZhangType->currentText();
    const int code = getPaperSize(paper, w, h, orientation, landscape);
    PicZong->setVisible(index == 0);
    picHeng->setVisible(index == 1);
    // The sizes are taken from getPaperSize and not from the boxes, so repeated switching cannot
    // swap a swapped pair. With w 21 and h 29.7, index 0 shows 21 by 29.7 and index 1 shows 29.7
    // by 21.
    txtWidth->setText(singleText(index == 0 ? w : h));
    txtHeight->setText(singleText(index == 0 ? h : w));
    cmbZhiZhangType->setProperty("Tag", QString::number(code));
    // A result of 0 means the paper has no say, and the number of columns already in the box
    // stays.
    if (const int columns = columnsOnPaper(paper, index); columns > 0)
        txtCols->setText(QString::number(columns));
}

int ReportDialogFrame::columnsOnPaper(const QString &paper, int) const
{
    // The orientation argument is not used here; the column count depends on the paper's text
    // alone.
    return start.columnsFollowPaper ? paperColumns(paper) : 0;
}

void ReportDialogFrame::iniPaperSourceList()
{
    cmbSource->clear();
    // A machine without a printer has no bins; that is normal and silent.
    for (const PrinterBin &bin : rpt().printerBins())
        cmbSource->addItem(bin.name);
    if (cmbSource->count() > 0)
        cmbSource->setCurrentIndex(0);
}

// Runs the font dialog from the box's present style and puts the choice back on the box. With
// keepText false the box's text is a description of its font and is rewritten; with true the text
// is the user's own and stays.
void ReportDialogFrame::chooseRptFont(QWidget *box, bool keepText)
{
    const RptTextStyle now = textStyle(box);
    FontChoice startChoice;
    startChoice.name = now.font.Name;
    startChoice.size = now.font.Size;
    startChoice.bold = now.font.Bold;
    startChoice.italic = now.font.Italic;
    startChoice.underline = now.font.Underline;
    startChoice.strikethrough = now.font.Strikethrough;
    startChoice.color = now.color;
    const std::optional<FontChoice> chosen = fontDialog(startChoice);
    if (!chosen)
        return; // cancelled: nothing changes
    // Only the first change records the font, so m_givenFonts holds what the box had before any
    // choice, however often the dialog is used.
    if (!m_givenFonts.contains(box))
        m_givenFonts.insert(box, now.font);
    CanvasFont font;
    font.Name = chosen->name.isEmpty() ? QStringLiteral("宋体") : chosen->name;
    font.Size = chosen->size;
    font.Bold = chosen->bold;
    font.Italic = chosen->italic;
    font.Underline = chosen->underline;
    font.Strikethrough = chosen->strikethrough;
    if (!keepText) {
        // Gives, for 宋体 at 10.5 in bold, "字体(宋体),字号(10.5号),字型(粗体)". A box that is not a QLineEdit
        // gets the new style but no text.
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setText(QStringLiteral("字体(") + font.Name + QStringLiteral("),字号(")
                          + QString::number(font.Size, 'g', 7) + QStringLiteral("号),字型(") + fontStyleText(font)
                          + QStringLiteral(")"));
    }
    setTextStyle(box, font, chosen->color);
}

void ReportDialogFrame::cmdTitleFont_Click()
{
    chooseRptFont(txtMaintitle, true);
}

void ReportDialogFrame::cmdFuTitleFont_Click()
{
    chooseRptFont(txtFuTitle, true);
}

void ReportDialogFrame::CmdFooter_Click()
{
    chooseRptFont(txtFooter, true);
}

void ReportDialogFrame::cmdBiaoTou_Click()
{
    chooseRptFont(txtbiaotou, false);
}

void ReportDialogFrame::cmdData_Click()
{
    chooseRptFont(txtData, false);
}

void ReportDialogFrame::txtMaintitle_Change()
{
    // txtTitle mirrors the main title, whether that was typed or set by iniRptTitle.
    txtTitle->setText(txtMaintitle->text());
}

void ReportDialogFrame::checkneiLne_Click()
{
    for (LineSample *l : lneNei) {
        l->BorderStyle = checkneiLne->isChecked() ? 3 : 1;
        l->update();
    }
}

void ReportDialogFrame::checkWaiLne_Click()
{
    const bool thick = checkWaiLne->isChecked();
    // txtBang exists only after addFrameWidthBox. Without it the width is 2 when ticked and 1 when
    // not; with it outerFrameWidth decides, and a box that holds no number counts as 0.
    const int width = txtBang ? outerFrameWidth(thick, numberBoxValue(txtBang).value_or(0)) : (thick ? 2 : 1);
    for (LineSample *l : LneWai) {
        l->BorderWidth = width;
        l->update();
    }
}

void ReportDialogFrame::addFrameWidthBox(const QString &startText)
{
    // A second call must not put another box into the same grid cell.
    if (txtBang)
        return;
    auto *group = checkWaiLne->parentWidget();
    // static_cast checks nothing: the group that holds checkWaiLne must be laid out by a
    // QGridLayout, with columns 2 and 3 of row 1 free.
    auto *grid = static_cast<QGridLayout *>(group->layout());
    txtBang = new QLineEdit(startText, group);
    txtBang->setToolTip(QStringLiteral("外框加粗几磅"));
    txtBang->setMaximumWidth(48);
    grid->addWidget(txtBang, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("磅"), group), 1, 3);
    guardNumber(txtBang, QStringLiteral("外框加粗磅数"));
    connect(txtBang, &QLineEdit::textChanged, this, [this] { txtBang_Change(); });
    // The start text was set before textChanged was connected, so the samples take their width
    // from this call.
    checkWaiLne_Click();
}

void ReportDialogFrame::txtBang_Change()
{
    checkWaiLne_Click();
}

void ReportDialogFrame::cmdInnerLine_Click()
{
    // The first sample stands for the whole group, as the loop below gives every inner line the
    // same colour.
    const std::optional<QColor> c = colorDialog(lneNei[0]->BorderColor);
    if (!c)
        return;
    for (LineSample *l : lneNei) {
        l->BorderColor = *c;
        l->update();
    }
}

void ReportDialogFrame::cmdWaiKuang_Click()
{
    const std::optional<QColor> c = colorDialog(LneWai[0]->BorderColor);
    if (!c)
        return;
    for (LineSample *l : LneWai) {
        l->BorderColor = *c;
        l->update();
    }
}

// ---- classes and subjects ----

void ReportDialogFrame::showClsTitle()
{
    QStringList parts;
    ListBox &list = classBox();
    for (int i = 0; i < list.count(); ++i) {
        if (!list.isSelected(i))
            continue;
        // The first option writes the class number in Chinese numerals followed by 班; otherwise
        // the list's label is used as it is. Selected classes are joined with "+", and no
        // selection leaves the title empty.
        if (Optcls[0]->isChecked())
            parts << getChineseNum(getClsFromLabel(list.itemText(i))) + QStringLiteral("班");
        else
            parts << list.itemText(i);
    }
    lblClssTitle->setText(parts.join(QLatin1Char('+')));
}

void ReportDialogFrame::showSubsTitle()
{
    QStringList parts;
    ListBox &list = subjectBox();
    // The subjects appear in list order, so moving an item changes the title even when the
    // selection stays the same.
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i))
            parts << list.itemText(i);
    txtSubsTitle->setText(parts.join(QLatin1Char('+')));
}

void ReportDialogFrame::iniRptSubsList()
{
    if (!hasSubjectChoice())
        return;
    QStringList order;
    getSubOrder(order, cmbNj->currentText());
    ListBox &list = subjectBox();
    // A single empty entry counts as no stored order too, as splitting an empty text would give;
    // the list is then filled by iniLstSubs.
    if (order.isEmpty() || order.first().isEmpty()) {
        iniLstSubs(list, false);
    } else {
        list.clear();
        for (const QString &s : order)
            list.addItem(s);
    }
    // No subject is left selected, whichever way the list was filled, so a title built earlier no
    // longer fits it.
    for (int i = 0; i < list.count(); ++i)
        list.setSelected(i, false);
}

void ReportDialogFrame::saveSubOrder()
{
    if (cmbNj->currentText().isEmpty())
        return;
    ListBox &list = subjectBox();
    if (list.text().isEmpty())
        return;
    // The whole list is stored in its shown order, not just the selected subjects.
    const QString order = list.items().join(QLatin1Char('+'));
    // A grade outside the user's rights keeps its stored order: the list is
    // only read there.
    if (!WriteRights().grade(cmbNj->currentText()))
        return;
    try {
        const qint16 gcode = getGcode(cmbNj->currentText());
        Transaction t(gDB);
        // If a grade has several rows, the one with the lowest rowid is the one updated, and the
        // others are left alone.
        const QVariant rowid = gDB.scalar(
            QStringLiteral("SELECT rowid FROM [ZFOT] WHERE [Grade]=? ORDER BY rowid LIMIT 1"), {int(gcode)});
        // No row yet means an insert, with NULL for an empty order. An existing row is updated
        // only with a non-empty order, so an empty one cannot wipe what was stored.
        if (rowid.isNull())
            gDB.exec(QStringLiteral("INSERT INTO [ZFOT]([Grade],[SubOrder]) VALUES (?,?)"),
                     {int(gcode), order.isEmpty() ? QVariant() : QVariant(order)});
        else if (!order.isEmpty())
            gDB.exec(QStringLiteral("UPDATE [ZFOT] SET [SubOrder]=? WHERE rowid=?"), {order, rowid});
        t.commit();
    } catch (const std::exception &e) {
        // The order is a convenience: the list stays as the user left it.
        logPassed(e, "the subject order was not stored");
    }
}

void ReportDialogFrame::lstCls_Click()
{
    showClsTitle();
    // Other classes mean other figures, so the recalculation box is ticked again, as after a
    // change of grade or subjects.
    CheckCalAgain->setChecked(true);
}

void ReportDialogFrame::lstSubs_Click()
{
    showSubsTitle();
    CheckCalAgain->setChecked(true);
}

void ReportDialogFrame::Optcls_Click(int index)
{
    picChinese->setVisible(index == 0);
    PicAlb->setVisible(index == 1);
    // showClsTitle looks at the option button itself and not at index, so the button must already
    // be checked when this step runs.
    showClsTitle();
}

void ReportDialogFrame::CmdUp_Click()
{
    ListBox &list = subjectBox();
    if (list.count() == 0 || list.currentIndex() < 0)
        return;
    // m_loading covers only the move itself; saving and the title follow once the list is in its
    // new order.
    m_loading = true;
    moveListItemUp(list);
    m_loading = false;
    // Where the order is not stored, the step ends with the moved list, and the title is not
    // rebuilt.
    if (!start.storeSubjectOrder)
        return;
    saveSubOrder();
    showSubsTitle();
}

void ReportDialogFrame::CmdDown_Click()
{
    ListBox &list = subjectBox();
    if (list.count() == 0 || list.currentIndex() < 0)
        return;
    m_loading = true;
    moveListItemDown(list);
    m_loading = false;
    if (!start.storeSubjectOrder)
        return;
    saveSubOrder();
    showSubsTitle();
}

void ReportDialogFrame::cmdrefreshSubs_Click()
{
    m_loading = true;
    // Fills the list from iniLstSubs without asking for the grade's stored order. Nothing is
    // written here; the stored order changes only when saveSubOrder next runs.
    iniLstSubs(subjectBox(), false);
    m_loading = false;
}

// ---- statistics range and student scope ----

void ReportDialogFrame::loadTongjifanWei()
{
    // The panel must take the exam's range first, since the two steps below read scope and range
    // back from it. Callers test m_parts.statsRangeTab beforehand, as m_rangePanel is used here
    // without a check.
    m_rangePanel->showRange(getTongjifanWei(dialogExam()));
    optStudents_Click(m_rangePanel->scope());
    OptFanWei_Click(m_rangePanel->range());
}

void ReportDialogFrame::OptFanWei_Click(int index)
{
    lbltips->show();
    // The rank style matters to ranges 2 and 3, so its box shows there in any case; for 0 and 1 it
    // shows only where the dialog starts with it.
    blnMingciBulianxu->setVisible(index >= 2 || start.rankStyleShown);
    cmdClsQianJiming->setVisible(index == 3);
    if (index == 2)
        CmdApply->show();
}

void ReportDialogFrame::optStudents_Click(int)
{
    lbltips->show();
}

void ReportDialogFrame::CmdApply_Click()
{
    // Boxes that cannot be taken stop the step before anything is applied.
    if (!m_rangePanel->takeBoxes())
        return;
    try {
        const StatsApplyResult result = applyStatsRange(dialogExam(), statsApplyRequest());
        msgInfo(result.message);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("统计范围没有设置："));
    }
}

StatsApplyRequest ReportDialogFrame::statsApplyRequest() const
{
    // The panel supplies the range part of the request; subjects, unticked classes and rank style
    // come from the frame's own controls and are added here.
    StatsApplyRequest r = m_rangePanel->request();
    r.subjects = topXSubjects();
    r.unselClasses = topXUnselClasses();
    r.rankStyle = rankStyle();
    return r;
}

void ReportDialogFrame::cmdClsQianJiming_Click()
{
    if (topXSubjects().isEmpty()) {
        msgInfo(QStringLiteral("请您选择科目!"));
        return;
    }
    const bool noGrade = cmbNj->currentText().isEmpty();
    // With topXGradeFirst a missing grade is reported before the class list is looked at. Without
    // it, the missing grade is told only if the list is empty, by the choice of message below.
    if (start.topXGradeFirst && noGrade) {
        msgInfo(start.topXNoGradeText);
        return;
    }
    if (classBox().count() == 0) {
        msgInfo(noGrade ? start.topXNoGradeText
                        : cmbNj->currentText() + QStringLiteral("尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
        return;
    }
    openClassTopX();
}

void ReportDialogFrame::openClassTopX()
{
    try {
        // The class limits must be ready before the dialog opens on them; if preparing fails, the
        // user is told and the dialog stays closed.
        prepareClassTopX(dialogExam());
    } catch (const AppError &e) {
        showError(e, QStringLiteral("班级前X名没有准备好："));
        return;
    }
    // The opener is an std::function that may be empty, and calling an empty one would throw. The
    // frame passes itself twice: as the caller to be read and as the parent window.
    if (classTopXOpener())
        classTopXOpener()(*this, this);
}

// ---- what the class top-X dialog reads ----

Exam ReportDialogFrame::topXExam() const
{
    return dialogExam();
}

QStringList ReportDialogFrame::topXSubjects() const
{
    QStringList subjects;
    const ListBox &list = *m_subjectBox;
    // Follows the list's order and is empty when nothing is selected, which is what
    // cmdClsQianJiming_Click tests for.
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i))
            subjects << list.itemText(i);
    return subjects;
}

QVector<qint16> ReportDialogFrame::topXListedClasses() const
{
    QVector<qint16> classes;
    const ListBox &list = *m_classBox;
    // Takes every class in the list, ticked or not, with its number read from the label.
    for (int i = 0; i < list.count(); ++i)
        classes << qint16(getClsFromLabel(list.itemText(i)));
    return classes;
}

QVector<qint16> ReportDialogFrame::topXUnselClasses() const
{
    QVector<qint16> classes;
    // The ticks are read at the moment of the call, so the result matches the present selection
    // and not the one last applied.
    getUnSelCls(classes, *m_classBox);
    return classes;
}
