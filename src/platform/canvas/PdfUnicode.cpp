#include "PdfUnicode.h"
#include "PdfMissingGlyphs.h"
#include "PdfPatch.h"

#include <QList>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QString>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// For each glyph of a face, the lowest code point of the BMP that shows it:
// what Qt's PDF engine writes into the text layer for that glyph.
struct FaceMap {
    QByteArray name;                // PostScript name, as the PDF's fonts are named
    std::vector<quint32> glyphOf;   // by code point
    std::vector<char16_t> lowestOf; // by glyph
};

// The PostScript name from the face's name table (name 6).
QByteArray postscriptName(const QRawFont &raw)
{
    const QByteArray t = raw.fontTable("name");
    auto u16 = [&t](qsizetype at) { return at >= 0 && at + 1 < t.size() ? (uchar(t[at]) << 8) | uchar(t[at + 1]) : 0; };
    const int count = u16(2), strings = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * qsizetype(i);
        const int platform = u16(r), id = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
        if (id != 6 || strings + offset + length > t.size())
            continue;
        const QByteArray bytes = t.mid(strings + offset, length);
        if (platform == 1)
            return bytes;
        if (platform == 0 || platform == 3) {
            QByteArray name;
            for (qsizetype k = 1; k < bytes.size(); k += 2)
                name += bytes[k];
            return name;
        }
    }
    return {};
}

// The PostScript name fontconfig keeps for the face: a Type 1 face has no
// name table, and Qt names its PDF font from the face's own FontName, as
// fontconfig does. Qt gives a family of several foundries as "Family [foundry]".
QByteArray fontconfigPostscriptName(const QRawFont &raw)
{
    QString family = raw.familyName();
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    family.remove(foundry);
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet *faces = FcFontList(nullptr, pattern, objects);
    QByteArray name, anyName;
    for (int i = 0; faces && i < faces->nfont && name.isEmpty(); ++i) {
        FcChar8 *style = nullptr, *ps = nullptr;
        if (FcPatternGetString(faces->fonts[i], FC_POSTSCRIPT_NAME, 0, &ps) != FcResultMatch)
            continue;
        if (anyName.isEmpty())
            anyName = reinterpret_cast<const char *>(ps);
        if (FcPatternGetString(faces->fonts[i], FC_STYLE, 0, &style) == FcResultMatch
            && QString::fromUtf8(reinterpret_cast<const char *>(style)) == raw.styleName())
            name = reinterpret_cast<const char *>(ps);
    }
    const int count = faces ? faces->nfont : 0;
    if (faces)
        FcFontSetDestroy(faces);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // A family of one face names it whatever its style is called.
    return name.isEmpty() && count == 1 ? anyName : name;
}

std::shared_ptr<const FaceMap> buildFaceMap(const QRawFont &raw)
{
    auto map = std::make_shared<FaceMap>();
    map->glyphOf.assign(0x10000, 0);
    if (!raw.isValid())
        return map;
    map->name = postscriptName(raw);
    if (map->name.isEmpty())
        map->name = fontconfigPostscriptName(raw);
    map->name.replace(' ', '_');
    // Surrogates left out, so that the string holds one unit per code point.
    QString all;
    all.reserve(0x10000 - 0x800);
    for (uint u = 0; u < 0x10000; ++u) {
        if (u < 0xD800 || u > 0xDFFF)
            all += QChar(char16_t(u));
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    if (glyphs.size() == all.size()) {
        quint32 top = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            map->glyphOf[all.at(i).unicode()] = glyphs.at(i);
            top = std::max(top, glyphs.at(i));
        }
        map->lowestOf.assign(top + 1, 0);
        std::vector<bool> seen(top + 1, false);
        for (qsizetype i = 0; i < all.size(); ++i) {
            const quint32 g = glyphs.at(i);
            if (g != 0 && !seen[g]) {
                seen[g] = true;
                map->lowestOf[g] = all.at(i).unicode();
            }
        }
    }
    return map;
}

template <typename Make>
std::shared_ptr<const FaceMap> cachedFaceMap(const QString &key, Make make)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const FaceMap>> cache;
    {
        QMutexLocker lock(&mutex);
        if (const auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    const auto map = make();
    QMutexLocker lock(&mutex);
    cache.insert(key, map);
    return map;
}

std::shared_ptr<const FaceMap> faceMap(const QRawFont &raw)
{
    const QString key = QLatin1String("raw/") + raw.familyName() + QLatin1Char('/') + raw.styleName()
                        + QLatin1Char('/') + QString::number(raw.weight()) + QLatin1Char('/')
                        + QString::number(int(raw.style()));
    return cachedFaceMap(key, [&raw] { return buildFaceMap(raw); });
}

std::shared_ptr<const FaceMap> faceMap(const QFont &font)
{
    const QString key = font.families().join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(font.weight())
                        + QLatin1Char('/') + QString::number(int(font.style()));
    return cachedFaceMap(key, [&font] { return faceMap(QRawFont::fromFont(font)); });
}
// Whether some character of the BMP maps to the glyph: Qt's PDF engine gives
// the others no text.
bool mapped(const FaceMap &map, quint32 glyph)
{
    return glyph < map.lowestOf.size() && map.lowestOf[glyph] != 0;
}

// The ideograph a radical stands for; 0 when it is not a radical or has none.
uint ideographFor(uint u)
{
    if (!((u >= 0x2E80 && u <= 0x2EFF) || (u >= 0x2F00 && u <= 0x2FDF)))
        return 0;
    const QString n = QString(QChar(char16_t(u))).normalized(QString::NormalizationForm_KC);
    return n.size() == 1 && n.at(0).unicode() != u ? n.at(0).unicode() : 0;
}

QByteArray hex4(uint v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

// A text as a map's destination: its UTF-16 units in hex.
QByteArray hexOf(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out += hex4(c.unicode());
    return out;
}

// The characters drawn in one embedded font, by its PostScript name.
struct FontMap {
    const PdfDrawnText &drawn;
    QByteArray font;
    // Glyphs shaped for other characters than the one the PDF gives them
    // (a ligature's letters), by that character.
    QHash<uint, QString> shapedFor = {};

    // The text, in hex, of the glyph the PDF gives v; empty when v is right.
    QByteArray fixed(uint v) const
    {
        if (const auto it = shapedFor.constFind(v); it != shapedFor.constEnd())
            return hexOf(*it);
        const uint u = drawn.drawnFor(font, v);
        return u != v ? hex4(u) : QByteArray();
    }
};

QByteArray fixToken(const QByteArray &token, const FontMap &drawn) // 4 hex digits
{
    bool ok = false;
    const uint u = token.toUInt(&ok, 16);
    const QByteArray fixed = ok ? drawn.fixed(u) : QByteArray();
    return fixed.isEmpty() ? token : fixed;
}

// A range's list of destinations; the codes before it stay.
QByteArray fixArray(const QByteArray &line, const FontMap &drawn)
{
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    const qsizetype open = line.indexOf('[');
    const QByteArray text = line.mid(open);
    QByteArray out = line.left(open);
    qsizetype last = 0;
    const QString s = QString::fromLatin1(text);
    for (auto it = token.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart(1) - last);
        out += fixToken(m.captured(1).toLatin1(), drawn);
        last = m.capturedEnd(1);
    }
    out += text.mid(last);
    return out;
}

QByteArray fixCMap(const QByteArray &cmap, const FontMap &drawn)
{
    static const QRegularExpression range(QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> <([0-9A-Fa-f]{4})>$"));
    static const QRegularExpression single(QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]{4})>$"));
    QList<QByteArray> lines = cmap.split('\n');
    enum { None, Chars, Ranges } block = None;
    for (QByteArray &line : lines) {
        const QByteArray t = line.trimmed();
        if (t.endsWith("beginbfchar")) {
            block = Chars;
            continue;
        }
        if (t.endsWith("beginbfrange")) {
            block = Ranges;
            continue;
        }
        if (t == "endbfchar" || t == "endbfrange") {
            block = None;
            continue;
        }
        if (block == Chars) {
            if (const auto m = single.match(QString::fromLatin1(t)); m.hasMatch())
                line = "<" + m.captured(1).toLatin1() + "> <" + fixToken(m.captured(2).toLatin1(), drawn) + ">";
        } else if (block == Ranges) {
            if (t.contains('[')) {
                line = fixArray(line, drawn);
                continue;
            }
            const auto m = range.match(QString::fromLatin1(t));
            if (!m.hasMatch())
                continue;
            const uint lo = m.captured(1).toUInt(nullptr, 16), hi = m.captured(2).toUInt(nullptr, 16);
            const uint dst = m.captured(3).toUInt(nullptr, 16);
            bool touched = false;
            for (uint k = 0; lo + k <= hi && k < 0x10000; ++k)
                touched = touched || !drawn.fixed(dst + k).isEmpty();
            if (!touched)
                continue;
            // A run with a character changed no longer runs on: list it.
            QByteArray list = "<" + m.captured(1).toLatin1() + "> <" + m.captured(2).toLatin1() + "> [";
            for (uint k = 0; lo + k <= hi; ++k)
                list += "<" + fixToken(hex4(dst + k), drawn) + "> ";
            line = list + "]";
        }
    }
    return lines.join('\n');
}

// The glyphs (character codes) a ToUnicode map gives a text to.
std::vector<bool> mappedCodes(const QByteArray &cmap, int count)
{
    std::vector<bool> have(size_t(std::max(count, 0)), false);
    static const QRegularExpression code(QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)>"));
    enum { None, Chars, Ranges } block = None;
    for (const QByteArray &line : cmap.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.endsWith("beginbfchar") || t.endsWith("beginbfrange")) {
            block = t.endsWith("beginbfchar") ? Chars : Ranges;
            continue;
        }
        if (t == "endbfchar" || t == "endbfrange") {
            block = None;
            continue;
        }
        const auto m = block == None ? QRegularExpressionMatch() : code.match(QString::fromLatin1(t));
        if (!m.hasMatch())
            continue;
        const uint lo = m.captured(1).toUInt(nullptr, 16);
        const uint hi = block == Chars ? lo : m.captured(2).toUInt(nullptr, 16);
        for (uint c = lo; c <= hi && c < have.size(); ++c)
            have[c] = true;
    }
    return have;
}

// The map with the glyphs no character maps to given the characters they
// were drawn for. Qt numbers a font's glyphs in the order it meets them and
// leaves exactly those out of the map, so the k-th left out is the k-th such
// glyph drawn; when the counts differ the map stays as it was.
QByteArray addShapedGlyphs(const QByteArray &cmap, const std::vector<ShapedGlyph> &shaped, int count)
{
    const qsizetype end = cmap.lastIndexOf("endcmap");
    if (count <= 0 || end < 0)
        return cmap;
    const std::vector<bool> have = mappedCodes(cmap, count);
    std::vector<int> missing;
    for (int c = 1; c < count; ++c) {
        if (!have[size_t(c)])
            missing.push_back(c);
    }
    if (missing.size() != shaped.size())
        return cmap;
    QByteArray entries;
    for (size_t i = 0; i < missing.size(); ++i) {
        if (i % 100 == 0) // a block holds at most 100
            entries += QByteArray::number(std::min<size_t>(100, missing.size() - i)) + " beginbfchar\n";
        const QByteArray chars = hexOf(shaped[i].chars);
        entries += "<" + hex4(uint(missing[i])) + "> <" + (chars.isEmpty() ? QByteArray("FFFD") : chars) + ">\n";
        if (i % 100 == 99 || i + 1 == missing.size())
            entries += "endbfchar\n";
    }
    return cmap.left(end) + entries + cmap.mid(end);
}

} // namespace

void PdfDrawnText::add(const QFont &font, const QString &text)
{
    if (m_last < 0 || !(m_lastFont == font)) {
        QFont key = font; // the glyphs do not change with the size or the lines drawn
        key.setPixelSize(100);
        key.setUnderline(false);
        key.setStrikeOut(false);
        auto face = std::find_if(m_faces.begin(), m_faces.end(), [&key](const Face &f) { return f.font == key; });
        if (face == m_faces.end())
            face = m_faces.insert(m_faces.end(), Face{key, std::vector<int>(0x10000)});
        m_last = int(face - m_faces.begin());
        m_lastFont = font;
    }
    std::vector<int> &chars = m_faces[size_t(m_last)].chars;
    for (const QChar c : text) {
        if (!c.isSurrogate()) {
            ++chars[c.unicode()];
            m_drawn[c.unicode()] = true;
        }
    }
    m_resolved = false;
}

void PdfDrawnText::resolve() const
{
    m_byFont.clear();
    // Faces that come out as fonts of one name count together: a face and
    // its synthesised bold, or one family installed twice (a Type 1 and an
    // OpenType file whose fonts share their PostScript name but not their
    // character maps), each of whose maps the PDF may hold.
    struct Named {
        std::vector<std::shared_ptr<const FaceMap>> maps;
        std::vector<int> counts;
    };
    QHash<QByteArray, Named> fonts;
    for (const Face &face : m_faces) {
        const auto map = faceMap(face.font);
        if (map->name.isEmpty())
            continue;
        Named &font = fonts[map->name];
        if (std::find(font.maps.begin(), font.maps.end(), map) == font.maps.end())
            font.maps.push_back(map);
        if (font.counts.empty())
            font.counts.assign(0x10000, 0);
        for (size_t u = 0; u < 0x10000; ++u)
            font.counts[u] += face.chars[u];
    }
    for (auto f = fonts.cbegin(); f != fonts.cend(); ++f) {
        const std::vector<int> &counts = f->counts;
        QHash<uint, uint> &out = m_byFont[f.key()];
        // One glyph drawn for several characters can stand for only one of
        // them: one drawn before one not drawn, a visible one before a format
        // character (a soft hyphen shares the hyphen's glyph, and "-85" must
        // not copy as an invisible "\u00AD85"), then the one drawn most often,
        // on a tie the later code point (v, Qt's own choice, is a radical or a
        // compatibility form).
        const auto rank = [&counts](uint c) {
            return std::make_tuple(counts[c] > 0, QChar(char16_t(c)).category() != QChar::Other_Format, counts[c], c);
        };
        for (const auto &map : f->maps) {
            for (uint u = 0; u < 0x10000; ++u) {
                if (counts[u] == 0)
                    continue;
                const quint32 g = map->glyphOf[u];
                if (g == 0 || g >= map->lowestOf.size())
                    continue;
                const uint v = map->lowestOf[g];
                if (v == u)
                    continue;
                if (rank(u) > rank(out.value(v, v)))
                    out.insert(v, u);
            }
        }
    }
    m_resolved = true;
}

uint PdfDrawnText::drawnFor(const QByteArray &font, uint v) const
{
    if (!m_resolved)
        resolve();
    if (const auto f = m_byFont.constFind(font); f != m_byFont.constEnd())
        return f->value(v, v);
    // A face Qt fell back to: a radical not drawn stands for its ideograph
    // when that was drawn.
    if (v < 0x10000 && !m_drawn[v]) {
        const uint ideograph = ideographFor(v);
        if (ideograph && ideograph < 0x10000 && m_drawn[ideograph])
            return ideograph;
    }
    return v;
}

std::vector<ShapedGlyph> untoldGlyphs(const QTextLayout &layout, const QList<QGlyphRun> &runs)
{
    const QString text = layout.text();
    // The character the PDF gives a glyph, when that is not one of the
    // text's: 0 for a glyph no character maps to. A glyph that a character
    // of the text maps to stands for it (one shared by several characters
    // is told by the characters drawn, PdfDrawnText::drawnFor).
    const auto untold = [&text](const FaceMap &map, quint32 g) -> std::optional<char16_t> {
        if (g == 0) // a character no face has: each is told of
            return char16_t(0);
        if (!mapped(map, g))
            return char16_t(0);
        const char16_t code = map.lowestOf[g];
        return text.contains(QChar(code)) ? std::nullopt : std::optional<char16_t>(code);
    };
    std::vector<ShapedGlyph> out;
    QStringList notdefPlaces; // where each .notdef glyph of out is drawn
    const auto placeOf = [](const QByteArray &font, quint32 g, QPointF at) {
        return QString::fromLatin1(font) + QLatin1Char('/') + QString::number(g) + QLatin1Char('@')
               + QString::number(at.x()) + QLatin1Char(',') + QString::number(at.y());
    };
    for (const QGlyphRun &run : runs) {
        const auto map = faceMap(run.rawFont());
        if (map->name.isEmpty())
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < glyphs.size(); ++k) {
            if (const auto code = untold(*map, glyphs[k])) {
                out.push_back({map->name, glyphs[k], {}, *code});
                if (glyphs[k] == 0)
                    notdefPlaces << placeOf(map->name, 0, positions.value(k));
            }
        }
    }
    if (out.empty())
        return out;
    qsizetype points = 0;
    for (const QChar c : text)
        points += c.isLowSurrogate() ? 0 : 1;
    if (runs.size() == 1 && runs.front().glyphIndexes().size() == points && !text.isRightToLeft()) {
        // One glyph a character, left to right: they pair off in order.
        const QList<quint32> glyphs = runs.front().glyphIndexes();
        size_t next = 0;
        qsizetype at = 0;
        for (const quint32 g : glyphs) {
            const qsizetype length = at + 1 < text.size() && text.at(at).isHighSurrogate() ? 2 : 1;
            if (next < out.size() && out[next].glyph == g)
                out[next++].chars = text.mid(at, length);
            at += length;
        }
    } else {
        // A glyph of several characters comes back for each of them, at one
        // place; the same glyph elsewhere is another character's.
        QHash<QString, QString> charsAt;    // by font, glyph and place
        QHash<QString, QString> firstPlace; // by font and glyph
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = at + 1 < text.size() && text.at(at).isHighSurrogate() ? 2 : 1;
            for (const QGlyphRun &run : layout.glyphRuns(int(at), int(length))) {
                const auto map = faceMap(run.rawFont());
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype k = 0; k < glyphs.size() && k < positions.size(); ++k) {
                    if (!untold(*map, glyphs[k]))
                        continue;
                    const QString glyph = QString::fromLatin1(map->name) + QLatin1Char('/') + QString::number(glyphs[k]);
                    const QString place = placeOf(map->name, glyphs[k], positions[k]);
                    charsAt[place] += text.mid(at, length);
                    if (!firstPlace.contains(glyph))
                        firstPlace.insert(glyph, place);
                }
            }
            at += length;
        }
        // A .notdef glyph stands for the characters at its own place.
        qsizetype notdef = 0;
        for (ShapedGlyph &g : out)
            g.chars = g.glyph == 0 ? charsAt.value(notdefPlaces.value(notdef++))
                                   : charsAt.value(firstPlace.value(QString::fromLatin1(g.font) + QLatin1Char('/')
                                                                    + QString::number(g.glyph)));
    }
    // A glyph with a character of its own keeps it unless it was drawn for
    // other characters.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const ShapedGlyph &g) {
                                 return g.code != 0 && (g.chars.isEmpty() || g.chars == QString(QChar(g.code)));
                             }),
              out.end());
    return out;
}

void PdfDrawnText::addShaped(const std::vector<ShapedGlyph> &glyphs)
{
    for (const ShapedGlyph &g : glyphs) {
        if (g.glyph == 0) {
            if (m_missing.empty())
                m_missing.emplace_back();
            m_missing.back().push_back(g);
            continue;
        }
        Shaped &font = m_shaped[g.font];
        if (font.seen.contains(g.glyph))
            continue;
        font.seen.insert(g.glyph, int(font.glyphs.size()));
        font.glyphs.push_back(g);
    }
}

void PdfDrawnText::newPage()
{
    m_missing.emplace_back();
}

const std::vector<std::vector<ShapedGlyph>> &PdfDrawnText::missingByPage() const
{
    return m_missing;
}

const std::vector<ShapedGlyph> &PdfDrawnText::shapedIn(const QByteArray &font) const
{
    static const std::vector<ShapedGlyph> none;
    const auto it = m_shaped.constFind(font);
    return it == m_shaped.constEnd() ? none : it->glyphs;
}

namespace {

// The ToUnicode map objects with the fonts they belong to: Qt's font
// dictionaries name the font before its map.
QHash<int, QByteArray> toUnicodeMaps(const QByteArray &pdf)
{
    static const QRegularExpression ref(
        QStringLiteral("(?:/BaseFont /([^\\s/<>\\[\\]()]+)[^>]*?)?/ToUnicode (\\d+) 0 R"));
    QHash<int, QByteArray> objects; // map object -> font name
    for (auto it = ref.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        objects.insert(m.captured(2).toInt(), m.captured(1).toLatin1());
    }
    return objects;
}

// A map object's stream: its dictionary and its text, and the bytes from
// the dictionary up to the stream's end, which a patch replaces.
struct MapStream {
    qsizetype dict, end;
    QByteArray head; // the dictionary up to "stream"
    QByteArray cmap;
};

// None when the object is not where the table says or has no stream.
std::optional<MapStream> mapStream(const QByteArray &pdf, const std::vector<qsizetype> &offsets, int number)
{
    if (number <= 0 || number >= int(offsets.size()) || offsets[size_t(number)] < 0)
        return std::nullopt;
    const qsizetype obj = offsets[size_t(number)];
    if (!pdf.mid(obj, 24).startsWith(QByteArray::number(number) + " 0 obj"))
        return std::nullopt;
    const qsizetype dict = pdf.indexOf("<<", obj);
    const qsizetype begin = pdf.indexOf("stream\n", obj);
    const qsizetype end = begin < 0 ? -1 : pdf.indexOf("\nendstream", begin);
    if (dict < 0 || begin < 0 || end < 0 || dict > begin)
        return std::nullopt;
    return MapStream{dict, end, pdf.mid(dict, begin - dict), pdf.mid(begin + 7, end - begin - 7)};
}

// The map of the PDF font `font` given the characters drawn in it. Glyphs
// with a character of their own are told by it; the others are added in
// the order the PDF met them.
QByteArray repairedMap(const QByteArray &pdf, const PdfXref &xref, const QByteArray &cmap,
                       const QByteArray &font, const PdfDrawnText &drawn)
{
    FontMap map{drawn, font};
    std::vector<ShapedGlyph> unmapped;
    for (const ShapedGlyph &g : drawn.shapedIn(font)) {
        if (g.code != 0)
            map.shapedFor.insert(g.code, g.chars);
        else
            unmapped.push_back(g);
    }
    QByteArray fixed = fixCMap(cmap, map);
    if (!unmapped.empty())
        fixed = addShapedGlyphs(fixed, unmapped, pdfGlyphCount(pdf, xref, pdfCidFont(pdf, font)));
    return fixed;
}

// The stream's dictionary with the length given after its "/Length ", at
// `length`, set to `size`.
QByteArray withLength(const QByteArray &head, qsizetype length, qsizetype size)
{
    qsizetype digits = length + 8;
    while (digits < head.size() && head.at(digits) >= '0' && head.at(digits) <= '9')
        ++digits;
    return head.left(length + 8) + QByteArray::number(size) + head.mid(digits);
}

// The map with bfchar lines added before its end.
QByteArray withLines(const QByteArray &cmap, const QByteArray &lines)
{
    const qsizetype end = cmap.lastIndexOf("endcmap");
    return lines.isEmpty() || end < 0 ? cmap : cmap.left(end) + lines + cmap.mid(end);
}

// A patch for every map the characters drawn change, with the lines given
// for it by its object; none when the PDF is not one this understands.
std::optional<std::vector<PdfPatch>> mapPatches(const QByteArray &pdf, const PdfXref &xref, const PdfDrawnText &drawn,
                                                const QHash<int, QByteArray> &lines)
{
    std::vector<PdfPatch> patches;
    const QHash<int, QByteArray> objects = toUnicodeMaps(pdf);
    for (auto o = objects.cbegin(); o != objects.cend(); ++o) {
        const std::optional<MapStream> stream = mapStream(pdf, xref.offsets, o.key());
        if (!stream)
            return std::nullopt;
        if (stream->head.contains("/Filter") || !stream->cmap.contains("begincmap"))
            continue; // compressed, or not a map we know: leave it
        const QByteArray fixed =
            withLines(repairedMap(pdf, xref, stream->cmap, o.value(), drawn), lines.value(o.key()));
        if (fixed == stream->cmap)
            continue;
        const qsizetype length = stream->head.indexOf("/Length ");
        if (length < 0)
            return std::nullopt;
        patches.push_back(
            {stream->dict, stream->end, withLength(stream->head, length, fixed.size()) + "stream\n" + fixed});
    }
    return patches;
}

} // namespace

QByteArray repairPdfToUnicode(const QByteArray &pdf, const PdfDrawnText &drawn)
{
    const std::optional<PdfXref> xref = readPdfXref(pdf);
    if (!xref)
        return pdf;
    MissingGlyphCodes missing = missingGlyphCodes(pdf, *xref, drawn.missingByPage());
    std::optional<std::vector<PdfPatch>> patches = mapPatches(pdf, *xref, drawn, missing.mapLines);
    if (!patches)
        return pdf;
    patches->insert(patches->end(), missing.patches.begin(), missing.patches.end());
    if (patches->empty())
        return pdf;
    return patchedPdf(pdf, *xref, std::move(*patches), missing.added);
}
