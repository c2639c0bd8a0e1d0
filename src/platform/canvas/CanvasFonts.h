#pragma once

#include "CanvasTypes.h"
#include "platform/ui/PaintedFaces.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// The size in points that every output uses: a size of 0 or less, or an
// absurd one, still gives a usable font.
double fontPoints(const CanvasFont &font);

// The font to paint with, sized in twips (pixel size 20 per point), for a
// painter whose unit is the twip.
QFont paintingFont(const CanvasFont &font);

// The font a text is drawn and measured in: an italic is set upright for a
// text with a character its italic draws in no face and the upright does.
// Qt takes an italic's fallback faces in their italics too, and the faces
// that draw Arabic script here (DejaVu Sans) have obliques without it, so
// italic Uyghur names printed as boxes.
CanvasFont drawnFont(const CanvasFont &font, const QString &text);

// The line pitch and where the baseline sits in it, in twips. Every face gets
// one em per line, the pitch of the CJK faces the reports were laid out with,
// so that stacked and two-line captions fit the boxes made for them in any
// face the font dialog offers.
struct LineMetrics {
    double pitch = 0;
    double ascent = 0;
};
LineMetrics lineMetrics(const CanvasFont &font);

// The advances of the characters of a face that add up in a line (its
// figures, and its ideographs where the face is a mapped CJK face), each
// measured once: a line of only such characters is measured as the sum of
// theirs, to the same 64th of a pixel as shaping it gives, and its ink is
// put together from theirs as QFontMetricsF::tightBoundingRect puts it
// together from its glyphs. In the mapped CJK faces the signs that are
// kerned, "(", ")", "-" and "/", add up too, with the kerning of each pair
// that holds one, measured once per pair.
class AddedAdvances {
public:
    AddedAdvances(const QFont &font, bool ideographs);
    // Whether a line adds up, and whether it holds a kerned sign.
    enum class Sum { No, Plain, Kerned };
    Sum sums(const QString &line) const;
    bool adds(const QString &line) const;
    double width(const QFontMetricsF &metrics, const QString &line);
    QRectF ink(const QFontMetricsF &metrics, const QString &line);
    // Measures ahead those of chars that add up.
    void read(const QFontMetricsF &metrics, const QString &chars);

private:
    struct Glyph {
        double advance = 0;
        QRectF box; // its ink about its pen position
    };
    bool addsChar(char16_t u) const;
    const Glyph &glyphOf(const QFontMetricsF &metrics, QChar c);
    // How far the pen moves from a to the next character, b.
    double advanceTo(const QFontMetricsF &metrics, QChar a, QChar b);

    bool m_ideographs;
    bool m_figures; // the face kerns no pair of its figures
    QHash<char16_t, Glyph> m_glyphs;
    QHash<quint32, double> m_kerning; // of the pairs with a kerned sign
};

// A face as the layout measures it. Each line's advance is shaped once: the
// tables of a grade measure the same names, figures and captions thousands
// of times, and shaping is most of the time a page takes to lay out.
struct MeasuredFace {
    explicit MeasuredFace(const CanvasFont &font);

    CanvasFont key;
    QFontMetricsF metrics;
    double maxWidth = 0; // the face's widest glyph
    double em = 0;       // the painting font's pixel size
    double pitch = 0;    // lineMetrics(key).pitch
    // How far the glyphs a table prints (ideographs, figures, signs,
    // brackets, commas) reach above or below a line's pitch, if at all.
    double overreach = 0;

    // QFontMetricsF::horizontalAdvance of one line.
    double advance(const QString &line);
    // readerTextWidth of one line.
    double readerAdvance(const QString &line);
    // QFontMetricsF::tightBoundingRect of one line: its glyphs' ink about
    // its baseline and start.
    QRectF ink(const QString &line);
    // Measures ahead the characters of chars that lines are summed from,
    // here and in the reader's faces.
    void readGlyphs(const QString &chars);

private:
    void makeStandIns();
    // The same face upright, for lines its italic cannot draw (drawnFont).
    MeasuredFace *uprightFor(const QString &line);

    AddedAdvances m_added;
    QHash<QString, double> m_advances;
    QHash<QString, double> m_readerAdvances;
    QHash<QString, QRectF> m_inks;
    // The faces a reader sets the text in: the CJK face, then the system's
    // sans and serif faces; made when first needed.
    std::vector<QFontMetricsF> m_standIns;
    std::vector<AddedAdvances> m_standInsAdded;
    std::unique_ptr<MeasuredFace> m_upright;
};

// The measured face of font. The reference holds until the next call.
MeasuredFace &measuredFace(const CanvasFont &font);
