// Reading .xlsx: workbook.xml for the sheets in order, its relationships for
// the parts, sharedStrings.xml when there is one, and each sheet streamed
// row by row so that a large sheet never sits in memory as a whole tree.

#include "BookSource.h"
#include "Sheet.h"
#include "WorkbookError.h"
#include "WorkbookLimits.h"
#include "platform/package/PackageError.h"
#include "platform/package/PackageParts.h"
#include "platform/package/PackageReader.h"
#include "platform/package/PackageXml.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// By default pugixml drops text made of white space alone. The extra flag keeps it where it is an
// element's sole content, so a string such as <t> </t> stays a space.
constexpr unsigned kXmlOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Text of an <si> or <is>: plain <t>, or the runs' <t>; phonetic runs left out.
QString richText(pugi::xml_node node)
{
    // Pieces are joined in document order: runs holding "ab" and "cd" give "abcd". Phonetic text
    // sits in elements of another name and so falls through both tests.
    QString text;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        const char *name = localName(n.name());
        if (strcmp(name, "t") == 0) {
            text += ooxmlText(n.text().get());
        } else if (strcmp(name, "r") == 0) {
            const pugi::xml_node t = childByLocalName(n, "t");
            if (t)
                text += ooxmlText(t.text().get());
        }
    }
    return text;
}

// "" or "x:": the prefix of an element name.
bool validPrefix(const QByteArray &prefix)
{
    if (prefix.isEmpty())
        return true;
    // A colon alone is refused, since a prefix needs at least one character before it.
    if (!prefix.endsWith(':') || prefix.size() < 2)
        return false;
    // Checks all but the final colon. A space, quote or slash here means that the text found
    // before a name was not a prefix, as with the "/" of a closing tag.
    for (qsizetype i = 0; i + 1 < prefix.size(); ++i) {
        const char c = prefix[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

// A number as the file writes it. A number too large for a double gives
// infinity (the cell becomes #NUM!), one too small 0.
bool parseDouble(const char *s, double &value)
{
    // std::from_chars takes neither leading white space nor a plus sign, so both are skipped by
    // hand. It ignores the locale, so the decimal point is always a dot.
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    if (*s == '+')
        ++s;
    const char *end = s + strlen(s);
    while (end > s && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (s == end)
        return false;
    const auto result = std::from_chars(s, end, value);
    // The whole text has to be a number: "12abc" stops at the "a" and is refused, and the caller
    // then shows it as text.
    if (result.ptr != end)
        return false;
    // from_chars leaves value untouched here, so the result is picked from the spelling: "1e-400"
    // has a minus after the "e" and gives 0, "1e400" gives infinity and "-1e400" negative
    // infinity.
    if (result.ec == std::errc::result_out_of_range) {
        const char *e = std::find_if(s, end, [](char c) { return c == 'e' || c == 'E'; });
        const bool tiny = e + 1 < end && e[1] == '-';
        value = tiny ? 0.0 : (*s == '-' ? -HUGE_VAL : HUGE_VAL);
        return true;
    }
    return result.ec == std::errc();
}

// "AB12" -> column 28, row 12. Row 0 when the reference has no digits.
bool parseCellRef(const char *ref, int &row, int &col)
{
    col = 0;
    row = 0;
    const char *p = ref;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Base 26 with digits 1 to 26 and no zero: "AB" goes from 1 to 1 * 26 + 2 = 28. The mask
        // 0xDF turns lower case into upper case.
        col = col * 26 + ((*p & 0xDF) - 'A' + 1);
        // Testing after each letter, as the row loop does after each digit, stops a long reference
        // before the int can overflow.
        if (col > kMaxCols)
            return false;
        ++p;
    }
    if (*p == '$')
        return false;
    while (*p >= '0' && *p <= '9') {
        row = row * 10 + (*p - '0');
        if (row > kMaxRows)
            return false;
        ++p;
    }
    // Anything left over fails, as in "A1:B2", and so does a reference without letters, as in
    // "12". A bare "AB" passes with row 0, and the caller then uses the row it is in.
    return *p == 0 && col > 0;
}

// An ISO-8601 date or date-time (cells of type "d") as a serial day number.
bool isoToSerial(const QString &text, double &serial)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Text that does not parse as a date-time gets a second try as a plain date, taken at
    // midnight.
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            return false;
        dt = QDateTime(d, QTime(0, 0));
    }
    return serialOfDate(dt, serial);
}

// Reads the children of one element of a part (the rows of <sheetData>,
// the strings of <sst>) in pieces that each end with a whole child, so that
// a large part never sits in memory as one tree. The part's size, its
// elements and the size of one piece are bounded (WorkbookLimits).
class PieceReader {
public:
    // The two names are kept as bare pointers and the package by reference, so all three must
    // outlive the reader; the callers here pass string literals.
    PieceReader(const PackageReader &package, const QString &part, const char *container, const char *item)
        : m_package(package), m_part(part), m_stream(package, part), m_container(container), m_item(item)
    {
    }

    // Calls parse(data, size) with each piece, in order; data may be
    // changed in place. Nothing when the part lacks the container.
    template <typename Parse>
    void read(Parse &&parse)
    {
        if (!findContainer())
            return;
        for (;;) {
            // Cutting at the last closing tag gives the largest piece of whole children. With two
            // closed rows and a third begun in the buffer, the two are parsed and the start of the
            // third waits for more data.
            const qsizetype last = m_buffer.lastIndexOf(m_itemEnd);
            if (last >= 0) {
                const qsizetype end = last + m_itemEnd.size();
                give(parse, end);
                m_buffer.remove(0, end);
            }
            if (!m_more)
                break;
            // The closed children are already gone from the buffer, so what is measured here is in
            // effect one unfinished child. Without this bound a child that never closes would make
            // the buffer grow with the part.
            if (m_buffer.size() > WorkbookLimits::kPieceBytes)
                throw WorkbookError::overLimit(m_package.path(),
                                               QStringLiteral("“%1”中的一行或一个字符串超过%2")
                                                   .arg(m_part, WorkbookLimits::bytesText(WorkbookLimits::kPieceBytes)));
            m_more = m_stream.readMore(m_buffer, kChunk);
        }
        // Children after the last closed one (<row r="9"/>, <si/>) up to
        // the container's end; a part cut short ends where it was cut.
        const qsizetype close = m_buffer.indexOf(m_containerEnd);
        // 0 means that nothing stands between the last child and the container's end, and -1 that
        // the end is missing; neither leaves a piece to parse.
        if (close > 0)
            give(parse, close);
    }

private:
    // 4 MiB for each read.
    static constexpr qint64 kChunk = 4 << 20;

    template <typename Parse>
    void give(Parse &parse, qsizetype size)
    {
        // The count runs over the whole part, not one piece, and is tested before the parse so
        // that an oversized piece never becomes a tree.
        m_elements += xmlElementCount(m_buffer.constData(), size);
        if (m_elements > WorkbookLimits::kStreamedPartElements)
            throw WorkbookError::overLimit(m_package.path(),
                                           QStringLiteral("“%1”中的XML元素超过%2")
                                               .arg(m_part, WorkbookLimits::countText(WorkbookLimits::kStreamedPartElements)));
        // The parser may write into the buffer and its tree points into it, so the tree must not
        // outlive this call; read() removes the bytes afterwards.
        parse(m_buffer.data(), size_t(size));
    }

    // Finds <container> and the prefix that its children use; false for
    // none or an empty one (<sheetData/>).
    bool findContainer()
    {
        const qsizetype nameSize = qsizetype(strlen(m_container));
        qsizetype pos = -1;
        while (pos < 0) {
            // Once the stream has ended it is not asked again, but the buffer is still searched on
            // that pass, so the last chunk counts too.
            m_more = m_more && m_stream.readMore(m_buffer, kChunk);
            qsizetype at = 0;
            while ((at = m_buffer.indexOf(m_container, at)) >= 0) {
                // Walks back from the name to the start of the tag: in "<x:sheetData>" it stops at
                // the "x" and leaves "x:" as the prefix. The bound of 64 keeps a chance match in
                // long text cheap.
                qsizetype lt = at;
                while (lt > 0 && m_buffer[lt - 1] != '<' && m_buffer[lt - 1] != '>' && at - lt < 64)
                    --lt;
                // A tag that is cut off at the end of the buffer has no ">" yet and fails the test
                // below; it is found on the next pass, which searches from the start again.
                const qsizetype gt = m_buffer.indexOf('>', at);
                const QByteArray prefix = m_buffer.mid(lt, at - lt);
                const char next = at + nameSize < m_buffer.size() ? m_buffer[at + nameSize] : '\0';
                // The name must end here, or a longer element name that begins the same way would
                // be taken for the container.
                const bool whole = next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' ||
                                   next == '\n';
                if (lt > 0 && m_buffer[lt - 1] == '<' && gt > at && whole && validPrefix(prefix)) {
                    if (m_buffer[gt - 1] == '/')
                        return false;
                    // The children are expected to carry the container's prefix: "<x:sheetData>"
                    // makes the reader look for "</x:row>".
                    m_itemEnd = "</" + prefix + m_item + ">";
                    m_containerEnd = "</" + prefix + m_container + ">";
                    pos = gt + 1;
                    break;
                }
                at += nameSize;
            }
            if (pos < 0 && !m_more)
                return false;
            // After more than 16 MiB without the container the part is given up as damaged, since
            // this search keeps all it has read in memory.
            if (pos < 0 && m_buffer.size() > kChunk * 4)
                m_package.damaged(QStringLiteral("“%1”的格式无法识别").arg(m_part));
        }
        // Drops everything through the container's start tag, so read() begins at the first child.
        m_buffer.remove(0, pos);
        return true;
    }

    const PackageReader &m_package;
    QString m_part;
    PackagePartStream m_stream;
    const char *m_container;
    const char *m_item;
    QByteArray m_buffer, m_itemEnd, m_containerEnd;
    bool m_more = true;
    qint64 m_elements = 0;
};

// Opening reads just the list of sheets and where their parts are; cell data waits for
// loadSheet(), which streams the sheet's part through PieceReader into a SheetBuilder. The shared
// strings and the date styles are read on first need and kept in mutable members, so even const
// calls can change the object.
class XlsxBook : public BookSource {
public:
    XlsxBook(const QString &path, const QByteArray &bytes) : m_package(path, bytes, WorkbookLimits::packageBounds())
    {
        m_workbookPart = officeDocumentPart(m_package);
        // Falls back to the customary path when the package's own relationships do not name a
        // workbook part.
        if (m_workbookPart.isEmpty() && m_package.has(QStringLiteral("xl/workbook.xml")))
            m_workbookPart = QStringLiteral("xl/workbook.xml");
        if (m_workbookPart.isEmpty() || !m_package.has(m_workbookPart))
            throw WorkbookError::reading(path, QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));

        pugi::xml_document doc;
        parseXml(m_package, m_workbookPart, m_package.read(m_workbookPart), doc, kXmlOptions);
        const pugi::xml_node root = doc.document_element();
        if (strcmp(localName(root.name()), "workbook") != 0)
            throw WorkbookError::reading(path, QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));

        const std::vector<Relationship> rels = readRelationships(m_package, m_workbookPart);
        // These two parts are optional: without them the paths stay empty, and the readers below
        // treat that as no table.
        for (const Relationship &r : rels) {
            if (!r.external && relationshipIs(r.type, "sharedStrings"))
                m_sharedStringsPart = r.target;
            if (!r.external && relationshipIs(r.type, "styles"))
                m_stylesPart = r.target;
        }
        const pugi::xml_node sheets = childByLocalName(root, "sheets");
        // Without a <sheets> element pugixml hands back an empty node, so the loop does not run
        // and the book has no sheets.
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
            if (strcmp(localName(s.name()), "sheet") != 0)
                continue;
            const QString id = xmlText(relationshipIdAttribute(s).value());
            const Relationship *rel = nullptr;
            for (const Relationship &r : rels) {
                if (r.id == id)
                    rel = &r;
            }
            const QString name = ooxmlText(s.attribute("name").value());
            // rel is dereferenced right after this, so the code depends on damaged() throwing.
            if (!rel || rel->external)
                m_package.damaged(QStringLiteral("找不到工作表“%1”的内容").arg(name));
            // Chart sheets and dialog sheets are no worksheets.
            if (!relationshipIs(rel->type, "worksheet"))
                continue;
            // Tested after the other sheet types are skipped, so just worksheets count towards the
            // limit.
            if (m_names.size() >= WorkbookLimits::kSheets)
                throw WorkbookError::overLimit(path, QStringLiteral("工作表超过%1").arg(WorkbookLimits::countText(WorkbookLimits::kSheets)));
            // Names and parts grow together: the index a caller takes from sheetNames() also finds
            // the part in m_parts.
            m_names.append(name);
            m_parts.append(rel->target);
        }
    }

    QStringList sheetNames() const override { return m_names; }

    // Which cell formats show a date or time, by index: read once, from
    // the styles part; a part that cannot be read gives none.
    const std::vector<bool> &dateStyles() const
    {
        if (m_dateStylesRead)
            return m_dateStyles;
        // Set before the attempt, so a styles part that fails is not read again for each numeric
        // cell; the empty list then means that no style is a date.
        m_dateStylesRead = true;
        if (m_stylesPart.isEmpty() || !m_package.has(m_stylesPart))
            return m_dateStyles;
        pugi::xml_document doc;
        QByteArray bytes;
        try {
            bytes = m_package.read(m_stylesPart);
        } catch (const PackageError &) {
            return m_dateStyles; // the cells are still there, as numbers
        }
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kXmlOptions, pugi::encoding_utf8))
            return m_dateStyles;
        const pugi::xml_node root = doc.document_element();
        // The file's own number formats by id. They are collected first because the cell formats
        // below refer to them.
        std::map<int, bool> custom;
        for (pugi::xml_node n = childByLocalName(root, "numFmts").first_child(); n; n = n.next_sibling())
            if (strcmp(localName(n.name()), "numFmt") == 0)
                custom[n.attribute("numFmtId").as_int(-1)] =
                    isDateNumberFormat(-1, ooxmlText(n.attribute("formatCode").value()));
        for (pugi::xml_node xf = childByLocalName(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
            // Other nodes must not add an entry, since a cell refers to its format by position
            // among the <xf> elements: s="2" means the third.
            if (strcmp(localName(xf.name()), "xf") != 0)
                continue;
            const int id = xf.attribute("numFmtId").as_int(0);
            const auto it = custom.find(id);
            // A format defined in the file wins over the built-in meaning of the same id.
            m_dateStyles.push_back(it != custom.end() ? it->second : isDateNumberFormat(id));
        }
        return m_dateStyles;
    }

    std::shared_ptr<const SheetData> loadSheet(int index) const override
    {
        try {
            // The string table is loaded before the first cell and handed to the builder, so cells
            // can pass an index instead of a copy of the text.
            SheetBuilder builder(m_package.path(), m_names.at(index), sharedStrings());
            readSheet(index, builder);
            return builder.finish();
        } catch (const PackageError &e) {
            // Callers of this class see package failures as WorkbookError; openXlsxBook() does the
            // same for the constructor.
            throw WorkbookError::fromPackage(e);
        }
    }

private:
    std::shared_ptr<const QStringList> sharedStrings() const
    {
        // Returns the list read earlier, or null when the book has no table. Null is no error
        // until a cell refers to a string.
        if (m_shared || m_sharedStringsPart.isEmpty() || !m_package.has(m_sharedStringsPart))
            return m_shared;
        auto list = std::make_shared<QStringList>();
        qint64 chars = 0;
        PieceReader reader(m_package, m_sharedStringsPart, "sst", "si");
        reader.read([&](char *data, size_t size) {
            pugi::xml_document doc;
            const pugi::xml_parse_result result =
                doc.load_buffer_inplace(data, size, kXmlOptions | pugi::parse_fragment, pugi::encoding_utf8);
            if (!result)
                m_package.damaged(QStringLiteral("“%1”不是有效的XML：%2")
                                      .arg(m_sharedStringsPart,
                                           xmlCause(result.status, QString::fromUtf8(result.description()))));
            for (pugi::xml_node si = doc.first_child(); si; si = si.next_sibling()) {
                if (si.type() != pugi::node_element || strcmp(localName(si.name()), "si") != 0)
                    continue;
                // Tested before the append, so a table of exactly the limit still passes.
                if (list->size() >= WorkbookLimits::kSharedStrings)
                    throw WorkbookError::overLimit(m_package.path(), QStringLiteral("共享字符串超过%1").arg(
                                                                         WorkbookLimits::countText(WorkbookLimits::kSharedStrings)));
                // Empty strings are added too; leaving one out would shift the index of those
                // after it.
                list->append(richText(si));
                chars += list->constLast().size();
                if (chars > WorkbookLimits::kSharedTextChars)
                    throw WorkbookError::overLimit(m_package.path(),
                                                   QStringLiteral("共享字符串的总长度超过%1字符")
                                                       .arg(WorkbookLimits::countText(WorkbookLimits::kSharedTextChars)));
            }
        });
        // Stored after the whole table is read, so an exception leaves no partial list behind and
        // the next call starts over.
        m_shared = list;
        return m_shared;
    }

    void readSheet(int index, SheetBuilder &builder) const
    {
        const QString &part = m_parts.at(index);
        // Lives across the pieces, so a row without a number is counted on from the last row of
        // the piece before.
        Cursor cursor;
        PieceReader reader(m_package, part, "sheetData", "row");
        reader.read([&](char *data, size_t size) { parseRows(part, data, size, cursor, builder); });
    }

    struct Cursor {
        int row = 0;
    };

    void parseRows(const QString &part, char *data, size_t size, Cursor &cursor, SheetBuilder &builder) const
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result result =
            doc.load_buffer_inplace(data, size, kXmlOptions | pugi::parse_fragment, pugi::encoding_utf8);
        if (!result)
            m_package.damaged(QStringLiteral("“%1”不是有效的XML：%2")
                                  .arg(part, xmlCause(result.status, QString::fromUtf8(result.description()))));
        for (pugi::xml_node rowNode = doc.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
            if (rowNode.type() != pugi::node_element || strcmp(localName(rowNode.name()), "row") != 0)
                continue;
            const pugi::xml_attribute r = rowNode.attribute("r");
            // A row without "r" follows the previous one: after row 5 it is row 6. An "r" that is
            // not a number reads as 0 and is refused below.
            const int rowNumber = r ? r.as_int() : cursor.row + 1;
            if (rowNumber < 1 || rowNumber > kMaxRows)
                m_package.damaged(QStringLiteral("“%1”中的行号 %2 无效").arg(part, QString::number(rowNumber)));
            cursor.row = rowNumber;
            int col = 0;
            for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || strcmp(localName(c.name()), "c") != 0)
                    continue;
                int row = rowNumber;
                if (const pugi::xml_attribute ref = c.attribute("r")) {
                    int refRow = 0;
                    // Also sets col, from which later cells without a reference count on: after C5
                    // the next one is in column 4.
                    if (!parseCellRef(ref.value(), refRow, col))
                        m_package.damaged(
                            QStringLiteral("“%1”中的单元格位置“%2”无效").arg(part, QString::fromUtf8(ref.value())));
                    // The row in the cell's reference wins over that of the enclosing row, for
                    // this cell alone; the cursor stays where it is.
                    if (refRow > 0)
                        row = refRow;
                } else {
                    ++col;
                }
                // Catches columns reached by counting; parseCellRef() has its own limit.
                if (col > kMaxCols)
                    m_package.damaged(QStringLiteral("“%1”中的列超出范围").arg(part));
                readCell(c, row, col, builder);
            }
        }
    }

    void readCell(pugi::xml_node c, int row, int col, SheetBuilder &builder) const
    {
        // A missing attribute reads as an empty string, which matches none of the types below and
        // ends in the number branch.
        const char *type = c.attribute("t").value();
        pugi::xml_node v, f, is;
        // The first element of each kind is kept and later repeats are ignored.
        for (pugi::xml_node n = c.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const char *name = localName(n.name());
            if (!v && strcmp(name, "v") == 0)
                v = n;
            else if (!f && strcmp(name, "f") == 0)
                f = n;
            else if (!is && strcmp(name, "is") == 0)
                is = n;
        }
        const char *value = v.text().get();
        // A formula that was never calculated (as scripts write them): its
        // value is unknown, not blank. A text result may be the empty text.
        if (f && (!v || (!*value && strcmp(type, "str") != 0)) && strcmp(type, "inlineStr") != 0) {
            // <f> without <v>, or with an empty one, lands here. With t="str" an empty <v> goes on
            // as empty text, and inline strings are exempt because their text is in <is>.
            builder.uncalculated(row, col);
            return;
        }
        if (strcmp(type, "s") == 0) {
            if (!v)
                return;
            const auto shared = sharedStrings();
            // An empty <v> gives -1 and is refused below, instead of being read as entry 0.
            const long long index = v.text().as_llong(-1);
            if (!shared)
                m_package.damaged(QStringLiteral("缺少共享字符串表（sharedStrings.xml）"));
            // With 10 strings the valid indexes are 0 to 9. The check belongs here, as the builder
            // receives the bare index.
            if (index < 0 || index >= shared->size())
                m_package.damaged(QStringLiteral("单元格 %1 引用了不存在的共享字符串").arg(cellName(row, col)));
            builder.sharedText(row, col, uint32_t(index));
        } else if (strcmp(type, "inlineStr") == 0) {
            builder.text(row, col, is ? richText(is) : ooxmlText(value));
        } else if (strcmp(type, "str") == 0) {
            builder.text(row, col, ooxmlText(value));
        } else if (strcmp(type, "b") == 0) {
            if (v)
                builder.boolean(row, col, strcmp(value, "1") == 0 || qstricmp(value, "true") == 0);
        } else if (strcmp(type, "e") == 0) {
            if (v)
                builder.error(row, col, QString::fromUtf8(value));
        } else if (strcmp(type, "d") == 0) {
            double serial = 0;
            if (!v)
                return;
            // A date that can be converted is stored as a serial number marked as a date;
            // otherwise the text is kept as it stands.
            if (isoToSerial(QString::fromUtf8(value).trimmed(), serial))
                builder.number(row, col, serial, true);
            else
                builder.text(row, col, QString::fromUtf8(value));
        } else {
            // A cell that carries formatting but no value adds nothing to the sheet.
            if (!v || !*value)
                return;
            double number = 0;
            const long long style = c.attribute("s").as_llong(0);
            const std::vector<bool> &dates = dateStyles();
            // A style number outside the table, or any when the styles could not be read, makes
            // the cell a plain number.
            const bool date = style >= 0 && style < (long long)dates.size() && dates[size_t(style)];
            if (parseDouble(value, number))
                builder.number(row, col, number, date); // NaN, infinity, 1e309: #NUM!
            else
                builder.text(row, col, QString::fromUtf8(value)); // shown as the file has it
        }
    }

    PackageReader m_package;
    QString m_workbookPart;
    QString m_sharedStringsPart;
    QString m_stylesPart;
    mutable std::vector<bool> m_dateStyles;
    mutable bool m_dateStylesRead = false;
    QStringList m_names;
    QStringList m_parts;
    // Null until the table has been read. The builder shares this list, so it must not change
    // after that.
    mutable std::shared_ptr<const QStringList> m_shared;
};

} // namespace

// The relationships and the list of sheets are checked here, while damage inside a sheet comes to
// light in loadSheet().
std::unique_ptr<BookSource> openXlsxBook(const QString &path, const QByteArray &bytes)
{
    try {
        return std::make_unique<XlsxBook>(path, bytes);
    } catch (const PackageError &e) {
        throw WorkbookError::fromPackage(e);
    }
}
