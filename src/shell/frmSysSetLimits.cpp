// The settings dialog's subject-limit and teacher pages.

#include "CommandRegistry.h"
#include "LevelLines.h"
#include "TeacherRights.h"
#include "WorkbookButtons.h"
#include "frmKaoshiScoresFile.h"
#include "frmSetDengjiBiaoQian.h"
#include "frmSysSet.h"

#include "core/GridBinding.h"
#include "core/ListUtils.h"
#include "core/GridRowChecks.h"
#include "core/SubDimEdits.h"
#include "SubDimConversion.h"
#include "SubDimDelete.h"
#include "core/TeacherGrid.h"
#include "platform/ui/DialogKit.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridCommands.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a framed, bold, centred label with no text. The two pages that use it get their wording
// later, from setSubDimGridCaption and setTeGridCaption.
QLabel *gridCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(3);
    // Qt hands the font out read-only, so a copy is made bold and set back on the label.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Builds an input box just wide enough for a number such as 1000.0, measured in the box's own
// font, plus 16 pixels to spare. Both strings are read as UTF-8.
QLineEdit *smallBox(const char *name, const char *start, QWidget *parent)
{
    auto *box = new QLineEdit(QString::fromUtf8(start), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("1000.0")) + 16);
    return box;
}

// Zero-based grid columns: 2 is the class column of Gridte, 8 the fourth level of GridSubsDim,
// whose four levels take columns 5 to 8.
constexpr int kClsColumn = 2;
constexpr int kLowColumn = 8;

} // namespace

// ---- 考试科目 ----------------------------------------------------------------------

QWidget *frmSysSet::buildSubDimPage()
{
    // The page is created without a parent, so whoever receives it must place it in a parent
    // widget. Everything built below hangs under the page.
    auto *page = new QWidget;
    subDimCaption = gridCaption(page);
    GridSubsDim = new BoundGrid(page);
    GridSubsDim->setObjectName(QStringLiteral("GridSubsDim"));
    // Nine columns, 0 to 8, so that kLowColumn exists from the start. Their captions are filled in
    // later by iniSubDimGrid.
    QVector<GridColumn> base(9);
    base[0].width = fontMetrics().horizontalAdvance(QStringLiteral("计入系数")) * 2;
    GridSubsDim->model()->setColumns(base);
    // The starting direction agrees with the 纵向 caption CmdEnterFX starts with. Change both
    // together, as toggleEnterDirection works on the pair.
    GridSubsDim->enterDirection = BoundGrid::EnterDirection::Down;
    RecordsetModel *model = GridSubsDim->model();
    // Rows of a grade or subject outside the user's rights are read-only.
    guardSubDimRows(*model);

    // The conversion from the full mark.
    auto *convert = new QGroupBox(page);
    auto *convertRows = new QGridLayout(convert);
    CheckAutoHuanShuan = new QCheckBox(QStringLiteral("系统自动换算"), convert);
    CheckAutoHuanShuan->setObjectName(QStringLiteral("CheckAutoHuanShuan"));
    convertRows->addWidget(CheckAutoHuanShuan, 0, 0, 1, 4);
    const auto percentRow = [&](int row, const char *label, const char *name, const char *start) {
        QLineEdit *box = smallBox(name, start, convert);
        convertRows->addWidget(new QLabel(QString::fromUtf8(label), convert), row, 0);
        convertRows->addWidget(new QLabel(QStringLiteral("满分*"), convert), row, 1);
        convertRows->addWidget(box, row, 2);
        convertRows->addWidget(new QLabel(QStringLiteral("%"), convert), row, 3);
        // The box's name in messages comes from its label without the padding and equals sign: "良
        // 好=" gives "良好的百分数".
        makeNumberBox(box, QString::fromUtf8(label).remove(QLatin1Char(' ')).remove(QLatin1Char('=')) + QStringLiteral("的百分数"),
                      NumberBox::Decimal);
        setNumberBoxMost(box, 100);
        return box;
    };
    txtEs = percentRow(1, "优秀分=", "txtEs", "90");
    txtLiang = percentRow(2, "良  好=", "txtLiang", "80");
    txtJige = percentRow(3, "及  格=", "txtJige", "60");
    txtlows = percentRow(4, "低  分=", "txtlows", "20");
    // The boxes must exist by now, since their pointers are passed on. Their order, from best
    // level to lowest, is the one percentTexts uses too.
    bindSubDimConversion(*model, CheckAutoHuanShuan, {txtEs, txtLiang, txtJige, txtlows});

    // The grade proportions for the level lines.
    auto *bili = new QGroupBox(page);
    auto *biliRows = new QGridLayout(bili);
    // The row number serves both as layout line and as index into sknForeDengji, so it must stay
    // within 0 to 3. Without a direction label the line gets a fixed 年段前.
    const auto biliRow = [&](int row, const char *name, const char *start, QLabel *direction) {
        sknForeDengji[size_t(row)] = new QLabel(bili);
        QLineEdit *box = smallBox(name, start, bili);
        biliRows->addWidget(sknForeDengji[size_t(row)], row, 0);
        biliRows->addWidget(direction ? direction : new QLabel(QStringLiteral("=年段前"), bili), row, 1);
        biliRows->addWidget(box, row, 2);
        biliRows->addWidget(new QLabel(QStringLiteral("%"), bili), row, 3);
        // Named after its level once the levels are read.
        makeNumberBox(box, QStringLiteral("年段比例"), NumberBox::Decimal);
        setNumberBoxMost(box, 100);
        return box;
    };
    txtBiLiEs = biliRow(0, "txtBiLiEs", "10", nullptr);
    txtBiliLiang = biliRow(1, "txtBiliLiang", "30", nullptr);
    txtBiliJIge = biliRow(2, "txtBiliJIge", "60", nullptr);
    // Has to be created before the fourth line, which places it. Its text, the starting 10 below
    // and m_lowFromBottom being true describe one state; setBiliLabels rewrites them only when the
    // direction turns, so they must agree at the start.
    sknLowBack = new QLabel(QStringLiteral("=年段后"), bili);
    txtBiliLows = biliRow(3, "txtBiliLows", "10", sknLowBack);
    cmdBili = namedButton(bili, "使用年段比例法折算", "cmdBili");
    biliRows->addWidget(cmdBili, 4, 0, 1, 4);

    CmdAddSub = namedButton(page, "增加", "CmdAddSub", "增加科目");
    cmddel = namedButton(page, "删除", "cmddel", "删除一个已有科目的定义");
    CmdEnterFX = namedButton(page, "纵向", "CmdEnterFX", "改变回车后光标的方向");
    cmdLbl = namedButton(page, "标签", "cmdLbl", "修改各等级的标签名称");
    CmdImportSubs = namedButton(page, "导入", "CmdImportSubs", "导入Excel科目定义数据");
    cmdOutPutSubs = namedButton(page, "导出", "cmdOutPutSubs", "导出科目定义数据");
    QPushButton *quit = quitButton(SubDimPage);
    connect(CmdAddSub, &QPushButton::clicked, this, &frmSysSet::CmdAddSub_Click);
    connect(cmddel, &QPushButton::clicked, this, &frmSysSet::cmddel_Click);
    connect(CmdEnterFX, &QPushButton::clicked, this, &frmSysSet::CmdEnterFX_Click);
    connect(cmdLbl, &QPushButton::clicked, this, &frmSysSet::cmdLbl_Click);
    connect(cmdBili, &QPushButton::clicked, this, &frmSysSet::cmdBili_Click);
    connect(CmdImportSubs, &QPushButton::clicked, this, &frmSysSet::CmdImportSubs_Click);
    connect(cmdOutPutSubs, &QPushButton::clicked, this, &frmSysSet::cmdOutPutSubs_Click);
    // The subject dialog comes with the subjects' own commands.
    CmdAddSub->setEnabled(hasCommand(QStringLiteral("mnu_AddSubject")));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CmdAddSub, cmddel, CmdEnterFX, cmdLbl, CmdImportSubs, cmdOutPutSubs, quit})
        buttons->addWidget(b);
    // The stretch at the end takes the spare width and keeps the buttons together at the left.
    buttons->addStretch(1);
    auto *side = new QVBoxLayout;
    side->addWidget(convert);
    side->addWidget(bili);
    side->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(subDimCaption);
    left->addWidget(GridSubsDim, 1);
    auto *middle = new QHBoxLayout;
    // Only the grid side has a stretch factor, so a wider dialog widens the grid and leaves the
    // two frames as they are.
    middle->addLayout(left, 1);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    return page;
}

// Builds the caption from the year and grade boxes as they read now, so it has to be called again
// after either changes.
void frmSysSet::setSubDimGridCaption()
{
    subDimCaption->setText(subDimGridCaption(CmbXL->currentText(), cmbNj->currentText()));
}

// Carries the level names from the grid's captions to the proportion frame. The captions must be
// set first: this reads columns 5 to 8 without checking that they exist.
void frmSysSet::setBiliLabels()
{
    QLineEdit *boxes[4] = {txtBiLiEs, txtBiliLiang, txtBiliJIge, txtBiliLows};
    for (int i = 0; i < 4; ++i) {
        // Box i belongs to column 5 + i, so the first proportion takes its name from column 5 and
        // the low one, i = 3, from column 8.
        const QString level = GridSubsDim->column(5 + i).caption;
        sknForeDengji[size_t(i)]->setText(level);
        // Messages name a proportion by the level it is shown beside.
        makeNumberBox(boxes[i], level + QStringLiteral("的年段比例"), NumberBox::Decimal);
        setNumberBoxMost(boxes[i], 100);
    }
    // The direction shown is the one computed with. A proportion typed
    // for the same direction stays; a turned direction gets its default.
    const bool fromBottom = lowLineFromBottom(fourthLevelName());
    if (fromBottom == m_lowFromBottom)
        return;
    m_lowFromBottom = fromBottom;
    sknLowBack->setText(fromBottom ? QStringLiteral("=年段后") : QStringLiteral("=年段前"));
    // Whatever was typed for the old direction is replaced: a 15 counted from the bottom becomes
    // 80 when the fourth level turns to the top, and 10 if it turns back.
    txtBiliLows->setText(fromBottom ? QStringLiteral("10") : QStringLiteral("80"));
}

// Reads the labels, not the grid, so the names are empty until setBiliLabels has run and then
// match what the user sees.
std::array<QString, 4> frmSysSet::levelNamesShown() const
{
    return {sknForeDengji[0]->text(), sknForeDengji[1]->text(), sknForeDengji[2]->text(), sknForeDengji[3]->text()};
}

// Gives an empty name while the grid has fewer than nine columns, instead of reading past the last
// one.
QString frmSysSet::fourthLevelName() const
{
    return GridSubsDim->columnCount() > kLowColumn ? GridSubsDim->column(kLowColumn).caption : QString();
}

// Each result keeps its box's place, so an empty second box leaves out[1] without a value and does
// not shift the others. Numbers are passed on as percentages, with no division here.
std::array<std::optional<float>, 4> frmSysSet::biliPercents() const
{
    std::array<std::optional<float>, 4> out;
    const QLineEdit *boxes[4] = {txtBiLiEs, txtBiliLiang, txtBiliJIge, txtBiliLows};
    for (size_t i = 0; i < 4; ++i)
        if (const std::optional<double> v = numberBoxValue(boxes[i]))
            out[i] = float(*v);
    return out;
}

QStringList frmSysSet::percentTexts() const
{
    // A box holding no percentage it takes converts nothing; its hint says why.
    return {numberBoxText(txtEs), numberBoxText(txtLiang), numberBoxText(txtJige), numberBoxText(txtlows)};
}


void frmSysSet::CmdEnterFX_Click()
{
    toggleEnterDirection(*GridSubsDim, CmdEnterFX);
}

void frmSysSet::cmddel_Click()
{
    // Committing comes first, so the row index is read from the grid as it stands after the typed
    // row has been dealt with.
    GridSubsDim->commit();
    const int row = GridSubsDim->currentRow();
    if (row < 0)
        return;
    // A database failure is shown here, because Qt does not support exceptions leaving a slot.
    try {
        confirmDelSubDim(*GridSubsDim->model(), row);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmSysSet::CmdAddSub_Click()
{
    // The rows typed so far go in before the subject dialog may restart
    // the program. The limits shown go in only with an added subject, as
    // its restart closes this dialog (done()); backing out stores nothing.
    writeTypedRows();
    // Raised just for the length of the command, so that closing the dialog later in the ordinary
    // way does not count as adding a subject.
    m_addingSubject = true;
    runCommand(QStringLiteral("mnu_AddSubject"));
    m_addingSubject = false;
}

void frmSysSet::storeSubDimDefaults()
{
    m_subDimDefaults.store();
}

void frmSysSet::cmdLbl_Click()
{
    // The level names are every grade's and subject's.
    if (!mayWriteSchoolWide(QStringLiteral("等级标签名称")))
        return;
    frmSetDengjiBiaoQian dialog(
        [this] {
            // The new captions have to be in the grid before the rest: applyColumns and
            // fitCaptions work on them, and setBiliLabels copies them to the frame.
            iniSubDimGrid(*GridSubsDim->model());
            GridSubsDim->applyColumns();
            GridSubsDim->fitCaptions();
            // The proportion frame names the levels too, and the low
            // line's direction follows its name.
            setBiliLabels();
        },
        this);
    dialog.exec();
}

// Checks come before any writing: without a grade, or with a proportion that takeNumberBox
// refuses, the method ends with the row being typed still uncommitted.
void frmSysSet::cmdBili_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!谢谢!"));
        return;
    }
    // The dialog reads the proportions as they stand; a text that is no
    // proportion is refused before it opens.
    for (QLineEdit *box : {txtBiLiEs, txtBiliLiang, txtBiliJIge, txtBiliLows})
        if (!takeNumberBox(box))
            return;
    GridSubsDim->commit();
    // The dialog receives this object as its source of proportions and level names as well as its
    // parent. Running it modally keeps both valid while it is open.
    frmKaoshiScoresFile dialog(*this, this);
    dialog.exec();
}

void frmSysSet::CmdImportSubs_Click()
{
    GridSubsDim->commit();
    // The grid is reloaded only when the import reports success; otherwise the rows shown stay as
    // they were.
    if (importSubDimButton(CmbXL->currentText(), cmbNj->currentText(), progress())) {
        m_subDimDefaults.settle(); // the file's limits replaced the grade's
        GridSubsDim->refresh();
    }
}

void frmSysSet::cmdOutPutSubs_Click()
{
    // The export is told just the year and grade, not the grid, so a row still being typed has to
    // be committed to be included.
    GridSubsDim->commit();
    exportSubDimButton(CmbXL->currentText(), cmbNj->currentText(), progress());
}

// ---- 科任老师 ----------------------------------------------------------------------

QWidget *frmSysSet::buildTeacherPage()
{
    auto *page = new QWidget;
    teCaption = gridCaption(page);
    Gridte = new BoundGrid(page);
    Gridte->setObjectName(QStringLiteral("Gridte"));
    // Gives the grid an extra line for new rows, which is why cmdDelKeren_Click has to test for
    // it.
    Gridte->model()->allowAddNew = true;
    Gridte->setColumnSelectionByHeader(false);
    Gridte->enterDirection = BoundGrid::EnterDirection::Right;
    RecordsetModel *model = Gridte->model();
    // Rows of a grade or class outside the user's rights, and columns of
    // subjects outside them, are read-only in the locked colour.
    model->rowLocked = [this, model](int row) {
        // The refusal functions return the reason as text, and empty text means allowed. Grade box
        // and m_teRights are read at each call, so later changes to them apply without setting the
        // hooks again.
        return !teRowRefusal(*model, row, cmbNj->currentText(), m_teRights).isEmpty();
    };
    model->beforeColEdit = [this, model](int col) {
        // This hook is given a column but no row, so the grid's current row stands in; the update
        // hook below asks the model for its edit row.
        return teCellRefusal(*model, Gridte->currentRow(), col, cmbNj->currentText(), m_teRights).isEmpty();
    };
    model->beforeColUpdate = [this, model](int col, QVariant &value, bool &cancel) {
        QString why = teCellRefusal(*model, model->editRow(), col, cmbNj->currentText(), m_teRights);
        if (why.isEmpty() && col == kClsColumn) {
            // A class cell needs a second check, because a new class can move the row outside the
            // user's rights. The row is judged with the typed class passed along; a null value
            // counts as empty text.
            QString text = value.isNull() ? QString() : value.toString();
            teClassCellText(text);
            why = teRowRefusal(*model, model->editRow(), cmbNj->currentText(), m_teRights, text);
        }
        if (!why.isEmpty()) {
            // Returning here keeps a refused class from reaching storeTeClassCell below.
            cancel = true;
            msgError(why);
            return;
        }
        if (col == kClsColumn)
            storeTeClassCell(*model, model->editRow(), value, CmbXL->currentText(), cmbNj->currentText());
    };
    watchRowsDeletedElsewhere(*model);
    // The last check before a row is written, covering the row as a whole where the cell hooks
    // judge one column. A refused row is dropped before the message appears, so it is not left in
    // editing.
    model->beforeUpdate = [this, model](int row, bool &cancel) {
        const QString why = teCommitRefusal(*model, row, cmbNj->currentText(), m_teRights);
        if (why.isEmpty())
            return;
        cancel = true;
        model->cancelRow();
        msgError(why);
    };

    cmdDelKeren = namedButton(page, "删除", "cmdDelKeren", "删除指定记录(不可恢复)");
    CmdImportTe = namedButton(page, "导入", "CmdImportTe", "导入Excel教师信息数据");
    cmdOutPutTe = namedButton(page, "导出", "cmdOutPutTe", "导出教师信息数据");
    QPushButton *quit = quitButton(TeacherPage);
    connect(cmdDelKeren, &QPushButton::clicked, this, &frmSysSet::cmdDelKeren_Click);
    connect(CmdImportTe, &QPushButton::clicked, this, &frmSysSet::CmdImportTe_Click);
    connect(cmdOutPutTe, &QPushButton::clicked, this, &frmSysSet::cmdOutPutTe_Click);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdDelKeren, CmdImportTe, cmdOutPutTe, quit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(teCaption);
    layout->addWidget(Gridte, 1);
    layout->addLayout(buttons);
    return page;
}

void frmSysSet::setTeGridCaption()
{
    teCaption->setText(teGridCaption(CmbXL->currentText(), cmbNj->currentText()));
}

void frmSysSet::cmdDelKeren_Click()
{
    // A row just typed is committed first. The untouched new-row line and a row without a class
    // are then passed over silently, as the question below names the row by its class.
    Gridte->commit();
    const int row = Gridte->currentRow();
    if (row < 0 || Gridte->model()->isNewRowLine(row))
        return;
    const QString cls = Gridte->text(row, kClsColumn);
    if (cls.isEmpty())
        return;
    // The row goes with every subject's teacher it holds.
    const QString why = teDeleteRefusal(*Gridte->model(), row, cmbNj->currentText(), m_teRights);
    if (!why.isEmpty()) {
        msgError(why);
        return;
    }
    if (!msgYesNo(QStringLiteral("您确定要删除[") + cls + QStringLiteral("]班的定义记录吗?")))
        return;
    RecordsetModel *model = Gridte->model();
    // Deleting is switched on just for this call, after the rights check and the user's yes, then
    // returned to its former value, so the grid's general setting is unchanged.
    const bool byKey = model->allowDelete;
    model->allowDelete = true;
    model->deleteRows({row});
    model->allowDelete = byKey;
}

void frmSysSet::CmdImportTe_Click()
{
    // What is being typed goes in first, so that the import replaces it.
    Gridte->commit();
    if (importTeButton(CmbXL->currentText(), cmbNj->currentText(), progress()))
        Gridte->refresh();
}

void frmSysSet::cmdOutPutTe_Click()
{
    // As with the subjects, the export gets only year and grade, so the typed row must be
    // committed beforehand.
    Gridte->commit();
    exportTeButton(CmbXL->currentText(), cmbNj->currentText(), progress());
}
