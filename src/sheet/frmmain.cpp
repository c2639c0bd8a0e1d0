#include "frmmain.h"
#include "GridRowWriters.h"
#include "ScoreGridColumns.h"
#include "ScoreRowDeletion.h"
#include "ScoreRules.h"
#include "ScoreGridWrites.h"
#include "ScoreTyping.h"
#include "StudentRecords.h"
#include "core/SubjectColumns.h"

#include "core/Deletions.h"
#include "core/Exam.h"
#include "core/ExamKey.h"
#include "core/GridBinding.h"
#include "core/ListFillers.h"
#include "core/GridRowChecks.h"
#include "core/ScoreRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PickBox.h"
#include "platform/ui/Sound.h"
#include "shell/ShellUi.h"
#include "shell/RightsModel.h"
#include "shell/Users.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <cmath>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QPointer<frmmain> g_instance;

} // namespace

frmmain *frmmain::instance()
{
    return g_instance;
}

frmmain::frmmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_instance = this;

    buildMenus();
    buildToolbar();
    addToolBarBreak();
    buildSelectors();
    buildGrid();

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (const QString &hint : {QStringLiteral("班级、座号、科目成绩的内容需要数字(输入数字时最好关掉中文输入法或使用半角中文输入法)"),
                                QStringLiteral("可拉动左下方的黑色小方块以便产生水平固定列")}) {
        auto *panel = new QLabel(hint, StatusBar1);
        panel->setToolTip(hint);
        // A long hint is cut rather than widen the window past the screen.
        panel->setMinimumWidth(1);
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBar1->addWidget(panel, 1);
    }

    // The voice read-back's timer, off until the read-back is switched on.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(5);
    connect(Timer, &QTimer::timeout, this, &frmmain::Timer_Timer);

    // Within the screen, title bar and frame included, so that the status
    // bar and the grid's scroll bars show also where nothing maximizes it
    // (start-up shows it maximized).
    QSize size(1180, 760);
    if (const QScreen *shownOn = screen()) {
        const QRect area = shownOn->availableGeometry();
        size = size.boundedTo(area.size() - QSize(16, 48));
        move(area.topLeft());
    }
    resize(size);
    refreshCommandStates();
    MDIForm_Load();
}

frmmain::~frmmain()
{
    // The read-back is the window shown's.
    if (!m_unseen)
        soundOutput().stop();
    if (g_instance == this)
        g_instance = nullptr;
}

std::unique_ptr<frmmain> frmmain::unseenCopy() const
{
    const QPointer<frmmain> shown = g_instance;
    auto copy = std::make_unique<frmmain>();
    g_instance = shown;
    copy->m_unseen = true;
    copy->markUnloaded();
    copy->setAttribute(Qt::WA_DeleteOnClose, false);
    copy->setAttribute(Qt::WA_DontShowOnScreen);
    // What the lists and the caption hold sets the window's least width.
    for (int i = 0; i < SelectorCount; ++i) {
        const QComboBox *from = selector(Selector(i));
        QComboBox *to = copy->selector(Selector(i));
        const QSignalBlocker quiet(to);
        to->clear();
        for (int row = 0; row < from->count(); ++row)
            to->addItem(from->itemIcon(row), from->itemText(row));
        to->setCurrentIndex(from->currentIndex());
    }
    copy->gridCaption->setText(gridCaption->text());
    copy->m_proAction->setVisible(m_proAction->isVisible());
    return copy;
}

void frmmain::buildSelectors()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);

    pro = new QProgressBar;
    pro->setObjectName(QStringLiteral("pro"));
    pro->setRange(0, 100);
    pro->setFixedWidth(160);
    m_proAction = Toolbar1->addWidget(pro);
    m_proAction->setVisible(false);

    const struct {
        Selector which;
        const char *name;
        const char *label;
        int minWidth;
    } selectors[] = {{Year, "CmbYear", "学年", 150},  {Grade, "cmbgrade", "年级", 100}, {Cls, "cmbcls", "班级", 100},
                     {Xueqi, "CmbXueqi", "学期", 90}, {Testt, "cmbTesttype", "考试类型", 130}};
    for (const auto &s : selectors) {
        auto *label = new QLabel(QString::fromUtf8(s.label));
        label->setContentsMargins(10, 0, 4, 0);
        Toolbar1->addWidget(label);
        auto *box = new QComboBox;
        box->setObjectName(QString::fromUtf8(s.name));
        box->setEditable(false);
        box->setMinimumWidth(s.minWidth);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        Toolbar1->addWidget(box);
        const Selector which = s.which;
        m_box[which] = std::make_unique<PickBox>(box, [this, which] { onPick(which); });
        switch (which) {
        case Year: CmbYear = box; break;
        case Grade: cmbgrade = box; break;
        case Cls: cmbcls = box; break;
        case Xueqi: CmbXueqi = box; break;
        case Testt: cmbTesttype = box; break;
        case SelectorCount: break;
        }
    }
}

void frmmain::buildGrid()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    gridCaption = new QLabel(QStringLiteral("成绩编辑"), central);
    gridCaption->setObjectName(QStringLiteral("gridCaption"));
    gridCaption->setAlignment(Qt::AlignCenter);
    gridCaption->setFrameShape(QFrame::StyledPanel);
    gridCaption->setMargin(3);
    QFont bold = gridCaption->font();
    bold.setBold(true);
    gridCaption->setFont(bold);
    layout->addWidget(gridCaption);

    grid = new BoundGrid(central);
    grid->setObjectName(QStringLiteral("grid"));
    layout->addWidget(grid, 1);
    setCentralWidget(central);

    RecordsetModel *model = grid->model();
    model->allowAddNew = true;
    model->allowUpdate = true;
    model->allowDelete = true;
    model->lockedColor = QColor(0xC0, 0xFF, 0xFF);
    grid->enterDirection = BoundGrid::EnterDirection::Down;
    grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
    grid->setSplitBoxVisible(true);
    // A header is a button: pressing it selects nothing.
    grid->setColumnSelectionByHeader(false);

    connect(grid, &BoundGrid::clicked, this, &frmmain::checkGridContext);
    connect(grid, &BoundGrid::editStarted, this, [this](int column) { gColindex = qint16(column); });
    connect(grid, &BoundGrid::headerClicked, this, [this](int column) {
        gColindex = qint16(column);
        if (Pop_menuex)
            Pop_menuex->popup(QCursor::pos());
    });
    connect(grid, &BoundGrid::cellMousePressed, this, [this](Qt::MouseButton button, const QPoint &at) {
        if (button == Qt::RightButton && !cmbgrade->currentText().isEmpty() && !cmbcls->currentText().isEmpty()
            && Pop_menu)
            Pop_menu->popup(at);
    });
    installScoreTyping(
        *grid,
        [](int column) {
            if (column >= ScoreCol::FirstSubject)
                return ScoreCellKind::Score;
            return column == ScoreCol::Cls || column == ScoreCol::Num ? ScoreCellKind::Number : ScoreCellKind::Other;
        },
        [this](int row, int column) { return scoreCellName(*grid->model(), row, grid->column(column).dataField); });
    // The Delete key deletes the chosen score rows only; 删除记录 asks and
    // takes the roll row too.
    grid->onDeleteKey = [this](const QList<int> &rows) { delChosenScoreRecords(rows); };
    // Ctrl+V pastes as the menu item does, under the same right.
    grid->onPasteKey = [this] { runMenuItem(QStringLiteral("mnu_Paste")); };
    model->beforeColUpdate = [this, model](int column, QVariant &value, bool &cancel) {
        // A name is never emptied in this exam alone: the cell keeps it.
        if (const QString why = nameCellRefusal(*model, model->editRow(), column, value); !why.isEmpty()) {
            cancel = true;
            msgError(why);
            return;
        }
        // A student cannot be moved into a class outside the user's rights:
        // the cell keeps its class.
        if (column == ScoreCol::Cls && isNumericText(value.toString())) {
            if (!WriteRights().check(QString(), int(std::nearbyint(scoreValue(value.toString()))))) {
                cancel = true;
                return;
            }
        }
        checkScoreCell(column, value);
    };
    model->afterColUpdate = [this](int column) { syncGridRowAfterUpdate(column); };
    model->writeWithRow = [this](int row, const std::function<void()> &writeRow) { saveScoreRow(row, writeRow); };
    // Rows of classes outside the rights are read-only; a row is stored only
    // with a class and a number, and when its class, as stored and as typed,
    // and every subject it writes are the user's.
    watchRowsDeletedElsewhere(*model);
    guardGridRows(
        *model, [this](int row) { return isRowOutsideRights(row); }, [this](int row) { return rowStoreRefusal(row); });
}

bool frmmain::isRowOutsideRights(int row) const
{
    return scoreRowOutsideRights(*grid->model(), row, ScoreCol::Cls, m_rights, m_bound.grade);
}

QString frmmain::rowStoreRefusal(int row) const
{
    RecordsetModel *model = grid->model();
    return scoreRowStoreRefusal(*model, row, ScoreCol::Cls, ScoreCol::Num, m_rights, QString(), [model](int c) {
        return c >= ScoreCol::FirstSubject ? model->column(c).dataField : QString();
    });
}

QComboBox *frmmain::selector(Selector which) const
{
    switch (which) {
    case Year: return CmbYear;
    case Grade: return cmbgrade;
    case Cls: return cmbcls;
    case Xueqi: return CmbXueqi;
    case Testt: return cmbTesttype;
    case SelectorCount: break;
    }
    return nullptr;
}

int frmmain::baseColumnWidth() const
{
    // A column is as wide as a four-character subject or an eight-digit
    // number; new columns are made three times that, as the layout takes a
    // third of them.
    const QFontMetrics fm(grid->view()->font());
    const int w = std::max(fm.horizontalAdvance(QStringLiteral("信息技术")), fm.horizontalAdvance(QStringLiteral("00000000")));
    return 3 * (w + 18);
}

Progress frmmain::progress() const
{
    Progress p;
    p.visible = [this](bool on) {
        m_proAction->setVisible(on);
        if (on)
            pro->repaint();
    };
    p.value = [this](double v) {
        pro->setValue(int(v));
        pro->repaint();
    };
    return p;
}

// ---- the exam context ---------------------------------------------------------

void frmmain::MDIForm_Load()
{
    iniFrmmain();
    layoutGridColumns();
}

void frmmain::iniFrmmain()
{
    setDBPathCaption(this);
    if (!gDB.isOpen()) {
        // No database: no exam to choose and no rows; what needs no
        // database stays at hand in the menus.
        grid->letGo();
        m_bound = {};
        for (int i = 0; i < SelectorCount; ++i) {
            selector(Selector(i))->clear();
            m_accepted[i].clear();
        }
        iniGridCaption();
        return;
    }
    try {
        if (iniCmbGrade(*m_box[Grade]))
            m_accepted[Grade].clear();
        iniCmbYear(*m_box[Year]);
        iniCmbXueqi(*m_box[Xueqi]);
        iniCmbTestt(*m_box[Testt]);
        loadScores();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmmain::layoutGridColumns()
{
    try {
        // The subjects are the database's.
        iniScoreGridColumns(*grid->model(), !gDB.isOpen(), baseColumnWidth());
        if (!gDB.isOpen())
            removeGridSubColumns(*grid->model());
    } catch (const DbError &e) {
        showError(e);
    }
    grid->applyColumns();
}

bool frmmain::pickAllowed()
{
    // Nothing chosen is nothing to refuse, nor is the whole grade; the
    // refusal names the grade or class outside, as every refusal does.
    try {
        const QString why = WriteRights().refusal(cmbgrade->currentText(), getClsFromLabel(cmbcls->currentText()));
        if (why.isEmpty())
            return true;
        msgError(why);
    } catch (const DbError &e) {
        showError(e);
    }
    return false;
}

void frmmain::onPick(Selector which)
{
    QComboBox *box = selector(which);
    // The rows shown are left: what is typed in them is stored first, and
    // a row the file refuses keeps them shown, as typed.
    if (!grid->storeRows() || !pickAllowed()) {
        // The selector goes back to the entry the grid shows, so that what
        // is typed next still belongs to that exam.
        box->setCurrentIndex(box->findText(m_accepted[which]));
        return;
    }
    m_accepted[which] = box->currentText();
    try {
        if (which == Year || which == Grade) {
            const int before = m_loads;
            iniCmbCls(*m_box[Cls], CmbYear->currentText(), cmbgrade->currentText());
            // The class pick of the refill has bound the same exam already.
            if (m_loads == before)
                loadScores();
        } else {
            loadScores();
        }
    } catch (const DbError &e) {
        showError(e);
    }
    iniGridCaption();
}

void frmmain::loadScores(bool generate)
{
    ++m_loads;
    // Rows the file refuses stay shown, as typed, bound to their exam.
    if (!releaseGrid())
        return;
    m_rights = WriteRights();
    ScoreGridWindow window{*grid->model(), *m_box[Year], *m_box[Grade], *m_box[Cls], *m_box[Xueqi], *m_box[Testt]};
    window.makeClassRows = m_rights.refusal(cmbgrade->currentText(), getClsFromLabel(cmbcls->currentText())).isEmpty();
    loadScoresToGrid(window, progress(), generate);
    if (grid->model()->recordset())
        m_bound = {CmbYear->currentText(), cmbgrade->currentText(), cmbcls->currentText(), CmbXueqi->currentText(),
                   cmbTesttype->currentText()};
}

void frmmain::loadGrid()
{
    try {
        loadScores();
    } catch (const DbError &e) {
        showError(e);
    }
}

bool frmmain::releaseGrid()
{
    if (!grid->close())
        return false;
    m_bound = {};
    return true;
}

bool frmmain::choose(QComboBox *box, const QString &text)
{
    for (int i = 0; i < SelectorCount; ++i) {
        if (selector(Selector(i)) == box) {
            const int index = box->findText(text);
            if (index < 0)
                return false;
            m_box[i]->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

QStringList frmmain::shownPlace() const
{
    return {CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), cmbgrade->currentText(),
            cmbcls->currentText()};
}

void frmmain::returnTo(const QStringList &place)
{
    // In this order: the class list follows the year and grade.
    QComboBox *const boxes[] = {CmbYear, CmbXueqi, cmbTesttype, cmbgrade, cmbcls};
    for (int i = 0; i < place.size() && i < int(std::size(boxes)); ++i)
        if (!place[i].isEmpty() && boxes[i]->currentText() != place[i])
            choose(boxes[i], place[i]);
}

void frmmain::cmbgrade_Click()
{
    onPick(Grade);
}

void frmmain::refillGradeList()
{
    // Renaming keeps a grade's place in the list, as its code stays.
    const int at = cmbgrade->currentIndex();
    const QString before = cmbgrade->currentText();
    try {
        if (!iniCmbGrade(*m_box[Grade]))
            return;
    } catch (const DbError &e) {
        logPassed(e, "grade list not refilled");
        return;
    }
    if (at >= 0 && at < cmbgrade->count()) {
        // No pick: the exam shown is the same, only its name changed.
        cmbgrade->setCurrentIndex(at);
        m_accepted[Grade] = cmbgrade->currentText();
        // New rows take the grade's code from its name.
        if (m_bound.grade == before)
            m_bound.grade = cmbgrade->currentText();
        iniGridCaption();
    }
}

void frmmain::iniGridCaption()
{
    gridCaption->setText(CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText()
                         + cmbgrade->currentText() + cmbcls->currentText() + QStringLiteral("成绩编辑"));
}

void frmmain::mnu_Refresh_Click()
{
    if (!checkPopeDom(QStringLiteral("*18*"), false))
        return;
    refreshClasses();
}

void frmmain::refreshClasses()
{
    const QString remembered = cmbcls->currentText();
    if (remembered.isEmpty())
        return;
    try {
        iniCmbCls(*m_box[Cls], CmbYear->currentText(), cmbgrade->currentText());
    } catch (const DbError &e) {
        // The list stays as it was; refreshing is only a convenience.
        logPassed(e, "class list not refreshed");
    }
    // A class that is gone leaves the whole grade shown.
    choose(cmbcls, remembered);
}

bool frmmain::checkExamContext()
{
    const std::pair<QComboBox *, const char *> checks[] = {{CmbYear, "请指定学年!"},
                                                          {CmbXueqi, "请指定学期!"},
                                                          {cmbTesttype, "请指定考试类型！"},
                                                          {cmbgrade, "请指定年级!"}};
    for (const auto &[box, message] : checks) {
        if (box->currentText().isEmpty()) {
            msgInfo(QString::fromUtf8(message));
            return false;
        }
    }
    return true;
}

// ---- the score grid -----------------------------------------------------------

void frmmain::checkGridContext()
{
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您选择年级!"));
        return;
    }
    if (cmbcls->currentText().isEmpty())
        msgInfo(QStringLiteral("请您选择班级!"));
    grid->setSelectionMode(BoundGrid::SelectionMode::Simple);
    // The read-back goes on from the cell clicked.
    m_readPastEnd = false;
    // Rows painted by a find lose their colour.
    grid->model()->rowBackground = nullptr;
    grid->repaintRows();
}

void frmmain::checkScoreCell(int column, QVariant &value)
{
    RecordsetModel *model = grid->model();
    const int row = model->editRow();
    if (column >= ScoreCol::FirstSubject) {
        // A full mark that cannot be read refuses the cell: the grid tells it
        // as the row's refusal.
        if (const QString why = checkTypedScore(value, model->column(column).dataField, m_bound.year, m_bound.grade);
            !why.isEmpty())
            msgError(why);
        return;
    }
    if ((column == ScoreCol::Cls || column == ScoreCol::Num) && !isNumericText(value.toString())) {
        // A class or number that is no number counts as empty.
        const int cls = getClsFromLabel(m_bound.cls);
        // With no one class shown there is none to give: an emptied class
        // of a stored student keeps his class.
        const QVariant stored = model->storedCell(row, ScoreCol::Cls);
        if (column == ScoreCol::Cls)
            value = cls >= 1 ? QVariant(cls) : isNumericText(stored.toString()) ? stored : QVariant();
        else if (cls >= 1 && model->text(row, ScoreCol::Cls).isEmpty())
            model->setValue(row, ScoreCol::Cls, cls);
        if (column == ScoreCol::Num)
            value = 0;
        else if (model->text(row, ScoreCol::Num).isEmpty())
            model->setValue(row, ScoreCol::Num, 0);
    }

}

void frmmain::syncGridRowAfterUpdate(int column)
{
    RecordsetModel *model = grid->model();
    const int row = model->editRow();
    if (row < 0)
        return;
    fillTypedRowKeys(*model, row, column, getClsFromLabel(m_bound.cls), m_bound.year, m_bound.xueqi, m_bound.testt,
                     m_bound.grade);
}

void frmmain::saveScoreRow(int row, const std::function<void()> &writeRow)
{
    RecordsetModel *model = grid->model();
    refuseEmptiedName(*model, row);
    if (model->text(row, ScoreCol::Stname).isEmpty()
        || !rollRowRefusal(*model, row, ScoreCol::Cls, ScoreCol::Num).isEmpty()) {
        writeRow();
        return;
    }
    // The score row in one unit with the student's record (which gives a
    // new student his ID first) and his roll row. A score is no field of
    // the roll: a student already in it keeps the roll row as it is, and
    // the roll takes the student fields the user edited.
    QList<int> student;
    for (int c : model->pendingColumns())
        if (c >= ScoreCol::Stcode && c < ScoreCol::FirstSubject)
            student << c;
    const bool known = scoreValue(model->text(row, ScoreCol::Id)) > 0;
    const EditedFields edited = EditedFields::ofColumns(*model, student);
    if (known && edited.isEmpty()) {
        writeRow();
        return;
    }
    saveGridStName(*model, row, edited);
    writeRow();
    saveGridRowToXncn(*model, row, m_bound.grade, edited);
}

void frmmain::delCurScoreRecord()
{
    delScoreRecord(grid->currentRow());
}

void frmmain::delChosenScoreRecords(QList<int> rows)
{
    RecordsetModel *model = grid->model();
    const Exam exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
    ScoreRowDeletion how;
    how.label = studentRowLabelIn(*model);
    how.outside = [model, exam](int row, const WriteRights &rights) {
        const int cls = classCellNumber(model->storedCell(row, ScoreCol::Cls).toString());
        return rights.outsideOfRow(exam.grade, cls,
                                   removedByScoreRow(qint32(scoreValue(model->text(row, ScoreCol::Id))), exam, cls));
    };
    how.locked = [this, model](int row) {
        QStringList locked;
        for (int c = ScoreCol::FirstSubject; c < model->columnCount(); ++c)
            if (model->column(c).locked && !isRightsLocked(c) && hasScore(model->storedCell(row, c)))
                locked << model->column(c).dataField;
        return locked;
    };
    deleteChosenScoreRows(*model, std::move(rows), how);
}

void frmmain::delScoreRecord(int row)
{
    RecordsetModel *model = grid->model();
    if (row < 0 || row >= model->rowCount() || model->text(row, ScoreCol::Stname).isEmpty())
        return;
    const QString name = model->text(row, ScoreCol::Stname);
    const qint32 id = qint32(scoreValue(model->text(row, ScoreCol::Id)));
    Exam exam;
    try {
        exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
        if (const QString why = delRecordRefusal(WriteRights(), id, exam, model->text(row, ScoreCol::Cls));
            !why.isEmpty()) {
            msgError(why);
            return;
        }
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除这个学生的记录："));
        return;
    }
    if (!msgYesNo(delRecordQuestion(model->text(row, ScoreCol::Cls), model->text(row, ScoreCol::Num), name)))
        return;
    try {
        deleteStudentRecords(id, exam, [&] {
            // A row still being typed is written first, so that it can go too.
            model->commitRow();
            return row < model->storedRowCount() && model->deleteRows({row});
        });
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除这个学生的记录："));
    }
}

void frmmain::toggleEnterDirection()
{
    QAction *button = m_toolActions.value(6);
    if (grid->enterDirection == BoundGrid::EnterDirection::Down) {
        grid->enterDirection = BoundGrid::EnterDirection::Right;
        if (button)
            button->setIcon(toolbarImage(8));
    } else {
        grid->enterDirection = BoundGrid::EnterDirection::Down;
        if (button)
            button->setIcon(toolbarImage(7));
    }
}

void frmmain::kHideFields_Click()
{
    hideGridColumn(*grid->model(), gColindex);
    grid->applyColumns();
}

// ---- closing ------------------------------------------------------------------

void frmmain::closeEvent(QCloseEvent *event)
{
    // A row the file refuses keeps the window open, as typed, for a later
    // try; the desktop's end cannot wait and goes on without it.
    if (!m_unloaded && !endRequested() && !grid->storeRows()) {
        event->ignore();
        return;
    }
    MDIForm_Unload();
    event->accept();
}

void frmmain::MDIForm_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // What is being typed is written before the rows go, tried once. A file
    // that refused it takes none of the closing's own writes now either:
    // they wait for its next closing, and the refusal has been told.
    const bool stored = grid->storeRows();
    grid->letGo();
    m_bound = {};
    if (gDB.isOpen() && stored) {
        // The closing's own tidying waits for the next closing; at the
        // desktop's end nobody is there to answer a message about it, and
        // the end must not stop at one. A file found gone from its path or
        // replaced takes none of it, and nothing of the user's is lost: the
        // close below says what became of a file gone and names the copy
        // kept of it, once.
        const auto tidy = [](const std::function<void()> &step, const QString &notDone) {
            try {
                step();
            } catch (const DbError &e) {
                if (Database::isMovedFile(e) && e.message().startsWith(Database::movedFileText()))
                    return false;
                if (!endRequested())
                    showError(e, notDone);
            }
            return true;
        };
        // A limited user's guard keeps rows that are not the user's: the
        // placeholders, which hold no student, wait for the administrator.
        if (tidy(
                [] {
                    if (RightsModel::current().all)
                        delBlankRecords(QStringLiteral("thsr"));
                },
                QStringLiteral("没有删除空白成绩记录：")))
            tidy(&applySubjectChanges, QStringLiteral("科目的增加或删除没有完成："));
    }
    gDB.close();
}

// ---- start-up -----------------------------------------------------------------

void showMainWindow()
{
    if (frmmain *old = frmmain::instance()) {
        // Its database is gone already: the start-up has opened another.
        old->markUnloaded();
        old->hide();
        old->deleteLater();
    }
    auto *window = new frmmain;
    window->showMaximized();
}

void endProgramOnDesktopRequests()
{
    watchEndRequests([] {
        // From the top down: a menu, then each dialog, as the user would;
        // one that will not close leaves the rest to the main window.
        const auto closeEach = [](QWidget *(*top)()) {
            for (QWidget *shown = top(), *last = nullptr; shown && shown != last; shown = top()) {
                last = shown;
                if (!shown->close())
                    break;
            }
        };
        closeEach(&QApplication::activePopupWidget);
        closeEach(&QApplication::activeModalWidget);
        if (frmmain *window = frmmain::instance())
            window->close();
        QApplication::closeAllWindows();
        gDB.close();
        QCoreApplication::exit(0);
    });
}
