/*
 * Builds spreadsheet files piece by piece, so that tests decide what each one holds. For xlsx, a
 * list of named parts is put together and writeZip() packs it; unzipAll() reads a package back
 * into a map. For xls, BiffWriter collects records per sheet, stream() joins them behind the
 * workbook globals, and writeOle2() stores such streams in a compound file. Sheets have to be
 * added before their cells, since every cell call finds its sheet by index.
 */
#include "WorkbookFixtures.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <zip.h>


// Creates the archive anew: ZIP_TRUNCATE drops what an existing file at this path held. Entries
// keep the order of parts. Any failure throws, so a test does not go on with half a file.
void writeZip(const QString &path, const ZipEntries &parts)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        throw std::runtime_error("cannot create zip");
    for (const auto &[name, data] : parts) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close(), so the data in parts must stay alive and unchanged until then.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add to zip");
    }
    if (zip_close(za) != 0)
        throw std::runtime_error("cannot close zip");
}

// Returns every entry by name, with its unpacked bytes. An archive that can't be opened gives an
// empty map, not an exception.
std::map<QString, QByteArray> unzipAll(const QString &path)
{
    std::map<QString, QByteArray> parts;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return parts;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        parts[QString::fromUtf8(st.name)] = data;
    }
    // Closes without writing anything back, as the archive was only read.
    zip_discard(za);
    return parts;
}

// Wraps each sheet's row XML in a complete worksheet part and writes the parts that link it to the
// workbook. Names and data go in unescaped, so the caller must pass text that is already valid
// XML.
ZipEntries xlsxEntries(const std::vector<std::pair<QString, QByteArray>> &sheets, const QByteArray &sharedStrings)
{
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rns +
                          "\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    ZipEntries parts;
    int i = 1;
    for (const auto &[name, data] : sheets) {
        // One number ties a sheet's pieces together: the first sheet has sheetId 1, relationship
        // rId1 and the part xl/worksheets/sheet1.xml.
        const QByteArray n = QByteArray::number(i);
        workbook += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relType + "worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" +
                               data + "</sheetData></worksheet>");
        ++i;
    }
    workbook += "</sheets></workbook>";
    // Null and empty differ here: a null array leaves the part and its relationship out, while an
    // empty one that is not null gives a table without strings.
    if (!sharedStrings.isNull()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + relType + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back("xl/sharedStrings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + ns +
                                                       "\">" + sharedStrings + "</sst>");
    }
    rels += "</Relationships>";
    types += "</Types>";
    // Inserted last because types, workbook and rels are complete only now, but placed at the
    // front so that the package starts with its content types.
    parts.insert(parts.begin(),
                 {{"[Content_Types].xml", types},
                  {"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"" + relType + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                                  "</Relationships>"},
                  {"xl/workbook.xml", workbook},
                  {"xl/_rels/workbook.xml.rels", rels}});
    return parts;
}

// A package that uses the format's less common spellings: prefixed element names, a workbook
// outside xl/, absolute and dotted targets, sheets listed out of sheetId order and a chart sheet
// between them. Cells carry no references, so their place follows from counting: the first sheet
// has 甲 and 2 in row 1, an empty row 2, and 4 in the second column of row 3.
ZipEntries variedPackageEntries()
{
    const QByteArray x = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Ends in a slash so that type names can be appended; chopped(1) takes the slash off where the
    // plain namespace is needed.
    const QByteArray rt = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"a\" Type=\"" + rt + "officeDocument\" Target=\"/book/main.xml\"/>"
                        "</Relationships>"},
        {"book/main.xml", "<x:workbook xmlns:x=\"" + x + "\" xmlns:rel=\"" + rt.chopped(1) + "\"><x:sheets>"
                          "<x:sheet name=\"第二\" sheetId=\"2\" rel:id=\"s2\"/>"
                          "<x:sheet name=\"图表\" sheetId=\"3\" rel:id=\"c1\"/>"
                          "<x:sheet name=\"第一\" sheetId=\"1\" rel:id=\"s1\"/>"
                          "</x:sheets></x:workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"s1\" Type=\"" + rt + "worksheet\" Target=\"/book/sheets/one.xml\"/>"
         "<Relationship Id=\"s2\" Type=\"" + rt + "worksheet\" Target=\"sheets/../sheets/two.xml\"/>"
         "<Relationship Id=\"c1\" Type=\"" + rt + "chartsheet\" Target=\"charts/c.xml\"/>"
         "<Relationship Id=\"ss\" Type=\"" + rt + "sharedStrings\" Target=\"strings.xml\"/>"
         "</Relationships>"},
        {"book/strings.xml", "<x:sst xmlns:x=\"" + x + "\"><x:si><x:t>甲</x:t></x:si></x:sst>"},
        {"book/sheets/one.xml", "<x:worksheet xmlns:x=\"" + x + "\"><x:sheetData>"
                                "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c><x:v>2</x:v></x:c></x:row>"
                                "<x:row/>"
                                "<x:row><x:c/><x:c><x:v>4</x:v></x:c></x:row>"
                                "</x:sheetData></x:worksheet>"},
        {"book/sheets/two.xml", "<worksheet xmlns=\"" + x + "\"><sheetData/></worksheet>"},
};
}

// ---- BIFF ----

namespace {

// Low byte first, as BIFF stores numbers: 0x0809 becomes 09 08.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// The low word goes first, so all four bytes run from lowest to highest.
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// Text for the older format, whose lengths count these bytes and not characters: 1班 is 3 bytes.
QByteArray gbk(const QString &s)
{
    QStringEncoder e("GBK");
    return e(s);
}

// True if a character at or after from does not fit in one byte. An empty rest needs no wide
// characters.
bool needsWide(const QString &s, qsizetype from)
{
    for (qsizetype i = from; i < s.size(); ++i) {
        if (s[i].unicode() > 0xFF)
            return true;
    }
    return false;
}

// Splits a record's payload into the record and CONTINUE records as Excel
// does: a string's header stays whole, its characters continue after a new
// flags byte, other bytes continue anywhere.
class Splitter {
public:
    // The limit counts payload bytes only; the four bytes of the record's header come on top.
    Splitter(quint16 type, int limit) : m_type(type), m_limit(limit) {}

    // With whole set, a block that no longer fits moves to the next record in one piece. That
    // works only for blocks no longer than the limit, as the loop below still cuts longer ones.
    void bytes(const QByteArray &b, bool whole = false)
    {
        if (whole && m_cur.size() + b.size() > m_limit)
            flush();
        for (char c : b) {
            if (m_cur.size() >= m_limit)
                flush();
            m_cur.append(c);
        }
    }
    // Characters of a string; each segment takes the width that its
    // remaining characters need.
    void chars(const QString &s, bool wide)
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            // A wide character must not be cut in half: with a limit of 10 and 9 bytes used, it
            // starts a new record.
            if (m_cur.size() + (wide ? 2 : 1) > m_limit) {
                flush();
                // The rest may be narrower than the beginning: if 班 ended the last record and only
                // "a" is left, the new flags byte is 0 and "a" takes one byte.
                wide = needsWide(s, i);
                m_cur.append(char(wide ? 1 : 0));
            }
            if (wide)
                put16(m_cur, s[i].unicode());
            else
                m_cur.append(char(s[i].unicode()));
        }
    }
    // Writes the last record. A flush otherwise waits until more data comes, so a payload that
    // fills the limit exactly is not followed by an empty CONTINUE.
    QByteArray finish()
    {
        flush();
        return m_out;
    }

private:
    void flush()
    {
        // Only the first record carries the real type; 0x003C is CONTINUE.
        m_out += biffRecord(m_first ? m_type : 0x003C, m_cur);
        m_first = false;
        m_cur.clear();
    }
    quint16 m_type;
    int m_limit;
    bool m_first = true;
    QByteArray m_cur;
    QByteArray m_out;
};

// The six bytes that start a cell record. Callers count rows and columns from 1 and the file
// counts from 0, so row 1, column 1 is stored as 0, 0.
QByteArray cellHead(int row, int col)
{
    QByteArray b;
    put16(b, quint16(row - 1));
    put16(b, quint16(col - 1));
    put16(b, 0x0F); // the default cell format
    return b;
}

// Opens a substream; kind tells the workbook globals (0x0005), a worksheet (0x0010) and a chart
// (0x0020) apart. The payload is 16 bytes in BIFF8 and 8 in the older format.
QByteArray bof(bool biff8, quint16 kind)
{
    QByteArray b;
    put16(b, biff8 ? 0x0600 : 0x0500);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    if (biff8) {
        put32(b, 0);
        put32(b, 0x06);
    }
    return biffRecord(0x0809, b);
}

} // namespace

// Puts the type and the payload's length before it. The length field has 16 bits and nothing is
// split here, so long payloads must go through Splitter first.
QByteArray biffRecord(quint16 type, const QByteArray &payload)
{
    QByteArray b;
    put16(b, type);
    put16(b, quint16(payload.size()));
    return b + payload;
}

// The order of these calls gives the sheet index that the cell methods take, starting at 0. An
// index without a sheet makes at() throw std::out_of_range.
void BiffWriter::addSheet(const QString &name, int kind, bool hidden)
{
    m_sheets.push_back({name, kind, hidden, QByteArray()});
}

// Builds the shared string table, replacing an earlier one. A small maxRecord forces the table
// into CONTINUE records even with few strings.
void BiffWriter::setSst(const std::vector<SstString> &strings, int maxRecord)
{
    Splitter sp(0x00FC, maxRecord);
    QByteArray head;
    // The table has two counts, total uses and distinct strings; both get the size of the list,
    // however often cells refer to it.
    put32(head, quint32(strings.size()));
    put32(head, quint32(strings.size()));
    sp.bytes(head);
    for (const SstString &s : strings) {
        const bool wide = needsWide(s.text, 0);
        QByteArray h;
        put16(h, quint16(s.text.size()));
        // Bit 0x01 means wide characters, 0x04 a phonetic block and 0x08 formatting runs, so 班
        // with two runs gives 0x09. The optional sizes follow in a fixed order, runs before
        // phonetic.
        h.append(char((wide ? 0x01 : 0) | (s.runs ? 0x08 : 0) | (s.phonetic.isEmpty() ? 0 : 0x04)));
        if (s.runs)
            put16(h, quint16(s.runs));
        if (!s.phonetic.isEmpty())
            put32(h, quint32(s.phonetic.size()));
        sp.bytes(h, true);
        sp.chars(s.text, wide);
        // A formatting run is never split; the phonetic block may be.
        for (int i = 0; i < s.runs; ++i) {
            QByteArray run;
            put16(run, quint16(i));
            put16(run, 5);
            sp.bytes(run, true);
        }
        sp.bytes(s.phonetic);
    }
    m_sst = sp.finish();
}

// The index counts the strings given to setSst() from 0 and is not checked against them.
void BiffWriter::labelSst(int sheet, int row, int col, quint32 index)
{
    QByteArray b = cellHead(row, col);
    put32(b, index);
    raw(sheet, 0x00FD, b);
}

// Stores the text in the cell record itself. The length counts UTF-16 units in BIFF8 and GBK bytes
// otherwise: 1班 has length 2 in the first and 3 in the second.
void BiffWriter::label(int sheet, int row, int col, const QString &text)
{
    QByteArray b = cellHead(row, col);
    if (m_biff8) {
        const bool wide = needsWide(text, 0);
        put16(b, quint16(text.size()));
        b.append(char(wide ? 1 : 0));
        for (QChar c : text) {
            if (wide)
                put16(b, c.unicode());
            else
                b.append(char(c.unicode()));
        }
    } else {
        const QByteArray bytes = gbk(text);
        put16(b, quint16(bytes.size()));
        b += bytes;
    }
    raw(sheet, 0x0204, b);
}

void BiffWriter::number(int sheet, int row, int col, double value, quint16 xf)
{
    QByteArray b = cellHead(row, col);
    // Bytes 4 and 5 of the cell head hold the format index, so this replaces the default 0x0F.
    b[4] = char(xf & 0xFF);
    b[5] = char(xf >> 8);
    raw(sheet, 0x0203, b + numberBytes(value));
}

// Adds a cell format and returns the index to pass to number() as xf. With an empty code no FORMAT
// record is written, and ifmt has to mean a format the reader already knows.
quint16 BiffWriter::addCellFormat(quint16 ifmt, const QString &code)
{
    if (!code.isEmpty()) {
        QByteArray f;
        put16(f, ifmt);
        if (m_biff8) {
            put16(f, quint16(code.size()));
            f.append(char(1));
            for (QChar c : code)
                put16(f, c.unicode());
        } else {
            const QByteArray bytes = gbk(code);
            f.append(char(bytes.size()));
            f += bytes;
        }
        m_formats += biffRecord(0x041E, f);
    }
    // The record is all zero except for the number format in bytes 2 and 3; its size depends on
    // the version.
    QByteArray xf(m_biff8 ? 20 : 16, '\0');
    xf[2] = char(ifmt & 0xFF);
    xf[3] = char(ifmt >> 8);
    m_extraXfs += biffRecord(0x00E0, xf);
    return m_xfCount++;
}

// The value is written as given, so the caller must already have packed the number into RK form.
void BiffWriter::rk(int sheet, int row, int col, quint32 value)
{
    QByteArray b = cellHead(row, col);
    put32(b, value);
    raw(sheet, 0x027E, b);
}

void BiffWriter::mulrk(int sheet, int row, int firstCol, const std::vector<quint32> &rks)
{
    QByteArray b;
    put16(b, quint16(row - 1));
    put16(b, quint16(firstCol - 1));
    for (quint32 v : rks) {
        put16(b, 0x0F);
        put32(b, v);
    }
    // The record ends with its last column, counted from 0: three values from column 2 on give 2 -
    // 1 + 3 - 1 = 3.
    put16(b, quint16(firstCol - 1 + int(rks.size()) - 1));
    raw(sheet, 0x00BD, b);
}

void BiffWriter::boolErr(int sheet, int row, int col, quint8 value, bool isError)
{
    QByteArray b = cellHead(row, col);
    b.append(char(value));
    // This flag tells the reader whether the byte before it is an error code or a truth value.
    b.append(char(isError ? 1 : 0));
    raw(sheet, 0x0205, b);
}

void BiffWriter::blank(int sheet, int row, int col)
{
    raw(sheet, 0x0201, cellHead(row, col));
}

// The cached result comes from numberBytes() or specialResult(). The formula itself is the
// constant 1 in every cell, so a test can tell whether a reader took the cached result. If the
// result announces a string, string() has to be called next for the same sheet.
void BiffWriter::formula(int sheet, int row, int col, const QByteArray &result8)
{
    QByteArray b = cellHead(row, col) + result8;
    put16(b, 0);  // flags
    put32(b, 0);  // chn
    put16(b, 3);  // formula: one ptgInt
    b.append(char(0x1E));
    put16(b, 1);
    raw(sheet, 0x0006, b);
}

// Supplies the text result of the formula written just before. Only BIFF8 splits it at maxRecord;
// the older format puts it into a single record.
void BiffWriter::string(int sheet, const QString &text, int maxRecord)
{
    if (!m_biff8) {
        QByteArray b;
        const QByteArray bytes = gbk(text);
        put16(b, quint16(bytes.size()));
        raw(sheet, 0x0207, b + bytes);
        return;
    }
    Splitter sp(0x0207, maxRecord);
    const bool wide = needsWide(text, 0);
    QByteArray h;
    put16(h, quint16(text.size()));
    h.append(char(wide ? 1 : 0));
    sp.bytes(h, true);
    sp.chars(text, wide);
    m_sheets.at(size_t(sheet)).records += sp.finish();
}

// Records stay in the order of the calls, with no sorting by row or column. The sheet's opening
// and end records are added in stream().
void BiffWriter::raw(int sheet, quint16 type, const QByteArray &payload)
{
    m_sheets.at(size_t(sheet)).records += biffRecord(type, payload);
}

// Copies the bytes in the machine's own order, which is the file's order on a little-endian
// machine.
QByteArray BiffWriter::numberBytes(double v)
{
    QByteArray b(8, '\0');
    memcpy(b.data(), &v, 8);
    return b;
}

// Fills the eight result bytes with something other than a number: 0xFFFF in the last two marks
// it, byte 0 gives the kind and byte 2 the value.
QByteArray BiffWriter::specialResult(quint8 kind, quint8 value)
{
    QByteArray b(8, '\0');
    b[0] = char(kind);
    b[2] = char(value);
    b[6] = char(0xFF);
    b[7] = char(0xFF);
    return b;
}

// Joins the globals and all sheets into one workbook stream. The globals hold each sheet's
// position, which depends on the globals' own size, so they are built twice: once with zeros to
// measure them, then with the real offsets.
QByteArray BiffWriter::stream() const
{
    auto globals = [&](const std::vector<quint32> &offsets) {
        QByteArray g = bof(m_biff8, 0x0005);
        // Only marks the workbook as encrypted, with filler in place of key data; the records
        // after it stay in plain form.
        if (m_encrypted) {
            QByteArray fp;
            put16(fp, 1);
            fp += QByteArray(52, '\x11');
            g += biffRecord(0x002F, fp);
        }
        QByteArray cp;
        put16(cp, quint16(m_codepage));
        g += biffRecord(0x0042, cp);
        // The 15 style formats and the cell format 15 that every cell uses.
        g += m_formats;
        for (int i = 0; i < 16; ++i)
            g += biffRecord(0x00E0, QByteArray(m_biff8 ? 20 : 16, '\0'));
        // These follow the 16 fixed formats, so the first added one is number 16 in the file.
        g += m_extraXfs;
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            QByteArray b;
            put32(b, offsets[i]);
            b.append(char(m_sheets[i].hidden ? 1 : 0));
            b.append(char(m_sheets[i].kind));
            if (m_biff8) {
                // The name's length is a single byte. It counts characters here, always stored
                // wide, and GBK bytes in the older format.
                b.append(char(m_sheets[i].name.size()));
                b.append(char(1));
                for (QChar c : m_sheets[i].name)
                    put16(b, c.unicode());
            } else {
                const QByteArray bytes = gbk(m_sheets[i].name);
                b.append(char(bytes.size()));
                b += bytes;
            }
            g += biffRecord(0x0085, b);
        }
        g += m_sst;
        g += biffRecord(0x000A, QByteArray());
        return g;
    };
    std::vector<quint32> offsets(m_sheets.size(), 0);
    const QByteArray sized = globals(offsets);
    quint32 pos = quint32(sized.size());
    QByteArray sheets;
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        // If the globals take 500 bytes and the first sheet 100, the offsets are 500 and 600. Each
        // points at the sheet's opening record.
        offsets[i] = pos;
        QByteArray s = bof(m_biff8, m_sheets[i].kind == 2 ? 0x0020 : 0x0010) + m_sheets[i].records +
                       biffRecord(0x000A, QByteArray());
        pos += quint32(s.size());
        sheets += s;
    }
    // The size is the same as in the first pass, because an offset takes four bytes whatever its
    // value.
    return globals(offsets) + sheets;
}

// Writes each pair as a named stream at the top level of a new compound file, in the given order.
void writeOle2(const QString &path, const std::vector<std::pair<QString, QByteArray>> &streams)
{
    gsf_init();
    GError *error = nullptr;
    GsfOutput *out = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!out)
        throw std::runtime_error("cannot create OLE2 file");
    GsfOutfile *ole = gsf_outfile_msole_new(out);
    for (const auto &[name, data] : streams) {
        GsfOutput *child = gsf_outfile_new_child(ole, name.toUtf8().constData(), FALSE);
        gsf_output_write(child, size_t(data.size()), reinterpret_cast<const guint8 *>(data.constData()));
        // Closing finishes the stream within the container; releasing the reference is a separate
        // step.
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(ole)); // closes out as well
    // The container and the file output are separate references held here, so both are released,
    // the container first.
    g_object_unref(ole);
    g_object_unref(out);
}
