// The doors of the dialogs: division and promotion, the exam rooms, and
// every page of 系统参数 with its workbook buttons.

#include "RightsDoors.h"

#include "core/ExamKey.h"
#include "division/frmBalanceDic.h"
#include "division/frmGeneraldic.h"
#include "division/frmShengjiDic.h"
#include "division/frmWenliDic.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/DialogKit.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace rightsdoors {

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

} // namespace rightsdoors
