#include "ProcessRun.h"
#include "FixtureKey.h"
#include "ShellFixture.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/Messages.h"
#include "shell/DbCopies.h"
#include "shell/DbFiles.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"
#include "shell/Startup.h"
#include "shell/Users.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

#include <csignal>
#include <unistd.h>

namespace {

const QString kChoices = u("\n\n请选择：“是”打开另一个数据库文件，“否”新建一个数据库，“取消”暂不打开数据库"
                           "（之后可以用“数据恢复”恢复一个备份）。");

// Start-up with its windows replaced by records of what it asked for.
struct StartupTest : ShellFixture {
    int logins = 0;
    int windows = 0;
    std::vector<bool> loginAnswers; // taken from the front; none left means success
    QString loginUser = u("管理员");
    QStringList skins;
    QString dbAtWindow;

    void SetUp() override
    {
        ShellFixture::SetUp();
        StartupHooks hooks;
        hooks.startSkin = [this](const QString &file) { skins << file; };
        hooks.login = [this] {
            ++logins;
            bool ok = true;
            if (!loginAnswers.empty()) {
                ok = loginAnswers.front();
                loginAnswers.erase(loginAnswers.begin());
            }
            if (ok)
                gstrUser = loginUser;
            return ok;
        };
        hooks.showMainWindow = [this] {
            ++windows;
            dbAtWindow = gDB.isOpen() ? gDB.path() : QString();
        };
        installStartupHooks(hooks);
    }
    void TearDown() override
    {
        installStartupHooks({});
        ShellFixture::TearDown();
    }
    QString dbPathFile() { return QString::fromUtf8(readFile(folder.file(u("DBpath.Sys")))); }
    void setSwitch(const QString &db, int popedom)
    {
        Database d;
        d.open(db, FixtureKey::key());
        d.exec(u("UPDATE [User] SET popedom=? WHERE Id=1"), {popedom});
    }
};

TEST_F(StartupTest, FirstStartOpensTheDemoDatabase)
{
    const QString demo = makeDatabase(u("示范数据库.mdb"));
    gbytStsfanWei = 2;
    gstrAppPath = u("/nowhere"); // Main finds the program folder itself
    UiRecorder ui;
    EXPECT_TRUE(Main());
    EXPECT_EQ(gstrAppPath, QDir(folder.path()).absolutePath());
    EXPECT_EQ(gstrTitle, u("中学TallyraZ2008"));
    EXPECT_EQ(messageTitle(), u("中学TallyraZ2008"));
    for (const char *name : {"backup", "tempbackup", "DataBases"})
        EXPECT_TRUE(QFileInfo(folder.file(u(name))).isDir()) << name;
    EXPECT_EQ(dbPathFile(), demo + u(",示范数据库.mdb\r\n"));
    EXPECT_EQ(dbAtWindow, demo);
    // A new database has rights on: the login is asked.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(gstrUser, u("管理员"));
    EXPECT_EQ(gbytStsfanWei, 0);
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(dbPathCaption(), u("中学TallyraZ2008---数据库位置( ") + demo + u(")"));
}

TEST_F(StartupTest, FirstStartWithoutTheDemoMakesTheFallbackDatabase)
{
    UiRecorder ui;
    EXPECT_TRUE(Main());
    const QString fallback = folder.file(u("MdataBase.mdb"));
    EXPECT_TRUE(QFileInfo::exists(fallback));
    EXPECT_EQ(dbPathFile(), fallback + u(",Mdatabase.mdb\r\n"));
    EXPECT_EQ(dbAtWindow, fallback);
    EXPECT_EQ(logins, 1); // its administrator has rights on and no password
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(StartupTest, FirstStartKeepsAnExistingFallbackFile)
{
    // A database of that name under another spelling, holding work of its own.
    const QString mine = makeDatabase(u("mdatabase.mdb"));
    {
        Database d;
        d.open(mine, FixtureKey::key());
        d.exec(u("INSERT INTO testt(Tname) VALUES (?)"), {u("我的考试")});
    }
    EXPECT_TRUE(Main());
    EXPECT_EQ(dbAtWindow, mine);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM testt WHERE Tname=?"), {u("我的考试")}).toInt(), 1);
    EXPECT_EQ(QDir(folder.path()).entryList({u("*.mdb")}, QDir::Files), QStringList{u("mdatabase.mdb")});
}

TEST_F(StartupTest, AFileThatDoesNotOpenIsToldAndLeftAlone)
{
    // A damaged file, a file of the old program, an empty file, another
    // program's database and one of ours without its tables: the user is
    // told which and why, declines, and nothing is written.
    QByteArray jet(64, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const auto databaseBytes = [this](const DbKey &key) {
        const QString path = folder.file(u("made.db"));
        {
            Database d;
            d.create(path, key);
            d.exec(u("CREATE TABLE notes(x)"));
        }
        const QByteArray bytes = readFile(path);
        QFile::remove(path);
        return bytes;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        const char *cause;
    } cases[] = {
        {"坏的.mdb", QByteArray(4096, 'x'), "不是本程序的数据库文件"},
        {"旧的.mdb", jet, "是旧版程序的Access(Jet)数据库文件"},
        {"空的.mdb", QByteArray(), "是空文件（0 字节）"},
        {"别人的.mdb", databaseBytes(DbKey(QString())), "不是本程序的数据库文件"},
        {"缺表的.mdb", databaseBytes(FixtureKey::key()), "缺少数据表 tStu、tXNCN、tHSR"},
    };
    for (const auto &c : cases) {
        const QString path = folder.file(u(c.name));
        writeFile(path, c.bytes);
        saveDBPath(path, u(c.name));
        const QString before = dbPathFile();
        windows = 0;
        UiRecorder ui;
        ui.answers = {MsgResult::Cancel};
        EXPECT_TRUE(Main());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.last().contains(path)) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u(c.cause))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().endsWith(kChoices));
        EXPECT_EQ(ui.messages.front().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(readFile(path), c.bytes);
        EXPECT_EQ(dbPathFile(), before);
        EXPECT_FALSE(QFileInfo::exists(folder.file(u("MdataBase.mdb"))));
        EXPECT_FALSE(gDB.isOpen());
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(windows, 1); // start-up goes on to the main window
    }
}

// The working file is the program's own, but a restore or 打开 of an earlier
// version made it: a layout the program cannot work with is named at start,
// before a window reads it; an older one the upgrade knows still opens.
TEST_F(StartupTest, AWorkingFileOfAnotherLayoutIsNamedAtStart)
{
    iniSysPaths();
    const auto sql = [](const char *text) { return [text](Database &d) { d.execScript(u(text)); }; };
    const struct {
        const char *name;
        std::function<void(Database &)> change;
        const char *said; // empty: it opens
    } cases[] = {
        {"触发器.mdb", sql("CREATE TRIGGER [wipe] AFTER UPDATE ON [tHSR] BEGIN DELETE FROM [tHSR]; END"),
         "含有触发器“wipe”（数据表“tHSR”）"},
        {"视图.mdb", sql("CREATE VIEW [v] AS SELECT * FROM [tXNCN]"), "含有视图“v”"},
        {"缺字段.mdb", [](Database &d) { d.dropColumn(u("tXNCN"), u("Cls")); }, "数据表“tXNCN”缺少字段“Cls”"},
        {"无科目.mdb", sql("DELETE FROM [tsubs]"), "数据表“tsubs”中没有任何记录"},
        {"旧版.mdb",
         [](Database &d) {
             d.execScript(u("DROP TABLE [tPMTJTJ]; DROP TABLE [tavgpm]"));
             d.dropColumn(u("tHSR"), u("KS"));
         },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeDatabase(u(c.name));
        {
            Database d;
            d.open(path, FixtureKey::key());
            c.change(d);
        }
        saveDBPath(path, u(c.name));
        const QByteArray bytes = readFile(path);
        windows = 0;
        dbAtWindow.clear();
        UiRecorder ui;
        ui.answers = {MsgResult::Cancel};
        EXPECT_TRUE(Main());
        EXPECT_EQ(windows, 1);
        if (!*c.said) {
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u("\n")).toStdString();
            EXPECT_EQ(dbAtWindow, path);
            continue;
        }
        EXPECT_EQ(ui.texts(),
                  QStringList{u("数据库文件“%1”不是本程序的数据库格式：%2").arg(path, u(c.said)) + kChoices});
        EXPECT_FALSE(gDB.isOpen());
        EXPECT_EQ(dbAtWindow, QString());
        EXPECT_EQ(readFile(path), bytes);
    }
}

// A working file of an older layout is judged on a copy once, at start, at
// 打开 and through start-up's file chooser, before the engine opens the file itself: the door's own check is
// the one the opening keeps. Judged twice, the file would be copied and read
// through twice at every start.
TEST_F(StartupTest, AnOlderLayoutIsJudgedOnceAtEachDoor)
{
    iniSysPaths();
    const QString name = u("旧版.mdb");
    const QString path = folder.file(name);
    // Made anew for each door: 打开 upgrades the file it opens.
    const auto makeOlderFile = [&] {
        gDB.close();
        QFile::remove(path);
        makeDatabase(name);
        Database d;
        d.open(path, FixtureKey::key());
        d.execScript(u("DROP TABLE [tPMTJTJ]; DROP TABLE [tavgpm]"));
        d.dropColumn(u("tHSR"), u("KS"));
        // Rows enough that reading the file outweighs whatever else a door reads.
        d.execScript(u("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60000) "
                       "INSERT INTO tXNCN(Year, Grade, Cls, Num, StName) "
                       "SELECT '2024~2025学年', 1, i % 50 + 1, i, '学生' || i FROM n"));
    };
    const auto readDuring = [](const std::function<void()> &step) {
        const qint64 from = bytesRead(::getpid());
        step();
        return bytesRead(::getpid()) - from;
    };
    const struct {
        const char *door;
        PageCheck check; // the door's own
        std::function<bool()> open;
    } doors[] = {
        {"start-up", PageCheck::Quick,
         [&] {
             windows = 0;
             UiRecorder ui;
             ui.answers = {MsgResult::Cancel};
             const bool started = Main();
             EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u("\n")).toStdString();
             return started && windows == 1 && dbAtWindow == path;
         }},
        {"打开", PageCheck::Integrity,
         [&] {
             UiRecorder ui;
             ui.files = {path};
             return openDBFile();
         }},
        {"start-up's file chooser", PageCheck::Integrity,
         [&] {
             // The working file is gone: start-up asks, and the user opens the file.
             saveDBPath(folder.file(u("不在了.mdb")), u("不在了.mdb"));
             windows = 0;
             UiRecorder ui;
             ui.answers = {MsgResult::Yes};
             ui.files = {path};
             const bool started = Main();
             return started && windows == 1 && dbAtWindow == path;
         }},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.door);
        makeOlderFile();
        const qint64 size = QFileInfo(path).size();
        saveDBPath(path, name);
        // One judging: the file copied, and the copy read through.
        const qint64 once = readDuring([&] { EXPECT_EQ(outsideDatabaseProblem(path, door.check), QString()); });
        ASSERT_GT(once, size);
        const qint64 read = readDuring([&] { EXPECT_TRUE(door.open()); });
        EXPECT_TRUE(gDB.isOpen());
        EXPECT_LT(read, once + size / 2) << read << " bytes read, one judging reads " << once;
    }
}

TEST_F(StartupTest, AMissingDatabaseIsNotReplacedSilently)
{
    iniSysPaths(); // not a first start: DBpath.Sys names the demo, which is gone
    UiRecorder ui;
    ui.answers = {MsgResult::Cancel};
    Main();
    EXPECT_EQ(ui.texts(), QStringList{u("数据库文件“") + folder.file(u("示范数据库.mdb")) + u("”不存在") + kChoices});
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("MdataBase.mdb"))));
}

// The desktop ends the program (a termination signal) while the start-up's
// refusal is shown: the end closes the file as the program's end does, the
// box goes as if cancelled, and nothing more is asked or shown.
TEST_F(StartupTest, AnEndSignalWhileTheRefusalIsShownEndsTheStartUp)
{
    iniSysPaths(); // DBpath.Sys names the demo, which is gone
    int ends = 0;
    watchEndRequests([&] {
        ++ends;
        gDB.close();
    });
    UiRecorder ui;
    UiHandlers handlers = uiHandlers();
    const auto recorded = handlers.message;
    handlers.message = [&](const Message &m) {
        recorded(m);
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
        return MsgResult::Cancel;
    };
    installUiHandlers(handlers);
    EXPECT_FALSE(Main());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ui.messages.size(), 1u) << ui.texts().join(u("\n")).toStdString();
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(gDB.isOpen());
    // The test process ends as it would have without the watch.
    watchEndRequests({});
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
}

TEST_F(StartupTest, TheUserChoosesAnotherFile)
{
    iniSysPaths();
    const QString other = makeDatabase(u("别的.mdb"));
    const QString junk = folder.file(u("junk.mdb"));
    writeFile(junk, "not a database");
    UiRecorder ui;
    const QString empty = folder.file(u("empty.mdb"));
    writeFile(empty, QByteArray());
    // Cancel the file dialog once, then an empty file, then a file that
    // does not open, then a good one.
    ui.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    ui.files = {QString(), empty, junk, other};
    EXPECT_TRUE(Main());
    ASSERT_EQ(ui.messages.size(), 4u);
    EXPECT_TRUE(ui.messages[2].text.contains(empty + u("”是空文件"))) << ui.messages[2].text.toStdString();
    EXPECT_TRUE(ui.messages[3].text.contains(junk));
    EXPECT_EQ(ui.fileRequests.front().title, u("打开数据库文件"));
    EXPECT_FALSE(ui.fileRequests.front().save);
    EXPECT_EQ(dbAtWindow, other);
    EXPECT_EQ(dbPathFile(), other + u(",别的.mdb\r\n"));
    EXPECT_EQ(readFile(junk), QByteArray("not a database"));
}

TEST_F(StartupTest, TheUserMakesANewDatabaseButNeverOverAFile)
{
    iniSysPaths();
    const QString taken = folder.file(u("已有.mdb"));
    writeFile(taken, "keep me");
    UiRecorder ui;
    ui.answers = {MsgResult::No, MsgResult::No};
    ui.files = {taken, folder.file(u("新库"))};
    EXPECT_TRUE(Main());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, u("文件“") + taken + u("”已经存在，新数据库不能取代它，请另换一个文件名字。") + kChoices);
    EXPECT_EQ(readFile(taken), QByteArray("keep me"));
    EXPECT_EQ(ui.fileRequests.front().title, u("指定位置保存数据库"));
    EXPECT_EQ(ui.fileRequests.front().fileName, u("MdataBase.mdb"));
    const QString made = folder.file(u("新库.mdb"));
    EXPECT_EQ(dbAtWindow, made);
    EXPECT_EQ(dbPathFile(), made + u(",新库.mdb\r\n"));
    EXPECT_EQ(gDB.scalar(u("SELECT UN FROM [User] WHERE Id=1")).toString(), u("管理员"));
}

TEST_F(StartupTest, RightsOffNeedsNoLogin)
{
    const QString demo = makeDatabase(u("示范数据库.mdb"));
    setSwitch(demo, 1);
    gstrUser = u("someone");
    gstrAuthority = u("*1*");
    EXPECT_TRUE(Main());
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(gstrUser, u("管理员"));
    EXPECT_EQ(gstrAuthority, QString());
    EXPECT_EQ(windows, 1);
}

TEST_F(StartupTest, ACancelledLoginClosesTheDatabaseAndShowsNoWindow)
{
    makeDatabase(u("示范数据库.mdb"));
    loginAnswers = {false};
    EXPECT_FALSE(Main());
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(gDB.isOpen());
}

TEST_F(StartupTest, RestartInTheSameProcess)
{
    const QString demo = makeDatabase(u("示范数据库.mdb"));
    {
        Database d;
        d.open(demo, FixtureKey::key());
        d.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES (?,?,?)"),
               {u("李老师"), 0, u("*22*+语文")});
    }
    loginUser = u("李老师");
    EXPECT_TRUE(Main());
    EXPECT_EQ(gstrAuthority, u("*22*+语文"));
    gbytStsfanWei = 1;

    // The restarting dialog unloads the main window (which closes gDB);
    // meanwhile a restore has named another database.
    gDB.close();
    const QString restored = makeDatabase(u("恢复的.mdb"));
    saveDBPath(restored, u("恢复的.mdb"));
    loginUser = u("管理员");
    EXPECT_TRUE(Main());
    EXPECT_EQ(logins, 2); // asked again
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(dbAtWindow, restored);
    EXPECT_EQ(gstrUser, u("管理员"));
    EXPECT_EQ(gstrAuthority, QString()); // reloaded for the new user
    EXPECT_EQ(gbytStsfanWei, 0);

    // A login cancelled during a restart ends with no window.
    loginAnswers = {false};
    EXPECT_FALSE(Main());
    EXPECT_EQ(windows, 2);
    EXPECT_FALSE(gDB.isOpen());
}

TEST_F(StartupTest, TheRememberedSkin)
{
    makeDatabase(u("示范数据库.mdb"));
    writeFile(folder.file(u("blue.qss")), "QWidget { color: blue; }");
    writeFile(folder.file(u("tallyra.qss")), "QWidget { }");
    const struct {
        const char *line;   // CurrentSknpath.Sys, empty for none
        const char *expect; // the file applied, empty for none
        bool defaultThere;
    } cases[] = {
        {"/old/place/blue.urf,blue.urf\r\n", "blue.qss", true}, // ".urf" read as ".qss", found in the program folder
        {"/x/BLUE.QSS,BLUE.QSS\r\n", "blue.qss", true},         // whatever its case
        {"/x/,\r\n", "tallyra.qss", true},                      // no name: the default skin
        {"", "tallyra.qss", true},                              // no file
        {"/x/gone.qss,gone.qss\r\n", "tallyra.qss", true},      // a missing skin
        {"/x/gone.qss,gone.qss\r\n", "", false},                // and no default either: passed over
    };
    for (const auto &c : cases) {
        QFile::remove(folder.file(u("CurrentSknpath.Sys")));
        if (*c.line)
            writeFile(folder.file(u("CurrentSknpath.Sys")), c.line);
        if (!c.defaultThere)
            QFile::remove(folder.file(u("tallyra.qss")));
        skins.clear();
        Main();
        EXPECT_EQ(skins, *c.expect ? QStringList{folder.file(u(c.expect))} : QStringList{}) << c.line;
    }
}

TEST_F(StartupTest, OpenDBAsksNothingAndReportsFailure)
{
    UiRecorder ui;
    gstrAppPath = folder.path();
    QString why;
    EXPECT_FALSE(OpenDB(&why));
    EXPECT_EQ(why, u("文件“") + folder.file(u("DBpath.Sys")) + u("”不存在"));
    writeFile(folder.file(u("DBpath.Sys")), ",\r\n");
    EXPECT_FALSE(OpenDB(&why));
    EXPECT_EQ(why, u("文件“") + folder.file(u("DBpath.Sys")) + u("”中没有数据库文件的位置"));
    const QString db = makeDatabase(u("a.mdb"));
    saveDBPath(db, u("a.mdb"));
    EXPECT_TRUE(OpenDB(&why));
    EXPECT_EQ(gDB.path(), db);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList({u("*.mdb")}, QDir::Files), QStringList{u("a.mdb")});
}

} // namespace
