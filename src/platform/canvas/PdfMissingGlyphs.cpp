/*
 * Gives each .notdef glyph shown on a page a character code of its own, so that the text layer can
 * tell which character it stood for. It walks the pages, inflates each content stream and pairs
 * its shows of code 0, in order, with the glyphs listed for that page; a page where the two
 * disagree is left alone. The codes are shared by all pages and counted per descendant font, and a
 * page adds to them only once its new stream is ready. Then each font that gained codes gets a
 * glyph map and ToUnicode lines. Nothing is written here: the result is patches, new objects and
 * lines for the caller to apply.
 */
#include "PdfMissingGlyphs.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <zlib.h>

namespace {

// Only a stream that reaches its end counts. Data cut short makes inflate return Z_BUF_ERROR once
// it can get no further, which ends the loop and gives nullopt rather than half a page.
std::optional<QByteArray> inflated(const QByteArray &data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    QByteArray out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? std::optional<QByteArray>(out) : std::nullopt;
}

// An empty result means failure: even empty input compresses to a few bytes, so callers can test
// isEmpty().
QByteArray deflated(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QByteArray hex4(uint v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

// `key` goes into the pattern unescaped, so a bracket in it must be escaped by the caller. The -1
// for no match can be passed on to pdfObjectAt, which finds no object for it.
int referenced(const QByteArray &text, const char *key)
{
    const QRegularExpression ref(QString::fromLatin1(key) + QStringLiteral("\\s*(\\d+) 0 R"));
    const auto m = ref.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pages' objects in the order of the page tree: Qt writes one list.
QList<int> pageObjects(const QByteArray &pdf)
{
    static const QRegularExpression kids(QStringLiteral("/Type /Pages\\s*/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    QList<int> pages;
    const auto m = kids.match(QString::fromLatin1(pdf));
    if (!m.hasMatch())
        return pages;
    for (auto it = ref.globalMatch(m.captured(1)); it.hasNext();)
        pages << it.next().captured(1).toInt();
    return pages;
}

// A font of the PDF as a page names it.
struct PdfFont {
    QByteArray name;  // PostScript name
    int cidFont = -1; // its descendant
    int toUnicode = -1;
};

// A stream object's dictionary and data.
struct Stream {
    qsizetype dict = -1, dataEnd = -1; // "<<" and the end of its data
    QByteArray head, data;
};

std::optional<Stream> streamOf(const QByteArray &pdf, const PdfXref &xref, int number)
{
    const qsizetype at = pdfObjectAt(pdf, xref, number);
    const qsizetype dict = at < 0 ? -1 : pdf.indexOf("<<", at);
    const qsizetype begin = at < 0 ? -1 : pdf.indexOf("stream\n", at);
    // A missing "stream" gives -1, which is below any `dict`, so this one test covers it too.
    if (dict < 0 || begin < dict)
        return std::nullopt;
    Stream s;
    s.dict = dict;
    s.head = pdf.mid(dict, begin - dict);
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)( 0 R)?"));
    const auto m = length.match(QString::fromLatin1(s.head));
    if (!m.hasMatch())
        return std::nullopt;
    // The length is given either directly or as a reference to an object holding it. For "/Length
    // 12 0 R" object 12 reads "12 0 obj 3456", whose fourth word is the size. Searching for
    // "endstream" instead could stop early, as compressed data may hold any bytes.
    qsizetype size = m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty()) {
        const QList<QByteArray> words = pdfObjectText(pdf, xref, int(size)).simplified().split(' ');
        bool ok = false;
        size = words.size() >= 4 ? words.at(3).toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
    }
    if (begin + 7 + size > pdf.size())
        return std::nullopt;
    s.data = pdf.mid(begin + 7, size);
    s.dataEnd = begin + 7 + size;
    return s;
}

} // namespace

MissingGlyphCodes missingGlyphCodes(const QByteArray &pdf, const PdfXref &xref,
                                    const std::vector<std::vector<ShapedGlyph>> &pages)
{
    MissingGlyphCodes out;
    if (std::all_of(pages.begin(), pages.end(), [](const auto &p) { return p.empty(); }))
        return out;
    const QList<int> pageObjs = pageObjects(pdf);
    // Pages are paired by index alone, so with a different count no glyph could be placed on its
    // page.
    if (pageObjs.size() != qsizetype(pages.size()))
        return out;
    // The codes given, by descendant font: its glyph count, and the
    // characters from there on.
    struct Codes {
        int first = 0;
        int toUnicode = -1;
        QMap<QString, int> byChars;
    };
    // Kept across pages, so that a character drawn again in the same font reuses its code.
    QMap<int, Codes> codes;
    static const QRegularExpression fontsOfPage(QStringLiteral("/Font\\s*<<([^>]*)>>"));
    static const QRegularExpression fontRef(QStringLiteral("/(\\S+)\\s+(\\d+) 0 R"));
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /(\\S+)"));
    // Font changes and shows of code 0 are matched together, in stream order, so that the font in
    // force is known at each show.
    static const QRegularExpression shown(QStringLiteral("/(\\S+) [-0-9.]+ Tf|<0000> Tj"));
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<ShapedGlyph> &missing = pages[p];
        if (missing.empty())
            continue;
        const QByteArray page = pdfObjectText(pdf, xref, pageObjs[qsizetype(p)]);
        const std::optional<Stream> contents = streamOf(pdf, xref, referenced(page, "/Contents"));
        QByteArray resources = pdfObjectText(pdf, xref, referenced(page, "/Resources"));
        // Without a reference to a resources object, the font list is looked for in the page's own
        // dictionary.
        if (resources.isEmpty())
            resources = page;
        const auto fontList = fontsOfPage.match(QString::fromLatin1(resources));
        if (!contents || !fontList.hasMatch() || !contents->head.contains("/Filter /FlateDecode"))
            continue;
        QHash<QString, PdfFont> fonts;
        for (auto it = fontRef.globalMatch(fontList.captured(1)); it.hasNext();) {
            const auto f = it.next();
            const QByteArray font = pdfObjectText(pdf, xref, f.captured(2).toInt());
            const auto name = baseFont.match(QString::fromLatin1(font));
            fonts.insert(f.captured(1), {name.hasMatch() ? name.captured(1).toLatin1() : QByteArray(),
                                         referenced(font, "/DescendantFonts \\["), referenced(font, "/ToUnicode")});
        }
        const std::optional<QByteArray> content = inflated(contents->data);
        if (!content)
            continue;
        // Each .notdef shown takes the next glyph told of, in its font.
        QByteArray rewritten;
        qsizetype last = 0;
        size_t next = 0;
        PdfFont current;
        bool agrees = true;
        // Work on a copy: a page given up halfway must not leave codes behind that no content
        // uses.
        QMap<int, Codes> pageCodes = codes;
        for (auto it = shown.globalMatch(QString::fromLatin1(*content)); it.hasNext() && agrees;) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                current = fonts.value(m.captured(1));
                continue;
            }
            // The listed glyph must have characters and name the font now selected; one mismatch
            // means the pairing has slipped, and the whole page is dropped.
            agrees = next < missing.size() && !missing[next].chars.isEmpty() && missing[next].font == current.name
                     && current.cidFont > 0;
            if (!agrees)
                break;
            Codes &font = pageCodes[current.cidFont];
            // On a font's first code its glyph count is read. A subset of 40 glyphs uses codes 0
            // to 39, so its first new code is 40.
            if (font.byChars.isEmpty()) {
                font.first = pdfGlyphCount(pdf, xref, pdfObjectText(pdf, xref, current.cidFont));
                font.toUnicode = current.toUnicode;
            }
            int code = font.byChars.value(missing[next].chars, -1);
            if (code < 0) {
                code = font.first + int(font.byChars.size());
                font.byChars.insert(missing[next].chars, code);
            }
            // An unknown glyph count (-1) or a code that needs more than four hex digits gives up
            // the page.
            agrees = font.first > 0 && code <= 0xFFFF;
            // Latin-1 makes one character of each byte, so match positions are byte positions in
            // the content. With code 40, "<0000> Tj" becomes "<0028> Tj" and everything between
            // matches is copied unchanged.
            rewritten += content->mid(last, m.capturedStart(0) - last) + "<" + hex4(uint(code)) + "> Tj";
            last = m.capturedEnd(0);
            ++next;
        }
        // Glyphs left over in the list also mean that the page and the list do not agree.
        if (!agrees || next != missing.size())
            continue;
        rewritten += content->mid(last);
        const QByteArray data = deflated(rewritten);
        if (data.isEmpty())
            continue;
        codes = pageCodes;
        // The patch stops at the end of the data, so the "endstream" that follows stays in place.
        // The length is written directly, whichever form it had before.
        out.patches.push_back({contents->dict, contents->dataEnd,
                               "<<\n/Length " + QByteArray::number(data.size()) + "\n/Filter /FlateDecode\n>>\nstream\n"
                                   + data});
    }
    // Each font with codes of its own draws them as its .notdef glyph and
    // maps them to their characters.
    for (auto f = codes.cbegin(); f != codes.cend(); ++f) {
        if (f->byChars.isEmpty())
            continue;
        const qsizetype at = pdfObjectAt(pdf, xref, f.key());
        const QByteArray font = pdfObjectText(pdf, xref, f.key());
        const qsizetype identity = font.indexOf("/CIDToGIDMap /Identity");
        if (at < 0 || identity < 0)
            continue; // the pages then show them as before, as nothing to copy
        // Two bytes for each code, high byte first. Codes below `first` keep their own glyph and
        // the new ones point to glyph 0: with 40 glyphs and 2 new characters the map is 84 bytes,
        // the last four zero.
        QByteArray map;
        const int count = f->first + int(f->byChars.size());
        for (int cid = 0; cid < count; ++cid) {
            const int gid = cid < f->first ? cid : 0;
            map += char(gid >> 8);
            map += char(gid & 0xFF);
        }
        // patchedPdf numbers added objects from the table's size in the order of `added`, so this
        // number holds only if the list keeps its order and nothing is put before it.
        const int object = int(xref.offsets.size() + out.added.size());
        out.added.push_back("<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map + "\nendstream");
        out.patches.push_back({at + identity, at + identity + qsizetype(qstrlen("/CIDToGIDMap /Identity")),
                               "/CIDToGIDMap " + QByteArray::number(object) + " 0 R"});
        QByteArray &lines = out.mapLines[f->toUnicode];
        int n = 0;
        for (auto c = f->byChars.cbegin(); c != f->byChars.cend(); ++c, ++n) {
            // The block's size is written ahead of its lines: 250 characters give blocks of 100,
            // 100 and 50.
            if (n % 100 == 0) // a block holds at most 100
                lines += QByteArray::number(std::min<qsizetype>(100, f->byChars.size() - n)) + " beginbfchar\n";
            // Written as UTF-16 units, so a character beyond the BMP takes eight digits: U+1F600
            // gives D83DDE00.
            QByteArray chars;
            for (const QChar ch : c.key())
                chars += hex4(ch.unicode());
            lines += "<" + hex4(uint(c.value())) + "> <" + chars + ">\n";
            if (n % 100 == 99 || n + 1 == f->byChars.size())
                lines += "endbfchar\n";
        }
    }
    return out;
}
