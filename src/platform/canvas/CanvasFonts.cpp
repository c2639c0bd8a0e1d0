#include "CanvasFonts.h"

#include "CanvasPainter.h"
#include "platform/ui/Messages.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The face fontconfig gives for a generic family: what a reader sets a
// text in whose face it lacks.
QString systemFace(const char *generic, QFont::StyleHint hint)
{
    QFont f(QString::fromLatin1(generic));
    f.setStyleHint(hint);
    return QFontInfo(f).family();
}

// The space a word processor sets between an ideograph and a letter or
// figure beside it (LibreOffice a fifth of an em, Word about a quarter).
constexpr double kAutoSpaceEm = 0.25;

} // namespace

double fontPoints(const CanvasFont &font)
{
    const double size = std::isfinite(font.Size) ? font.Size : 9.0;
    return std::clamp(size, 1.0, 1000.0);
}

QFont paintingFont(const CanvasFont &font)
{
    QFont f;
    f.setFamilies(paintingFamilies(font.Name));
    f.setPixelSize(std::max(1, int(std::lround(fontPoints(font) * TwipsPerPoint))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.Strikethrough);
    // Advances at the design size, so every device shows the same line breaks.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// Characters every face the reports print in draws, from itself or the CJK
// face: no need to ask the faces about them.
bool drawnByEveryFace(char32_t u)
{
    return u < 0x0300 || (u >= 0x2000 && u <= 0x2BFF) || (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Whether a font draws a character, in its face or one Qt falls back to;
// asked once a face and character.
bool draws(const QFont &font, char32_t u)
{
    static QMutex mutex;
    static QHash<QString, QHash<char32_t, bool>> known;
    const QString key = font.families().join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(font.weight())
                        + QLatin1Char('/') + QString::number(int(font.style()));
    QMutexLocker lock(&mutex);
    QHash<char32_t, bool> &chars = known[key];
    if (const auto found = chars.constFind(u); found != chars.constEnd())
        return found.value();
    const bool drawn = QFontMetricsF(font).inFontUcs4(u);
    chars.insert(u, drawn);
    return drawn;
}

} // namespace

CanvasFont drawnFont(const CanvasFont &font, const QString &text)
{
    if (!font.Italic)
        return font;
    CanvasFont upright = font;
    upright.Italic = false;
    std::optional<QFont> italicFont, uprightFont;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (drawnByEveryFace(u))
            continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!italicFont) {
            italicFont = paintingFont(font);
            uprightFont = paintingFont(upright);
        }
        if (!draws(*italicFont, u) && draws(*uprightFont, u))
            return upright;
    }
    return font;
}

LineMetrics lineMetrics(const CanvasFont &font)
{
    // Every face is set on the ideographic em box, from 0.12 em below the
    // baseline to 0.88 em above it: the reports print ideographs in any
    // face, from it or from the CJK face it falls back to, and their rows
    // and rules are placed for lines of one em. A face's own ascent and
    // descent also hold its line spacing (1.45 em in Noto Sans CJK JP,
    // whose glyphs are those of 黑体; 1.38 em in Nimbus Sans): a caption
    // set on them filled its row down onto the rule beneath. What a face
    // paints beyond the em box is its overreach (MeasuredFace), which a box
    // keeps clear of its rules.
    const double em = std::max(1L, std::lround(fontPoints(font) * TwipsPerPoint));
    return {em, 0.88 * em};
}

MeasuredFace::MeasuredFace(const CanvasFont &font)
    : key(font), metrics(paintingFont(font)), maxWidth(metrics.maxWidth()),
      em(std::max(1L, std::lround(fontPoints(font) * TwipsPerPoint))), pitch(lineMetrics(font).pitch),
      m_added(paintingFont(font), isMappedCjkFamily(paintingFamily(font.Name)))
{
    // The ink of these glyphs about the baseline: a bracket's or a comma's
    // tail goes below the ideographs' em box, and a Latin face's brackets
    // reach as far as its ascenders and descenders.
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("国泽英字%↓～()（），,、"));
    const double baseline = lineMetrics(font).ascent;
    overreach = std::max({0.0, -ink.top() - baseline, ink.bottom() - (pitch - baseline)});
}

namespace {

// A line's measure, taken once: a grade's pages print the same names and
// figures thousands of times. A face that has met too many lets them go.
template <typename T, typename Measure>
T kept(QHash<QString, T> &measures, const QString &line, Measure measure)
{
    const auto found = measures.constFind(line);
    if (found != measures.constEnd())
        return found.value();
    const T value = measure();
    if (measures.size() >= 16384)
        measures.clear();
    measures.insert(line, value);
    return value;
}

// The characters whose advances add up in a line: the figures, the
// decimal point, the percent sign and, in the mapped CJK faces, the
// ideographs and the space (a list of names in a cell). None of them is
// kerned against another or joined with it, so a line of them is as wide
// as its characters together, to the last 64th of a pixel, and is measured
// without shaping it: the first report of a process meets thousands of
// names and figures no report measured yet. In the mapped CJK faces the
// brackets, the hyphen and the slash add up as well, with the kerning of
// each pair that holds one ("高一(3)班", "19-24").
bool isFigure(char16_t u)
{
    return (u >= u'0' && u <= u'9') || u == u'.' || u == u'%';
}

// Signs the CJK faces kern against one another (". - / ( )").
bool isKernedSign(char16_t u)
{
    return u == u'(' || u == u')' || u == u'-' || u == u'/';
}

bool isCjkIdeograph(char16_t u)
{
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF);
}

// Whether the figures of a face add up: no pair of them is kerned. Kerning
// scales with the size, so one answer serves a family at every size.
bool figuresAddUp(const QFont &font)
{
    thread_local QHash<QString, bool> known;
    const QString key = font.families().join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(font.weight())
                        + QLatin1Char('/') + QString::number(int(font.italic()));
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return found.value();
    const QFontMetricsF m(font);
    const QString figures = QStringLiteral("0123456789.%");
    bool adds = true;
    for (const QChar a : figures)
        for (const QChar b : figures)
            adds = adds && m.horizontalAdvance(QString(a) + b) == m.horizontalAdvance(QString(a)) + m.horizontalAdvance(QString(b));
    known.insert(key, adds);
    return adds;
}

} // namespace

AddedAdvances::AddedAdvances(const QFont &font, bool ideographs)
    : m_ideographs(ideographs), m_figures(figuresAddUp(font))
{
}

bool AddedAdvances::addsChar(char16_t u) const
{
    return isFigure(u) || (m_ideographs && (isCjkIdeograph(u) || u == u' ' || isKernedSign(u)));
}

AddedAdvances::Sum AddedAdvances::sums(const QString &line) const
{
    if (line.size() < 2 || !m_figures)
        return Sum::No;
    bool kerned = false;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (!addsChar(u))
            return Sum::No;
        kerned = kerned || isKernedSign(u);
    }
    return kerned ? Sum::Kerned : Sum::Plain;
}

bool AddedAdvances::adds(const QString &line) const
{
    return sums(line) != Sum::No;
}

// A character on its own is measured without shaping it: its glyph's
// advance, and its glyph's box in whole pixels about the pen.
const AddedAdvances::Glyph &AddedAdvances::glyphOf(const QFontMetricsF &metrics, QChar c)
{
    auto found = m_glyphs.constFind(c.unicode());
    if (found == m_glyphs.constEnd())
        found = m_glyphs.insert(c.unicode(), {metrics.horizontalAdvance(c), metrics.boundingRect(c)});
    return found.value();
}

double AddedAdvances::advanceTo(const QFontMetricsF &metrics, QChar a, QChar b)
{
    const double advance = glyphOf(metrics, a).advance;
    if (!isKernedSign(a.unicode()) && !isKernedSign(b.unicode()))
        return advance;
    const quint32 pair = (quint32(a.unicode()) << 16) | b.unicode();
    auto found = m_kerning.constFind(pair);
    if (found == m_kerning.constEnd())
        found = m_kerning.insert(pair, metrics.horizontalAdvance(QString(a) + b) - advance - glyphOf(metrics, b).advance);
    return advance + found.value();
}

void AddedAdvances::read(const QFontMetricsF &metrics, const QString &chars)
{
    for (const QChar c : chars)
        if (addsChar(c.unicode()))
            glyphOf(metrics, c);
}

double AddedAdvances::width(const QFontMetricsF &metrics, const QString &line)
{
    if (line.isEmpty())
        return 0;
    double w = 0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        w += advanceTo(metrics, line[i], line[i + 1]);
    return w + glyphOf(metrics, line.back()).advance;
}

// tightBoundingRect places each glyph's box at the glyph's shaped pen
// position, rounds each right edge up to a whole pixel, and takes the
// line's start on the baseline into the box.
QRectF AddedAdvances::ink(const QFontMetricsF &metrics, const QString &line)
{
    double pen = 0, left = 100000, top = 100000, right = 0, bottom = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QRectF &box = glyphOf(metrics, line[i]).box;
        left = std::min(left, pen + box.left());
        top = std::min(top, box.top());
        right = std::max(right, std::ceil(pen + box.right()));
        bottom = std::max(bottom, box.bottom());
        if (i + 1 < line.size())
            pen += advanceTo(metrics, line[i], line[i + 1]);
    }
    return QRectF(left, top, right - left, std::max(0.0, bottom - top));
}

MeasuredFace *MeasuredFace::uprightFor(const QString &line)
{
    if (!key.Italic)
        return nullptr;
    const CanvasFont drawn = drawnFont(key, line);
    if (!drawn.Italic && !m_upright)
        m_upright = std::make_unique<MeasuredFace>(drawn);
    return drawn.Italic ? nullptr : m_upright.get();
}

// A line with kerned signs is summed pair by pair once and then kept, as a
// shaped line is; a name sums quicker than it is looked up. Every line's
// ink is kept: the page check asks for it again on every page.
double MeasuredFace::advance(const QString &line)
{
    if (MeasuredFace *upright = uprightFor(line))
        return upright->advance(line);
    switch (m_added.sums(line)) {
    case AddedAdvances::Sum::Plain:
        return m_added.width(metrics, line);
    case AddedAdvances::Sum::Kerned:
        return kept(m_advances, line, [&] { return m_added.width(metrics, line); });
    case AddedAdvances::Sum::No:
        break;
    }
    return kept(m_advances, line, [&] { return metrics.horizontalAdvance(line); });
}

QRectF MeasuredFace::ink(const QString &line)
{
    if (MeasuredFace *upright = uprightFor(line))
        return upright->ink(line);
    return kept(m_inks, line, [&] {
        return m_added.adds(line) ? m_added.ink(metrics, line) : metrics.tightBoundingRect(line);
    });
}

void MeasuredFace::makeStandIns()
{
    if (!m_standIns.empty())
        return;
    static const QString sans = systemFace("sans-serif", QFont::SansSerif);
    static const QString serif = systemFace("serif", QFont::Serif);
    for (const QString &family : {cjkSansFamily(), sans, serif}) {
        QFont f = paintingFont(key);
        f.setFamilies({family});
        m_standIns.emplace_back(f);
        m_standInsAdded.emplace_back(f, family == cjkSansFamily());
    }
}

void MeasuredFace::readGlyphs(const QString &chars)
{
    m_added.read(metrics, chars);
    makeStandIns();
    for (size_t i = 0; i < m_standIns.size(); ++i)
        m_standInsAdded[i].read(m_standIns[i], chars);
}

double MeasuredFace::readerAdvance(const QString &line)
{
    if (MeasuredFace *upright = uprightFor(line))
        return upright->readerAdvance(line);
    return kept(m_readerAdvances, line, [&] {
        makeStandIns();
        const auto runWidth = [this](size_t standIn, const QString &run) {
            AddedAdvances &added = m_standInsAdded[standIn];
            return added.adds(run) ? added.width(m_standIns[standIn], run) : m_standIns[standIn].horizontalAdvance(run);
        };
        // Runs of ideographs and runs of everything else, each measured whole
        // so that kerning and the fallback of a face that lacks a glyph apply.
        double width = 0;
        int gaps = 0;
        qsizetype start = 0;
        for (qsizetype i = 1; i <= line.size(); ++i) {
            if (i < line.size() && isIdeograph(line[i]) == isIdeograph(line[start]))
                continue;
            const QString run = line.mid(start, i - start);
            if (isIdeograph(line[start])) {
                width += runWidth(0, run);
            } else {
                width += std::max(runWidth(1, run), runWidth(2, run));
                gaps += int(start > 0 && run.front().isLetterOrNumber());
                gaps += int(i < line.size() && run.back().isLetterOrNumber());
            }
            start = i;
        }
        return std::max(advance(line), width + gaps * kAutoSpaceEm * em);
    });
}

MeasuredFace &measuredFace(const CanvasFont &font)
{
    // Never destroyed: a font must not outlive the application object.
    thread_local auto *faces = new std::vector<std::unique_ptr<MeasuredFace>>;
    thread_local size_t last = 0;
    if (last < faces->size() && (*faces)[last]->key == font)
        return *(*faces)[last];
    for (size_t i = 0; i < faces->size(); ++i) {
        if ((*faces)[i]->key == font) {
            last = i;
            return *(*faces)[i];
        }
    }
    if (faces->size() >= 64)
        faces->erase(faces->begin());
    faces->push_back(std::make_unique<MeasuredFace>(font));
    last = faces->size() - 1;
    return *faces->back();
}

QString listedFace(const QString &name)
{
    const QStringList faces = fontDialogFaces();
    if (faces.contains(name))
        return name;
    const QString painted = paintingFamily(name);
    for (const QString &face : faces)
        if (paintingFamily(face) == painted)
            return face;
    return name;
}
