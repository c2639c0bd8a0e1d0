#include "ShellFixture.h"
#include "shell/PathFiles.h"
#include "shell/Paths.h"

#include <QDir>

namespace {


using PathFilesTest = ShellFixture;

TEST(PathLine, ValuesReadBackWhole)
{
    // first value, second value: what a save writes and a get returns.
    const struct {
        const char *first, *second, *line;
    } cases[] = {
        {"/srv/成绩/示范数据库.mdb", "示范数据库.mdb", "/srv/成绩/示范数据库.mdb,示范数据库.mdb"},
        {"/srv/a,b/x.mdb", "x.mdb", "\"/srv/a,b/x.mdb\",x.mdb"},          // a comma in the folder
        {"/srv/x/a,b.mdb", "a,b.mdb", "\"/srv/x/a,b.mdb\",\"a,b.mdb\""},   // and in the name
        {"/srv/\"q\"/x.mdb", "x.mdb", "\"/srv/\"\"q\"\"/x.mdb\",x.mdb"},  // a double quote
        {"/srv/backup", "", "/srv/backup,"},                                // an empty second value
    };
    for (const auto &c : cases) {
        const QString line = formatPathLine(u(c.first), u(c.second));
        EXPECT_EQ(line, u(c.line));
        QString a = u("x"), b = u("y");
        parsePathLine(line, a, b);
        EXPECT_EQ(a, u(c.first));
        EXPECT_EQ(b, u(c.second));
    }
}

TEST(PathLine, UnquotedLinesReadAsBefore)
{
    // Lines without quotes: the first value ends at the first comma, the
    // second at a further comma or the end; a missing one reads empty.
    const struct {
        const char *line, *first, *second;
    } cases[] = {
        {"C:\\成绩\\a.mdb,a.mdb", "C:\\成绩\\a.mdb", "a.mdb"},
        {"/a/b.mdb", "/a/b.mdb", ""},
        {"/a,b,c", "/a", "b"},
        {",x.mdb", "", "x.mdb"},
    };
    for (const auto &c : cases) {
        QString a, b;
        parsePathLine(u(c.line), a, b);
        EXPECT_EQ(a, u(c.first)) << c.line;
        EXPECT_EQ(b, u(c.second)) << c.line;
    }
}

TEST_F(PathFilesTest, SavedFileIsOneCrLfLine)
{
    const QString db = folder.file(u("a,b.mdb"));
    EXPECT_TRUE(saveDBPath(db, u("a,b.mdb")));
    EXPECT_EQ(readFile(folder.file(u("DBpath.Sys"))),
              (u("\"") + db + u("\",\"a,b.mdb\"\r\n")).toUtf8());
    QString full = u("old"), name = u("old");
    EXPECT_TRUE(getDBPath(full, name));
    EXPECT_EQ(full, db);
    EXPECT_EQ(name, u("a,b.mdb"));
}

TEST_F(PathFilesTest, MissingOrEmptyFiles)
{
    QString a = u("old"), b = u("old");
    EXPECT_THROW(getDBPath(a, b), PathFileError);
    EXPECT_TRUE(a.isEmpty() && b.isEmpty());
    EXPECT_THROW(getBackUpPath(a, b), PathFileError);
    writeFile(folder.file(u("DBpath.Sys")), "\r\n");
    EXPECT_THROW(getDBPath(a, b), PathFileError);
    // The skin's file never raises.
    EXPECT_FALSE(getSknPath(a, b));
    writeFile(folder.file(u("CurrentSknpath.Sys")), ",blue.qss\r\n");
    EXPECT_FALSE(getSknPath(a, b)); // no full path
    EXPECT_EQ(b, u("blue.qss"));
}

TEST_F(PathFilesTest, FilesAreFoundWhateverTheirCase)
{
    writeFile(folder.file(u("dbpath.sys")), "/x/Y.mdb,Y.mdb\r\n");
    QString a, b;
    EXPECT_TRUE(getDBPath(a, b));
    EXPECT_EQ(a, u("/x/Y.mdb"));
    // A save writes into the file that is there, not a second one.
    saveDBPath(u("/z.mdb"), u("z.mdb"));
    EXPECT_EQ(QDir(folder.path()).entryList({u("*.sys")}, QDir::Files, QDir::Name), QStringList{u("dbpath.sys")});
    EXPECT_EQ(readFile(folder.file(u("dbpath.sys"))), QByteArray("/z.mdb,z.mdb\r\n"));

    writeFile(folder.file(u("MDATABASE.MDB")), "x");
    EXPECT_EQ(findNoCase(folder.path(), u("MdataBase.mdb")), u("MDATABASE.MDB"));
    EXPECT_EQ(resolveNoCase(folder.file(u("Mdatabase.mdb"))), folder.file(u("MDATABASE.MDB")));
    EXPECT_EQ(appFile(u("MdataBase.mdb")), folder.file(u("MDATABASE.MDB")));
    EXPECT_EQ(appFile(u("BackUp")), folder.file(u("BackUp"))); // none yet: the given spelling
}

TEST_F(PathFilesTest, FoldersAndDefaultPathFilesOfAFirstStart)
{
    iniSysPaths();
    for (const char *name : {"backup", "tempbackup", "DataBases"})
        EXPECT_TRUE(QFileInfo(folder.file(u(name))).isDir()) << name;
    EXPECT_EQ(readFile(folder.file(u("BackUpDBpath.Sys"))), (folder.file(u("backup")) + u(",\r\n")).toUtf8());
    EXPECT_EQ(readFile(folder.file(u("DBpath.Sys"))),
              (folder.file(u("示范数据库.mdb")) + u(",示范数据库.mdb\r\n")).toUtf8());
}

TEST_F(PathFilesTest, ExistingFoldersAndFilesAreLeftAlone)
{
    // A backup folder of another spelling counts; its path file names another folder.
    QDir(folder.path()).mkdir(u("BackUp"));
    writeFile(folder.file(u("BackUpDBpath.Sys")), "/mnt/usb,last.mdb\r\n");
    writeFile(folder.file(u("DBpath.Sys")), "/data/x.mdb,x.mdb\r\n");
    iniSysPaths();
    EXPECT_FALSE(QFileInfo::exists(folder.file(u("backup"))) && !QFileInfo(folder.file(u("backup"))).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList({u("backup")}, QDir::Dirs), QStringList{u("BackUp")});
    EXPECT_EQ(readFile(folder.file(u("BackUpDBpath.Sys"))), QByteArray("/mnt/usb,last.mdb\r\n"));
    EXPECT_EQ(readFile(folder.file(u("DBpath.Sys"))), QByteArray("/data/x.mdb,x.mdb\r\n"));
}

TEST_F(PathFilesTest, AFolderThatCannotBeMadeEndsTheStep)
{
    // A program folder that is gone: backup cannot be made, and nothing
    // after it is tried.
    gstrAppPath = folder.file(u("gone"));
    EXPECT_THROW(iniSysPaths(), PathFileError);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
