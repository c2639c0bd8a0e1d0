#include "CrashedFile.h"
#include "FixtureKey.h"
#include "DbFilesFixture.h"
#include "EngineScript.h"
#include "LookAlikeNames.h"
#include "shell/BackUpFiles.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"
#include "shell/Startup.h"
#include "shell/WholeFileAction.h"
#include "db/CreateDB.h"
#include "db/Upgrade.h"
#include "shell/frmBackUpAndRestore.h"
#include "platform/files/FileBeside.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include <functional>
#include <map>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <unistd.h>

namespace {

QStringList fileTables(const QString &path)
{
    Database db;
    db.open(path, FixtureKey::key());
    return db.tables();
}

struct BackUpTest : DbFilesFixture {
    QString backup; // the backup folder start-up made

    void SetUp() override
    {
        DbFilesFixture::SetUp();
        backup = folder.file(u("backup"));
    }
    // Backs the working database up under typed, answering the questions.
    bool backUpAs(const QString &typed, std::vector<MsgResult> answers = {}, QStringList *texts = nullptr)
    {
        UiRecorder ui;
        ui.inputs = {typed};
        ui.answers = std::move(answers);
        const bool made = backUpDatabase(backup);
        if (texts)
            *texts = ui.texts();
        return made;
    }
    void addScoreRow(int id)
    {
        gDB.exec(u("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,语文) VALUES (?,?,?,?,1,?)"),
                 {id, u("2024~2025学年"), u("上学期"), u("期中考"), u("8%1").arg(id)});
    }
};

TEST_F(BackUpTest, TheNameGetsTheSuffixUnlessItHoldsIt)
{
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"周一", "周一.mdb"},
        {"a.mdb.old", "a.mdb.old"}, // ".mdb" anywhere in the name counts
        {"B.MDB", "B.MDB.mdb"},     // in exact case only
        {"c.mdb", "c.mdb"},
        {"x.mdb.bak", "x.mdb.bak"},
        {"x.mdbx", "x.mdbx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList texts;
        EXPECT_TRUE(backUpAs(u(c.typed), {}, &texts));
        const QString target = backup + u("/") + u(c.stored);
        EXPECT_EQ(texts, QStringList{u("数据库成功地保存在:") + native(target)});
        EXPECT_EQ(backUpPathLine(), backup + u(",") + u(c.stored));
        EXPECT_EQ(fileDump(target), databaseDump(gDB));
    }
    // The working database stayed open throughout, and no part-made copy is left.
    EXPECT_EQ(gDB.path(), current);
    EXPECT_EQ(QDir(backup).entryList({u("*.copying-*")}, QDir::Files), QStringList());
    // What was saved is what the restore lists, and it restores.
    EXPECT_EQ(backUpFiles(backup),
              list({"a.mdb.old", "B.MDB.mdb", "c.mdb", "x.mdb.bak", "x.mdbx", "周一.mdb"}));
    UiRecorder ui;
    EXPECT_TRUE(restoreBackUpFile(backup, u("x.mdb.bak")));
    EXPECT_EQ(ui.texts(), QStringList{u("成功恢复了数据库文件:x.mdb.bak")});
}

// The restore lists the databases of the folder only: never a journal or
// log beside one, one set aside as another file's, nor what the program
// left under a name of its own; a user's file that only looks alike, and a
// kept copy, are databases.
TEST_F(BackUpTest, TheRestoreListsOnlyDatabaseFiles)
{
    ASSERT_TRUE(backUpAs(u("周一")));
    const QString school = backup + u("/周一.mdb");
    const QString keeping = nameBeside(school, u("keeping"));
    const QString databases[] = {
        u("期末成绩.mdb.copying-2024"),
        u("周一（被删除的文件20241201-101010）.mdb"),
        u("x-wal.mdb"),
    };
    for (const QString &name : databases)
        ASSERT_TRUE(QFile::copy(school, backup + u("/") + name));
    for (const QString &beside : {school + u("-journal"), school + u("-wal"), school + u("-shm"),
                                  school + u("-journal.另一文件的日志"), school + u("-wal.另一文件的日志(2)"),
                                  keeping, keeping + u("-journal"), nameBeside(school, u("building")),
                                  nameBeside(school, u("copying"))})
        writeFile(beside, QByteArray(4096, 'j'));
    EXPECT_EQ(backUpFiles(backup), list({"x-wal.mdb", "周一.mdb", "周一（被删除的文件20241201-101010）.mdb",
                                         "期末成绩.mdb.copying-2024"}));
}

// Names the file system would cut or refuse: nothing is remembered or written.
TEST_F(BackUpTest, ABackupNameIsCheckedBeforeAnythingIsWritten)
{
    const QString before = backUpPathLine();
    const struct {
        QString typed;
        QString said;
    } cases[] = {
        {u("a") + QChar(0) + u("b"), u("备份文件名不能使用：名称中不能含有控制字符（U+0000）!请您另换一个文件名字!")},
        {u("周\n一"), u("备份文件名不能使用：名称中不能含有控制字符（U+000A）!请您另换一个文件名字!")},
        {u("周一\u202E"),
         u("备份文件名不能使用：名称中不能含有看不见的字符或文字方向控制字符（U+202E）!请您另换一个文件名字!")},
        {u("a/b"), u("备份文件名中不能含有“/”或“\\”!请您另换一个文件名字!")},
        {u("a\\b"), u("备份文件名中不能含有“/”或“\\”!请您另换一个文件名字!")},
        {QString(120, QChar(0x5468)), u("备份文件名太长!请您另换一个短一些的文件名字!")},
        // A USB stick's file system takes none of these.
        {u("周一:上"), u("备份文件名中不能含有“:”!请您另换一个文件名字!")},
        {u("a*"), u("备份文件名中不能含有“*”!请您另换一个文件名字!")},
        {u("a?b"), u("备份文件名中不能含有“?”!请您另换一个文件名字!")},
        {u("<a"), u("备份文件名中不能含有“<”!请您另换一个文件名字!")},
        {u("a>.mdb"), u("备份文件名中不能含有“>”!请您另换一个文件名字!")},
        {u("a|b"), u("备份文件名中不能含有“|”!请您另换一个文件名字!")},
        {u("\"a\""), u("备份文件名中不能含有“\"”!请您另换一个文件名字!")},
        // Nothing to pick the file out by.
        {u("   "), u("备份文件名不能只有空格或“.mdb”!请您另换一个文件名字!")},
        {u(".mdb"), u("备份文件名不能只有空格或“.mdb”!请您另换一个文件名字!")},
        {u(" .MDB "), u("备份文件名不能只有空格或“.mdb”!请您另换一个文件名字!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QStringList texts;
        EXPECT_FALSE(backUpAs(c.typed, {}, &texts));
        EXPECT_EQ(texts, QStringList{c.said});
        EXPECT_EQ(backUpPathLine(), before);
        EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A backup name is told apart by sight in the restore list, as a user name is.
TEST_F(BackUpTest, ABackupNameIsSavedOnlyWhenItReadsAsItselfAlone)
{
    for (const LookAlikeName &c : lookAlikeNames()) {
        SCOPED_TRACE(c.name.toStdString());
        const QString before = backUpPathLine();
        const QStringList files = QDir(backup).entryList(QDir::Files | QDir::Hidden);
        QStringList texts;
        if (c.seenProblem.isEmpty()) {
            EXPECT_TRUE(backUpAs(c.name, {}, &texts));
            EXPECT_EQ(backUpFiles(backup).count(c.name + u(".mdb")), 1);
            continue;
        }
        EXPECT_FALSE(backUpAs(c.name, {}, &texts));
        EXPECT_EQ(texts, QStringList{u("备份文件名不能使用：%1!请您另换一个文件名字!").arg(c.seenProblem)});
        EXPECT_EQ(backUpPathLine(), before);
        EXPECT_EQ(QDir(backup).entryList(QDir::Files | QDir::Hidden), files);
    }
}

TEST_F(BackUpTest, RefusalsCopyNothing)
{
    const QString before = backUpPathLine();
    QStringList texts;
    // Cancelled is a cancel, with no message; an empty name is refused.
    const std::pair<QString, QStringList> cases[] = {{QString(), {}}, {u(""), {u("您没输入文件名!无法备份!")}}};
    for (const auto &[typed, said] : cases) {
        EXPECT_FALSE(backUpAs(typed, {}, &texts));
        EXPECT_EQ(texts, said);
        EXPECT_EQ(backUpPathLine(), before);
    }
    EXPECT_FALSE(backUpAs(u("../outside"), {}, &texts));
    EXPECT_EQ(backUpPathLine(), before);

    // The working database's own file, with the folder at the program folder.
    const QByteArray bytes = readFile(current);
    UiRecorder ui;
    ui.inputs = {u("current")};
    EXPECT_FALSE(backUpDatabase(folder.path()));
    EXPECT_EQ(ui.texts(), QStringList{u("current.mdb是当前系统数据库文件,不能被取代!请您另换一个文件名字!")});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(readFile(current), bytes);
    // Remembered all the same.
    EXPECT_EQ(backUpPathLine(), folder.path() + u(",current.mdb"));
    EXPECT_EQ(QDir(backup).entryList(QDir::Files), QStringList());
}

// A backup never lands on the working database reached under another name.
TEST_F(BackUpTest, TheWorkingDatabaseIsNeverATargetUnderAnotherName)
{
    ASSERT_TRUE(QFile::link(current, backup + u("/alias.mdb")));
    ASSERT_EQ(::link(QFile::encodeName(current).constData(), QFile::encodeName(backup + u("/same.mdb")).constData()), 0);
    const QByteArray bytes = readFile(current);
    for (const char *name : {"alias", "same"}) {
        SCOPED_TRACE(name);
        QStringList texts;
        EXPECT_FALSE(backUpAs(u(name), {MsgResult::Yes}, &texts));
        EXPECT_EQ(texts, QStringList{u(name) + u(".mdb是当前系统数据库文件,不能被取代!请您另换一个文件名字!")});
        EXPECT_EQ(readFile(current), bytes);
    }
    // Still the file gDB writes to.
    addScoreRow(1);
    EXPECT_EQ(fileDump(backup + u("/same.mdb")), databaseDump(gDB));
    EXPECT_TRUE(tempBackups().isEmpty());
}

TEST_F(BackUpTest, AnExistingBackupIsReplacedOnlyOnYesAndKeptInTempbackup)
{
    ASSERT_TRUE(backUpAs(u("b")));
    const QByteArray first = readFile(backup + u("/b.mdb"));
    addScoreRow(1);

    QStringList texts;
    EXPECT_FALSE(backUpAs(u("b"), {MsgResult::No}, &texts));
    EXPECT_EQ(texts, QStringList{u("数据库文件《b.mdb》已存在，要用新文件代替该文件吗?")});
    EXPECT_EQ(readFile(backup + u("/b.mdb")), first);
    EXPECT_TRUE(tempBackups().isEmpty());

    EXPECT_TRUE(backUpAs(u("b"), {MsgResult::Yes}, &texts));
    EXPECT_EQ(texts.last(), u("数据库成功地保存在:") + native(backup + u("/b.mdb")) + u("\n被取代的原文件已先保存在:")
                                + native(folder.file(u("tempbackup/b.mdb"))));
    EXPECT_EQ(tempBackups(), QStringList{u("b.mdb")});
    EXPECT_EQ(readFile(folder.file(u("tempbackup/b.mdb"))), first);
    EXPECT_EQ(fileDump(backup + u("/b.mdb")), databaseDump(gDB));
}

TEST_F(BackUpTest, NoCopyWhileAWriteIsUnderWay)
{
    Transaction work(gDB);
    addScoreRow(1);
    QStringList texts;
    EXPECT_FALSE(backUpAs(u("w"), {}, &texts));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(u("数据库备份失败：\n"))) << texts[0].toStdString();
    EXPECT_FALSE(QFile::exists(backup + u("/w.mdb")));
}

TEST_F(BackUpTest, ARestoreWorksOnACopyAndNeverWritesTheBackup)
{
    addScoreRow(1);
    ASSERT_TRUE(backUpAs(u("round")));
    const QStringList atBackup = databaseDump(gDB);
    const QString round = backup + u("/round.mdb");
    const QByteArray backupBytes = readFile(round);
    // Later work in the working database.
    addScoreRow(2);
    gDB.exec(u("DELETE FROM tHSR WHERE ID=1"));
    gDB.exec(u("UPDATE tGrade SET Grade=? WHERE Gcode=1"), {u("七年级")});
    const QStringList later = databaseDump(gDB);

    int reloads = 0;
    UiRecorder ui;
    EXPECT_TRUE(restoreBackUpFile(backup, u("round.mdb"), [&] {
        ++reloads;
        EXPECT_TRUE(gDB.isOpen());
    }));
    EXPECT_EQ(ui.texts(), QStringList{u("成功恢复了数据库文件:round.mdb")});
    EXPECT_EQ(reloads, 1);
    // A copy under the working file's name in the program's DataBases folder.
    const QString restored = folder.file(u("DataBases/current.mdb"));
    EXPECT_EQ(dbPathLine(), restored + u(",current.mdb"));
    EXPECT_EQ(gDB.path(), restored);
    EXPECT_EQ(databaseDump(gDB), atBackup);
    // The previous working file is still there as it was.
    EXPECT_EQ(fileDump(current), later);

    // Work after the restore goes into the copy, never into the backup,
    // which therefore stays deletable.
    addScoreRow(3);
    EXPECT_EQ(readFile(round), backupBytes);
    // Restoring again replaces the copy, which goes to tempbackup first.
    const QStringList withThree = databaseDump(gDB);
    EXPECT_TRUE(restoreBackUpFile(backup, u("round.mdb")));
    EXPECT_EQ(databaseDump(gDB), atBackup);
    EXPECT_EQ(tempBackups(), QStringList{u("current.mdb")});
    EXPECT_EQ(fileDump(folder.file(u("tempbackup/current.mdb"))), withThree);
    EXPECT_EQ(readFile(round), backupBytes);
    UiRecorder del;
    del.answers = {MsgResult::Yes};
    EXPECT_TRUE(deleteBackUpFile(backup, u("round.mdb")));
}

// Damaged backups as they come: cut short by a full stick, a bit turned over.
TEST_F(BackUpTest, ADamagedBackupIsRefusedBeforeAnythingChanges)
{
    for (int i = 0; i < 40; ++i)
        addScoreRow(100 + i);
    ASSERT_TRUE(backUpAs(u("good")));
    const QByteArray good = readFile(backup + u("/good.mdb"));
    ASSERT_GT(good.size(), 5 * 4096);
    QByteArray flipped = good;
    flipped[good.size() - 4096 + 100] = char(flipped[good.size() - 4096 + 100] ^ 0x10);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *cause;
    } cases[] = {
        {"truncated.mdb", good.left(good.size() - 2 * 4096), "已损坏"},
        {"flipped.mdb", flipped, "已损坏"},
        {"half.mdb", good.left(4096 + 2000), ""},
    };
    const QString before = dbPathLine();
    const QStringList working = databaseDump(gDB);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(backup + u("/") + u(c.name), c.bytes);
        int reloads = 0;
        UiRecorder ui;
        EXPECT_FALSE(restoreBackUpFile(backup, u(c.name), [&] { ++reloads; }));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().startsWith(u("无法恢复数据库文件:") + u(c.name) + u("\n"))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u(c.cause))) << ui.last().toStdString();
        // Named as the user chose it, not as the copy that was checked.
        EXPECT_FALSE(ui.last().contains(u("copying"))) << ui.last().toStdString();
        EXPECT_EQ(reloads, 0);
        EXPECT_EQ(dbPathLine(), before);
        EXPECT_EQ(gDB.path(), current);
        EXPECT_EQ(readFile(backup + u("/") + u(c.name)), c.bytes);
    }
    EXPECT_EQ(databaseDump(gDB), working);
    EXPECT_EQ(QDir(folder.file(u("DataBases"))).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(tempBackups().isEmpty());
}

// A backup without any one table of a new file (tte, tABSR, ...) is refused
// before anything changes; one that only lacks what the upgrade adds is
// upgraded in the copy and restored.
TEST_F(BackUpTest, ABackupWithoutATableIsRefusedUnlessTheUpgradeMakesIt)
{
    ASSERT_TRUE(backUpAs(u("whole")));
    const QByteArray whole = readFile(backup + u("/whole.mdb"));
    {
        // The list is the one a new file is made with.
        QStringList made = fileTables(backup + u("/whole.mdb"));
        QStringList listed = ScoreSchema::databaseTables();
        made.sort(Qt::CaseInsensitive);
        listed.sort(Qt::CaseInsensitive);
        EXPECT_EQ(made, listed);
    }
    const QString before = dbPathLine();
    const QStringList working = databaseDump(gDB);
    for (const QString &table : ScoreSchema::databaseTables()) {
        SCOPED_TRACE(table.toStdString());
        const QString name = u("无") + table + u(".mdb");
        const QString path = backup + u("/") + name;
        writeFile(path, whole);
        {
            Database db;
            db.open(path, FixtureKey::key());
            db.exec(u("DROP TABLE ") + quoteName(table));
        }
        const QByteArray bytes = readFile(path);
        const bool mended = ScoreSchema::upgradeAddedTables().contains(table);
        UiRecorder ui;
        EXPECT_EQ(restoreBackUpFile(backup, name), mended);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(readFile(path), bytes);
        QFile::remove(path);
        if (mended) {
            // After the first, each restore replaces the one before and names its copy.
            EXPECT_EQ(ui.texts().value(0).section(u("\n"), 0, 0), u("成功恢复了数据库文件:") + name);
            EXPECT_TRUE(gDB.hasTable(table));
            saveDBPath(current, u("current.mdb"));
            ASSERT_TRUE(OpenDB());
            continue;
        }
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().startsWith(u("无法恢复数据库文件:") + name + u("\n"))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u("缺少数据表"))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(table)) << ui.last().toStdString();
        EXPECT_EQ(dbPathLine(), before);
        EXPECT_EQ(gDB.path(), current);
    }
    EXPECT_EQ(databaseDump(gDB), working);
}

// A backup holding a subject of the user's, with its columns.
struct LayoutTest : BackUpTest {
    QByteArray good;

    void SetUp() override
    {
        BackUpTest::SetUp();
        gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,0)"), {u("书法")});
        // As the main window's close makes them.
        for (const SubjectColumn &c : ScoreSchema::subjectColumns(u("书法")))
            if (ScoreSchema::comesAndGoesWithSubject(c))
                gDB.addColumn(c.table, FieldDef::text(c.column, c.size, true));
        addScoreRow(1);
        ASSERT_TRUE(backUpAs(u("good")));
        good = readFile(backup + u("/good.mdb"));
    }
    // The good file under name in the backup folder, changed through the
    // engine when change is given; its path.
    QString goodFileAs(const QString &name, const std::function<void(Database &)> &change = {})
    {
        const QString path = backup + u("/") + name;
        writeFile(path, good);
        if (change) {
            Database db;
            db.open(path, FixtureKey::key());
            change(db);
        }
        return path;
    }
};

// The table made again from its stored statement as change leaves it, rows
// kept, as another program or the standard shell makes it.
void remake(Database &db, const QString &table, const std::function<QString(QString)> &change)
{
    const QString stored = db.tableName(table);
    QString sql =
        change(db.scalar(u("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {stored}).toString());
    sql.replace(sql.indexOf(quoteName(stored)), quoteName(stored).size(), u("[remade]"));
    db.execScript(sql);
    db.execScript(u("INSERT INTO [remade] SELECT * FROM %1; DROP TABLE %1; ALTER TABLE [remade] RENAME TO %1")
                      .arg(quoteName(stored)));
}

// The table made again with the column's declared type replaced, rows kept,
// as another program writes it.
void retype(Database &db, const QString &table, const FieldDef &f, const QString &type)
{
    remake(db, table, [&](QString sql) {
        const QString decl = quoteName(f.name) + u(" ") + declaredType(f);
        EXPECT_TRUE(sql.contains(decl)) << sql.toStdString();
        return sql.replace(decl, quoteName(f.name) + u(" ") + type);
    });
}

// Every table and column of the layout: removed, of another type, with a
// trigger or a view on its table. Each change is made in the good file and
// rolled back, and judged by the check that restore and 打开 share; what the
// upgrade makes again is not missing.
TEST_F(LayoutTest, EveryTableAndColumnOfTheLayoutIsChecked)
{
    const QString path = folder.file(u("mutated.mdb"));
    writeFile(path, good);
    Database db;
    db.open(path, FixtureKey::key());
    const QStringList before = databaseDump(db);
    const QString prefix = u("数据库文件“%1”不是本程序的数据库格式：").arg(native(path));
    const auto judged = [&](const std::function<void()> &change) {
        db.execScript(u("SAVEPOINT m"));
        change();
        const QString why = upgradedLayoutProblem(db, path);
        db.execScript(u("ROLLBACK TO m; RELEASE m"));
        return why;
    };
    EXPECT_EQ(judged([] {}), QString());
    QStringList registered;
    for (const QVariantList &r : db.rows(u("SELECT [Subject] FROM [tsubs]")))
        registered << r[0].toString();
    for (const TableDef &t : ScoreSchema::databaseTableDefs()) {
        SCOPED_TRACE(t.name.toStdString());
        const QString q = quoteName(t.name);
        for (const FieldDef &f : t.fields) {
            SCOPED_TRACE(f.name.toStdString());
            // Whether the upgrade alone, after the same change, gives the
            // column as declared.
            const auto mended = [&] {
                db.execScript(u("SAVEPOINT u"));
                upgradeTables(db);
                bool as = false;
                for (const QVariantList &r : db.rows(u("PRAGMA table_info(%1)").arg(quoteName(db.tableName(t.name))))) {
                    FieldDef has;
                    if (r[1].toString().compare(f.name, Qt::CaseInsensitive) == 0)
                        as = parseDeclaredType(r[2].toString(), r[5].toInt() > 0, has) && has.type == f.type;
                }
                db.execScript(u("ROLLBACK TO u; RELEASE u"));
                return as;
            };
            bool upgraded = false;
            if (t.fields.size() > 1) {
                const QString why = judged([&] {
                    db.dropColumn(t.name, f.name);
                    upgraded = mended();
                });
                // A column that comes and goes with its subject is missing
                // only while the file registers the subject.
                QString subject;
                bool ofSubject = false;
                for (const QString &s : ScoreSchema::subjectsS())
                    for (const SubjectColumn &c : ScoreSchema::subjectColumns(s))
                        if (ScoreSchema::comesAndGoesWithSubject(c) && c.table == t.name && c.column == f.name) {
                            ofSubject = true;
                            if (registered.contains(s))
                                subject = s;
                        }
                QString missing = prefix + u("数据表“%1”缺少字段“%2”").arg(t.name, f.name);
                if (ofSubject)
                    missing = subject.isEmpty() ? QString()
                              : t.name == u("tHSR")
                                  ? prefix + u("科目“%1”在数据表“tHSR”中没有成绩字段").arg(subject)
                                  : prefix + u("科目“%1”在数据表“%2”中没有字段“%3”").arg(subject, t.name, f.name);
                EXPECT_EQ(why, upgraded ? QString() : missing);
            }
            // A counter is the table's row key: its type stays.
            if (f.type != FieldType::Counter) {
                const QString why = judged([&] {
                    retype(db, t.name, f, u("BLOB"));
                    upgraded = mended();
                });
                EXPECT_EQ(
                    why,
                    upgraded
                        ? QString()
                        : prefix
                              + u("数据表“%1”的字段“%2”的类型是“BLOB”，应为“%3”").arg(t.name, f.name, declaredType(f)));
            }
        }
        EXPECT_EQ(judged([&] {
                      db.execScript(u("CREATE TRIGGER [x] AFTER UPDATE ON %1 BEGIN DELETE FROM [tHSR]; END").arg(q));
                  }),
                  prefix + u("含有触发器“x”（数据表“%1”）").arg(t.name));
        EXPECT_EQ(judged([&] { db.execScript(u("CREATE VIEW [v] AS SELECT * FROM %1").arg(q)); }),
                  prefix + u("含有视图“v”"));
    }
    // Judging left the file as it was.
    EXPECT_EQ(databaseDump(db), before);
}

// Restore and 打开 refuse each other layout before anything changes, naming
// the first difference; the good file and an older layout the upgrade knows
// are taken, upgraded in the copy and never in the backup.
TEST_F(LayoutTest, OnlyTheProgramsOwnLayoutIsRestoredOrOpened)
{
    const auto sql = [](const char *text) { return [text](Database &db) { db.execScript(u(text)); }; };
    const auto drop = [](const char *table, const char *column) {
        return [=](Database &db) { db.dropColumn(u(table), u(column)); };
    };
    struct Case {
        QString name;
        std::function<void(Database &)> change;
        QString said;                    // the difference named; empty: taken
        QString table = {}, column = {}; // taken: what the file taken has
    };
    const Case cases[] = {
        {u("nocls.mdb"), drop("tXNCN", "cls"), u("数据表“tXNCN”缺少字段“Cls”")},
        {u("noun.mdb"), drop("User", "UN"), u("数据表“User”缺少字段“UN”")},
        {u("nosubject.mdb"), drop("tsubs", "Subject"), u("数据表“tsubs”缺少字段“Subject”")},
        {u("tgrade.mdb"), sql("DELETE FROM [tGrade]"), u("数据表“tGrade”中没有任何记录")},
        {u("tsubs.mdb"), sql("DELETE FROM [tsubs]"), u("数据表“tsubs”中没有任何记录")},
        {u("user.mdb"), sql("DELETE FROM [User]"), u("数据表“User”中没有内置用户“管理员”")},
        {u("admin.mdb"), sql("UPDATE [User] SET [UN]='管理员2'"), u("数据表“User”中没有内置用户“管理员”")},
        {u("wal.mdb"), sql("PRAGMA journal_mode=WAL"), u("它被改成了预写日志（WAL）方式，本程序只用删除日志方式的数据库文件")},
        {u("trigger.mdb"),
         sql("CREATE TRIGGER [wipe] AFTER UPDATE ON [tHSR] BEGIN DELETE FROM [tHSR]; DELETE FROM [tXNCN]; END"),
         u("含有触发器“wipe”（数据表“tHSR”）")},
        {u("view.mdb"), sql("CREATE VIEW [v] AS SELECT * FROM [tHSR]"), u("含有视图“v”")},
        // A subject tsubs lists, without its score column.
        {u("shufa.mdb"), drop("tHSR", "书法"), u("科目“书法”在数据表“tHSR”中没有成绩字段")},
        // An older layout: what the upgrade adds is missing.
        {u("blob.mdb"), [](Database &db) { retype(db, u("tHSR"), *ScoreSchema::tHSR().field(u("语文")), u("BLOB")); },
         u("数据表“tHSR”的字段“语文”的类型是“BLOB”，应为“VARCHAR(10,1)”")},
        {u("text.mdb"), [](Database &db) { retype(db, u("tHSR"), *ScoreSchema::tHSR().field(u("总分")), u("TEXT")); },
         u("数据表“tHSR”的字段“总分”的类型是“TEXT”，应为“FLOAT”")},
        {u("old.mdb"),
         [](Database &db) {
             db.execScript(u("DROP TABLE [tPMTJTJ]; DROP TABLE [tavgpm]; DROP TABLE [MoreSR]"));
             db.dropColumn(u("tHSR"), u("KS"));
         },
         {},
         u("tavgpm"),
         u("Year")},
        {u("good2.mdb"), sql("SELECT 1"), {}, u("tHSR"), u("书法")},
    };
    const QString before = dbPathLine();
    const QStringList working = databaseDump(gDB);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = goodFileAs(c.name, c.change);
        const QByteArray bytes = readFile(path);
        const QString shown = native(path);
        {
            UiRecorder ui;
            EXPECT_EQ(restoreBackUpFile(backup, c.name), c.said.isEmpty());
            ASSERT_EQ(ui.messages.size(), 1u);
            // Upgraded in the copy, never in the backup.
            EXPECT_EQ(readFile(path), bytes);
            if (c.said.isEmpty()) {
                EXPECT_EQ(ui.last().section(u("\n"), 0, 0), u("成功恢复了数据库文件:") + c.name);
                EXPECT_TRUE(gDB.hasColumn(c.table, c.column));
                EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("KS")));
                saveDBPath(current, u("current.mdb"));
                ASSERT_TRUE(OpenDB());
            } else {
                EXPECT_EQ(
                    ui.last(),
                    u("无法恢复数据库文件:%1\n数据库文件“%2”不是本程序的数据库格式：%3").arg(c.name, shown, c.said));
                EXPECT_EQ(dbPathLine(), before);
                EXPECT_EQ(gDB.path(), current);
            }
        }
        {
            UiRecorder ui;
            ui.files = {path};
            EXPECT_EQ(openDBFile(), c.said.isEmpty());
            ASSERT_EQ(ui.messages.size(), 1u);
            if (c.said.isEmpty()) {
                EXPECT_EQ(ui.texts(), QStringList{u("成功打开数据库：") + c.name});
                // The file taken is the working file now, and upgraded.
                EXPECT_TRUE(gDB.hasColumn(c.table, c.column));
                EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("KS")));
                saveDBPath(current, u("current.mdb"));
                ASSERT_TRUE(OpenDB());
            } else {
                EXPECT_EQ(ui.last(), u("数据库文件“%1”不是本程序的数据库格式：%2").arg(shown, c.said));
                EXPECT_EQ(dbPathLine(), before);
                EXPECT_EQ(gDB.path(), current);
                EXPECT_EQ(readFile(path), bytes);
            }
        }
        QFile::remove(path);
    }
    EXPECT_EQ(databaseDump(gDB), working);
}

// A file left by a crash beside its journal, or in WAL mode beside its log:
// restore and 打开 judge it as the engine would read it, on a copy, and
// neither the file nor what lies beside it changes before it passes.
TEST_F(LayoutTest, TheEngineOpensOnlyACopyUntilTheFilePasses)
{
    const QString trigger = u("CREATE TRIGGER [wipe] AFTER UPDATE ON [tHSR] BEGIN DELETE FROM [tHSR]; END");
    const QString grade1 = [&] {
        Database db;
        db.open(backup + u("/good.mdb"), FixtureKey::key());
        return db.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString();
    }();
    // Committed in WAL mode and not yet written into the file itself: the
    // file and its log as a program killed before its checkpoint leaves them.
    const auto leaveInWal = [&](const QString &path) {
        {
            Database db;
            db.open(path, FixtureKey::key());
            engineScript(db, u("PRAGMA journal_mode=WAL"));
            engineScript(db, trigger);
            QFile::copy(path, path + u(".k"));
            QFile::copy(path + u("-wal"), path + u("-wal.k"));
        }
        removeDatabaseFile(path);
        QFile::rename(path + u(".k"), path);
        QFile::rename(path + u("-wal.k"), path + u("-wal"));
    };
    const struct {
        const char *name;
        std::function<void(const QString &)> leave;
        const char *beside; // the file the engine would play into it
        bool taken;
    } cases[] = {
        {"crashed.mdb", [](const QString &path) { leaveCrashedMidWrite(path); }, "-journal", true},
        {"crashedtrigger.mdb",
         [&](const QString &path) {
             {
                 Database db;
                 db.open(path, FixtureKey::key());
                 db.exec(trigger);
             }
             leaveCrashedMidWrite(path);
         },
         "-journal", false},
        {"wal.mdb", leaveInWal, "-wal", false},
    };
    const QStringList working = databaseDump(gDB);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = u(c.name);
        const QString path = goodFileAs(name);
        c.leave(path);
        const QString beside = path + u(c.beside);
        const QByteArray bytes = readFile(path), besideBytes = readFile(beside);
        ASSERT_FALSE(besideBytes.isEmpty());
        const auto untouched = [&] {
            EXPECT_EQ(readFile(path), bytes);
            EXPECT_EQ(readFile(beside), besideBytes);
            EXPECT_FALSE(QFileInfo::exists(path + u("-shm")));
        };
        const QString refused =
            u("数据库文件“%1”不是本程序的数据库格式：含有触发器“wipe”（数据表“tHSR”）").arg(native(path));
        {
            UiRecorder ui;
            EXPECT_EQ(restoreBackUpFile(backup, name), c.taken);
            // A restore never writes the backup, taken or not.
            untouched();
            if (c.taken) {
                EXPECT_EQ(ui.texts(), QStringList{u("成功恢复了数据库文件:") + name});
                // The file as its journal restores it: the unfinished change is gone.
                EXPECT_EQ(gDB.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString(), grade1);
                EXPECT_FALSE(gDB.hasTable(u("filler")));
                EXPECT_TRUE(journalFiles(gDB.path()).isEmpty());
                saveDBPath(current, u("current.mdb"));
                ASSERT_TRUE(OpenDB());
            } else {
                EXPECT_EQ(ui.texts(), QStringList{u("无法恢复数据库文件:") + name + u("\n") + refused});
                EXPECT_EQ(gDB.path(), current);
            }
        }
        {
            UiRecorder ui;
            ui.files = {path};
            EXPECT_EQ(openDBFile(), c.taken);
            if (c.taken) {
                EXPECT_EQ(ui.texts(), QStringList{u("成功打开数据库：") + name});
                EXPECT_EQ(gDB.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString(), grade1);
                EXPECT_FALSE(gDB.hasTable(u("filler")));
                saveDBPath(current, u("current.mdb"));
                ASSERT_TRUE(OpenDB());
            } else {
                EXPECT_EQ(ui.texts(), QStringList{refused});
                untouched();
                EXPECT_EQ(gDB.path(), current);
            }
        }
        removeDatabaseFile(path);
    }
    EXPECT_EQ(databaseDump(gDB), working);
}

// The program's own definition of a column with one part of it replaced.
QString columnWith(const FieldDef &f, const QString &from, const QString &to)
{
    QString sql = columnSql(f);
    return sql.replace(from, to);
}

// Every kind of file the check must refuse, made from the program's own
// file: a constraint, a changed default or collation, WITHOUT ROWID, an
// index the program does not make, a table it does not know, a value that
// breaks its column's check, damaged bytes, a zeroed page, and the same
// behind a crash journal, a WAL log or old checks the program would rewrite.
// Start-up, restore and 打开 each refuse it with the same words, and the
// file and what lies beside it stay byte for byte as they were.
TEST_F(LayoutTest, EveryOtherDefinitionAndDamageIsRefusedAtEveryDoorUnchanged)
{
    const auto sql = [](const QString &text) { return [text](Database &db) { db.execScript(text); }; };
    const auto inTable = [](const char *table, const QString &from, const QString &to) {
        return [=](Database &db) { remake(db, u(table), [&](QString s) { return s.replace(from, to); }); };
    };
    const FieldDef num = *ScoreSchema::tXNCN().field(u("Num"));
    const FieldDef like = *ScoreSchema::tKaoShiBianPai().field(u("Like"));
    const FieldDef stName = *ScoreSchema::tStu().field(u("StName"));
    const QString notNull = columnWith(num, u(" CONSTRAINT"), u(" NOT NULL ON CONFLICT IGNORE CONSTRAINT"));
    const QString unique = u("UNIQUE([Grade],[Cls],[Num],[Year]) ON CONFLICT REPLACE");
    const QString otherDefault = columnWith(like, u("DEFAULT 1"), u("DEFAULT 0"));
    const QString binary = columnWith(stName, u("COLLATE NOCASE"), u("COLLATE BINARY"));
    const auto bytesAt = [](const QString &path, qint64 page, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(page * 4096 + 100);
        f.write(bytes);
    };
    // A byte turned over, not set: an encrypted page may already hold any
    // byte there, and setting it would then change nothing.
    const auto flipAt = [](const QString &path, qint64 page) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(page * 4096 + 100);
        QByteArray byte = f.read(1);
        ASSERT_EQ(byte.size(), 1);
        byte[0] = char(byte[0] ^ 0x5a);
        f.seek(page * 4096 + 100);
        f.write(byte);
    };
    const auto middlePage = [](const QString &path) { return QFileInfo(path).size() / 4096 / 2; };
    // Old number checks (which an open of the file itself rewrites) beside
    // a trigger that makes the file another program's.
    const auto oldChecksAndTrigger = [](Database &db) {
        db.execScript(u("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql=replace(sql, "
                        "'NOT IN (''text'',''blob'')', 'IN (''integer'',''real'',''null'')') WHERE name='tHSR';"
                        "PRAGMA writable_schema=OFF; PRAGMA user_version=0;"
                        "CREATE TRIGGER [keep] AFTER INSERT ON [tGrade] BEGIN SELECT 1; END"));
    };
    const QString extraIndex = u("CREATE INDEX [byname] ON [tStu]([StName])");
    const FieldDef chinese = *ScoreSchema::tHSR().field(u("语文"));
    const QString notNullChinese = columnSql(chinese) + u(" NOT NULL");
    struct Case {
        QString name;
        std::function<void(Database &)> change;     // through the engine
        std::function<void(const QString &)> leave; // on the file, afterwards
        QString said;                               // after the file's name
        bool damaged = false;
    };
    const QString other = u("不是本程序的数据库格式：");
    const Case cases[] = {
        {u("unique.mdb"),
         [&](Database &db) {
             remake(db, u("tXNCN"), [&](QString s) { return s.left(s.size() - 1) + u(", ") + unique + u(")"); });
         },
         {},
         other + u("数据表“tXNCN”的定义中有本程序不用的约束“") + unique + u("”")},
        {u("notnull.mdb"),
         inTable("tXNCN", columnSql(num), notNull),
         {},
         other + u("数据表“tXNCN”的字段“Num”的定义不是本程序的格式：") + notNull},
        {u("default.mdb"),
         inTable("tKaoShiBianPai", columnSql(like), otherDefault),
         {},
         other + u("数据表“tKaoShiBianPai”的字段“Like”的定义不是本程序的格式：") + otherDefault},
        {u("collate.mdb"),
         inTable("tStu", columnSql(stName), binary),
         {},
         other + u("数据表“tStu”的字段“StName”的定义不是本程序的格式：") + binary},
        {u("rowid.mdb"),
         [](Database &db) {
             remake(db, u("tXNCN"),
                    [](QString s) { return s.left(s.size() - 1) + u(", PRIMARY KEY([Year])) WITHOUT ROWID"); });
         },
         {},
         other + u("数据表“tXNCN”的定义带有“WITHOUT ROWID”")},
        {u("uindex.mdb"),
         sql(u("CREATE UNIQUE INDEX [ux] ON [tGrade]([Grade])")),
         {},
         other + u("含有本程序不用的索引“ux”（数据表“tGrade”）")},
        {u("index.mdb"), sql(extraIndex), {}, other + u("含有本程序不用的索引“byname”（数据表“tStu”）")},
        {u("examindex.mdb"),
         sql(u("DROP INDEX [ix_tHSR_exam]; CREATE INDEX [ix_tHSR_exam] ON [tHSR]([Grade])")),
         {},
         other + u("含有本程序不用的索引“ix_tHSR_exam”（数据表“tHSR”）")},
        {u("table.mdb"), sql(u("CREATE TABLE [notes]([x] INTEGER)")), {}, other + u("含有本程序不用的数据表“notes”")},
        {u("value.mdb"),
         sql(u("PRAGMA ignore_check_constraints=ON; INSERT INTO [tXNCN]([Num]) VALUES ('七')")),
         {},
         other + u("数据表“tXNCN”的字段“Num”中存有不符合该字段规则的值“七”")},
        {u("flipped.mdb"),
         {},
         [&](const QString &p) { flipAt(p, middlePage(p)); },
         u("已损坏（没有通过完整性检查）"),
         true},
        {u("zeroed.mdb"),
         {},
         [&](const QString &p) { bytesAt(p, middlePage(p), QByteArray(4096 - 100, '\0')); },
         u("已损坏（没有通过完整性检查）"),
         true},
        {u("journal.mdb"), sql(extraIndex), [](const QString &p) { leaveCrashedMidWrite(p); },
         other + u("含有本程序不用的索引“byname”（数据表“tStu”）")},
        {u("wal.mdb"),
         {},
         [&](const QString &p) {
             {
                 Database db;
                 db.open(p, FixtureKey::key());
                 engineScript(db, u("PRAGMA journal_mode=WAL; ") + extraIndex);
                 QFile::copy(p, p + u(".k"));
                 QFile::copy(p + u("-wal"), p + u("-wal.k"));
             }
             removeDatabaseFile(p);
             QFile::rename(p + u(".k"), p);
             QFile::rename(p + u("-wal.k"), p + u("-wal"));
         },
         other + u("它被改成了预写日志（WAL）方式，本程序只用删除日志方式的数据库文件")},
        {u("oldchecks.mdb"), oldChecksAndTrigger, {}, other + u("含有触发器“keep”（数据表“tGrade”）")},
        // A NULL under NOT NULL fails the engine's full check too: the one
        // cause every door names is the definition.
        {u("nullvalue.mdb"),
         [&](Database &db) {
             db.exec(u("INSERT INTO [tHSR]([ID],[语文]) VALUES (1,NULL)"));
             db.execScript(u("PRAGMA writable_schema=ON"));
             db.exec(u("UPDATE sqlite_master SET sql=replace(sql,?,?) WHERE name='tHSR'"),
                     {columnSql(chinese), notNullChinese});
             db.execScript(u("PRAGMA writable_schema=OFF"));
         },
         {},
         other + u("数据表“tHSR”的字段“语文”的定义不是本程序的格式：") + notNullChinese},
    };
    const QString before = dbPathLine();
    const QStringList working = databaseDump(gDB);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = goodFileAs(c.name, c.change);
        if (c.leave)
            c.leave(path);
        std::map<QString, QByteArray> files;
        for (const QString &name : QDir(backup).entryList({c.name + u("*")}, QDir::Files))
            files[name] = readFile(backup + u("/") + name);
        const auto untouched = [&] {
            std::map<QString, QByteArray> now;
            for (const QString &name : QDir(backup).entryList({c.name + u("*")}, QDir::Files))
                now[name] = readFile(backup + u("/") + name);
            EXPECT_TRUE(now == files) << now.size() << " files beside, " << files.size() << " before";
            // No checked copy stays behind.
            EXPECT_EQ(QDir(folder.file(u("DataBases"))).entryList(QDir::Files), QStringList());
        };
        const QString expected = u("数据库文件“%1”").arg(native(path)) + c.said;
        const auto refusal = [&](const QString &text) {
            if (c.damaged) {
                // The cause in the user's words; the engine's own go to the log.
                EXPECT_TRUE(text.startsWith(expected + u("："))) << text.toStdString();
                EXPECT_FALSE(text.mid(expected.size()).contains(QRegularExpression(u("[A-Za-z]{4,}"))))
                    << text.toStdString();
            } else {
                EXPECT_EQ(text, expected);
            }
        };
        {
            UiRecorder ui;
            EXPECT_FALSE(restoreBackUpFile(backup, c.name));
            ASSERT_EQ(ui.messages.size(), 1u);
            const QString head = u("无法恢复数据库文件:") + c.name + u("\n");
            EXPECT_TRUE(ui.last().startsWith(head)) << ui.last().toStdString();
            refusal(ui.last().mid(head.size()));
            untouched();
        }
        {
            UiRecorder ui;
            ui.files = {path};
            EXPECT_FALSE(openDBFile());
            ASSERT_EQ(ui.messages.size(), 1u);
            refusal(ui.last());
            untouched();
            EXPECT_EQ(dbPathLine(), before);
            EXPECT_EQ(gDB.path(), current);
        }
        {
            // Start-up with the file as the working one: named before any
            // window reads it, with the choices; the user declines.
            saveDBPath(path, c.name);
            gDB.close();
            UiRecorder ui;
            ui.answers = {MsgResult::Cancel};
            EXPECT_FALSE(openStartupDatabase(false));
            ASSERT_EQ(ui.messages.size(), 1u);
            const QString text = ui.last();
            const int choices = text.indexOf(u("\n\n请选择："));
            ASSERT_GT(choices, 0) << text.toStdString();
            refusal(text.left(choices));
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
            EXPECT_FALSE(gDB.isOpen());
            untouched();
            saveDBPath(current, u("current.mdb"));
            ASSERT_TRUE(OpenDB());
        }
        for (const auto &f : files)
            QFile::remove(backup + u("/") + f.first);
    }
    EXPECT_EQ(databaseDump(gDB), working);
}

TEST_F(BackUpTest, ARestoreOfAFileThatIsNotADatabaseKeepsTheWorkingOne)
{
    writeFile(backup + u("/junk.mdb"), QByteArray(4096, 'x'));
    const QString before = dbPathLine();
    int reloads = 0;
    {
        UiRecorder ui;
        EXPECT_FALSE(restoreBackUpFile(backup, u("junk.mdb"), [&] { ++reloads; }));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().startsWith(u("无法恢复数据库文件:junk.mdb\n"))) << ui.last().toStdString();
        EXPECT_FALSE(ui.last().contains(u("成功")));
    }
    {
        UiRecorder ui;
        EXPECT_FALSE(restoreBackUpFile(backup, QString(), [&] { ++reloads; }));
        EXPECT_EQ(ui.texts(), QStringList{u("请您指定要恢复的数据库文件!")});
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(dbPathLine(), before);
    EXPECT_EQ(gDB.path(), current);
}

TEST_F(BackUpTest, DeleteAsksFirst)
{
    writeFile(backup + u("/x.mdb"), "x");
    {
        UiRecorder ui;
        EXPECT_FALSE(deleteBackUpFile(backup, QString()));
        EXPECT_TRUE(ui.messages.empty());
    }
    {
        UiRecorder ui;
        ui.answers = {MsgResult::No};
        EXPECT_FALSE(deleteBackUpFile(backup, u("x.mdb")));
        EXPECT_EQ(ui.texts(), QStringList{u("您确定要删除数据库文件《x.mdb》吗?")});
        EXPECT_TRUE(QFile::exists(backup + u("/x.mdb")));
    }
    UiRecorder ui;
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(deleteBackUpFile(backup, u("x.mdb")));
    EXPECT_EQ(ui.texts(), QStringList({u("您确定要删除数据库文件《x.mdb》吗?"), u("成功删除数据库文件:x.mdb")}));
    EXPECT_FALSE(QFile::exists(backup + u("/x.mdb")));
}

// A file another program removed after the question is said gone in
// words, not in the system's English.
TEST_F(BackUpTest, DeletingAFileAlreadyGoneSaysSo)
{
    QString why;
    EXPECT_FALSE(removeWholeDatabase(backup + u("/gone.mdb"), &why));
    EXPECT_EQ(why, u("文件已经不在了，可能已被其他程序删除或移走"));
}

TEST_F(BackUpTest, UpgradeWorksOnTheSelectedFile)
{
    {
        UiRecorder ui;
        EXPECT_FALSE(upgradeBackUpFile(backup, QString()));
        EXPECT_EQ(ui.texts(), QStringList{u("请您指定要升级的数据库文件!")});
    }
    // An older backup: tHSR without KS, no tPMTJTJ.
    ASSERT_TRUE(backUpAs(u("old")));
    const QString old = backup + u("/old.mdb");
    {
        Database db;
        db.open(old, FixtureKey::key());
        db.dropColumn(u("tHSR"), u("ks"));
        db.exec(u("DROP TABLE tPMTJTJ"));
    }
    const QStringList working = databaseDump(gDB);
    UiRecorder ui;
    EXPECT_TRUE(upgradeBackUpFile(backup, u("old.mdb")));
    EXPECT_EQ(ui.texts(), QStringList{u("成功升级了数据库文件:old.mdb")});
    Database db;
    db.open(old, FixtureKey::key());
    EXPECT_TRUE(db.hasColumn(u("tHSR"), u("KS")));
    EXPECT_TRUE(db.hasTable(u("tPMTJTJ")));
    // The main window's own upgrade alone makes tavgpm; the working file is untouched.
    EXPECT_EQ(databaseDump(gDB), working);

    writeFile(backup + u("/junk.mdb"), "junk");
    UiRecorder junk;
    EXPECT_FALSE(upgradeBackUpFile(backup, u("junk.mdb")));
    EXPECT_TRUE(junk.last().startsWith(u("无法升级数据库文件:junk.mdb\n"))) << junk.last().toStdString();
}

TEST_F(BackUpTest, TheListsOpenOnTheRememberedFolderOrTheDefault)
{
    // Start-up remembered its backup folder.
    EXPECT_EQ(iniBackUpFolder(), backup);
    QDir(folder.path()).mkdir(u("elsewhere"));
    saveBackUpPath(folder.file(u("elsewhere")), u("a.mdb"));
    EXPECT_EQ(iniBackUpFolder(), folder.file(u("elsewhere")));
    saveBackUpPath(folder.file(u("gone")), u("a.mdb"));
    EXPECT_EQ(iniBackUpFolder(), backup);
    QFile::remove(folder.file(u("BackUpDBpath.Sys")));
    EXPECT_EQ(iniBackUpFolder(), backup);
}

TEST_F(BackUpTest, TheDialog)
{
    QDir(backup).mkdir(u("old"));
    writeFile(backup + u("/b.mdb"), "b");
    writeFile(backup + u("/A.MDB"), "a");
    writeFile(backup + u("/notes.txt"), "n");
    frmBackUpAndRestore d;
    EXPECT_EQ(d.windowTitle(), u("数据备份及恢复"));
    EXPECT_EQ(d.Label1->text(), u("备份数据库的目录"));
    EXPECT_EQ(d.CmdShengji->toolTip(), u("升级数据库"));
    const QStringList captions{d.CmdBackUp->text(), d.CmdRetore->text(), d.cmddel->text(), d.CmdShengji->text(),
                               d.cmdQuit->text()};
    EXPECT_EQ(captions, list({"备份", "恢复", "删除", "升级", "返回"}));
    EXPECT_EQ(d.folder(), backup);
    EXPECT_EQ(d.txtFolder->text(), native(backup));
    ASSERT_EQ(d.DirPath->count(), 2);
    EXPECT_EQ(d.DirPath->item(0)->text(), u(".."));
    EXPECT_EQ(d.DirPath->item(1)->text(), u("old"));
    ASSERT_EQ(d.BackUpFile->count(), 2);
    EXPECT_EQ(d.BackUpFile->item(0)->text(), u("A.MDB"));
    EXPECT_EQ(d.BackUpFile->item(1)->text(), u("b.mdb"));
    EXPECT_TRUE(d.selectedFile().isEmpty());

    // A backup lands in the list, and a restore of it reloads the main window.
    {
        UiRecorder ui;
        ui.inputs = {u("new")};
        d.CmdBackUp_Click();
    }
    ASSERT_EQ(d.BackUpFile->count(), 3);
    d.BackUpFile->item(2)->setSelected(true);
    EXPECT_EQ(d.selectedFile(), u("new.mdb"));
    int reloads = 0;
    d.reloadMainWindow = [&] { ++reloads; };
    {
        UiRecorder ui;
        d.CmdRetore_Click();
        EXPECT_EQ(ui.texts(), QStringList{u("成功恢复了数据库文件:new.mdb")});
    }
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(gDB.path(), folder.file(u("DataBases/current.mdb")));

    // A file that came while the dialog was closed is listed when it opens again.
    d.show();
    d.hide();
    writeFile(backup + u("/later.mdb"), "l");
    d.show();
    EXPECT_EQ(d.BackUpFile->count(), 4);
    d.hide();

    // Into the subfolder and back.
    EXPECT_TRUE(d.setFolder(backup + u("/old")));
    EXPECT_EQ(d.BackUpFile->count(), 0);
    EXPECT_FALSE(d.setFolder(backup + u("/none")));
    EXPECT_EQ(d.folder(), backup + u("/old"));
}

} // namespace
