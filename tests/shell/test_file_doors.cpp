// No door opens the program's file unchecked, and a sound file is never
// called damaged: the first-start fallback, 升级, a full disk, and the
// engine's own tables.

#include "CrashedFile.h"
#include "FileSizeLimit.h"
#include "FixtureKey.h"
#include "DbFilesFixture.h"
#include "EngineScript.h"
#include "platform/ui/Messages.h"
#include "shell/BackUpFiles.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"
#include "shell/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <type_traits>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The file and everything beside it that shares its name.
std::map<QString, QByteArray> filesAt(const QString &path)
{
    std::map<QString, QByteArray> out;
    const QFileInfo info(path);
    for (const QString &name : QDir(info.absolutePath()).entryList({info.fileName() + u("*")}, QDir::Files))
        out[name] = readFile(info.absolutePath() + u("/") + name);
    return out;
}

void flipMiddleByte(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 at = f.size() / 4096 / 2 * 4096 + 100;
    f.seek(at);
    QByteArray byte = f.read(1);
    byte[0] = char(byte[0] ^ 0x5a);
    f.seek(at);
    f.write(byte);
}

void zeroMiddlePage(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 4096 / 2 * 4096 + 100);
    f.write(QByteArray(4096 - 100, '\0'));
}

void withEngine(const QString &path, const QString &script)
{
    Database db;
    db.open(path, FixtureKey::key());
    db.execScript(script);
}

// A file with its WAL beside it, as another program leaves it.
void leaveWal(const QString &path)
{
    {
        Database db;
        db.open(path, FixtureKey::key());
        engineScript(db, u("PRAGMA journal_mode=WAL; CREATE INDEX [byname] ON [tStu]([StName])"));
        QFile::copy(path, path + u(".k"));
        QFile::copy(path + u("-wal"), path + u("-wal.k"));
    }
    removeDatabaseFile(path);
    QFile::rename(path + u(".k"), path);
    QFile::rename(path + u("-wal.k"), path + u("-wal"));
}

// While it lives, the file modes hold for this thread even when the tests
// run as root: the rights to pass over them are set aside.
class FileModesHold {
public:
    FileModesHold()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &m_header, m_was) != 0)
            return;
        __user_cap_data_struct now[2];
        std::memcpy(now, m_was, sizeof now);
        now[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_set = syscall(SYS_capset, &m_header, now) == 0;
    }
    ~FileModesHold()
    {
        if (m_set)
            syscall(SYS_capset, &m_header, m_was);
    }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_was[2]{};
    bool m_set = false;
};

bool readable(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// The name of a copy the program makes for itself, never the user's.
bool namesAnInternalCopy(const QString &text)
{
    return text.contains(u(".copying-")) || text.contains(u(".building-")) || text.contains(u("checked.mdb"));
}

struct FileDoors : DbFilesFixture {
    // Start-up with path as the working file; the user declines any choice.
    QString startWith(const QString &path)
    {
        saveDBPath(path, QFileInfo(path).fileName());
        gDB.close();
        UiRecorder ui;
        ui.answers = {MsgResult::Cancel};
        openStartupDatabase(false);
        return ui.texts().join(u("\n"));
    }
    // What each door that judges a file says of the file at path: start-up
    // (the quick check), 打开, restore and 升级 (the full check). The
    // working file is reopened after each.
    std::map<QString, QString> everyDoorOn(const QString &path)
    {
        std::map<QString, QString> said;
        said[u("start-up")] = startWith(path);
        reopen();
        const QString dir = QFileInfo(path).absolutePath(), name = QFileInfo(path).fileName();
        {
            UiRecorder ui;
            ui.files = {path};
            EXPECT_FALSE(openDBFile());
            said[u("打开")] = ui.texts().join(u("\n"));
        }
        reopen();
        {
            UiRecorder ui;
            EXPECT_FALSE(restoreBackUpFile(dir, name));
            said[u("restore")] = ui.texts().join(u("\n"));
        }
        reopen();
        {
            UiRecorder ui;
            EXPECT_FALSE(upgradeBackUpFile(dir, name));
            said[u("升级")] = ui.texts().join(u("\n"));
        }
        return said;
    }
    void reopen()
    {
        saveDBPath(current, u("current.mdb"));
        ASSERT_TRUE(OpenDB());
    }
};

// English words of the engine outside the names in quotes: the user reads
// Chinese; the log keeps them.
bool holdsEngineWords(const QString &text)
{
    // A name the user gave, in either quotes, is no engine's word.
    static const QRegularExpression quoted(QStringLiteral("“[^”]*”|《[^》]*》"));
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{4,}"));
    return QString(text).remove(quoted).contains(words);
}

} // namespace

// A first start with no demo database takes the fallback file an earlier
// first start made only after it passes the check: a damaged or foreign
// fallback is named and stays byte for byte as it was.
TEST_F(FileDoors, TheFirstStartFallbackIsCheckedAndLeftAlone)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> leave;
        const char *said;
    } cases[] = {
        {"zeroed page", zeroMiddlePage, "已损坏（没有通过完整性检查）"},
        {"flipped byte", flipMiddleByte, "已损坏（没有通过完整性检查）"},
        {"trigger and crash journal",
         [](const QString &p) {
             withEngine(p, u("CREATE TRIGGER [keep] AFTER INSERT ON [tGrade] BEGIN SELECT 1; END"));
             leaveCrashedMidWrite(p);
         },
         "含有触发器“keep”"},
        {"wal", leaveWal, "它被改成了预写日志（WAL）方式，本程序只用删除日志方式的数据库文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.close();
        TempFolder program;
        gstrAppPath = program.path();
        const QString fallback = program.file(u("MdataBase.mdb"));
        copyTemplateDatabase(fallback);
        c.leave(fallback);
        const auto before = filesAt(fallback);
        UiRecorder ui;
        ui.answers = {MsgResult::Cancel};
        EXPECT_TRUE(Main());
        EXPECT_FALSE(gDB.isOpen());
        EXPECT_TRUE(ui.texts().join(u("\n")).contains(u(c.said))) << ui.texts().join(u("\n")).toStdString();
        EXPECT_TRUE(filesAt(fallback) == before);
    }
}

// 升级 judges the chosen file before it writes: a damaged or foreign file is
// refused unchanged; a file whose deleted subjects lack their columns is
// upgraded.
TEST_F(FileDoors, UpgradeJudgesTheFileBeforeItWrites)
{
    const QString backups = folder.file(u("backups"));
    QDir().mkpath(backups);
    const struct {
        const char *name;
        std::function<void(const QString &)> leave;
        const char *said; // empty: upgraded
    } cases[] = {
        {"flipped.mdb", flipMiddleByte, "已损坏（没有通过完整性检查）"},
        {"trigger.mdb",
         [](const QString &p) {
             withEngine(p, u("CREATE TRIGGER [keep] AFTER INSERT ON [tGrade] BEGIN SELECT 1; END"));
         },
         "含有触发器“keep”"},
        {"nobio.mdb",
         [](const QString &p) {
             Database db;
             db.open(p, FixtureKey::key());
             db.exec(u("DELETE FROM tsubs WHERE Subject=?"), {u("生物")});
             for (const char *column : {"生物", "生物1", "生物2"})
                 db.dropColumn(u("tABSR"), u(column));
             db.dropColumn(u("tHSR"), u("生物"));
             db.dropColumn(u("tte"), u("生物"));
             db.dropColumn(u("tHSR"), u("KS"));
         },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = backups + u("/") + u(c.name);
        copyTemplateDatabase(path);
        c.leave(path);
        const auto before = filesAt(path);
        UiRecorder ui;
        const bool upgraded = upgradeBackUpFile(backups, u(c.name));
        if (!*c.said) {
            EXPECT_TRUE(upgraded) << ui.texts().join(u("\n")).toStdString();
            EXPECT_EQ(ui.last(), u("成功升级了数据库文件:") + u(c.name));
            EXPECT_EQ(outsideDatabaseProblem(path), QString());
            continue;
        }
        EXPECT_FALSE(upgraded);
        EXPECT_TRUE(ui.last().startsWith(u("无法升级数据库文件:") + u(c.name))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u(c.said))) << ui.last().toStdString();
        // After the heading, which names the file as the list shows it.
        EXPECT_FALSE(holdsEngineWords(ui.last().section(u("\n"), 1))) << ui.last().toStdString();
        EXPECT_TRUE(filesAt(path) == before);
    }
}

// When no checked copy can be made (here a file-size limit, as a full disk
// refuses), the cause is said in Chinese; a sound file with nothing beside
// it is judged where it lies, read only, and opened; one with a journal is
// refused as unchecked, a damaged one as damaged; none of them changes.
TEST_F(FileDoors, NoRoomForTheCheckedCopy)
{
    const struct {
        const char *name;
        std::function<void(const QString &)> leave;
        const char *said; // empty: opens
    } cases[] = {
        {"sound.mdb", [](const QString &) {}, ""},
        // The states of a file with a journal are read on copies before it opens.
        {"journal.mdb", leaveCrashedMidWrite, "读不出其中学校的管理员密码"},
        {"flipped.mdb", flipMiddleByte, "已损坏（没有通过完整性检查）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(u(c.name));
        copyTemplateDatabase(path);
        c.leave(path);
        const auto before = filesAt(path);
        QString said;
        {
            const FileSizeLimit limit(rlim_t(QFileInfo(path).size() / 2));
            said = startWith(path);
        }
        if (!*c.said) {
            EXPECT_EQ(said, QString());
            EXPECT_TRUE(gDB.isOpen());
            EXPECT_EQ(gDB.path(), path);
            gDB.close();
        } else {
            EXPECT_FALSE(gDB.isOpen());
            EXPECT_TRUE(said.contains(u(c.said))) << said.toStdString();
            EXPECT_FALSE(holdsEngineWords(said)) << said.toStdString();
            if (QByteArray(c.name) == "journal.mdb") {
                EXPECT_TRUE(said.contains(u("文件大小超出了系统允许的上限"))) << said.toStdString();
                EXPECT_FALSE(said.contains(u("已损坏"))) << said.toStdString();
            }
        }
        EXPECT_TRUE(filesAt(path) == before);
    }
}

// A file another tool ran ANALYZE on holds the engine's own statistics
// table: it is the program's file at every door.
TEST_F(FileDoors, TheEnginesOwnTablesAreThePrograms)
{
    const QString path = folder.file(u("analyzed.mdb"));
    copyTemplateDatabase(path);
    withEngine(path, u("ANALYZE"));
    {
        Database db;
        db.open(path, FixtureKey::key());
        ASSERT_TRUE(db.hasTable(u("sqlite_stat1")));
    }
    EXPECT_EQ(outsideDatabaseProblem(path), QString());
    EXPECT_EQ(startWith(path), QString());
    EXPECT_TRUE(gDB.isOpen());
    UiRecorder ui;
    ui.files = {path};
    EXPECT_TRUE(openDBFile()) << ui.texts().join(u("\n")).toStdString();
}

// The program's key can be made only where db/ProgramKey.h allows, is handed
// on only as itself and never read out as text, and no open takes a text for
// a key: a door that opened the program's file unchecked does not compile.
static_assert(!std::is_default_constructible_v<ProgramKey>);
static_assert(!std::is_copy_constructible_v<DbKey> && !std::is_move_constructible_v<DbKey>);
static_assert(!std::is_constructible_v<QString, const DbKey &> && !std::is_constructible_v<QByteArray, const DbKey &>);
static_assert(!std::is_convertible_v<QString, const DbKey &>);
template <class Key>
concept OpensWith = requires(Database &db, const QString &path, const Key &key) {
    db.open(path, key);
    db.openReadOnly(path, key);
    db.create(path, key);
};
template <class Key>
concept OpensAnyWith = requires(Database &db, const QString &path, const Key &key) { db.open(path, key); }
                       || requires(Database &db, const QString &path, const Key &key) { db.openReadOnly(path, key); }
                       || requires(Database &db, const QString &path, const Key &key) { db.create(path, key); };
static_assert(OpensWith<DbKey> && OpensWith<ProgramKey>);
static_assert(!OpensAnyWith<QString> && !OpensAnyWith<QByteArray> && !OpensAnyWith<const char *>);

// The door itself: a file never judged is refused, one that changed since
// its check is judged again, and only a file that passes opens.
TEST_F(FileDoors, TheDoorOpensOnlyWhatPassedItsCheck)
{
    Database db;
    QString why;
    EXPECT_FALSE(openDatabaseFile(db, JudgedFile(), &why));
    EXPECT_EQ(why, u("数据库文件没有经过检查"));
    EXPECT_FALSE(db.isOpen());

    const QString path = folder.file(u("judged.mdb"));
    copyTemplateDatabase(path);
    JudgedFile judged;
    ASSERT_EQ(outsideDatabaseProblem(path, PageCheck::Integrity, &judged), QString());
    withEngine(path, u("CREATE TRIGGER [keep] AFTER INSERT ON [tGrade] BEGIN SELECT 1; END"));
    why.clear();
    EXPECT_FALSE(openDatabaseFile(db, judged, &why));
    EXPECT_TRUE(why.contains(u("含有触发器“keep”"))) << why.toStdString();
    EXPECT_FALSE(db.isOpen());

    withEngine(path, u("DROP TRIGGER [keep]"));
    ASSERT_EQ(outsideDatabaseProblem(path, PageCheck::Integrity, &judged), QString());
    EXPECT_TRUE(openDatabaseFile(db, judged, &why)) << why.toStdString();
    EXPECT_EQ(db.path(), path);
}

// One damaged file gets one cause at every door: start-up's quick check and
// the full check of 打开, restore and 升级 name the same damage, and none
// of them changes the file.
TEST_F(FileDoors, OneDamagedFileHasOneCauseAtEveryDoor)
{
    const QString damaged = folder.file(u("damaged"));
    QDir().mkpath(damaged);
    const QString sound = folder.file(u("sound.mdb"));
    copyTemplateDatabase(sound);
    const QByteArray good = readFile(sound);
    const int pages = int(good.size() / 4096);
    ASSERT_GT(pages, 8);
    const auto flipped = [&](qint64 at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x5a);
        return b;
    };
    QByteArray zeroed = good, header = good, jet(64, '\0');
    zeroed.replace(8 * 4096, 4096, QByteArray(4096, '\0'));
    header.replace(0, 16, QByteArray(16, 'A'));
    jet.replace(4, 15, "Standard Jet DB");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *cause;
    } cases[] = {
        // A page that fails its check stopped the full check with a bare
        // "damaged" while the quick check named the page.
        {"flip-2.mdb", flipped(1 * 4096 + 20), "第 2 页的数据无法读出或互相矛盾"},
        {"flip-mid.mdb", flipped(pages / 2 * 4096 + 1000), "页的数据无法读出或互相矛盾"},
        {"flip-last.mdb", flipped((pages - 1) * 4096 + 4000), "已损坏"},
        {"zeroed.mdb", zeroed, "第 9 页的数据无法读出或互相矛盾"},
        // Pages of a new file's table definitions: the engine reads a page
        // that fails its check as zeros and calls the text a syntax error,
        // or gives no cause at all.
        {"flip-11.mdb", flipped(10 * 4096 + 1000), "数据库文件已损坏（数据表的定义无法读出）"},
        {"flip-15.mdb", flipped(14 * 4096 + 1000), "数据库文件已损坏（数据表的定义无法读出）"},
        {"flip-19.mdb", flipped(18 * 4096 + 1000), "数据库文件已损坏（数据表的定义无法读出）"},
        {"flip-54.mdb", flipped(53 * 4096 + 1000), "数据库文件已损坏（数据表的定义无法读出）"},
        {"truncated.mdb", good.left(pages / 2 * 4096), "数据库文件已损坏"},
        {"cut.mdb", good.left(good.size() - 100), "数据库文件已损坏"},
        {"header.mdb", header, "密码不对，或者它不是本程序的数据库文件"},
        {"other.mdb", QByteArray(8192, 'x'), "密码不对，或者它不是本程序的数据库文件"},
        {"jet.mdb", jet, "是旧版程序的Access(Jet)数据库文件"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = damaged + u("/") + u(c.name);
        writeFile(path, c.bytes);
        const QString cause = outsideDatabaseProblem(path);
        EXPECT_EQ(outsideDatabaseProblem(path, PageCheck::Quick), cause);
        EXPECT_TRUE(cause.contains(u(c.cause))) << cause.toStdString();
        for (const auto &[door, said] : everyDoorOn(path)) {
            EXPECT_TRUE(said.contains(cause)) << door.toStdString() << ": " << said.toStdString();
            // The old program's name is ours to say.
            EXPECT_FALSE(holdsEngineWords(said.section(u("\n"), 1).remove(u("Access(Jet)")))) << said.toStdString();
        }
        EXPECT_EQ(readFile(path), c.bytes);
    }
}

// A file that may not be read is named as such at every door, as the
// user's file, never as a folder without the right to write nor by the
// name of a copy of the program's own.
TEST_F(FileDoors, AnUnreadableFileIsToldAsUnreadable)
{
    const QString dir = folder.file(u("locked"));
    QDir().mkpath(dir);
    const QString path = dir + u("/locked.mdb");
    copyTemplateDatabase(path);
    const QByteArray bytes = readFile(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    std::map<QString, QString> said;
    {
        const FileModesHold modes;
        if (readable(path))
            GTEST_SKIP() << "file modes do not hold for this user";
        said = everyDoorOn(path);
    }
    const QString unreadable = u("无法读取文件“%1”：没有读取这个文件的权限").arg(native(path));
    for (const auto &[door, text] : said) {
        SCOPED_TRACE(door.toStdString());
        EXPECT_TRUE(text.contains(unreadable)) << text.toStdString();
        EXPECT_FALSE(text.contains(u("写入"))) << text.toStdString();
        EXPECT_FALSE(namesAnInternalCopy(text)) << text.toStdString();
    }
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(gDB.path(), current);
}

// When the copy a check or a restore works on cannot be written, the text
// names the user's file and the folder, never the copy's own name.
TEST_F(FileDoors, AFailedCheckCopyNamesTheUsersFile)
{
    const QString dir = folder.file(u("backups"));
    QDir().mkpath(dir);
    const QString path = dir + u("/big.mdb");
    copyTemplateDatabase(path);
    leaveCrashedMidWrite(path); // no judging in place: the copy is needed
    std::map<QString, QString> said;
    {
        const FileSizeLimit limit(rlim_t(QFileInfo(path).size() / 2));
        said = everyDoorOn(path);
    }
    for (const auto &[door, text] : said) {
        SCOPED_TRACE(door.toStdString());
        EXPECT_TRUE(text.contains(native(path))) << text.toStdString();
        EXPECT_TRUE(text.contains(u("文件大小超出了系统允许的上限"))) << text.toStdString();
        EXPECT_FALSE(namesAnInternalCopy(text)) << text.toStdString();
        EXPECT_FALSE(holdsEngineWords(text.section(u("\n"), 1))) << text.toStdString();
    }
}

// 备份 under a file-size limit says so in Chinese (the engine says "disk
// I/O error"), names no copy of its own and leaves no file behind.
TEST_F(FileDoors, ABackupRefusedByTheDiskSaysWhy)
{
    const QString dir = folder.file(u("backup"));
    QDir().mkpath(dir);
    QStringList texts;
    {
        const FileSizeLimit limit(rlim_t(QFileInfo(current).size() / 2));
        UiRecorder ui;
        ui.inputs = {u("周一")};
        EXPECT_FALSE(backUpDatabase(dir));
        texts = ui.texts();
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(u("数据库备份失败：\n无法把数据库复制到文件夹“%1”中：文件大小超出了系统允许的上限")
                                        .arg(native(dir))))
        << texts[0].toStdString();
    EXPECT_FALSE(holdsEngineWords(texts[0])) << texts[0].toStdString();
    EXPECT_FALSE(namesAnInternalCopy(texts[0])) << texts[0].toStdString();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{});
}

// 新建 on a disk that fills up: the cause in Chinese alone, no file left
// where the user chose, and DBpath.Sys still naming the working file.
TEST_F(FileDoors, ANewFileOnAFullDiskSaysWhyInChinese)
{
    const QString dir = folder.file(u("new"));
    QDir().mkpath(dir);
    const QString before = dbPathLine();
    QStringList texts;
    {
        const FileSizeLimit limit(25 * 4096 + 100);
        UiRecorder ui;
        ui.files = {dir + u("/新学校.mdb")};
        QString chosen;
        EXPECT_FALSE(chooseDBFileToSave(QString(), chosen, false));
        texts = ui.texts();
    }
    ASSERT_EQ(texts.size(), 1);
    // The limit refuses a write as a disk error; a full disk, as full.
    EXPECT_TRUE(texts[0].contains(u("磁盘"))) << texts[0].toStdString();
    EXPECT_FALSE(holdsEngineWords(texts[0])) << texts[0].toStdString();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(dbPathLine(), before);
}
