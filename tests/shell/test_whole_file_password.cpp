#include "DbFilesFixture.h"
#include "FixtureKey.h"
#include "shell/BackUpFiles.h"
#include "shell/DbFiles.h"
#include "shell/Passwords.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

// A file of another school lies where a whole-file action of the working
// school's user lands: deleted, restored over, replaced or upgraded only with
// that school's own administrator password.
struct OtherSchoolTest : DbFilesFixture {
    QString backup;

    void SetUp() override
    {
        DbFilesFixture::SetUp();
        backup = folder.file(u("backup"));
        ASSERT_TRUE(QDir().mkpath(backup));
    }
    // A school's file at path whose administrator has password (none when empty).
    void makeSchool(const QString &path, const QString &password, const QString &grade = u("别校年级"))
    {
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        copyTemplateDatabase(path);
        Database db;
        db.open(path, FixtureKey::key());
        db.exec(u("UPDATE [User] SET PWD=? WHERE Id=1"), {storedPassword(password)});
        db.exec(u("UPDATE tGrade SET Grade=? WHERE Gcode=1"), {grade});
    }
};

struct Action {
    const char *what;
    QString target;                                   // relative to the program folder
    std::function<bool(OtherSchoolTest &)> run;       // the user's own questions answered Yes
    std::function<bool(OtherSchoolTest &)> happened;  // what the action did to the target
    QString shownName;
};

QString grade1(const QString &path)
{
    Database db;
    db.open(path, FixtureKey::key());
    return db.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString();
}

TEST_F(OtherSchoolTest, EveryWholeFileActionAsksThatSchoolsPassword)
{
    const Action actions[] = {
        {"delete", u("backup/school.mdb"),
         [](OtherSchoolTest &t) { return deleteBackUpFile(t.backup, u("school.mdb")); },
         [](OtherSchoolTest &t) { return !QFile::exists(t.backup + u("/school.mdb")); }, u("school.mdb")},
        {"restore over", u("DataBases/current.mdb"),
         [](OtherSchoolTest &t) {
             t.makeSchool(t.backup + u("/b.mdb"), QString(), u("恢复年级"));
             return restoreBackUpFile(t.backup, u("b.mdb"));
         },
         [](OtherSchoolTest &t) {
             const QString target = t.folder.file(u("DataBases/current.mdb"));
             const bool done = gDB.path() == target && grade1(target) == u("恢复年级")
                               && t.tempBackups() == QStringList{u("current.mdb")};
             // Back to the working file for the next case.
             saveDBPath(t.current, u("current.mdb"));
             EXPECT_TRUE(OpenDB());
             return done;
         },
         u("current.mdb")},
        {"backup saved over", u("backup/school.mdb"),
         [](OtherSchoolTest &t) { return backUpDatabase(t.backup); },
         [](OtherSchoolTest &t) { return grade1(t.backup + u("/school.mdb")) != u("别校年级"); }, u("school.mdb")},
        {"new file over", u("school.mdb"),
         [](OtherSchoolTest &) {
             QString made;
             return chooseDBFileToSave(QString(), made, false);
         },
         [](OtherSchoolTest &t) { return grade1(t.folder.file(u("school.mdb"))) != u("别校年级"); }, u("school.mdb")},
        {"upgrade", u("backup/school.mdb"),
         [](OtherSchoolTest &t) { return upgradeBackUpFile(t.backup, u("school.mdb")); },
         [](OtherSchoolTest &t) {
             Database db;
             db.open(t.backup + u("/school.mdb"), FixtureKey::key());
             return db.hasTable(u("tPMTJTJ"));
         },
         u("school.mdb")},
    };
    const QString prompt = u("请您输入数据库《%1》的管理员密码:");
    struct Answer {
        const char *what;
        QString password;  // the school's; empty: none
        QString typed;     // a null text cancels the box
        bool done;
        QStringList messages;
    };
    const Answer answers[] = {
        {"right password, any case", u("SECRET"), u("secret"), true, {}},
        {"wrong password", u("SECRET"), u("secre"), false, {u("密码错误,请联系管理员!")}},
        {"cancelled", u("SECRET"), QString(), false, {}},
        {"no password", QString(), QString(), true, {}},
    };
    for (const Action &a : actions) {
        for (const Answer &c : answers) {
            SCOPED_TRACE(std::string(a.what) + ", " + c.what);
            // A new file made names itself the working one.
            saveDBPath(current, u("current.mdb"));
            const QString target = folder.file(a.target);
            makeSchool(target, c.password);
            if (u(a.what) == u("upgrade")) {
                Database db;
                db.open(target, FixtureKey::key());
                db.exec(u("DROP TABLE tPMTJTJ"));
            }
            QDir(folder.file(u("tempbackup"))).removeRecursively();
            const QByteArray bytes = readFile(target);
            UiRecorder ui;
            // The backup's name is asked before anything.
            if (u(a.what) == u("backup saved over"))
                ui.inputs = {u("school")};
            ui.files = {target};
            ui.inputs.push_back(c.typed);
            ui.answers = {MsgResult::Yes, MsgResult::Yes};
            const bool ran = a.run(*this);
            const QStringList asked = c.password.isEmpty() ? QStringList() : QStringList{prompt.arg(a.shownName)};
            EXPECT_EQ(ui.maskedPrompts, asked);
            if (c.done) {
                EXPECT_TRUE(ran);
                EXPECT_TRUE(a.happened(*this));
            } else {
                EXPECT_FALSE(ran);
                EXPECT_EQ(readFile(target), bytes);
                EXPECT_EQ(ui.texts(), c.messages);
                EXPECT_TRUE(tempBackups().isEmpty());
                EXPECT_EQ(gDB.path(), current);
            }
        }
    }
}

// The open file is the user's own: the login on it judged the rights, and it
// is never opened a second time to read its password.
TEST_F(OtherSchoolTest, TheOpenFileIsJudgedByTheLoginOnIt)
{
    const QString restored = folder.file(u("DataBases/current.mdb"));
    makeSchool(restored, u("SECRET"));
    saveDBPath(restored, u("current.mdb"));
    ASSERT_TRUE(OpenDB());
    makeSchool(backup + u("/b.mdb"), QString());
    UiRecorder ui;
    EXPECT_TRUE(restoreBackUpFile(backup, u("b.mdb")));
    EXPECT_TRUE(ui.maskedPrompts.isEmpty());
    EXPECT_EQ(gDB.path(), restored);
}

// A file that is no database of the program's holds no school to ask for.
TEST_F(OtherSchoolTest, AFileThatIsNoDatabaseIsDeletedWithoutAPassword)
{
    writeFile(backup + u("/junk.mdb"), QByteArray(4096, 'j'));
    UiRecorder ui;
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(deleteBackUpFile(backup, u("junk.mdb")));
    EXPECT_TRUE(ui.maskedPrompts.isEmpty());
}

} // namespace
