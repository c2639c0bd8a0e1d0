/*
 * Shows an exam's score rows by room and seat in an editable grid, and makes those rows when
 * asked. A pick in a selector first stores what is typed, then refills the room list or rebinds
 * the rows, and finally remembers the picks so that a refused store can go back to them. Each bind
 * loads the map from student ID to class before the rows, because the row guard, the cell check
 * and the deletion look rows up there. Import and export first run the same row generation as its
 * own button, then hand over to an installed hook.
 */
#include "frmScoreInputByKS.h"
#include "EntryKit.h"
#include "ScoreByRoom.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/References.h"
#include "core/GridRowChecks.h"
#include "core/ListFillers.h"
#include "core/ScoreText.h"
#include "core/TypedScore.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "roster/PickBox.h"
#include "sheet/MainExam.h"
#include "sheet/ScoreRowDeletion.h"
#include "sheet/ScoreTyping.h"
#include "core/Deletions.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// Static, so one installation serves each window of this type. The constructor reads both hooks
// once to enable the buttons, so they have to be installed before a window is built.
std::function<void(frmScoreInputByKS &)> frmScoreInputByKS::importHook;
std::function<void(frmScoreInputByKS &, const QString &, const QStringList &)> frmScoreInputByKS::exportHook;

namespace {
// Columns 0 to 6 hold the ID, the exam key, the room and the seat; from 7 on each column is a
// subject. The value must equal the length of the field list in iniKSGridColumns, and the score,
// rights and deletion checks all split the columns by it.
const int kFirstSubject = 7;
}

frmScoreInputByKS::frmScoreInputByKS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScoreInputByKS"));
    setWindowTitle(QStringLiteral("按考室座位号进行成绩录入"));
    CmbYear = entrySelector(this, "CmbYear", "学年", 14);
    CmbXueqi = entrySelector(this, "CmbXueqi", "学期");
    cmbTesttype = entrySelector(this, "cmbTesttype", "考试类型");
    cmbgrade = entrySelector(this, "cmbgrade", "年级");
    cmbKS = entrySelector(this, "cmbKS", "考室列表");
    // The four parts of the exam key lead to examChanged, which rebuilds the room list as well. A
    // room pick leaves that list alone and only rebinds the rows.
    m_year = std::make_unique<PickBox>(CmbYear, [this] { examChanged(); });
    m_xueqi = std::make_unique<PickBox>(CmbXueqi, [this] { examChanged(); });
    m_testt = std::make_unique<PickBox>(cmbTesttype, [this] { examChanged(); });
    m_grade = std::make_unique<PickBox>(cmbgrade, [this] { examChanged(); });
    m_ks = std::make_unique<PickBox>(cmbKS, [this] { cmbKS_Click(); });

    CmdShengCheng = namedButton(this, "生成", "CmdShengCheng", "生成");
    CmdOutPut = namedButton(this, "导出", "CmdOutPut", "导出Excel成绩文件");
    CmdImport = namedButton(this, "导入", "CmdImport", "导入Excel成绩文件");
    cmdQuit = namedButton(this, "返回", "cmdQuit");
    CmdOutPut->setEnabled(bool(exportHook));
    CmdImport->setEnabled(bool(importHook));

    gridCaption = new QLabel(this);
    gridCaption->setObjectName(QStringLiteral("gridCaption"));
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    lstSubs = new QListWidget(this);
    lstSubs->setObjectName(QStringLiteral("lstSubs"));
    lstSubs->setToolTip(QStringLiteral("科目列表"));
    lstSubs->setSelectionMode(QAbstractItemView::MultiSelection);
    lstSubs->hide(); // the export takes every subject; nothing to choose
    Pro = entryProgressBar(this);
    Label1 = new QLabel(QStringLiteral("注意:如果 [考室下拉框] 没有考室,请您按[生成]按纽以便生成相应的成绩记录"), this);
    Label1->setWordWrap(true);

    mnu_Shortcut = new QMenu(QStringLiteral("常用菜单"), this);
    mnu_Shortcut->addAction(QStringLiteral("升序排列"), this, [this] {
        // gColindex outlives the click that set it, so it is checked against the present column
        // count before it is used as an index.
        if (gColindex >= 0 && gColindex < grid->columnCount())
            bindKSScoresOrdered(grid->column(gColindex).dataField, 0);
    });
    mnu_Shortcut->addAction(QStringLiteral("降序排列"), this, [this] {
        if (gColindex >= 0 && gColindex < grid->columnCount())
            bindKSScoresOrdered(grid->column(gColindex).dataField, 1);
    });

    auto *selectors = new QHBoxLayout;
    for (QComboBox *box : {CmbYear, CmbXueqi, cmbTesttype, cmbgrade, cmbKS})
        selectors->addWidget(box);
    selectors->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(selectors);
    left->addWidget(gridCaption);
    left->addWidget(grid, 1);
    left->addWidget(lstSubs);
    left->addWidget(Pro);
    left->addWidget(Label1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CmdShengCheng, CmdOutPut, CmdImport, cmdQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    RecordsetModel *model = grid->model();
    // Score rows come from the generation, which knows the room and seat, so the grid offers no
    // new row.
    model->allowAddNew = false;
    model->allowUpdate = true;
    model->allowDelete = true;
    model->lockedColor = QColor(0xC0, 0xFF, 0xFF);
    grid->enterDirection = BoundGrid::EnterDirection::Down;
    grid->setColumnSelectionByHeader(false);
    connect(grid, &BoundGrid::editStarted, this, [this](int column) { gColindex = column; });
    connect(grid, &BoundGrid::headerClicked, this, [this](int column) {
        // The column is set before the menu opens because popup returns at once and the chosen
        // sort action reads gColindex later.
        gColindex = column;
        mnu_Shortcut->popup(QCursor::pos());
    });
    // Only subject columns take score typing. The second function names the cell in words: room 3,
    // seat 12 gives "3考场 12号座位" followed by the subject's field name.
    installScoreTyping(
        *grid, [](int column) { return column >= kFirstSubject ? ScoreCellKind::Score : ScoreCellKind::Other; },
        [this](int row, int column) {
            return QStringLiteral("%1考场 %2号座位 %3")
                .arg(grid->text(row, 5), grid->text(row, 6), grid->column(column).dataField);
        });
    // Rights come before the value: a cell outside them is cancelled and its text is never looked
    // at as a score. The value is passed on by reference, so the check can work on what will be
    // stored.
    model->beforeColUpdate = [this](int column, QVariant &value, bool &cancel) {
        if (!checkKSRowRights(column)) {
            cancel = true;
            return;
        }
        checkKSScoreCell(column, value);
    };
    // Rows of other classes are read-only, and no row is stored past the
    // rights; a row another copy deleted is answered as such first.
    watchRowsDeletedElsewhere(*model);
    if (!m_rights.all())
        guardGridRows(*model, [this](int row) { return !ksRowWritable(row); },
                      [this](int row) { return ksRowRefusal(row); });
    // The Delete key takes the chosen score rows only, as the main grid does.
    grid->onDeleteKey = [this](const QList<int> &rows) { delChosenKSRows(rows); };

    connect(CmdShengCheng, &QPushButton::clicked, this, &frmScoreInputByKS::CmdShengCheng_Click);
    connect(CmdOutPut, &QPushButton::clicked, this, &frmScoreInputByKS::CmdOutPut_Click);
    connect(CmdImport, &QPushButton::clicked, this, &frmScoreInputByKS::CmdImport_Click);
    // reject ends in the virtual done, so leaving by this button also passes the check for rows
    // that cannot be stored.
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 560);
    // Filling comes last, since it uses the selectors, the hidden subject list and the grid made
    // above.
    iniFrmScoreInputByKS();
}

// Defaulted here and not in the header, where PickBox is only declared: unique_ptr needs the
// complete type to delete it.
frmScoreInputByKS::~frmScoreInputByKS() = default;

// Fills the lists, lays out the columns, then takes a first exam through pickMainExam, which needs
// both in place. The two try blocks are separate so that a failed list still leaves a grid with
// columns.
void frmScoreInputByKS::iniFrmScoreInputByKS()
{
    try {
        iniCmbGrade(*m_grade);
        keepWritableGrades(cmbgrade);
        iniCmbYear(*m_year);
        iniCmbXueqi(*m_xueqi);
        iniCmbTestt(*m_testt);
    } catch (const DbError &e) {
        showError(e);
    }
    iniKSGridColumns();
    try {
        ListWidgetAdapter subjects(lstSubs, false);
        iniLstSubs(subjects, false);
        pickMainExam({m_year.get(), m_xueqi.get(), m_grade.get(), m_testt.get()});
    } catch (const DbError &e) {
        showError(e);
    }
}

// Builds seven fixed columns and one for each subject in use. The first five are hidden but must
// stay, because the rights checks read the ID from column 0 and look the grade up by its field
// name.
void frmScoreInputByKS::iniKSGridColumns()
{
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("座位号")) + 24;
    QVector<GridColumn> c(kFirstSubject);
    const char *const fields[] = {"ID", "Year", "Xueqi", "Testt", "grade", "KS", "KSNum"};
    for (int i = 0; i < kFirstSubject; ++i) {
        c[i].dataField = QString::fromLatin1(fields[i]);
        c[i].width = width;
        c[i].visible = i >= 5;
        c[i].allowSizing = i >= 5;
        c[i].headerButton = i >= 5;
    }
    c[5].caption = QStringLiteral("考场");
    c[6].caption = QStringLiteral("座位号");
    // Room and seat identify the row for the person typing, so they are shown but cannot be
    // edited.
    c[5].locked = c[6].locked = true;
    try {
        // A deleted subject has no column for long: nothing is typed into it.
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject],[iVisible] FROM [tsubs] "
                                                             "WHERE coalesce([isNew],0)<>? ORDER BY rowid"),
                                              {-1})) {
            if (r[1].toInt() != 1 || r[0].toString().isEmpty())
                continue;
            GridColumn s;
            s.caption = s.dataField = r[0].toString();
            s.width = width;
            s.headerButton = true;
            // As in the main window: a subject outside the rights is neither shown nor typed.
            s.visible = m_rights.subject(s.dataField);
            // A hidden subject keeps its column, and the lock means no typing can reach it.
            s.locked = !s.visible;
            c << s;
        }
    } catch (const DbError &e) {
        showError(e);
    }
    // Reached after a failed query too; the grid then has just the seven fixed columns.
    grid->setColumns(c);
}

bool frmScoreInputByKS::leaveRows()
{
    if (grid->storeRows())
        return true;
    m_shown.restore();
    return false;
}

// Runs after the rows are bound, so a restore in leaveRows returns to the picks that belong to
// them, not to the one just refused.
void frmScoreInputByKS::keepShown()
{
    m_shown.keep({CmbYear, CmbXueqi, cmbTesttype, cmbgrade, cmbKS});
}

// Typed rows are stored before anything is refilled. When the file refuses one, leaveRows has put
// the selectors back and the room list and rows stay untouched.
void frmScoreInputByKS::examChanged()
{
    if (!leaveRows())
        return;
    fillKSList();
    bindKSScores();
    setKSGridCaption();
    keepShown();
}

void frmScoreInputByKS::fillKSList()
{
    cmbKS->clear();
    try {
        const QStringList rooms = ksRoomNumbers(Exam::of(CmbYear->currentText(), CmbXueqi->currentText(),
                                                         cmbTesttype->currentText(), cmbgrade->currentText()));
        for (const QString &room : rooms)
            m_ks->addItem(room);
        // The entry for all rooms appears only beside real ones. An exam without rooms keeps an
        // empty list, which cmbKS_Click recognises by its count of 0.
        if (!rooms.isEmpty())
            m_ks->addItem(QStringLiteral("所有考室"));
    } catch (const AppError &e) {
        showKSFailure(e);
    }
    // Qt makes the first item added to an empty combo box the current one. Resetting to -1 means
    // no room counts as chosen until somebody picks it.
    cmbKS->setCurrentIndex(-1);
}

void frmScoreInputByKS::cmbKS_Click()
{
    if (cmbKS->count() == 0) {
        msgInfo(QStringLiteral("请您先按[生成]按纽以便生成相应成绩记录!"));
        return;
    }
    if (!leaveRows())
        return;
    bindKSScores();
    setKSGridCaption();
    keepShown();
}

// Opens the chosen room's rows under the selected exam. Without a room it returns before closing
// anything, so the grid stays as it is.
void frmScoreInputByKS::bindKSScores()
{
    const QString room = cmbKS->currentText();
    if (room.isEmpty())
        return;
    try {
        grid->close();
        const Exam exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                   cmbgrade->currentText());
        // Must precede setRecordset: the row guard looks each ID up in this map, and the previous
        // exam's classes would give wrong answers for the new rows.
        loadKSRowClasses(exam);
        grid->setRecordset(openKSScoreRows(exam, int(scoreValue(room))), true);
        // Set only once the rows are open. A selector already shows the new pick while leaveRows
        // is still storing the old rows, so the checks take year and grade from here and not from
        // the boxes.
        m_bound = {exam.year, exam.grade};
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmScoreInputByKS::setKSGridCaption()
{
    gridCaption->setText(ksGridCaption(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                       cmbgrade->currentText(), cmbKS->currentText()));
}

// Reopens the same room sorted by one field; order 1 is descending, any other value ascending. The
// menu does not pass through leaveRows, so the typed rows are stored here, and there is no changed
// pick to restore.
void frmScoreInputByKS::bindKSScoresOrdered(const QString &field, int order)
{
    if (cmbKS->currentText().isEmpty() || field.isEmpty())
        return;
    try {
        // Rows the file refuses stay as they are shown, as typed.
        if (!grid->storeRows())
            return;
        const Exam exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                   cmbgrade->currentText());
        // An exam without a grade code, semester or exam type cannot be looked up; the rows shown
        // then remain in their present order.
        if (exam.gcode == 0 || exam.xueqi.isEmpty() || exam.testt.isEmpty())
            return;
        loadKSRowClasses(exam);
        grid->setRecordset(openKSScoreRows(exam, int(scoreValue(cmbKS->currentText())), field, order == 1), true);
        m_bound = {exam.year, exam.grade};
    } catch (const DbError &e) {
        showError(e);
    }
}

// Hands deleteChosenScoreRows three answers about a row: how to name it, which of its parts lie
// outside the user's rights, and which locked subjects in it already hold a score.
void frmScoreInputByKS::delChosenKSRows(const QList<int> &rows)
{
    RecordsetModel *model = grid->model();
    const Exam exam = Exam::of(m_bound.year, CmbXueqi->currentText(), cmbTesttype->currentText(), m_bound.grade);
    ScoreRowDeletion how;
    how.label = [model](int row) {
        return QStringLiteral("%1考场%2号座位").arg(model->text(row, 5), model->text(row, 6));
    };
    how.outside = [this, model, exam](int row, const WriteRights &rights) {
        // The stored ID counts, not one being typed, since the stored row is what would be
        // deleted.
        const qint32 id = qint32(scoreValue(model->storedCell(row, 0).toString()));
        // A missing ID and a student without a class both give 0 here; the contains test below
        // tells them apart. An ID mapped to class 0 passes when m_classlessHeld is true, while an
        // ID absent from the map is refused. The empty string added there makes the list non-empty
        // without naming a class.
        const int cls = m_clsOf.value(id, 0);
        const RemovedUnit unit = removedByScoreRow(id, exam, cls);
        QStringList out = rights.outsideOf(unit.grades, unit.classes, unit.subjects);
        // A seat without a student is nobody's to delete; a student without
        // a class is the user's when he holds the grade's students without one.
        if (out.isEmpty() && cls <= 0 && !(m_clsOf.contains(id) && m_classlessHeld))
            out << QString();
        return out;
    };
    how.locked = [model](int row) {
        QStringList locked;
        // Only shown subject columns count, and an empty locked cell is no obstacle.
        for (int c = kFirstSubject; c < model->columnCount(); ++c)
            if (model->column(c).locked && model->column(c).visible && hasScore(model->storedCell(row, c)))
                locked << model->column(c).dataField;
        return locked;
    };
    deleteChosenScoreRows(*model, rows, how);
}

// Checks a typed score against the full mark for its subject, year and grade. Columns before the
// first subject pass unchecked.
void frmScoreInputByKS::checkKSScoreCell(int column, QVariant &value)
{
    if (column < kFirstSubject)
        return;
    // A full mark that cannot be read refuses the cell: the grid tells it as
    // the row's refusal.
    if (const QString why = checkTypedScore(value, grid->column(column).dataField, m_bound.year, m_bound.grade);
        !why.isEmpty())
        msgError(why);
}

// Maps the exam's student IDs to classes for the rights checks. With full rights the map stays
// empty, as the row guards are not needed. For a limited user an unknown grade, or a query that
// fails after the clear, also leaves it empty, and ksRowWritable then answers false for each row.
void frmScoreInputByKS::loadKSRowClasses(const Exam &exam)
{
    m_clsOf.clear();
    m_classlessHeld = m_rights.all();
    if (m_rights.all() || exam.gcode == 0)
        return;
    m_classlessHeld = m_rights.classless(exam.grade);
    const ExamRows keys(exam);
    // Seats with a null ID are left out; they would otherwise be entered under key 0 and pass for
    // a student. A null class becomes 0, which the callers read as a student without a class.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [ID],[cls] FROM [tHSR] WHERE ") + keys.where
                                              + QStringLiteral(" AND [ID] IS NOT NULL"),
                                          keys.params))
        m_clsOf.insert(r[0].toLongLong(), r[1].toInt());
}

// Three outcomes for a limited user: an ID mapped to class 3 asks for the right to class 3, one
// mapped to 0 follows m_classlessHeld, and an ID not in the map is read-only.
bool frmScoreInputByKS::ksRowWritable(int row) const
{
    if (m_rights.all())
        return true;
    // A seat without a student belongs to nobody's rights; a student
    // without a class to those who hold the grade's students without one.
    const auto cls = m_clsOf.constFind(qint64(scoreValue(grid->model()->text(row, 0))));
    if (cls == m_clsOf.constEnd())
        return false;
    return *cls > 0 ? m_rights.cls(*cls) : m_classlessHeld;
}

QString frmScoreInputByKS::ksRowRefusal(int row) const
{
    if (m_rights.all())
        return QString();
    const RecordsetModel *model = grid->model();
    QStringList grades{m_bound.grade};
    QVector<int> classes;
    bool classless = false;
    // Both the typed and the stored ID are asked about, so changing the ID cannot move another
    // class's row into the user's own. An unknown ID sets classless whatever the user holds; a
    // known one without a class does so only when m_classlessHeld is false.
    for (const QVariant &id : {model->value(row, 0), model->storedCell(row, 0)}) {
        const auto cls = m_clsOf.constFind(qint64(scoreValue(id.toString())));
        if (cls == m_clsOf.constEnd() || *cls <= 0)
            classless = classless || cls == m_clsOf.constEnd() || !m_classlessHeld;
        else
            classes << *cls;
    }
    // The grade field holds a code; a changed one is asked about as well.
    const int gradeCol = model->columnIndex(QStringLiteral("grade"));
    for (const QVariant &g : {model->value(row, gradeCol), model->storedCell(row, gradeCol)})
        if (g.toInt() > 0)
            grades << getGradeName(g.toInt());
    QStringList subjects;
    // Only subjects with a pending change are asked about; untouched scores in other columns do
    // not hold the row back.
    for (int c : model->pendingColumns())
        if (c >= kFirstSubject)
            subjects << model->columns().at(c).dataField;
    // A refusal by grade, class or subject is told first. The one about a missing class is used
    // only when that gives no text.
    QString why = m_rights.refusalOfAll(grades, classes, subjects);
    if (why.isEmpty() && classless)
        why = rightsRefusalText({withoutClassLabel()});
    return why;
}

// Refuses a single cell as soon as it is changed, before the row is stored. Fixed columns pass
// here and are judged with the whole row by ksRowRefusal.
bool frmScoreInputByKS::checkKSRowRights(int column)
{
    if (m_rights.all() || column < kFirstSubject)
        return true;
    const int row = grid->model()->editRow();
    const auto cls = m_clsOf.constFind(qint64(scoreValue(grid->model()->text(row, 0))));
    const QString why = cls == m_clsOf.constEnd()
                            ? rightsRefusalText({withoutClassLabel()})
                            : m_rights.classRowRefusal(m_bound.grade, *cls, grid->column(column).dataField);
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}

// Stores what is typed, then makes the exam's score rows; false means a refused row or a failed
// generation. The leading :: picks the free function, which this member of the same name would
// otherwise hide.
bool frmScoreInputByKS::genKSScoreRows()
{
    if (!grid->storeRows())
        return false;
    Pro->setValue(0);
    if (m_rights.all())
        return ::genKSScoreRows(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                cmbgrade->currentText(), barProgress(Pro));
    // Only the rows of the user's classes are made; the others are told,
    // the students without a class among them.
    QList<int> skipped;
    // Cleared first, so the message after this run does not repeat classes passed over by an
    // earlier one. With full rights nothing ever fills it.
    m_leftOut.clear();
    const QString grade = cmbgrade->currentText();
    const bool made = ::genKSScoreRows(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                       grade, barProgress(Pro),
                                       [this, grade](int cls) { return m_rights.classRow(grade, cls); }, &skipped);
    if (!skipped.isEmpty())
        m_leftOut = rightsRefusalText(m_rights.classRowsOutside(grade, skipped));
    return made;
}

void frmScoreInputByKS::CmdShengCheng_Click()
{
    Pro->show();
    if (genKSScoreRows()) {
        msgInfo(QStringLiteral("成功操作!接下来您可以成绩录入!")
                + (m_leftOut.isEmpty() ? QString() : QLatin1Char('\n') + m_leftOut + QStringLiteral("，其成绩记录没有生成。")));
        // New rows can bring rooms the list lacks, so it is read again; this also leaves no room
        // chosen.
        fillKSList();
    }
    Pro->hide();
}

void frmScoreInputByKS::CmdImport_Click()
{
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!"));
        return;
    }
    // The rows are made before the import so that the scores read have rows to go to. If typed
    // rows cannot be stored, the hook is not called.
    if (!importHook || !genKSScoreRows())
        return;
    importHook(*this);
    fillKSList();
    Pro->hide();
}

void frmScoreInputByKS::CmdOutPut_Click()
{
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请指定年级!"));
        return;
    }
    if (!exportHook)
        return;
    // The path is asked for before any row is made, so cancelling the dialog changes nothing.
    const QString path = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    if (path.isEmpty())
        return;
    QStringList subjects;
    for (int i = 0; i < lstSubs->count(); ++i) {
        // The list is hidden and cannot be clicked, so each subject is selected here and its name
        // collected for the hook.
        lstSubs->item(i)->setSelected(true);
        subjects << lstSubs->item(i)->text();
    }
    Pro->show();
    if (genKSScoreRows())
        exportHook(*this, path, subjects);
    Pro->hide();
}

void frmScoreInputByKS::done(int result)
{
    // A row the file refuses keeps the window open, as typed, for a later
    // try; the desktop's end cannot wait and goes on without it.
    if (!grid->leave())
        return;
    QDialog::done(result);
}
