// Every shape the program's own actions give its file passes every door:
// start-up, 打开, restore of a backup, and the standard shell. A file the
// program wrote is never refused.

#include "sheet/SheetFixture.h"
#include "FixtureKey.h"

#include "ProcessRun.h"

#include "core/ExamKey.h"
#include "core/ScoreError.h"
#include "core/SubjectColumns.h"
#include "core/Subjects.h"
#include "custom/UdtData.h"
#include "db/Upgrade.h"
#include "division/DicMol.h"
#include "reports/cards/CardLayouts.h"
#include "roster/addOrDelSub.h"
#include "shell/BackUpFiles.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "shell/OpenDB.h"
#include "shell/RestartWait.h"
#include "shell/Startup.h"

#include <QDir>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace {

struct FileShapes : SheetFixture {
    const QString grade = u("初一年");
    const QString xueqi = u("上学期");
    const QString testt = u("期末考");

    // What each door said of the file at path when it refused it; empty
    // when every door took it.
    QStringList refusals(const QString &path)
    {
        QStringList said;
        const QString name = QFileInfo(path).fileName();
        const auto note = [&](const char *door, const UiRecorder &ui) {
            said << u(door) + u(": ") + ui.texts().join(u(" | "));
        };
        gDB.close();
        saveDBPath(path, name);
        {
            UiRecorder ui;
            ui.answers = {MsgResult::Cancel};
            if (!openStartupDatabase(false))
                note("start-up", ui);
        }
        {
            UiRecorder ui;
            ui.files = {path};
            if (!openDBFile())
                note("打开", ui);
        }
        {
            const QString backups = folder.file(u("BackUp"));
            QDir().mkpath(backups);
            QFile::remove(backups + u("/") + name);
            QFile::copy(path, backups + u("/") + name);
            UiRecorder ui;
            if (!restoreBackUpFile(backups, name))
                note("restore", ui);
        }
        gDB.close();
        if (const QString shell = QStandardPaths::findExecutable(u("sqlcipher")); !shell.isEmpty()) {
            QProcess p;
            p.start(shell, {u("-batch"), path});
            p.write((u("PRAGMA key='") + FixtureKey::text()
                     + u("';\nPRAGMA cipher_page_size=4096;\nPRAGMA integrity_check;\n"
                         "UPDATE tHSR SET [总分]=[总分], [Year]=[Year];\n"))
                        .toUtf8());
            p.closeWriteChannel();
            if (!waitToEnd(p))
                said << u("shell: timed out");
            const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
            if (out != u("ok") || !err.isEmpty())
                said << u("shell: ") + out + u(" ") + err;
        }
        return said;
    }

    // The working file made anew from the school, then changed by act.
    QString shaped(const QString &name, const std::function<void()> &act)
    {
        gDB.close();
        const QString path = folder.file(name);
        QFile::remove(path);
        copyTemplate(schoolTemplate(), path);
        saveDBPath(path, name);
        gDB.open(path, FixtureKey::key());
        act();
        gDB.close();
        return path;
    }

    QStringList registered()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT [Subject] FROM [tsubs] ORDER BY [Subcode]")))
            out << r[0].toString();
        return out;
    }
};

// As the subject dialog and the closing main window do it.
void deleteSubjects(const QStringList &subjects)
{
    for (const QString &s : subjects)
        setSubIsNew(s);
    applySubjectChanges();
}

void addSubject(const QString &subject)
{
    ASSERT_TRUE(addNewSub(subject));
    applySubjectChanges();
}

} // namespace

// Deleting subjects, each default subject alone and all of them together,
// adding a subject of the school's own, and adding back a deleted default.
TEST_F(FileShapes, EverySubjectDeletedOrAddedPassesEveryDoor)
{
    QStringList defaults = registered();
    ASSERT_TRUE(defaults.contains(u("生物")));
    std::vector<std::pair<QString, std::function<void()>>> actions;
    for (const QString &s : defaults)
        actions.push_back({u("删除") + s, [s] { deleteSubjects({s}); }});
    actions.push_back({u("删除全部"), [&] { deleteSubjects(defaults.mid(1)); }});
    actions.push_back({u("增加书法"), [] { addSubject(u("书法")); }});
    actions.push_back({u("体育删了又加"), [] {
                           deleteSubjects({u("体育")});
                           addSubject(u("体育"));
                       }});
    actions.push_back({u("生物删了又加"), [] {
                           deleteSubjects({u("生物")});
                           addSubject(u("生物"));
                       }});
    // The doors do judge: a trigger makes a file another program's.
    const QString foreign = shaped(u("foreign.mdb"), [] {
        gDB.execScript(u("CREATE TRIGGER [keep] AFTER INSERT ON [tGrade] BEGIN SELECT 1; END"));
    });
    QStringList doors;
    for (const QString &said : refusals(foreign))
        doors << said.section(u(":"), 0, 0);
    EXPECT_EQ(doors, QStringList({u("start-up"), u("打开"), u("restore")}));
    int n = 0;
    for (const auto &[name, act] : actions) {
        SCOPED_TRACE(name.toStdString());
        const QString path = shaped(u("shape%1.mdb").arg(++n), act);
        EXPECT_EQ(refusals(path), QStringList());
    }
}

// The other actions that change the file's tables.
TEST_F(FileShapes, EveryOtherActionThatChangesTheTablesPassesEveryDoor)
{
    const Exam exam = Exam::of(year, xueqi, testt, grade);
    const QString exported = folder.file(u("一次考试.mdb"));
    const QString fresh = folder.file(u("新建.mdb"));
    const std::vector<std::pair<QString, std::function<QString()>>> actions = {
        {u("升级"),
         [&] {
             return shaped(u("upgraded.mdb"), [] {
                 QStringList failures;
                 upgradeTables(gDB, &failures);
                 addTableTPMTJTJ(gDB, &failures);
                 addTableTavgpm(gDB, &failures);
                 EXPECT_EQ(failures, QStringList());
             });
         }},
        {u("分班和保存的名单"),
         [&] {
             return shaped(u("divided.mdb"), [&] {
                 DicOptions options;
                 options.subjects = {u("语文"), u("数学")};
                 const DicSource source{year, xueqi, grade, testt};
                 EXPECT_TRUE(balanceDic(year, grade, source, options, 2));
                 EXPECT_TRUE(restoreXncn(year, grade, year, grade));
             });
         }},
        {u("自定义表和平均分名次"),
         [&] {
             return shaped(u("udt.mdb"), [&] {
                 addSubject(u("书法"));
                 const QStringList items{u("语文"), u("书法"), u("总分")};
                 for (const char *table : {"tHSR", "tABSR"})
                     addSubMingciColumns(u(table), items, false);
                 addSubMingciColumns(u("tavgpm"), items, true);
                 iniPMTJTJ(grade, true);
             });
         }},
        {u("多次考试表"),
         [&] {
             return shaped(u("moresr.mdb"), [&] {
                 addSubject(u("书法"));
                 MoreSrRequest r;
                 r.year = year;
                 r.grade = grade;
                 r.exams[3] = {xueqi, testt};
                 r.subjects = {u("语文"), u("书法")};
                 fillMoreSr(r, {});
             });
         }},
        {u("新建"),
         [&] {
             QString why;
             EXPECT_TRUE(buildNewDatabase(fresh, &why)) << why.toStdString();
             return fresh;
         }},
        {u("导出一次考试"),
         [&] {
             shaped(u("source.mdb"), [&] {
                 addSubject(u("书法"));
                 deleteSubjects({u("生物")});
                 exportExam(exam, exported);
             });
             return exported;
         }},
    };
    for (const auto &[name, act] : actions) {
        SCOPED_TRACE(name.toStdString());
        const QString path = act();
        EXPECT_EQ(refusals(path), QStringList());
    }
}

// A file of the older number form (no check on a number column, a text in
// 总分) keeps that form when a subject's deletion rebuilds its table, and
// every door still takes it.
TEST_F(FileShapes, ADeletionKeepsTheOlderNumberForm)
{
    const FieldDef total = *ScoreSchema::tHSR().field(u("总分"));
    const std::vector<ColumnForm> forms = columnForms(total);
    ASSERT_EQ(forms.size(), 2u);
    const QString path = shaped(u("older.mdb"), [&] {
        gDB.execScript(
            u("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, '%1', '%2') "
              "WHERE name='tHSR'; PRAGMA writable_schema=OFF;")
                .arg(QString(forms[0].sql).replace(u("'"), u("''")), QString(forms[1].sql).replace(u("'"), u("''"))));
    });
    {
        Database db;
        db.open(path, FixtureKey::key());
        db.execScript(u("UPDATE tHSR SET [总分]='缺考' WHERE rowid=(SELECT min(rowid) FROM tHSR)"));
    }
    EXPECT_EQ(refusals(path), QStringList());
    gDB.close();
    gDB.open(path, FixtureKey::key());
    deleteSubjects({u("生物")});
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("生物")));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE [总分]='缺考'")).toInt(), 1);
    EXPECT_TRUE(gDB.scalar(u("SELECT sql FROM sqlite_master WHERE name='tHSR'")).toString().contains(forms[1].sql));
    gDB.close();
    EXPECT_EQ(refusals(path), QStringList());
}

// A user-defined table gives 书法 a rank column 书法排名 (an INTEGER in tHSR
// and tABSR). Every door that adds a subject refuses that name, naming the
// column, and the school's file still opens at every door afterwards.
TEST_F(FileShapes, ARankColumnOfTheFileIsNeverANewSubject)
{
    const QString rank = u("成绩表的字段“书法排名”已属于科目“书法”");
    const QString why = u("科目名“书法排名”不能使用：") + rank;
    const QString path = shaped(u("rank.mdb"), [&] {
        addSubject(u("书法"));
        const QStringList items{u("语文"), u("书法"), u("总分")};
        for (const char *table : {"tHSR", "tABSR"})
            addSubMingciColumns(u(table), items, false);
        ASSERT_EQ(gDB.tableDef(u("tHSR")).field(u("书法排名"))->type, FieldType::Long);

        // 增加科目, from the menus and from the settings dialog alike.
        {
            UiRecorder ui;
            addOrDelSub d;
            d.txtSub->setText(u("书法排名"));
            d.cmdAdd->click();
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
            EXPECT_TRUE(ui.last().contains(why)) << ui.last().toStdString();
            EXPECT_FALSE(restartAsked());
        }
        // The score imports' column steps, each table as the imports call it.
        EXPECT_EQ(addSubFields({u("书法排名")}, u("tHSRex"), true, false), QStringList{why});
        EXPECT_EQ(addSubFields({u("书法排名")}, u("tte"), false, false), QStringList{why});
        EXPECT_EQ(addPaperFields({u("书法排名1"), u("书法排名2")}, u("tABSR")), QStringList(2, why));
        EXPECT_EQ(addSubFieldsFromPaperCaps({u("书法排名1")}, u("tte"), false, false), QStringList{why});
        EXPECT_THROW(addNewSub(u("书法排名")), ScoreError);
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u("书法排名")}).toInt(), 0);
        // The main window's close.
        applySubjectChanges();
    });
    EXPECT_EQ(refusals(path), QStringList());
}
