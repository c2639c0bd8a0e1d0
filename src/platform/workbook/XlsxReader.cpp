// Reading .xlsx: workbook.xml for the sheets in order, its relationships for
// the parts, sharedStrings.xml when there is one, and each sheet streamed
// row by row so that a large sheet never sits in memory as a whole tree.

#include "BookSource.h"
#include "Sheet.h"
#include "WorkbookError.h"
#include "ZipPackage.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cstring>

namespace {

constexpr unsigned kXmlOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Text of an <si> or <is>: plain <t>, or the runs' <t>; phonetic runs left out.
QString richText(pugi::xml_node node)
{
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
    if (!prefix.endsWith(':') || prefix.size() < 2)
        return false;
    for (qsizetype i = 0; i + 1 < prefix.size(); ++i) {
        const char c = prefix[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

bool parseDouble(const char *s, double &value)
{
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
    return result.ec == std::errc() && result.ptr == end;
}

// "AB12" -> column 28, row 12. Row 0 when the reference has no digits.
bool parseCellRef(const char *ref, int &row, int &col)
{
    col = 0;
    row = 0;
    const char *p = ref;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        col = col * 26 + ((*p & 0xDF) - 'A' + 1);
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
    return *p == 0 && col > 0;
}

// An ISO-8601 date or date-time (cells of type "d") as a serial day number.
bool isoToSerial(const QString &text, double &serial)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            return false;
        dt = QDateTime(d, QTime(0, 0));
    }
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), dt.timeSpec());
    serial = double(base.msecsTo(dt)) / 86400000.0;
    return true;
}

class XlsxBook : public BookSource {
public:
    XlsxBook(const QString &path, const QByteArray &bytes) : m_package(path, bytes)
    {
        m_workbookPart = officeDocumentPart(m_package);
        if (m_workbookPart.isEmpty() && m_package.has(QStringLiteral("xl/workbook.xml")))
            m_workbookPart = QStringLiteral("xl/workbook.xml");
        if (m_workbookPart.isEmpty() || !m_package.has(m_workbookPart))
            m_package.fail(QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));

        pugi::xml_document doc;
        parseXml(m_package, m_workbookPart, m_package.read(m_workbookPart), doc, kXmlOptions);
        const pugi::xml_node root = doc.document_element();
        if (strcmp(localName(root.name()), "workbook") != 0)
            m_package.fail(QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));

        const std::vector<Relationship> rels = readRelationships(m_package, m_workbookPart);
        for (const Relationship &r : rels) {
            if (!r.external && relationshipIs(r.type, "sharedStrings"))
                m_sharedStringsPart = r.target;
        }
        const pugi::xml_node sheets = childByLocalName(root, "sheets");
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
            if (!rel || rel->external)
                m_package.damaged(QStringLiteral("找不到工作表“%1”的内容").arg(name));
            // Chart sheets and dialog sheets are no worksheets.
            if (!relationshipIs(rel->type, "worksheet"))
                continue;
            m_names.append(name);
            m_parts.append(rel->target);
        }
    }

    QStringList sheetNames() const override { return m_names; }

    std::shared_ptr<const SheetData> loadSheet(int index) const override
    {
        SheetBuilder builder(m_names.at(index), sharedStrings());
        readSheet(index, builder);
        return builder.finish();
    }

private:
    std::shared_ptr<const QStringList> sharedStrings() const
    {
        if (m_shared || m_sharedStringsPart.isEmpty() || !m_package.has(m_sharedStringsPart))
            return m_shared;
        auto list = std::make_shared<QStringList>();
        pugi::xml_document doc;
        parseXml(m_package, m_sharedStringsPart, m_package.read(m_sharedStringsPart), doc, kXmlOptions);
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_node si = root.first_child(); si; si = si.next_sibling()) {
            if (strcmp(localName(si.name()), "si") == 0)
                list->append(richText(si));
        }
        m_shared = list;
        return m_shared;
    }

    void readSheet(int index, SheetBuilder &builder) const
    {
        const QString &part = m_parts.at(index);
        constexpr qint64 kChunk = 4 << 20;
        ZipPartStream stream(m_package, part);
        QByteArray buffer;
        bool more = true;

        // Find <sheetData> and the prefix that its rows use.
        QByteArray rowEnd;
        qsizetype pos = -1;
        while (pos < 0) {
            more = more && stream.readMore(buffer, kChunk);
            qsizetype at = 0;
            while ((at = buffer.indexOf("sheetData", at)) >= 0) {
                qsizetype lt = at;
                while (lt > 0 && buffer[lt - 1] != '<' && buffer[lt - 1] != '>' && at - lt < 64)
                    --lt;
                const qsizetype gt = buffer.indexOf('>', at);
                const QByteArray prefix = buffer.mid(lt, at - lt);
                if (lt > 0 && buffer[lt - 1] == '<' && gt > at && validPrefix(prefix)) {
                    if (buffer[gt - 1] == '/')
                        return; // <sheetData/>: no rows
                    rowEnd = "</" + prefix + "row>";
                    pos = gt + 1;
                    break;
                }
                at += 9;
            }
            if (pos < 0 && !more)
                return; // no cells at all
            if (pos < 0 && buffer.size() > kChunk * 4)
                m_package.damaged(QStringLiteral("工作表“%1”的格式无法识别").arg(m_names.at(index)));
        }
        buffer.remove(0, pos);

        Cursor cursor;
        for (;;) {
            const qsizetype last = buffer.lastIndexOf(rowEnd);
            if (last >= 0) {
                const qsizetype end = last + rowEnd.size();
                parseRows(part, buffer.data(), size_t(end), cursor, builder);
                buffer.remove(0, end);
            }
            if (!more)
                break;
            if (buffer.size() > 16 * kChunk)
                m_package.damaged(QStringLiteral("“%1”中的行过长").arg(part));
            more = stream.readMore(buffer, kChunk);
        }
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
            m_package.damaged(QStringLiteral("“%1”不是有效的XML：%2").arg(part, QString::fromUtf8(result.description())));
        for (pugi::xml_node rowNode = doc.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
            if (rowNode.type() != pugi::node_element || strcmp(localName(rowNode.name()), "row") != 0)
                continue;
            const pugi::xml_attribute r = rowNode.attribute("r");
            const int rowNumber = r ? r.as_int() : cursor.row + 1;
            if (rowNumber < 1 || rowNumber > kMaxRows)
                m_package.damaged(QStringLiteral("“%1”中的行号 %2 无效").arg(part).arg(rowNumber));
            cursor.row = rowNumber;
            int col = 0;
            for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || strcmp(localName(c.name()), "c") != 0)
                    continue;
                int row = rowNumber;
                if (const pugi::xml_attribute ref = c.attribute("r")) {
                    int refRow = 0;
                    if (!parseCellRef(ref.value(), refRow, col))
                        m_package.damaged(
                            QStringLiteral("“%1”中的单元格位置“%2”无效").arg(part, QString::fromUtf8(ref.value())));
                    if (refRow > 0)
                        row = refRow;
                } else {
                    ++col;
                }
                if (col > kMaxCols)
                    m_package.damaged(QStringLiteral("“%1”中的列超出范围").arg(part));
                readCell(c, row, col, builder);
            }
        }
    }

    void readCell(pugi::xml_node c, int row, int col, SheetBuilder &builder) const
    {
        const char *type = c.attribute("t").value();
        const pugi::xml_node v = childByLocalName(c, "v");
        const char *value = v.text().get();
        if (strcmp(type, "s") == 0) {
            if (!v)
                return;
            const auto shared = sharedStrings();
            const long long index = v.text().as_llong(-1);
            if (!shared)
                m_package.damaged(QStringLiteral("缺少共享字符串表（sharedStrings.xml）"));
            if (index < 0 || index >= shared->size())
                m_package.damaged(QStringLiteral("单元格 %1 引用了不存在的共享字符串").arg(cellName(row, col)));
            builder.sharedText(row, col, uint32_t(index));
        } else if (strcmp(type, "inlineStr") == 0) {
            const pugi::xml_node is = childByLocalName(c, "is");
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
            if (isoToSerial(QString::fromUtf8(value).trimmed(), serial))
                builder.number(row, col, serial);
            else
                builder.text(row, col, QString::fromUtf8(value));
        } else {
            if (!v || !*value)
                return;
            double number = 0;
            if (parseDouble(value, number))
                builder.number(row, col, number);
            else
                builder.text(row, col, QString::fromUtf8(value)); // shown as the file has it
        }
    }

    ZipPackage m_package;
    QString m_workbookPart;
    QString m_sharedStringsPart;
    QStringList m_names;
    QStringList m_parts;
    mutable std::shared_ptr<const QStringList> m_shared;
};

} // namespace

std::unique_ptr<BookSource> openXlsxBook(const QString &path, const QByteArray &bytes)
{
    return std::make_unique<XlsxBook>(path, bytes);
}
