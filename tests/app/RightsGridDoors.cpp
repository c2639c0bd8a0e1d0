// The doors of the grids and entry windows: the main window's grid and its
// edit commands, the roll and the teachers, score entry, the conversions,
// the overall evaluation and the imports.

#include "RightsDoors.h"

#include "core/ExamKey.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"
#include "entry/frmScoreZongPingSet.h"
#include "examrooms/KaoShiBianPai.h"
#include "exchange/ImportEntry.h"
#include "exchange/ImportLayout.h"
#include "exchange/frmImportExcel.h"
#include "exchange/frmImportExcelAB.h"
#include "exchange/frmImportExcelByKSNum.h"
#include "exchange/frmImportExcelTwoNJ.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"
#include "roster/StudentRoster.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSubs.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "roster/frmsts.h"
#include "sheet/frmAutoTianChong.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmDelTestt.h"
#include "sheet/frmFindandReplace.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace rightsdoors {

// ---- choosing, typing ------------------------------------------------------------

// Picks an item of a box as the user does; false when it is not listed.
bool pickItem(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    return true;
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The subjects of the file, 总分 aside.
QStringList subjects()
{
    QStringList out = fileSubjects();
    out.removeAll(u("总分"));
    return out;
}

// The first sheet of every sheet picker that opens while run runs.
void pickingFirstSheet(const std::function<void()> &run)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget())) {
            picker->CmbSheet->setCurrentIndex(0);
            picker->CmdOK_Click();
        }
    });
    timer.start(10);
    run();
}

// A cell typed as the user types it: the cell chosen, the text given to
// the cell's rule; the row stays pending until the cursor leaves it. A
// locked cell opens no editor: nothing is typed.
void typeCell(BoundGrid *grid, int row, int column, const QString &text)
{
    RecordsetModel *m = grid->model();
    grid->setCurrentCell(row, column);
    if (m->flags(m->index(row, column)) & Qt::ItemIsEditable)
        m->setData(m->index(row, column), text, Qt::EditRole);
}

// Every stored row of a grid typed into, in each column given, each row
// left as a user leaves it.
void typeEveryRowAt(BoundGrid *grid, const QList<int> &columns, const QString &text)
{
    RecordsetModel *m = grid->model();
    for (int r = 0; r < m->storedRowCount(); ++r) {
        for (int c : columns)
            typeCell(grid, r, c, text);
        grid->commit();
    }
}

// The same by the columns' fields.
void typeEveryRow(BoundGrid *grid, const QStringList &fields, const QString &text)
{
    QList<int> columns;
    for (const QString &f : fields) {
        const int c = grid->columnIndex(f);
        EXPECT_GE(c, 0) << f.toStdString();
        if (c >= 0)
            columns << c;
    }
    typeEveryRowAt(grid, columns, text);
}

// The columns of a grid that hold a subject's score.
QList<int> subjectColumns(BoundGrid *grid)
{
    QList<int> out;
    const QStringList all = subjects();
    for (int c = 0; c < grid->columnCount(); ++c)
        if (all.contains(grid->column(c).dataField, Qt::CaseInsensitive))
            out << c;
    return out;
}

// The new-row line of a roll-keyed grid, as a user fills it: a name alone,
// then a student of class 3; each row stored as the cursor leaves it.
void typeNewRows(BoundGrid *grid)
{
    RecordsetModel *m = grid->model();
    if (!m->allowAddNew || m->rowCount() == 0 || !m->isNewRowLine(m->rowCount() - 1))
        return;
    const int cls = grid->columnIndex(u("cls")), num = grid->columnIndex(u("num")),
              name = grid->columnIndex(u("stname"));
    EXPECT_GE(name, 0);
    if (name < 0)
        return;
    typeCell(grid, m->rowCount() - 1, name, u("新生甲"));
    grid->commit();
    if (cls < 0 || num < 0 || m->rowCount() == 0)
        return;
    const int line = m->rowCount() - 1;
    typeCell(grid, line, cls, u("3"));
    typeCell(grid, line, num, u("40"));
    typeCell(grid, line, name, u("新生乙"));
    grid->commit();
}

// A workbook of one sheet, "成绩", holding rows from row 1 on.
QString workbook(RightsTable &t, const QString &name, const std::vector<QVariantList> &rows)
{
    WorkbookWriter book(t.folder.file(name), WorkbookTarget::Replace);
    book.addSheet(u("成绩"));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            if (rows[size_t(r)][c].isValid())
                book.setCell(r + 1, c + 1, rows[size_t(r)][c]);
    return book.save();
}

// ---- the main window ----------------------------------------------------------------

// The main window on the grade's exam, every class shown, acted on, then let go.
void onMainGrid(RightsTable &t, const QString &grade, const std::function<void(frmmain &)> &act)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    if (!w->choose(w->cmbcls, u("所有班级")))
        ADD_FAILURE() << "所有班级 not listed";
    act(*w);
    w->releaseGrid();
    w->markUnloaded();
}

// The block of every stored row over every subject column, selected.
QList<int> selectScores(frmmain &w)
{
    RecordsetModel *m = w.grid->model();
    const QList<int> columns = subjectColumns(w.grid);
    if (columns.isEmpty() || m->storedRowCount() == 0)
        return columns;
    w.grid->setCurrentCell(0, columns.front());
    w.grid->view()->selectionModel()->select(
        QItemSelection(m->index(0, columns.front()), m->index(m->storedRowCount() - 1, columns.back())),
        QItemSelectionModel::ClearAndSelect);
    return columns;
}

void pasteOverEveryScore(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) {
        const QList<int> columns = selectScores(w);
        QStringList line;
        for (int c = columns.front(); c <= columns.back(); ++c)
            line << u("1");
        QString text;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            text += line.join(u("\t")) + u("\r\n");
        setClipboardText(text);
        w.runMenuItem(u("mnu_Paste"));
    });
}

Driver fillEveryScore(const char *command)
{
    return [command](RightsTable &t, const QString &grade) {
        onMainGrid(t, grade, [command](frmmain &w) {
            selectScores(w);
            w.runMenuItem(u(command));
        });
    };
}

// 自动填充: every subject from the first row to the last, 1 on, replacing.
void fillEverySubject(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) {
        w.grid->setCurrentCell(0, ScoreCol::Stname);
        w.grid->view()->selectionModel()->clearSelection();
        frmAutoTianChong d(w);
        for (const QString &field : itemsOf(d.cmbFlds)) {
            if (!subjects().contains(field))
                continue;
            d.cmbFlds->setCurrentText(field);
            d.txtStartRow->setText(u("1"));
            d.txtEndRow->setText(QString::number(w.grid->model()->storedRowCount()));
            d.txtStartValue->setText(u("1"));
            d.checkTihuan->setChecked(true);
            d.CmdOK_Click();
        }
    });
}

// 全部替换: in every subject, the last row's score by 1.
void replaceEveryScore(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) {
        frmFindandReplace d(w);
        const int last = w.grid->model()->storedRowCount() - 1;
        for (const QString &field : itemsOf(d.cmbFindField)) {
            d.cmbFindField->setCurrentText(field);
            const int c = w.grid->columnIndex(d.getFindField());
            if (last < 0 || c < 0 || !subjects().contains(d.getFindField()) || w.grid->text(last, c).isEmpty())
                continue;
            d.txtFind->setText(w.grid->text(last, c));
            d.txtReplace->setText(u("1"));
            d.cmdReplaceall_Click();
        }
    });
}

// 删除科目 from the grid's column: 语文, then 数学.
void deleteSubjectColumns(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) {
        for (const char *subject : {"语文", "数学"}) {
            const int c = w.grid->columnIndex(u(subject));
            if (c < 0)
                continue;
            w.gColindex = qint16(c);
            w.mnu_DelSub_Click();
        }
    });
}

// The Delete key over every row of the grade in the main window, Yes to
// every question.
void deleteEveryRow(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [&t](frmmain &w) {
        QList<int> rows;
        for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
            rows << r;
        t.ui->answers = std::vector<MsgResult>(size_t(rows.size()), MsgResult::Yes);
        w.delChosenScoreRecords(rows);
    });
}

// 重新生成: the grade's rows of the exam made again.
void regenerateRows(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) { w.runMenuItem(u("mnu_Scoresinput")); });
}

// 分班成绩录入: the grid's new-row line, and every student's sex.
Driver divisionEntry(const char *command)
{
    return [command](RightsTable &t, const QString &grade) {
        onMainGrid(t, grade, [command](frmmain &w) {
            w.runMenuItem(u(command));
            typeEveryRowAt(w.grid, {ScoreCol::Stsex}, u("女"));
            typeNewRows(w.grid);
        });
    };
}

void mainGridNewRows(RightsTable &t, const QString &grade)
{
    onMainGrid(t, grade, [](frmmain &w) { typeNewRows(w.grid); });
}

// Every class of the grade shown in the main window, then 刷新.
void showEveryClass(RightsTable &t, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    for (int i = 0; i < w->cmbcls->count(); ++i) {
        ASSERT_TRUE(w->choose(w->cmbcls, w->cmbcls->itemText(i)));
        w->refreshClasses();
    }
    w->releaseGrid();
    w->markUnloaded();
}

// 删除班级: every class of the grade ticked.
void deleteEveryClass(RightsTable &t, const QString &grade)
{
    frmDelSelCls d(t.year, grade, {});
    d.lstCls->setAllTicked(true);
    d.cmddel_Click();
}

// 删除考试成绩: the grade's 期末考.
void deleteTheExam(RightsTable &t, const QString &grade)
{
    frmDelTestt d(t.year, u("上学期"), grade, {});
    const QList<QListWidgetItem *> found = d.lstTestt->findItems(u("期末考"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    found.front()->setSelected(true);
    d.lstTestt->setCurrentItem(found.front());
    d.cmddel_Click();
}

// 删除 of the subject dialog: 数学, then 语文.
void deleteSubjects(RightsTable &t, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    {
        addOrDelSub d;
        for (const char *subject : {"数学", "语文"}) {
            const int i = d.lstSubs->items().indexOf(u(subject));
            if (i < 0)
                continue;
            d.lstSubs->setCurrentRow(i);
            d.lstSubs->item(i)->setSelected(true);
            d.cmdDel_Click();
        }
    }
    w->markUnloaded();
}

// ---- the roll and the teachers ------------------------------------------------------

// 学生名单 on the grade under 所有班级.
void onRoll(const QString &grade, const std::function<void(frmsts &)> &act)
{
    frmsts d;
    if (!pickItem(d.cmbNj, grade))
        return;
    const QList<QListWidgetItem *> all = d.lstClss->findItems(u("所有班级"), Qt::MatchExactly);
    if (!all.isEmpty())
        d.lstClss->setCurrentItem(all.front());
    act(d);
    d.done(QDialog::Rejected);
}

void rollNewRows(RightsTable &, const QString &grade)
{
    onRoll(grade, [](frmsts &d) { typeNewRows(d.grid); });
}

// 删除 of every student, Yes to each question.
void deleteEveryStudent(RightsTable &t, const QString &grade)
{
    onRoll(grade, [&t](frmsts &d) {
        for (int r = d.grid->model()->storedRowCount() - 1; r >= 0; --r) {
            d.grid->setCurrentCell(r, StsCol::Stname);
            t.ui->answers = {MsgResult::Yes};
            d.cmddel_Click();
        }
    });
}

// The teacher table: a name pasted over every cell from 班主任 on, then
// every row deleted by its button.
void writeEveryTeacher(RightsTable &t, const QString &grade)
{
    frmSubOrMasterTeacher te;
    te.cmbNJ->setCurrentText(grade);
    te.cmbXL_Click();
    RecordsetModel *m = te.grid->model();
    const int rows = m->storedRowCount();
    QStringList line;
    for (int c = 3; c < m->columnCount(); ++c)
        line << u("别人");
    QString text;
    for (int r = 0; r < rows; ++r)
        text += line.join(u("\t")) + u("\r\n");
    setClipboardText(text);
    te.grid->view()->selectionModel()->select(QItemSelection(m->index(0, 3), m->index(0, 3)),
                                              QItemSelectionModel::ClearAndSelect);
    te.grid->setCurrentCell(0, 3);
    te.mnu_paste_Click();
    for (int r = m->storedRowCount() - 1; r >= 0; --r) {
        te.grid->setCurrentCell(r, 3);
        t.ui->answers = {MsgResult::Yes};
        te.cmdDel_Click();
    }
}

// 科目定义表 on the grade: every row's full mark and coefficient typed.
void typeEveryLimit(RightsTable &t, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    {
        frmDimSubs d;
        typeEveryRow(d.grid, {u("Maxs"), u("discount")}, u("120"));
        d.done(QDialog::Rejected);
    }
    w->markUnloaded();
}

// ---- score entry ------------------------------------------------------------------

// AB卷录入 on the grade's exam under 所有班级: the rows made again, every
// subject's papers typed, and the new-row line.
void onTwoPapers(const QString &grade, const std::function<void(frmABScoreInput &)> &act)
{
    frmABScoreInput w;
    pickItem(w.cmbTesttype, u("期末考"));
    if (!pickItem(w.cmbgrade, grade))
        return;
    pickItem(w.cmbcls, u("所有班级"));
    act(w);
    w.done(QDialog::Rejected);
}

void makeTwoPaperRows(RightsTable &, const QString &grade)
{
    onTwoPapers(grade, [](frmABScoreInput &w) { w.cmdShengChengR_Click(); });
}

// The papers of 语文, 数学 and 英语: one subject each teacher holds, one
// some hold, one none holds.
void typeEveryPaper(RightsTable &, const QString &grade)
{
    onTwoPapers(grade, [](frmABScoreInput &w) {
        for (const char *subject : {"语文", "数学", "英语"}) {
            if (!pickItem(w.cmbSub, u(subject)))
                continue;
            typeEveryRowAt(w.grid, {frmABScoreInput::Paper1Column, frmABScoreInput::Paper2Column}, u("30"));
        }
    });
}

void twoPaperNewRows(RightsTable &, const QString &grade)
{
    onTwoPapers(grade, [](frmABScoreInput &w) { typeNewRows(w.grid); });
}

// The two-paper rows of every class, as the administrator made them.
void copyRowsToTwoPapers(RightsTable &, const QString &)
{
    gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,stname) "
               "SELECT ID,Year,XueQi,TestT,Grade,cls,num,stname FROM tHSR"));
}

// The grade's students seated by number for the exam, by the administrator.
void arrangeByNumber(RightsTable &t, const QString &)
{
    for (const char *grade : {"高一年", "高二年"})
        ASSERT_TRUE(bianPaiByNum(Exam::of(t.year, u("上学期"), u("期末考"), u(grade)), false, true, {}));
}

// The arrangement and the score rows it gives, by the administrator.
void arrangeAndMakeRoomRows(RightsTable &t, const QString &grade)
{
    arrangeByNumber(t, grade);
    for (const char *g : {"高一年", "高二年"})
        ASSERT_TRUE(genKSScoreRows(t.year, u("上学期"), u("期末考"), u(g), {}));
}

// 按考室录入: the rows made from the arrangement, then every room's scores typed.
void typeByRoom(RightsTable &, const QString &grade)
{
    frmScoreInputByKS w;
    pickItem(w.cmbTesttype, u("期末考"));
    if (!pickItem(w.cmbgrade, grade))
        return;
    w.CmdShengCheng_Click();
    for (const QString &room : itemsOf(w.cmbKS)) {
        pickItem(w.cmbKS, room);
        typeEveryRowAt(w.grid, subjectColumns(w.grid), u("2"));
        typeNewRows(w.grid);
    }
    w.done(QDialog::Rejected);
}

// 成绩换算: every subject of the grade's exam plus 1.
void convertEverySubject(RightsTable &t, const QString &grade)
{
    frmScoreCal w;
    pickItem(w.cmbTesttype, u("期末考"));
    if (!pickItem(w.cmbNj, grade))
        return;
    for (const QString &subject : itemsOf(w.cmbSub)) {
        pickItem(w.cmbSub, subject);
        pickItem(w.CmbOperator, u("加上"));
        w.txtDiscount->setText(u("1"));
        t.ui->answers = {MsgResult::Yes};
        w.cmdCal_Click();
    }
}

// 综合科换算: every subject made the score of another.
void composeEverySubject(RightsTable &t, const QString &grade)
{
    FrmZHScoreCal w;
    pickItem(w.cmbTesttype, u("期末考"));
    if (!pickItem(w.cmbNj, grade))
        return;
    pickItem(w.CmbSubSum, u("1"));
    for (const QString &subject : itemsOf(w.cmbSub)) {
        pickItem(w.cmbSub, subject);
        for (const QString &other : itemsOf(w.cmbSubEx[0]))
            if (!other.isEmpty() && other != subject) {
                pickItem(w.cmbSubEx[0], other);
                break;
            }
        t.ui->answers = {MsgResult::Yes};
        w.cmbCal_Click();
    }
}

// 各类型成绩总评表 on the grade: every subject's weights typed.
void typeEveryWeight(RightsTable &t, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    {
        frmScoreZongPingSet d;
        typeEveryRow(d.grid, {u("Score1"), u("Score2")}, u("50"));
        d.done(QDialog::Rejected);
    }
    w->markUnloaded();
}

// A second exam of scores, 下学期 期末考, for the administrator's evaluation to replace.
void copyTheExamToTheSecondTerm(RightsTable &, const QString &)
{
    QStringList columns;
    for (const FieldDef &f : gDB.columns(u("tHSR")))
        if (f.type != FieldType::Counter && f.name.compare(u("xueqi"), Qt::CaseInsensitive) != 0)
            columns << quoteName(f.name);
    gDB.exec(u("INSERT INTO tHSR(%1,xueqi) SELECT %1,'下学期' FROM tHSR WHERE xueqi='上学期'").arg(columns.join(u(","))));
}

// 合成: 下学期 期末考 made from 上学期 期末考.
void evaluate(RightsTable &t, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    {
        frmScoreZongPingSet d;
        if (pickItem(d.cmbgrade, grade)) {
            d.CheckSouS[0]->setChecked(true);
            pickItem(d.CmbSouXueqi[0], u("上学期"));
            pickItem(d.cmbSouTesttype[0], u("期末考"));
            pickItem(d.CmbDesXueqi, u("下学期"));
            pickItem(d.cmbDesTesttype, u("期末考"));
            t.ui->answers = {MsgResult::Yes};
            d.CmdHeCheng_Click();
        }
        d.done(QDialog::Rejected);
    }
    w->markUnloaded();
}

// ---- imports ------------------------------------------------------------------

// The grade's students: class, number and name.
std::vector<QVariantList> students(const QString &grade)
{
    return gDB.rows(u("SELECT cls, num, StName FROM tXNCN WHERE Grade=? AND cls>0 ORDER BY cls, num"),
                    {getGcode(grade)});
}

// An import dialog on the grade's exam and a workbook, run as the import
// command leaves it after the sheet was chosen.
template <class D> void importThrough(RightsTable &t, const QString &grade, const QString &path, const ImportLayout &layout)
{
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), layout);
    D d;
    d.txtPath->setText(path);
    d.txtFiletips->setText(path);
    d.txtSheet->setText(u("成绩"));
    d.txtSheetTips->setText(u("成绩"));
    d.presetExam(t.year, u("上学期"), u("期末考"), grade);
    d.CmdImport_Click();
    d.done(QDialog::Rejected);
}

// A score file of every student of the grade, every subject 66; its column C
// as the layout names it.
QString scoreBook(RightsTable &t, const QString &grade, const QString &columnC, const QStringList &captions)
{
    QVariantList caption{u("班级"), u("编号"), columnC, u("准考号"), u("姓名"), u("性别"), u("文理科"), u("类别来源")};
    for (const QString &c : captions)
        caption << c;
    std::vector<QVariantList> rows{caption};
    for (const QVariantList &s : students(grade)) {
        QVariantList r{s[0], s[1], columnC == u("年级") ? QVariant(grade) : QVariant(), QVariant(), s[2],
                       QVariant(), QVariant(), QVariant()};
        for (int i = 0; i < captions.size(); ++i)
            r << 33;
        rows.push_back(r);
    }
    return workbook(t, u("scores.xlsx"), rows);
}

void importScores(RightsTable &t, const QString &grade)
{
    importThrough<frmImportExcel>(t, grade, scoreBook(t, grade, u("学籍号"), subjects()), plainScoreLayout());
}

void importTwoPapers(RightsTable &t, const QString &grade)
{
    QStringList papers;
    for (const QString &s : subjects())
        papers << s + u("1") << s + u("2");
    importThrough<frmImportExcelAB>(t, grade, scoreBook(t, grade, u("学籍号"), papers), twoPaperLayout());
}

void importTwoGrades(RightsTable &t, const QString &grade)
{
    importThrough<frmImportExcelTwoNJ>(t, grade, scoreBook(t, grade, u("年级"), subjects()), twoGradeLayout());
}

// 按考室导入: every seat of the grade's arrangement, every subject 44.
void importByRoom(RightsTable &t, const QString &grade)
{
    QVariantList caption{u("考场"), u("座位号")};
    for (const QString &s : subjects())
        caption << s;
    std::vector<QVariantList> rows{caption};
    for (const QVariantList &seat : gDB.rows(u("SELECT KaoShiIndex, KSNum FROM tKaoShiBianPai WHERE Grade=?"),
                                             {getGcode(grade)})) {
        QVariantList r{seat[0], seat[1]};
        for (int i = 0; i < subjects().size(); ++i)
            r << 44;
        rows.push_back(r);
    }
    importThrough<frmImportExcelByKSNum>(t, grade, workbook(t, u("rooms.xlsx"), rows), byRoomLayout());
}

} // namespace rightsdoors
