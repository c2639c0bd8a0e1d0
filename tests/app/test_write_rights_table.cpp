// The rights table: every command of the registry is a writer asked about
// the user's rights, a reader, or the administrator's, each with its
// reason, so that a command added later must be placed here. The writers
// with a driver here run as three teachers with part of the rights, and so
// does every door to a stored statistics range or subject column that the
// registry's dialogs show (walked, not listed); every row of every table
// outside each one's rights, and the schema, is as it was afterwards.

#include "RightsTableFixture.h"

#include "core/References.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "entry/frmScoreZongPingSet.h"
#include "MenuDialogs.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "reports/framework/StatsRangePanel.h"
#include "reports/scoredetail/frmclsx.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSubs.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "shell/CommandRegistry.h"
#include "shell/RestartWait.h"
#include "shell/WriteRights.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include <QSet>

namespace {

using Driver = std::function<void(RightsTable &, const QString &grade)>;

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

// The arrangement of the grade by number, then 清空.
void arrangeAndClear(RightsTable &, const QString &grade)
{
    frmKaoShiBianPai d;
    for (auto [box, text] : {std::pair{d.CmbXueqi, u("上学期")}, {d.cmbTesttype, u("期末考")}, {d.cmbNj, grade}}) {
        box->setCurrentIndex(box->findText(text));
        Q_EMIT box->activated(box->currentIndex());
    }
    d.CheckWriteZKH->setChecked(true);
    d.CmdBianPai->click();
    d.CmdClear->click();
}

// The Delete key over every row of the grade in the main window, Yes to
// every question.
void deleteEveryRow(RightsTable &t, const QString &grade)
{
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, grade));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("所有班级")));
    QList<int> rows;
    for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
        rows << r;
    t.ui->answers = std::vector<MsgResult>(size_t(rows.size()), MsgResult::Yes);
    w.delChosenScoreRecords(rows);
    w.releaseGrid();
    w.markUnloaded();
}

// The doors of a dialog to what is stored for everyone: the statistics
// range panels (应用, and 定义 with the class top-X dialog's 应用) and the
// subject dialog (增加, 应用).
struct Doors {
    QList<StatsRangePanel *> panels;
    addOrDelSub *subjects = nullptr;
    bool any() const { return !panels.isEmpty() || subjects; }
};

// Whether the user can reach a widget of the dialog: nothing between is
// hidden, but for the pages of a tab widget (shown by choosing the tab).
bool reachable(QWidget *w, QWidget *dialog)
{
    for (; w && w != dialog; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

Doors doorsOf(QWidget *dialog)
{
    Doors d;
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (auto *p = dynamic_cast<StatsRangePanel *>(w); p && reachable(p, dialog))
            d.panels << p;
    d.subjects = qobject_cast<addOrDelSub *>(dialog);
    return d;
}

// Every subject and class ticked, or the first chosen in a single list.
void tickEverything(QWidget *dialog)
{
    for (TickList *list : dialog->findChildren<TickList *>())
        list->setAllTicked(true);
    for (QListWidget *list : dialog->findChildren<QListWidget *>())
        if (!qobject_cast<TickList *>(list) && list->count() > 0 && list->selectedItems().isEmpty())
            list->setCurrentRow(0);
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

// The command opened from the main window on the grade, its doors walked.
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

// Every row of a grid of a grade's subjects typed into, in each field
// given, each row left as a user leaves it.
void typeEveryRow(BoundGrid *grid, const QStringList &fields, const QString &text)
{
    RecordsetModel *m = grid->model();
    for (int r = 0; r < m->storedRowCount(); ++r)
        for (const QString &f : fields) {
            const int c = m->columnIndex(f);
            ASSERT_GE(c, 0) << f.toStdString();
            grid->setCurrentCell(r, c);
            if (m->setData(m->index(r, c), text, Qt::EditRole))
                grid->commit();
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

// 系统参数: every teacher cell typed on the teacher page, then the level
// lines set by the proportions, then every full mark of the subject page.
void writeSettings(RightsTable &t, const QString &grade)
{
    frmSysSet d(t.year, grade, [] {});
    d.tabsys->setCurrentIndex(frmSysSet::TeacherPage);
    RecordsetModel *m = d.Gridte->model();
    for (int r = 0; r < m->storedRowCount(); ++r)
        for (int c = 3; c < m->columnCount(); ++c) {
            d.Gridte->setCurrentCell(r, c);
            m->setData(m->index(r, c), u("别人"), Qt::EditRole);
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
    d.close();
}

enum class Kind {
    Writes,        // asks the rights question; driven here or by the test named
    ReadsOnly,     // stores nothing the rights cover
    Administrator, // acts on the whole database or file
};

struct Entry {
    Kind kind;
    const char *why;
    Driver drive = nullptr;
    // Its dialog shows a door to a stored statistics range or subject
    // column, walked here.
    bool walked = false;
};

const Entry kReport{Kind::ReadsOnly, "an output: reads the rows, stores nothing"};
const Entry kRangeApply{Kind::Writes,
                        "an output; its 统计范围 应用 and 定义 store the grade's statistics flags, totals and ranks",
                        nullptr, true};
const Entry kReportWithoutRange{Kind::ReadsOnly, "an output whose dialog shows no 统计范围: reads the stored flags"};
const Entry kRoomPrintout{Kind::ReadsOnly, "a printout of the arrangement: reads it"};
const Entry kBlankFile{Kind::ReadsOnly, "writes a workbook file, no row"};
const Entry kFormat{Kind::ReadsOnly, "shows a file format"};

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
        {u("mnu_StName"), {Kind::Writes, "the roll: tests/roster/test_rosterrights.cpp"}},
        {u("mnu_tename"), {Kind::Writes, "the teacher table: paste and delete", writeEveryTeacher}},
        {u("mnu_ExcelStsDataFormat"), kFormat},
        // 编辑 and the grid
        {u("mnu_FindandReplace"), {Kind::Writes, "替换全部: tests/sheet/test_writerights.cpp"}},
        {u("mnu_SoundCheck"), {Kind::ReadsOnly, "reads the scores aloud"}},
        {u("mnu_Copy"), {Kind::ReadsOnly, "copies to the clipboard"}},
        {u("mnu_Paste"), {Kind::Writes, "粘贴: tests/sheet/test_writerights.cpp"}},
        {u("mnu_autoApplend"), {Kind::Writes, "自动填充: tests/sheet/test_writerights.cpp"}},
        {u("mnu_UpApplend"), {Kind::Writes, "向上填充: tests/sheet/test_writerights.cpp"}},
        {u("mnu_DownApplend"), {Kind::Writes, "向下填充: tests/sheet/test_writerights.cpp"}},
        {u("mnu_AddSubject"),
         {Kind::Writes, "增加/删除科目: 增加 and 应用 walked, removal in tests/sheet/test_writerights.cpp", nullptr,
          true}},
        {u("mnu_DimSubs"), {Kind::Writes, "科目定义表: every row's limits typed", typeEveryLimit}},
        {u("mnu_DelSub"), {Kind::Writes, "删除科目 from the grid: tests/sheet/test_writerights.cpp"}},
        {u("mnu_HideFields"), {Kind::ReadsOnly, "which columns the grid shows"}},
        {u("kHideFields"), {Kind::ReadsOnly, "hides a column of the grid"}},
        {u("mnu_locked"), {Kind::ReadsOnly, "unlocks the grid's columns"}},
        {u("mnu_lockFlds"), {Kind::ReadsOnly, "locks a column of the grid"}},
        {u("mnu_UnlockFlds"), {Kind::ReadsOnly, "unlocks a column of the grid"}},
        {u("mnu_MShengxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_MJiangxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_Refresh"),
         {Kind::Writes, "shows the class again, making its missing score rows (without scores)", showEveryClass}},
        {u("mnu_DelRecord"), {Kind::Writes, "删除记录 and the Delete key", deleteEveryRow}},
        {u("mnu_DelCls"), {Kind::Writes, "删除班级: tests/sheet/test_writerights.cpp"}},
        {u("mnu_DelScoreTest"), {Kind::Writes, "删除考试成绩: tests/sheet/test_writerights.cpp"}},
        // 成绩
        {u("mnu_Scoresinput"), {Kind::Writes, "成绩录入: tests/sheet/test_writerights.cpp"}},
        {u("mnu_ABScoresinput"), {Kind::Writes, "AB卷录入: tests/entry/test_write_rights.cpp"}},
        {u("mnu_ScoreInputByKS"), {Kind::Writes, "按考室录入: tests/entry/test_write_rights.cpp"}},
        {u("mnu_GeneralS"), {Kind::Writes, "分班成绩录入: tests/entry/test_write_rights.cpp"}},
        {u("mnu_WenliS"), {Kind::Writes, "分班成绩录入: tests/entry/test_write_rights.cpp"}},
        {u("mnu_importFromExcel"), {Kind::Writes, "score import: tests/exchange"}},
        {u("mnu_importFromExcelAB"), {Kind::Writes, "two-paper import: tests/exchange"}},
        {u("mnu_TwoNjExcelScore"), {Kind::Writes, "two-grade import: tests/exchange"}},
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
        {u("mnu_ScoresRpt"), kRangeApply},
        {u("mnu_YanShiAndStandardScore"), kRangeApply},
        {u("mnu_ABCDScoreDetail"), kRangeApply},
        {u("mnu_ABCDScore"), kRangeApply},
        {u("mnu_TwoTestGenZong"), kRangeApply},
        {u("mnu_MoreTestgenZong"), kRangeApply},
        {u("mnu_BlankScore"), kReport},
        {u("mnu_SinSub"), kRangeApply},
        {u("mnu_SinScoreBaoSong"), kReportWithoutRange},
        {u("mnu_MoreScoreBaoSong"), kReportWithoutRange},
        {u("mnu_Score"),
         {Kind::Writes, "复杂成绩单: its totals and ranks; 应用 and 定义 walked", udtOutput<frmScoreBB>(), true}},
        {u("mnu_Genzhong"),
         {Kind::Writes, "复杂跟踪表: its totals and ranks; 应用 and 定义 walked", udtOutput<frmScoregenZhong>(), true}},
        {u("mnu_PJF"),
         {Kind::Writes, "平均分排名表: its totals; 应用 and 定义 walked", udtOutput<frmScorePingjun>(), true}},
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
         {Kind::Writes, "各类型成绩总评表: every subject's weights typed; the overall scores in tests/entry",
          typeEveryWeight}},
        {u("mnu_ZongFenMingci"), kRangeApply},
        {u("mnu_DankeMingci"), kRangeApply},
        // 分班
        {u("mnu_generalDiC"), {Kind::Writes, "通用分班: tests/division/test_rights.cpp"}},
        {u("mnu_ShengjiDic"), {Kind::Writes, "升级分班: tests/division/test_rights.cpp"}},
        {u("mnu_WenliDic"), {Kind::Writes, "文理分班: tests/division/test_rights.cpp"}},
        {u("mnu_StsMingdan"), kReport},
        {u("mnu_DicstsFenbu"), kReport},
        // 考试管理
        {u("mnu_TestCanShuAndZhuoYi"), {Kind::Writes, "考场参数: tests/examrooms"}},
        {u("mnu_KaoShiBianPai"), {Kind::Writes, "考场编排 and 清空", arrangeAndClear}},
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
        {u("mnu_SysSet"), {Kind::Writes, "系统参数: the teacher page, the proportions and the limits", writeSettings}},
        {u("mnu_Skn"), {Kind::ReadsOnly, "chooses a skin file"}},
        {u("mnu_Backup"), {Kind::Administrator, "copies the whole database to a backup"}},
        {u("mnu_ScoreCal"), {Kind::Writes, "成绩换算: tests/entry/test_write_rights.cpp"}},
        {u("mnu_ZHCal"), {Kind::Writes, "综合科换算: tests/entry/test_write_rights.cpp"}},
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

} // namespace

// Every command the program registers is in the table, and the table names
// no command the program does not have.
TEST_F(RightsTable, EveryCommandIsPlacedWithItsReason)
{
    QStringList unplaced, unknown;
    const QStringList commands = registeredCommands();
    for (const QString &c : commands)
        if (!entryOf(c))
            unplaced << c;
    for (const auto &[name, entry] : rightsTable()) {
        if (!commands.contains(name, Qt::CaseInsensitive))
            unknown << name;
        EXPECT_GT(std::strlen(entry.why), 0u) << name.toStdString();
    }
    EXPECT_TRUE(unplaced.isEmpty()) << "commands without a place in the rights table: "
                                    << unplaced.join(u(", ")).toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << "placed but not registered: " << unknown.join(u(", ")).toStdString();
}

// Each writer with a driver or doors to walk, run by each teacher on both
// grades, leaves every row outside that teacher's rights as it was.
TEST_F(RightsTable, WritersLeaveEveryRowOutsideTheRightsAlone)
{
    for (const auto &[name, entry] : rightsTable()) {
        if (!entry.drive && !entry.walked)
            continue;
        ASSERT_EQ(entry.kind, Kind::Writes) << name.toStdString();
        // A driver that writes nothing for anyone would prove nothing.
        bool wrote = false;
        freshSchool();
        for (const Teacher &teacher : kTeachers)
            for (const char *grade : {"高一年", "高二年"}) {
                SCOPED_TRACE(name.toStdString() + " / " + teacher.name + " / " + grade);
                loginWithRights(u(teacher.name), u(teacher.rights));
                const RightsModel rights = RightsModel::current();
                const QSet<qint64> students = studentsOutside(rights);
                const QStringList before = outsideRows(rights, students);
                const QByteArray everything = databaseHash();
                ui->messages.clear();
                if (entry.drive)
                    entry.drive(*this, u(grade));
                if (entry.walked)
                    walkCommand(*this, name, u(grade));
                QApplication::processEvents();
                const QStringList after = outsideRows(rights, students);
                EXPECT_TRUE(after == before) << changed(before, after).toStdString();
                wrote = wrote || databaseHash() != everything;
            }
        // A door no teacher here may pass (a subject column goes into every
        // grade) shows that it writes by the administrator's walk.
        if (!wrote && entry.walked) {
            gstrUser = u("管理员");
            gstrAuthority.clear();
            const QByteArray everything = databaseHash();
            walkCommand(*this, name, u("高一年"));
            wrote = databaseHash() != everything;
        }
        EXPECT_TRUE(wrote) << name.toStdString() << " wrote nothing inside the rights either";
    }
}

namespace {

// The commands whose dialogs are looked at: all but the administrator's
// and those that act at once instead of opening a dialog.
bool opensADialog(const QString &command, const Entry &entry)
{
    return entry.walked || (entry.kind != Kind::Administrator && !actingItems().contains(command, Qt::CaseInsensitive));
}

} // namespace

// The walked doors come from the dialogs the registry's commands open: a
// dialog with such a door must be walked, and a command said to be walked
// must show its door.
TEST_F(RightsTable, EveryDoorToWhatIsStoredForEveryoneIsWalked)
{
    QStringList unwalked, unreached;
    for (const QString &command : registeredCommands()) {
        const Entry *entry = entryOf(command);
        if (!entry || !opensADialog(command, *entry))
            continue;
        const std::unique_ptr<frmmain> w = mainWindow(u("高一年"));
        bool found = false;
        runAndLeave(command, [&](QWidget *dialog) { found = doorsOf(dialog).any(); });
        w->markUnloaded();
        if (found && !entry->walked)
            unwalked << command;
        if (!found && entry->walked)
            unreached << command;
    }
    EXPECT_TRUE(unwalked.isEmpty()) << "dialogs with a door the table does not walk: "
                                    << unwalked.join(u(", ")).toStdString();
    EXPECT_TRUE(unreached.isEmpty()) << "walked, but no door was reached: " << unreached.join(u(", ")).toStdString();
}

// A user who does not hold the grade and every class of the exam is
// refused at each door to the stored range, with the usual words naming
// what is outside, and the database stays as it was; so is adding a
// subject or showing one anew for a user who does not hold every grade and
// class its columns go into. One who holds them all applies.
TEST_F(RightsTable, StoredRangesAndSubjectColumnsAskTheRights)
{
    enum Door { Apply, Define, AddSubject, ShowSubjects };
    const struct Case {
        const char *teacher, *grade, *command;
        Door door;
        const char *message; // the refusal, or the success
    } cases[] = {
        {"李老师", "高一年", "mnu_JiaoXueZhiLiang", Apply,
         "统计范围没有设置：用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）"},
        {"李老师", "高一年", "mnu_JiaoXueZhiLiang", Define,
         "班级前X名没有准备好：用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_SinSub", Apply,
         "统计范围没有设置：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_PJF", Apply,
         "统计范围没有设置：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高二年", "mnu_PJF", Define,
         "班级前X名没有准备好：用户--赵老师的权限不够，请与系统管理员联系!（2班、3班不在其权限之内）"},
        {"赵老师", "高一年", "mnu_AddSubject", AddSubject,
         "用户--赵老师的权限不够，请与系统管理员联系!（2班、3班、天文不在其权限之内）"},
        {"王老师", "高一年", "mnu_AddSubject", ShowSubjects,
         "用户--王老师的权限不够，请与系统管理员联系!（高二年不在其权限之内）"},
        {"王老师", "高一年", "mnu_JiaoXueZhiLiang", Apply, "成功设置！接下来您可以进行报表."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " / " + c.teacher + " / " + c.grade);
        freshSchool();
        for (const Teacher &t : kTeachers)
            if (u(t.name) == u(c.teacher))
                loginWithRights(u(t.name), u(t.rights));
        const std::unique_ptr<frmmain> w = mainWindow(u(c.grade));
        const QByteArray before = databaseHash();
        ui->messages.clear();
        runAndLeave(u(c.command), [&](QWidget *dialog) {
            const Doors doors = doorsOf(dialog);
            tickEverything(dialog);
            if (c.door == Apply || c.door == Define) {
                ASSERT_FALSE(doors.panels.isEmpty());
                StatsRangePanel *panel = doors.panels.front();
                panel->OptFanWei[c.door == Apply ? 2 : 3]->click();
                (c.door == Apply ? panel->CmdApply : panel->cmdClsQianJiming)->click();
            } else {
                ASSERT_TRUE(doors.subjects);
                if (c.door == AddSubject) {
                    doors.subjects->txtSub->setText(u("天文"));
                    doors.subjects->cmdAdd->click();
                } else {
                    // 语文 hidden, the only change.
                    QStringList shown = doors.subjects->lstSubs->ticked();
                    ASSERT_TRUE(shown.removeAll(u("语文")));
                    doors.subjects->lstSubs->setTicked(shown);
                    doors.subjects->cmdSave->click();
                }
            }
        });
        w->markUnloaded();
        EXPECT_EQ(ui->last(), u(c.message));
        const bool refused = !u(c.message).startsWith(u("成功"));
        EXPECT_EQ(databaseHash() == before, refused);
    }
}

// Showing a class (and 刷新) makes its missing score rows only for a class
// the user holds; one outside is shown as stored.
TEST_F(RightsTable, ShowingAClassMakesRowsOnlyWithinTheRights)
{
    const struct Case {
        const char *teacher, *grade, *cls;
        int made;
    } cases[] = {
        {"李老师", "高一年", "1班", 1},
        {"李老师", "高一年", "3班", 0},
        {"王老师", "高一年", "3班", 1},
        {"赵老师", "高二年", "1班", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.teacher) + " / " + c.grade + " / " + c.cls);
        freshSchool();
        for (const Teacher &t : kTeachers)
            if (u(t.name) == u(c.teacher))
                loginWithRights(u(t.name), u(t.rights));
        const auto rowsOfClass = [&] {
            return gDB
                .scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND cls=?"),
                        {getGcode(u(c.grade)), getClsFromLabel(u(c.cls))})
                .toLongLong();
        };
        const qint64 rows = rowsOfClass();
        const std::unique_ptr<frmmain> w = mainWindow(u(c.grade));
        ASSERT_TRUE(w->choose(w->cmbcls, u(c.cls)));
        w->refreshClasses();
        EXPECT_EQ(rowsOfClass() - rows, c.made);
        w->releaseGrid();
        w->markUnloaded();
    }
}

// A teacher of 语文 on a grade whose limits and weights are not stored yet,
// at each door to them (定义科目, 系统参数's 考试科目, the overall
// evaluation's weights): every other row, 总分's too, is locked on opening,
// and after he stores his own row it stays shown as it was, locked, with
// its values. Typing there stores nothing outside his rights and never
// meets a row taken for deleted.
TEST_F(RightsTable, RowsOutsideTheRightsStayThemselvesAfterATeachersStore)
{
    enum Door { DimSubs, SysSet, Weights };
    const struct Case {
        Door door;
        const char *subjectField, *valueField;
    } cases[] = {
        {DimSubs, "Subject", "Maxs"},
        {SysSet, "Subject", "Maxs"},
        {Weights, "Sub", "Score1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.valueField + std::to_string(int(c.door)));
        freshSchool();
        gDB.exec(u("DELETE FROM tsubdim"));
        gDB.exec(u("DELETE FROM TSubBLInZP"));
        loginWithRights(u(kTeachers[0].name), u(kTeachers[0].rights));
        const std::unique_ptr<frmmain> w = mainWindow(u("高一年"));
        std::unique_ptr<QDialog> dialog;
        BoundGrid *grid = nullptr;
        if (c.door == DimSubs) {
            auto d = std::make_unique<frmDimSubs>();
            grid = d->grid;
            dialog = std::move(d);
        } else if (c.door == SysSet) {
            auto d = std::make_unique<frmSysSet>(year, u("高一年"), [] {});
            d->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
            grid = d->GridSubsDim;
            dialog = std::move(d);
        } else {
            auto d = std::make_unique<frmScoreZongPingSet>();
            grid = d->grid;
            dialog = std::move(d);
        }
        RecordsetModel *m = grid->model();
        const int subjectCol = m->columnIndex(u(c.subjectField)), valueCol = m->columnIndex(u(c.valueField));
        ASSERT_GE(subjectCol, 0);
        ASSERT_GE(valueCol, 0);
        const auto shown = [&] {
            QStringList rows;
            for (int r = 0; r < m->storedRowCount(); ++r)
                rows << m->text(r, subjectCol) + u("|") + m->text(r, valueCol)
                            + (m->isRowLocked(r) ? u("|locked") : u("|open"));
            return rows;
        };
        const QStringList opened = shown();
        int own = -1;
        for (int r = 0; r < m->storedRowCount(); ++r)
            if (m->text(r, subjectCol) == u("语文"))
                own = r;
        ASSERT_GE(own, 0);
        ASSERT_GT(opened.size(), 2);
        for (int r = 0; r < opened.size(); ++r)
            EXPECT_EQ(opened[r].endsWith(u("|locked")), r != own) << opened[r].toStdString();

        const RightsModel rights = RightsModel::current();
        const QSet<qint64> students = studentsOutside(rights);
        const QStringList outside = outsideRows(rights, students);
        const QByteArray everything = databaseHash();
        grid->setCurrentCell(own, valueCol);
        ASSERT_TRUE(m->setData(m->index(own, valueCol), u("88"), Qt::EditRole));
        grid->commit();
        EXPECT_NE(databaseHash(), everything) << "his own row is stored";
        const QStringList stored = shown();
        ASSERT_EQ(stored.size(), opened.size());
        for (int r = 0; r < opened.size(); ++r)
            if (r != own) {
                EXPECT_EQ(stored[r], opened[r]);
            }

        ui->messages.clear();
        for (int r = 0; r < opened.size(); ++r)
            if (r != own) {
                grid->setCurrentCell(r, valueCol);
                if (m->setData(m->index(r, valueCol), u("77"), Qt::EditRole))
                    grid->commit();
            }
        EXPECT_EQ(outsideRows(rights, students), outside);
        for (const auto &message : ui->messages)
            EXPECT_FALSE(message.text.contains(u("已被删除"))) << message.text.toStdString();
        dialog->done(QDialog::Rejected);
        w->markUnloaded();
    }
}
