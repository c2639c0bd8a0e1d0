#pragma once

// How much of a package a reader takes on. A damaged or hostile file can
// claim anything (a few hundred kilobytes of zip may unpack to gigabytes of
// empty elements); each layer that reads packages sets bounds well above
// what its real documents need.

#include <QString>
#include <QtGlobal>

namespace PackageLimits {

struct Bounds {
    // A part that is parsed as one tree: its unpacked size and its elements.
    qint64 treePartBytes = qint64(16) << 20;
    qint64 treePartElements = 1000000;
    // A part that is read in pieces: its unpacked size.
    qint64 streamedPartBytes = qint64(128) << 20;
};

// "16 MB", "100万个" as the messages give them.
QString bytesText(qint64 bytes);
QString countText(qint64 count);

} // namespace PackageLimits
