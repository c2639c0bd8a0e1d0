// The main window's commands on the score grid's columns and rows: the
// score-entry modes, sorting, locks, deleting a subject's column, and the
// dialogs of the edit menu that work on the grid or the exam.
#include "frmmain.h"
#include "ScoreGridColumns.h"
#include "ScoreRules.h"
#include "ScoreSort.h"
#include "frmDelSelCls.h"
#include "frmDelTestt.h"
#include "frmDisplayFieldsex.h"
#include "frmLocked.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "shell/CommandRegistry.h"
#include "shell/Users.h"

#include <QComboBox>

#include <algorithm>

// ---- score-entry modes -------------------------------------------------------

void frmmain::mnu_Scoresinput_Click()
{
    setGridColumnInUse(*grid->model(), ScoreCol::Stsex, false);
    setGridColumnInUse(*grid->model(), ScoreCol::Like, false);
    grid->applyColumns();
    // Generating writes every class's rows: a user who does not hold them
    // all is refused before he is asked.
    try {
        if (!regenerationAllowed())
            return;
    } catch (const DbError &e) {
        showError(e, QStringLiteral("成绩记录没有生成："));
        return;
    }
    if (!msgYesNo(QStringLiteral("您将重新生成") + cmbgrade->currentText() + cmbTesttype->currentText()
                  + QStringLiteral("成绩记录吗?"))) {
        loadGrid();
        return;
    }
    if (cmbgrade->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        return;
    }
    try {
        // Missing rows are added and the student fields of the others
        // written again; scores stay as they are.
        loadScores(true);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("成绩记录没有生成："));
    }
    // The group label, always last: the whole grade is shown.
    if (cmbcls->count() > 0)
        choose(cmbcls, cmbcls->itemText(cmbcls->count() - 1));
    iniGridCaption();
}

bool frmmain::regenerationAllowed() const
{
    const WriteRights rights;
    if (rights.all())
        return true;
    // Every class of the grade's roll and of the exam's rows.
    const Exam exam =
        Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), cmbgrade->currentText());
    const auto classes =
        gDB.rows(QStringLiteral("SELECT [cls] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]>0 UNION "
                                "SELECT [cls] FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [xueqi]=? AND [TestT]=? "
                                "AND [cls]>0 ORDER BY 1"),
                 {exam.year, int(exam.gcode), exam.year, int(exam.gcode), exam.xueqi, exam.testt});
    QVector<int> numbers;
    for (const QVariantList &r : classes)
        numbers << r.at(0).toInt();
    return rights.checkAll({cmbgrade->currentText()}, numbers);
}

void frmmain::setDivisionColumns(bool withStream)
{
    setGridColumnInUse(*grid->model(), ScoreCol::Stsex, true);
    setGridColumnInUse(*grid->model(), ScoreCol::Like, withStream);
    // Made while hidden, at the width of a new column: as wide as the
    // name, like the other student columns.
    for (int c : {ScoreCol::Stsex, ScoreCol::Like})
        grid->column(c).width = std::min(grid->column(c).width, grid->column(ScoreCol::Stname).width);
    grid->applyColumns();
    try {
        grid->refresh();
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmmain::mnu_GeneralS_Click()
{
    setDivisionColumns(false);
}

void frmmain::mnu_WenliS_Click()
{
    setDivisionColumns(true);
}

// ---- sorting -----------------------------------------------------------------

void frmmain::sortGridByField(const QString &field, int descending)
{
    // The rows shown, not what the selectors may have moved to since.
    if (m_bound.testt.isEmpty() || field.isEmpty())
        return;
    try {
        // What is being typed belongs to the rows before they are ordered;
        // rows the file refuses stay as they are shown, as typed.
        if (!grid->storeRows())
            return;
        const Exam exam = Exam::of(m_bound.year, m_bound.xueqi, m_bound.testt, m_bound.grade);
        auto rows = openScoreRowsSortedBy(exam, getClsFromLabel(m_bound.cls), field, descending == 1);
        if (rows)
            grid->setRecordset(rows, true);
    } catch (const DbError &e) {
        // The rows stay as they are shown.
        logPassed(e, "grid not sorted");
    }
}

void frmmain::mnu_MShengxu_Click()
{
    if (gColindex >= 0 && gColindex < grid->columnCount())
        sortGridByField(grid->column(gColindex).dataField, 0);
}

void frmmain::mnu_MJiangxu_Click()
{
    if (gColindex >= 0 && gColindex < grid->columnCount())
        sortGridByField(grid->column(gColindex).dataField, 1);
}

// ---- locks -------------------------------------------------------------------

bool frmmain::isRightsLocked(int column) const
{
    if (column < ScoreCol::FirstSubject || column >= grid->columnCount())
        return false;
    try {
        return !checkPopeDom(grid->column(column).dataField, true);
    } catch (const DbError &e) {
        logPassed(e, "subject right not read");
        return true;
    }
}

void frmmain::mnu_lockFlds_Click()
{
    setGridColumnLocked(*grid->model(), gColindex, true);
    grid->applyColumns();
}

void frmmain::mnu_UnlockFlds_Click()
{
    // A subject the user may not edit stays locked: the refusal says why.
    if (isRightsLocked(gColindex)) {
        checkPopeDom(grid->column(gColindex).dataField, false);
        return;
    }
    setGridColumnLocked(*grid->model(), gColindex, false);
    grid->applyColumns();
}

void frmmain::mnu_locked_Click()
{
    frmLocked dialog(*this, this);
    dialog.exec();
}

void frmmain::mnu_HideFields_Click()
{
    frmDisplayFieldsex dialog(*this, this);
    dialog.exec();
}

// ---- subjects ----------------------------------------------------------------

void frmmain::removeGridSubColumn(const QString &subject)
{
    for (int i = grid->columnCount() - 1; i >= ScoreCol::FirstSubject; --i)
        if (grid->column(i).dataField.compare(subject, Qt::CaseInsensitive) == 0)
            grid->removeColumn(i);
    grid->applyColumns();
}

void frmmain::mnu_DelSub_Click()
{
    if (gColindex < ScoreCol::FirstSubject || gColindex >= grid->columnCount()) {
        msgInfo(QStringLiteral("请您用鼠标的左键单击科目,然后删除!"));
        return;
    }
    const GridColumn column = grid->column(gColindex);
    // The subject's columns go with every grade's scores of it.
    if (!WriteRights().checkRemoval([&] { return removedByDelSub(column.dataField); }, QStringLiteral("科目没有删除：")))
        return;
    if (!msgYesNo(QStringLiteral("您确定要删除[") + column.caption + QStringLiteral("]科目?(不可恢复)")))
        return;
    try {
        setSubIsNew(column.dataField);
    } catch (const DbError &e) {
        // Not marked: the column stays, as the subject does.
        showError(e, QStringLiteral("科目没有删除："));
        return;
    }
    removeGridSubColumn(column.dataField);
}

// ---- deleting an exam, deleting classes --------------------------------------

void frmmain::mnu_DelScoreTest_Click()
{
    // A row being typed is written before its exam may go, and not after.
    if (!releaseGrid())
        return;
    frmDelTestt dialog(CmbYear->currentText(), CmbXueqi->currentText(), cmbgrade->currentText(),
                       [this] { cmbgrade_Click(); }, this);
    dialog.exec();
    if (gDB.isOpen() && !grid->model()->recordset())
        loadGrid();
}

void frmmain::mnu_DelCls_Click()
{
    if (!releaseGrid())
        return;
    // On closing, the class list and the rows again, deleted or not: no
    // student that went stays on screen to be typed into.
    frmDelSelCls dialog(CmbYear->currentText(), cmbgrade->currentText(), [this] { cmbgrade_Click(); }, this);
    dialog.exec();
}

void registerSheetColumnCommands()
{
    const auto on = [](void (frmmain::*handler)()) -> Command {
        return [handler] {
            if (frmmain *window = frmmain::instance())
                (window->*handler)();
        };
    };
    registerCommand(QStringLiteral("mnu_Scoresinput"), on(&frmmain::mnu_Scoresinput_Click));
    registerCommand(QStringLiteral("mnu_GeneralS"), on(&frmmain::mnu_GeneralS_Click));
    registerCommand(QStringLiteral("mnu_WenliS"), on(&frmmain::mnu_WenliS_Click));
    registerCommand(QStringLiteral("mnu_MShengxu"), on(&frmmain::mnu_MShengxu_Click));
    registerCommand(QStringLiteral("mnu_MJiangxu"), on(&frmmain::mnu_MJiangxu_Click));
    registerCommand(QStringLiteral("mnu_lockFlds"), on(&frmmain::mnu_lockFlds_Click));
    registerCommand(QStringLiteral("mnu_UnlockFlds"), on(&frmmain::mnu_UnlockFlds_Click));
    registerCommand(QStringLiteral("mnu_locked"), on(&frmmain::mnu_locked_Click));
    registerCommand(QStringLiteral("mnu_HideFields"), on(&frmmain::mnu_HideFields_Click));
    registerCommand(QStringLiteral("mnu_DelSub"), on(&frmmain::mnu_DelSub_Click));
    registerCommand(QStringLiteral("mnu_DelScoreTest"), on(&frmmain::mnu_DelScoreTest_Click));
    registerCommand(QStringLiteral("mnu_DelCls"), on(&frmmain::mnu_DelCls_Click));
}
