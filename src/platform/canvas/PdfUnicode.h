#pragma once

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class QTextLayout;

// A glyph whose text in a PDF would not be the characters it was shaped
// from: one no character maps to in its font (in a run of letters the CJK
// faces draw other figures than the ones their character map gives), or one
// that stands for other characters than those that map to it (a ligature:
// "ffi" drawn as the glyph of U+FB03).
struct ShapedGlyph {
    QByteArray font; // PostScript name, as the PDF's fonts are named
    quint32 glyph = 0;
    QString chars;
    // The character the PDF gives the glyph (the lowest that maps to it);
    // 0 when none does.
    char16_t code = 0;
};

// Those glyphs of a laid-out line, in the order of its runs; and each
// .notdef glyph (glyph 0) with the character it was drawn for.
std::vector<ShapedGlyph> untoldGlyphs(const QTextLayout &layout, const QList<QGlyphRun> &runs);

// Qt writes the text layer of a PDF from the font alone: each glyph is given
// the lowest code point that shows it. The CJK faces share glyphs between
// characters (青 and the radical ⻘, 户 and 戶, 胶 and 㬵, ～ and 〜), so
// what was drawn would copy and search as another character. The characters
// drawn, with the fonts they were drawn in, say which one the glyph stood for.
class PdfDrawnText {
public:
    void add(const QFont &font, const QString &text);

    // The character drawn for a glyph that the map of the PDF font named
    // `font` (its PostScript name) gives as v; v itself when v was drawn or
    // no drawn character shares its glyph.
    uint drawnFor(const QByteArray &font, uint v) const;

    // Glyphs as the PDF gets them, in the order drawn: the PDF numbers a
    // font's glyphs in the order it first meets them, gives those no
    // character maps to no text at all and the others their lowest
    // character, whatever they were shaped from.
    void addShaped(const std::vector<ShapedGlyph> &glyphs);
    // The glyphs told of in a font with their characters, in the order it
    // first met them.
    const std::vector<ShapedGlyph> &shapedIn(const QByteArray &font) const;
    // The next page of the PDF starts: the .notdef glyphs drawn (glyph 0,
    // for characters no face has) are told of by page, each time drawn.
    void newPage();
    const std::vector<std::vector<ShapedGlyph>> &missingByPage() const;

private:
    void resolve() const;

    // Counted in flat tables, not hashes: every text of a report passes here.
    struct Face {
        QFont font;
        std::vector<int> chars; // how often each was drawn, by code unit
    };
    std::vector<Face> m_faces;
    std::vector<bool> m_drawn = std::vector<bool>(0x10000);
    QFont m_lastFont;
    int m_last = -1;
    mutable bool m_resolved = false;
    mutable QHash<QByteArray, QHash<uint, uint>> m_byFont;
    struct Shaped {
        QHash<quint32, int> seen;
        std::vector<ShapedGlyph> glyphs;
    };
    QHash<QByteArray, Shaped> m_shaped;
    std::vector<std::vector<ShapedGlyph>> m_missing;
};

// Rewrites the ToUnicode maps of a finished PDF to the characters drawn (and
// the cross reference table to the new offsets). A PDF it does not understand
// comes back unchanged.
QByteArray repairPdfToUnicode(const QByteArray &pdf, const PdfDrawnText &drawn);
