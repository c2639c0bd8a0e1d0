/*
 * Trims the spaces and dots ending a file name, and lists a folder's other entries that trim to
 * the same stem; both go through one helper, so they agree, and letter case counts.
 */
#include "StickNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

QString droppedAtEnd(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && (name[end - 1] == QLatin1Char(' ') || name[end - 1] == QLatin1Char('.')))
        --end;
    const QString left = name.left(end);
    // A name of nothing but dots and spaces, such as "...", stays whole, as an empty one would
    // leave only the folder.
    return left.isEmpty() ? name : left;
}

} // namespace

QString stickName(const QString &path)
{
    // Without a slash this is -1, so the whole path is the name and the prefix is empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return path;
    return path.left(slash + 1) + droppedAtEnd(name);
}

QStringList sameOnAStick(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {};
    const QString stem = droppedAtEnd(name);
    const QDir folder(info.path());
    QStringList found;
    // Listed, so that a file whose own name ends in a space is found too;
    // a folder that cannot be listed is asked for the name without them.
    QDirIterator entries(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString entry = entries.fileName();
        // For the stem "a.mdb", "a.mdb.bak" passes the prefix test but not the trimmed comparison.
        if (entry != name && entry.startsWith(stem) && droppedAtEnd(entry) == stem)
            found << folder.filePath(entry);
    }
    const QFileInfo bare(folder.filePath(stem));
    // A link whose target is gone fails exists(), hence isSymLink(); contains() keeps an entry the
    // loop found from being added twice.
    if (stem != name && (bare.exists() || bare.isSymLink()) && !found.contains(bare.filePath()))
        found << bare.filePath();
    return found;
}
