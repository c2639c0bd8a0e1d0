#include "DbFilesFixture.h"
#include "LookAlikeNames.h"
#include "shell/BackUpFiles.h"
#include "shell/frmBackUpAndRestore.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <unistd.h>

namespace {

QStringList fileTables(const QString &path)
{
    Database db;
    db.open(path, ScoreSchema::dbPassword());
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
    EXPECT_EQ(texts.last(), u("数据库成功地保存在:") + native(backup + u("/b.mdb")));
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
// before anything changes; one that only lacks what the upgrade adds names
// the upgrade.
TEST_F(BackUpTest, ABackupWithoutATableIsRefusedBeforeAnythingChanges)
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
            db.open(path, ScoreSchema::dbPassword());
            db.exec(u("DROP TABLE ") + quoteName(table));
        }
        const QByteArray bytes = readFile(path);
        UiRecorder ui;
        EXPECT_FALSE(restoreBackUpFile(backup, name));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().startsWith(u("无法恢复数据库文件:") + name + u("\n"))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u("缺少数据表 ") + table)) << ui.last().toStdString();
        EXPECT_EQ(ui.last().contains(u("升级")), ScoreSchema::upgradeAddedTables().contains(table))
            << ui.last().toStdString();
        EXPECT_EQ(dbPathLine(), before);
        EXPECT_EQ(gDB.path(), current);
        EXPECT_EQ(readFile(path), bytes);
        QFile::remove(path);
    }
    EXPECT_EQ(databaseDump(gDB), working);
    EXPECT_EQ(QDir(folder.file(u("DataBases"))).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(tempBackups().isEmpty());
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
        db.open(old, ScoreSchema::dbPassword());
        db.dropColumn(u("tHSR"), u("ks"));
        db.exec(u("DROP TABLE tPMTJTJ"));
    }
    const QStringList working = databaseDump(gDB);
    UiRecorder ui;
    EXPECT_TRUE(upgradeBackUpFile(backup, u("old.mdb")));
    EXPECT_EQ(ui.texts(), QStringList{u("成功升级了数据库文件:old.mdb")});
    Database db;
    db.open(old, ScoreSchema::dbPassword());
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
