/*
 * Builds and runs the student list editor of one year, grade and class. The year and grade give
 * the number of classes in txtClss, its text fills the class list, and the chosen class decides
 * which rows are bound to the grid. Edits, pastes and deletions are checked against m_rights,
 * which is reset for the grade before each ordinary binding. Import, export, format help and class
 * deletion are reached through static hooks that other code assigns. Closing goes through done(),
 * which has the grid finish its row before closeRollEditor tidies up.
 */
#include "frmsts.h"
#include "PickBox.h"
#include "RosterColumns.h"
#include "RosterRights.h"
#include "StudentRoster.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/GridRowChecks.h"
#include "core/ScoreRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "shell/RightsModel.h"
#include "platform/ui/DialogKit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridCommands.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookReader.h"
#include "sheet/GridRowWriters.h"
#include "sheet/frmmain.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

// The four hooks are static, so one assignment serves every instance. An empty one means the
// command is not available: refreshHooks disables its button and the click handler tests it again,
// because calling an empty std::function throws.
std::function<void(frmsts &, const QString &, const QString &)> frmsts::frmExcelSts;
std::function<bool(const QString &, const QString &, const QString &, int, const Progress &)> frmsts::exportStsToExcel;
std::function<void()> frmsts::frmExcelStsFormat;
std::function<void(frmsts &)> frmsts::frmDelSelCls;

// The pickers' handlers are attached at the start, but they use the grid, the class list and
// m_rights, which are created further down. The pickers are therefore filled by the last call,
// iniFrmsts.
frmsts::frmsts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsts"));
    setWindowTitle(QStringLiteral("学生名单编辑"));

    CmbXL = new QComboBox(this);
    cmbNj = new QComboBox(this);
    m_year = std::make_unique<PickBox>(CmbXL, [this] { CmbXL_Click(); });
    m_grade = std::make_unique<PickBox>(cmbNj, [this] { cmbNj_Click(); });
    // This starting text fills no class list by itself, as textChanged is connected further down.
    txtClss = new QLineEdit(QStringLiteral("10"), this);
    lstClss = new QListWidget(this);
    lstClss->setMaximumWidth(170);
    auto *left = new QVBoxLayout;
    left->addWidget(CmbXL);
    left->addWidget(cmbNj);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("班级总数:"), this));
    count->addWidget(txtClss);
    left->addLayout(count);
    left->addWidget(lstClss, 1);

    gridCaption = new QLabel(this);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    // Pixels per centimetre, for column widths given in centimetres: at 96 dots per inch this is
    // 96 / 2.54, about 37.8.
    const double perCm = logicalDpiX() / 2.54;
    iniStsGridColumns(*grid->model(), perCm);
    // Wide enough for a four-character name and a ten-digit code.
    const int nameWidth = fontMetrics().horizontalAdvance(QStringLiteral("欧阳明明")) + 12;
    const int codeWidth = fontMetrics().horizontalAdvance(QStringLiteral("G2026000000")) + 12;
    // The widths are raised where needed and never reduced, so a column that iniStsGridColumns
    // already made wider keeps its width. The first entry is spelled out as a std::pair to fix the
    // element type of the list.
    for (const auto &[col, width] : {std::pair{int(StsCol::Stname), nameWidth}, {int(StsCol::StCode), codeWidth},
                                      {int(StsCol::Zkh), codeWidth}, {int(StsCol::Bmh), codeWidth},
                                      {int(StsCol::Stfrom), nameWidth}})
        grid->column(col).width = std::max(grid->column(col).width, width);
    grid->fitCaptions();
    grid->model()->allowAddNew = true;
    grid->setSplitBoxVisible(true);
    grid->setColumnSelectionByHeader(false);
    grid->enterDirection = BoundGrid::EnterDirection::Right;
    // Tab then moves the focus out of the grid instead of going from cell to cell.
    grid->view()->setTabKeyNavigation(false);
    Pro = progressBar(this);
    Pro->hide();
    auto *middle = new QVBoxLayout;
    middle->addWidget(gridCaption);
    middle->addWidget(grid, 1);
    middle->addWidget(Pro);
    middle->addWidget(new QLabel(QStringLiteral("可拉动左下方的黑色小方块以便产生水平固定列"), this));

    CmdImport = namedButton(this, "导入名单", "CmdImport");
    CmdOutPut = namedButton(this, "导出名单", "CmdOutPut");
    cmddel = namedButton(this, "删除记录", "cmddel");
    CmdDelCls = namedButton(this, "删除班级", "CmdDelCls");
    Cmddisplay = namedButton(this, "显示字段", "Cmddisplay");
    CmdEnterFX = namedButton(this, "横向输入", "CmdEnterFX", "改变回车后光标的方向");
    CmdExcelDataFormat = namedButton(this, "Excel格式", "CmdExcelDataFormat");
    cmdQuit = namedButton(this, "返    回", "cmdQuit");
    auto *right = new QVBoxLayout;
    for (QPushButton *b : {CmdImport, CmdOutPut, cmddel, CmdDelCls, Cmddisplay, CmdEnterFX, CmdExcelDataFormat, cmdQuit})
        right->addWidget(b);
    right->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(middle, 1);
    layout->addLayout(right);

    pop_menu = new QMenu(QStringLiteral("常用功能"), this);
    pop_menu->addAction(QStringLiteral("升序排列"), this, &frmsts::mnu_sheng_Click)->setObjectName(QStringLiteral("mnu_sheng"));
    pop_menu->addAction(QStringLiteral("降序排列"), this, &frmsts::mnu_Desc_Click)->setObjectName(QStringLiteral("mnu_Desc"));
    pop_menu->addSeparator();
    pop_menu->addAction(QStringLiteral("隐藏字段"), this, &frmsts::mnu_Hidefield_Click)->setObjectName(QStringLiteral("mnu_Hidefield"));
    pop_menu->addAction(QStringLiteral("显示字段"), this, &frmsts::Cmddisplay_Click)->setObjectName(QStringLiteral("mnu_display"));
    pop_menu->addSeparator();
    pop_menu->addAction(QStringLiteral("复制数据"), this, &frmsts::mnu_Copy_Click)->setObjectName(QStringLiteral("mnu_Copy"));
    pop_menu->addAction(QStringLiteral("粘贴数据"), this, &frmsts::mnu_Paste_Click)->setObjectName(QStringLiteral("mnu_Paste"));
    mnu_Shortcut = new QMenu(QStringLiteral("快捷菜单"), this);
    mnu_Shortcut->addAction(QStringLiteral("复制数据"), this, &frmsts::mnu_Copy_Click)->setObjectName(QStringLiteral("mnu_Copyex"));
    mnu_Shortcut->addAction(QStringLiteral("粘贴数据"), this, &frmsts::mnu_Paste_Click)->setObjectName(QStringLiteral("mnu_Pasteex"));

    makeNumberBox(txtClss, QStringLiteral("班级总数"), NumberBox::WholePart);
    // Connected after the starting text is set, so the first class list comes from a pick or from
    // typing.
    connect(txtClss, &QLineEdit::textChanged, this, &frmsts::txtClss_Change);
    connectRowsPicker(*lstClss, *grid, [this] { lstClss_Click(); });
    connect(grid, &BoundGrid::clicked, this, &frmsts::grid_Click);
    // The menu's actions carry no column, so the clicked one is remembered here; sorting and
    // hiding read it from headerColumn later.
    connect(grid, &BoundGrid::headerClicked, this, [this](int col) {
        headerColumn = col;
        pop_menu->popup(QCursor::pos());
    });
    connect(grid, &BoundGrid::cellMousePressed, this, [this](Qt::MouseButton b, const QPoint &at) {
        if (b == Qt::RightButton)
            mnu_Shortcut->popup(at);
    });
    // The button in a cell opens the photo picker for that row; the column is not needed, since
    // photoButton_Click writes to a fixed one.
    grid->onCellButton = [this](int row, int) { photoButton_Click(row); };
    RecordsetModel *model = grid->model();
    // Has to exist before iniFrmsts, because the first binding already calls reset on it.
    m_rights = std::make_unique<RosterRights>(StsCol::Cls);
    m_rights->install(*grid);
    installStsRowWriter(*model);
    // A row goes into the roll only with a class and a number.
    watchRowsDeletedElsewhere(*model);
    // Two separate questions are asked about a row: whether it is locked for this user, and
    // whether its contents are complete enough to be stored.
    guardGridRows(
        *model, [this, model](int row) { return m_rights->rowLocked(*model, row); },
        [model](int row) { return rollRowRefusal(*model, row, StsCol::Cls, StsCol::Num); });
    // The order matters. A refused name ends the check with its own message; then stsNumCellValue
    // deals with the value in the light of the chosen class; last, the rights are asked about the
    // value as it stands after that step. The class chosen in the list goes along as a number.
    model->beforeColUpdate = [this, model](int col, QVariant &value, bool &cancel) {
        if (const QString why = nameCellRefusal(*model, model->editRow(), col, value); !why.isEmpty()) {
            cancel = true;
            msgError(why);
            return;
        }
        stsNumCellValue(col, value, classLabel());
        cancel = !m_rights->allowCell(*model, model->editRow(), col, value, getClsFromLabel(classLabel()));
    };
    // Database errors are caught inside the callback, because an exception must not travel out
    // through Qt's event handling.
    model->afterColUpdate = [this, model](int col) {
        try {
            afterStsCellChange(*model, model->editRow(), col, CmbXL->currentText(), cmbNj->currentText(), classLabel());
        } catch (const DbError &e) {
            showError(e);
        }
    };
    connect(cmddel, &QPushButton::clicked, this, &frmsts::cmddel_Click);
    connect(Cmddisplay, &QPushButton::clicked, this, &frmsts::Cmddisplay_Click);
    connect(CmdEnterFX, &QPushButton::clicked, this, &frmsts::CmdEnterFX_Click);
    connect(CmdImport, &QPushButton::clicked, this, &frmsts::CmdImport_Click);
    connect(CmdOutPut, &QPushButton::clicked, this, &frmsts::CmdOutPut_Click);
    connect(CmdExcelDataFormat, &QPushButton::clicked, this, &frmsts::CmdExcelDataFormat_Click);
    connect(CmdDelCls, &QPushButton::clicked, this, &frmsts::CmdDelCls_Click);
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });

    resize(1240, 640);
    // Sets the four buttons from the hooks assigned so far; a hook assigned while the dialog is
    // open needs another call of refreshHooks.
    refreshHooks();
    iniFrmsts();
}

// Defined where PickBox and RosterRights are complete types, which the unique_ptr members need for
// deleting them.
frmsts::~frmsts() = default;

void frmsts::refreshHooks()
{
    CmdImport->setEnabled(bool(frmExcelSts));
    CmdOutPut->setEnabled(bool(exportStsToExcel));
    CmdExcelDataFormat->setEnabled(bool(frmExcelStsFormat));
    CmdDelCls->setEnabled(bool(frmDelSelCls));
}

// Fills both lists and then takes over the main window's year and grade. Without a main window, or
// where its box is empty, the choice left by filling the list stays. A database error is shown and
// the dialog still opens.
void frmsts::iniFrmsts()
{
    try {
        iniCmbGrade(*m_grade);
        iniCmbYear(*m_year);
        if (frmmain *w = frmmain::instance()) {
            if (!w->CmbYear->currentText().isEmpty())
                m_year->setText(w->CmbYear->currentText());
            if (!w->cmbgrade->currentText().isEmpty())
                m_grade->setText(w->cmbgrade->currentText());
        }
    } catch (const DbError &e) {
        showError(e);
    }
}

// The text of the selected class, or an empty string when the list has no current entry. Callers
// pass the empty text on without testing it.
QString frmsts::classLabel() const
{
    const QListWidgetItem *item = lstClss->currentItem();
    return item ? item->text() : QString();
}

// Setting the class count normally starts a chain: the changed text refills the class list, which
// selects the first class and binds its rows. QLineEdit reports no change when the text is the
// same, though. Going from a grade with 8 classes to another with 8 leaves the list and the
// selection alone, and the direct call of bindStsRoster is what loads the new grade.
void frmsts::cmbNj_Click()
{
    setStsGridCaption();
    try {
        setStsClsCount();
        bindStsRoster();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmsts::CmbXL_Click()
{
    cmbNj_Click();
}

void frmsts::setStsGridCaption()
{
    gridCaption->setText(stsGridCaption(CmbXL->currentText(), cmbNj->currentText(), classLabel()));
}

// A result below 1 means there are no classes; the box is then emptied rather than showing 0,
// which also empties the class list.
void frmsts::setStsClsCount()
{
    const qint32 n = getMaxCls(CmbXL->currentText(), cmbNj->currentText());
    txtClss->setText(n < 1 ? QString() : QString::number(n));
}

// The inner call with the leading :: goes to the free function of the same name, which this member
// would otherwise hide. The rights are reset first, so the rows arrive under the rights of their
// own grade.
void frmsts::bindStsRoster()
{
    m_rights->reset(cmbNj->currentText());
    ::bindStsRoster(*grid->model(), CmbXL->currentText(), cmbNj->currentText(), classLabel());
}

// The caption is set again here because fillStsClsList returns early when there are no classes,
// and then lstClss_Click does not run to drop the old class from it.
void frmsts::txtClss_Change()
{
    fillStsClsList();
    setStsGridCaption();
}

void frmsts::fillStsClsList()
{
    // Without the blocker, clearing the list and setting its current row could each report a
    // selection and bind the rows again. One explicit call of lstClss_Click at the end does it
    // once. With no usable count the list stays empty and nothing is bound from here.
    const QSignalBlocker quiet(lstClss);
    lstClss->clear();
    const QStringList labels = stsClassLabels(numberBoxText(txtClss));
    if (labels.isEmpty())
        return;
    lstClss->addItems(labels);
    lstClss->setCurrentRow(0);
    lstClss_Click();
}

// Called by the list's picker and directly from fillStsClsList, whose signals are blocked.
// Database errors are caught here, so neither caller has to deal with them.
void frmsts::lstClss_Click()
{
    setStsGridCaption();
    try {
        bindStsRoster();
    } catch (const DbError &e) {
        showError(e);
    }
}

// Without a grade the method ends after the message. A missing class count is only pointed out,
// and the selection mode is still set.
void frmsts::grid_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您选择年级!"));
        return;
    }
    if (txtClss->text().isEmpty())
        msgInfo(QStringLiteral("请您输入班级总数!"));
    grid->setSelectionMode(BoundGrid::SelectionMode::Simple);
}

// The order is row, name, rights, question, deletion. A row without a name is passed over
// silently, since there is no student to ask about.
void frmsts::cmddel_Click()
{
    const int row = grid->currentRow();
    if (row < 0 || row >= grid->model()->rowCount())
        return;
    const QString name = grid->text(row, StsCol::Stname);
    if (name.isEmpty())
        return;
    // A row whose id is null, as one not stored yet may have, goes on with 0.
    const QVariant idCell = grid->value(row, StsCol::Id);
    const qint32 id = idCell.isNull() ? 0 : qint32(idCell.toLongLong());
    // The student goes with every score of every exam: the row's class, as
    // stored and as typed, and each of them must be the user's.
    QVector<int> classes;
    // A row stored in class 3 and retyped as 5 gives both 3 and 5, so retyping the class cannot
    // get round the check of the stored one. Texts that are not numbers are skipped. nearbyint
    // follows the current rounding mode, which by default takes 2.5 to 2.
    for (const QVariant &cls : {grid->model()->storedCell(row, StsCol::Cls), QVariant(grid->text(row, StsCol::Cls))})
        if (isNumericText(cls.toString()))
            classes << int(std::nearbyint(scoreValue(cls.toString())));
    // If the check itself fails on the database, the deletion is given up as well: without an
    // answer about the rights nothing may be removed.
    try {
        if (const QString why = rosterStudentRefusal(m_rights->rights(), m_rights->grade(), classes, id); !why.isEmpty()) {
            msgError(why);
            return;
        }
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除这名学生："));
        return;
    }
    if (!msgYesNo(stsDeleteQuestion(grid->text(row, StsCol::Cls), grid->text(row, StsCol::Num), name)))
        return;
    try {
        // The removal of the grid's row is handed over as a function, so deleteRosterStudent
        // decides when it happens relative to the student's other records. On an error the grid is
        // read again, because the row may already have gone from the display.
        deleteRosterStudent(id, [&] { return grid->model()->deleteRows({row}); });
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除这名学生："));
        grid->refresh();
    }
}

// The extra word is for the button's text, which here is 横向输入 and not just 横向 as in the teacher
// table.
void frmsts::CmdEnterFX_Click()
{
    toggleEnterDirection(*grid, CmdEnterFX, QStringLiteral("输入"));
}

void frmsts::Cmddisplay_Click()
{
    frmDisplayFields dialog(*grid, this);
    dialog.exec();
}

void frmsts::mnu_Hidefield_Click()
{
    // The remembered column can be unset or out of range, so it is tested before it is used as an
    // index.
    if (headerColumn < 0 || headerColumn >= grid->columnCount())
        return;
    grid->column(headerColumn).visible = false;
    // Changing the visible flag alters the column's description; the view follows when the columns
    // are applied.
    grid->applyColumns();
}

// Sorts by binding the rows again in the order of the clicked column's data field, not by moving
// rows in the grid. The rights need no reset, since the grade is the same. The order lasts until
// the next ordinary binding, which passes no sort field.
void frmsts::sortStsGrid(bool descending)
{
    if (headerColumn < 0 || headerColumn >= grid->columnCount())
        return;
    try {
        ::bindStsRoster(*grid->model(), CmbXL->currentText(), cmbNj->currentText(), classLabel(),
                        grid->column(headerColumn).dataField, descending);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmsts::mnu_Copy_Click()
{
    copyGridSelection(*grid);
}

void frmsts::mnu_Paste_Click()
{
    RecordsetModel &model = *grid->model();
    // The paste rules hold a pointer to this list and add to it while pasting, so it must live
    // until the paste is done.
    QStringList noName;
    if (!pasteGridSelection(*grid, gDB, {getClipboardCell, m_rights->guard(model, stsPasteRules(model, &noName))}))
        return;
    // Two kinds of refusal are told apart: cells outside the user's rights first, then the cells
    // the paste rules left unchanged, one to a line. Neither message appears when the paste
    // reports failure.
    m_rights->tellLeftAlone();
    if (!noName.isEmpty())
        msgError(QStringLiteral("以下单元格没有改动:\r\n") + noName.join(QStringLiteral("\r\n")));
}

void frmsts::photoButton_Click(int row)
{
    FileRequest request;
    request.title = QStringLiteral("打开学生相片");
    request.filter = QStringLiteral(
        "位图格式(*.bmp)|*.bmp|jpeg格式(*.jpg)|*.jpg|jpeg格式(*.jpeg)|*.jpeg|Gif格式(*.gif)|*.gif|所有格式(*.*)|*.*");
    // An empty path means the dialog was cancelled, and the cell keeps its value. Otherwise the
    // path goes into the cell as text; the picture itself is not read here.
    const QString path = fileDialog(request);
    if (!path.isEmpty())
        grid->setValue(row, StsCol::XpAddress, path);
}

// The questions come in order: grade, file, sheet. Cancelling the file or the sheet ends the
// import with nothing changed.
void frmsts::CmdImport_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        return;
    }
    if (!frmExcelSts)
        return;
    const QString path = openExcelFileDialog();
    if (path.isEmpty())
        return;
    QString sheet;
    try {
        // The workbook is open just for reading its sheet names. It goes out of scope with the try
        // block, before the import hook gets the path and opens the file for itself.
        const WorkbookReader book = WorkbookReader::open(path);
        sheet = frmlstSheet::chooseSheet(QDir::toNativeSeparators(path), book.sheetNames(), this);
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    if (!sheet.isEmpty())
        frmExcelSts(*this, path, sheet);
}

void frmsts::CmdOutPut_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        return;
    }
    // An empty class list means no class can be chosen, so there would be no class number to hand
    // to the export.
    if (lstClss->count() == 0) {
        msgInfo(CmbXL->currentText() + cmbNj->currentText()
                + QStringLiteral("尚未分班或者尚未输入、导入学生信息,不能进行导出操作!"));
        return;
    }
    if (!exportStsToExcel)
        return;
    const QString file = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    if (file.isEmpty())
        return;
    // Written after the file has been chosen, so cancelling the file dialog leaves the edit open,
    // and before the export, so that the export can find the row in the tables.
    grid->commit();
    Pro->show();
    Progress progress{[this](bool v) { Pro->setVisible(v); }, [this](double v) { Pro->setValue(int(v)); }};
    exportStsToExcel(file, CmbXL->currentText(), cmbNj->currentText(), getClsFromLabel(classLabel()), progress);
    // Hidden here too, whether or not the hook has used the visibility callback.
    Pro->hide();
}

void frmsts::CmdExcelDataFormat_Click()
{
    if (frmExcelStsFormat)
        frmExcelStsFormat();
}

void frmsts::CmdDelCls_Click()
{
    if (frmDelSelCls)
        frmDelSelCls(*this);
}

// The flag keeps the clean-up to one run even if done() is called again; it is set first, so a
// nested call returns at once.
void frmsts::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    closeRollEditor(*grid, CmbXL->currentText(), cmbNj->currentText());
}

// Takes the grid, year and grade as arguments and uses nothing of the dialog. The grid is closed
// first, so it no longer holds rows when the blank records are deleted. A database error in that
// deletion is shown and does not stop the main window from being updated.
void closeRollEditor(BoundGrid &grid, const QString &year, const QString &grade)
{
    grid.close();
    try {
        // Placeholders outside a limited user's rights wait for the administrator.
        if (RightsModel::current().all)
            delBlankRecords(QStringLiteral("txncn"));
    } catch (const DbError &e) {
        showError(e);
    }
    // The main window needs its classes read again just when it shows the same year and grade; for
    // another choice the edits here make no difference to its list.
    frmmain *w = frmmain::instance();
    if (w && w->CmbYear->currentText() == year && w->cmbgrade->currentText() == grade)
        w->refreshClasses();
}

// The first Escape drops the pending row and keeps the dialog open. With no pending row, or with a
// modifier held, the key goes to QDialog, where a plain Escape closes by way of done().
void frmsts::keyPressEvent(QKeyEvent *e)
{
    RecordsetModel *model = grid->model();
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && model->hasPendingRow()) {
        // Nothing of the row has reached a table yet: its name record goes
        // with the row when the row is stored.
        model->cancelRow();
        grid->view()->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The row is finished before Form_Unload, because that closes the grid and sets the flag. Once the
// flag is set, the test skips grid->leave(), so a repeated call does not ask a closed grid.
void frmsts::done(int result)
{
    // A row the file refuses keeps the list open, as typed, for a later try.
    if (!m_unloaded && !grid->leave())
        return;
    Form_Unload();
    QDialog::done(result);
}
