#pragma once

#include <QByteArray>

// Qt maps each glyph of an embedded font back to the lowest code point that
// shows it. The CJK faces share glyphs between the Kangxi radicals and the
// ideographs, so 高 and 示 would copy and search as ⾼ and ⽰. This rewrites
// the ToUnicode maps of a finished PDF to the ideographs (and the cross
// reference table to the new offsets). A PDF it does not understand comes
// back unchanged.
QByteArray repairPdfToUnicode(const QByteArray &pdf);
