#include "RightsDrivers.h"

#include "MenuDialogs.h"
#include "core/Exam.h"
#include "core/ExamKey.h"
#include "core/References.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "division/frmBalanceDic.h"
#include "division/frmGeneraldic.h"
#include "division/frmShengjiDic.h"
#include "division/frmWenliDic.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/ScoreByRoom.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"
#include "entry/frmScoreZongPingSet.h"
#include "examrooms/KaoShiBianPai.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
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
#include "reports/framework/StatsRangePanel.h"
#include "reports/scoredetail/frmclsx.h"
#include "roster/StudentRoster.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSubs.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "roster/frmsts.h"
#include "sheet/frmAutoTianChong.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmDelTestt.h"
#include "sheet/frmFindandReplace.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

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

// ---- division ---------------------------------------------------------------------

// A division platform on the grade of this year, its source the grade's 期末考.
void onPlatform(RightsTable &t, frmGeneraldic::Kind kind, const QString &grade,
                const std::function<void(frmGeneraldic &)> &act)
{
    frmGeneraldic platform(kind);
    pickItem(platform.CmbXL, t.year);
    if (!pickItem(platform.cmbNj, grade))
        return;
    pickItem(platform.CmbSouXL, t.year);
    pickItem(platform.CmbXueqi, u("上学期"));
    pickItem(platform.CmbSouNJ, grade);
    pickItem(platform.CmbTestt, u("期末考"));
    act(platform);
    platform.done(QDialog::Rejected);
}

void balanceDivision(RightsTable &t, const QString &grade)
{
    onPlatform(t, frmGeneraldic::Kind::General, grade, [&t](frmGeneraldic &platform) {
        frmBalanceDic d(platform);
        d.lstSubs->setAllTicked(true);
        d.txtClss->setText(u("3"));
        t.ui->answers = {MsgResult::Yes};
        d.CmdDic_Click();
    });
}

void platformNewRows(RightsTable &t, const QString &grade)
{
    onPlatform(t, frmGeneraldic::Kind::General, grade, [](frmGeneraldic &platform) {
        platform.lstClss->setCurrentRow(platform.lstClss->count() - 1); // 所有班级
        typeNewRows(platform.grid);
    });
}

void streamDivision(RightsTable &t, const QString &grade)
{
    onPlatform(t, frmGeneraldic::Kind::Wenli, grade, [&t](frmGeneraldic &platform) {
        frmWenliBalanceDic d(platform);
        d.lstLikeSubs->setTicked({u("数学")});
        d.lstWenkeSubs->setTicked({u("语文")});
        d.txtClss->setText(u("3"));
        d.lstClss->setTicked({u("1班")});
        t.ui->answers = {MsgResult::Yes};
        d.CmdDic_Click();
    });
}

// The next school year, for a promotion into it.
QString nextYear(const QString &year)
{
    return schoolYearLabel(year.section(QLatin1Char('~'), 0, 0).toInt() + 1);
}

void addTheNextYear(RightsTable &t, const QString &)
{
    gDB.exec(u("INSERT INTO TXL(XLName) VALUES (?)"), {nextYear(t.year)});
}

// 升级: the other grade's roll of this year into the grade of the next.
void promote(RightsTable &t, const QString &grade)
{
    frmShengjiDic d;
    d.CmbSouXL->setCurrentText(t.year);
    d.CmbSouNJ->setCurrentText(grade == u("高一年") ? u("高二年") : u("高一年"));
    d.CmbDesXl->setCurrentText(nextYear(t.year));
    d.CmbDesNj->setCurrentText(grade);
    t.ui->answers = {MsgResult::Yes};
    d.CmdShengji_Click();
}

// ---- exam rooms -------------------------------------------------------------------

// The arrangement of the grade by number, then 清空.
void arrangeAndClear(RightsTable &, const QString &grade)
{
    frmKaoShiBianPai d;
    for (auto [box, text] : {std::pair{d.CmbXueqi, u("上学期")}, {d.cmbTesttype, u("期末考")}, {d.cmbNj, grade}})
        pickItem(box, text);
    d.CheckWriteZKH->setChecked(true);
    d.CmdBianPai->click();
    d.CmdClear->click();
}

// 考场参数 of the exam: four rooms applied, filled with the grade, every room's place typed.
void setRooms(RightsTable &t, const QString &grade)
{
    frmKaoShiCanShu d;
    pickItem(d.CmbYear, t.year);
    pickItem(d.CmbXueqi, u("上学期"));
    pickItem(d.cmbTesttype, u("期末考"));
    pickItem(d.cmbNj, grade);
    d.CmbKaoShiNums->setEditText(u("4"));
    d.CmbKaoShiStart->setEditText(u("1"));
    t.ui->answers = {MsgResult::Yes};
    d.CmdApplyKaoShiNums_Click();
    t.ui->answers = {MsgResult::Yes};
    d.cmdTianChong_Click();
    typeEveryRow(d.grid, {u("KaoShiDiDian")}, u("楼上"));
    d.reject();
}

// ---- 系统参数 ----------------------------------------------------------------------

void onSettings(RightsTable &t, const QString &grade, frmSysSet::Page page, const std::function<void(frmSysSet &)> &act)
{
    frmSysSet d(t.year, grade, [] {});
    d.tabsys->setCurrentIndex(page);
    act(d);
    d.close();
}

// Every teacher cell typed on the teacher page, then the level lines set by
// the proportions, then every full mark of the subject page.
void writeSettings(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::TeacherPage, [](frmSysSet &d) {
        RecordsetModel *m = d.Gridte->model();
        for (int r = 0; r < m->storedRowCount(); ++r)
            for (int c = 3; c < m->columnCount(); ++c) {
                typeCell(d.Gridte, r, c, u("别人"));
                d.Gridte->commit();
            }
        d.tabsys->setCurrentIndex(frmSysSet::SubDimPage);
        whileShown<frmKaoshiScoresFile>([](frmKaoshiScoresFile &k) {
            if (k.lstScoreType->count() > 0)
                k.lstScoreType->item(0)->setSelected(true);
            k.cmdCal->click();
        });
        d.cmdBili->click();
        typeEveryRow(d.GridSubsDim, {u("Maxs")}, u("130"));
    });
}

void renameTheSchool(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::SchoolPage, [](frmSysSet &d) {
        d.txtSchool->setText(d.txtSchool->text() + u("分校"));
        d.CmdSchoolSave_Click();
    });
}

// 考试类型: every name typed anew, a new one on the new-row line, the last deleted.
void writeExamTypes(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::TesttPage, [&t](frmSysSet &d) {
        BoundGrid *g = d.gridTestt;
        RecordsetModel *m = g->model();
        for (int r = 0; r < m->storedRowCount(); ++r) {
            typeCell(g, r, 0, m->text(r, 0) + u("一"));
            g->commit();
        }
        if (m->rowCount() > 0 && m->isNewRowLine(m->rowCount() - 1)) {
            typeCell(g, m->rowCount() - 1, 0, u("第九次月考"));
            g->commit();
        }
        if (m->storedRowCount() > 0) {
            g->setCurrentCell(m->storedRowCount() - 1, 0);
            t.ui->answers = {MsgResult::Yes};
            d.cmdDelTestt_Click();
        }
    });
}

// The workbook buttons of a page: what the page exports, imported again
// (the exam types from a workbook of three).
void importExamTypes(RightsTable &t, const QString &grade)
{
    const QString path = workbook(t, u("testt.xlsx"), {{u("考试类型")}, {u("第一次月考")}, {u("期末考")}});
    onSettings(t, grade, frmSysSet::TesttPage, [&](frmSysSet &d) {
        t.ui->files = {path};
        t.ui->answers = {MsgResult::Yes};
        pickingFirstSheet([&] { d.CmdImport_Click(); });
    });
}

// A copy of a workbook's first sheet with every value but the first
// column's changed: a number by one, a text by a character.
QString alteredCopy(RightsTable &t, const QString &path)
{
    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    std::vector<QVariantList> rows;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        QVariantList row;
        for (int c = 1; c <= sheet.colCount(); ++c) {
            const Cell cell = sheet.cell(r, c);
            if (r == 1 || c == 1 || cell.isEmpty())
                row << cell.toVariant();
            else if (cell.isNumber())
                row << cell.number() + 1;
            else
                row << cell.text() + u("乙");
        }
        rows.push_back(row);
    }
    return workbook(t, u("changed-") + QFileInfo(path).fileName(), rows);
}

void reimportLimitsAndTeachers(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::SubDimPage, [&](frmSysSet &d) {
        QString limits = t.folder.file(u("limits.xlsx")), teachers = t.folder.file(u("teachers.xlsx"));
        t.ui->files = {limits};
        t.ui->answers = {MsgResult::No};
        d.cmdOutPutSubs_Click();
        limits = alteredCopy(t, limits);
        t.ui->files = {limits};
        t.ui->answers = {MsgResult::Yes};
        pickingFirstSheet([&] { d.CmdImportSubs_Click(); });
        d.tabsys->setCurrentIndex(frmSysSet::TeacherPage);
        t.ui->files = {teachers};
        t.ui->answers = {MsgResult::No};
        d.cmdOutPutTe_Click();
        teachers = alteredCopy(t, teachers);
        t.ui->files = {teachers};
        t.ui->answers = {MsgResult::Yes};
        pickingFirstSheet([&] { d.CmdImportTe_Click(); });
    });
}

// 年级名称: the default names back, then every name typed anew.
void renameGrades(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::GradePage, [](frmSysSet &d) {
        d.cmdReset_Click();
        const int name = d.GridNJ->columnIndex(u("Grade"));
        for (int r = 0; r < d.GridNJ->model()->storedRowCount(); ++r) {
            typeCell(d.GridNJ, r, name, d.GridNJ->text(r, name) + u("新"));
            d.GridNJ->commit();
        }
    });
}

// 权限设置: another user deleted.
void deleteAUser(RightsTable &t, const QString &grade)
{
    onSettings(t, grade, frmSysSet::UserPage, [&t](frmSysSet &d) {
        for (int i = 0; i < d.LVUser->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = d.LVUser->topLevelItem(i);
            if (item->text(0) == u("管理员") || item->text(0) == gstrUser)
                continue;
            d.LVUser->setCurrentItem(item);
            d.LVUser_ItemClick();
            t.ui->answers = {MsgResult::Yes};
            d.CmdDelUser_Click();
            break;
        }
    });
}

void addAnotherUser(RightsTable &, const QString &)
{
    gDB.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES ('孙老师',0,'+高二年+班3班+英语')"));
}

// ---- statistics ranges, the class top-X grid, the user-defined tables -------------

// Whether the user can reach a widget of the dialog: nothing between is
// hidden, but for the pages of a tab widget (shown by choosing the tab).
bool reachable(QWidget *w, QWidget *dialog)
{
    for (; w && w != dialog; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

// Walks every door: each range with every subject and class ticked, 年段前
// applied (totals, grade ranks, flags), then 班级前X名 defined and applied;
// the subjects all hidden and applied, then 天文 added.
void walkDoors(QWidget *dialog, const Doors &doors)
{
    tickEverything(dialog);
    for (StatsRangePanel *panel : doors.panels) {
        panel->OptFanWei[2]->click();
        panel->CmdApply->click();
        panel->OptFanWei[3]->click();
        whileShown<frmclsx>([](frmclsx &c) {
            c.cmdAdd->click();
            c.CmdApply->click();
        });
        panel->cmdClsQianJiming->click();
        QApplication::processEvents();
    }
    if (addOrDelSub *d = doors.subjects) {
        d->lstSubs->setAllTicked(false);
        d->cmdSave->click();
        d->txtSub->setText(u("天文"));
        d->cmdAdd->click();
    }
}

// 班级前X名 of the scores report's range: every class's limit typed, then
// left by the way given.
enum class Leave { Apply, Return, Escape };
Driver classTopX(Leave leave)
{
    return [leave](RightsTable &t, const QString &grade) {
        const std::unique_ptr<frmmain> w = t.mainWindow(grade);
        runAndLeave(
            u("mnu_ScoresRpt"),
            [&](QWidget *dialog) {
                const Doors doors = doorsOf(dialog);
                if (doors.panels.isEmpty())
                    return;
                tickEverything(dialog);
                StatsRangePanel *panel = doors.panels.front();
                panel->OptFanWei[3]->click();
                QTimer::singleShot(0, [leave] {
                    auto *c = qobject_cast<frmclsx *>(QApplication::activeModalWidget());
                    if (!c)
                        return;
                    c->cmdAdd->click();
                    typeEveryRow(c->grid, {u("clsx")}, u("5"));
                    if (leave == Leave::Apply) {
                        c->CmdApply->click();
                        c->close();
                    } else if (leave == Leave::Return) {
                        c->cmdQuit->click();
                    } else {
                        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QApplication::sendEvent(c, &esc);
                    }
                });
                panel->cmdClsQianJiming->click();
                QApplication::processEvents();
            },
            WhileActing::ActLeavesDialogs);
        w->markUnloaded();
    };
}

// The user-defined tables' output on the grade's exam, every subject and
// total ticked.
template <class D> Driver udtOutput()
{
    return [](RightsTable &t, const QString &grade) {
        D d(Exam::of(t.year, u("上学期"), u("期末考"), grade));
        d.Form_Load();
        d.cmbTesttype->setCurrentIndex(d.cmbTesttype->findText(u("期末考")));
        for (int i = 0; i < d.lstSubs->count(); ++i)
            d.lstSubs->item(i)->setCheckState(Qt::Checked);
        t.ui->files = {t.folder.file(u("udt.xlsx"))};
        t.ui->answers = {MsgResult::No};
        d.cmdExcel->click();
    };
}

// The rank conditions of the grade chosen in the dialog's own box: made
// again by 刷新, every condition typed, then 保存.
template <class D> Driver udtConditions()
{
    return [](RightsTable &t, const QString &grade) {
        D d(Exam::of(t.year, u("上学期"), u("期末考"), u("高一年")));
        d.Form_Load();
        pickItem(d.cmbNj, grade);
        t.ui->answers = {MsgResult::Yes};
        d.CmdRefresh_Click();
        typeEveryRow(d.grid, {u("tiaojian")}, u("文理班"));
        d.cmdSave_Click();
    };
}

const Entry kReport{Kind::ReadsOnly, "an output: reads the rows, stores nothing"};
const Entry kRangeApply{Kind::Writes,
                        "an output; its 统计范围 应用 and 定义 store the grade's statistics flags, totals and ranks",
                        {},
                        true};
const Entry kReportWithoutRange{Kind::ReadsOnly, "an output whose dialog shows no 统计范围: reads the stored flags"};
const Entry kRoomPrintout{Kind::ReadsOnly, "a printout of the arrangement: reads it"};
const Entry kBlankFile{Kind::ReadsOnly, "writes a workbook file, no row"};
const Entry kFormat{Kind::ReadsOnly, "shows a file format"};

template <class D> Entry udtEntry(const char *why)
{
    return {Kind::Writes,
            why,
            {{"导出", udtOutput<D>()}, {"排名条件 刷新 and 保存", udtConditions<D>()}},
            true};
}

} // namespace

Doors doorsOf(QWidget *dialog)
{
    Doors d;
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (auto *p = dynamic_cast<StatsRangePanel *>(w); p && reachable(p, dialog))
            d.panels << p;
    d.subjects = qobject_cast<addOrDelSub *>(dialog);
    return d;
}

void tickEverything(QWidget *dialog)
{
    for (TickList *list : dialog->findChildren<TickList *>())
        list->setAllTicked(true);
    for (QListWidget *list : dialog->findChildren<QListWidget *>())
        if (!qobject_cast<TickList *>(list) && list->count() > 0 && list->selectedItems().isEmpty())
            list->setCurrentRow(0);
}

void walkCommand(RightsTable &t, const QString &command, const QString &grade)
{
    const std::unique_ptr<frmmain> w = t.mainWindow(grade);
    bool reached = false;
    runAndLeave(
        command,
        [&](QWidget *dialog) {
            const Doors doors = doorsOf(dialog);
            reached = doors.any();
            walkDoors(dialog, doors);
        },
        WhileActing::ActLeavesDialogs);
    w->markUnloaded();
    EXPECT_TRUE(reached) << command.toStdString() << ": no door reached";
}

const std::map<QString, Entry> &rightsTable()
{
    static const std::map<QString, Entry> table = {
        // 文件
        {u("mnu_new"), {Kind::Administrator, "makes a new database file"}},
        {u("mnu_open"), {Kind::Administrator, "opens another database file"}},
        {u("mnu_Save"), {Kind::Administrator, "copies the whole database file"}},
        {u("mnu_outPortAccess"), {Kind::Administrator, "copies exams into another database file"}},
        {u("mnu_up"), {Kind::Administrator, "upgrades the whole database"}},
        {u("mnu_logoff"), {Kind::ReadsOnly, "leaves; the placeholder rows it removes hold no student"}},
        {u("frmDimSchool"), {Kind::Administrator, "the school's name and kind, of the whole database"}},
        // 名单
        {u("mnu_StName"),
         {Kind::Writes,
          "the roll: 删除 and the new-row line; paste and the rest in tests/roster/test_rosterrights.cpp",
          {{"删除", deleteEveryStudent}, {"新行", rollNewRows}}}},
        {u("mnu_tename"), {Kind::Writes, "the teacher table: paste and delete", {{"粘贴 and 删除", writeEveryTeacher}}}},
        {u("mnu_ExcelStsDataFormat"), kFormat},
        // 编辑 and the grid
        {u("mnu_FindandReplace"), {Kind::Writes, "替换全部", {{"全部替换", replaceEveryScore}}}},
        {u("mnu_SoundCheck"), {Kind::ReadsOnly, "reads the scores aloud"}},
        {u("mnu_Copy"), {Kind::ReadsOnly, "copies to the clipboard"}},
        {u("mnu_Paste"), {Kind::Writes, "粘贴 over every score", {{"粘贴", pasteOverEveryScore}}}},
        {u("mnu_autoApplend"), {Kind::Writes, "自动填充 of every subject", {{"自动填充", fillEverySubject}}}},
        {u("mnu_UpApplend"), {Kind::Writes, "向上填充 of every score", {{"向上填充", fillEveryScore("mnu_UpApplend")}}}},
        {u("mnu_DownApplend"),
         {Kind::Writes, "向下填充 of every score", {{"向下填充", fillEveryScore("mnu_DownApplend")}}}},
        {u("mnu_AddSubject"),
         {Kind::Writes, "增加/删除科目: 增加 and 应用 walked, 删除 driven", {{"删除", deleteSubjects}}, true}},
        {u("mnu_DimSubs"), {Kind::Writes, "科目定义表: every row's limits typed", {{"限值", typeEveryLimit}}}},
        {u("mnu_DelSub"), {Kind::Writes, "删除科目 from the grid", {{"删除科目", deleteSubjectColumns}}}},
        {u("mnu_HideFields"), {Kind::ReadsOnly, "which columns the grid shows"}},
        {u("kHideFields"), {Kind::ReadsOnly, "hides a column of the grid"}},
        {u("mnu_locked"), {Kind::ReadsOnly, "unlocks the grid's columns"}},
        {u("mnu_lockFlds"), {Kind::ReadsOnly, "locks a column of the grid"}},
        {u("mnu_UnlockFlds"), {Kind::ReadsOnly, "unlocks a column of the grid"}},
        {u("mnu_MShengxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_MJiangxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_Refresh"),
         {Kind::Writes, "shows the class again, making its missing score rows (without scores)",
          {{"刷新", showEveryClass}}}},
        {u("mnu_DelRecord"),
         {Kind::Writes, "删除记录 and the Delete key; the grid's new-row line",
          {{"删除记录", deleteEveryRow}, {"新行", mainGridNewRows}}}},
        {u("mnu_DelCls"), {Kind::Writes, "删除班级", {{"删除班级", deleteEveryClass}}}},
        {u("mnu_DelScoreTest"), {Kind::Writes, "删除考试成绩", {{"删除考试成绩", deleteTheExam}}}},
        // 成绩
        {u("mnu_Scoresinput"), {Kind::Writes, "成绩录入: the exam's rows made again", {{"重新生成", regenerateRows}}}},
        {u("mnu_ABScoresinput"),
         {Kind::Writes,
          "AB卷录入: 重新生成, the papers, the new-row line",
          {{"重新生成", makeTwoPaperRows},
           {"录入", typeEveryPaper, copyRowsToTwoPapers},
           {"新行", twoPaperNewRows, copyRowsToTwoPapers}}}},
        {u("mnu_ScoreInputByKS"),
         {Kind::Writes,
          "按考室录入: 生成 and every room's scores; 按考室导入",
          {{"生成 and 录入", typeByRoom, arrangeByNumber}, {"按考室导入", importByRoom, arrangeAndMakeRoomRows}}}},
        {u("mnu_GeneralS"), {Kind::Writes, "分班成绩录入", {{"录入 and 新行", divisionEntry("mnu_GeneralS")}}}},
        {u("mnu_WenliS"), {Kind::Writes, "分班成绩录入", {{"录入 and 新行", divisionEntry("mnu_WenliS")}}}},
        {u("mnu_importFromExcel"), {Kind::Writes, "score import", {{"导入", importScores}}}},
        {u("mnu_importFromExcelAB"), {Kind::Writes, "two-paper import", {{"导入", importTwoPapers}}}},
        {u("mnu_TwoNjExcelScore"), {Kind::Writes, "two-grade import", {{"导入", importTwoGrades}}}},
        {u("mnu_OutPortExcell"), kBlankFile},
        {u("mnu_OutPortExcellAB"), kBlankFile},
        {u("mnu_BlankExcel"), kBlankFile},
        {u("mnu_blankExcelwithSts"), kBlankFile},
        {u("mnu_BlankExcelAB"), kBlankFile},
        {u("mnu_blankExcelwithStsAB"), kBlankFile},
        {u("mnu_ExcelScoreDataFormat"), kFormat},
        {u("mnu_ExcelScoreDataFormatAB"), kFormat},
        {u("mnu_ExcelScoreDataFormatDNJ"), kFormat},
        // 成绩明细表 and 综合报表
        {u("mnu_ScoresRpt"),
         {Kind::Writes,
          "an output; its 统计范围 应用 and 定义 store the grade's statistics flags, totals and ranks; the class "
          "top-X grid left each way",
          {{"班级前X名 应用", classTopX(Leave::Apply)},
           {"班级前X名 返回", classTopX(Leave::Return)},
           {"班级前X名 Esc", classTopX(Leave::Escape)}},
          true}},
        {u("mnu_YanShiAndStandardScore"), kRangeApply},
        {u("mnu_ABCDScoreDetail"), kRangeApply},
        {u("mnu_ABCDScore"), kRangeApply},
        {u("mnu_TwoTestGenZong"), kRangeApply},
        {u("mnu_MoreTestgenZong"), kRangeApply},
        {u("mnu_BlankScore"), kReport},
        {u("mnu_SinSub"), kRangeApply},
        {u("mnu_SinScoreBaoSong"), kReportWithoutRange},
        {u("mnu_MoreScoreBaoSong"), kReportWithoutRange},
        {u("mnu_Score"), udtEntry<frmScoreBB>("复杂成绩单: its totals and ranks, its rank conditions; 应用 and 定义 walked")},
        {u("mnu_Genzhong"),
         udtEntry<frmScoregenZhong>("复杂跟踪表: its totals and ranks, its rank conditions; 应用 and 定义 walked")},
        {u("mnu_PJF"), udtEntry<frmScorePingjun>("平均分排名表: its totals, its rank conditions; 应用 and 定义 walked")},
        {u("mnu_ZongFenQianN"), kRangeApply},
        {u("mnu_ZongFenFenbu"), kRangeApply},
        {u("mnu_SubAndCls"), kRangeApply},
        {u("mnu_JiaoXueZhiLiang"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangEX"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangGenZong"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangGenZongEX"), kRangeApply},
        {u("mnu_ShongjiaoBiao"), kReportWithoutRange},
        {u("mnu_ClsMasterZhiliang"), kRangeApply},
        {u("mnu_TeJiaoXue"), kRangeApply},
        {u("mnu_LiangDuanFenBu"), kRangeApply},
        {u("mnu_ZongPingScore"),
         {Kind::Writes,
          "各类型成绩总评表: every subject's weights typed; 合成",
          {{"权重", typeEveryWeight}, {"合成", evaluate, copyTheExamToTheSecondTerm}}}},
        {u("mnu_ZongFenMingci"), kRangeApply},
        {u("mnu_DankeMingci"), kRangeApply},
        // 分班
        {u("mnu_generalDiC"),
         {Kind::Writes, "通用分班: 平衡分班 and the platform's new-row line",
          {{"平衡分班", balanceDivision}, {"新行", platformNewRows}}}},
        {u("mnu_ShengjiDic"), {Kind::Writes, "升级分班", {{"升级", promote, addTheNextYear}}}},
        {u("mnu_WenliDic"), {Kind::Writes, "文理分班: 文理平衡分班", {{"文理平衡分班", streamDivision}}}},
        {u("mnu_StsMingdan"), kReport},
        {u("mnu_DicstsFenbu"), kReport},
        // 考试管理
        {u("mnu_TestCanShuAndZhuoYi"), {Kind::Writes, "考场参数: 应用, 填充 and the rooms typed", {{"应用 and 填充", setRooms}}}},
        {u("mnu_KaoShiBianPai"), {Kind::Writes, "考场编排 and 清空", {{"编排 and 清空", arrangeAndClear}}}},
        {u("mnu_KaoShiAnPaiBiaoByCls"), kRoomPrintout},
        {u("mnu_KaoShiAnPaiBiaoByKS"), kRoomPrintout},
        {u("mnu_KaoShiAnPaiBiaoByKSex"), kRoomPrintout},
        {u("mnu_KaoShiAnPaiByZuomian"), kRoomPrintout},
        {u("mnu_ZhuomianTietiao"), kRoomPrintout},
        {u("mnu_ZhuomianTietiaoex"), kRoomPrintout},
        {u("mnu_PrintMenQian"), kRoomPrintout},
        {u("mnu_PrintKaoShiZheng"), kRoomPrintout},
        {u("mnu_KaoShiBlankScore"), kRoomPrintout},
        {u("mnu_BlankExcelScore"), kBlankFile},
        // 系统
        {u("mnu_SysSet"),
         {Kind::Writes,
          "系统参数: every page that writes and its workbook buttons",
          {{"科任老师, 比例 and 考试科目", writeSettings},
           {"学校定义", renameTheSchool},
           {"考试类型", writeExamTypes},
           {"考试类型 导入", importExamTypes},
           {"考试科目 and 科任老师 导入", reimportLimitsAndTeachers},
           {"年级名称", renameGrades},
           {"权限设置", deleteAUser, addAnotherUser}}}},
        {u("mnu_Skn"), {Kind::ReadsOnly, "chooses a skin file"}},
        {u("mnu_Backup"), {Kind::Administrator, "copies the whole database to a backup"}},
        {u("mnu_ScoreCal"), {Kind::Writes, "成绩换算", {{"换算", convertEverySubject}}}},
        {u("mnu_ZHCal"), {Kind::Writes, "综合科换算", {{"换算", composeEverySubject}}}},
        // 帮助
        {u("mnu_HelpNet"), {Kind::ReadsOnly, "opens the help"}},
        {u("mnu_Web"), {Kind::ReadsOnly, "opens the web site"}},
        {u("mnu_About"), {Kind::ReadsOnly, "the about box"}},
        {u("mnu_liuyan"), {Kind::ReadsOnly, "opens a web page"}},
    };
    return table;
}

const Entry *entryOf(const QString &command)
{
    for (const auto &[name, entry] : rightsTable())
        if (name.compare(command, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}
