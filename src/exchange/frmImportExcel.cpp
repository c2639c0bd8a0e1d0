/*
 * Builds and runs the dialog that reads exam scores from a workbook into the database; an
 * ImportDialogSettings value supplies the layout, the import routine and the switches, so derived
 * dialogs add no logic. The constructor makes the widgets and ends in Form_Load, which fills the
 * boxes, presets the exam and binds the subject mapping in tSubsRelation to the grid. The mapping
 * is edited and stored through the grid, and each change refreshes the preview label.
 * CmdImport_Click checks the choices, stores the pending grid edit, runs the import and reports
 * the result. Leaving by cmdQuit_Click closes the grid first and may then restart the program.
 */
#include "frmImportExcel.h"
#include "DialogBoxes.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreImport.h"
#include "frmExcelDataFormat.h"

#include "core/ListFillers.h"
#include "entry/EntryKit.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookError.h"
#include "sheet/frmmain.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The main window's selector, empty when there is no main window.
QString mainSelectorText(QComboBox *frmmain::*box)
{
    // Both the window and its box may be null. The empty result is harmless, because presetExam
    // passes over empty texts and leaves that box as the filler set it.
    const frmmain *window = frmmain::instance();
    return window && window->*box ? (window->*box)->currentText() : QString();
}

QComboBox *combo(QWidget *parent, bool editable)
{
    auto *box = new QComboBox(parent);
    box->setEditable(editable);
    box->setMinimumWidth(110);
    return box;
}

// The steps of the start-up go on past a failure each.
template <typename F>
void tryStep(F &&step)
{
    // Each step has its own try, so a failed year list does not keep the exam types from loading.
    // Only DbError is swallowed; any other exception leaves the constructor.
    try {
        step();
    } catch (const DbError &e) {
        // The dialog opens with what the other steps filled in.
        logPassed(e, "import dialog start-up step failed");
    }
}

} // namespace

namespace {

ImportDialogSettings plainSettings()
{
    // The fields not set here keep their defaults: a grade is chosen, the mapping can be edited,
    // the exam comes from the main window and 返回 restarts the program.
    ImportDialogSettings s;
    s.caption = QStringLiteral("导入Excel数据");
    s.layout = &plainScoreLayout();
    s.import = importScoresFromExcel;
    s.tips = [](QWidget *parent) {
        // The format dialog lives on the stack; exec() returns only when it is closed, so it is
        // never destroyed while on screen.
        frmExcelDataFormat format(parent);
        format.exec();
    };
    s.successText = QStringLiteral("成绩数据导入成功,强烈建议您重新启动该程序以便生效！谢谢!");
    return s;
}

} // namespace

frmImportExcel::frmImportExcel(QWidget *parent) : frmImportExcel(plainSettings(), parent) {}

// The settings must be in place before the body runs, as captions, visibility and the mapping grid
// all depend on them. The layout is held as a plain pointer and must outlive the dialog.
frmImportExcel::frmImportExcel(ImportDialogSettings settings, QWidget *parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setWindowTitle(m_settings.caption);
    txtLoadFile = labelBox(QStringLiteral("外部文件"), this);
    txtFiletips = shownBox(this);
    Text2 = labelBox(QStringLiteral("工作表"), this);
    txtSheetTips = shownBox(this);
    Text1 = labelBox(QStringLiteral("导入为"), this);
    txtTips = shownBox(this);
    CmbXL = combo(this, true);
    CmbXueqi = combo(this, true);
    CmbTestt = combo(this, true);
    cmbNj = combo(this, false);
    txtRows = rowLimitBox(this);
    Label1 = new QLabel(QStringLiteral("人"), this);
    txtPath = new QLineEdit(this);
    txtSheet = new QLineEdit(this);
    // These two boxes are never shown by this class: they carry the file path and sheet name from
    // the opener to CmdImport_Click. Being hidden, they take no room in the layout.
    txtPath->setVisible(false);
    txtSheet->setVisible(false);
    Frame1 = new QGroupBox(this);
    grid = new BoundGrid(Frame1);
    // The mapping rows can be changed but neither added nor deleted by hand; emptying a system
    // subject is the way to leave a caption out.
    grid->model()->allowAddNew = false;
    grid->model()->allowDelete = false;
    lblNewSubjects = new QLabel(Frame1);
    lblNewSubjects->setWordWrap(true);
    Pro = progressBar(this);
    Pro->setRange(0, 100);
    Pro->setVisible(false);
    CmdImport = new QPushButton(QStringLiteral("导入"), this);
    cmdTips = new QPushButton(QStringLiteral("说明"), this);
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    // An empty std::function converts to false, so a dialog without a format description shows no
    // 说明 button.
    cmdTips->setVisible(bool(m_settings.tips));
    // The grade box exists even when hidden, so the code that fills or reads the four boxes needs
    // no null check.
    cmbNj->setVisible(m_settings.gradeChoice);
    // Enter ends typing in a box; it must not start the import or the restart.
    for (QPushButton *b : {CmdImport, cmdTips, cmdQuit})
        b->setAutoDefault(false);

    auto *lines = new QGridLayout;
    lines->addWidget(txtLoadFile, 0, 0);
    lines->addWidget(txtFiletips, 0, 1);
    lines->addWidget(Text2, 1, 0);
    lines->addWidget(txtSheetTips, 1, 1);
    lines->addWidget(Text1, 2, 0);
    lines->addWidget(txtTips, 2, 1);
    auto *choices = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{CmbXL, CmbXueqi, CmbTestt, cmbNj, txtRows, Label1})
        choices->addWidget(w);
    choices->addStretch();
    auto *frame = new QVBoxLayout(Frame1);
    frame->addWidget(grid);
    frame->addWidget(lblNewSubjects);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Pro, 1);
    buttons->addWidget(CmdImport);
    buttons->addWidget(cmdTips);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lines);
    layout->addLayout(choices);
    layout->addWidget(Frame1, 1);
    layout->addWidget(txtPath);
    layout->addWidget(txtSheet);
    layout->addLayout(buttons);
    resize(640, 460);

    // Connected before Form_Load, so choices made while the boxes are being filled already reach
    // the title line.
    for (QComboBox *box : {CmbXL, CmbXueqi, CmbTestt, cmbNj})
        connect(box, &QComboBox::currentTextChanged, this, &frmImportExcel::showImportTips);
    connect(CmdImport, &QPushButton::clicked, this, &frmImportExcel::CmdImport_Click);
    connect(cmdTips, &QPushButton::clicked, this, &frmImportExcel::cmdTips_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmImportExcel::cmdQuit_Click);

    // Last step, because it uses all the widgets and hooks made above.
    Form_Load();
}

frmImportExcel::~frmImportExcel() = default;

void frmImportExcel::Form_Load()
{
    iniImportForm();
}

void frmImportExcel::iniImportForm()
{
    ComboBoxAdapter year(CmbXL), xueqi(CmbXueqi), testt(CmbTestt), grade(cmbNj);
    tryStep([&] { iniCmbYear(year); });
    tryStep([&] { iniCmbXueqi(xueqi); });
    tryStep([&] { iniCmbTestt(testt); });
    if (m_settings.gradeChoice)
        tryStep([&] {
            // Filling and trimming the grade list form one step: if the filler throws,
            // keepWritableGrades is not run either.
            iniCmbGrade(grade);
            keepWritableGrades(cmbNj);
        });
    // The filler chooses no grade; a combo box picks its first item itself.
    cmbNj->setCurrentIndex(-1);
    // Scores from a file are most often those of the class division. The
    // dialog by room takes its exam from the window that opens it.
    if (m_settings.fromMainWindow)
        presetExam(mainSelectorText(&frmmain::CmbYear), mainSelectorText(&frmmain::CmbXueqi),
                   QStringLiteral("分班成绩"),
                   m_settings.gradeChoice ? mainSelectorText(&frmmain::cmbgrade) : QString());
    // Called directly as well, since no change signal comes when the presets leave every box as it
    // was.
    showImportTips();
    // The columns and update hooks are set before any rows arrive. If the rows cannot be read, the
    // dialog still opens, with the configured grid unfilled.
    iniSubsRelationGrid();
    tryStep([&] { bindSubsRelation(); });
}

// Texts and boxes are paired by position, so both arrays must keep the same order. Without a main
// window the texts are "", "", "分班成绩", "" and only CmbTestt is set.
void frmImportExcel::presetExam(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    ComboBoxAdapter boxes[] = {ComboBoxAdapter(CmbXL), ComboBoxAdapter(CmbXueqi), ComboBoxAdapter(CmbTestt),
                               ComboBoxAdapter(cmbNj)};
    const QString texts[] = {year, xueqi, testt, grade};
    for (int i = 0; i < 4; ++i)
        if (!texts[i].isEmpty())
            boxes[i].setText(texts[i]);
}

void frmImportExcel::showImportTips()
{
    txtTips->setText(CmbXL->currentText() + CmbXueqi->currentText()
                     + (m_settings.gradeChoice ? cmbNj->currentText() : QString()) + CmbTestt->currentText());
}

void frmImportExcel::iniSubsRelationGrid()
{
    // The dataField names must match columns of tSubsRelation, which bindSubsRelation selects
    // whole.
    GridColumn excel;
    excel.caption = QStringLiteral("Excel中的科目");
    excel.dataField = QStringLiteral("ExcelSubs");
    excel.width = 180;
    excel.locked = true;
    GridColumn sys;
    sys.caption = QStringLiteral("系统内的科目");
    sys.dataField = QStringLiteral("SysSubs");
    sys.width = 180;
    // Two-paper captions name their columns themselves: shown, not edited.
    sys.locked = !m_settings.mappingEditable;
    GridColumn imported;
    imported.caption = QStringLiteral("是否导入");
    imported.dataField = QStringLiteral("blnImport");
    imported.visible = false;
    imported.locked = true;
    imported.allowSizing = false;
    // The order fixes the column numbers: the system subject is column 1 here and in
    // clearMappingCells. Moving a column means changing both constants.
    grid->setColumns({excel, sys, imported});
    // An emptied system subject leaves its caption out of the import.
    const int sysColumn = 1;
    // Blanks count as empty: "  " trims to "" and becomes a null QVariant, the same value that
    // clearMappingCells writes.
    grid->model()->beforeColUpdate = [sysColumn](int col, QVariant &value, bool &) {
        if (col == sysColumn && value.toString().trimmed().isEmpty())
            value = QVariant();
    };
    grid->model()->afterUpdate = [this](int) { showMappingPreview(); };
    // Without the filter the Delete key keeps the grid's own handling, so the locked two-paper
    // mapping is not emptied through clearMappingCells.
    if (m_settings.mappingEditable)
        grid->view()->installEventFilter(this);
}

bool frmImportExcel::eventFilter(QObject *watched, QEvent *event)
{
    // Taken over only when no rows are selected; with selected rows the key goes on to the grid.
    // Returning true ends the handling, so the view does not act on the same key press.
    if (watched == grid->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && grid->selectedRows().isEmpty()) {
        clearMappingCells();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmImportExcel::clearMappingCells()
{
    const int sysColumn = 1;
    // Without a selected block the range is the current row alone. If there is no current row
    // (-1), the loop would run from 0 to -1 and so does nothing.
    int top = grid->currentRow(), bottom = top;
    if (const QRect block = grid->selectedBlock(); !block.isEmpty()) {
        // The block must cover the system column. A block over columns 0 to 1 and rows 2 to 4
        // empties column 1 of rows 2, 3 and 4; one over column 0 alone changes nothing.
        if (block.left() > sysColumn || block.right() < sysColumn)
            return;
        top = block.top();
        bottom = block.bottom();
    } else if (grid->currentColumn() != sysColumn) {
        return;
    }
    try {
        // The bound storedRowCount() keeps the loop to rows that are stored, even if the selection
        // reaches further.
        for (int row = std::max(top, 0); row <= bottom && row < grid->model()->storedRowCount(); ++row) {
            // Each row is committed before the next one is touched. When a commit is refused or
            // throws, the loop ends and the rows already done stay emptied.
            grid->setValue(row, sysColumn, QVariant());
            if (!grid->commit())
                break;
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("科目对应关系没有保存："));
    }
    // Needed after a failure too, since earlier rows of the block may have been changed.
    showMappingPreview();
}

void frmImportExcel::showMappingPreview()
{
    MappingPreview preview;
    try {
        // Only the layout is passed, so text still being typed in the grid is not part of the
        // preview; it is refreshed after each update.
        preview = previewMapping(*m_settings.layout);
    } catch (const DbError &e) {
        // The preview then stays empty and the label is cleared, rather than showing an outdated
        // list.
        logPassed(e, "mapping preview not shown");
    }
    QStringList parts;
    if (!preview.newSubjects.isEmpty())
        parts << QStringLiteral("将成为新科目：") + preview.newSubjects.join(QStringLiteral("、"));
    if (!preview.leftOut.isEmpty())
        parts << QStringLiteral("不导入：") + preview.leftOut.join(QStringLiteral("、"));
    // With new subjects A and B and C left out, the label reads "将成为新科目：A、B；不导入：C". With both
    // lists empty it is blank.
    lblNewSubjects->setText(parts.join(QStringLiteral("；")));
}

void frmImportExcel::bindSubsRelation()
{
    // The grid shares ownership of the recordset; cmdQuit_Click has to close the grid before the
    // database is reopened.
    grid->setRecordset(std::make_shared<Recordset>(gDB, QStringLiteral("Select * from tSubsRelation")), true);
    showMappingPreview();
}

int frmImportExcel::lastRow() const
{
    return rowLimitOf(txtRows);
}

void frmImportExcel::cmdTips_Click()
{
    if (m_settings.tips)
        m_settings.tips(this);
}

// The order matters: everything that can refuse the import comes before the main window's grid is
// released, so a refused import leaves that window untouched.
void frmImportExcel::CmdImport_Click()
{
    if (!takeNumberBox(txtRows))
        return;
    const int last = lastRow();
    if (CmbTestt->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定考试类型"));
        return;
    }
    if (m_settings.gradeChoice && cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定要导到哪一年级!"));
        return;
    }
    // A typed year, semester or exam type must be one the main window lists.
    QString year = CmbXL->currentText(), xueqi = CmbXueqi->currentText(), testt = CmbTestt->currentText();
    try {
        // The same three locals later go into the Exam, so what is checked here is what is
        // imported.
        if (const QString why = examChoiceProblem(year, xueqi, testt); !why.isEmpty()) {
            msgInfo(why);
            return;
        }
    } catch (const DbError &e) {
        showError(e, QStringLiteral("成绩数据没有导入，数据库没有任何改动。\n"));
        return;
    }
    // A mapping typed into the grid counts only once it is stored.
    if (!grid->commit())
        return;
    // The main window's grid lets go of the score rows whose tables change;
    // by room no column changes and the program goes on without a restart.
    if (frmmain *window = frmmain::instance(); window && m_settings.restartOnReturn)
        window->releaseGrid();
    Pro->setVisible(true);
    // The bar takes whole numbers from 0 to 100, so fractions are cut off: 42.9 shows as 42.
    const Progress progress{[this](bool v) { Pro->setVisible(v); }, [this](double v) { Pro->setValue(int(v)); }};
    QString failure;
    ImportResult result;
    try {
        // Without a grade choice the exam carries an empty grade and 0, as the rows of the file
        // name their grades themselves.
        const Exam exam = m_settings.gradeChoice ? Exam::of(year, xueqi, testt, cmbNj->currentText())
                                                 : Exam{year, xueqi, testt, QString(), 0};
        result = m_settings.import(exam, txtPath->text(), txtSheet->text(), last, progress);
    } catch (const AppError &e) {
        failure = e.message();
    }
    // The bar is reset and hidden on both outcomes, before any message box holds up the method.
    Pro->setValue(0);
    Pro->setVisible(false);
    if (!failure.isEmpty()) {
        msgError(QStringLiteral("成绩数据没有导入，数据库没有任何改动。\n") + failure);
        return;
    }
    // What was not read comes first, before any word of success.
    const QString omissions = importOmissionsText(result);
    // The success text is used only if something was written. Otherwise the by-room layout
    // explains that no row matched a room and seat, and the other layouts say that no usable
    // scores were found.
    const QString heading =
        !result.wroteNothing() ? m_settings.successText
        : m_settings.layout->byRoom()
            ? QStringLiteral("没有导入任何成绩：Excel文件中没有与本次考试成绩记录的考场、座位号对应的行。")
            : QStringLiteral("Excel文件中没有可以导入的成绩数据。");
    const QString report = importReportText(result, 30, false);
    // The parts are separated by blank lines: omissions, heading, report. With no omissions the
    // text starts at the heading.
    msgInfo((omissions.isEmpty() ? QString() : omissions + QStringLiteral("\n\n")) + heading +
            QStringLiteral("\n\n") + report);
}

void frmImportExcel::cmdQuit_Click()
{
    // The grid's rows go before the database is closed and opened again.
    grid->close();
    // The dialog is hidden before the restart begins. By room, this is the last step.
    accept();
    // Unloads the main window and runs the start-up again.
    if (m_settings.restartOnReturn)
        restartProgram();
}

// Closing the window stores a pending mapping edit first. The result of the commit does not hold
// the window open, and the restart belongs to cmdQuit_Click alone.
void frmImportExcel::closeEvent(QCloseEvent *event)
{
    grid->commit();
    QDialog::closeEvent(event);
}
