/*
 * Reads the cross-reference table of a PDF, finds objects through it, and writes the PDF anew with
 * bytes replaced and objects added. readPdfXref comes first, since its table is what the lookups
 * and patchedPdf work from. Patches hold offsets into the PDF as it was read, so they are all
 * gathered first and applied in one pass, which also moves the table's entries. The rest works out
 * how many glyphs an embedded CID font holds, from its widths and its CIDSet.
 */
#include "PdfPatch.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The space at the end belongs to the entry: with the newline it makes up the fixed 20 bytes of a
// table entry. entryLine writes the same form.
const QRegularExpression &xrefEntry()
{
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) (\\d{5}) ([nf]) $"));
    return entry;
}

QByteArray entryLine(qsizetype offset, const QByteArray &generation)
{
    return QByteArray::number(offset).rightJustified(10, '0') + " " + generation + " n ";
}

} // namespace

std::optional<PdfXref> readPdfXref(const QByteArray &pdf)
{
    // The leading newline keeps this from matching the end of "startxref".
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (xref < 0 || startxref < xref)
        return std::nullopt;
    PdfXref table;
    table.at = xref;
    // The text ends with the newline before "startxref", so the last line is empty; joining the
    // lines again in patchedPdf restores that newline.
    table.lines = pdf.mid(xref + 1, startxref - xref - 1).split('\n');
    // Free entries are stored as well, to keep the index equal to the object number.
    for (const QByteArray &line : table.lines) {
        if (const auto m = xrefEntry().match(QString::fromLatin1(line)); m.hasMatch())
            table.offsets.push_back(m.captured(3) == QLatin1String("n") ? m.captured(1).toLongLong() : -1);
    }
    return table;
}

qsizetype pdfObjectAt(const QByteArray &pdf, const PdfXref &xref, int number)
{
    // Object 0 heads the list of free entries and is never a real object.
    if (number <= 0 || number >= int(xref.offsets.size()) || xref.offsets[size_t(number)] < 0)
        return -1;
    const qsizetype at = xref.offsets[size_t(number)];
    return pdf.mid(at, 24).startsWith(QByteArray::number(number) + " 0 obj") ? at : -1;
}

// Stops at the first "endobj", which suits dictionaries and plain numbers; binary stream data
// could hold that word itself.
QByteArray pdfObjectText(const QByteArray &pdf, const PdfXref &xref, int number)
{
    const qsizetype at = pdfObjectAt(pdf, xref, number);
    const qsizetype end = at < 0 ? -1 : pdf.indexOf("endobj", at);
    return end < 0 ? QByteArray() : pdf.mid(at, end - at);
}

QByteArray patchedPdf(const QByteArray &pdf, const PdfXref &xref, std::vector<PdfPatch> patches,
                      const std::vector<QByteArray> &added)
{
    // The copying pass below needs the patches in order of position.
    std::sort(patches.begin(), patches.end(), [](const PdfPatch &a, const PdfPatch &b) { return a.start < b.start; });
    // Where a byte of the PDF before its table lies once the patches are in.
    const auto moved = [&patches](qsizetype offset) {
        qsizetype delta = 0;
        for (const PdfPatch &p : patches) {
            // Only patches that end at or before the offset move it. If [100, 150) is replaced by
            // 80 bytes, an object at 200 goes to 230 and one at 90 stays.
            if (p.end <= offset)
                delta += p.bytes.size() - (p.end - p.start);
        }
        return offset + delta;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const PdfPatch &p : patches) {
        out += pdf.mid(at, p.start - at);
        out += p.bytes;
        at = p.end;
    }
    // Copies up to and including the newline before "xref", so that added objects, or the table
    // itself, start on a new line.
    out += pdf.mid(at, xref.at + 1 - at);
    const qsizetype count = qsizetype(xref.offsets.size());
    QList<QByteArray> newEntries;
    for (size_t i = 0; i < added.size(); ++i) {
        // The offset must be taken before the object is appended.
        newEntries << entryLine(out.size(), "00000");
        out += QByteArray::number(count + qsizetype(i)) + " 0 obj\n" + added[i] + "\nendobj\n";
    }
    const qsizetype xrefAt = out.size();
    const QByteArray header = "0 " + QByteArray::number(count);
    QList<QByteArray> lines;
    for (const QByteArray &line : xref.lines) {
        if (const auto m = xrefEntry().match(QString::fromLatin1(line));
            m.hasMatch() && m.captured(3) == QLatin1String("n")) {
            lines << entryLine(moved(m.captured(1).toLongLong()), m.captured(2).toLatin1());
        } else if (!added.empty() && line == header) {
            lines << "0 " + QByteArray::number(count + qsizetype(added.size()));
        } else if (!added.empty() && line == "trailer") {
            // The new entries follow the last old one, where their place in the table gives them
            // the numbers written above.
            lines << newEntries << line;
        } else if (!added.empty() && line.startsWith("/Size ")) {
            lines << "/Size " + QByteArray::number(count + qsizetype(added.size())) + " ";
        } else {
            // Free entries and the other trailer lines go through unchanged.
            lines << line;
        }
    }
    out += lines.join('\n');
    out += "startxref\n" + QByteArray::number(xrefAt) + " \n%%EOF\n";
    return out;
}

QByteArray pdfCidFont(const QByteArray &pdf, const QByteArray &font)
{
    // The newline after the name makes it match whole: a font is not taken for another whose name
    // merely begins the same.
    const qsizetype at = pdf.indexOf("/Subtype /CIDFontType2\n/BaseFont /" + font + "\n");
    const qsizetype end = at < 0 ? -1 : pdf.indexOf("endobj", at);
    return end < 0 ? QByteArray() : pdf.mid(at, end - at);
}

namespace {

// One past the last glyph the widths (/W) give, -1 when there are none.
// The widths leave out glyphs of the default width (/DW): a font of only
// full-width ideographs has no /W at all.
int widthsGlyphCount(const QByteArray &dict)
{
    const qsizetype w = dict.indexOf("/W [");
    if (w < 0)
        return -1;
    // Entries are "c [w1 ... wn]" and "c1 c2 w".
    QList<qint64> pending;
    int count = -1;
    bool inList = false;
    qint64 listAt = 0, listLength = 0;
    const auto isNumber = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; };
    for (qsizetype i = w + 4; i < dict.size(); ++i) {
        const char c = dict.at(i);
        if (c == ']') {
            // A bracket closed outside a list ends /W itself, the only way to a count; a
            // dictionary that breaks off before it gives -1.
            if (!inList)
                return count;
            // "10 [500 600]" covers glyphs 10 and 11 and gives 12. The widths are only counted,
            // their values do not matter.
            count = int(std::max<qint64>(count, listAt + listLength));
            inList = false;
            pending.clear();
        } else if (c == '[') {
            if (pending.isEmpty())
                return -1;
            listAt = pending.takeLast();
            listLength = 0;
            inList = true;
        } else if (isNumber(c)) {
            qsizetype e = i;
            while (e < dict.size() && isNumber(dict.at(e)))
                ++e;
            if (inList) {
                ++listLength;
            } else {
                pending.append(dict.mid(i, e - i).toLongLong());
                if (pending.size() == 3) {
                    // In "3 7 1000" the second number is the last glyph, which gives 8.
                    count = int(std::max<qint64>(count, pending.at(1) + 1));
                    pending.clear();
                }
            }
            // The loop's own ++i then lands on the character after the number.
            i = e - 1;
        }
    }
    return -1;
}

// The glyph count from the descriptor's CIDSet, which has a bit set for
// every glyph of the subset, the first bit the highest of the first byte;
// -1 when there is none to read.
int cidSetGlyphCount(const QByteArray &pdf, const PdfXref &xref, const QByteArray &dict)
{
    static const QRegularExpression descriptorRef(QStringLiteral("/FontDescriptor (\\d+) 0 R"));
    static const QRegularExpression cidSetRef(QStringLiteral("/CIDSet (\\d+) 0 R"));
    const auto d = descriptorRef.match(QString::fromLatin1(dict));
    const auto c = d.hasMatch() ? cidSetRef.match(QString::fromLatin1(pdfObjectText(pdf, xref, d.captured(1).toInt())))
                                : QRegularExpressionMatch();
    const qsizetype at = c.hasMatch() ? pdfObjectAt(pdf, xref, c.captured(1).toInt()) : -1;
    if (at < 0)
        return -1;
    const qsizetype begin = pdf.indexOf("stream\n", at);
    const qsizetype end = begin < 0 ? -1 : pdf.indexOf("\nendstream", begin);
    // The bits can be read only from a stream stored without a filter.
    if (end < 0 || pdf.mid(at, begin - at).contains("/Filter"))
        return -1;
    const QByteArray bits = pdf.mid(begin + 7, end - begin - 7);
    // Searching from the end, the first bit found belongs to the highest glyph. Within a byte the
    // lowest bit is the later glyph: 0xE0 at index 4 has bit 5 as its lowest, so the count is 4 *
    // 8 + 2 + 1 = 35.
    for (qsizetype i = bits.size() - 1; i >= 0; --i) {
        const uchar b = uchar(bits[i]);
        for (int bit = 0; bit < 8; ++bit) {
            if (b & (1 << bit))
                return int(i * 8 + (7 - bit) + 1);
        }
    }
    return -1;
}

} // namespace

int pdfGlyphCount(const QByteArray &pdf, const PdfXref &xref, const QByteArray &cidFont)
{
    if (cidFont.isEmpty())
        return -1;
    // A source that tells nothing gives -1 and loses to the other. Both are asked because the
    // widths may stop short of the last glyph when it has the default width.
    return std::max(widthsGlyphCount(cidFont), cidSetGlyphCount(pdf, xref, cidFont));
}
