#pragma once

// How much of a workbook the readers take on. A damaged or hostile file can
// claim anything (a few hundred kilobytes of zip may unpack to gigabytes of
// empty elements); with these bounds any file is read or refused within
// about 1 GB of memory and a few seconds (tools/bench_workbook_limits
// measures it). Each bound is well above what a real workbook of a school
// needs: 100,000 rows of 10 columns use a third of the sheet bounds.

#include "platform/package/PackageLimits.h"

#include <QString>
#include <QtGlobal>

namespace WorkbookLimits {

// The file is read into memory whole.
constexpr qint64 kFileBytes = qint64(128) << 20;
// A part that is parsed as one tree (the workbook, relationships, styles,
// content types): its unpacked size and its elements.
constexpr qint64 kTreePartBytes = qint64(16) << 20;
constexpr qint64 kTreePartElements = 1000000;
// A part that is read in pieces (a sheet, the shared strings): its unpacked
// size, its elements, and the size of one piece (a row, a string). Reading
// takes time by the element.
constexpr qint64 kStreamedPartBytes = qint64(128) << 20;
constexpr qint64 kStreamedPartElements = 10000000;
constexpr qint64 kPieceBytes = qint64(8) << 20;
// Cells that hold a value, and the characters of the texts that a sheet
// holds itself (inline texts, formula results, .xls labels).
constexpr qint64 kSheetCells = 4000000;
constexpr qint64 kSheetTextChars = 64000000;
// The shared string table: strings, and their characters together.
constexpr qint64 kSharedStrings = 2000000;
constexpr qint64 kSharedTextChars = 64000000;
// Sheets of a workbook.
constexpr int kSheets = 4096;

// The bounds above as the package layer takes them.
inline PackageLimits::Bounds packageBounds()
{
    return {kTreePartBytes, kTreePartElements, kStreamedPartBytes};
}

// "16 MB", "100万个" as the messages give them.
using PackageLimits::bytesText;
using PackageLimits::countText;

} // namespace WorkbookLimits
