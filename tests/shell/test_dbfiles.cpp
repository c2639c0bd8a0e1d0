/*
 * Runs the file choices of the shell against real database files: picking a file for a new
 * database or an export, opening another database, and exporting one exam. UiRecorder supplies the
 * answers to the dialogs and records what was shown, so a test fills its queues first, calls the
 * function, then compares messages, prompts and files. The tests share the state the program
 * itself keeps: the open database gDB, the recorded path line, and the folder with current.mdb and
 * its tempbackup. Exports run in two steps, chooseDBFileToSave for the path and exportToMdb for
 * the contents. Refusals and failures are checked by comparing this state, or dumps of the files,
 * before and after.
 */
#include "DbFilesFixture.h"
#include "FatImage.h"
#include "FixtureKey.h"
#include "shell/DbFiles.h"
#include "shell/Passwords.h"
#include "shell/Paths.h"
#include "shell/Users.h"

#include <QFile>

#include <unistd.h>

namespace {

// The tail of the overwrite question, starting at the closing title mark. Tests put "数据库文件《" and
// the file name in front of it.
const QString kExists = u("》已存在，要用新文件代替该文件吗?");

// ---------------------------------------------------------------- new file

using NewFileTest = DbFilesFixture;

// A null path stands for a cancelled dialog. The result must be false with the output path still
// empty, and neither the recorded path line nor gDB may move.
TEST_F(NewFileTest, CancellingChangesNothing)
{
    const QString before = dbPathLine();
    UiRecorder ui;
    ui.files = {QString()};
    QString made;
    EXPECT_FALSE(chooseDBFileToSave(u("默认"), made, false));
    // An ASSERT, because the next line takes element 0 and would read past an empty list.
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const FileRequest &r = ui.fileRequests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, u("指定位置保存数据库"));
    EXPECT_EQ(r.filter, u("Acess文件(*.mdb)|*.mdb"));
    EXPECT_EQ(r.folder, folder.path());
    EXPECT_EQ(r.fileName, u("默认"));
    EXPECT_TRUE(made.isEmpty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(dbPathLine(), before);
    EXPECT_EQ(gDB.path(), current);
}

TEST_F(NewFileTest, TheWorkingDatabaseIsRefusedAndLeftUntouched)
{
    const QByteArray bytes = readFile(current);
    UiRecorder ui;
    // No answer is queued: the refusal has to come before the overwrite question, and the single
    // expected message proves that the question was not asked.
    ui.files = {current};
    QString made;
    EXPECT_FALSE(chooseDBFileToSave(QString(), made, false));
    EXPECT_EQ(ui.texts(), QStringList{u("current.mdb是当前系统数据库文件,不能被取代!请您另换一个文件名字!")});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(readFile(current), bytes);
    EXPECT_TRUE(tempBackups().isEmpty());
}

// The working database reached under another name: a path with "./", a
// symbolic link, a hard link (as a folder on a drive that ignores case also
// gives one file two names).
TEST_F(NewFileTest, TheWorkingDatabaseIsRefusedUnderEveryName)
{
    const QString symlink = folder.file(u("alias.mdb"));
    const QString hardlink = folder.file(u("same.mdb"));
    ASSERT_TRUE(QFile::link(current, symlink));
    // Qt has no call for hard links, hence the POSIX one with encoded names. Unlike a symbolic
    // link, a hard link resolves to its own path, so comparing canonical paths cannot reveal that
    // same.mdb is current.mdb; the files themselves have to be compared.
    ASSERT_EQ(::link(QFile::encodeName(current).constData(), QFile::encodeName(hardlink).constData()), 0);
    const QByteArray bytes = readFile(current);
    const QString before = dbPathLine();
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"dot", folder.path() + u("/./current.mdb")},
        {"symbolic link", symlink},
        {"hard link", hardlink},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UiRecorder ui;
        ui.files = {c.path};
        // Yes is ready on purpose. If the overwrite question were asked, the replacement would go
        // ahead and the byte comparisons below would show it.
        ui.answers = {MsgResult::Yes};
        QString made;
        EXPECT_FALSE(chooseDBFileToSave(QString(), made, false));
        // The refusal names the file as the user chose it, for example alias.mdb, and not the
        // working database behind it.
        EXPECT_EQ(ui.texts(), QStringList{fileTitle(c.path) + u("是当前系统数据库文件,不能被取代!请您另换一个文件名字!")});
        EXPECT_EQ(readFile(current), bytes);
        EXPECT_EQ(readFile(c.path), bytes);
        EXPECT_EQ(dbPathLine(), before);
    }
    EXPECT_TRUE(tempBackups().isEmpty());
}

// On a stick's FAT, which folds letter case and lends each name it is asked
// for a number of its own, "SCHOOL.MDB" is the school.mdb in use there.
TEST_F(NewFileTest, OnAStickTheWorkingDatabaseIsRefusedInAnyLetterCase)
{
    const FatImage stick(folder.file(u("stick")));
    if (!stick.mounted())
        GTEST_SKIP() << "no FAT file system to mount here: " << stick.why().toStdString();
    const QString school = stick.file(u("school.mdb"));
    ASSERT_TRUE(QFile::copy(current, school));
    // OpenDB takes its file from the recorded path, so the path is saved first. The assertion on
    // gDB.path() confirms that the stick's copy is now the working database.
    saveDBPath(school, u("school.mdb"));
    ASSERT_TRUE(OpenDB());
    ASSERT_EQ(gDB.path(), school);
    const QByteArray bytes = readFile(school);
    for (const char *typed : {"SCHOOL.MDB", "School.mdb"}) {
        SCOPED_TRACE(typed);
        UiRecorder ui;
        ui.files = {stick.file(u(typed))};
        ui.answers = {MsgResult::Yes};
        QString made;
        EXPECT_FALSE(chooseDBFileToSave(QString(), made, false));
        EXPECT_EQ(ui.texts(), QStringList{u(typed) + u("是当前系统数据库文件,不能被取代!请您另换一个文件名字!")});
        EXPECT_EQ(readFile(school), bytes);
        EXPECT_EQ(gDB.path(), school);
    }
    EXPECT_TRUE(tempBackups().isEmpty());
    // The stick is local to this body and goes away at its end, so gDB must let go of its file
    // there first.
    gDB.close();
}

// Three choices of the same file in a row: No, Yes for an export, Yes for a new database. The
// order matters, since the later steps rely on what the earlier ones left in other.mdb and in
// tempbackup. A recorder per step keeps the message lists apart.
TEST_F(NewFileTest, AnotherFileIsReplacedOnlyOnYesAndKeptInTempbackup)
{
    const QString other = folder.file(u("other.mdb"));
    writeFile(other, "first");
    const QString before = dbPathLine();
    {
        UiRecorder ui;
        ui.files = {other};
        ui.answers = {MsgResult::No};
        QString made;
        EXPECT_FALSE(chooseDBFileToSave(QString(), made, false));
        EXPECT_EQ(ui.texts(), QStringList{u("数据库文件《other.mdb") + kExists});
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
        EXPECT_EQ(readFile(other), QByteArray("first"));
        EXPECT_TRUE(tempBackups().isEmpty());
        EXPECT_EQ(dbPathLine(), before);
    }
    // Yes for an export: nothing is written until the export has its file,
    // which then replaces the file there, keeping a copy.
    QByteArray exported;
    {
        UiRecorder ui;
        ui.files = {other};
        ui.answers = {MsgResult::Yes};
        QString made;
        // The last argument says that the file is for an export. The choice then just confirms the
        // path: the old content, the backups and the path line stay as they were until exportToMdb
        // runs.
        EXPECT_TRUE(chooseDBFileToSave(QString(), made, true));
        EXPECT_EQ(made, other);
        EXPECT_EQ(readFile(other), QByteArray("first"));
        EXPECT_TRUE(tempBackups().isEmpty());
        EXPECT_TRUE(exportToMdb(Exam::of(u("2024~2025学年"), u("上学期"), u("期中考"), u("初一年")), made));
        // The first copy takes the plain name other.mdb. The next step finds that name used and
        // gets other(2).mdb, so the earlier copy is not overwritten.
        EXPECT_EQ(tempBackups(), QStringList{u("other.mdb")});
        EXPECT_EQ(dbPathLine(), before);
        exported = readFile(other);
    }
    // Yes for a new database: the export it replaces keeps a copy of its own.
    {
        UiRecorder ui;
        ui.files = {other};
        ui.answers = {MsgResult::Yes};
        QString made;
        // With false the call itself builds the database and records its path, and a second
        // message tells where the replaced file was kept.
        EXPECT_TRUE(chooseDBFileToSave(QString(), made, false));
        EXPECT_EQ(dbPathLine(), other + u(",other.mdb"));
        EXPECT_EQ(made, other);
        EXPECT_EQ(ui.texts(), QStringList({u("数据库文件《other.mdb") + kExists,
                                           u("数据库文件《other.mdb》已用新文件代替。\n被取代的原文件已先保存在:")
                                               + native(folder.file(u("tempbackup/other(2).mdb")))}));
    }
    EXPECT_EQ(tempBackups(), list({"other(2).mdb", "other.mdb"}));
    EXPECT_EQ(readFile(folder.file(u("tempbackup/other.mdb"))), QByteArray("first"));
    EXPECT_EQ(readFile(folder.file(u("tempbackup/other(2).mdb"))), exported);

    // A complete new database, recorded; gDB stays on the working one.
    EXPECT_EQ(dbPathLine(), other + u(",other.mdb"));
    EXPECT_EQ(gDB.path(), current);
    Database made;
    made.open(other, FixtureKey::key());
    EXPECT_EQ(made.tables(), gDB.tables());
    EXPECT_EQ(made.scalar(u("SELECT count(*) FROM tGrade")).toInt(), 12);
    // Files matching *.building-* are unfinished databases; none may remain once the new one is in
    // place.
    EXPECT_EQ(QDir(folder.path()).entryList({u("*.building-*")}, QDir::Files), QStringList());
}

// The name is typed without an extension and comes back with .mdb added. No file stands under the
// completed name, so there is no question to answer.
TEST_F(NewFileTest, TheExportsFileKeepsThePathFileAndGetsTheSuffix)
{
    const QString before = dbPathLine();
    UiRecorder ui;
    // The proposed name, accepted as it stands.
    ui.files = {folder.file(u("2024~2025学年上学期期中考"))};
    QString made;
    EXPECT_TRUE(chooseDBFileToSave(u("2024~2025学年上学期期中考"), made, true));
    EXPECT_EQ(ui.fileRequests[0].fileName, u("2024~2025学年上学期期中考"));
    EXPECT_EQ(made, folder.file(u("2024~2025学年上学期期中考.mdb")));
    EXPECT_FALSE(QFile::exists(made)); // the export makes it
    EXPECT_EQ(dbPathLine(), before);
    EXPECT_TRUE(ui.messages.empty());
}

// ---------------------------------------------------------------- open file

struct OpenFileTest : DbFilesFixture {
    QString other;
    void SetUp() override
    {
        DbFilesFixture::SetUp();
        other = makeDatabase(u("other.mdb"));
    }
    // Stores the password value of user 1 as given, so a case can plant either a hash or old clear
    // text. It works through a connection of its own and leaves gDB on the working database.
    void setAdminPwd(const QVariant &stored)
    {
        Database db;
        db.open(other, FixtureKey::key());
        db.exec(u("UPDATE [User] SET PWD=? WHERE Id=1"), {stored});
    }
    // The state after a refused or cancelled open: the same path line, and gDB still open on the
    // working database. A failed attempt must not leave the program without a database.
    void expectPreviousKept(const QString &pathLine)
    {
        EXPECT_EQ(dbPathLine(), pathLine);
        EXPECT_TRUE(gDB.isOpen());
        EXPECT_EQ(gDB.path(), current);
    }
};

// The recorder gets no file at all here, which counts as a cancel just like a null path.
TEST_F(OpenFileTest, CancellingChangesNothing)
{
    const QString before = dbPathLine();
    UiRecorder ui;
    EXPECT_FALSE(openDBFile());
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_FALSE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].title, u("打开数据库文件"));
    EXPECT_EQ(ui.fileRequests[0].filter, u("Acess文件(*.mdb)|*.mdb"));
    EXPECT_EQ(ui.fileRequests[0].folder, folder.path());
    EXPECT_TRUE(ui.messages.empty());
    expectPreviousKept(before);
}

// Unlike choosing a file for a new database, a successful open changes both the recorded path and
// gDB itself.
TEST_F(OpenFileTest, AFileWithoutAdministratorPasswordOpensWithoutAQuestion)
{
    UiRecorder ui;
    ui.files = {other};
    EXPECT_TRUE(openDBFile());
    EXPECT_TRUE(ui.prompts.isEmpty());
    EXPECT_EQ(ui.texts(), QStringList{u("成功打开数据库：other.mdb")});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(dbPathLine(), other + u(",other.mdb"));
    EXPECT_EQ(gDB.path(), other);
}

TEST_F(OpenFileTest, TheAdministratorPasswordIsAskedMaskedAndCheckedWithoutCase)
{
    struct Case {
        const char *what;
        QVariant stored;     // as the file holds it
        QString typed;       // a null text cancels the box
        bool opens;
        QStringList told;    // when it does not open: a cancel is told nothing
    };
    const QStringList wrong{u("密码错误,请联系管理员!")};
    // Letter case is ignored for hashes and clear text alike: "secret" matches the stored SECRET,
    // while "secreT1" fails for its extra digit and not for its case. The last two cases separate
    // an empty answer, which is a wrong password, from a null one, which is a cancel and brings no
    // message.
    const Case cases[] = {
        {"hash, typed in lower case", storedPassword(u("SECRET")), u("secret"), true, {}},
        {"old clear text, typed in lower case", u("ABC"), u("abc"), true, {}},
        {"wrong password", storedPassword(u("SECRET")), u("secreT1"), false, wrong},
        {"empty answer", storedPassword(u("SECRET")), u(""), false, wrong},
        {"cancelled", storedPassword(u("SECRET")), QString(), false, {}},
    };
    const QString before = dbPathLine();
    {
        Database db;
        db.open(other, FixtureKey::key());
        // A recognisable rights text for the administrator, so the check after a successful open
        // can tell it from the "+初一年" of the session before.
        db.exec(u("UPDATE [User] SET AdditionalAuthority='*1*' WHERE Id=1"));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setAdminPwd(c.stored);
        // Whoever worked on the file before: a super user of that school.
        gstrUser = u("王主任");
        gstrAuthority = u("+初一年");
        UiRecorder ui;
        ui.files = {other};
        ui.inputs = {c.typed};
        EXPECT_EQ(openDBFile(), c.opens);
        EXPECT_EQ(ui.maskedPrompts, QStringList{u("请您输入数据库《other.mdb》的管理员密码:")});
        // Equal lists mean that no prompt was shown with its input readable.
        EXPECT_EQ(ui.prompts, ui.maskedPrompts);
        if (c.opens) {
            EXPECT_EQ(ui.texts(), QStringList{u("成功打开数据库：other.mdb")});
            EXPECT_EQ(gDB.path(), other);
            // Who gave the password is that file's administrator, with its
            // rights text; nothing of the session before stays.
            EXPECT_EQ(gstrUser, u("管理员"));
            EXPECT_EQ(gstrAuthority, u("*1*"));
            // Back to the working database for the next case.
            saveDBPath(current, u("current.mdb"));
            ASSERT_TRUE(OpenDB());
        } else {
            EXPECT_EQ(ui.texts(), c.told);
            for (const Message &m : ui.messages)
                EXPECT_EQ(m.icon, MsgIcon::Error);
            expectPreviousKept(before);
            EXPECT_EQ(gstrUser, u("王主任"));
            EXPECT_EQ(gstrAuthority, u("+初一年"));
        }
    }
}

TEST_F(OpenFileTest, AFileThatIsNotAScoreDatabaseIsToldAndThePreviousStays)
{
    Database empty;
    // Made with the right key, so the file opens and must be turned down for its tables instead.
    empty.create(folder.file(u("empty.mdb")), FixtureKey::key());
    empty.exec(u("CREATE TABLE t(x)"));
    empty.close();
    Database otherKey;
    otherKey.create(folder.file(u("otherkey.mdb")), DbKey(u("another key")));
    otherKey.exec(u("CREATE TABLE t(x)"));
    otherKey.close();
    writeFile(folder.file(u("text.mdb")), "just some text, not a database at all................");
    QByteArray jet(2048, '\0');
    // Bytes 4 to 18 take the 15 characters that mark an Access file of the Jet engine. Length for
    // length, the array stays at 2048 bytes. The message must speak of the older program and not
    // of an unknown file.
    jet.replace(4, 15, "Standard Jet DB");
    writeFile(folder.file(u("old.mdb")), jet);

    struct Case {
        const char *file;
        const char *said; // part of the message
    };
    const Case cases[] = {
        {"text.mdb", "不是本程序的数据库文件"},
        {"otherkey.mdb", "密码不对"},
        {"old.mdb", "旧版程序"},
        {"missing.mdb", "不存在"},
        {"empty.mdb", "缺少数据表"},
    };
    const QString before = dbPathLine();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        UiRecorder ui;
        ui.files = {folder.file(u(c.file))};
        EXPECT_FALSE(openDBFile());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().contains(u(c.said))) << ui.last().toStdString();
        // These files are turned down before the administrator password is asked for.
        EXPECT_TRUE(ui.prompts.isEmpty());
        expectPreviousKept(before);
    }
    // SQLite by default creates a file that is not there when it opens it; the failed attempt must
    // not have left an empty database behind.
    EXPECT_FALSE(QFile::exists(folder.file(u("missing.mdb"))));
}

// ---------------------------------------------------------------- export

struct ExportTest : DbFilesFixture {
    const QString year = u("2024~2025学年");
    const QString lastYear = u("2023~2024学年");

    // Fills the working database so that a wrong filter shows. Beside the exam to be exported
    // stand rows of other exams, and the tables that are left out of an export get recognisable
    // values too.
    void SetUp() override
    {
        DbFilesFixture::SetUp();
        // A subject the user added, with its column in the score tables.
        gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,0)"), {u("书法")});
        for (const char *t : {"tHSR", "tABSR"})
            gDB.addColumn(u(t), FieldDef::text(u("书法"), 10, true));
        // Counters that stand past their highest row.
        gDB.exec(u("INSERT INTO tGrade(Grade) VALUES (?)"), {u("高五年")});
        gDB.exec(u("DELETE FROM tGrade WHERE Grade=?"), {u("高五年")});
        for (int i = 1; i <= 4; ++i)
            gDB.exec(u("INSERT INTO tStu(StName) VALUES (?)"), {u("学生%1").arg(i)});
        // The counter in sqlite_sequence stays at 4 while the highest row left is 3. A copy that
        // derived the counter from its rows would give Id 4 out a second time.
        gDB.exec(u("DELETE FROM tStu WHERE Id=4"));

        // Exam key: year, semester, exam type, grade code.
        struct Row { int id; const char *year, *xq, *tt; int grade; };
        // The first two rows belong to the exam the tests export. The other four each differ from
        // it in one part of the key: exam type, grade, semester, year. A filter that forgot one of
        // these columns would therefore pick up an extra row.
        const Row scores[] = {{1, "2024~2025学年", "上学期", "期中考", 1}, {2, "2024~2025学年", "上学期", "期中考", 1},
                              {1, "2024~2025学年", "上学期", "期末考", 1}, {3, "2024~2025学年", "上学期", "期中考", 2},
                              {1, "2024~2025学年", "下学期", "期中考", 1}, {1, "2023~2024学年", "上学期", "期中考", 1}};
        for (const Row &r : scores) {
            // The mark is built from the student's number, 91 for student 1 and 92 for student 2,
            // so a test can tell whose score arrived.
            const QVariantList v{r.id, u(r.year), u(r.xq), u(r.tt), r.grade, u("9%1").arg(r.id)};
            gDB.exec(u("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,书法) VALUES (?,?,?,?,?,?)"), v);
            gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,书法) VALUES (?,?,?,?,?,?)"), v);
            for (const char *t : {"tHSRex", "MoreSR", "tavgpm", "tClsx", "tePingGuBiao", "SetTongjifanWei"})
                gDB.exec(u("INSERT INTO %1(Year,XueQi,TestT,Grade) VALUES (?,?,?,?)").arg(u(t)),
                         {u(r.year), u(r.xq), u(r.tt), r.grade});
            // GradeID is the grade whose rooms are arranged and Grade is the student's own. They
            // agree here; the row after the loop sets them apart.
            gDB.exec(u("INSERT INTO tKaoShiBianPai(ID,Year,XueQi,testt,GradeID,Grade) VALUES (?,?,?,?,?,?)"),
                     {r.id, u(r.year), u(r.xq), u(r.tt), r.grade, r.grade});
            gDB.exec(u("INSERT INTO tKaoShiCanShu(KaoShiName,Year,Xueqi,testt,Grade) VALUES (?,?,?,?,?)"),
                     {u("第%1考场").arg(r.id), u(r.year), u(r.xq), u(r.tt), r.grade});
        }
        // A student of grade 2 seated in grade 1's rooms.
        gDB.exec(u("INSERT INTO tKaoShiBianPai(ID,Year,XueQi,testt,GradeID,Grade) VALUES (3,?,?,?,1,2)"),
                 {year, u("上学期"), u("期中考")});
        // Class rolls of two years and two grades.
        for (const auto &[id, y, g] : std::vector<std::tuple<int, QString, int>>{
                 {1, year, 1}, {2, year, 1}, {3, year, 2}, {1, lastYear, 1}})
            gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls) VALUES (?,?,?,1)"), {id, y, g});
        gDB.exec(u("INSERT INTO backUptXNCN(ID,Year,Grade) VALUES (1,?,1)"), {year});
        gDB.exec(u("INSERT INTO School(name) VALUES (?)"), {u("第一中学")});
        // A limit of 120 in every row makes copied limits easy to spot in a target.
        gDB.exec(u("UPDATE tsubdim SET Maxs=120"));
        // A row of last year: tte is copied whole, so this row has to arrive although the exam is
        // of another year.
        gDB.exec(u("INSERT INTO tte(year,grade,cls,语文) VALUES (?,1,1,?)"), {lastYear, u("王老师")});
    }

    // Returns just a path; the file appears with the first export. EXPECT is used because gtest's
    // ASSERT macros return without a value and do not compile in a function that returns one.
    QString makeTarget()
    {
        UiRecorder ui;
        ui.files = {folder.file(u("导出.mdb"))};
        QString target;
        EXPECT_TRUE(chooseDBFileToSave(year + u("上学期期中考"), target, true));
        return target;
    }
};

TEST_F(ExportTest, TheTargetHoldsTheExamsRowsAndTheWholeReferenceTables)
{
    const QStringList sourceBefore = databaseDump(gDB);
    const QString target = makeTarget();
    QStringList fresh;
    {
        Database t;
        // The template gives the expected table list, so a table added to the program later needs
        // no change here.
        t.open(templateDatabase(), FixtureKey::key());
        fresh = t.tables();
    }
    UiRecorder ui;
    EXPECT_TRUE(exportToMdb(Exam::of(year, u("上学期"), u("期中考"), u("初一年")), target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(databaseDump(gDB), sourceBefore);
    EXPECT_EQ(gDB.path(), current);

    Database out;
    out.open(target, FixtureKey::key());
    // The program's own tables, nothing left over from the copy.
    EXPECT_EQ(out.tables(), fresh);

    const QString exam = u(" WHERE Year=? AND XueQi=? AND TestT=? AND Grade=?");
    // The exam is asked for by grade name, 初一年, but the rows carry its code, 1.
    const QVariantList key{year, u("上学期"), u("期中考"), 1};
    for (const char *t : {"tHSR", "tABSR", "tHSRex", "MoreSR", "tavgpm", "tClsx", "tePingGuBiao", "SetTongjifanWei"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tableRows(out, u(t)), tableRows(gDB, u(t), exam, key));
        // Comparing the two sides alone would also pass if both were empty. The seed gives two
        // matching rows in each of these tables.
        EXPECT_EQ(tableRows(out, u(t)).size(), 2);
    }
    // The subject column the user added came along with its scores.
    EXPECT_EQ(out.scalar(u("SELECT group_concat(书法) FROM (SELECT 书法 FROM tHSR ORDER BY ID)")).toString(),
              u("91,92"));
    // The arrangement of grade 1's rooms, with the grade 2 student seated there.
    EXPECT_EQ(tableRows(out, u("tKaoShiBianPai")),
              tableRows(gDB, u("tKaoShiBianPai"), u(" WHERE Year=? AND XueQi=? AND TestT=? AND GradeID=?"), key));
    // The seat of student 3 has GradeID 1 and Grade 2. Filtering by Grade would lose it, and the
    // same student's seat in grade 2's own rooms must stay out, which leaves one.
    EXPECT_EQ(out.scalar(u("SELECT count(*) FROM tKaoShiBianPai WHERE Grade=2")).toInt(), 1);
    // The rooms of the exam for every grade; the class rolls of the year and grade.
    EXPECT_EQ(tableRows(out, u("tKaoShiCanShu")).size(), 3);
    EXPECT_EQ(tableRows(out, u("tXNCN")),
              tableRows(gDB, u("tXNCN"), u(" WHERE Year=? AND Grade=?"), {year, 1}));

    // Whole tables keep their rows and counters, so codes and IDs match.
    for (const char *t : {"tStu", "tGrade", "tsubs", "testt", "txueqi", "TXL", "User", "iniSetting", "tte"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tableRows(out, u(t)), tableRows(gDB, u(t)));
    }
    for (const char *t : {"tStu", "tGrade"})
        EXPECT_EQ(out.scalar(u("SELECT seq FROM sqlite_sequence WHERE name=?"), {u(t)}),
                  gDB.scalar(u("SELECT seq FROM sqlite_sequence WHERE name=?"), {u(t)}))
            << t;
    // Left out: the school's record, the limits and the backup of the rolls.
    EXPECT_TRUE(tableRows(out, u("School")).isEmpty());
    EXPECT_EQ(out.scalar(u("SELECT count(*) FROM tsubdim WHERE Maxs=120")).toInt(), 0);
    // The target keeps the limits of a new database; without this check an empty table would pass
    // the one above.
    EXPECT_GT(out.scalar(u("SELECT count(*) FROM tsubdim")).toInt(), 0);
    EXPECT_TRUE(tableRows(out, u("backUptXNCN")).isEmpty());
}

// exportToMdb is called directly, without the file dialog, so it has to refuse the working
// database by itself, under a second name too.
TEST_F(ExportTest, AFailureIsReportedAndTheWorkingDatabaseIsNeverATarget)
{
    const QStringList sourceBefore = databaseDump(gDB);
    struct Case {
        const char *what;
        QString target;
        const char *grade;
        const char *said;
    };
    const QString target = makeTarget();
    // A good export stands at the target first, so the refused grade has something it could
    // damage.
    ASSERT_TRUE(exportToMdb(Exam::of(year, u("上学期"), u("期中考"), u("初一年")), target));
    const QStringList targetBefore = fileDump(target);
    const QString sameAsCurrent = folder.file(u("same.mdb"));
    ASSERT_EQ(::link(QFile::encodeName(current).constData(), QFile::encodeName(sameAsCurrent).constData()), 0);
    const Case cases[] = {
        {"the working database", current, "初一年", "当前数据库"},
        {"the working database under another name", sameAsCurrent, "初一年", "当前数据库"},
        {"a grade that does not exist", target, "初九年", "没有年级“初九年”"},
        {"a folder that does not exist", folder.file(u("none/x.mdb")), "初一年", "文件夹不存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UiRecorder ui;
        EXPECT_FALSE(exportToMdb(Exam::of(year, u("上学期"), u("期中考"), u(c.grade)), c.target));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui.last().startsWith(u("导出数据到“"))) << ui.last().toStdString();
        EXPECT_TRUE(ui.last().contains(u(c.said))) << ui.last().toStdString();
    }
    // A refused choice is no failure of the database.
    for (const Case &c : {cases[0], cases[1], cases[2]}) {
        SCOPED_TRACE(c.what);
        // exportExam throws where exportToMdb shows a message. DbError is caught ahead of AppError
        // so that a database failure lands in its own branch even if it is an AppError as well.
        try {
            exportExam(Exam::of(year, u("上学期"), u("期中考"), u(c.grade)), c.target);
            ADD_FAILURE() << "exported";
        } catch (const DbError &e) {
            ADD_FAILURE() << "refused as a database failure: " << e.what();
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(u(c.said))) << e.what();
        }
    }
    EXPECT_EQ(databaseDump(gDB), sourceBefore);
    EXPECT_EQ(fileDump(target), targetBefore);
}

// The export is built whole beside its target: a fill that fails (here a
// column an outside tool added under a name the program cannot quote) leaves
// the file that stood there, and nothing else, behind.
TEST_F(ExportTest, AFillThatFailsLeavesTheOldTargetInPlace)
{
    const QString target = makeTarget();
    ASSERT_TRUE(exportToMdb(Exam::of(year, u("上学期"), u("期中考"), u("初一年")), target));
    // Taken from a successful export. The awkward column is added after it, so just the second
    // export fails.
    const QByteArray before = readFile(target);
    const QStringList folderBefore = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    // In SQLite a name quoted with square brackets ends at the first closing bracket, so [a]b]
    // does not name this column. Double quotes can.
    gDB.exec(u("ALTER TABLE tHSR ADD COLUMN \"a]b\" TEXT"));

    UiRecorder ui;
    ui.files = {target};
    ui.answers = {MsgResult::Yes};
    QString chosen;
    ASSERT_TRUE(chooseDBFileToSave(year + u("上学期期末考"), chosen, true));
    EXPECT_FALSE(exportToMdb(Exam::of(year, u("上学期"), u("期末考"), u("初一年")), chosen));
    // The overwrite question answered with Yes, then the failure.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.last().startsWith(u("导出数据到“") + native(target) + u("”失败："))) << ui.last().toStdString();
    EXPECT_EQ(readFile(target), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), folderBefore);
    // The old file is copied to tempbackup when it is replaced, and here it did not come to that.
    EXPECT_TRUE(tempBackups().isEmpty());
}

TEST_F(ExportTest, AnExportOverAnotherKeepsTheOldOneInTempbackup)
{
    const QString target = makeTarget();
    ASSERT_TRUE(exportToMdb(Exam::of(year, u("上学期"), u("期中考"), u("初一年")), target));
    const QByteArray first = readFile(target);
    // The second export goes straight to the existing path without a new choice, so the backup is
    // the work of the export and not of the dialog.
    ASSERT_TRUE(exportToMdb(Exam::of(year, u("上学期"), u("期末考"), u("初一年")), target));
    EXPECT_EQ(tempBackups(), QStringList{u("导出.mdb")});
    EXPECT_EQ(readFile(folder.file(u("tempbackup/导出.mdb"))), first);
    Database out;
    out.open(target, FixtureKey::key());
    // One exam type in the result shows that the old file was replaced and not added to.
    EXPECT_EQ(out.scalar(u("SELECT group_concat(DISTINCT TestT) FROM tHSR")).toString(), u("期末考"));
}

} // namespace
