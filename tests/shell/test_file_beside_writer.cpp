// The check of the program's file while another copy of the program writes
// to it, and a file changed between its check and its opening.

#include "DbFilesFixture.h"
#include "FixtureKey.h"
#include "shell/DbCopies.h"
#include "shell/FilePlacing.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another copy of the program at work on path: rows added and removed one
// commit at a time, as an import commits, until it is ended. Its commits
// are counted where the test sees them.
class Writer {
public:
    explicit Writer(const QString &path)
    {
        m_commits = static_cast<long *>(
            ::mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        *m_commits = 0;
        m_pid = ::fork();
        if (m_pid == 0) {
            try {
                Database db;
                db.open(path, FixtureKey::key());
                for (;;) {
                    for (int i = 0; i < 50; ++i, ++*m_commits)
                        db.exec(u("INSERT INTO [TXL]([XLName]) VALUES(?)"), {u("写入%1").arg(i)});
                    for (int i = 0; i < 50; ++i, ++*m_commits)
                        db.exec(u("DELETE FROM [TXL] WHERE [XLName]=?"), {u("写入%1").arg(i)});
                }
            } catch (...) {
            }
            ::_exit(1);
        }
    }
    ~Writer()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::munmap(m_commits, sizeof(long));
    }
    long commits() const { return *m_commits; }
    // Whether it still writes: a writer kept waiting past its limit gives up.
    bool writing() const
    {
        int status = 0;
        return ::waitpid(m_pid, &status, WNOHANG) == 0;
    }
    void waitForCommits(long n) const
    {
        for (int i = 0; i < 2000 && commits() < n && writing(); ++i)
            ::usleep(5000);
    }

private:
    pid_t m_pid = -1;
    long *m_commits = nullptr;
};

// Rewrites the middle page of path in place and sets its modification time
// back: only the change time shows it.
void damageInPlaceKeepingItsTime(const QString &path)
{
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 4096 / 2 * 4096 + 100);
        f.write(QByteArray(4096 - 100, '\x5a'));
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

struct FileBesideWriter : DbFilesFixture {};

} // namespace

// Start-up's check and 打开's check and open, over and over beside a copy
// that commits without a pause: every one opens the file, none calls it
// damaged or changed, and the writer goes on writing.
TEST_F(FileBesideWriter, ASoundFileOpensWhileAnotherCopyCommits)
{
    const QString path = makeDatabase(u("shared.mdb"));
    Writer writer(path);
    writer.waitForCommits(20);
    ASSERT_TRUE(writer.writing());
    const long before = writer.commits();
    for (int i = 0; i < 12; ++i) {
        Database db;
        QString why;
        if (i % 2 == 0) {
            EXPECT_TRUE(openDatabaseFile(db, path, &why, PageCheck::Quick)) << why.toStdString();
        } else {
            JudgedFile judged;
            why = outsideDatabaseProblem(path, PageCheck::Integrity, &judged);
            EXPECT_EQ(why, QString());
            EXPECT_TRUE(openDatabaseFile(db, judged, &why)) << why.toStdString();
        }
        EXPECT_TRUE(db.isOpen());
    }
    EXPECT_TRUE(writer.writing());
    EXPECT_GT(writer.commits(), before);
}

// A writer's journal lives only while it commits: one gone between seeing
// it and opening it is a commit that ended, not a file that cannot be read.
// Start-up refused the school's file with "无法读取文件“…-journal”：文件不存在".
TEST_F(FileBesideWriter, AJournalThatEndsWhileLookedAtIsNoUnreadableFile)
{
    const QString path = makeDatabase(u("shared.mdb"));
    Writer writer(path);
    writer.waitForCommits(20);
    ASSERT_TRUE(writer.writing());
    QStringList said;
    for (int i = 0; i < 20000 && said.size() < 3; ++i)
        if (const QString why = unreadableFileProblem(path); !why.isEmpty())
            said << why;
    EXPECT_EQ(said, QStringList());
    EXPECT_TRUE(writer.writing());
}

// A file judged sound, then rewritten in place with its modification time
// set back, is judged again when it is opened, and refused as damaged.
TEST_F(FileBesideWriter, AFileRewrittenWithItsTimeSetBackIsJudgedAgain)
{
    const QString path = makeDatabase(u("school.mdb"));
    JudgedFile judged;
    ASSERT_EQ(outsideDatabaseProblem(path, PageCheck::Integrity, &judged), QString());
    damageInPlaceKeepingItsTime(path);
    Database db;
    QString why;
    EXPECT_FALSE(openDatabaseFile(db, judged, &why));
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(why.contains(u("已损坏"))) << why.toStdString();
}
