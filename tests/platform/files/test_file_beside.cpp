// Files built beside their target and moved into place.

#include "TestSupport.h"
#include "platform/files/FileBeside.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <utility>

namespace {

QStringList entries(const TempFolder &tmp)
{
    return QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The leftover cleanup of interrupted database work knows these names by
// their pattern: "<target>.<tag>-<id in base 36>".
TEST(FileBeside, NamesAreTheTargetsWithTagAndRandomId)
{
    TempFolder tmp;
    const QString target = tmp.file(QStringLiteral("成绩.mdb"));
    const QString a = nameBeside(target, QStringLiteral("building"));
    const QString b = nameBeside(target, QStringLiteral("building"));
    EXPECT_NE(a, b);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target) + QStringLiteral("\\.building-[0-9a-z]{1,13}")));
    EXPECT_TRUE(pattern.match(a).hasMatch()) << a.toStdString();
}

// A name nameBeside made is told from a user's that looks alike: its id
// holds a check of itself with the target's name and the tag.
TEST(FileBeside, ANameMadeBesideIsToldFromALookAlike)
{
    for (const char *target : {"成绩.mdb", "导出.mdb.building-x", "a b.mdb "})
        for (const char *tag : {"building", "copying", "keeping"}) {
            const QString made = nameBeside(u(target), u(tag));
            const NameBeside told = madeBeside(made);
            EXPECT_EQ(told.target, u(target)) << made.toStdString();
            EXPECT_EQ(told.tag, u(tag)) << made.toStdString();
        }
    const QString made = nameBeside(u("成绩.mdb"), u("copying"));
    QString oneDigitOff = made;
    oneDigitOff[oneDigitOff.size() - 1] = oneDigitOff.back() == u'0' ? u'1' : u'0';
    const struct {
        const char *what;
        QString name;
    } lookAlikes[] = {
        {"a user's report", u("期末成绩.copying-2024")},
        {"a user's id of the full length", u("期末成绩.copying-2024123112345")},
        {"one digit off", oneDigitOff},
        {"under another target's name", u("别的.mdb") + made.mid(made.indexOf(u(".copying-")))},
        {"under another tag", QString(made).replace(u(".copying-"), u(".building-"))},
        {"in capitals", made.toUpper()},
        {"with a journal's suffix", made + u("-journal")},
    };
    for (const auto &c : lookAlikes)
        EXPECT_EQ(madeBeside(c.name).target, QString()) << c.what << ": " << c.name.toStdString();
}

// Replace puts the new file in the old one's place; Keep refuses when a file
// is there and leaves both as they were.
TEST(FileBeside, MovesIntoPlaceReplacingOrKeeping)
{
    const struct {
        const char *what;
        bool targetThere;
        AtTarget atTarget;
        bool moved;
    } cases[] = {
        {"replace an old file", true, AtTarget::Replace, true},
        {"replace nothing", false, AtTarget::Replace, true},
        {"keep an old file", true, AtTarget::Keep, false},
        {"keep nothing", false, AtTarget::Keep, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const QString target = tmp.file(QStringLiteral("表.xlsx"));
        if (c.targetThere)
            writeFile(target, "old");
        const QString built = nameBeside(target, QStringLiteral("writing"));
        writeFile(built, "new");
        QString cause;
        EXPECT_EQ(moveIntoPlace(built, target, &cause, c.atTarget), c.moved);
        if (c.moved) {
            EXPECT_EQ(readFile(target), QByteArray("new"));
            EXPECT_EQ(entries(tmp), QStringList{QStringLiteral("表.xlsx")});
        } else {
            EXPECT_EQ(cause, QStringLiteral("文件已存在"));
            EXPECT_EQ(readFile(target), QByteArray("old"));
            EXPECT_EQ(readFile(built), QByteArray("new"));
        }
    }
}

TEST(FileBeside, AFailedMoveSaysWhyAndKeepsTheBuiltFile)
{
    TempFolder tmp;
    const QString built = tmp.file(QStringLiteral("a.writing-1"));
    writeFile(built, "new");
    QString cause;
    EXPECT_FALSE(moveIntoPlace(built, tmp.file(QStringLiteral("没有的文件夹/a")), &cause));
    EXPECT_EQ(cause, QStringLiteral("文件夹不存在"));
    EXPECT_EQ(readFile(built), QByteArray("new"));
}

// The system's causes a user meets while saving reach the user in Chinese;
// its English text goes only to the log. An unknown one keeps its code.
TEST(FileBeside, SystemCausesInTheUsersWords)
{
    const std::pair<int, const char *> cases[] = {
        {ENOSPC, "磁盘已满"},     {EDQUOT, "磁盘已满"},    {EFBIG, "文件太大"},
        {EACCES, "没有写入权限"}, {EPERM, "没有写入权限"}, {EROFS, "磁盘是只读的"},
        {ENOENT, "文件夹不存在"}, {EIO, "磁盘读写出错"},   {ENOTSUP, "系统错误（代码 %1）"},
    };
    for (const auto &[code, said] : cases) {
        SCOPED_TRACE(code);
        const QString cause = systemCause(code);
        EXPECT_TRUE(cause.startsWith(QString::fromUtf8(said).arg(code))) << cause.toStdString();
        EXPECT_FALSE(cause.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << cause.toStdString();
    }
}

// What is not put in place goes away with its owner; what replaces a file
// takes that file's permissions.
TEST(FileBeside, BuiltFileIsRemovedUnlessPlacedAndTakesTheOldPermissions)
{
    TempFolder tmp;
    const QString target = tmp.file(QStringLiteral("报表.xlsx"));
    {
        FileBeside abandoned(target);
        writeFile(abandoned.path(), "half");
    }
    EXPECT_TRUE(entries(tmp).isEmpty());

    writeFile(target, "old");
    const auto shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(target, shared));
    {
        FileBeside file(target);
        writeFile(file.path(), "new");
        QFile::setPermissions(file.path(), QFile::ReadOwner | QFile::WriteOwner);
        QString cause;
        EXPECT_TRUE(file.putInPlace(&cause)) << cause.toStdString();
    }
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);
    EXPECT_EQ(entries(tmp), QStringList{QStringLiteral("报表.xlsx")});
}
