#include "RightsDrivers.h"
#include "RightsDoors.h"

#include "MenuDialogs.h"
#include "core/Exam.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/StatsRangePanel.h"
#include "reports/scoredetail/frmclsx.h"
#include "roster/addOrDelSub.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

using namespace rightsdoors;

namespace {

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
