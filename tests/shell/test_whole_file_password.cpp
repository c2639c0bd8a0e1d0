#include "CrashedFile.h"
#include "DbFilesFixture.h"
#include "FixtureKey.h"
#include "ProcessRun.h"
#include "shell/BackUpFiles.h"
#include "shell/DbFiles.h"
#include "shell/FilePlacing.h"
#include "shell/Passwords.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <functional>
#include <memory>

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

// The target of a, made a school whose administrator has password (none
// when empty), with nothing in tempbackup; the working file is the one open.
QString placeSchool(OtherSchoolTest &t, const Action &a, const QString &password)
{
    // A new file made names itself the working one.
    saveDBPath(t.current, u("current.mdb"));
    const QString target = t.folder.file(a.target);
    // A journal an earlier case left would be played into the new file.
    QFile::remove(target + u("-journal"));
    t.makeSchool(target, password);
    if (u(a.what) == u("upgrade")) {
        Database db;
        db.open(target, FixtureKey::key());
        db.exec(u("DROP TABLE tPMTJTJ"));
    }
    QDir(t.folder.file(u("tempbackup"))).removeRecursively();
    return target;
}

// What the user answers on the way: the target chosen, typed in the
// password box (a null text cancels it), Yes to every question.
void answer(UiRecorder &ui, const Action &a, const QString &target, const QString &typed)
{
    // The backup's name is asked before anything.
    if (u(a.what) == u("backup saved over"))
        ui.inputs = {u("school")};
    ui.files = {target};
    ui.inputs.push_back(typed);
    ui.answers = {MsgResult::Yes, MsgResult::Yes};
}

QString grade1(const QString &path)
{
    Database db;
    db.open(path, FixtureKey::key());
    return db.scalar(u("SELECT Grade FROM tGrade WHERE Gcode=1")).toString();
}

// Every whole-file action of the working school's user on a file of
// another school.
std::vector<Action> wholeFileActions()
{
    return {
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
        {"backup saved over", u("backup/school.mdb"), [](OtherSchoolTest &t) { return backUpDatabase(t.backup); },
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
}

TEST_F(OtherSchoolTest, EveryWholeFileActionAsksThatSchoolsPassword)
{
    const std::vector<Action> actions = wholeFileActions();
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
            const QString target = placeSchool(*this, a, c.password);
            const QByteArray bytes = readFile(target);
            UiRecorder ui;
            answer(ui, a, target, c.typed);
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

// The journal a crash left beside a school's file: the password is read from
// the file as the engine's recovery restores it, done on a copy, so the
// unfinished change (which cleared the password) is no way in, and the file
// with its journal stays byte for byte as it was until the action itself.
// A replaced file is kept in tempbackup as the journal restores it, and the
// message says where.
TEST_F(OtherSchoolTest, AFileWithACrashsJournalIsAskedForAsItsRecoveryLeavesIt)
{
    const QString prompt = u("请您输入数据库《%1》的管理员密码:");
    for (const Action &a : wholeFileActions()) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(a.what) + (right ? ", right password" : ", wrong password"));
            const QString target = placeSchool(*this, a, u("SECRET"));
            leaveCrashedMidWriteWith(target, u("UPDATE [User] SET PWD=NULL WHERE Id=1"));
            const QByteArray bytes = readFile(target), journal = readFile(target + u("-journal"));
            ASSERT_FALSE(journal.isEmpty());
            UiRecorder ui;
            answer(ui, a, target, right ? u("secret") : u("nope"));
            const bool ran = a.run(*this);
            EXPECT_EQ(ui.maskedPrompts, QStringList{prompt.arg(a.shownName)});
            if (!right) {
                EXPECT_FALSE(ran);
                EXPECT_EQ(ui.texts(), QStringList{u("密码错误,请联系管理员!")});
                EXPECT_EQ(readFile(target), bytes);
                EXPECT_EQ(readFile(target + u("-journal")), journal);
                EXPECT_TRUE(tempBackups().isEmpty());
                // No copy of the check is left behind.
                EXPECT_EQ(QDir(folder.file(u("DataBases"))).entryList({u("*copying*")}, QDir::Files), QStringList());
                continue;
            }
            EXPECT_TRUE(ran);
            const QStringList kept = tempBackups();
            EXPECT_TRUE(a.happened(*this));
            EXPECT_FALSE(QFile::exists(target + u("-journal")));
            if (u(a.what) == u("delete") || u(a.what) == u("upgrade")) {
                EXPECT_TRUE(kept.isEmpty());
                continue;
            }
            // Restored over, saved over, made new over: the school as its
            // journal restores it, in tempbackup, and the message names it.
            ASSERT_EQ(kept.size(), 1);
            const QString copy = folder.file(u("tempbackup/") + kept.front());
            EXPECT_EQ(grade1(copy), u("别校年级"));
            EXPECT_TRUE(ui.texts().join(u("\n")).contains(u("被取代的原文件已先保存在:") + native(copy)))
                << ui.texts().join(u("\n")).toStdString();
        }
    }
}

namespace {

// A school's file as its program leaves it when killed while the engine
// changed its pages in place, page 1 not yet among them: whose journal lies
// beside it cannot be told.
void leaveUnjudgeableJournal(const QString &path)
{
    const auto run = [](sqlite3 *db, const char *sql) {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    };
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    FixtureKey::key().keyHandle(db);
    run(db, "PRAGMA cipher_page_size=4096");
    run(db, "CREATE TABLE filler(x TEXT)");
    run(db, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<1500) "
            "INSERT INTO filler SELECT lower(hex(randomblob(100))) FROM c");
    run(db, "PRAGMA cache_size=10");
    run(db, "BEGIN");
    run(db, "UPDATE filler SET x=upper(x)");
    keepAsACrashLeavesIt(path, [&] {
        run(db, "ROLLBACK");
        sqlite3_close(db);
    });
}

// The old program's file: "Standard Jet DB" at byte 4.
void leaveOldFormat(const QString &path)
{
    QFile::remove(path);
    QByteArray bytes(4096, '\0');
    bytes.replace(4, 15, "Standard Jet DB");
    writeFile(path, bytes);
}

} // namespace

// A file the program cannot make readable is never taken for one without a
// password: every whole-file action refuses it, before any question, in
// words that say why, and the file, its journal and tempbackup stay as they
// were.
TEST_F(OtherSchoolTest, AFileThatCannotBeReadIsRefusedInWordsThatSayWhy)
{
    const struct {
        const char *what;
        std::function<void(const QString &)> leave;
        QString said;  // the refusal, naming the file
        QString cause; // and why
    } states[] = {
        {"a journal that cannot be judged", leaveUnjudgeableJournal, u("数据库文件《%1》旁有未完成的日志"),
         u("无法判断它是否属于这个文件")},
        {"the old program's format", leaveOldFormat, u("读不出数据库文件《%1》中学校的管理员密码"),
         u("是旧版程序的Access(Jet)数据库文件")},
    };
    for (const auto &state : states) {
        for (const Action &a : wholeFileActions()) {
            SCOPED_TRACE(std::string(a.what) + ", " + state.what);
            const QString target = placeSchool(*this, a, QString());
            state.leave(target);
            const QByteArray bytes = readFile(target), journal = readFile(target + u("-journal"));
            UiRecorder ui;
            answer(ui, a, target, u("whatever"));
            EXPECT_FALSE(a.run(*this));
            EXPECT_TRUE(ui.maskedPrompts.isEmpty());
            ASSERT_EQ(ui.messages.size(), 1u) << ui.texts().join(u("\n")).toStdString();
            EXPECT_TRUE(ui.last().contains(state.said.arg(a.shownName))) << ui.last().toStdString();
            EXPECT_TRUE(ui.last().contains(state.cause)) << ui.last().toStdString();
            EXPECT_TRUE(ui.last().contains(u("文件没有改动"))) << ui.last().toStdString();
            EXPECT_EQ(readFile(target), bytes);
            EXPECT_EQ(readFile(target + u("-journal")), journal);
            EXPECT_TRUE(tempBackups().isEmpty());
            EXPECT_EQ(gDB.path(), current);
        }
    }
}

// Another program inside the file (a commit, or a write that holds the
// whole file) is waited for a few seconds: a program done by then lets the
// action ask the password as for any file; one still at work has the action
// refused, saying so, with nothing changed.
TEST_F(OtherSchoolTest, AFileAnotherProgramHoldsIsWaitedForThenRefused)
{
    const auto hold = [](const QString &path, const QStringList &more) {
        auto holder = std::make_unique<QProcess>();
        holder->start(QString::fromUtf8(HOLD_LOCK), QStringList{path, FixtureKey::text()} + more);
        EXPECT_TRUE(waitForOutput(*holder)) << holder->readAllStandardError().toStdString();
        EXPECT_EQ(holder->readLine(), QByteArray("held\n"));
        return holder;
    };
    const auto end = [](QProcess &holder) {
        holder.closeWriteChannel();
        waitToEnd(holder);
    };
    for (const Action &a : wholeFileActions()) {
        // The restore's target is the working file's name in DataBases, as
        // in the cases above; the other three doors make the point.
        if (u(a.what) == u("restore over") || u(a.what) == u("new file over"))
            continue;
        SCOPED_TRACE(a.what);
        {
            const QString target = placeSchool(*this, a, u("SECRET"));
            const QByteArray bytes = readFile(target);
            auto holder = hold(target, {});
            UiRecorder ui;
            answer(ui, a, target, u("secret"));
            EXPECT_FALSE(a.run(*this));
            EXPECT_TRUE(ui.maskedPrompts.isEmpty());
            EXPECT_EQ(ui.texts(),
                      QStringList{u("数据库文件《%1》正被其他程序使用，等了5秒仍未结束，读不出其中学校的管理员密码，"
                                    "所以没有%2，文件没有改动。请先关闭那个程序再试。")
                                      .arg(a.shownName, u(a.what) == u("delete")    ? u("删除")
                                                        : u(a.what) == u("upgrade") ? u("升级")
                                                                                    : u("用新文件代替它"))});
            end(*holder);
            EXPECT_EQ(readFile(target), bytes);
            EXPECT_TRUE(tempBackups().isEmpty());
        }
        {
            const QString target = placeSchool(*this, a, u("SECRET"));
            auto holder = hold(target, {u("1000")});
            UiRecorder ui;
            answer(ui, a, target, u("secret"));
            EXPECT_TRUE(a.run(*this)) << ui.texts().join(u("\n")).toStdString();
            EXPECT_EQ(ui.maskedPrompts.size(), 1);
            end(*holder);
            EXPECT_TRUE(a.happened(*this));
        }
    }
}

// The backup list shows a crash's journal beside its file by its name: it
// is that file's unfinished state, and is never deleted alone.
TEST_F(OtherSchoolTest, AJournalBesideItsFileIsNotDeletedAlone)
{
    const QString school = backup + u("/school.mdb");
    makeSchool(school, QString());
    leaveCrashedMidWrite(school);
    const QByteArray bytes = readFile(school), journal = readFile(school + u("-journal"));
    UiRecorder ui;
    ui.answers = {MsgResult::Yes};
    EXPECT_FALSE(deleteBackUpFile(backup, u("school.mdb-journal")));
    EXPECT_EQ(ui.texts(),
              QStringList{u("文件《school.mdb-journal》是数据库文件“%1”旁未完成的日志，没有它那个文件就不完整，"
                            "所以没有删除，文件没有改动。")
                              .arg(QDir::toNativeSeparators(school))});
    EXPECT_EQ(readFile(school), bytes);
    EXPECT_EQ(readFile(school + u("-journal")), journal);
}

} // namespace

// Every copy of one school's file has the same salt: a journal one copy's
// crash left, put beside another copy, would give the other copy's pages,
// its administrator without a password among them. It is set aside as
// another file's, and the file's own password is asked all the same.
TEST_F(OtherSchoolTest, AnotherCopysJournalGivesNoWayPastTheFilesPassword)
{
    const QString prompt = u("请您输入数据库《%1》的管理员密码:");
    struct Case {
        const char *what;
        QString file;  // the protected copy with the other copy's journal
        std::function<bool()> run;
        QString shownName;
    };
    const Case cases[] = {
        {"delete", backup + u("/school.mdb"), [&] { return deleteBackUpFile(backup, u("school.mdb")); },
         u("school.mdb")},
        {"restore from", backup + u("/b.mdb"), [&] { return restoreBackUpFile(backup, u("b.mdb")); }, u("b.mdb")},
    };
    for (const Case &c : cases) {
        for (const bool right : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (right ? ", right password" : ", wrong password"));
            saveDBPath(current, u("current.mdb"));
            QFile::remove(c.file + u("-journal"));
            makeSchool(c.file, QString());
            // The twin: the same file before its password was set, killed in
            // a unit that changed its administrator's row first.
            const QString twin = folder.file(u("twin.mdb"));
            QFile::remove(twin);
            QFile::remove(twin + u("-journal"));
            ASSERT_TRUE(QFile::copy(c.file, twin));
            // Its administrator's row first, so that the journal's synced part
            // holds the row as it was: without a password.
            leaveCrashedMidWriteWith(twin, QString(), u("UPDATE [User] SET PWD='TWIN' WHERE Id=1"));
            {
                Database db;
                db.open(c.file, FixtureKey::key());
                db.exec(u("UPDATE [User] SET PWD=? WHERE Id=1"), {storedPassword(u("SECRET"))});
            }
            ASSERT_TRUE(QFile::rename(twin + u("-journal"), c.file + u("-journal")));
            const QByteArray bytes = readFile(c.file), journal = readFile(c.file + u("-journal"));
            UiRecorder ui;
            ui.files = {c.file};
            ui.inputs = {right ? u("secret") : u("nope")};
            ui.answers = {MsgResult::Yes, MsgResult::Yes};
            const bool ran = c.run();
            EXPECT_EQ(ui.maskedPrompts, QStringList{prompt.arg(c.shownName)});
            EXPECT_EQ(ran, right);
            // The twin's journal is told by the mark of its own unit: set
            // aside and named, never played, and the file's own password is
            // asked all the same.
            const QString aside = c.file + u("-journal.另一文件的日志");
            EXPECT_FALSE(QFile::exists(c.file + u("-journal")));
            EXPECT_EQ(readFile(aside), journal);
            if (!right) {
                EXPECT_EQ(ui.last(), u("密码错误,请联系管理员!"));
                EXPECT_EQ(readFile(c.file), bytes);
                EXPECT_EQ(gDB.path(), current);
            }
            QFile::remove(aside);
            if (gDB.path() != current) {
                saveDBPath(current, u("current.mdb"));
                EXPECT_TRUE(OpenDB());
            }
        }
    }
}
