#include "DbFilesFixture.h"
#include "FixtureKey.h"
#include "shell/BackUpFiles.h"
#include "shell/CrashedFile.h"
#include "shell/Passwords.h"
#include "shell/RightsGuard.h"
#include "shell/Startup.h"
#include "shell/Users.h"

#include <QDir>
#include <QFile>

namespace {

// A restore makes another school's file the working one. Whoever restores
// it gives that school's administrator password first, and afterwards works
// only with the rights that file's own users give.
struct RestoreSessionTest : DbFilesFixture {
    QString backup;
    QString restored; // where the restore puts its copy
    QString login;    // whom a login dialog would log in
    int loginsShown = 0;

    void SetUp() override
    {
        DbFilesFixture::SetUp();
        backup = folder.file(u("backup"));
        ASSERT_TRUE(QDir().mkpath(backup));
        restored = folder.file(u("DataBases/current.mdb"));
        installStartupHooks({{},
                             [this] {
                                 ++loginsShown;
                                 if (login.isEmpty())
                                     return false;
                                 gstrUser = login;
                                 return true;
                             },
                             {}});
        // A super user of the working school, with rights of his own there.
        gstrUser = u("管理员");
        gDB.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES ('王主任', -1, '+旧学校')"));
        backToWorkingFile();
    }
    void TearDown() override
    {
        installStartupHooks({});
        DbFilesFixture::TearDown();
    }
    // The working file open again, no restored copy, 王主任 logged in.
    void backToWorkingFile()
    {
        saveDBPath(current, u("current.mdb"));
        ASSERT_TRUE(OpenDB());
        QDir(folder.file(u("DataBases"))).removeRecursively();
        QDir(folder.file(u("tempbackup"))).removeRecursively();
        gstrUser = u("王主任");
        gstrAuthority = u("+旧学校");
        loginsShown = 0;
    }
    // A school's backup "全校备份.mdb": its administrator's password as
    // stored (Null: none), rights on or off, and a limited teacher.
    QString makeBackup(const QVariant &password, bool rightsOn)
    {
        const QString path = backup + u("/全校备份.mdb");
        // The last case's journal too: every template copy has the same
        // salt, and a crash journal of one is no journal of the next.
        QFile::remove(path);
        QFile::remove(path + u("-journal"));
        copyTemplateDatabase(path);
        Database db;
        db.open(path, FixtureKey::key());
        db.exec(u("UPDATE [User] SET PWD=?, popedom=?, AdditionalAuthority='*1*' WHERE Id=1"),
                {password, rightsOn ? -1 : 1});
        db.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES ('张老师', 0, '+初一年')"));
        db.exec(u("UPDATE tGrade SET Grade='恢复年级' WHERE Gcode=1"));
        return path;
    }
    static QVariant at(const QString &path, const QString &sql)
    {
        Database db;
        db.open(path, FixtureKey::key());
        return db.scalar(sql);
    }
};

// The question comes before anything changes; a wrong answer is told and a
// cancel is not, and either leaves every file, the path file and the session
// as they were. A crash's journal beside the backup does not hide its
// password: the question is asked of the copy the journal has restored.
TEST_F(RestoreSessionTest, TheRestoredSchoolsPasswordIsAskedFirst)
{
    const QString prompt = u("请您输入数据库《全校备份.mdb》的管理员密码:");
    const struct Case {
        const char *what;
        QVariant stored;
        bool crashed;   // a crash's journal beside the backup
        QString typed;  // a null text cancels the box
        bool done;
        QStringList told; // when not done
    } cases[] = {
        {"right, in lower case", storedPassword(u("SECRET")), false, u("secret"), true, {}},
        {"wrong", storedPassword(u("SECRET")), false, u("secre"), false, {u("密码错误,请联系管理员!")}},
        {"empty answer", storedPassword(u("SECRET")), false, u(""), false, {u("密码错误,请联系管理员!")}},
        {"cancelled", storedPassword(u("SECRET")), false, QString(), false, {}},
        {"journal beside, wrong", storedPassword(u("SECRET")), true, u("abc"), false, {u("密码错误,请联系管理员!")}},
        {"journal beside, right", storedPassword(u("SECRET")), true, u("SECRET"), true, {}},
        {"old clear text, right", u("SECRET"), false, u("Secret"), true, {}},
        {"no password", QVariant(), false, QString(), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = makeBackup(c.stored, false);
        if (c.crashed)
            leaveCrashedMidWrite(file);
        const QByteArray backupBytes = readFile(file);
        const QByteArray workingBytes = readFile(current);
        const QString pathLine = dbPathLine();
        UiRecorder ui;
        ui.inputs = {c.typed};
        EXPECT_EQ(restoreBackUpFile(backup, u("全校备份.mdb")), c.done);
        EXPECT_EQ(ui.maskedPrompts, c.stored.isNull() ? QStringList() : QStringList{prompt});
        // The backup itself is never written, nor its journal played.
        EXPECT_EQ(readFile(file), backupBytes);
        EXPECT_EQ(QFile::exists(file + u("-journal")), c.crashed);
        if (c.done) {
            EXPECT_EQ(ui.texts(), QStringList{u("成功恢复了数据库文件:全校备份.mdb")});
            EXPECT_EQ(gDB.path(), restored);
            EXPECT_EQ(at(restored, u("SELECT Grade FROM tGrade WHERE Gcode=1")), u("恢复年级"));
            // An old file's clear text is hashed at the first right answer.
            const QVariant pwd = at(restored, u("SELECT PWD FROM [User] WHERE Id=1"));
            EXPECT_TRUE(c.stored.isNull() ? pwd.isNull() : isPasswordHash(pwd.toString()));
        } else {
            EXPECT_EQ(ui.texts(), c.told);
            for (const Message &m : ui.messages)
                EXPECT_EQ(m.icon, MsgIcon::Error);
            EXPECT_EQ(gDB.path(), current);
            EXPECT_EQ(dbPathLine(), pathLine);
            EXPECT_EQ(readFile(current), workingBytes);
            // Not even the copy that was judged stays behind.
            EXPECT_TRUE(QDir(folder.file(u("DataBases"))).entryList(QDir::Files).isEmpty());
            EXPECT_TRUE(tempBackups().isEmpty());
            EXPECT_EQ(gstrUser, u("王主任"));
            EXPECT_EQ(gstrAuthority, u("+旧学校"));
        }
        backToWorkingFile();
    }
}

// Nothing of the session on the file before carries over to the restored
// one: the user works as its administrator (whose password he has just given,
// or who has none), with that file's rights text, as after 打开, and is asked
// nothing more. The teacher the restored file holds under the old user's name
// gives him nothing either.
TEST_F(RestoreSessionTest, TheSessionIsTheRestoredFilesAdministrator)
{
    const struct Case {
        const char *what;
        QVariant stored;
        bool rightsOn;
    } cases[] = {
        {"password given, rights on", storedPassword(u("SECRET")), true},
        {"password given, rights off", storedPassword(u("SECRET")), false},
        {"no password, rights on", QVariant(), true},
        {"no password, rights off", QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = makeBackup(c.stored, c.rightsOn);
        {
            Database db;
            db.open(file, FixtureKey::key());
            db.exec(u("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES ('王主任', 0, '+初二年')"));
        }
        login = u("张老师");
        UiRecorder ui;
        ui.inputs = {u("secret")};
        EXPECT_TRUE(restoreBackUpFile(backup, u("全校备份.mdb")));
        EXPECT_EQ(gDB.path(), restored);
        EXPECT_EQ(loginsShown, 0);
        EXPECT_EQ(gstrUser, u("管理员"));
        EXPECT_EQ(gstrAuthority, u("*1*"));
        EXPECT_EQ(getPopeDom(gstrUser), c.rightsOn ? -1 : 1);
        EXPECT_FALSE(rightsGuardsActive());
        backToWorkingFile();
    }
}

} // namespace
