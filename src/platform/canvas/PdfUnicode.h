#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <vector>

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
};

// Rewrites the ToUnicode maps of a finished PDF to the characters drawn (and
// the cross reference table to the new offsets). A PDF it does not understand
// comes back unchanged.
QByteArray repairPdfToUnicode(const QByteArray &pdf, const PdfDrawnText &drawn);
