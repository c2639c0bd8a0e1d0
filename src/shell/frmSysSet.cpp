/*
 * Runs the settings dialog, whose tabs share one year box and one grade box. The constructor reads
 * the user's rights, builds the pages and has iniSysSet fill them. A change of year, grade or tab
 * leads to reloadPage, which reads the limits or the teachers for the values in the boxes. Typed
 * rows wait in the bound grids until they are committed, so a tab change and the grid commands
 * commit first. Closing passes through done, which stores the rest and can keep the dialog open.
 */
#include "frmSysSet.h"
#include "RestartWait.h"
#include "SchoolWide.h"
#include "SettingsPages.h"
#include "SubDimDelete.h"
#include "TeacherRights.h"
#include "WorkbookButtons.h"

#include "core/GridBinding.h"
#include "core/ListFillers.h"
#include "core/SchoolRecord.h"
#include "core/Subjects.h"
#include "core/TeacherGrid.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PickBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(3);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// One step of the opening: a failure leaves its part of the dialog empty
// and the next step runs.
template <typename Step>
void passOver(const char *what, Step step)
{
    // An exception derived from std::exception ends here and is logged under what; this function
    // shows the user no message.
    try {
        step();
    } catch (const std::exception &e) {
        logPassed(e, what);
    }
}

} // namespace

// year and grade are the opener's choice, put into the boxes by iniSysSet. refillOpenerGrades may
// be empty and is tested before it is called. The order matters: rights, pages, tab signal,
// filling, and last the release of m_loading.
frmSysSet::frmSysSet(const QString &year, const QString &grade, std::function<void()> refillOpenerGrades,
                     QWidget *parent)
    : QDialog(parent), m_openYear(year), m_openGrade(grade), m_refillOpenerGrades(std::move(refillOpenerGrades))
{
    setObjectName(QStringLiteral("frmSysSet"));
    setWindowTitle(QStringLiteral("系统参数"));
    m_subDimDefaults.mayKeep = subDimDefaultMayStay;
    // Read before the pages are built: they are laid out read only for a
    // user whose rights are not the whole school's.
    passOver("rights not read", [this] { m_rights = WriteRights(); });

    CmbXL = new QComboBox(this);
    CmbXL->setObjectName(QStringLiteral("CmbXL"));
    CmbXL->setMinimumContentsLength(14);
    cmbNj = new QComboBox(this);
    cmbNj->setObjectName(QStringLiteral("cmbNj"));
    cmbNj->setMinimumContentsLength(8);
    // Filling the boxes in iniSysSet may run these callbacks; reloadPage ignores them as long as
    // m_loading is set.
    m_year = std::make_unique<PickBox>(CmbXL, [this] { reloadPage(); });
    m_grade = std::make_unique<PickBox>(cmbNj, [this] { reloadPage(); });
    auto *selectors = new QHBoxLayout;
    selectors->addStretch(1);
    selectors->addWidget(new QLabel(QStringLiteral("学年:"), this));
    selectors->addWidget(CmbXL);
    selectors->addWidget(new QLabel(QStringLiteral("年级:"), this));
    selectors->addWidget(cmbNj);

    tabsys = new QTabWidget(this);
    tabsys->setObjectName(QStringLiteral("tabsys"));
    // The tabs have to be added in the order of the page constants, since reloadPage compares
    // currentIndex with SubDimPage and TeacherPage.
    tabsys->addTab(buildSchoolPage(), QStringLiteral("学校定义"));
    tabsys->addTab(buildTesttPage(), QStringLiteral("考试类型"));
    tabsys->addTab(buildSubDimPage(), QStringLiteral("考试科目"));
    tabsys->addTab(buildTeacherPage(), QStringLiteral("科任老师"));
    tabsys->addTab(buildGradePage(), QStringLiteral("年级名称"));
    tabsys->addTab(buildUserPage(), QStringLiteral("权限设置"));

    Pro = progressBar(this);
    Pro->setObjectName(QStringLiteral("Pro"));
    Pro->setRange(0, 100);
    Pro->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(selectors);
    layout->addWidget(tabsys, 1);
    layout->addWidget(Pro);

    tabsys->setCurrentIndex(SchoolPage);
    // Adding the first tab already makes QTabWidget emit currentChanged. Connected only now, the
    // signal does not run tabsys_Click on a half-built dialog.
    connect(tabsys, &QTabWidget::currentChanged, this, [this] { tabsys_Click(); });
    resize(960, 600);
    iniSysSet();
    // From here on the boxes reload the page. Nothing has to be caught up, as the dialog opens on
    // 学校定义, a page that reloadPage leaves alone.
    m_loading = false;
}

// Defined here, where PickBox.h is included, because deleting the boxes held by m_year and m_grade
// takes the complete type.
frmSysSet::~frmSysSet() = default;

// Makes the 返回 button of a page and files it in cmdQuit by its distance from SubDimPage. With the
// tabs counted from 0, SubDimPage is 2 and GradePage is 4, so the grade page's button is
// cmdQuit[2]. A page before SubDimPage would give an index out of range.
QPushButton *frmSysSet::quitButton(int page)
{
    QPushButton *b = namedButton(this, "返回", "cmdQuit");
    cmdQuit[size_t(page - SubDimPage)] = b;
    connect(b, &QPushButton::clicked, this, [this] { close(); });
    return b;
}

// The functions returned capture this, so a Progress must not outlive the dialog. Values run from
// 0 to 100, and a fraction is cut off: 37.9 shows as 37.
Progress frmSysSet::progress()
{
    return Progress{[this](bool v) {
                        Pro->setVisible(v);
                        if (v)
                            Pro->repaint();
                    },
                    [this](double v) {
                        Pro->setValue(int(v));
                        // Painted at once, because a long job may not return to the event loop,
                        // which would otherwise draw the bar.
                        Pro->repaint();
                    }};
}

// ---- the frame ------------------------------------------------------------------

void frmSysSet::iniSysSet()
{
    // Both lists are filled before the opener's year and grade are chosen in them.
    passOver("school years not listed", [this] { iniCmbYear(*m_year); });
    passOver("grades not listed", [this] { iniCmbGrade(*m_grade); });
    passOver("opener's year not chosen", [this] {
        if (!m_openYear.isEmpty())
            m_year->setText(m_openYear);
    });
    passOver("opener's grade not chosen", [this] {
        if (!m_openGrade.isEmpty())
            m_grade->setText(m_openGrade);
    });
    passOver("school not read", [this] { loadSchool(); });
    passOver("exam types not bound", [this] { iniTesttGrid(); });
    passOver("grades not bound", [this] { iniGradeGrid(); });
    passOver("limits grid not laid out", [this] {
        iniSubDimGrid(*GridSubsDim->model());
        GridSubsDim->applyColumns();
        GridSubsDim->fitCaptions();
    });
    passOver("teacher grid not laid out", [this] {
        // The number passed on is twice the width of six characters in the dialog's font, so it
        // follows the font size.
        iniTeGridColumns(*Gridte->model(), 2 * fontMetrics().horizontalAdvance(QStringLiteral("语文老师语文")));
        Gridte->applyColumns();
        Gridte->fitCaptions();
    });
    passOver("proportion labels not set", [this] { setBiliLabels(); });
    passOver("rights switch not read", [this] { getQiYongAuthority(); });
    passOver("users not listed", [this] { iniLVUser(); });
}

void frmSysSet::tabsys_Click()
{
    // What is typed on the page left behind is written before anything
    // else is read.
    writeTypedRows();
    reloadPage();
}

// Only the limits and the teachers depend on the year and grade, so the other tabs reach default
// and stay as they are. A database error is shown and the method goes on, so the grid's caption is
// set even when its rows could not be read.
void frmSysSet::reloadPage()
{
    if (m_loading)
        return;
    const QString year = CmbXL->currentText();
    const QString grade = cmbNj->currentText();
    try {
        // The row being edited belongs to the rows still in the grid, so it is written before the
        // grid gets a new recordset. In the same way the defaults held so far are settled before
        // hold takes the next ones.
        GridSubsDim->commit();
        m_subDimDefaults.settle();
    } catch (const DbError &e) {
        showError(e);
    }
    switch (tabsys->currentIndex()) {
    case SubDimPage:
        try {
            // Shown, not stored: the limits are written with the page's
            // first command or edited row.
            m_subDimDefaults.hold([year, grade] { addSubDimDefaults(year, grade); }, subDimKey());
            // subDimRows may give no recordset, and the grid is then left alone. Otherwise the
            // held defaults go into the rows before the grid takes them, so they are there from
            // the start.
            if (std::shared_ptr<Recordset> rows = subDimRows(year, grade)) {
                m_subDimDefaults.showIn(*rows);
                GridSubsDim->setRecordset(rows, true);
            }
        } catch (const DbError &e) {
            showError(e);
        }
        setSubDimGridCaption();
        break;
    case TeacherPage:
        try {
            // Read afresh each time this page is loaded, unlike m_rights, which stays as read at
            // the opening.
            m_teRights = WriteRights();
            // The Delete key asks nobody, so it cannot tell the rows the
            // user may not delete; the page's button can.
            Gridte->model()->allowDelete = m_teRights.all();
            // The locks follow the rights just read and are applied before the rows are bound, so
            // new rows do not appear under the old locks.
            lockTeSubjectColumns(*Gridte->model(), m_teRights);
            Gridte->applyColumns();
            bindTteData(year, grade, *Gridte->model());
        } catch (const DbError &e) {
            showError(e);
        }
        setTeGridCaption();
        break;
    default:
        break;
    }
}

// The answer rests on m_rights as read at the opening, or on its initial value if that reading
// failed.
bool frmSysSet::mayWriteSchoolWide(const QString &caption) const
{
    return checkSchoolWide(caption, m_rights);
}

// The outcome of a commit is not looked at here, whereas done uses storeRows, whose result can
// keep the dialog open.
void frmSysSet::writeTypedRows()
{
    for (BoundGrid *grid : {gridTestt, GridSubsDim, Gridte, GridNJ})
        grid->commit();
}

// The 返回 buttons call close(), which QDialog turns into reject and so into done. m_unloaded lets
// the work of closing run once, even if done is called again.
void frmSysSet::done(int result)
{
    if (!m_unloaded) {
        // Also when a restart closes the dialog: nothing typed is lost. A
        // row the file refuses keeps the dialog open with every grid as
        // typed; the desktop's end cannot wait.
        const std::array<BoundGrid *, 4> grids{gridTestt, GridSubsDim, Gridte, GridNJ};
        // A refusal returns before QDialog::done and with m_unloaded still false, so the next
        // attempt to close starts over. When an end is requested, the first test is false and
        // storeRows is not called.
        for (BoundGrid *grid : grids)
            if (!endRequested() && !grid->storeRows())
                return;
        // leave comes in a loop of its own, after all four grids have stored their rows. In a
        // single loop a refusal by GridNJ would find the other three already left.
        m_unloaded = true;
        for (BoundGrid *grid : grids)
            grid->leave();
        try {
            // The held limits are stored outright when a restart is asked for while a subject is
            // being added; otherwise they are settled, as in reloadPage.
            if (m_addingSubject && restartAsked())
                m_subDimDefaults.store();
            else
                m_subDimDefaults.settle();
        } catch (const DbError &e) {
            showError(e);
        }
        // Each clean-up step has its own try, so a failure in one does not stop the next or the
        // closing.
        try {
            delBlankTestt();
        } catch (const DbError &e) {
            showError(e);
        }
        // Names changed in the grid without 刷新 reach the opener all the
        // same: it finds a grade's code by its name.
        try {
            // The table is read after the grids were stored, so a name typed just before closing
            // counts. If 初一、初二 was noted and the table now gives 七年级、初二, the lists differ and the
            // opener refills.
            if (m_refillOpenerGrades && gradeNames() != m_gradeNamesShown)
                m_refillOpenerGrades();
        } catch (const DbError &e) {
            logPassed(e, "grade names not compared");
        }
    }
    QDialog::done(result);
}

// ---- 学校定义 ----------------------------------------------------------------------

QWidget *frmSysSet::buildSchoolPage()
{
    auto *page = new QWidget;
    FrameSchool = new QGroupBox(QStringLiteral("学校属性"), page);
    auto *rows = new QGridLayout(FrameSchool);
    const auto row = [&](int at, const char *label, const char *name, const char *note) {
        auto *box = new QLineEdit(FrameSchool);
        box->setObjectName(QString::fromUtf8(name));
        box->setMinimumWidth(260);
        rows->addWidget(new QLabel(QString::fromUtf8(label), FrameSchool), at, 0);
        rows->addWidget(box, at, 1);
        rows->addWidget(new QLabel(QString::fromUtf8(note), FrameSchool), at, 2);
        return box;
    };
    txtSchool = row(0, "学校名称", "txtSchool", "(必  需)");
    txtSchoolcode = row(1, "学校代码", "txtSchoolcode", "可省略");
    txtRegion = row(2, "区县名称", "txtRegion", "可省略");
    txtregionCode = row(3, "区县代码", "txtregionCode", "可省略");
    // Read only in the window's colour, as the locked grids are shown.
    for (QLineEdit *box : {txtSchool, txtSchoolcode, txtRegion, txtregionCode})
        if (!m_rights.all()) {
            box->setReadOnly(true);
            QPalette p = box->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            box->setPalette(p);
        }

    CmdSchoolSave = namedButton(page, "保存", "CmdSchoolSave");
    cmdSchoolQuit = namedButton(page, "返回", "cmdSchoolQuit");
    connect(CmdSchoolSave, &QPushButton::clicked, this, &frmSysSet::CmdSchoolSave_Click);
    connect(cmdSchoolQuit, &QPushButton::clicked, this, [this] { close(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdSchoolSave);
    buttons->addWidget(cmdSchoolQuit);
    auto *layout = new QVBoxLayout(page);
    auto *framed = new QHBoxLayout;
    framed->addWidget(FrameSchool);
    framed->addStretch(1);
    layout->addLayout(framed);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

// The :: calls the free function that reads the record; this method spreads it over the boxes. The
// pairs hold pointers into the local s and must not outlive it.
void frmSysSet::loadSchool()
{
    const SchoolRecord s = ::loadSchool();
    // An empty field leaves its box as it is.
    const std::pair<QLineEdit *, const QString *> boxes[] = {
        {txtRegion, &s.region}, {txtregionCode, &s.regionCode}, {txtSchool, &s.name}, {txtSchoolcode, &s.code}};
    for (const auto &[box, text] : boxes)
        if (!text->isEmpty())
            box->setText(*text);
}

// The values go in the order region, region code, name, code, which is not the order of the rows
// on the page. Swapping two would store them in each other's field.
bool frmSysSet::saveSchool()
{
    return ::saveSchool({txtRegion->text(), txtregionCode->text(), txtSchool->text(), txtSchoolcode->text()});
}

void frmSysSet::CmdSchoolSave_Click()
{
    // The button stays enabled for a user whose boxes are read only, so the right is asked for
    // here.
    if (!mayWriteSchoolWide(QStringLiteral("学校定义")))
        return;
    try {
        // A false result is taken to mean that the school name is missing, while a failing
        // database comes as an exception.
        if (saveSchool())
            msgInfo(QStringLiteral("成功保存!"));
        else
            msgBox(QStringLiteral("请输入学校名称!"), MsgButtons::Ok, MsgIcon::Question);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("学校属性没有保存："));
    }
}

// ---- 考试类型 ----------------------------------------------------------------------

QWidget *frmSysSet::buildTesttPage()
{
    auto *page = new QWidget;
    gridTestt = new BoundGrid(page);
    gridTestt->setObjectName(QStringLiteral("gridTestt"));
    RecordsetModel *model = gridTestt->model();
    // Without rights for the whole school the grid still lists the names, but its column is locked
    // and rows can be neither added nor deleted.
    const bool mine = m_rights.all();
    model->allowAddNew = mine;
    model->allowDelete = mine;
    GridColumn name;
    name.caption = QStringLiteral("考试类型");
    name.dataField = QStringLiteral("Tname");
    name.width = fontMetrics().horizontalAdvance(QStringLiteral("一二三四五六七八九十")) + 24;
    name.locked = !mine;
    gridTestt->setColumns({name});
    model->beforeColUpdate = [this, model](int, QVariant &value, bool &cancel) {
        // Whatever brings the text: keys, a paste, a fill.
        if (!mayWriteSchoolWide(QStringLiteral("考试类型"))) {
            cancel = true;
            return;
        }
        // value is a reference: the trimmed text assigned to it at the end takes the place of what
        // was typed. Setting cancel refuses the change.
        const QString trimmed = trimmedTesttName(value);
        if (trimmed.isEmpty()) {
            // A name of blanks only names no exam type: a new line is not
            // added, a stored one keeps its name (删除 deletes it).
            cancel = true;
            // Blanks on the new line are dropped silently; the message is for a stored row whose
            // name was blanked.
            if (!model->isNewRowLine(model->editRow()))
                msgError(QStringLiteral("考试类型的名称不能为空!"));
            return;
        }
        value = trimmed;
    };

    CmdOutPut = namedButton(page, "导出", "CmdOutPut", "导出考试类型数据");
    CmdImport = namedButton(page, "导入", "CmdImport", "导入Excel考试类型数据");
    cmdDelTestt = namedButton(page, "删除", "cmdDelTestt", "删除指定记录(不可恢复)");
    CmdTesttQuit = namedButton(page, "返回", "CmdTesttQuit");
    connect(CmdOutPut, &QPushButton::clicked, this, &frmSysSet::CmdOutPut_Click);
    connect(CmdImport, &QPushButton::clicked, this, &frmSysSet::CmdImport_Click);
    connect(cmdDelTestt, &QPushButton::clicked, this, &frmSysSet::cmdDelTestt_Click);
    connect(CmdTesttQuit, &QPushButton::clicked, this, [this] { close(); });

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CmdOutPut, CmdImport, cmdDelTestt, CmdTesttQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(captionLabel(QStringLiteral("考试类型"), page));
    left->addWidget(gridTestt, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

void frmSysSet::iniTesttGrid()
{
    gridTestt->setRecordset(std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM [testt]")), true);
}

void frmSysSet::cmdDelTestt_Click()
{
    // Committed first, so that the current row and the name in the question are those after the
    // typed text was taken. The new line and a row without a name are left alone.
    gridTestt->commit();
    const int row = gridTestt->currentRow();
    if (row < 0 || gridTestt->model()->isNewRowLine(row))
        return;
    const QString name = gridTestt->text(row, 0);
    if (name.isEmpty())
        return;
    if (!mayWriteSchoolWide(QStringLiteral("考试类型")))
        return;
    if (!msgYesNo(QStringLiteral("您确定要删除[") + name + QStringLiteral("](不可恢复)吗?")))
        return;
    gridTestt->model()->deleteRows({row});
}

void frmSysSet::CmdImport_Click()
{
    // A name still being typed is committed before the import starts. The grid is read again only
    // if importTesttButton returns true.
    gridTestt->commit();
    if (importTesttButton(progress(), m_rights))
        gridTestt->refresh();
}

void frmSysSet::CmdOutPut_Click()
{
    // Committed first, so that the export can include a name just typed.
    gridTestt->commit();
    exportTesttButton(progress());
}

// ---- 年级名称 ----------------------------------------------------------------------

QWidget *frmSysSet::buildGradePage()
{
    auto *page = new QWidget;
    GridNJ = new BoundGrid(page);
    GridNJ->setObjectName(QStringLiteral("GridNJ"));
    RecordsetModel *model = GridNJ->model();
    model->allowAddNew = false;
    model->allowDelete = false;
    // A grade's name is what every user's rights name it by.
    model->beforeColUpdate = [this](int, QVariant &, bool &cancel) {
        cancel = !mayWriteSchoolWide(QStringLiteral("年级名称"));
    };
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("年级名称年级")) + 24;
    GridColumn code;
    code.caption = QStringLiteral("年级代码");
    code.dataField = QStringLiteral("Gcode");
    code.width = w;
    // The code is locked for everyone, the name only for users without rights for the whole
    // school. As rows can be neither added nor deleted, this grid can rename grades and nothing
    // more.
    code.locked = true;
    GridColumn name;
    name.caption = QStringLiteral("年级名称");
    name.dataField = QStringLiteral("Grade");
    name.width = w;
    name.locked = !m_rights.all();
    GridNJ->setColumns({code, name});

    cmdReset = namedButton(page, "恢复", "cmdReset", "恢复系统默认值");
    CmdRefrsh = namedButton(page, "刷新", "CmdRefrsh");
    QPushButton *quit = quitButton(GradePage);
    connect(cmdReset, &QPushButton::clicked, this, &frmSysSet::cmdReset_Click);
    connect(CmdRefrsh, &QPushButton::clicked, this, &frmSysSet::CmdRefrsh_Click);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdReset, CmdRefrsh, quit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(captionLabel(QStringLiteral("年级名称"), page));
    left->addWidget(GridNJ, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    return page;
}

// The order by rowid does not depend on the names, so two results can be compared place by place
// to notice a renamed grade. A null name counts as an empty one.
QStringList frmSysSet::gradeNames()
{
    QStringList names;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Grade] FROM [tGrade] ORDER BY rowid")))
        names << r.value(0).toString();
    return names;
}

void frmSysSet::iniGradeGrid()
{
    // Noted when the grid gets its rows; done compares the table with this list to see whether the
    // opener has to refill.
    m_gradeNamesShown = gradeNames();
    GridNJ->setRecordset(
        std::make_shared<Recordset>(gDB, QStringLiteral("SELECT * FROM [tGrade] ORDER BY [Gcode] ASC")), true);
}

void frmSysSet::refillGradeLists()
{
    // The boxes keep the grade they show: its place in the list, as the
    // names may just have changed.
    const int at = cmbNj->currentIndex();
    // If 初二 stood at place 1 and is now called 八年级, place 1 is chosen again and shows the new
    // name; a search for the old text would find nothing. With no earlier choice at is -1, and a
    // shorter list may lack the place; the box then stays as iniCmbGrade left it.
    ComboBoxAdapter grades(cmbNj);
    if (iniCmbGrade(grades) && at >= 0 && at < cmbNj->count())
        cmbNj->setCurrentIndex(at);
    if (m_refillOpenerGrades)
        m_refillOpenerGrades();
    // Noted last: if the opener's refill throws, the old list remains and done tries the refill
    // again. After a success done finds no difference and does not repeat it.
    m_gradeNamesShown = gradeNames();
}

void frmSysSet::cmdReset_Click()
{
    if (!mayWriteSchoolWide(QStringLiteral("年级名称")))
        return;
    // Committed before the restore, because a name still being edited could otherwise be written
    // over a restored one later.
    GridNJ->commit();
    try {
        restoreGradeNames();
        // The restore changes the table and not the grid, so the grid has to read its rows again.
        GridNJ->refresh();
        refillGradeLists();
    } catch (const DbError &e) {
        showError(e, QStringLiteral("年级名称没有恢复："));
        return;
    }
    msgInfo(QStringLiteral("恢复成功!"));
}

void frmSysSet::CmdRefrsh_Click()
{
    // A name being typed reaches the lists too.
    GridNJ->commit();
    // The grid itself is not read again, since the new names come from it. An error ends the click
    // before the success message.
    try {
        refillGradeLists();
    } catch (const DbError &e) {
        showError(e);
        return;
    }
    msgInfo(QStringLiteral("刷新成功!"));
}
