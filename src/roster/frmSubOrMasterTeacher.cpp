/*
 * Builds and runs an editor for the class and teacher rows of one school year and grade. A change
 * of either picker resets the rights in m_rights, locks the subject columns accordingly and binds
 * the rows again. Cell changes, row writes and row deletions pass through callbacks that ask
 * m_rights first, and pasting uses its guard as well. m_rights must therefore exist before the
 * pickers are filled, which the constructor does last. Closing goes through done(), which lets the
 * grid finish its row and then clears blank records once.
 */
#include "frmSubOrMasterTeacher.h"
#include "PickBox.h"
#include "RosterColumns.h"
#include "RosterRights.h"
#include "shell/RightsModel.h"
#include "shell/TeacherRights.h"

#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/GridRowChecks.h"
#include "core/ScoreRows.h"
#include "core/TeacherGrid.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridCommands.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "sheet/frmmain.h"
#include "shell/WorkbookButtons.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Zero-based position of the class column in the grid. The rights checks, the storing of a class
// cell and the delete question depend on it, so it must match the column order iniTeGridColumns
// sets up.
constexpr int kClsColumn = 2;

} // namespace

// The pickers' handlers are attached early but work on grid and m_rights, which are made further
// down. For that reason nothing is picked until iniTeForm, the last call.
frmSubOrMasterTeacher::frmSubOrMasterTeacher(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSubOrMasterTeacher"));
    setWindowTitle(QStringLiteral("科任老师、班主任定义表"));

    cmbXL = new QComboBox(this);
    cmbNJ = new QComboBox(this);
    cmbXL->setMinimumContentsLength(14);
    cmbNJ->setMinimumContentsLength(8);
    m_year = std::make_unique<PickBox>(cmbXL, [this] { cmbXL_Click(); });
    m_grade = std::make_unique<PickBox>(cmbNJ, [this] { cmbNJ_Click(); });
    auto *selectors = new QHBoxLayout;
    selectors->addWidget(new QLabel(QStringLiteral("学年:"), this));
    selectors->addWidget(cmbXL);
    selectors->addWidget(new QLabel(QStringLiteral("年级:"), this));
    selectors->addWidget(cmbNJ);
    selectors->addStretch(1);

    gridCaption = new QLabel(this);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    // Lets the user add a class by typing into a new row; such a row passes the same callbacks as
    // an existing one.
    grid->model()->allowAddNew = true;
    grid->setSplitBoxVisible(true);
    grid->setColumnSelectionByHeader(false);
    grid->enterDirection = BoundGrid::EnterDirection::Right;
    try {
        // The width handed over is twice that of a six-character sample, so room for about twelve
        // Chinese characters in the dialog's font.
        iniTeGridColumns(*grid->model(), 2 * fontMetrics().horizontalAdvance(QStringLiteral("语文老师语文")));
    } catch (const DbError &e) {
        showError(e);
    }
    grid->fitCaptions();
    pro = progressBar(this);
    pro->hide();
    Label2 = new QLabel(QStringLiteral("可拉动左下方的黑色小方块以便产生水平固定列"), this);
    lbltips = new QLabel(QStringLiteral("请您输入班级(正整数),当前记录才能被自动保存"), this);
    lbltips->hide();

    cmdImport = namedButton(this, "导入", "cmdImport", "导入Excel教师信息数据");
    cmdOutPut = namedButton(this, "导出", "cmdOutPut", "导出教师信息数据");
    cmdDel = namedButton(this, "删除", "cmdDel", "删除指定记录(不可恢复)");
    cmdDisplayOrHideFields = namedButton(this, "字段", "cmdDisplayOrHideFields", "显示或隐藏字段");
    CmdEnterFX = namedButton(this, "横向", "CmdEnterFX", "改变回车后光标的方向");
    cmdHelp = namedButton(this, "帮助", "cmdHelp");
    cmdQuit = namedButton(this, "返回", "cmdQuit");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdImport, cmdOutPut, cmdDel, cmdDisplayOrHideFields, CmdEnterFX, cmdHelp, cmdQuit})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(selectors);
    layout->addWidget(gridCaption);
    layout->addWidget(grid, 1);
    layout->addWidget(pro);
    layout->addWidget(Label2);
    layout->addWidget(lbltips);
    layout->addLayout(buttons);

    // Must come before iniTeForm: a pick there runs cmbXL_Click, which uses m_rights without
    // testing it for null.
    guardTeGrid();
    connectControls();
    resize(900, 520);
    iniTeForm();
}

// Defined here because PickBox and RosterRights are incomplete types in the header, and the
// unique_ptr members need them complete to delete them.
frmSubOrMasterTeacher::~frmSubOrMasterTeacher() = default;

// The grid's writes, each asked about the user's rights first.
void frmSubOrMasterTeacher::guardTeGrid()
{
    RecordsetModel *model = grid->model();
    m_rights = std::make_unique<RosterRights>(kClsColumn);
    m_rights->install(*grid);
    // A teacher cell is its class's and its subject's.
    m_rights->columnSubject = [model](int col) { return teColumnSubject(*model, col); };
    watchRowsDeletedElsewhere(*model);
    // Last check before a row is written; an empty text means the row may go in. On a refusal the
    // write is stopped and the row's edit dropped before the message opens, so the modal box does
    // not stand over a row that is still pending.
    model->beforeUpdate = [this, model](int row, bool &cancel) {
        const QString why = teCommitRefusal(*model, row, m_rights->grade(), m_rights->rights());
        if (why.isEmpty())
            return;
        cancel = true;
        model->cancelRow();
        msgError(why);
    };
    // Edits the list of rows in place: the ones the user may not delete are taken out and noted,
    // and the rest stay for deletion. With rows 3, 4 and 5 selected and 4 outside the rights, the
    // list becomes 3 and 5, and one message tells about the row left alone.
    grid->beforeDeleteRows = [this, model](QList<int> &rows) {
        RightsLeftAlone left;
        rows.removeIf([&](int row) {
            const QStringList outside = teDeleteOutside(*model, row, m_rights->grade(), m_rights->rights());
            if (outside.isEmpty())
                return false;
            left.note(outside);
            return true;
        });
        if (left.count > 0)
            msgError(left.message(QStringLiteral("行")));
    };
    // Asks the rights about the new value first and returns on a refusal, so storeTeClassCell does
    // not see a class the user may not write. The last argument is 0 because this editor has no
    // list of classes to take a chosen class from; the student list passes its selected class
    // there.
    model->beforeColUpdate = [this, model](int col, QVariant &value, bool &cancel) {
        if (!m_rights->allowCell(*model, model->editRow(), col, value, 0)) {
            cancel = true;
            return;
        }
        if (col == kClsColumn)
            storeTeClassCell(*model, model->editRow(), value, cmbXL->currentText(), cmbNJ->currentText());
    };
}

// The buttons, the grid's clicks and its pop-up menu.
void frmSubOrMasterTeacher::connectControls()
{
    // Both entries get an object name through the action that addAction returns, which lets them
    // be looked up by name like the buttons.
    mnu_Function = new QMenu(QStringLiteral("常用功能"), this);
    mnu_Function->addAction(QStringLiteral("复制数据"), this, &frmSubOrMasterTeacher::mnu_copy_Click)
        ->setObjectName(QStringLiteral("mnu_copy"));
    mnu_Function->addAction(QStringLiteral("粘贴数据"), this, &frmSubOrMasterTeacher::mnu_paste_Click)
        ->setObjectName(QStringLiteral("mnu_paste"));

    connect(grid, &BoundGrid::clicked, this, &frmSubOrMasterTeacher::grid_Click);
    // The position comes with the signal, so the menu opens where the mouse was pressed. Other
    // buttons are left to the grid.
    connect(grid, &BoundGrid::cellMousePressed, this, [this](Qt::MouseButton b, const QPoint &at) {
        if (b == Qt::RightButton)
            mnu_Function->popup(at);
    });
    connect(cmdImport, &QPushButton::clicked, this, &frmSubOrMasterTeacher::cmdImport_Click);
    connect(cmdOutPut, &QPushButton::clicked, this, &frmSubOrMasterTeacher::cmdOutPut_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frmSubOrMasterTeacher::cmdDel_Click);
    connect(cmdDisplayOrHideFields, &QPushButton::clicked, this, &frmSubOrMasterTeacher::cmdDisplayOrHideFields_Click);
    connect(CmdEnterFX, &QPushButton::clicked, this, &frmSubOrMasterTeacher::CmdEnterFX_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSubOrMasterTeacher::cmdHelp_Click);
    // Ends in done() by way of QDialog's handling of a close, so a refused row can still keep the
    // dialog open.
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });
}

// Fills the lists, then takes over the year and grade shown in the main window. Without a main
// window, or where its box is empty, the list keeps what filling it left. Each list is filled
// before its text is set, as the text has to be found among the entries.
void frmSubOrMasterTeacher::iniTeForm()
{
    try {
        iniCmbYear(*m_year);
        frmmain *w = frmmain::instance();
        if (w && !w->CmbYear->currentText().isEmpty())
            m_year->setText(w->CmbYear->currentText());
        iniCmbGrade(*m_grade);
        if (w && !w->cmbgrade->currentText().isEmpty())
            m_grade->setText(w->cmbgrade->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

// Also serves cmbNJ_Click. The steps build on each other: the rights depend on the grade, the
// column locks depend on the rights, and applyColumns brings the changed columns to the view
// before the new rows are bound.
void frmSubOrMasterTeacher::cmbXL_Click()
{
    try {
        m_rights->reset(cmbNJ->currentText());
        lockTeSubjectColumns(*grid->model(), m_rights->rights());
        grid->applyColumns();
        bindTteData(cmbXL->currentText(), cmbNJ->currentText(), *grid->model());
    } catch (const DbError &e) {
        showError(e);
    }
    // Outside the try block, so the caption matches the pickers even if the rows could not be
    // loaded.
    setTeGridCaption();
}

void frmSubOrMasterTeacher::setTeGridCaption()
{
    gridCaption->setText(teGridCaption(cmbXL->currentText(), cmbNJ->currentText()));
}

// The message about a missing grade is a reminder and does not end the method; the selection mode
// is set either way.
void frmSubOrMasterTeacher::grid_Click()
{
    if (cmbNJ->currentText().isEmpty())
        msgInfo(QStringLiteral("请您选择年级！谢谢！"));
    grid->setSelectionMode(BoundGrid::SelectionMode::Simple);
}

// A row without a class is passed over silently, as is a click with no current row. The rights are
// checked before the question, so the user is not asked to confirm a deletion that would then be
// refused.
void frmSubOrMasterTeacher::cmdDel_Click()
{
    const int row = grid->currentRow();
    if (row < 0)
        return;
    const QString cls = grid->text(row, kClsColumn);
    if (cls.isEmpty())
        return;
    // The row goes with every subject's teacher it holds.
    if (const QString why = teDeleteRefusal(*grid->model(), row, m_rights->grade(), m_rights->rights());
        !why.isEmpty()) {
        msgError(why);
        return;
    }
    if (msgYesNo(QStringLiteral("您确定要删除[") + cls + QStringLiteral("]班的定义记录吗?")))
        grid->model()->deleteRows({row});
}

void frmSubOrMasterTeacher::mnu_copy_Click()
{
    copyGridSelection(*grid);
}

// The guard decides for each cell whether the user may change it. The cells it left alone are
// reported in one message afterwards, and that message is skipped when the paste itself reports
// failure.
void frmSubOrMasterTeacher::mnu_paste_Click()
{
    if (pasteGridSelection(*grid, gDB, {getClipboardCell, m_rights->guard(*grid->model(), {})}))
        m_rights->tellLeftAlone();
}

// Pairs the bar's visibility with its value. The value is cut to a whole number, so 42.9 shows as
// 42. Both callbacks capture this dialog and must not be kept beyond its lifetime.
Progress frmSubOrMasterTeacher::progress()
{
    return Progress{[this](bool v) { pro->setVisible(v); }, [this](double v) { pro->setValue(int(v)); }};
}

void frmSubOrMasterTeacher::cmdImport_Click()
{
    // What is being typed goes in first, so that the import replaces it
    // rather than being overwritten by it afterwards.
    grid->commit();
    // The import writes to the tables rather than to the grid, so the rows are read again when it
    // reports success.
    if (importTeButton(cmbXL->currentText(), cmbNJ->currentText(), progress(), WriteRights()))
        grid->refresh();
}

void frmSubOrMasterTeacher::cmdOutPut_Click()
{
    // Writes the row being typed first, so that the export can include it.
    grid->commit();
    exportTeButton(cmbXL->currentText(), cmbNJ->currentText(), progress());
}

// The direction is kept in the grid and the button's text has to agree with it, so one helper
// changes both. The constructor starts them off as Right and 横向.
void frmSubOrMasterTeacher::CmdEnterFX_Click()
{
    toggleEnterDirection(*grid, CmdEnterFX);
}

void frmSubOrMasterTeacher::cmdHelp_Click()
{
    const bool shown = lbltips->isVisibleTo(this);
    lbltips->setVisible(!shown);
    cmdHelp->setText(shown ? QStringLiteral("帮助") : QStringLiteral("隐藏"));
}

void frmSubOrMasterTeacher::cmdDisplayOrHideFields_Click()
{
    // The dialog works directly on this grid and is modal, so the grid cannot change or go away
    // beneath it.
    frmHideOrDisplayTe dialog(*grid, this);
    dialog.exec();
}

void frmSubOrMasterTeacher::done(int result)
{
    // The clean-up runs once; a later call goes straight to QDialog::done. The grid's row is tried
    // before the flag is set, so after a refusal the next attempt to close checks the row again.
    if (!m_unloaded) {
        // A row the file refuses keeps the table open, as typed.
        if (!grid->leave())
            return;
        // Set before the deletion: if that fails, the error is shown once and the dialog still
        // closes.
        m_unloaded = true;
        try {
            // Placeholders outside a limited user's rights wait for the administrator.
            if (RightsModel::current().all)
                delBlankRecords(QStringLiteral("tte"));
        } catch (const DbError &e) {
            showError(e);
        }
    }
    QDialog::done(result);
}
