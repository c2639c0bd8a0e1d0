#include "DbCopies.h"
#include "db/CreateDB.h"
#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/ui/Messages.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("内存不足");
}

// Tables that every part of the program reads; a file without them is not
// one of this program's databases, whatever its key.
const char *const kRequiredTables[] = {"tStu", "tXNCN", "tHSR", "tGrade", "txueqi",
                                       "testt", "TXL", "tsubs", "User"};

} // namespace

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        // Device and inode: one file under two names (a hard link, or a
        // drive that ignores letter case) is still one file.
        struct stat sa, sb;
        if (::stat(QFile::encodeName(fa.absoluteFilePath()).constData(), &sa) == 0
            && ::stat(QFile::encodeName(fb.absoluteFilePath()).constData(), &sb) == 0)
            return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    }
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString workingDatabasePath()
{
    QString fullPath, fileName;
    try {
        getDBPath(fullPath, fileName);
    } catch (const PathFileError &) {
        return {};
    }
    return resolveNoCase(fullPath);
}

void rememberWorkingDatabase(QString &path, QString &name)
{
    path.clear();
    name.clear();
    try {
        getDBPath(path, name);
    } catch (const PathFileError &) {
    }
    if (path.isEmpty() && gDB.isOpen()) {
        path = gDB.path();
        name = fileTitle(path);
    }
}

bool isWorkingDatabase(const QString &path)
{
    return sameFile(path, workingDatabasePath()) || (gDB.isOpen() && sameFile(path, gDB.path()));
}

QString freeFileName(const QString &folder, const QString &title)
{
    if (!existsNoCase(folder, title))
        return title;
    const QFileInfo info(title);
    const QString base = info.suffix().isEmpty() ? title : info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(suffix);
        if (!existsNoCase(folder, name))
            return name;
    }
}

bool keepInTempBackup(const QString &file, QString *copyPath, QString *why)
{
    QString folder = findNoCase(gstrAppPath, QStringLiteral("tempbackup"));
    if (folder.isEmpty()) {
        folder = QStringLiteral("tempbackup");
        if (!QDir(gstrAppPath).mkpath(folder)) {
            if (why)
                *why = QStringLiteral("无法创建文件夹“%1”，文件“%2”没有被取代")
                           .arg(native(joinPath(gstrAppPath, folder)), native(file));
            return false;
        }
    }
    folder = joinPath(gstrAppPath, folder);
    const QString target = joinPath(folder, freeFileName(folder, fileTitle(file)));
    QFile source(file);
    if (!source.copy(target)) {
        if (why)
            *why = QStringLiteral("无法把文件“%1”复制到“%2”（%3），文件没有被取代")
                       .arg(native(file), native(target), source.errorString());
        return false;
    }
    if (copyPath)
        *copyPath = target;
    return true;
}

QString scoreDatabaseProblem(const QString &path)
{
    try {
        Database probe;
        probe.open(path, ScoreSchema::dbPassword());
        QStringList missing;
        for (const char *t : kRequiredTables)
            if (!probe.hasTable(QString::fromLatin1(t)))
                missing << QString::fromLatin1(t);
        if (!missing.isEmpty())
            return QStringLiteral("“%1”不是本程序的成绩数据库文件（缺少数据表 %2）")
                .arg(native(path), missing.join(QStringLiteral("、")));
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

QString buildingName(const QString &target)
{
    return nameBeside(target, QStringLiteral("copying"));
}

bool copyDatabase(Database &source, const QString &target, QString *why, bool *busy)
{
    auto fail = [&](const QString &cause, bool heldElsewhere) {
        if (why)
            *why = cause;
        if (busy)
            *busy = heldElsewhere;
        return false;
    };
    if (busy)
        *busy = false;
    if (!source.isOpen())
        return fail(QStringLiteral("数据库没有打开"), false);
    // A copy taken inside a write transaction would hold unfinished work.
    if (!sqlite3_get_autocommit(source.handle()))
        return fail(QStringLiteral("数据库正在写入数据，请稍后再复制"), false);
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("文件“%1”已存在").arg(native(target)), false);

    int pageSize = 4096;
    try {
        pageSize = source.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    } catch (const DbError &e) {
        return fail(e.message(), false);
    }

    sqlite3 *dest = nullptr;
    const QByteArray path = target.toUtf8();
    int rc = sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString cause;
    bool heldElsewhere = false;
    if (rc == SQLITE_OK) {
        // Same key and page size as the source: the pages are copied as they are.
        const QByteArray key = ScoreSchema::dbPassword().toUtf8();
        sqlite3_key(dest, key.constData(), int(key.size()));
        const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
        rc = sqlite3_exec(dest, pragma.constData(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source.handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finish;
        }
        heldElsewhere = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    }
    if (rc != SQLITE_OK)
        cause = sqliteMessage(dest);
    if (sqlite3_close(dest) != SQLITE_OK) {
        if (cause.isEmpty())
            cause = sqliteMessage(dest);
        sqlite3_close_v2(dest);
    }
    if (rc != SQLITE_OK || !cause.isEmpty()) {
        removeDatabaseFile(target);
        return fail(QStringLiteral("无法把数据库复制到“%1”：%2").arg(native(target), cause), heldElsewhere);
    }

    // The copy must open with the program's key and hold what the source holds.
    try {
        Database check;
        check.open(target, ScoreSchema::dbPassword());
        if (check.tables() != source.tables())
            throw DbError(QStringLiteral("复制出的文件与原数据库的数据表不一致"));
    } catch (const DbError &e) {
        removeDatabaseFile(target);
        return fail(QStringLiteral("无法把数据库复制到“%1”：%2").arg(native(target), e.message()), false);
    }
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *why)
{
    QString cause;
    if (!moveIntoPlace(from, to, &cause)) {
        if (why)
            *why = QStringLiteral("无法把文件“%1”改名为“%2”：%3").arg(native(from), native(to), cause);
        return false;
    }
    return true;
}

void reopenDatabase(const QString &fullPath, const QString &fileName)
{
    if (fullPath.isEmpty()) {
        gDB.close();
        return;
    }
    QString why;
    try {
        saveDBPath(fullPath, fileName);
    } catch (const PathFileError &e) {
        why = e.message();
    }
    if (why.isEmpty()) {
        if (OpenDB(&why))
            return;
    } else {
        // The path file still names the other file: open the previous one directly.
        try {
            gDB.open(resolveNoCase(fullPath), ScoreSchema::dbPassword());
            msgError(why);
            return;
        } catch (const DbError &e) {
            why += QLatin1Char('\n') + e.message();
        }
    }
    msgError(QStringLiteral("无法重新打开原来的数据库：\n") + why);
}

bool confirmReplacingDatabase(const QString &path, const QString &shownName)
{
    if (!QFileInfo::exists(path))
        return true;
    if (isWorkingDatabase(path)) {
        msgError(shownName + QStringLiteral("是当前系统数据库文件,不能被取代!请您另换一个文件名字!"));
        return false;
    }
    return msgYesNo(QStringLiteral("数据库文件《") + shownName + QStringLiteral("》已存在，要用新文件代替该文件吗?"));
}
