/*
 * Maps a companion file's path to its database's path by matching the name's suffix.
 */
#include "EngineNames.h"

#include <QRegularExpression>

QString engineFileOwner(const QString &path)
{
    // A character other than a slash must precede the suffix: "/d/x.db-wal" gives "/d/x.db", but
    // "/d/-wal" gives nothing.
    static const QRegularExpression companion(QStringLiteral("^(.*[^/])(?:-journal|-wal|-shm|-mj[0-9a-f]{6}9[0-9a-f]{2})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = companion.match(path);
    return m.hasMatch() ? m.captured(1) : QString();
}
