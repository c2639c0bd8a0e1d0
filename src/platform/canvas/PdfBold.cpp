#include "PdfBold.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTransform>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

// What FreeType says of a face's style: Qt's PDF engine makes a bold the
// face is not flagged with, and an italic likewise.
struct FaceStyle {
    bool known = false;
    bool bold = false;
    bool italic = false;
};

// The style flags of the file fontconfig has for the family and style;
// Qt gives a family of several foundries as "Family [foundry]".
FaceStyle readFaceStyle(const QString &qtFamily, const QString &style)
{
    static const QRegularExpression withFoundry(QStringLiteral("^(.*?)\\s*\\[([^\\]]*)\\]$"));
    QString family = qtFamily;
    QString foundry;
    if (const QRegularExpressionMatch m = withFoundry.match(qtFamily); m.hasMatch()) {
        family = m.captured(1);
        foundry = m.captured(2);
    }
    std::vector<std::pair<QByteArray, int>> files;
    bool foundStyle = false;
    for (const bool byStyle : {true, false}) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
        if (!foundry.isEmpty())
            FcPatternAddString(pattern, FC_FOUNDRY, reinterpret_cast<const FcChar8 *>(foundry.toUtf8().constData()));
        if (byStyle)
            FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(style.toUtf8().constData()));
        FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        FcFontSet *faces = FcFontList(nullptr, pattern, objects);
        foundStyle = byStyle;
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8 *file = nullptr;
            int index = 0;
            if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(faces->fonts[i], FC_INDEX, 0, &index);
            files.emplace_back(reinterpret_cast<const char *>(file), index);
        }
        if (faces)
            FcFontSetDestroy(faces);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        if (!files.empty() || !byStyle)
            break;
    }
    FT_Library library = nullptr;
    if (files.empty() || FT_Init_FreeType(&library) != 0)
        return {};
    // Without the style, a family whose faces all say the same.
    FaceStyle out;
    for (const auto &[file, index] : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.constData(), index, &face) != 0)
            continue;
        const FaceStyle read{true, (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                             (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
        FT_Done_Face(face);
        if (out.known && (read.bold != out.bold || read.italic != out.italic)) {
            out = {};
            break;
        }
        out = read;
        if (foundStyle)
            break;
    }
    FT_Done_FreeType(library);
    return out;
}

FaceStyle faceStyle(const QRawFont &font)
{
    static QMutex mutex;
    static QHash<QString, FaceStyle> known;
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName();
    QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return found.value();
    const FaceStyle style = readFaceStyle(font.familyName(), font.styleName());
    known.insert(key, style);
    return style;
}

// The same face at the same size, not made bold: `text` to draw the glyphs
// in (made italic as the run was), `outline` to take their upright
// outlines from. Both invalid where Qt gives another face for the request,
// or one whose glyphs are not those of the run's.
struct Twins {
    QRawFont text;
    QRawFont outline;
};

QRawFont twinOf(const QRawFont &font, QFont::Style style)
{
    QFont f;
    f.setFamily(font.familyName());
    f.setStyleName(font.styleName());
    f.setStyle(style);
    f.setPixelSize(std::max(1, qRound(font.pixelSize())));
    f.setHintingPreference(font.hintingPreference());
    QRawFont twin = QRawFont::fromFont(f);
    if (!twin.isValid() || twin.familyName() != font.familyName() || twin.styleName() != font.styleName()
        || twin.weight() >= QFont::Bold)
        return {};
    if (twin.pixelSize() != font.pixelSize())
        twin.setPixelSize(font.pixelSize());
    // One face in two files (Type 1 and OpenType) may number its glyphs
    // otherwise.
    const QString sample = QStringLiteral("Ag0,国（");
    if (twin.glyphIndexesForString(sample) != font.glyphIndexesForString(sample)
        || twin.fontTable("head") != font.fontTable("head") || twin.fontTable("maxp") != font.fontTable("maxp"))
        return {};
    return twin;
}

Twins twinsOf(const QRawFont &font)
{
    thread_local QHash<QString, Twins> known;
    const QString key = font.familyName() + QLatin1Char('\n') + font.styleName() + QLatin1Char('\n')
                        + QString::number(font.pixelSize()) + QLatin1Char('\n') + QString::number(int(font.style()))
                        + QLatin1Char('\n') + QString::number(int(font.hintingPreference()));
    if (const auto found = known.constFind(key); found != known.constEnd())
        return found.value();
    Twins twins{twinOf(font, font.style()), twinOf(font, QFont::StyleNormal)};
    if (!twins.text.isValid() || !twins.outline.isValid())
        twins = {};
    if (known.size() >= 256)
        known.clear();
    return *known.insert(key, twins);
}

// The glyphs of a line in runs in the order of its text: QTextLine gives
// one run per font, the runs of a line set in two faces out of the order
// read. A ligature's glyph, met in each of its characters, is taken once.
QList<QGlyphRun> runsInTextOrder(const QTextLine &line, const QString &text)
{
    QList<QGlyphRun> all = line.glyphRuns();
    if (all.size() <= 1)
        return all;
    struct Piece {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Piece> pieces;
    std::vector<QRawFont> fonts;
    std::set<std::tuple<size_t, quint32, double, double>> taken;
    const int end = line.textStart() + line.textLength();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    clusters.setPosition(line.textStart());
    for (int from = line.textStart(); from < end;) {
        int to = int(clusters.toNextBoundary());
        if (to <= from || to > end)
            to = end;
        for (const QGlyphRun &run : line.glyphRuns(from, to - from)) {
            const QRawFont font = run.rawFont();
            size_t slot = 0;
            while (slot < fonts.size() && !(fonts[slot] == font))
                ++slot;
            if (slot == fonts.size())
                fonts.push_back(font);
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                if (!taken.emplace(slot, glyphs[i], positions[i].x(), positions[i].y()).second)
                    continue;
                if (pieces.empty() || !(pieces.back().font == font))
                    pieces.push_back({font, {}, {}});
                pieces.back().glyphs.append(glyphs[i]);
                pieces.back().positions.append(positions[i]);
            }
        }
        from = to;
    }
    QList<QGlyphRun> out;
    for (const Piece &p : pieces) {
        QGlyphRun run;
        run.setRawFont(p.font);
        run.setGlyphIndexes(p.glyphs);
        run.setPositions(p.positions);
        out.append(run);
    }
    return out;
}

} // namespace

bool pdfDrawsBoldTwice(const QRawFont &font)
{
    if (!font.isValid() || font.weight() < QFont::Bold)
        return false;
    const FaceStyle style = faceStyle(font);
    return style.known && !style.bold;
}

bool pdfDrawsBoldTwice(const QList<QGlyphRun> &runs)
{
    return std::any_of(runs.begin(), runs.end(), [](const QGlyphRun &run) { return pdfDrawsBoldTwice(run.rawFont()); });
}

void drawLineBoldOnce(QPainter &painter, const QTextLine &line, const QString &text, const QPointF &origin,
                      const QColor &color, bool underline, bool strikeOut)
{
    QPainterPath outlines;
    outlines.setFillRule(Qt::WindingFill);
    for (QGlyphRun run : runsInTextOrder(line, text)) {
        run.setUnderline(underline);
        run.setStrikeOut(strikeOut);
        const QRawFont font = run.rawFont();
        Twins twins;
        if (pdfDrawsBoldTwice(font))
            twins = twinsOf(font);
        if (twins.text.isValid()) {
            run.setRawFont(twins.text);
            // Where the engine puts the second pass: its pen half the
            // face's underline thickness to the left; made italic, it
            // slants the glyphs by 0.3 about their baseline.
            const QPointF shift = origin + QPointF(-font.lineThickness() / 2, 0);
            const bool slanted = font.style() != QFont::StyleNormal && !faceStyle(font).italic;
            const QTransform slant(1, 0, slanted ? -0.3 : 0, 1, 0, 0);
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                outlines.addPath(slant.map(twins.outline.pathForGlyph(glyphs[i])).translated(positions[i] + shift));
        }
        // A run's underline starts where the run is drawn from, not at its
        // first glyph: drawn from there.
        QList<QPointF> positions = run.positions();
        double left = positions.isEmpty() ? 0 : positions.front().x();
        for (const QPointF &p : std::as_const(positions))
            left = std::min(left, p.x());
        for (QPointF &p : positions)
            p.rx() -= left;
        run.setPositions(positions);
        painter.drawGlyphRun(origin + QPointF(left, 0), run);
    }
    if (!outlines.isEmpty())
        painter.fillPath(outlines, color);
}
