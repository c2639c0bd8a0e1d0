#include "frmABScoreInput.h"
#include "EntryKit.h"
#include "ScoreCalKit.h"
#include "ScoreTools.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/GridBinding.h"
#include "core/ListFillers.h"
#include "core/GridRowChecks.h"
#include "core/RowCopies.h"
#include "core/ScoreText.h"
#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridCommands.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "roster/PickBox.h"
#include "shell/WriteRights.h"
#include "sheet/GridRowWriters.h"
#include "sheet/ScoreGridColumns.h"
#include "sheet/ScoreGridWrites.h"
#include "sheet/ScoreRowDeletion.h"
#include "sheet/ScoreRules.h"
#include "sheet/ScoreTyping.h"
#include "sheet/StudentRecords.h"
#include "sheet/MainExam.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmmain.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

void frmABScoreInput::makeControls()
{
    CmbYear = entrySelector(this, "CmbYear", "学年", 14);
    CmbXueqi = entrySelector(this, "CmbXueqi", "学期");
    cmbTesttype = entrySelector(this, "cmbTesttype", "考试类型");
    cmbgrade = entrySelector(this, "cmbgrade", "年级");
    cmbcls = entrySelector(this, "cmbcls", "班级");
    cmbSub = entrySelector(this, "cmbSub");
    m_year = std::make_unique<PickBox>(CmbYear, [this] { cmbcls_Click(); });
    m_xueqi = std::make_unique<PickBox>(CmbXueqi, [this] { cmbcls_Click(); });
    m_testt = std::make_unique<PickBox>(cmbTesttype, [this] { cmbcls_Click(); });
    m_grade = std::make_unique<PickBox>(cmbgrade, [this] { cmbgrade_Click(); });
    m_cls = std::make_unique<PickBox>(cmbcls, [this] { cmbcls_Click(); });
    m_sub = std::make_unique<PickBox>(cmbSub, [this] { cmbSub_Click(); });

    gridCaption = new QLabel(this);
    gridCaption->setObjectName(QStringLiteral("gridCaption"));
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    Label1 = new QLabel(QStringLiteral("在列标头上单击鼠标左键调出快捷菜单"), this);
    Pro = entryProgressBar(this);
    cmdShengChengR = namedButton(this, "生成记录", "cmdShengChengR");
    CmdEnterKey = namedButton(this, "纵向输入", "CmdEnterKey", "改变回车后光标的方向");
    cmdDelRec = namedButton(this, "删除记录", "cmdDelRec");
    CmdDelCls = namedButton(this, "删除班级", "CmdDelCls");
    cmdQuit = namedButton(this, "返回系统", "cmdQuit", "合并AB卷生成单科成绩");
}

// The column header's menu: order by the column, lock or unlock it.
void frmABScoreInput::makeShortMenu()
{
    ShortMenu = new QMenu(QStringLiteral("快捷菜单"), this);
    ShortMenu->addAction(QStringLiteral("升序字段"), this, [this] {
        if (gColindex >= 0 && gColindex < grid->columnCount())
            bindABScores(grid->column(gColindex).dataField, 0);
    });
    ShortMenu->addAction(QStringLiteral("降序字段"), this, [this] {
        if (gColindex >= 0 && gColindex < grid->columnCount())
            bindABScores(grid->column(gColindex).dataField, 1);
    });
    ShortMenu->addSeparator();
    ShortMenu->addAction(QStringLiteral("锁定字段"), this, &frmABScoreInput::mnu_lock_Click);
    ShortMenu->addAction(QStringLiteral("解锁字段"), this, &frmABScoreInput::mnu_unlock_Click);
}

// The selectors above the grid, the buttons at the right.
void frmABScoreInput::layOut()
{
    auto *selectors = new QHBoxLayout;
    for (QComboBox *box : {CmbYear, CmbXueqi, cmbTesttype, cmbgrade, cmbcls, cmbSub})
        selectors->addWidget(box);
    selectors->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addLayout(selectors);
    left->addWidget(gridCaption);
    left->addWidget(grid, 1);
    left->addWidget(Label1);
    left->addWidget(Pro);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdShengChengR, CmdEnterKey, cmdDelRec, CmdDelCls, cmdQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

// The grid's editing: what a cell takes, the rights every stored row
// passes, and the row written back after each edit.
void frmABScoreInput::setUpGrid()
{
    RecordsetModel *model = grid->model();
    model->allowAddNew = true;
    model->allowUpdate = true;
    model->allowDelete = true;
    model->lockedColor = QColor(0xC0, 0xFF, 0xFF);
    grid->enterDirection = BoundGrid::EnterDirection::Down;
    grid->setColumnSelectionByHeader(false);
    connect(grid, &BoundGrid::editStarted, this, [this](int column) { gColindex = column; });
    connect(grid, &BoundGrid::headerClicked, this, [this](int column) {
        gColindex = column;
        ShortMenu->popup(QCursor::pos());
    });
    installScoreTyping(
        *grid,
        [](int column) {
            if (column >= SumColumn && column <= Paper2Column)
                return ScoreCellKind::Score;
            return column == ScoreCol::Cls || column == ScoreCol::Num ? ScoreCellKind::Number : ScoreCellKind::Other;
        },
        [this](int row, int column) {
            const QString subject = grid->column(SumColumn).dataField;
            return scoreCellName(*grid->model(), row,
                                 column == SumColumn ? subject : subject + grid->column(column).caption);
        });
    model->beforeColUpdate = [this, model](int column, QVariant &value, bool &cancel) {
        // A name is never emptied in the two-paper rows alone: the cell keeps it.
        if (const QString why = nameCellRefusal(*model, model->editRow(), column, value); !why.isEmpty()) {
            cancel = true;
            msgError(why);
            return;
        }
        if (!checkABRowRights(column, value)) {
            cancel = true;
            return;
        }
        checkABScoreCell(column, value);
    };
    // Rows of other classes are read-only. A row is stored only with a class
    // and a number, and not past the rights: its class as stored and as
    // typed, and the subject when a paper is written.
    watchRowsDeletedElsewhere(*model);
    guardGridRows(
        *model,
        [this](int row) {
            return scoreRowOutsideRights(*grid->model(), row, ScoreCol::Cls, m_rights, m_bound.grade);
        },
        [this, model](int row) {
            return scoreRowStoreRefusal(*model, row, ScoreCol::Cls, ScoreCol::Num, m_rights, m_bound.grade,
                                        [this](int c) {
                                            return c >= SumColumn && c <= Paper2Column
                                                       ? grid->column(SumColumn).dataField
                                                       : QString();
                                        });
        });
    model->afterColUpdate = [this](int column) { fillABRow(column); };
    model->writeWithRow = [this](int row, const std::function<void()> &writeRow) { saveABRow(row, writeRow); };
    // The Delete key takes the chosen two-paper rows only, as the main grid
    // takes its score rows.
    grid->onDeleteKey = [this](const QList<int> &rows) { delChosenABRows(rows); };
}

void frmABScoreInput::delChosenABRows(const QList<int> &rows)
{
    RecordsetModel *model = grid->model();
    const Exam exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
    ScoreRowDeletion how;
    how.label = studentRowLabelIn(*model);
    how.outside = [this, model, exam](int row, const WriteRights &rights) {
        // The row holds the papers of every subject, shown or not.
        RemovedUnit unit;
        unit.grades << exam.grade;
        const int cls = classCellNumber(model->storedCell(row, ScoreCol::Cls).toString());
        if (cls >= 1)
            unit.classes << cls;
        if (const qint32 id = qint32(scoreValue(model->storedCell(row, ScoreCol::Id).toString())); id >= 1) {
            ExamRows keys(exam);
            keys.and_(QStringLiteral("[ID]=?"), {id});
            addRemovedRows(unit, QStringLiteral("tABSR"), keys.where, keys.params);
        }
        for (int c = SumColumn; c <= Paper2Column; ++c)
            if (hasScore(model->storedCell(row, c)))
                unit.subjects << grid->column(SumColumn).dataField;
        return rights.outsideOfRow(exam.grade, cls, unit);
    };
    how.locked = [model](int row) {
        QStringList locked;
        for (int c = SumColumn; c <= Paper2Column; ++c)
            if (model->column(c).locked && hasScore(model->storedCell(row, c)))
                locked << model->column(c).dataField;
        return locked;
    };
    deleteChosenScoreRows(*model, rows, how);
}

frmABScoreInput::frmABScoreInput(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmABScoreInput"));
    setWindowTitle(QStringLiteral("AB卷(双卷式)成绩录入"));
    makeControls();
    makeShortMenu();
    layOut();
    setUpGrid();
    connect(cmdShengChengR, &QPushButton::clicked, this, &frmABScoreInput::cmdShengChengR_Click);
    connect(CmdEnterKey, &QPushButton::clicked, this, &frmABScoreInput::CmdEnterKey_Click);
    connect(cmdDelRec, &QPushButton::clicked, this, &frmABScoreInput::delABScoreRecord);
    connect(CmdDelCls, &QPushButton::clicked, this, &frmABScoreInput::CmdDelCls_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 560);
    iniFrmABScoreInput();
}

frmABScoreInput::~frmABScoreInput() = default;

void frmABScoreInput::iniFrmABScoreInput()
{
    // The columns first: rows bound later keep them.
    QVector<GridColumn> base(1);
    base[0].width = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) * 2;
    grid->model()->setColumns(base);
    try {
        iniScoreGridColumns(*grid->model(), true, base[0].width);
        for (const char *caption : {"", "I卷成绩", "II卷成绩"}) {
            GridColumn c;
            c.caption = QString::fromUtf8(caption);
            c.width = base[0].width / 3;
            // A click on the header brings up the sort and lock menu, as on
            // the student columns.
            c.headerButton = true;
            grid->model()->insertGridColumn(grid->columnCount(), c);
        }
        for (int c : {int(ScoreCol::Like), int(ScoreCol::Stfrom)}) {
            grid->column(c).visible = true;
            grid->column(c).width = base[0].width / 3;
        }
        iniCmbTestt(*m_testt);
        iniCmbYear(*m_year);
        iniCmbGrade(*m_grade);
        keepWritableGrades(cmbgrade);
        iniCmbXueqi(*m_xueqi);
        pickMainExam({m_year.get(), m_xueqi.get(), m_grade.get(), m_testt.get()});
        iniCmbSubs(*m_sub, false);
        keepWritableSubjects(cmbSub);
    } catch (const DbError &e) {
        showError(e);
    }
    grid->applyColumns();
}

void frmABScoreInput::setABPaperColumns()
{
    grid->column(ScoreCol::Zkh).visible = true;
    grid->column(ScoreCol::Zkh).allowSizing = true;
    grid->column(SumColumn).allowSizing = true;
    const QString s = cmbSub->currentText();
    if (!s.isEmpty()) {
        grid->column(SumColumn).dataField = s;
        grid->column(SumColumn).caption = s;
        grid->column(Paper1Column).dataField = s + QLatin1Char('1');
        grid->column(Paper2Column).dataField = s + QLatin1Char('2');
    }
    grid->model()->columnsChanged();
    grid->applyColumns();
    grid->fitCaptions();
}

void frmABScoreInput::setABGridCaption()
{
    gridCaption->setText(CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText()
                         + cmbcls->currentText() + QLatin1Char('(') + cmbSub->currentText()
                         + QStringLiteral(")双卷式成绩录入"));
}

void frmABScoreInput::loadRows(bool generate)
{
    try {
        grid->close();
        m_bound = {};
        ScoreGridWindow window{*grid->model(), *m_year, *m_grade, *m_cls, *m_xueqi, *m_testt};
        window.makeClassRows =
            m_rights.refusal(cmbgrade->currentText(), getClsFromLabel(cmbcls->currentText())).isEmpty();
        window.copiesScoreOf = copiedSubjects();
        loadABScoresToGrid(window, barProgress(Pro), generate);
        Pro->hide();
        if (grid->model()->recordset())
            m_bound = {CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                       cmbgrade->currentText(), cmbcls->currentText()};
    } catch (const DbError &e) {
        Pro->hide();
        showError(e);
    }
}

bool frmABScoreInput::leaveRows()
{
    if (grid->storeRows())
        return true;
    m_shown.restore();
    return false;
}

void frmABScoreInput::keepShown()
{
    m_shown.keep({CmbYear, CmbXueqi, cmbTesttype, cmbgrade, cmbcls, cmbSub});
}

void frmABScoreInput::cmbgrade_Click()
{
    if (!leaveRows())
        return;
    try {
        iniCmbCls(*m_cls, CmbYear->currentText(), cmbgrade->currentText());
        keepWritableClasses();
    } catch (const DbError &e) {
        showError(e);
    }
    if (cmbcls->count() > 0)
        m_cls->setCurrentIndex(cmbcls->count() - 1);
    else
        cmbcls_Click();
}

void frmABScoreInput::cmbcls_Click()
{
    if (!leaveRows())
        return;
    setABGridCaption();
    loadRows(false);
    keepShown();
}

void frmABScoreInput::cmbSub_Click()
{
    if (!leaveRows())
        return;
    setABPaperColumns();
    setABGridCaption();
    keepShown();
}

void frmABScoreInput::keepWritableClasses()
{
    if (m_rights.all())
        return;
    // The group entries stay: their rows of other classes are refused one by one.
    for (int i = cmbcls->count() - 1; i >= 0; --i) {
        const int cls = getClsFromLabel(cmbcls->itemText(i));
        if (cls > 0 && !m_rights.cls(cls))
            cmbcls->removeItem(i);
    }
}

bool frmABScoreInput::checkABRowRights(int column, const QVariant &value)
{
    if (m_rights.all())
        return true;
    RecordsetModel *model = grid->model();
    const int row = model->editRow();
    // The class the row belongs to, and the one typed into it.
    QList<int> classes{int(scoreValue(model->text(row, ScoreCol::Cls)))};
    if (column == ScoreCol::Cls)
        classes << int(scoreValue(value.toString()));
    const QString subject = column >= SumColumn && column <= Paper2Column ? grid->column(SumColumn).dataField : QString();
    for (int cls : classes) {
        if (const QString why = m_rights.refusal(m_bound.grade, cls, subject); !why.isEmpty()) {
            msgError(why);
            return false;
        }
    }
    return true;
}

void frmABScoreInput::checkABScoreCell(int column, QVariant &value)
{
    RecordsetModel *model = grid->model();
    const int row = model->editRow();
    if (column >= SumColumn && column <= Paper2Column) {
        // Stored as every typed score is: a number's absolute value.
        const QString subject = grid->column(SumColumn).dataField;
        // A full mark that cannot be read refuses the cell: the grid tells it
        // as the row's refusal.
        QString why = checkTypedScore(value, subject, m_bound.year, m_bound.grade);
        // A paper that makes the sum of the two pass the full mark is
        // refused as one above it is, with or without a name in the row.
        if (why.isEmpty() && column != SumColumn) {
            const QString other = model->text(row, column == Paper1Column ? Paper2Column : Paper1Column);
            const QString sum = abPaperSum(value.toString(), other);
            if (!sum.isEmpty() && !isWithinMaxs(float(scoreValue(sum)), subject, m_bound.year, m_bound.grade)) {
                why = scoreAboveFullMarkMessage(subject);
                value = QStringLiteral("0");
            }
        }
        if (!why.isEmpty())
            msgError(why);
        return;
    }
    if ((column == ScoreCol::Cls || column == ScoreCol::Num) && !isNumericText(value.toString())) {
        const int cls = getClsFromLabel(m_bound.cls);
        if (column == ScoreCol::Cls)
            value = cls > 0 ? QVariant(cls) : QVariant();
        else if (model->text(row, ScoreCol::Cls).isEmpty() && cls > 0)
            model->setValue(row, ScoreCol::Cls, cls);
        if (column == ScoreCol::Num)
            value = 0;
        else if (model->text(row, ScoreCol::Num).isEmpty())
            model->setValue(row, ScoreCol::Num, 0);
    }
}

void frmABScoreInput::fillABRow(int column)
{
    RecordsetModel *model = grid->model();
    const int row = model->editRow();
    if (row < 0 || m_bound.testt.isEmpty())
        return;
    // What cannot be read here refuses the cell: the grid tells it as the
    // row's refusal.
    if (!fillTypedRowKeys(*model, row, column, getClsFromLabel(m_bound.cls), m_bound.year, m_bound.xueqi,
                          m_bound.testt, m_bound.grade))
        return;
    const QString subject = grid->column(SumColumn).dataField;
    // A paper typed sums its row: now, or when a paper typed before the
    // row could be written (a new student's, before his name) is still
    // in the row's edit. No other edit makes a sum from papers stored.
    bool summing = column == Paper1Column || column == Paper2Column;
    for (int c : {int(Paper1Column), int(Paper2Column)})
        summing = summing || model->value(row, c).toString() != model->storedCell(row, c).toString();
    if (summing) {
        // The paper typed has given way to the full mark already; a sum
        // the other paper alone puts above it (stored before) is not
        // taken: the subject keeps its score.
        const QString sum = abPaperSum(model->text(row, Paper1Column), model->text(row, Paper2Column));
        if (sum.isEmpty() || isWithinMaxs(float(scoreValue(sum)), subject, m_bound.year, m_bound.grade))
            model->setValue(row, SumColumn, sum);
    }
}

void frmABScoreInput::saveABRow(int row, const std::function<void()> &writeRow)
{
    RecordsetModel *model = grid->model();
    refuseEmptiedName(*model, row);
    if (m_bound.testt.isEmpty() || model->text(row, ScoreCol::Stname).isEmpty()
        || !rollRowRefusal(*model, row, ScoreCol::Cls, ScoreCol::Num).isEmpty()) {
        writeRow();
        return;
    }
    // One unit with the two-paper row: the student's record (which gives a
    // new student his ID first), the roll and the score row. A score is no
    // field of the roll: the record and the roll take the student fields
    // the user edited, and a new student the whole row; the score row the
    // subject when a paper or the sum was written.
    const QList<int> columns = model->pendingColumns();
    bool score = false;
    QList<int> student;
    for (int c : columns) {
        if (c >= SumColumn && c <= Paper2Column)
            score = true;
        else if (c >= ScoreCol::Stcode && c < ScoreCol::FirstSubject)
            student << c;
    }
    const EditedFields edited = EditedFields::ofColumns(*model, student);
    if (columns.contains(Paper1Column) || columns.contains(Paper2Column))
        sumPapersAsStored(row);
    saveGridStName(*model, row, edited);
    writeRow();
    saveGridRowToXncn(*model, row, m_bound.grade, edited);
    saveGridRowToHsr(*model, row, m_bound.grade, m_bound.xueqi, m_bound.testt,
                     score ? grid->column(SumColumn).dataField : QString(), edited);
}

void frmABScoreInput::sumPapersAsStored(int row)
{
    // Another copy may have stored the papers since this row showed them (an
    // import): inside the row's unit, which holds the write lock, the sum is
    // made of the papers typed here and the others as they stand now.
    RecordsetModel *model = grid->model();
    const QString subject = grid->column(SumColumn).dataField;
    QStringList stored{QString(), QString(), QString()};
    if (const qint64 rowid = model->rowidOf(row); rowid > 0) {
        const auto rows = gDB.rows(QStringLiteral("SELECT [%1],[%2],[%3] FROM [tABSR] WHERE rowid=?")
                                       .arg(grid->column(Paper1Column).dataField, grid->column(Paper2Column).dataField,
                                            subject),
                                   {rowid});
        if (!rows.empty())
            for (int i = 0; i < 3; ++i)
                stored[i] = rows.front().value(i).toString();
    }
    const QList<int> typed = model->pendingColumns();
    const auto paper = [&](int column, int at) {
        return typed.contains(column) ? model->text(row, column) : stored[at];
    };
    const QString sum = abPaperSum(paper(Paper1Column, 0), paper(Paper2Column, 1));
    // A sum above the full mark is not taken: the subject keeps its score.
    if (sum.isEmpty() || isWithinMaxs(float(scoreValue(sum)), subject, m_bound.year, m_bound.grade))
        model->setValue(row, SumColumn, sum);
    else if (model->rowidOf(row) > 0)
        model->setValue(row, SumColumn, stored[2]);
}

std::function<bool(const QString &)> frmABScoreInput::copiedSubjects() const
{
    return [this](const QString &subject) { return m_rights.subject(subject); };
}

void frmABScoreInput::cmdShengChengR_Click()
{
    // Only the user's classes are made again, together, with the scores of
    // his own subjects; his students without a class with them when he
    // holds them. What is left is told after the run.
    QVector<qint16> classes;
    QString outside;
    const auto own = copiedSubjects();
    if (!m_rights.all()) {
        Exam exam;
        try {
            exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                            cmbgrade->currentText());
            for (int cls : writableClasses(exam, outside).value_or(QList<int>()))
                classes << qint16(cls);
        } catch (const DbError &e) {
            showError(e, QStringLiteral("没有重新生成记录："));
            return;
        }
        // Making the rows again replaces every paper they hold: only a user
        // who may write all of those subjects may do it.
        if (!m_rights.checkRemoval([&] { return removedByPaperCopy(exam, classes, own); },
                                   QStringLiteral("没有重新生成记录：")))
            return;
    }
    if (!msgYesNo(QStringLiteral("您将重新生成") + cmbgrade->currentText() + cmbTesttype->currentText()
                  + QStringLiteral("成绩记录吗?")))
        return;
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        return;
    }
    if (!grid->storeRows())
        return;
    grid->close();
    bool wholeGrade = m_rights.all();
    try {
        const Exam exam = Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(),
                                   cmbgrade->currentText());
        if (m_rights.all())
            copyHsrToABsr(exam, 0);
        else
            copyHsrToABsr(exam, classes, own);
        // Every class of the grade and its students without a class: the
        // roll's students the copy did not meet are made as well.
        wholeGrade = wholeGrade || m_rights.classless(exam.grade);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("没有重新生成记录："));
        return;
    }
    // A user limited to some classes has had exactly those made: the
    // grade's other classes are not made here.
    loadRows(wholeGrade);
    if (cmbcls->count() > 0)
        m_cls->setCurrentIndex(cmbcls->count() - 1);
    setABGridCaption();
    if (!outside.isEmpty())
        msgInfo((classes.isEmpty() && !wholeGrade ? QString() : QStringLiteral("成绩记录已重新生成。\n")) + outside
                + QStringLiteral("，其成绩记录没有重新生成。"));
}

void frmABScoreInput::delABScoreRecord()
{
    RecordsetModel *model = grid->model();
    const int row = grid->currentRow();
    if (row < 0 || row >= model->rowCount())
        return;
    const QString name = model->text(row, ScoreCol::Stname);
    if (name.isEmpty())
        return;
    const qint32 id = qint32(scoreValue(model->text(row, ScoreCol::Id)));
    const Exam exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
    // The student's score row of the exam goes too, with every subject's
    // score: asked before the user is asked to confirm.
    try {
        if (const QString why = delRecordRefusal(m_rights, id, exam, model->text(row, ScoreCol::Cls));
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
        model->commitRow();
        const bool deleted = deletePaperStudentRecords(
            id, exam, [&] { return row < model->storedRowCount() && model->deleteRows({row}); });
        if (deleted && id >= 1)
            loadRows(false);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("没有删除这个学生的记录："));
    }
}

void frmABScoreInput::CmdDelCls_Click()
{
    // A row being typed is written before its class may go.
    if (!grid->storeRows())
        return;
    grid->close();
    QString year, grade;
    if (frmmain *w = frmmain::instance()) {
        year = w->CmbYear->currentText();
        grade = w->cmbgrade->currentText();
    }
    frmDelSelCls dialog(year, grade, [this] { cmbgrade_Click(); }, this);
    dialog.exec();
}

void frmABScoreInput::CmdEnterKey_Click()
{
    toggleEnterDirection(*grid, CmdEnterKey, QStringLiteral("输入"));
}

void frmABScoreInput::bindABScores(const QString &field, int descending)
{
    if (m_bound.testt.isEmpty())
        return;
    try {
        // Rows the file refuses stay as they are shown, as typed.
        if (!grid->storeRows())
            return;
        const Exam exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
        if (auto rows = openABRowsSortedBy(exam, getClsFromLabel(m_bound.cls), field, descending == 1))
            grid->setRecordset(rows, true);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmABScoreInput::mnu_lock_Click()
{
    setGridColumnLocked(*grid->model(), gColindex, true);
    grid->applyColumns();
}

void frmABScoreInput::mnu_unlock_Click()
{
    setGridColumnLocked(*grid->model(), gColindex, false);
    grid->applyColumns();
}

void frmABScoreInput::done(int result)
{
    // A row the file refuses keeps the window open, as typed, for a later
    // try; the desktop's end cannot wait and goes on without it.
    if (!grid->leave())
        return;
    QDialog::done(result);
    if (frmmain *w = frmmain::instance())
        w->mnu_Refresh_Click();
}
