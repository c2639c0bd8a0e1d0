#pragma once

#include "PdfPatch.h"
#include "PdfUnicode.h"

#include <QByteArray>
#include <QHash>
#include <vector>

// A character no installed face has is drawn as its face's .notdef glyph,
// which Qt's PDF engine gives the code 0 in every font: the text layer
// cannot tell such characters apart, and readers copy them as U+FFFD or
// not at all. Each such character is given a code of its own past the
// font's glyphs, drawing the same .notdef glyph (a CIDToGIDMap) and mapped
// to the character in the font's ToUnicode map, so that it copies and is
// found as itself.
struct MissingGlyphCodes {
    std::vector<PdfPatch> patches;   // the pages' contents and the fonts
    std::vector<QByteArray> added;   // the fonts' glyph maps, new objects
    QHash<int, QByteArray> mapLines; // bfchar lines, by ToUnicode map object
};

// pages: per page of the PDF, the glyphs drawn as .notdef in the order
// drawn (PdfDrawnText::missingByPage). A page whose contents do not show
// them so is left as it is.
MissingGlyphCodes missingGlyphCodes(const QByteArray &pdf, const PdfXref &xref,
                                    const std::vector<std::vector<ShapedGlyph>> &pages);
