// Names that a USB stick or Windows reads as one: spaces and dots at the end
// of a file's name are dropped there.

#include "TestSupport.h"
#include "platform/files/StickNames.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(StickNames, OnlyTheEndOfTheFileNameIsDropped)
{
    const struct {
        QString path, read;
    } cases[] = {
        {QStringLiteral("/a/学校.mdb "), QStringLiteral("/a/学校.mdb")},
        {QStringLiteral("/a/学校.mdb. . "), QStringLiteral("/a/学校.mdb")},
        {QStringLiteral("学校.mdb.."), QStringLiteral("学校.mdb")},
        // A folder's name is not the file's.
        {QStringLiteral("/a /b. /学校.mdb"), QStringLiteral("/a /b. /学校.mdb")},
        {QStringLiteral(" 学校.mdb"), QStringLiteral(" 学校.mdb")},
        // Nothing would be left: the name stays.
        {QStringLiteral("/a/. ."), QStringLiteral("/a/. .")},
        {QStringLiteral("/a/.."), QStringLiteral("/a/..")},
        {QStringLiteral("/a/"), QStringLiteral("/a/")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stickName(c.path), c.read) << c.path.toStdString();
}

// Found whichever of the two names carries the spaces or dots, and whether
// or not the name asked for stands itself; a name that differs otherwise
// is not the same.
TEST(StickNames, TheFilesReadAsTheSameStandBeside)
{
    TempFolder tmp;
    for (const char *name : {"学校.mdb", "备份.mdb .", "报表.pdf", "报表.pdf2", "报 表.pdf", ".pdf"})
        touch(tmp.file(u(name)));
    QDir().mkpath(tmp.file(QStringLiteral("旧 ")));
    const struct {
        const char *typed;
        std::vector<const char *> same;
    } cases[] = {
        {"学校.mdb ", {"学校.mdb"}},
        {"学校.mdb", {}},
        {"学校.mdb.", {"学校.mdb"}},
        {"备份.mdb", {"备份.mdb ."}},
        {"备份.mdb..", {"备份.mdb ."}},
        {"报表.pdf", {}},
        {"报表.pdf ", {"报表.pdf"}},
        {"旧", {"旧 "}}, // a folder is taken as well
        {"没有.pdf ", {}},
        {".pdf.", {".pdf"}},
    };
    for (const auto &c : cases) {
        QStringList expected;
        for (const char *name : c.same)
            expected << tmp.file(u(name));
        QStringList found = sameOnAStick(tmp.file(u(c.typed)));
        found.sort();
        EXPECT_EQ(found, expected) << c.typed;
    }
    EXPECT_EQ(sameOnAStick(tmp.file(QStringLiteral("没有的文件夹/学校.mdb "))), QStringList());
}
