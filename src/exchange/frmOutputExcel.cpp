/*
 * Lets the user choose an exam, its classes or exam rooms and its subjects, and passes them to a
 * function that writes the workbook. A Kind value steers the shared frame: which exam types are
 * offered, whether the second list holds classes or rooms, and which writer runs. The constructor
 * builds a fixed layout and calls iniExportForm to fill the boxes; after that, each change in a
 * box refreshes the lists and title lines that depend on it. CmdOutPut_Click checks the choices,
 * asks for a path and calls the writer with the items left out, not those chosen.
 */
#include "frmOutputExcel.h"
#include "ExportRuns.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Progress.h"
#include "sheet/MainExam.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The layout is kept in twips, as the dialog was drawn; 15 to a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Whole-number division drops fractions: 120, 1080, 2055, 315 become 8, 72, 137 and 21 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QComboBox *selector(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(false);
    box->setGeometry(twips(left, top, width, 315));
    return box;
}

QLineEdit *titleLine(QWidget *parent, const QString &name, int top)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(name);
    line->setReadOnly(true);
    line->setFrame(false);
    line->setFocusPolicy(Qt::NoFocus);
    // The text background takes the window's colour, so with no frame and no focus the read-only
    // line looks like a label.
    QPalette p = line->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    line->setPalette(p);
    // As tall as the font needs, short of the next line (24 pixels below).
    QRect at = twips(120, top, 6375, 255);
    // The lower bound is 255 / 15 = 17 pixels. A font that needs 21 gets 21, one that needs 30
    // gets 23, so that the title lines at 0, 24 and 48 do not overlap.
    at.setHeight(std::clamp(line->sizeHint().height(), at.height(), 23));
    line->setGeometry(at);
    return line;
}

// The ticked items of a list joined by "+", each as label gives it.
QString tickedTitle(const TickList &list, const std::function<QString(const QString &)> &label)
{
    // Items "A" and "B" give "A+B"; with nothing ticked the title is empty.
    QStringList parts;
    for (const QString &t : list.ticked())
        parts << label(t);
    return parts.join(QLatin1Char('+'));
}

} // namespace

frmOutputExcel::frmOutputExcel(QWidget *parent)
    : frmOutputExcel(Kind{QStringLiteral("导出Excel成绩"), Kind::Types::InHSR, false, false, 6045, 5640,
                          exportScoresToExcel},
                     parent)
{
}

// The four combo boxes are declared before the PickBox members and so exist when those are built.
// The callbacks use title lines and lists that are created only in the body, so nothing may be
// chosen in the boxes before iniExportForm.
frmOutputExcel::frmOutputExcel(const Kind &kind, QWidget *parent)
    : QDialog(parent), CmbXL(selector(this, "CmbXL", 120, 1080, 2055)),
      CmbXueqi(selector(this, "CmbXueqi", 2280, 1080, 1215)), CmbTestt(selector(this, "CmbTestt", 3600, 1080, 1455)),
      cmbNj(selector(this, "cmbNj", 120, 1560, 2055)), m_kind(kind), m_year(CmbXL, [this] { CmbXL_Click(); }),
      m_xueqi(CmbXueqi, [this] { CmbXueqi_Click(); }), m_testt(CmbTestt, [this] { CmbTestt_Click(); }),
      m_grade(cmbNj, [this] { cmbNj_Click(); })
{
    setObjectName(QStringLiteral("frmOutputExcel"));
    setWindowTitle(kind.caption);
    // The width is 442 pixels for all kinds; a clientHeight of 6045 gives 403.
    setFixedSize(6630 / 15, kind.clientHeight / 15);

    txtTitle = titleLine(this, QStringLiteral("txtTitle"), 0);
    // In the room kind the same widgets serve as room title and room list; only their object names
    // and the tooltip differ.
    txtClssTitle = titleLine(this, kind.rooms ? QStringLiteral("txtKSTitle") : QStringLiteral("txtClssTitle"), 360);
    txtSubsTitle = titleLine(this, QStringLiteral("txtSubsTitle"), 720);
    Label1 = new QLabel(QStringLiteral("请指定科目"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(2280, 1560, 2775, 255));
    lstClss = new TickList(this);
    lstClss->setObjectName(kind.rooms ? QStringLiteral("lstKaoShi") : QStringLiteral("lstClss"));
    lstClss->setGeometry(twips(120, 2040, 2055, 3420));
    if (kind.rooms)
        lstClss->setToolTip(QStringLiteral("考室列表"));
    lstSubs = new TickList(this);
    lstSubs->setObjectName(QStringLiteral("lstSubs"));
    lstSubs->setGeometry(twips(2280, 2040, 2775, 3420));
    CmdOutPut = new QPushButton(QStringLiteral("导出"), this);
    CmdOutPut->setObjectName(QStringLiteral("CmdOutPut"));
    CmdOutPut->setGeometry(twips(5280, 1200, 1215, 375));
    CmdOutPut->setAutoDefault(false);
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));
    cmdQuit->setGeometry(twips(5280, 1800, 1215, 375));
    cmdQuit->setAutoDefault(false);
    Pro = new QProgressBar(this);
    Pro->setObjectName(QStringLiteral("Pro"));
    Pro->setRange(0, 100);
    Pro->setGeometry(twips(120, kind.proTop, 4935, 255));
    Pro->hide();

    QWidget *order[] = {cmbNj, CmbTestt, CmbXueqi, CmbXL, CmdOutPut, cmdQuit, lstClss, lstSubs};
    // setTabOrder links pairs, so the loop starts at 1 and joins each widget to the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(lstClss, &TickList::tickChanged, this, [this] { lstClss_Click(); });
    connect(lstSubs, &TickList::tickChanged, this, [this] { lstSubs_Click(); });
    connect(CmdOutPut, &QPushButton::clicked, this, &frmOutputExcel::CmdOutPut_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmOutputExcel::cmdQuit_Click);

    // Comes last, as filling the boxes can run the handlers, which need every widget.
    iniExportForm();
}

void frmOutputExcel::iniExportForm()
{
    // The class kinds that offer all types fill them once here, because refillExamTypes does
    // nothing for them. The room kind fills them after the grades, since a change of type runs
    // iniLstKaoShi, which reads the grade box.
    const bool allTypes = m_kind.types == Kind::Types::All;
    try {
        iniCmbYear(m_year);
        iniCmbXueqi(m_xueqi);
        if (allTypes && !m_kind.rooms)
            iniCmbTestt(m_testt);
        iniCmbGrade(m_grade);
        iniLstSubs(lstSubs->box(), false);
        if (m_kind.rooms)
            iniCmbTestt(m_testt);
        // The exam type stands last in the list: for the score exports, its choices depend on the
        // other three boxes.
        pickMainExam({&m_year, &m_xueqi, &m_grade, &m_testt});
    } catch (const DbError &e) {
        showError(e);
    }
    // Outside the try, so the title matches the boxes even when a list could not be read.
    showExamTitle();
}

// The class list depends on year and grade, so cmbNj_Click comes here too. The room kind has no
// class list and goes through CmbTestt_Click, which reloads the rooms.
void frmOutputExcel::CmbXL_Click()
{
    if (m_kind.rooms) {
        CmbTestt_Click();
        return;
    }
    try {
        iniLstCls(lstClss->box(), CmbXL->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
    // The reloaded list replaces the classes that the title named, so the title is rebuilt even if
    // loading failed.
    showClsTitle();
    // Before showExamTitle, because the refill can change the exam type shown in that title.
    refillExamTypes();
    showExamTitle();
}

void frmOutputExcel::cmbNj_Click()
{
    CmbXL_Click();
}

void frmOutputExcel::CmbXueqi_Click()
{
    if (m_kind.rooms) {
        CmbTestt_Click();
        return;
    }
    // The semester has no effect on the class list, so only the exam types and the title follow.
    refillExamTypes();
    showExamTitle();
}

void frmOutputExcel::refillExamTypes()
{
    // The blank files offer every exam type, filled once.
    try {
        // Kind::Types::All matches neither branch, so the list from iniExportForm stays.
        if (m_kind.types == Kind::Types::InHSR)
            iniCmbTesttInHSR(m_testt, CmbXL->currentText(), CmbXueqi->currentText(), cmbNj->currentText());
        else if (m_kind.types == Kind::Types::InABSR)
            iniCmbTesttInABSR(m_testt, CmbXL->currentText(), CmbXueqi->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmOutputExcel::CmbTestt_Click()
{
    // For rooms this is the common end of all four boxes, since the room query needs year,
    // semester, type and grade.
    showExamTitle();
    if (m_kind.rooms)
        iniLstKaoShi();
}

void frmOutputExcel::lstClss_Click()
{
    showClsTitle();
}

void frmOutputExcel::lstSubs_Click()
{
    showSubsTitle();
}

void frmOutputExcel::showExamTitle()
{
    txtTitle->setText(CmbXL->currentText() + cmbNj->currentText() + CmbXueqi->currentText() + CmbTestt->currentText());
}

void frmOutputExcel::showClsTitle()
{
    if (m_kind.rooms)
        txtClssTitle->setText(tickedTitle(*lstClss, [](const QString &room) {
            // Room numbers are padded to two digits: "3" gives "03考场" and "12" gives "12考场".
            return QStringLiteral("%1考场").arg(room.toInt(), 2, 10, QLatin1Char('0'));
        }));
    else
        txtClssTitle->setText(tickedTitle(*lstClss, [](const QString &label) { return label; }));
}

void frmOutputExcel::showSubsTitle()
{
    txtSubsTitle->setText(tickedTitle(*lstSubs, [](const QString &s) { return s; }));
}

void frmOutputExcel::iniLstKaoShi()
{
    // Cleared before the query, so after a failure no rooms of the previous exam remain and
    // checkExportSelection refuses the export.
    lstClss->clear();
    try {
        // The values fill the question marks in order. The grade box shows a name, while the table
        // is searched by the code from getGcode. DISTINCT lists each room once.
        const auto rooms = gDB.rows(QStringLiteral("SELECT DISTINCT [KaoShiIndex] FROM [tKaoShiBianPai] WHERE [Year]=? "
                                                   "AND [XueQi]=? AND [testt]=? AND [GradeID]=? ORDER BY [KaoShiIndex]"),
                                    {CmbXL->currentText(), CmbXueqi->currentText(), CmbTestt->currentText(),
                                     getGcode(cmbNj->currentText())});
        for (const QVariantList &r : rooms)
            if (!r[0].isNull())
                lstClss->box().addItem(r[0].toString());
    } catch (const DbError &e) {
        showError(e);
    }
    if (lstClss->count() > 0)
        lstClss->setCurrentRow(0);
    // All rooms start out ticked. The title is rebuilt even for an empty list, which removes the
    // rooms of the previous exam.
    lstClss->setAllTicked(true);
    showClsTitle();
}

// Stops at the first empty box with its own message. Returning true also promises that a list with
// items has at least one ticked.
bool frmOutputExcel::checkExportSelection()
{
    const std::pair<QComboBox *, const char *> needed[] = {
        {CmbXL, "请指定学年!"}, {CmbXueqi, "请指定学期！"}, {cmbNj, "请指定年级！"}, {CmbTestt, "请指定考试类型!"}};
    for (const auto &[box, text] : needed) {
        if (box->currentText().isEmpty()) {
            msgInfo(QString::fromUtf8(text));
            return false;
        }
    }
    if (m_kind.rooms && lstClss->count() == 0) {
        msgInfo(QStringLiteral("请指定考室!"));
        return false;
    }
    // No tick at all is taken to mean everything: the whole list is ticked, and the user sees what
    // is exported.
    for (TickList *list : {lstClss, lstSubs})
        if (list->ticked().isEmpty())
            list->setAllTicked(true);
    return true;
}

// Returns the complement of the ticks, in the form the writers expect for their leftOut argument.
QVector<qint16> frmOutputExcel::leftOutItems() const
{
    QVector<qint16> out;
    if (!m_kind.rooms) {
        // The cast is needed because this method is const while getUnSelCls takes the list through
        // box().
        getUnSelCls(out, const_cast<TickList *>(lstClss)->box());
        return out;
    }
    const QStringList ticked = lstClss->ticked();
    // With rooms 1, 2 and 3 listed and 1 and 3 ticked, the result holds 2.
    for (const QString &room : lstClss->items())
        if (!ticked.contains(room))
            out << qint16(room.toInt());
    // With every room ticked the result is a single 0, so the room writer never receives an empty
    // list.
    if (out.isEmpty())
        out << 0;
    return out;
}

void frmOutputExcel::CmdOutPut_Click()
{
    if (!checkExportSelection())
        return;
    const QString path = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    // An empty path ends the export without a message. The blank-file kinds also need a file name:
    // a path ending in "/" has none.
    if (path.isEmpty() || (m_kind.needsFileTitle && QFileInfo(path).fileName().isEmpty()))
        return;
    Pro->setValue(0);
    Pro->show();
    QStringList subjects;
    getSelSubs(subjects, lstSubs->box(), false);
    // The first callback stays empty, as this method shows and hides the bar itself.
    const Progress progress{{}, [this](double v) { Pro->setValue(int(v)); }};
    m_kind.writer(path, CmbXL->currentText(), CmbXueqi->currentText(), CmbTestt->currentText(),
                  cmbNj->currentText(), leftOutItems(), subjects, progress);
    // The writer runs inside this call, so the bar is hidden only once it has returned.
    Pro->hide();
}

void frmOutputExcel::cmdQuit_Click()
{
    // A dialog opened through showOnce is deleted on closing; its QPointer becomes null and the
    // next call builds a new one.
    close();
}

frmOutputExcelAB::frmOutputExcelAB(QWidget *parent)
    : frmOutputExcel(Kind{QStringLiteral("导出Excel成绩(AB卷)"), Kind::Types::InABSR, false, false, 6045, 5640,
                          exportABScoresToExcel},
                     parent)
{
    // Set after the shared constructor has run, so it replaces the name given there.
    setObjectName(QStringLiteral("frmOutputExcelAB"));
}

frmOutputExcelSts::frmOutputExcelSts(QWidget *parent)
    : frmOutputExcel(Kind{QStringLiteral("导出空白Excel成绩文件(含有学生信息)"), Kind::Types::All, false, true, 6045,
                          5640, createBlankExcelWithSts},
                     parent)
{
    setObjectName(QStringLiteral("frmOutputExcelSts"));
}

frmOutputExcelStsAB::frmOutputExcelStsAB(QWidget *parent)
    : frmOutputExcel(Kind{QStringLiteral("导出空白Excel成绩文件AB卷(含有学生信息)"), Kind::Types::All, false, true,
                          5880, 5520, createBlankExcelWithStsAB},
                     parent)
{
    // This kind is slightly lower: 5880 / 15 = 392 pixels, with the progress bar at 5520 / 15 =
    // 368.
    setObjectName(QStringLiteral("frmOutputExcelStsAB"));
}

frmOutputExcelByKS::frmOutputExcelByKS(QWidget *parent)
    : frmOutputExcel(Kind{QStringLiteral("导出空白Excel成绩文件(按考室)"), Kind::Types::All, true, true, 6045, 5640,
                          createBlankExcelByKS},
                     parent),
      lstKaoShi(lstClss), txtKSTitle(txtClssTitle)
{
    // lstKaoShi and txtKSTitle are second names for the base's own widgets. They are set only
    // after the base constructor has filled the room list, so code in the base must use lstClss
    // and txtClssTitle.
    setObjectName(QStringLiteral("frmOutputExcelByKS"));
}
