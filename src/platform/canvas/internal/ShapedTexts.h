#pragma once

#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/PdfUnicode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <memory>
#include <unordered_map>
#include <vector>

// Texts as the painter shapes, measures and wraps them, once per font.
namespace canvas_text {

// How every text of a page is laid out: the pages read left to right, so a
// text that starts with a right-to-left name ("ئابدۇرېشىت成绩报送单") keeps
// the name first and the words after it, each run in its own order, as
// drawText sets it; a layout left to guess would put the words first.
inline QTextOption pageTextOption()
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

// A text laid out on one line as the page draws it.
inline void layOutOneLine(QTextLayout &layout)
{
    layout.setTextOption(pageTextOption());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

// A text in one font, shaped once: its advance and, from its second use on
// (or when its ink must be known), its laid-out line. Score tables repeat the
// same few texts (marks, class names) thousands of times on a page; a text
// used once is drawn the plain way, which costs less than building a layout.
struct ShapedText {
    double advance = -1; // below 0: not measured yet
    bool drawn = false;
    std::unique_ptr<QTextLayout> layout;
    // Where the layout's glyphs put ink, across, from the pen position.
    double inkLeft = 0, inkRight = 0;
    // Its lines when it was last wrapped, and the width they were made for.
    double wrapWidth = -1;
    QStringList wrapped;
    // The layout's glyphs, for drawing with other texts in one run.
    QList<QGlyphRun> runs;
    // Those of its glyphs a PDF must be told of, once asked for.
    bool untoldKnown = false;
    std::vector<ShapedGlyph> untold;
    // Whether a PDF would draw some of its glyphs twice for a bold the face
    // lacks (pdfDrawsBoldTwice); below 0 when not asked yet.
    signed char boldTwice = -1;
};

struct FontEntry {
    CanvasFont key;
    QFont font;
    QFontMetricsF metrics;
    LineMetrics lines;
    double maxWidth;
    // Underline and strike-out are antialiased where the baseline falls, so
    // moving it onto the 1/64 grid shades them differently: such texts keep
    // drawText at their exact place.
    bool decorated;
    std::unordered_map<QString, ShapedText> texts;
};

// Reports alternate among a handful of fonts; keep the last few resolved.
class FontCache {
public:
    FontEntry &get(const CanvasFont &font)
    {
        for (const auto &e : m_entries) {
            if (e->key == font)
                return *e;
        }
        if (m_entries.size() >= 16)
            m_entries.erase(m_entries.begin());
        const QFont f = paintingFont(font);
        const QFontMetricsF fm(f);
        auto e = std::make_unique<FontEntry>(FontEntry{font, f, fm, lineMetrics(font), fm.maxWidth(),
                                                       font.Underline || font.Strikethrough, {}});
        m_entries.push_back(std::move(e));
        return *m_entries.back();
    }

private:
    std::vector<std::unique_ptr<FontEntry>> m_entries;
};

// A page of all different texts must not hold a layout for each: the texts
// of a font are dropped when there are this many, between two labels.
constexpr size_t kMaxShapedTexts = 4096;

// A text's entry; the reference stays valid while texts are added.
inline ShapedText &shaped(FontEntry &fe, const QString &text)
{
    return fe.texts[text];
}

inline double advance(FontEntry &fe, const QString &text, ShapedText &t)
{
    if (t.advance < 0)
        t.advance = fe.metrics.horizontalAdvance(text);
    return t.advance;
}

// Where one line of a paragraph starts, and its length with the spaces it
// ends in.
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The lines of a paragraph as the painter and the page check wrap it in a
// box of this width: at a word's end, anywhere in a word too long for the
// line, and before a figure rather than inside it.
std::vector<LineSpan> lineSpans(const QString &par, const QFont &font, double width);

// The lines of a paragraph as they print in a box of this width.
QStringList wrapParagraph(const QString &par, const FontEntry &fe, double width);

using TextLines = QVarLengthArray<QString, 4>;

// The lines of a text as they print in a box of this width.
void wrapLines(const QString &text, FontEntry &fe, double width, bool wrap, TextLines &lines);

} // namespace canvas_text
