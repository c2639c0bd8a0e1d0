// The writers that remove or replace many rows at once, tried by two
// teachers who may write 高一年 and 语文: 张老师 classes 1 and 2 only,
// 王老师 every class. Each writer is refused with the words naming what lies
// outside, and no table changes.

#include "RightsFixture.h"

#include "core/RowCopies.h"
#include "core/Subjects.h"
#include "core/Totals.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreInputByKS.h"
#include "entry/frmScoreZongPingSet.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"
#include "roster/addOrDelSub.h"
#include "roster/frmDimSubs.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmDelTestt.h"
#include "shell/SettingsWorkbooks.h"
#include "shell/frmKaoshiScoresFile.h"
#include "shell/frmSysSet.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// AB卷录入 on 1班 of the exam, on the subject's papers when one is given.
bool onClassOne(frmABScoreInput &w, const QString &testt, const QString &grade, const QString &subject = QString())
{
    return pick(w.cmbTesttype, testt) && pick(w.cmbgrade, grade) && pick(w.cmbcls, u("1班"))
           && (subject.isEmpty() || pick(w.cmbSub, subject));
}

struct UnitRights : RightsFixture {
    const QString junior = QStringLiteral("初一年");
    // The subjects of the school with scores, but 语文, in the order of the subject list.
    const QStringList others = {u("政治"), u("数学"), u("英语"), u("物理"), u("化学"), u("历史"), u("地理"), u("生物")};
    QTemporaryDir files;

    void SetUp() override
    {
        RightsFixture::SetUp();
        {
            const AsAdministrator admin;
            // The subject limits of both grades, as an administrator left them.
            addSubDimDefaults(year, high);
            addSubDimDefaults(year, junior);
            // The exam's rooms: two of 初一年, one of 高一年.
            for (int i = 1; i <= 3; ++i)
                gDB.exec(u("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,Xueqi,testt,Grade) "
                           "VALUES(?,?,'7,7,8,8',?,?,?,?)"),
                         {i, u("第%1考场").arg(i), year, xueqi, testt, i <= 2 ? 1 : int(gcode)});
            // A two-grade arrangement filed under 高一年: its students and 初一年's.
            gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,KSNum,Year,Xueqi,testt,GradeID,Grade,Cls,Num,ID,stName) "
                       "SELECT 1, rowid, Year, ?, ?, ?, Grade, cls, num, ID, StName FROM tXNCN"),
                     {xueqi, testt, int(gcode)});
            // The two-paper rows of every class, as the administrator made them.
            copyHsrToABsr(exam(), 0);
        }
        // 张老师 is the fixture's; 王老师 is made beside.
        loginAs(u("王老师"), teacherRights(true));
    }
    static QString teacherRights(bool everyClass)
    {
        QStringList classes{u("1班"), u("2班")};
        if (everyClass)
            classes << u("3班");
        return buildRightsText({20, 21, 22, 23, 42, 43, 44, 46}, {u("高一年")}, classes, {u("语文")});
    }
    void become(bool everyClass)
    {
        gstrUser = everyClass ? u("王老师") : u("张老师");
        gstrAuthority = teacherRights(everyClass);
    }
    static QString refused(const QStringList &outside)
    {
        return u("用户--") + gstrUser + u("的权限不够，请与系统管理员联系!（") + outside.join(u("、"))
               + u("不在其权限之内）");
    }
    QString sheetOf(const QString &file) { return WorkbookReader::open(file).sheetNames().value(0); }
};

struct Writer {
    const char *name;
    std::function<void(UnitRights &, bool everyClass)> run;
    // What the refusal names, for the teacher of classes 1 and 2 and for the teacher of every class.
    std::function<QStringList(UnitRights &, bool everyClass)> outside;
    // What an import adds after the refusal.
    const char *after = "";
};

// Class 3, for the teacher who lacks it, after the grades and before the subjects.
QStringList and3(bool everyClass, const QStringList &grades, const QStringList &subjects)
{
    return grades + (everyClass ? QStringList() : QStringList{u("3班")}) + subjects;
}

void chooseExam(UnitRights &f, QComboBox *year, QComboBox *xueqi, QComboBox *testt)
{
    ASSERT_TRUE(pick(year, f.year));
    ASSERT_TRUE(pick(xueqi, f.xueqi));
    ASSERT_TRUE(pick(testt, f.testt));
}

void deleteSubject(const QString &subject)
{
    addOrDelSub d;
    const int row = int(d.lstSubs->items().indexOf(subject));
    ASSERT_GE(row, 0);
    d.lstSubs->setCurrentRow(row);
    d.cmdDel_Click();
}

// The subjects of the grade's limits whose level lines the proportions
// set, but 语文, as stored.
QStringList limitSubjectsOutside(const QString &grade)
{
    QStringList out;
    for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubdim WHERE Grade=? ORDER BY rowid"), {getGcode(grade)}))
        if (r[0].toString() != u("语文") && !isTotalField(r[0].toString()))
            out << r[0].toString();
    return out;
}

// 使用年段比例法折算 of the settings' subject limits page, from the exam.
void runProportions(UnitRights &f, const QString &grade)
{
    frmSysSet settings(f.year, grade, {});
    frmKaoshiScoresFile d(settings);
    const auto exam = d.lstScoreType->findItems(f.xueqi + u("**") + f.testt, Qt::MatchExactly);
    ASSERT_EQ(exam.size(), 1);
    exam.front()->setSelected(true);
    d.cmdCal_Click();
}

const Writer kWriters[] = {
    {"删除考试成绩: the grade's exam, every class and subject",
     [](UnitRights &f, bool) {
         frmDelTestt d(f.year, f.xueqi, f.high, nullptr);
         d.lstTestt->findItems(f.testt, Qt::MatchExactly).front()->setSelected(true);
         d.cmddel_Click();
     },
     [](UnitRights &f, bool every) { return and3(every, {}, f.others); }},
    {"删除班级: the teacher's own class 2, with every subject's scores",
     [](UnitRights &f, bool) {
         frmDelSelCls d(f.year, f.high, nullptr);
         d.lstCls->setTicked({u("2班")});
         d.cmddel_Click();
     },
     [](UnitRights &f, bool) { return f.others; }},
    {"删除科目 数学: every grade's scores of it", [](UnitRights &, bool) { deleteSubject(u("数学")); },
     [](UnitRights &f, bool every) { return and3(every, {f.junior}, {u("数学")}); }},
    {"删除科目 语文: the teacher's subject, of every grade", [](UnitRights &, bool) { deleteSubject(u("语文")); },
     [](UnitRights &f, bool every) { return and3(every, {f.junior}, {}); }},
    {"双年级合并编排: the second grade",
     [](UnitRights &f, bool) {
         // 期中考 has no arrangement yet: only the second grade is outside.
         frmKaoShiBianPai d;
         ASSERT_TRUE(pick(d.CmbYear, f.year));
         ASSERT_TRUE(pick(d.CmbXueqi, f.xueqi));
         ASSERT_TRUE(pick(d.cmbTesttype, u("期中考")));
         ASSERT_TRUE(pick(d.cmbNj, f.high));
         d.optMethod[3]->setChecked(true);
         ASSERT_TRUE(pick(d.cmbNjOne, f.high));
         ASSERT_TRUE(pick(d.CmbNjTwo, f.junior));
         d.CmdBianPai->click();
     },
     // An arrangement asks about every class it seats or removes too.
     [](UnitRights &f, bool every) { return QStringList{f.junior} + (every ? QStringList() : QStringList{u("3班")}); }},
    {"考室编排 again: it replaces the two-grade rows filed under the grade",
     [](UnitRights &f, bool) {
         frmKaoShiBianPai d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         ASSERT_TRUE(pick(d.cmbNj, f.high));
         d.CmdBianPai->click();
     },
     [](UnitRights &f, bool every) { return QStringList{f.junior} + (every ? QStringList() : QStringList{u("3班")}); }},
    {"清空: the students of both grades",
     [](UnitRights &, bool) {
         frmKaoShiBianPai d;
         d.CmdClear->click();
     },
     [](UnitRights &f, bool every) { return QStringList{f.junior} + (every ? QStringList() : QStringList{u("3班")}); }},
    {"考场参数 填充: takes 初一年's rooms over",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         ASSERT_TRUE(pick(d.cmbNj, f.high));
         d.cmdTianChong_Click();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }},
    {"考场参数 应用: renumbers 初一年's rooms",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         ASSERT_TRUE(pick(d.cmbNj, f.high));
         d.CmbKaoShiNums->setEditText(u("4"));
         d.CmbKaoShiStart->setEditText(u("1"));
         d.CmdApplyKaoShiNums_Click();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }},
    {"考场参数 导入: replaces 初一年's rooms",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         d.CmdImport_Click();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }},
    {"考场参数 grid: a room of 初一年 typed into",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         d.loadKaoShiCanShu();
         RecordsetModel *m = d.grid->model();
         ASSERT_EQ(m->storedRowCount(), 3);
         const int place = m->columnIndex(u("KaoShiDiDian"));
         // Locked in the locked colour, as the main window's rows are.
         EXPECT_FALSE(m->flags(m->index(0, place)) & Qt::ItemIsEditable);
         EXPECT_EQ(m->data(m->index(0, place), Qt::BackgroundRole).value<QBrush>().color(), m->lockedColor);
         EXPECT_TRUE(m->flags(m->index(2, place)) & Qt::ItemIsEditable);
         m->setValue(0, place, u("一楼"));
         d.grid->commit();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }},
    {"考场参数 grid: the grade's own room given to 初一年",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         d.loadKaoShiCanShu();
         RecordsetModel *m = d.grid->model();
         m->setValue(2, m->columnIndex(u("KaoShiDiDian")), u("三楼"));
         m->setValue(2, m->columnIndex(u("Grade")), 1);
         d.grid->commit();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }},
    {"考场参数 粘贴: places over 初一年's rooms, 初一年 over the grade's own",
     [](UnitRights &f, bool) {
         frmKaoShiCanShu d;
         chooseExam(f, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
         d.loadKaoShiCanShu();
         RecordsetModel *m = d.grid->model();
         const int place = m->columnIndex(u("KaoShiDiDian")), grade = m->columnIndex(u("Grade"));
         setClipboardText(u("一楼\t1\r\n二楼\t1\r\n\t1\r\n"));
         d.grid->view()->selectionModel()->select(QItemSelection(m->index(0, place), m->index(2, grade)),
                                                  QItemSelectionModel::ClearAndSelect);
         d.mnu_Paste_Click();
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; }, "\r\n5个单元格没有改动。"},
    {"考场参数表 import: a file of 初一年's rooms into an exam without rooms",
     [](UnitRights &f, bool) {
         const QString file = f.files.filePath(u("rooms.xlsx"));
         EXPECT_FALSE(importKaoShiCanShuFromExcel(f.year, f.xueqi, u("期中考"), file, f.sheetOf(file)));
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; },
     "\r\n[考室参数表]没有导入，数据库中原有的数据保持不变。"},
    {"科目定义表: a row of 政治 typed into, its coefficient hidden in the row",
     [](UnitRights &f, bool) {
         frmDimSubs d;
         ASSERT_TRUE(pick(d.cmbXL, f.year));
         ASSERT_TRUE(pick(d.cmbNJ, f.high));
         RecordsetModel *m = d.grid->model();
         const int subject = m->columnIndex(u("Subject")), discount = m->columnIndex(u("discount"));
         int politics = -1;
         for (int r = 0; r < m->storedRowCount(); ++r)
             if (m->text(r, subject) == u("政治"))
                 politics = r;
         ASSERT_GE(politics, 0);
         EXPECT_FALSE(m->flags(m->index(politics, discount)) & Qt::ItemIsEditable);
         EXPECT_EQ(m->data(m->index(politics, discount), Qt::BackgroundRole).value<QBrush>().color(), m->lockedColor);
         m->setValue(politics, discount, 98);
         d.grid->commit();
     },
     [](UnitRights &, bool) { return QStringList{u("政治")}; }},
    {"科目定义表: the row of 总分 typed into",
     [](UnitRights &f, bool) {
         frmDimSubs d;
         ASSERT_TRUE(pick(d.cmbXL, f.year));
         ASSERT_TRUE(pick(d.cmbNJ, f.high));
         RecordsetModel *m = d.grid->model();
         const int subject = m->columnIndex(u("Subject")), full = m->columnIndex(u("Maxs"));
         int total = -1;
         for (int r = 0; r < m->storedRowCount(); ++r)
             if (m->text(r, subject) == u("总分"))
                 total = r;
         ASSERT_GE(total, 0);
         EXPECT_FALSE(m->flags(m->index(total, full)) & Qt::ItemIsEditable);
         m->setValue(total, full, 800);
         d.grid->commit();
     },
     [](UnitRights &, bool) { return QStringList{u("总分")}; }},
    {"科目定义表: deleting the row of 政治",
     [](UnitRights &f, bool) {
         frmDimSubs d;
         ASSERT_TRUE(pick(d.cmbXL, f.year));
         ASSERT_TRUE(pick(d.cmbNJ, f.high));
         RecordsetModel *m = d.grid->model();
         const int subject = m->columnIndex(u("Subject"));
         for (int r = 0; r < m->storedRowCount(); ++r)
             if (m->text(r, subject) == u("政治"))
                 d.grid->setCurrentCell(r, subject);
         d.CmdDel_Click();
     },
     [](UnitRights &, bool) { return QStringList{u("政治")}; }},
    {"科目定义表 import: a file of limits into 初一年",
     [](UnitRights &f, bool) {
         const QString file = f.files.filePath(u("limits.xlsx"));
         EXPECT_FALSE(importSubDimFromExcel(f.year, f.junior, file, f.sheetOf(file)));
     },
     [](UnitRights &f, bool) { return QStringList{f.junior}; },
     "\r\n[科目定义表]没有导入，数据库中原有的数据保持不变。"},
    {"科目定义表 import: a file of 总分's and 政治's limits alone",
     [](UnitRights &f, bool) {
         const QString file = f.files.filePath(u("others.xlsx"));
         EXPECT_FALSE(importSubDimFromExcel(f.year, f.high, file, f.sheetOf(file)));
     },
     [](UnitRights &, bool) {
         return QStringList{u("总分"), u("政治")};
     },
     "\r\n[科目定义表]没有导入，数据库中原有的数据保持不变。"},
    {"AB卷录入 生成: every subject's papers made again",
     [](UnitRights &f, bool) {
         frmABScoreInput w;
         ASSERT_TRUE(onClassOne(w, f.testt, f.high, u("语文")));
         w.cmdShengChengR_Click();
     },
     [](UnitRights &f, bool) { return f.others; }},
    {"AB卷录入 删除记录 of the teacher's own class: the score row goes with every subject",
     [](UnitRights &f, bool) {
         frmABScoreInput w;
         ASSERT_TRUE(onClassOne(w, f.testt, f.high, u("语文")));
         ASSERT_GT(w.grid->model()->storedRowCount(), 0);
         w.grid->setCurrentCell(0, ScoreCol::Stname);
         w.delABScoreRecord();
     },
     [](UnitRights &f, bool) { return f.others; }},
    {"使用年段比例法折算 of 初一年: every subject's level lines",
     [](UnitRights &f, bool) { runProportions(f, f.junior); },
     [](UnitRights &f, bool) { return QStringList{f.junior} + limitSubjectsOutside(f.junior); }},
    {"按考室成绩录入: fields of a row written through the grid, hidden ones too",
     [](UnitRights &f, bool every) {
         frmScoreInputByKS w;
         ASSERT_TRUE(pick(w.cmbTesttype, f.testt));
         ASSERT_TRUE(pick(w.cmbgrade, f.high));
         ASSERT_TRUE(pick(w.cmbKS, u("1")));
         RecordsetModel *m = w.grid->model();
         int first = -1, third = -1;
         for (int r = 0; r < m->storedRowCount(); ++r) {
             const int cls = f.scalar(u("SELECT cls FROM tHSR WHERE ID=? AND TestT=?"), {m->text(r, 0), f.testt}).toInt();
             if (cls == 1)
                 first = r;
             else if (cls == 3)
                 third = r;
         }
         ASSERT_GE(first, 0);
         ASSERT_GE(third, 0);
         if (!every) {
             // Another teacher's row: locked in the locked colour, and its
             // hidden semester is not stored either.
             EXPECT_FALSE(m->flags(m->index(third, m->columnIndex(u("语文")))) & Qt::ItemIsEditable);
             EXPECT_EQ(m->data(m->index(third, m->columnIndex(u("语文"))), Qt::BackgroundRole).value<QBrush>().color(),
                       m->lockedColor);
             m->setValue(third, m->columnIndex(u("Xueqi")), u("下学期"));
             w.grid->commit();
         }
         // The teacher's own row, with a subject outside the rights in its hidden column.
         m->setValue(first, m->columnIndex(u("数学")), u("99"));
         w.grid->commit();
     },
     [](UnitRights &, bool every) { return every ? QStringList{u("数学")} : QStringList{u("3班")}; }},
};

TEST_F(UnitRights, EveryWriterOfManyRowsRefusesWhatLiesOutsideTheRights)
{
    // The files a teacher might be handed: the administrator's rooms of
    // 期末考 and limits of 初一年.
    {
        UiRecorder ui;
        ui.answers = {MsgResult::No, MsgResult::No};
        ASSERT_FALSE(exportKaoShiCanShuToExcel(files.filePath(u("rooms.xlsx")), year, xueqi, testt).isEmpty());
        ASSERT_FALSE(exportSubDimToExcel(files.filePath(u("limits.xlsx")), year, junior).isEmpty());
        WorkbookWriter others(files.filePath(u("others.xlsx")), WorkbookTarget::Replace);
        others.addSheet(u("Sheet1"));
        for (const int col : {1, 2})
            others.setCell(1, col, col == 1 ? u("科目") : u("满分"));
        others.setCell(2, 1, u("总分"));
        others.setCell(2, 2, 800);
        others.setCell(3, 1, u("政治"));
        others.setCell(3, 2, 120);
        others.save();
    }
    for (const bool everyClass : {false, true}) {
        become(everyClass);
        for (const Writer &w : kWriters) {
            SCOPED_TRACE(std::string(w.name) + (everyClass ? " / 王老师" : " / 张老师"));
            UiRecorder ui;
            const QByteArray before = databaseHash();
            w.run(*this, everyClass);
            EXPECT_EQ(databaseHash(), before);
            // The first error the user sees, before any question.
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error) << ui.texts().join(u("\n")).toStdString();
            EXPECT_EQ(ui.messages.front().text, refused(w.outside(*this, everyClass)) + QString::fromUtf8(w.after));
            for (const QString &text : ui.texts())
                EXPECT_FALSE(text.contains(u("成功"))) << text.toStdString();
        }
    }
}

// 合成 deletes the target's rows and makes them again from the roll: a
// teacher is refused, before the question, unless every grade, class and
// subject the target's rows hold, and every class of the roll, is theirs.
// The weights take 语文 alone, at 100% of 成绩①, so one who holds
// everything in the target may make it.
TEST_F(UnitRights, AnEvaluationEmptiesNoSubjectOutsideTheRights)
{
    // Two grades, one class, two subjects.
    const QString zhao = u("赵老师");
    const QString zhaoRights = buildRightsText({20, 21, 22, 23}, {high, junior}, {u("1班")}, {u("语文"), u("数学")});
    loginAs(zhao, zhaoRights);
    const QString wang = u("王老师"), zhang = u("张老师"), admin = u("管理员");
    const QHash<QString, QString> rights{
        {zhang, teacherRights(false)}, {wang, teacherRights(true)}, {zhao, zhaoRights}, {admin, QString()}};
    const QString target = u("学期总评成绩"), later = u("下学期");
    {
        const AsAdministrator admin;
        gDB.exec(u("INSERT INTO TSubBLInZP(Year,Grade,Sub,Score1,Score2,Score3,Score4,blnHeCheng) "
                   "SELECT ?, ?, Subject, 100, 0, 0, 0, Subject='语文' FROM tsubs WHERE Subject<>''"),
                 {year, int(gcode)});
    }
    enum Target { Empty, ChineseOnly, Full };
    // The target as it stands before 合成: none, or the source's rows
    // (every student) with 语文 alone or every subject.
    const auto makeTarget = [&](Target t) {
        const AsAdministrator admin;
        gDB.exec(u("DELETE FROM tHSR WHERE XueQi=? AND TestT=?"), {later, target});
        if (t == Empty)
            return;
        gDB.exec(u("CREATE TEMP TABLE copied AS SELECT * FROM tHSR WHERE Grade=? AND XueQi=? AND TestT=?"),
                 {int(gcode), xueqi, testt});
        gDB.exec(u("UPDATE copied SET XueQi=?, TestT=?, [语文]='1'"), {later, target});
        if (t == ChineseOnly)
            for (const QString &s : others)
                gDB.exec(u("UPDATE copied SET [%1]=NULL").arg(s));
        gDB.exec(u("INSERT INTO tHSR SELECT * FROM copied"));
        gDB.exec(u("DROP TABLE copied"));
    };
    const auto targetColumn = [&](const QString &subject) {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT [%1] FROM tHSR WHERE XueQi=? AND TestT=? ORDER BY cls, num").arg(subject),
                                              {later, target}))
            out << r[0].toString();
        return out;
    };
    const QStringList chineseOfSource = [&] {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT [语文] FROM tHSR WHERE Grade=? AND XueQi=? AND TestT=? ORDER BY cls, num"),
                                              {int(gcode), xueqi, testt}))
            out << r[0].toString();
        return out;
    }();
    ASSERT_EQ(chineseOfSource.size(), 9);
    const QStringList blank(9, QString());
    const QStringList othersButMaths = [&] {
        QStringList out = others;
        out.removeAll(u("数学"));
        return out;
    }();

    const struct Case {
        QString teacher;
        Target target;
        QStringList outside; // empty: 合成 runs
    } cases[] = {
        // A teacher of two classes: class 3 is on the roll, and the target holds eight subjects of others.
        {zhang, Full, QStringList{u("3班")} + others},
        {zhang, Empty, {u("3班")}},
        // Every class, 语文 alone: the eight subjects the target would lose.
        {wang, Full, others},
        {zhao, Full, QStringList{u("2班"), u("3班")} + othersButMaths},
        // Nothing outside in it: made again.
        {wang, ChineseOnly, {}},
        {wang, Empty, {}},
        // The administrator replaces every subject, as always.
        {admin, Full, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.teacher + u(" / target %1").arg(int(c.target))).toStdString());
        gstrUser = c.teacher;
        gstrAuthority = rights.value(c.teacher);
        makeTarget(c.target);
        frmScoreZongPingSet d;
        ASSERT_TRUE(pick(d.cmbgrade, high));
        ASSERT_TRUE(d.CheckSouS[0]->isChecked());
        ASSERT_TRUE(pick(d.CmbSouXueqi[0], xueqi));
        ASSERT_TRUE(pick(d.cmbSouTesttype[0], testt));
        ASSERT_TRUE(pick(d.CmbDesXueqi, later));
        ASSERT_EQ(d.cmbDesTesttype->currentText(), target);
        UiRecorder ui(UiRecorder::Strict);
        const QByteArray before = databaseHash();
        if (!c.outside.isEmpty()) {
            d.CmdHeCheng_Click(); // strict: a question would throw
            EXPECT_EQ(ui.texts(), QStringList{refused(c.outside)});
            EXPECT_EQ(ui.messages.front().icon, MsgIcon::Error);
            EXPECT_EQ(databaseHash(), before);
            continue;
        }
        ui.answers = {MsgResult::Yes};
        d.CmdHeCheng_Click();
        ASSERT_EQ(ui.messages.size(), 2u) << ui.texts().join(u("\n")).toStdString();
        EXPECT_TRUE(ui.messages[0].text.startsWith(u("您做了以下选择,您确定要合成成绩吗(目标成绩会被取代)?")));
        EXPECT_EQ(ui.last(), u("成功的合成:") + year + later + high + target + u("\n接下来您可以到主界面对该成绩进行各种报表!"));
        EXPECT_EQ(targetColumn(u("语文")), chineseOfSource);
        EXPECT_EQ(targetColumn(u("数学")), blank);
    }
}

// The proportions set the lines of the user's own subjects and name the
// others, which keep theirs.
TEST_F(UnitRights, TheProportionsSetOnlyTheUsersSubjectsAndNameTheOthers)
{
    {
        const AsAdministrator admin;
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
    }
    const auto lines = [&] {
        return gDB.rows(u("SELECT Subject, Es, liang, Jige, lowS FROM tsubdim WHERE Grade=? ORDER BY rowid"), {int(gcode)});
    };
    for (const bool everyClass : {false, true}) {
        SCOPED_TRACE(everyClass ? "王老师" : "张老师");
        become(everyClass);
        {
            const AsAdministrator admin;
            gDB.exec(u("UPDATE tsubdim SET Es=1, liang=1, Jige=1, lowS=1"));
        }
        const auto before = lines();
        UiRecorder ui;
        runProportions(*this, high);
        EXPECT_EQ(ui.texts(), QStringList{u("设置成功!\n") + refused(limitSubjectsOutside(high)) + u("，其分数线没有设置。")});
        const auto after = lines();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(after[i][0].toString().toStdString());
            if (after[i][0].toString() == u("语文"))
                EXPECT_NE(after[i], before[i]);
            else
                EXPECT_EQ(after[i], before[i]);
        }
    }
}

// A paste over rooms of both grades writes the user's room and names
// what it left; the user's room takes a typed place as before.
TEST_F(UnitRights, TheRoomGridWritesTheUsersOwnRooms)
{
    become(false);
    UiRecorder ui;
    frmKaoShiCanShu d;
    chooseExam(*this, d.CmbYear, d.CmbXueqi, d.cmbTesttype);
    d.loadKaoShiCanShu();
    RecordsetModel *m = d.grid->model();
    const int place = m->columnIndex(u("KaoShiDiDian"));
    const auto places = [&] {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT KaoShiDiDian FROM tKaoShiCanShu ORDER BY [index]")))
            out << r[0].toString();
        return out;
    };
    setClipboardText(u("一楼\r\n二楼\r\n三楼\r\n"));
    d.grid->view()->selectionModel()->select(QItemSelection(m->index(0, place), m->index(2, place)),
                                             QItemSelectionModel::ClearAndSelect);
    d.mnu_Paste_Click();
    EXPECT_EQ(ui.texts(), QStringList{refused({junior}) + u("\r\n2个单元格没有改动。")});
    EXPECT_EQ(places(), (QStringList{QString(), QString(), u("三楼")}));

    ui.messages.clear();
    m->setValue(2, place, u("四楼"));
    EXPECT_TRUE(d.grid->commit());
    EXPECT_EQ(places().value(2), u("四楼"));
    EXPECT_TRUE(ui.messages.empty());
}

// A unit goes when everything in it is the user's: an exam whose other
// subjects hold no score is 王老师's to delete, and still not 张老师's.
TEST_F(UnitRights, AWholeUnitGoesWhenEveryClassAndSubjectInItIsTheUsers)
{
    {
        const AsAdministrator admin;
        for (const QString &s : others)
            gDB.exec(u("UPDATE tHSR SET [%1]=CASE WHEN cls=1 THEN '  ' ELSE NULL END WHERE Grade=?").arg(s), {int(gcode)});
    }
    const auto deleteExam = [&] {
        frmDelTestt d(year, xueqi, high, nullptr);
        d.lstTestt->findItems(testt, Qt::MatchExactly).front()->setSelected(true);
        d.cmddel_Click();
    };
    UiRecorder ui;
    become(false);
    deleteExam();
    EXPECT_EQ(ui.texts(), QStringList{refused({u("3班")})});

    ui.messages.clear();
    become(true);
    deleteExam();
    EXPECT_EQ(ui.last(), u("删除成功！"));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE Grade=? AND TestT=?"), {int(gcode), testt}).toInt(), 0);
}

// The rows of 张老师's classes hold 语文 alone: making their two-paper
// rows again is the teacher's, and class 3's stay as they were.
TEST_F(UnitRights, PapersOfTheUsersOwnSubjectAloneAreMadeAgain)
{
    {
        const AsAdministrator admin;
        for (const QString &s : others)
            for (const QString &table : {u("tHSR"), u("tABSR")})
                for (const QString &column : {s, s + u("1"), s + u("2")})
                    if (gDB.hasColumn(table, column))
                        gDB.exec(u("UPDATE [%1] SET [%2]=NULL WHERE Grade=? AND cls IN (1,2)").arg(table, column), {int(gcode)});
        gDB.exec(u("UPDATE tABSR SET [语文1]='40' WHERE Grade=? AND cls=1 AND num=1"), {int(gcode)});
    }
    const auto classThree = [&] { return gDB.rows(u("SELECT * FROM tABSR WHERE Grade=? AND cls=3 ORDER BY rowid"), {int(gcode)}); };
    const auto before = classThree();
    become(false);
    UiRecorder ui;
    ui.answers = {MsgResult::Yes};
    frmABScoreInput w;
    ASSERT_TRUE(onClassOne(w, testt, high));
    w.cmdShengChengR_Click();
    EXPECT_EQ(ui.texts().value(0), u("您将重新生成高一年期末考成绩记录吗?"));
    for (const Message &m : ui.messages)
        EXPECT_NE(m.icon, MsgIcon::Error) << m.text.toStdString();
    // Made again from the score row: the paper typed before is gone.
    EXPECT_EQ(scalar(u("SELECT [语文1] FROM tABSR WHERE Grade=? AND cls=1 AND num=1"), {int(gcode)}), QVariant());
    EXPECT_EQ(classThree(), before);
}

} // namespace
