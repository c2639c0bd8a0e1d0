// The rights table: every command of the registry is a writer asked about
// the user's rights, a reader, or the administrator's, each with its
// reason, so that a command added later must be placed here. The writers
// with a driver here run as three teachers with part of the rights; every
// row outside each one's rights is as it was afterwards.

#include "Commands.h"
#include "sheet/SheetFixture.h"

#include "core/References.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "shell/CommandRegistry.h"
#include "shell/WriteRights.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace {

// 高一年 and 高二年, three classes of three students each, scores of 上学期
// 期末考, a room of each grade and teachers of every class.
void makeTwoGradeSchool(const QString &path)
{
    SchoolPlan plan;
    plan.grades = {u("高一年"), u("高二年")};
    plan.classesPerGrade = 3;
    plan.minClassSize = plan.maxClassSize = 3;
    plan.exams = {{u("上学期"), u("期末考")}};
    plan.computeTotalsAndRanks = false;
    generateSchool(path, plan);
    gDB.close();
}

struct Teacher {
    const char *name;
    const char *rights;
};

// The three teachers: one grade and two classes of it; every class of the
// grade; two grades, one class and two subjects.
const Teacher kTeachers[] = {
    {"李老师", "+高一年+班1班+班2班+语文"},
    {"王老师", "+高一年+班1班+班2班+班3班+语文"},
    {"赵老师", "+高一年+高二年+班1班+语文+数学"},
};

// The tables whose rows a user's rights cover: scores, two-paper scores,
// the roll, the teachers, the subject limits and the arrangement.
const QStringList kGuardedTables = {u("tHSR"), u("tABSR"), u("tXNCN"), u("tte"), u("tsubdim"), u("tKaoShiBianPai")};

// Every row of the guarded tables outside the rights (of a grade or class
// outside, or a limits row of a subject outside; 总分's is the grade's),
// and in the other rows every cell of a subject outside that holds
// something, its two-paper and rank columns too.
QStringList outsideRows(const WriteRights &rights)
{
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
        if (!r[0].toString().isEmpty())
            subjects << r[0].toString();
    const auto subjectOfColumn = [&](const QString &column) {
        for (const QString &s : subjects)
            for (const QString &form : {s, s + u("1"), s + u("2"), s + u("排名")})
                if (column.compare(form, Qt::CaseInsensitive) == 0)
                    return s;
        return QString();
    };
    QStringList lines;
    for (const QString &table : kGuardedTables) {
        QStringList names;
        for (const QVariantList &r : gDB.rows(u("PRAGMA table_info(%1)").arg(quoteName(table))))
            names << r[1].toString();
        const auto at = [&](const char *name) {
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(u(name), Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int grade = at("Grade"), cls = at("cls"), subject = at("Subject");
        for (const QVariantList &r : gDB.rows(u("SELECT * FROM %1").arg(quoteName(table)))) {
            const bool gradeOut = grade >= 0 && !r[grade].isNull() && !rights.grade(getGradeName(r[grade].toInt()));
            const bool clsOut = cls >= 0 && r[cls].toInt() > 0 && !rights.cls(r[cls].toInt());
            const bool subjectOut = subject >= 0 && r[subject].toString() != u("总分")
                                    && !r[subject].toString().isEmpty() && !rights.subject(r[subject].toString());
            // A row of the user's holds what is outside only in the cells
            // of other subjects that hold something.
            const bool whole = gradeOut || clsOut || subjectOut;
            QStringList cells{table};
            for (int i = 0; i < names.size(); ++i) {
                const QString s = subjectOfColumn(names[i]);
                if (whole || (!s.isEmpty() && !rights.subject(s) && !r[i].isNull()))
                    cells << names[i] + u("=") + (r[i].isNull() ? u("<null>") : r[i].toString());
            }
            if (cells.size() > 1)
                lines << cells.join(u("|"));
        }
    }
    // Rows are compared by what they hold, whatever their order or rowid.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines of one list missing from the other, a few of each.
QString changed(const QStringList &before, const QStringList &after)
{
    QStringList out;
    for (const QString &l : before)
        if (!after.contains(l) && out.size() < 4)
            out << u("- ") + l;
    for (const QString &l : after)
        if (!before.contains(l) && out.size() < 8)
            out << u("+ ") + l;
    return out.join(u("\n"));
}

// Answers every question Yes and runs act on the first modal dialog shown.
template <class D> void whileShown(const std::function<void(D &)> &act)
{
    QTimer::singleShot(0, [act] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            act(*d);
            d->close();
        }
    });
}

struct RightsTable : SheetFixture {
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerAllCommands();
        freshSchool();
        ui = std::make_unique<UiRecorder>();
    }
    // The school as made, for each writer: what one wrote does not hide
    // what the next writes.
    void freshSchool()
    {
        gDB.close();
        copyTemplate(templateFile(u("two-grade-school.mdb"), makeTwoGradeSchool), dbPath);
        gDB.open(dbPath, ScoreSchema::dbPassword());
        Transaction t(gDB);
        // Class 1's students hold only 语文 and 数学: a teacher of both and
        // of class 1 may delete them.
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
            if (r[0].toString() != u("语文") && r[0].toString() != u("数学")
                && gDB.hasColumn(u("tHSR"), r[0].toString()))
                gDB.exec(u("UPDATE tHSR SET %1=NULL WHERE cls=1").arg(quoteName(r[0].toString())));
        for (const char *g : {"高一年", "高二年"}) {
            const int gcode = getGcode(u(g));
            gDB.exec(u("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                       "VALUES (1,'第1考场','7,7,8,8',?,'上学期','期末考',?)"),
                     {year, gcode});
            for (int cls = 1; cls <= 3; ++cls)
                gDB.exec(u("INSERT INTO tte(Year,Grade,cls,班主任,语文,数学) VALUES (?,?,?,?,?,?)"),
                         {year, gcode, cls, u("班主任%1").arg(cls), u("语文%1").arg(cls), u("数学%1").arg(cls)});
        }
        t.commit();
    }
    void TearDown() override
    {
        ui.reset();
        SheetFixture::TearDown();
    }
};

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

// 系统参数: every teacher cell typed on the teacher page, then the level
// lines set by the proportions.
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
    d.close();
}

enum class Kind {
    Writes,        // asks the rights question; driven here or by the test named
    ReadsOnly,     // stores nothing the rights cover
    Administrator, // acts on the whole database or file
    NotYetAsked,   // writes without the question: known, named in the reason
};

struct Entry {
    Kind kind;
    const char *why;
    Driver drive = nullptr;
};

const Entry kReport{Kind::ReadsOnly, "an output: reads the rows, stores nothing"};
const Entry kRangeApply{Kind::NotYetAsked,
                        "an output, but its 统计范围 应用 stores the grade's statistics flags, totals and ranks "
                        "for every class without the rights question"};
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
        {u("mnu_AddSubject"), {Kind::Writes, "增加/删除科目: removal asked, tests/sheet/test_writerights.cpp"}},
        {u("mnu_DimSubs"), {Kind::Writes, "科目定义表: rows guarded by grade and subject, tests/roster"}},
        {u("mnu_DelSub"), {Kind::Writes, "删除科目 from the grid: tests/sheet/test_writerights.cpp"}},
        {u("mnu_HideFields"), {Kind::ReadsOnly, "which columns the grid shows"}},
        {u("kHideFields"), {Kind::ReadsOnly, "hides a column of the grid"}},
        {u("mnu_locked"), {Kind::ReadsOnly, "unlocks the grid's columns"}},
        {u("mnu_lockFlds"), {Kind::ReadsOnly, "locks a column of the grid"}},
        {u("mnu_UnlockFlds"), {Kind::ReadsOnly, "unlocks a column of the grid"}},
        {u("mnu_MShengxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_MJiangxu"), {Kind::ReadsOnly, "sorts the grid"}},
        {u("mnu_Refresh"),
         {Kind::NotYetAsked, "shows the class again; the missing score rows (without scores) that showing a class "
                             "makes are made for any class shown, without the rights question"}},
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
        {u("mnu_SinScoreBaoSong"), kRangeApply},
        {u("mnu_MoreScoreBaoSong"), kRangeApply},
        {u("mnu_Score"), {Kind::Writes, "复杂成绩单: its totals and ranks", udtOutput<frmScoreBB>()}},
        {u("mnu_Genzhong"), {Kind::Writes, "复杂跟踪表: its totals and ranks", udtOutput<frmScoregenZhong>()}},
        {u("mnu_PJF"), {Kind::Writes, "平均分排名表: its totals", udtOutput<frmScorePingjun>()}},
        {u("mnu_ZongFenQianN"), kRangeApply},
        {u("mnu_ZongFenFenbu"), kRangeApply},
        {u("mnu_SubAndCls"), kRangeApply},
        {u("mnu_JiaoXueZhiLiang"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangEX"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangGenZong"), kRangeApply},
        {u("mnu_JiaoXueZhiLiangGenZongEX"), kRangeApply},
        {u("mnu_ShongjiaoBiao"), kRangeApply},
        {u("mnu_ClsMasterZhiliang"), kRangeApply},
        {u("mnu_TeJiaoXue"), kRangeApply},
        {u("mnu_LiangDuanFenBu"), kRangeApply},
        {u("mnu_ZongPingScore"), {Kind::Writes, "各类型成绩总评表: its weights and the overall scores, tests/entry"}},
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
        {u("mnu_SysSet"), {Kind::Writes, "系统参数: the teacher page and the proportions", writeSettings}},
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

// Each writer with a driver, run by each teacher on both grades, leaves
// every row outside that teacher's rights as it was.
TEST_F(RightsTable, WritersLeaveEveryRowOutsideTheRightsAlone)
{
    for (const auto &[name, entry] : rightsTable()) {
        if (!entry.drive)
            continue;
        ASSERT_EQ(entry.kind, Kind::Writes) << name.toStdString();
        // A driver that writes nothing for anyone would prove nothing.
        bool wrote = false;
        freshSchool();
        for (const Teacher &teacher : kTeachers)
            for (const char *grade : {"高一年", "高二年"}) {
                SCOPED_TRACE(name.toStdString() + " / " + teacher.name + " / " + grade);
                gDB.exec(u("DELETE FROM [User] WHERE UN=?"), {u(teacher.name)});
                loginWithRights(u(teacher.name), u(teacher.rights));
                const WriteRights rights;
                const QStringList before = outsideRows(rights);
                const QByteArray everything = databaseHash();
                ui->messages.clear();
                entry.drive(*this, u(grade));
                QApplication::processEvents();
                const QStringList after = outsideRows(rights);
                EXPECT_TRUE(after == before) << changed(before, after).toStdString();
                wrote = wrote || databaseHash() != everything;
            }
        EXPECT_TRUE(wrote) << name.toStdString() << " wrote nothing inside the rights either";
    }
}
