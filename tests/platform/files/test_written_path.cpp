// The file a write at a path lands in: every link followed to its end, also
// one whose target does not exist yet, and a name taken as the folder's file
// system takes it.

#include "FatImage.h"
#include "TestSupport.h"
#include "platform/files/WrittenPath.h"

#include <QFile>

namespace {

void symlink(const QString &target, const QString &link)
{
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

} // namespace

TEST(WrittenPath, EveryLinkIsFollowedToTheFileWritten)
{
    TempFolder tmp;
    const QString root = tmp.path();
    ASSERT_TRUE(QDir(root).mkpath(u("真")));
    writeFile(tmp.file(u("真/报表.pdf")), "old");
    // A link to a file, one that leads nowhere yet, a chain of them, a
    // folder's link, links to themselves and each other.
    symlink(u("真/报表.pdf"), tmp.file(u("到报表.pdf")));
    symlink(u("学校.mdb-wal"), tmp.file(u("悬空.pdf")));
    symlink(u("二.pdf"), tmp.file(u("一.pdf")));
    symlink(root + u("/真/新.pdf"), tmp.file(u("二.pdf")));
    symlink(u("真"), tmp.file(u("夹")));
    symlink(u("../真/../新.rtf"), tmp.file(u("真/上.rtf")));
    symlink(u("自己.pdf"), tmp.file(u("自己.pdf")));
    symlink(u("乙.pdf"), tmp.file(u("甲.pdf")));
    symlink(u("甲.pdf"), tmp.file(u("乙.pdf")));
    const struct {
        const char *what;
        QString path;
        QString file;      // empty: no file can be told
        QStringList links; // followed on the way, as named
    } cases[] = {
        {"a plain file", tmp.file(u("真/报表.pdf")), tmp.file(u("真/报表.pdf")), {}},
        {"nothing there", tmp.file(u("没有.pdf")), tmp.file(u("没有.pdf")), {}},
        {"under a folder not there", tmp.file(u("无/无.pdf")), tmp.file(u("无/无.pdf")), {}},
        {"a link to a file", tmp.file(u("到报表.pdf")), tmp.file(u("真/报表.pdf")), {tmp.file(u("到报表.pdf"))}},
        {"a link to nothing yet", tmp.file(u("悬空.pdf")), tmp.file(u("学校.mdb-wal")), {tmp.file(u("悬空.pdf"))}},
        {"a chain ending nowhere",
         tmp.file(u("一.pdf")),
         tmp.file(u("真/新.pdf")),
         {tmp.file(u("一.pdf")), tmp.file(u("二.pdf"))}},
        {"through a folder's link", tmp.file(u("夹/报表.pdf")), tmp.file(u("真/报表.pdf")), {tmp.file(u("夹"))}},
        {"up from a folder's link", tmp.file(u("夹/../x.pdf")), tmp.file(u("x.pdf")), {tmp.file(u("夹"))}},
        {"a link with a way up",
         tmp.file(u("夹/上.rtf")),
         tmp.file(u("新.rtf")),
         {tmp.file(u("夹")), tmp.file(u("真/上.rtf"))}},
        {"dots and doubled slashes", root + u("//真/./报表.pdf"), tmp.file(u("真/报表.pdf")), {}},
        {"a link to itself", tmp.file(u("自己.pdf")), QString(), {}},
        {"two links to each other", tmp.file(u("甲.pdf")), QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const WrittenPath w = writtenPath(c.path);
        EXPECT_EQ(w.file, c.file);
        if (c.file.isEmpty()) {
            EXPECT_TRUE(w.problem.contains(u("链接"))) << w.problem.toStdString();
        } else {
            EXPECT_EQ(w.problem, QString());
            EXPECT_EQ(w.links, c.links);
        }
    }
}

// The entry a folder that folds names takes a name it does not list for.
TEST(WrittenPath, TheEntryAFoldingFolderTakesANameFor)
{
    const QStringList entries = list({"school.mdb", "报表.PDF", "Twice.mdb", "TWICE.mdb", "备份.mdb.", ".", ".."});
    const struct {
        const char *name;
        const char *taken; // empty: none, or no one entry
    } cases[] = {
        {"SCHOOL.MDB", "school.mdb"},
        {"School.Mdb", "school.mdb"},
        {"school.mdb ", "school.mdb"},
        {"SCHOOL.MDB.", "school.mdb"},
        {"报表.pdf", "报表.PDF"},
        {"备份.MDB", "备份.mdb."},
        {"twice.mdb", ""}, // two entries fold alike: no one of them
        {"school.mdb2", ""},
        {"学校.mdb", ""},
        {"..", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entryTakenFor(u(c.name), entries), u(c.taken)) << c.name;
}

// On a stick's FAT, "SCHOOL.MDB" is the school.mdb there, though the file
// system gives the two names two numbers: the name its folder lists wins.
TEST(WrittenPath, AStickTakesAnotherLetterCaseForTheSameFile)
{
    TempFolder tmp;
    const FatImage stick(tmp.file(u("stick")));
    if (!stick.mounted())
        GTEST_SKIP() << "no FAT file system to mount here: " << stick.why().toStdString();
    writeFile(stick.file(u("school.mdb")), "school");
    ASSERT_TRUE(QDir().mkpath(stick.file(u("Reports"))));
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {
        {"SCHOOL.MDB", "school.mdb"},
        {"School.mdb", "school.mdb"},
        {"REPORTS/NEW.PDF", "Reports/NEW.PDF"},
        {"new.mdb", "new.mdb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writtenPath(stick.file(u(c.typed))).file, stick.file(u(c.written))) << c.typed;
}
