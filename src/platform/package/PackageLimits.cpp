/*
 * Formats byte sizes and counts as short text for messages.
 */
#include "PackageLimits.h"

namespace PackageLimits {

QString bytesText(qint64 bytes)
{
    // Only whole gigabytes are given in GB: 1.5 GB reads "1536 MB". The steps below round down, so
    // 2047 bytes read "1 KB".
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20))
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1字节").arg(bytes);
}

QString countText(qint64 count)
{
    if (count >= 10000 && count % 10000 == 0)
        return QStringLiteral("%1万个").arg(count / 10000);
    return QStringLiteral("%1个").arg(count);
}

} // namespace PackageLimits
