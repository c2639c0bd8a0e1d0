/*
 * Decodes the record stream of an .xls workbook into sheet names and cells. The constructor walks
 * the workbook-wide records once and gathers the code page, date formats, shared strings and sheet
 * offsets; loadSheet later starts a second walk at one sheet's offset and feeds a SheetBuilder,
 * relying on those tables. RecordStream cuts the stream into records and joins their
 * continuations, and Fields reads one record with bounds checks. A read past the end travels up as
 * BiffOverrun and becomes a WorkbookError where the path and sheet name are known.
 */
#include "BiffReader.h"
#include "Sheet.h"
#include "WorkbookError.h"
#include "WorkbookLimits.h"

#include <QStringDecoder>
#include <cstring>
#include <map>

namespace {

enum : quint16 {
    RecFormula = 0x0006,
    RecFormat = 0x041E,
    RecXf = 0x00E0,
    RecArray = 0x0221,
    RecShrFmla = 0x04BC,
    RecTable = 0x0236,
    RecEof = 0x000A,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecCodepage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecRString = 0x00D6,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecBof = 0x0809,
};

// Carries no detail, since the low-level readers know neither file nor sheet; the constructor and
// loadSheet catch it and call damaged.
struct BiffOverrun {};

// Built byte by byte, so p needs no alignment: the bytes 09 08 give 0x0809, which is RecBof.
quint16 le16(const uchar *p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const uchar *p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

// One record with its CONTINUE records joined; breaks are the offsets where
// each CONTINUE began, since strings restart their flags there.
struct Record {
    quint16 type = 0;
    // Points into the stream, or into joined when there were CONTINUE records. The next call of
    // RecordStream::next on this record changes it, so pointers taken from it hold no longer than
    // that.
    const uchar *data = nullptr;
    int size = 0;
    std::vector<int> breaks;
    QByteArray joined;
};

class RecordStream {
public:
    // Keeps a bare pointer into stream without copying, so the byte array has to outlive this
    // object unchanged.
    RecordStream(const QByteArray &stream, qsizetype pos)
        : m_base(reinterpret_cast<const uchar *>(stream.constData())), m_size(stream.size()), m_pos(pos) {}

    // false at the end of the stream; throws BiffOverrun for a cut record.
    bool next(Record &r)
    {
        // Fewer than four bytes left cannot hold a type and a length, and count as the end.
        if (m_pos + 4 > m_size)
            return false;
        r.type = le16(m_base + m_pos);
        const int len = le16(m_base + m_pos + 2);
        if (m_pos + 4 + len > m_size)
            throw BiffOverrun();
        r.data = m_base + m_pos + 4;
        r.size = len;
        r.breaks.clear();
        m_pos += 4 + len;
        // Bytes are copied just for records that are continued; others are read in place. A
        // CONTINUE with no record before it is handed out as a record of its own.
        if (m_pos + 4 <= m_size && le16(m_base + m_pos) == RecContinue && r.type != RecContinue) {
            r.joined = QByteArray(reinterpret_cast<const char *>(r.data), len);
            while (m_pos + 4 <= m_size && le16(m_base + m_pos) == RecContinue) {
                const int more = le16(m_base + m_pos + 2);
                if (m_pos + 4 + more > m_size)
                    throw BiffOverrun();
                // Noted before appending, so it is the offset of the continuation's first byte:
                // 8224 bytes followed by a CONTINUE of 100 give the break 8224 and the size 8324.
                r.breaks.push_back(int(r.joined.size()));
                r.joined.append(reinterpret_cast<const char *>(m_base + m_pos + 4), more);
                m_pos += 4 + more;
            }
            r.data = reinterpret_cast<const uchar *>(r.joined.constData());
            r.size = int(r.joined.size());
        }
        return true;
    }

private:
    const uchar *m_base;
    qsizetype m_size;
    qsizetype m_pos;
};

// Reads the fields of one record; any read past its end throws BiffOverrun.
class Fields {
public:
    explicit Fields(const Record &r) : m_r(r) {}

    int remaining() const { return m_r.size - m_pos; }
    void need(int n) const
    {
        // Checked before the position moves. The negative test catches a large 32-bit count that
        // changed sign when it was turned into an int.
        if (n < 0 || m_pos + n > m_r.size)
            throw BiffOverrun();
    }
    quint8 u8() { need(1); return m_r.data[m_pos++]; }
    quint16 u16() { need(2); const quint16 v = le16(m_r.data + m_pos); m_pos += 2; return v; }
    quint32 u32() { need(4); const quint32 v = le32(m_r.data + m_pos); m_pos += 4; return v; }
    double f64()
    {
        need(8);
        double v;
        memcpy(&v, m_r.data + m_pos, 8); // little-endian host
        m_pos += 8;
        return v;
    }
    const uchar *bytes(int n) { need(n); const uchar *p = m_r.data + m_pos; m_pos += n; return p; }
    void skip(int n) { need(n); m_pos += n; }

    // A BIFF8 string after its length: flags, optional run and extension
    // counts, the characters (their flags restarting at each CONTINUE),
    // then the runs and the phonetic block, which are skipped.
    QString biff8Body(int cch)
    {
        // Bit 0x01 means two bytes a character, 0x08 that a run count follows, 0x04 that the size
        // of an extension block follows. The counts stand before the characters but their blocks
        // after them: 2 runs and an extension of 10 bytes mean skipping 8 and then 10. In the
        // shared string table the next string starts right there, so a wrong skip would garble the
        // strings after it.
        const quint8 flags = u8();
        const int runs = (flags & 0x08) ? u16() : 0;
        const qint64 ext = (flags & 0x04) ? qint64(u32()) : 0;
        QString text = chars(cch, flags & 0x01);
        skip(4 * runs);
        // Compared in 64 bits, before the narrowing to int below could change the value.
        if (ext > remaining())
            throw BiffOverrun();
        skip(int(ext));
        return text;
    }

private:
    QString chars(int cch, bool wide)
    {
        QString text;
        text.reserve(cch);
        int got = 0;
        while (got < cch) {
            int segmentEnd = m_r.size;
            // Finds the first break at or after the position, where this stretch of characters
            // ends. A break exactly at the position gives an empty stretch, and the new flag byte
            // is then read straight away.
            for (int b : m_r.breaks) {
                if (b >= m_pos) {
                    segmentEnd = b;
                    break;
                }
            }
            const int avail = (segmentEnd - m_pos) / (wide ? 2 : 1);
            const int n = std::min(avail, cch - got);
            for (int i = 0; i < n; ++i) {
                if (wide) {
                    text.append(QChar(le16(m_r.data + m_pos)));
                    m_pos += 2;
                } else {
                    // A narrow character is the low byte of a UTF-16 unit whose high byte is zero,
                    // so it needs no code page.
                    text.append(QChar(char16_t(m_r.data[m_pos++])));
                }
            }
            got += n;
            if (got < cch) {
                // Characters may still be missing only because a CONTINUE begins here. Half a wide
                // character before the break, or no further break, means a damaged record.
                // Example: of 10 wide characters 6 bytes fit before the break, so 3 are read, then
                // a flag byte, then 7 more in the width it names.
                if (m_pos != segmentEnd || segmentEnd >= m_r.size)
                    throw BiffOverrun();
                wide = u8() & 0x01; // the continued part has its own width
            }
        }
        return text;
    }

    const Record &m_r;
    int m_pos = 0;
};

QString errorCode(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    // Codes outside the list are shown as #N/A, so the cell still counts as an error.
    default: return QStringLiteral("#N/A");
    }
}

// Unpacks a number squeezed into 32 bits. Bit 0x02 marks a signed integer in the upper 30 bits;
// otherwise those bits are the top of a double whose remaining bits are zero. Bit 0x01 asks for a
// division by 100. So 0xC0E7 is 12345 with both bits set and gives 123.45, while 0x3FF00000 gives
// 1.0.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        // The cast to a signed type comes before the shift, so that negative integers keep their
        // sign.
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// Byte strings of BIFF5 files are in the workbook's code page.
QString decodeBytes(const uchar *p, int n, int codepage)
{
    const QByteArray bytes(reinterpret_cast<const char *>(p), n);
    const char *name = nullptr;
    switch (codepage) {
    case 367: name = "US-ASCII"; break;
    case 932: name = "Shift_JIS"; break;
    case 936: name = "GBK"; break;
    case 949: name = "windows-949"; break;
    case 950: name = "Big5"; break;
    case 10000:
    case 32768: name = "macintosh"; break;
    // Leaves name null, so the bytes go to the Latin-1 conversion at the end.
    case 1200: break;
    default:
        if (codepage >= 1250 && codepage <= 1258) {
            const QByteArray cp = "windows-" + QByteArray::number(codepage);
            QStringDecoder d(cp.constData());
            if (d.isValid())
                return d(bytes);
        }
        name = "windows-1252";
    }
    if (name) {
        QStringDecoder d(name);
        // A decoder is invalid when Qt does not know the encoding; Latin-1 then maps each byte to
        // one character, so that some text comes out in any case.
        if (d.isValid())
            return d(bytes);
    }
    return QString::fromLatin1(bytes);
}

} // namespace

void BiffBook::damaged(const QString &detail) const
{
    throw WorkbookError::reading(m_path, QStringLiteral("文件已损坏或不完整（%1）").arg(detail));
}

// Reads just the workbook-wide part, up to its EOF record; cells wait for loadSheet. m_stream is
// kept for that, since the sheet offsets count from its start.
BiffBook::BiffBook(const QString &path, const QByteArray &stream) : m_path(path), m_stream(stream)
{
    try {
        RecordStream records(m_stream, 0);
        Record r;
        if (!records.next(r))
            damaged(QStringLiteral("工作簿数据为空"));
        const quint16 type = r.type;
        // These older beginnings are tested before RecBof, so that the user is told to save the
        // file in a newer format instead of hearing that it is damaged.
        if (type == 0x0009 || type == 0x0209 || type == 0x0409)
            throw WorkbookError::reading(m_path, QStringLiteral("这是Excel 4.0或更早版本的文件，请在Excel中另存为新格式后再试"));
        if (type != RecBof)
            damaged(QStringLiteral("工作簿数据的开头无法识别"));
        Fields bof(r);
        const quint16 version = bof.u16();
        if (version != 0x0600 && version != 0x0500)
            throw WorkbookError::reading(m_path, QStringLiteral("这是无法识别的Excel版本的文件，请在Excel中另存为新格式后再试"));
        // Decides from here on how strings are read: flagged Unicode in BIFF8, bytes in m_codepage
        // otherwise.
        m_biff8 = version == 0x0600;
        // Made even if no string table follows, so that loadSheet can test an index against its
        // size and hand it to the builder without a null check.
        m_sst = std::make_shared<QStringList>();

        bool ended = false;
        qint64 sstChars = 0;
        std::map<int, bool> customFormats; // format index -> shows a date
        while (!ended && records.next(r)) {
            Fields f(r);
            switch (r.type) {
            case RecEof:
                ended = true;
                break;
            case RecFilePass:
                // Thrown on sight, because the contents of the records after this one are
                // encrypted.
                throw WorkbookError::reading(m_path, QStringLiteral("工作簿设有密码保护（已加密），请先在Excel中取消密码"));
            case RecCodepage:
                // Applies to the byte strings read after it; before it the default of 1252 holds.
                m_codepage = f.u16();
                break;
            case RecFormat: {
                const int id = f.u16();
                QString code;
                if (m_biff8) {
                    const int cch = f.u16();
                    code = f.biff8Body(cch);
                } else {
                    const int cch = f.u8();
                    code = decodeBytes(f.bytes(cch), cch, m_codepage);
                }
                // The id -1 lies in none of the built-in date ranges, so the format code alone
                // decides.
                customFormats[id] = isDateNumberFormat(-1, code);
                break;
            }
            case RecXf: {
                f.u16(); // font
                const int id = f.u16();
                const auto it = customFormats.find(id);
                // One entry for each XF record, dates or not, since cells refer to them by
                // position. A format defined in the file goes before the built-in meaning of its
                // number: 14 redefined as "0.00" is no date. The lookup sees just the formats that
                // came earlier in the stream.
                m_dateXf.push_back(it != customFormats.end() ? it->second : isDateNumberFormat(id));
                break;
            }
            case RecBoundSheet: {
                SheetEntry e;
                e.offset = f.u32();
                f.u8(); // visibility: hidden sheets are still sheets
                const quint8 kind = f.u8();
                const int cch = f.u8();
                e.name = m_biff8 ? f.biff8Body(cch) : decodeBytes(f.bytes(cch), cch, m_codepage);
                // Tested before the entry is added, and for worksheets alone, so chart sheets do
                // not use up the limit.
                if (kind == 0 && m_sheets.size() >= size_t(WorkbookLimits::kSheets))
                    throw WorkbookError::overLimit(m_path, QStringLiteral("工作表超过%1").arg(
                                                               WorkbookLimits::countText(WorkbookLimits::kSheets)));
                if (kind == 0) // worksheets only: no charts, macro sheets or modules
                    m_sheets.push_back(e);
                break;
            }
            case RecSst: {
                f.u32(); // total count of uses
                const quint32 unique = f.u32();
                // The count is the file's own claim. If it is too high, the loop ends with the
                // record's bytes, and loadSheet refuses references to strings that were not there.
                for (quint32 i = 0; i < unique && f.remaining() > 0; ++i) {
                    if (m_sst->size() >= WorkbookLimits::kSharedStrings)
                        throw WorkbookError::overLimit(m_path, QStringLiteral("共享字符串超过%1").arg(
                                                                   WorkbookLimits::countText(WorkbookLimits::kSharedStrings)));
                    const int cch = f.u16();
                    // The length is added before the characters are read, so the limit strikes
                    // before memory is spent on an oversized string.
                    sstChars += cch;
                    if (sstChars > WorkbookLimits::kSharedTextChars)
                        throw WorkbookError::overLimit(m_path, QStringLiteral("共享字符串的总长度超过%1字符")
                                                                   .arg(WorkbookLimits::countText(WorkbookLimits::kSharedTextChars)));
                    m_sst->append(f.biff8Body(cch));
                }
                break;
            }
            default:
                break;
            }
        }
        if (!ended)
            damaged(QStringLiteral("工作簿数据不完整"));
    } catch (const BiffOverrun &) {
        // The errors thrown by damaged inside the try block pass this handler by, being of another
        // type, and keep their own message.
        damaged(QStringLiteral("记录不完整"));
    }
}

QStringList BiffBook::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &e : m_sheets)
        names.append(e.name);
    return names;
}

// index counts worksheets in the order of sheetNames; at() throws std::out_of_range for any other.
// Each call walks the stream anew with its own position, so sheets can be loaded in any order and
// more than once.
std::shared_ptr<const SheetData> BiffBook::loadSheet(int index) const
{
    const SheetEntry &entry = m_sheets.at(size_t(index));
    SheetBuilder builder(m_path, entry.name, m_sst);
    // The offset comes from the file; it must leave room for at least a record's type and length.
    // It is widened before the addition so that a large value does not wrap.
    if (qsizetype(entry.offset) + 4 > m_stream.size())
        damaged(QStringLiteral("找不到工作表“%1”").arg(entry.name));
    try {
        RecordStream records(m_stream, entry.offset);
        Record r;
        if (!records.next(r) || r.type != RecBof)
            damaged(QStringLiteral("找不到工作表“%1”").arg(entry.name));
        int depth = 1; // charts embedded in the sheet have their own BOF..EOF
        // A formula whose text result is in the STRING record that follows
        // (after its shared, array or table formula, if any); without that
        // record the formula has no usable result.
        int pendingRow = -1, pendingCol = -1;
        // Rows are counted from 1 here, so -1 can stand for no waiting formula, and calling this
        // without one does nothing.
        auto endPending = [&] {
            if (pendingRow > 0)
                builder.uncalculated(pendingRow, pendingCol);
            pendingRow = -1;
        };
        auto readString = [this](Fields &f) {
            // The length takes two bytes in both formats here, unlike the sheet names above, whose
            // length is one byte.
            const int cch = f.u16();
            return m_biff8 ? f.biff8Body(cch) : decodeBytes(f.bytes(cch), cch, m_codepage);
        };
        while (depth > 0) {
            if (!records.next(r))
                damaged(QStringLiteral("工作表“%1”不完整").arg(entry.name));
            if (r.type == RecBof) {
                ++depth;
                continue;
            }
            if (r.type == RecEof) {
                // The sheet ends while a text formula still waits: its STRING record will not
                // come, so the cell is marked uncalculated. The EOF of an embedded chart leaves it
                // waiting.
                if (depth == 1)
                    endPending();
                --depth;
                continue;
            }
            // Records of an embedded chart can have the same types as cells and would otherwise
            // land in the sheet.
            if (depth > 1)
                continue;
            if (pendingRow > 0 && r.type != RecString && r.type != RecShrFmla && r.type != RecArray &&
                r.type != RecTable)
                endPending();
            Fields f(r);
            switch (r.type) {
            case RecLabelSst: {
                // The file counts rows and columns from 0, the builder from 1: 0, 0 is cell A1.
                const int row = f.u16() + 1, col = f.u16() + 1;
                f.u16();
                const quint32 isst = f.u32();
                // Checked here, where the cell is known and can be named in the message.
                if (isst >= quint32(m_sst->size()))
                    damaged(QStringLiteral("单元格 %1 引用了不存在的共享字符串").arg(cellName(row, col)));
                builder.sharedText(row, col, isst);
                pendingRow = -1;
                break;
            }
            case RecLabel:
            case RecRString: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                f.u16();
                builder.text(row, col, readString(f));
                pendingRow = -1;
                break;
            }
            case RecNumber: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                const quint16 xf = f.u16();
                builder.number(row, col, f.f64(), isDateXf(xf));
                pendingRow = -1;
                break;
            }
            case RecRk: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                const quint16 xf = f.u16();
                builder.number(row, col, rkValue(f.u32()), isDateXf(xf));
                pendingRow = -1;
                break;
            }
            case RecMulRk: {
                const int row = f.u16() + 1;
                const int first = f.u16() + 1;
                // Row and first column take 4 bytes, the last column 2 at the end, and each cell 6
                // between them. A record of 24 bytes thus holds 3 cells; with first = 2 they are
                // B, C and D.
                const int n = (r.size - 6) / 6;
                for (int i = 0; i < n; ++i) {
                    const quint16 xf = f.u16();
                    builder.number(row, first + i, rkValue(f.u32()), isDateXf(xf));
                }
                pendingRow = -1;
                break;
            }
            case RecBoolErr: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                f.u16();
                const quint8 value = f.u8();
                // The second byte tells which kind the first one is: an error code if it is set,
                // else TRUE or FALSE.
                if (f.u8())
                    builder.error(row, col, errorCode(value));
                else
                    builder.boolean(row, col, value != 0);
                pendingRow = -1;
                break;
            }
            case RecFormula: {
                const int row = f.u16() + 1, col = f.u16() + 1;
                const quint16 xf = f.u16();
                const uchar *v = f.bytes(8);
                pendingRow = -1;
                // Two bytes of 0xFF at the top would make the double a NaN, so they can mark a
                // result that is no number. Byte 0 then gives its kind, and byte 2 the value of a
                // boolean or an error.
                if (v[6] == 0xFF && v[7] == 0xFF) {
                    switch (v[0]) {
                    case 0: // text: in the STRING record that follows
                        pendingRow = row;
                        pendingCol = col;
                        break;
                    case 1:
                        builder.boolean(row, col, v[2] != 0);
                        break;
                    case 2:
                        builder.error(row, col, errorCode(v[2]));
                        break;
                    case 3: // the empty text
                        break;
                    default: // no result the file can give
                        builder.uncalculated(row, col);
                        break;
                    }
                } else {
                    double number;
                    // Copied rather than cast, because the record's data need not be aligned for a
                    // double.
                    memcpy(&number, v, 8);
                    builder.number(row, col, number, isDateXf(xf));
                }
                break;
            }
            case RecString:
                // A STRING record without a waiting formula is passed over. The text goes to the
                // formula's cell, since the record itself names none.
                if (pendingRow > 0)
                    builder.text(pendingRow, pendingCol, readString(f));
                pendingRow = -1;
                break;
            default:
                break;
            }
        }
    } catch (const BiffOverrun &) {
        damaged(QStringLiteral("工作表“%1”中的记录不完整").arg(entry.name));
    }
    return builder.finish();
}
