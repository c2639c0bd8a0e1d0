/*
 * Builds and splits paths, and finds entries whatever the case of their names. The lookups all
 * rest on findNoCase, which reads the disk at each call and keeps nothing; they differ in what
 * they give back when it finds no match.
 */
#include "Paths.h"

#include "db/Globals.h"

#include <QDir>
#include <QFileInfo>

QString joinPath(const QString &folder, const QString &name)
{
    // Without this branch a bare "a.mdb" would become "/a.mdb", a path from the root.
    if (folder.isEmpty())
        return QDir::cleanPath(name);
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

QString fileTitle(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString folderOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}

QString findNoCase(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    // Sorted by name, so that among several spellings the same one wins each time.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

bool existsNoCase(const QString &folder, const QString &name)
{
    return !findNoCase(folder, name).isEmpty();
}

QString resolveNoCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    // folderOf makes the folder absolute, so a relative path matched here comes back absolute.
    const QString folder = folderOf(path);
    const QString found = findNoCase(folder, fileTitle(path));
    return found.isEmpty() ? path : joinPath(folder, found);
}

QString appFile(const QString &name)
{
    const QString found = findNoCase(gstrAppPath, name);
    return joinPath(gstrAppPath, found.isEmpty() ? name : found);
}
