/*
 * Shows and edits the roll of one destination year and grade, and opens the dialogs that change it
 * as a whole. A new destination goes through cmbNj_Click: the class count fills txtClss, its
 * change refills the class list, and the listed class decides what the grid is bound to. Each
 * successful bind installs the write-right hooks again. The source combos affect only the exam
 * types and the caption until checkDicInput reads them before a division. Closing goes through
 * done(), which stops if the grid will not let go of its row.
 */
#include "frmGeneraldic.h"

#include "DicMol.h"
#include "DicTexts.h"
#include "frmBalanceDic.h"
#include "frmChangeClsLbl.h"
#include "frmNumAgain.h"
#include "frmProgressDic.h"
#include "frmShengjiDic.h"
#include "frmWenliDic.h"

#include "core/ExamKey.h"
#include "entry/EntryKit.h"
#include "core/ListFillers.h"
#include "core/GridRowChecks.h"
#include "platform/grid/GridCommands.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PickBox.h"
#include "roster/RosterColumns.h"
#include "roster/StudentRoster.h"
#include "roster/frmsts.h"
#include "sheet/GridRowWriters.h"
#include "sheet/frmmain.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A source selector in a small frame of its own.
QComboBox *framed(QWidget *parent, QHBoxLayout *into, const QString &caption, const char *name)
{
    auto *box = new QGroupBox(caption, parent);
    auto *row = new QVBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 4);
    auto *combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(name));
    row->addWidget(combo);
    into->addWidget(box);
    return combo;
}

} // namespace

frmGeneraldic::frmGeneraldic(Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    const bool general = kind == Kind::General;
    setObjectName(general ? QStringLiteral("frmGeneraldic") : QStringLiteral("frmWenlidic"));
    setWindowTitle(general ? QStringLiteral("通用分班") : QStringLiteral("文理分班"));

    // The destination: year, grade, class count and list, and the roll.
    auto *des = new QGroupBox(QStringLiteral("目的学年、年级、班级(可以分班)"), this);
    CmbXL = new QComboBox(des);
    CmbXL->setObjectName(QStringLiteral("CmbXL"));
    cmbNj = new QComboBox(des);
    cmbNj->setObjectName(QStringLiteral("cmbNj"));
    // Year and grade share one handler because the roll is looked up by both together, so a change
    // of either needs the same reload.
    m_year = std::make_unique<PickBox>(CmbXL, [this] { cmbNj_Click(); });
    m_grade = std::make_unique<PickBox>(cmbNj, [this] { cmbNj_Click(); });
    txtClss = new QLineEdit(des);
    txtClss->setObjectName(QStringLiteral("txtClss"));
    lstClss = new QListWidget(des);
    lstClss->setObjectName(QStringLiteral("lstClss"));
    auto *left = new QVBoxLayout;
    left->addWidget(CmbXL);
    left->addWidget(cmbNj);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("班级总数:"), des));
    count->addWidget(txtClss);
    left->addLayout(count);
    left->addWidget(lstClss, 1);
    // The left column is sized from a sample year label in the current font plus 48 pixels, so it
    // follows the font rather than a fixed width.
    const int leftWidth = fontMetrics().horizontalAdvance(QStringLiteral("2026~2027学年")) + 48;
    CmbXL->setFixedWidth(leftWidth);
    cmbNj->setFixedWidth(leftWidth);
    lstClss->setFixedWidth(leftWidth);
    txtClss->setMaximumWidth(leftWidth / 2);

    gridCaption = new QLabel(des);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(des);
    grid->setObjectName(QStringLiteral("grid"));
    iniDicGridCaption();
    grid->model()->allowAddNew = true;
    grid->model()->allowDelete = false;
    grid->setColumnSelectionByHeader(false);
    grid->enterDirection = BoundGrid::EnterDirection::Right;
    auto *middle = new QVBoxLayout;
    middle->addWidget(gridCaption);
    middle->addWidget(grid, 1);
    auto *desLayout = new QHBoxLayout(des);
    desLayout->addLayout(left);
    desLayout->addLayout(middle, 1);

    // The source exam.
    fraSouDataCaption = new QGroupBox(QStringLiteral("源成绩数据："), this);
    fraSouDataCaption->setObjectName(QStringLiteral("fraSouDataCaption"));
    auto *sou = new QHBoxLayout(fraSouDataCaption);
    CmbSouXL = framed(fraSouDataCaption, sou, QStringLiteral("源学年"), "CmbSouXL");
    CmbXueqi = framed(fraSouDataCaption, sou, QStringLiteral("源学期"), "CmbXueqi");
    CmbSouNJ = framed(fraSouDataCaption, sou, QStringLiteral("源年级"), "CmbSouNJ");
    CmbTestt = framed(fraSouDataCaption, sou, QStringLiteral("源成绩类型"), "CmbTestt");
    // The exam types depend on year, semester and grade, so these three refill that list. The exam
    // type itself only alters the caption.
    m_souYear = std::make_unique<PickBox>(CmbSouXL, [this] { souCombo_Click(); });
    m_xueqi = std::make_unique<PickBox>(CmbXueqi, [this] { souCombo_Click(); });
    m_souGrade = std::make_unique<PickBox>(CmbSouNJ, [this] { souCombo_Click(); });
    m_testt = std::make_unique<PickBox>(CmbTestt, [this] { CmbTestt_Click(); });

    // The platform's buttons, in the order of its kind.
    auto *buttons = new QGroupBox(QStringLiteral("分班平台"), this);
    cmdBalance = namedButton(buttons, "平衡分班", "cmdBalance");
    cmdJindu = namedButton(buttons, "进度分班", "cmdJindu");
    cmdChangCls = namedButton(buttons, "班级调整", "cmdChangCls");
    if (general)
        cmdChangCls->setToolTip(QStringLiteral("交换班级标签"));
    cmdNumAgain = namedButton(buttons, "重新编号", "cmdNumAgain");
    cmdRestore = namedButton(buttons, "恢复备份", general ? "cmdRestore" : "CmdRestoreScore");
    cmdQuit = namedButton(buttons, "返回系统", "cmdQuit");
    auto *row = new QHBoxLayout(buttons);
    // The two kinds differ only in whether renumber or restore comes first. The loops below take
    // both layout and tab order from this list, so the two stay in step.
    const QList<QPushButton *> order =
        general ? QList<QPushButton *>{cmdBalance, cmdJindu, cmdChangCls, cmdNumAgain, cmdRestore, cmdQuit}
                : QList<QPushButton *>{cmdBalance, cmdJindu, cmdChangCls, cmdRestore, cmdNumAgain, cmdQuit};
    for (QPushButton *b : order)
        row->addWidget(b);
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(des, 1);
    layout->addWidget(fraSouDataCaption);
    layout->addWidget(buttons);

    pop_menu = new QMenu(QStringLiteral("快捷菜单"), this);
    pop_menu->setObjectName(QStringLiteral("pop_menu"));
    // The sort items have no action.
    pop_menu->addAction(QStringLiteral("升序排列"))->setObjectName(QStringLiteral("mnu_sheng"));
    pop_menu->addAction(QStringLiteral("降序排列"))->setObjectName(QStringLiteral("mnu_Desc"));
    pop_menu->addSeparator()->setObjectName(QStringLiteral("sep1"));
    pop_menu->addAction(QStringLiteral("隐藏字段"), this, &frmGeneraldic::mnu_Hidefield_Click)
        ->setObjectName(QStringLiteral("mnu_Hidefield"));
    pop_menu->addAction(QStringLiteral("显示字段"), this, &frmGeneraldic::mnu_display_Click)
        ->setObjectName(QStringLiteral("mnu_display"));

    makeNumberBox(txtClss, QStringLiteral("班级总数"), NumberBox::WholePart);
    connect(txtClss, &QLineEdit::textChanged, this, &frmGeneraldic::txtClss_Change);
    connectRowsPicker(*lstClss, *grid, [this] { lstClss_Click(); });
    // The column is stored before the menu pops up, because the hide action receives no column and
    // reads headerColumn instead.
    connect(grid, &BoundGrid::headerClicked, this, [this](int col) {
        headerColumn = qint16(col);
        pop_menu->popup(QCursor::pos());
    });
    // The message is for the start of a new row only. Once that line is the pending row, editing
    // further cells in it does not bring the message back.
    connect(grid, &BoundGrid::editStarted, this, [this](int) {
        const int r = grid->currentRow();
        // Told once the editor is open, not from inside its making.
        if (grid->model()->isNewRowLine(r) && grid->model()->pendingRow() != r)
            QMetaObject::invokeMethod(this, &frmGeneraldic::grid_OnAddNew, Qt::QueuedConnection);
    });
    RecordsetModel *model = grid->model();
    // The hook reports only a column, so the row is taken from the model's edit row at the time of
    // the call.
    model->afterColUpdate = [this, model](int col) { grid_AfterColUpdate(model->editRow(), col); };
    watchRowsDeletedElsewhere(*model);
    installStsRowWriter(*model);
    connect(cmdBalance, &QPushButton::clicked, this, &frmGeneraldic::cmdBalance_Click);
    connect(cmdJindu, &QPushButton::clicked, this, &frmGeneraldic::cmdJindu_Click);
    connect(cmdChangCls, &QPushButton::clicked, this, &frmGeneraldic::cmdChangCls_Click);
    connect(cmdNumAgain, &QPushButton::clicked, this, &frmGeneraldic::cmdNumAgain_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmGeneraldic::cmdRestore_Click);
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });

    resize(1180, 720);
    // Comes last because it fills the pick boxes built above, and changes to the class count are
    // acted on only once txtClss is connected.
    iniDicPlatform();
}

// Defined here, where PickBox is a complete type. In the header it is only declared, and the
// unique_ptr members could not delete it there.
frmGeneraldic::~frmGeneraldic() = default;

// At 96 dpi, 3 cm gives int(113.38) = 113 pixels, so a half column is 56 wide unless the sample
// student code needs more. The larger of the two measures wins.
void frmGeneraldic::iniDicGridCaption()
{
    // The grid's default column: half of it shows a student code whole.
    const int full = std::max(int(3.0 * logicalDpiX() / 2.54),
                              2 * (fontMetrics().horizontalAdvance(QStringLiteral("G2026000000")) + 12));
    // The order of these entries matters: the code below and the roll checks address columns by
    // StsCol index, so an entry moved here must move there too.
    struct Col {
        const char *caption, *field;
        int width;
    } const cols[] = {
        {"班级", "cls", full / 2},       {"座号", "num", full / 2},       {"姓名", "stname", full / 2},
        {"性别", "stsex", full / 2},     {"本校学籍", "benxiao", full / 2}, {"寄宿", "jisu", full / 3},
        {"类别来源", "stfrom", full / 2}, {"学籍号", "StCode", full / 2},   {"准考号", "zkh", full / 2},
        {"报名号", "bmh", full / 2},      {"相片地址", "xpAddress", full},  {"", "year", 0},
        {"", "grade", 0},                {"", "ID", 0},
    };
    QVector<GridColumn> columns;
    for (const Col &c : cols) {
        GridColumn g;
        g.caption = QString::fromUtf8(c.caption);
        g.dataField = QString::fromUtf8(c.field);
        g.width = c.width;
        g.headerButton = true;
        columns << g;
    }
    columns[StsCol::Stsex].valueItems = {{QStringLiteral("男"), QStringLiteral("男")},
                                         {QStringLiteral("女"), QStringLiteral("女")}};
    columns[StsCol::Benxiao].checkBox = true;
    columns[StsCol::Jisu].checkBox = true;
    // The program fills these itself.
    for (int i : {StsCol::Year, StsCol::Grade, StsCol::Id}) {
        columns[i].visible = false;
        columns[i].locked = true;
        columns[i].allowSizing = false;
    }
    grid->setColumns(columns);
    grid->fitCaptions();
}

// The lists are filled before the main window's year and grade are applied, and an empty text
// there leaves the filled choice alone. One try block covers all the steps, so a database error
// skips the ones after it.
void frmGeneraldic::iniDicPlatform()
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
        iniDicSouCombos();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmGeneraldic::iniDicSouCombos()
{
    iniCmbYear(*m_souYear);
    iniCmbXueqi(*m_xueqi);
    iniCmbGrade(*m_souGrade);
    // Filled last, since it reads the year, semester and grade texts that the three calls above
    // have just set.
    iniCmbTesttInHSR(*m_testt, CmbSouXL->currentText(), CmbXueqi->currentText(), CmbSouNJ->currentText());
    showDicSouCaption();
}

void frmGeneraldic::showDicSouCaption()
{
    fraSouDataCaption->setTitle(QStringLiteral("源成绩数据：") + CmbSouXL->currentText() + CmbXueqi->currentText()
                                + CmbSouNJ->currentText() + CmbTestt->currentText());
}

// The caption is rewritten even after a failed query, so it still names the year, semester and
// grade now chosen.
void frmGeneraldic::souCombo_Click()
{
    try {
        iniCmbTesttInHSR(*m_testt, CmbSouXL->currentText(), CmbXueqi->currentText(), CmbSouNJ->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
    showDicSouCaption();
}

void frmGeneraldic::CmbTestt_Click()
{
    showDicSouCaption();
}

// With no current item the label is empty, and the callers pass that on as it is.
QString frmGeneraldic::classLabel() const
{
    const QListWidgetItem *item = lstClss->currentItem();
    return item ? item->text() : QString();
}

// The explicit bind is needed because QLineEdit emits textChanged only when the text differs. If
// the old and new grades both have 12 classes, setting "12" again triggers nothing, and without
// this call the grid would keep the old grade's roll. When the count does change, the signal has
// already refilled the list and bound once.
void frmGeneraldic::cmbNj_Click()
{
    showDicGridCaption();
    try {
        setDicClsCount();
        bindDicRoster();
    } catch (const DbError &e) {
        showError(e);
    }
}

// A maximum class number below 1 leaves the box empty instead of showing 0.
void frmGeneraldic::setDicClsCount()
{
    const qint32 n = getMaxCls(CmbXL->currentText(), cmbNj->currentText());
    txtClss->setText(n < 1 ? QString() : QString::number(n));
}

void frmGeneraldic::txtClss_Change()
{
    fillDicClsList();
    showDicGridCaption();
}

// The list's signals are blocked while it is cleared and refilled, so the half-built states do not
// set off a bind each. A single call to lstClss_Click at the end then binds the first entry.
void frmGeneraldic::fillDicClsList()
{
    {
        const QSignalBlocker quiet(lstClss);
        lstClss->clear();
    }
    const QStringList labels = stsClassLabels(numberBoxText(txtClss));
    // With no labels there is no class to select, so the grid is only refreshed and no new bind is
    // made from here.
    if (labels.isEmpty()) {
        grid->refresh();
        return;
    }
    {
        const QSignalBlocker quiet(lstClss);
        lstClss->addItems(labels);
        lstClss->setCurrentRow(0);
    }
    lstClss_Click();
}

void frmGeneraldic::lstClss_Click()
{
    showDicGridCaption();
    try {
        bindDicRoster();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmGeneraldic::showDicGridCaption()
{
    gridCaption->setText(stsGridCaption(CmbXL->currentText(), cmbNj->currentText(), classLabel()));
}

// The refresh comes first because binding replaces the rows in the model. If it returns false, the
// method stops, and both the current rows and their hooks stay in place.
void frmGeneraldic::bindDicRoster()
{
    // Rows the file refuses stay as typed.
    if (!grid->refresh())
        return;
    ::bindStsRoster(*grid->model(), CmbXL->currentText(), cmbNj->currentText(), classLabel());
    // The hooks hold copies of the rights and the grade, so they are rebuilt after each bind.
    // Otherwise rows of a new grade would be judged by the previous one.
    lockDicRoster();
}

// Installs the model's hooks at four moments: drawing a row, opening a cell, changing a cell and
// writing a row. Each path sets all four, so nothing from an earlier call lingers.
void frmGeneraldic::lockDicRoster()
{
    RecordsetModel *model = grid->model();
    const WriteRights rights;
    // A row goes into the roll only with a class and a number, whoever the user.
    const auto rollRow = [model](int row) { return rollRowRefusal(*model, row, StsCol::Cls, StsCol::Num); };
    // A name is never emptied in the roll alone, whoever the user: the cell keeps it.
    const auto keepsName = [model](int col, const QVariant &value) {
        const QString why = nameCellRefusal(*model, model->editRow(), col, value);
        if (!why.isEmpty())
            msgError(why);
        return !why.isEmpty();
    };
    // A user with all rights gets no colouring and no edit lock, so those two hooks are reset to
    // null. The checks on names and on class and number remain.
    if (rights.all()) {
        model->rowBackground = nullptr;
        model->beforeColEdit = nullptr;
        model->beforeColUpdate = [keepsName](int col, QVariant &value, bool &cancel) { cancel = keepsName(col, value); };
        model->beforeUpdate = [model, rollRow](int row, bool &cancel) {
            const QString why = rollRow(row);
            if (why.isEmpty())
                return;
            cancel = true;
            model->cancelRow();
            msgError(why);
        };
        return;
    }
    // The roll is shown whole; rows of a grade or class outside the rights
    // are read-only, in the locked colour. A new row takes the class listed.
    const QString grade = cmbNj->currentText();
    // Returns an empty text when the row may be written. An invalid cls means "use the row's own
    // class"; a valid one is a value about to be stored. A null or blank class is judged as the
    // class selected in the list.
    const auto refusal = [this, rights, grade](int row, const QVariant &cls) {
        const QVariant c = cls.isValid() || row < 0 ? cls : grid->model()->value(row, StsCol::Cls);
        if (c.isNull() || c.toString().trimmed().isEmpty())
            return rights.refusal(grade, getClsFromLabel(classLabel()));
        // The class may arrive as number or text, so it is read as a double and rounded: "3" and
        // 3.0 both give 3. Text that is not a number is judged as class 0.
        bool whole = false;
        const double number = c.toString().trimmed().toDouble(&whole);
        return rights.refusal(grade, whole ? qRound(number) : 0);
    };
    model->rowBackground = [model, refusal](int row) {
        return refusal(row, {}).isEmpty() ? QColor() : model->lockedColor;
    };
    // This runs before a cell opens for editing, so it asks about the grid's current row instead
    // of the model's edit row. A refusal here is silent.
    model->beforeColEdit = [this, refusal](int) { return refusal(grid->currentRow(), {}).isEmpty(); };
    // Refused before the cell changes: a changed cell stamps the student's
    // record at once.
    model->beforeColUpdate = [model, refusal, keepsName](int col, QVariant &value, bool &cancel) {
        // keepsName has already shown its message, so the hook cancels and returns without adding
        // a second one.
        if (keepsName(col, value)) {
            cancel = true;
            return;
        }
        // A change of class needs rights to both ends. A user who may write only class 3 can
        // neither move a student from 3 to 5, which the second test refuses, nor take one from 5
        // to 3, which the first refuses.
        QString why = refusal(model->editRow(), {});
        if (why.isEmpty() && col == StsCol::Cls)
            why = refusal(model->editRow(), value);
        if (why.isEmpty())
            return;
        cancel = true;
        msgError(why);
    };
    // The whole row is tested again when it is written, starting with the class and number rule.
    // On refusal the write is cancelled and the row's edit is dropped before the reason is shown.
    model->beforeUpdate = [model, refusal, rollRow](int row, bool &cancel) {
        QString why = rollRow(row);
        if (why.isEmpty())
            why = refusal(row, {});
        if (why.isEmpty())
            return;
        cancel = true;
        model->cancelRow();
        msgError(why);
    };
}

// Collects the combo texts, lets the free function of the same name judge them, and only then
// checks the rights. A wrong or incomplete choice is therefore reported before a missing right.
bool frmGeneraldic::checkDicInput()
{
    DicChoice c;
    c.desYear = CmbXL->currentText();
    c.desGrade = cmbNj->currentText();
    c.souYear = CmbSouXL->currentText();
    c.souGrade = CmbSouNJ->currentText();
    c.souTestt = CmbTestt->currentText();
    c.testtCount = CmbTestt->count();
    c.souXueqi = CmbXueqi->currentText();
    // The query runs only when a source grade is chosen but no exam type is offered. In the other
    // cases gradeHasScores stays false without a lookup.
    try {
        // Scores of another year or semester: the source exam is what is missing.
        if (c.testtCount == 0 && !c.souGrade.isEmpty())
            c.gradeHasScores = gDB.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM [tHSR] WHERE [Grade]=?)"),
                                          {int(getGcode(c.souGrade))})
                                   .toBool();
    } catch (const DbError &e) {
        showError(e);
        return false;
    }
    // The :: is required: inside this class the plain name means the member, which takes no
    // DicChoice.
    const QString refusal = ::checkDicInput(c);
    if (!refusal.isEmpty()) {
        msgInfo(refusal);
        return false;
    }
    // A division writes the destination grade's roll.
    return WriteRights().check(c.desGrade);
}

// The dialog receives this platform by reference and lives on the stack, so it is gone before the
// platform can be. The kind decides which dialog class is built.
void frmGeneraldic::cmdBalance_Click()
{
    if (!checkDicInput())
        return;
    if (m_kind == Kind::Wenli) {
        frmWenliBalanceDic dialog(*this);
        dialog.exec();
        return;
    }
    frmBalanceDic dialog(*this);
    dialog.exec();
}

void frmGeneraldic::cmdJindu_Click()
{
    if (!checkDicInput())
        return;
    if (m_kind == Kind::Wenli) {
        frmWenliProgressDic dialog(*this);
        dialog.exec();
        return;
    }
    frmProgressDic dialog(*this);
    dialog.exec();
}

void frmGeneraldic::cmdChangCls_Click()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定目的年级以便调整班级标签！"));
        return;
    }
    if (!WriteRights().check(cmbNj->currentText()))
        return;
    // The row still being edited is committed first, because the dialog lists and swaps classes
    // from the stored roll, not from the grid.
    grid->commit();
    frmChangeClsLbl dialog(this);
    // A failure while it is prepared is told; the dialog still opens.
    try {
        showChangeClsLbl(dialog);
    } catch (const DbError &e) {
        showError(e);
    }
    dialog.Tag = m_kind == Kind::General ? QStringLiteral("1") : QStringLiteral("2");
    dialog.exec();
}

// The class query stands last because it can throw. By then the title, year and grade are set, so
// the dialog that opens after a failure still names its destination.
void frmGeneraldic::showChangeClsLbl(frmChangeClsLbl &dialog)
{
    const QString year = CmbXL->currentText(), grade = cmbNj->currentText();
    dialog.setWindowTitle(QStringLiteral("交换班级标签--") + year + grade);
    dialog.fraCaption->setTitle(grade);
    if (!year.isEmpty())
        dialog.txtXL->setText(year);
    if (!grade.isEmpty())
        dialog.txtNj->setText(grade);
    dialog.iniCmbcls(year, grade);
}

void frmGeneraldic::cmdNumAgain_Click()
{
    grid->commit();
    frmNumAgain dialog(this);
    // The numbering is the reverse of the label dialog's: here General is "2" and Wenli "1", while
    // cmdChangCls_Click gives General "1". The two must not be unified without changing the
    // dialogs that read them.
    dialog.Tag = m_kind == Kind::General ? QStringLiteral("2") : QStringLiteral("1");
    dialog.exec();
}

void frmGeneraldic::cmdRestore_Click()
{
    grid->commit();
    // The callback reloads the caption, class count and roll, since a restore can change all that
    // the window shows.
    askAndRestoreRoll(CmbXL->currentText(), cmbNj->currentText(), [this] { cmbNj_Click(); });
}

void frmGeneraldic::mnu_Hidefield_Click()
{
    // headerColumn is -1 until a heading has been clicked, and the upper bound keeps a stored
    // index from running past the columns.
    if (headerColumn < 0 || headerColumn >= grid->columnCount())
        return;
    grid->column(headerColumn).visible = false;
    // Setting the flag changes only the column's description; applyColumns puts it into effect in
    // the grid.
    grid->applyColumns();
}

void frmGeneraldic::mnu_display_Click()
{
    // The roster's column dialog over this grid: its eleven shown columns
    // are the roster's first eleven.
    frmDisplayFields dialog(*grid, this);
    dialog.exec();
}

// The grade is asked for first and the class count only once a grade is chosen, so one message
// appears at a time. Neither message stops the new row.
void frmGeneraldic::grid_OnAddNew()
{
    if (cmbNj->currentText().isEmpty())
        msgInfo(QStringLiteral("请您选择年级!"));
    else if (txtClss->text().isEmpty())
        msgInfo(QStringLiteral("请您输入班级总数!"));
}

// The class is filled in before the row is stamped with the year and grade of the destination
// combos. A database error in the first step skips the second.
void frmGeneraldic::grid_AfterColUpdate(int row, int column)
{
    RecordsetModel &model = *grid->model();
    try {
        // Under "所有班级" the class is left for the user to type.
        const qint16 cls = getClsFromLabel(classLabel());
        if (cls > 0)
            fillStsClassCell(model, row, column, cls);
        stampStsRow(model, row, CmbXL->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        showError(e);
    }
}

// The flag is set before the editor is closed, so a second pass through done() does not repeat the
// closing step.
void frmGeneraldic::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    closeRollEditor(*grid, CmbXL->currentText(), cmbNj->currentText());
}

// QDialog sends accept, reject and the window's close button through here. The grid is asked
// first, while refusing is still possible; the roll editor is then closed before the base class
// ends exec(). Once unloaded, the grid is not asked again.
void frmGeneraldic::done(int result)
{
    // A row the file refuses keeps the dictionary open, as typed.
    if (!m_unloaded && !grid->leave())
        return;
    Form_Unload();
    QDialog::done(result);
}
