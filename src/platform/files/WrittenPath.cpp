#include "WrittenPath.h"
#include "StickNames.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system follows on one path before it gives up.
constexpr int kMostLinks = 40;

QString linkTarget(const QString &link)
{
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer.data(), size_t(buffer.size()));
    return n < 0 ? QString() : QFile::decodeName(buffer.left(n));
}

// name as folder lists it: the file system itself says whether it takes a
// name it does not list for an entry it has.
QString listedName(const QString &folder, const QString &name)
{
    DIR *dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
    if (!dir)
        return name;
    QStringList entries;
    bool listed = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName == name) {
            listed = true;
            break;
        }
        entries << entryName;
    }
    ::closedir(dir);
    if (listed)
        return name;
    const QString taken = entryTakenFor(name, entries);
    return taken.isEmpty() ? name : taken;
}

} // namespace

QString entryTakenFor(const QString &name, const QStringList &entries)
{
    const auto key = [](const QString &n) { return stickName(n).toCaseFolded(); };
    const QString wanted = key(name);
    QString found;
    for (const QString &entry : entries) {
        if (entry == QStringLiteral(".") || entry == QStringLiteral("..") || key(entry) != wanted)
            continue;
        if (!found.isEmpty())
            return {};
        found = entry;
    }
    return found;
}

WrittenPath writtenPath(const QString &path)
{
    WrittenPath out;
    if (path.isEmpty()) {
        out.problem = QStringLiteral("没有给出文件名");
        return out;
    }
    const QString start = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    QStringList todo = start.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done; // the folders resolved so far; empty for the root
    bool missing = false;
    int links = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QStringLiteral("."))
            continue;
        if (part == QStringLiteral("..")) {
            done.truncate(qMax<qsizetype>(done.lastIndexOf(QLatin1Char('/')), 0));
            continue;
        }
        const QString next = done + QLatin1Char('/') + part;
        struct stat info = {};
        // Below what does not stand yet nothing is looked at: the write
        // makes it, or fails, under the names given.
        if (missing || ::lstat(QFile::encodeName(next).constData(), &info) != 0) {
            missing = true;
            done = next;
            continue;
        }
        if (S_ISLNK(info.st_mode)) {
            const QString target = linkTarget(next);
            if (++links > kMostLinks || target.isEmpty()) {
                out.problem = QStringLiteral("“%1”经过的链接太多，或者链接首尾相接，找不到它最终指向的文件")
                                  .arg(QDir::toNativeSeparators(path));
                return out;
            }
            out.links << next;
            if (QDir::isAbsolutePath(target))
                done.clear();
            todo = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
            continue;
        }
        done += QLatin1Char('/') + listedName(done, part);
    }
    out.file = done.isEmpty() ? QStringLiteral("/") : done;
    return out;
}
