/*
 * Opens a zip held in memory with libzip, unpacks its entries under size limits, and turns their
 * XML into pugixml trees and relationship lists. A part name goes through find to an entry index,
 * ZipPartStream inflates the entry piece by piece, and parseXml counts the elements before it
 * builds a tree. Relationships are followed from a source part to its .rels part, and each
 * internal target is resolved back to a name that find accepts. Failures leave as WorkbookError
 * carrying the package path. The rest is text work: names without prefixes, number output, and the
 * _xHHHH_ and XML escapes in both directions.
 */
#include "ZipPackage.h"
#include "WorkbookError.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <zip.h>

namespace {

QString zipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to the error object, so it is copied into a QString before
    // zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipPackage::ZipPackage(const QString &path, const QByteArray &bytes) : m_path(path), m_bytes(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, and libzip does not copy it either: m_bytes must
    // stay unchanged for as long as m_zip is open.
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        fail(QStringLiteral("内存不足"));
    }
    m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        const int code = zip_error_code_zip(&error);
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive. It is therefore freed only on this path, and the code is read out before the
        // error object is released.
        zip_source_free(source);
        zip_error_fini(&error);
        // A file that begins like a zip but has no directory was cut short.
        if (code == ZIP_ER_NOZIP && !m_bytes.startsWith("PK"))
            fail(QStringLiteral("文件不是Excel工作簿（.xlsx 或 .xls）"));
        if (code == ZIP_ER_NOZIP)
            damaged(QStringLiteral("压缩包不完整"));
        damaged(QStringLiteral("压缩包无法打开（%1）").arg(zipMessage(code)));
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage()
{
    // Discarding closes the archive without writing anything. It runs before the members are
    // destroyed, so m_bytes is still there.
    if (m_zip)
        zip_discard(m_zip);
}

void ZipPackage::fail(const QString &cause) const
{
    throw WorkbookError::reading(m_path, cause);
}

void ZipPackage::damaged(const QString &detail) const
{
    fail(QStringLiteral("文件已损坏或不完整（%1）").arg(detail));
}

qint64 ZipPackage::find(const QString &part) const
{
    // The main document's name is empty when the package declares none; it counts as absent
    // without asking libzip.
    if (part.isEmpty())
        return -1;
    return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

QByteArray ZipPackage::read(const QString &part, qint64 maxBytes) const
{
    QByteArray data;
    ZipPartStream stream(*this, part, maxBytes);
    // Each round appends up to 1 MiB. The stream enforces maxBytes over the sum of the rounds, so
    // the loop needs no check of its own.
    while (stream.readMore(data, 1 << 20)) {
    }
    return data;
}

ZipPartStream::ZipPartStream(const ZipPackage &package, const QString &part, qint64 maxBytes)
    : m_package(package), m_part(part), m_maxBytes(maxBytes)
{
    // The checks run from cheap to costly, and the entry is opened last: a throw from a
    // constructor skips the destructor, so nothing may be open before the last failure.
    const qint64 index = package.find(part);
    if (index < 0)
        package.damaged(QStringLiteral("缺少“%1”").arg(part));
    zip_stat_t st;
    zip_stat_init(&st);
    const bool known = zip_stat_index(package.handle(), zip_uint64_t(index), 0, &st) == 0;
    // The size the directory gives may be false; the reading counts too.
    if (known && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes))
        overLimit();
    // Tested before the open, which would fail without a password and be reported as damage
    // instead of as a protected workbook.
    if (known && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        package.fail(QStringLiteral("工作簿设有密码保护（已加密），请先在Excel中取消密码"));
    m_file = zip_fopen_index(package.handle(), zip_uint64_t(index), 0);
    if (!m_file)
        package.damaged(QStringLiteral("“%1”无法解压：%2")
                            .arg(part, QString::fromUtf8(zip_strerror(package.handle()))));
}

ZipPartStream::~ZipPartStream()
{
    if (m_file)
        zip_fclose(m_file);
}

bool ZipPartStream::readMore(QByteArray &buffer, qint64 max)
{
    // One byte past the limit tells a part that is too large.
    max = std::min(max, m_maxBytes - m_total + 1);
    // After a normal return m_total is at most m_maxBytes, so the cap is at least 1. Callers must
    // therefore pass a max of 1 or more; 0 would end here as a part over its limit.
    if (max <= 0)
        overLimit();
    const qsizetype old = buffer.size();
    // The buffer grows by the whole request and is cut back to what arrived. With a limit of 100
    // and 90 bytes read, a request for 1000 becomes 11: 10 bytes reach the limit exactly and are
    // accepted, the 11th throws.
    buffer.resize(old + max);
    const zip_int64_t n = zip_fread(m_file, buffer.data() + old, zip_uint64_t(max));
    if (n < 0) {
        // Drops the unfilled tail, so the caller's buffer holds only bytes that were really read
        // when the exception leaves.
        buffer.resize(old);
        m_package.damaged(QStringLiteral("“%1”无法解压：%2").arg(m_part, QString::fromUtf8(zip_file_strerror(m_file))));
    }
    buffer.resize(old + n);
    m_total += n;
    if (m_total > m_maxBytes)
        overLimit();
    return n > 0;
}

void ZipPartStream::overLimit() const
{
    throw WorkbookError::overLimit(m_package.path(), QStringLiteral("“%1”解压后超过%2")
                                                         .arg(m_part, WorkbookLimits::bytesText(m_maxBytes)));
}

qint64 xmlElementCount(const char *data, qsizetype size)
{
    qint64 count = 0;
    const char *end = data + size;
    // End tags, declarations, comments and CDATA openers are skipped: "<a><b/></a>" gives 2. A
    // start tag written inside a comment is counted too, so the result can exceed the number of
    // elements in the tree. The search resumes one byte after each hit, and a "<" as the last byte
    // is not counted.
    for (const char *p = data; (p = static_cast<const char *>(memchr(p, '<', size_t(end - p)))) != nullptr; ++p)
        count += p + 1 < end && p[1] != '/' && p[1] != '?' && p[1] != '!';
    return count;
}

QString relationshipsPart(const QString &sourcePart)
{
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? sourcePart.left(slash + 1) : QString();
    const QString name = slash >= 0 ? sourcePart.mid(slash + 1) : sourcePart;
    return folder + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

QString resolvePartName(const QString &sourcePart, const QString &target)
{
    // For the source "xl/worksheets/sheet1.xml" and the target "../drawings/d.xml" the list starts
    // as xl, worksheets; ".." removes worksheets, and the result is "xl/drawings/d.xml". A leading
    // "/" starts from an empty list instead. A ".." above the root is ignored, so the name cannot
    // leave the package.
    QStringList parts;
    QString t = target;
    if (t.startsWith(u'/')) {
        t.remove(0, 1);
    } else {
        const qsizetype slash = sourcePart.lastIndexOf(u'/');
        if (slash >= 0)
            parts = sourcePart.left(slash).split(u'/', Qt::SkipEmptyParts);
    }
    for (const QString &segment : t.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (segment != QLatin1String("."))
            parts.append(segment);
    }
    return parts.join(u'/');
}

std::vector<Relationship> readRelationships(const ZipPackage &package, const QString &sourcePart)
{
    std::vector<Relationship> result;
    const QString relsPart = relationshipsPart(sourcePart);
    if (!package.has(relsPart))
        return result;
    pugi::xml_document doc;
    parseXml(package, relsPart, package.read(relsPart), doc);
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        // Text and comment nodes have an empty name and drop out here as well.
        if (qstrcmp(localName(n.name()), "Relationship") != 0)
            continue;
        Relationship r;
        r.id = xmlText(n.attribute("Id").value());
        r.type = xmlText(n.attribute("Type").value());
        r.external = qstricmp(n.attribute("TargetMode").value(), "External") == 0;
        const QString target = xmlText(n.attribute("Target").value());
        // An external target is a location outside the package, so it is kept as written;
        // resolving it as a path would mangle it.
        r.target = r.external ? target : resolvePartName(sourcePart, target);
        result.push_back(r);
    }
    return result;
}

bool relationshipIs(const QString &type, const char *lastSegment)
{
    return type.endsWith(u'/' + QLatin1String(lastSegment), Qt::CaseInsensitive);
}

QString officeDocumentPart(const ZipPackage &package)
{
    // An empty source part stands for the package itself, whose relationships are in
    // "_rels/.rels". The first internal match wins.
    for (const Relationship &r : readRelationships(package, QString())) {
        if (!r.external && relationshipIs(r.type, "officeDocument"))
            return r.target;
    }
    return QString();
}

const char *localName(const char *qualifiedName)
{
    // The result points into the argument and is valid only as long as that text is.
    const char *colon = strchr(qualifiedName, ':');
    return colon ? colon + 1 : qualifiedName;
}

pugi::xml_node childByLocalName(pugi::xml_node node, const char *name)
{
    // Looks at direct children only. An empty node has no children and gives an empty node back,
    // so lookups can be chained without a test in between.
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && strcmp(localName(n.name()), name) == 0)
            return n;
    }
    return pugi::xml_node();
}

pugi::xml_attribute relationshipIdAttribute(pugi::xml_node node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        // The colon is required: a plain "id" attribute belongs to the element itself and is not a
        // relationship.
        if (strchr(name, ':') && strcmp(localName(name), "id") == 0)
            return a;
    }
    return pugi::xml_attribute();
}

void parseXml(const ZipPackage &package, const QString &part, const QByteArray &bytes, pugi::xml_document &doc,
              unsigned options)
{
    // A tree of millions of empty elements takes gigabytes.
    if (xmlElementCount(bytes.constData(), bytes.size()) > WorkbookLimits::kTreePartElements)
        throw WorkbookError::overLimit(package.path(), QStringLiteral("“%1”中的XML元素超过%2")
                                                           .arg(part, WorkbookLimits::countText(WorkbookLimits::kTreePartElements)));
    // load_buffer works on its own copy, so bytes may be a temporary, as in readRelationships.
    const pugi::xml_parse_result result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), options,
                                                          pugi::encoding_auto);
    if (!result || !doc.document_element())
        package.damaged(QStringLiteral("“%1”不是有效的XML：%2").arg(part, QString::fromUtf8(result.description())));
}

QString xmlText(const pugi::char_t *text)
{
    return QString::fromUtf8(text);
}

QByteArray saveXml(const pugi::xml_document &doc)
{
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
    } writer;
    // Raw format adds no indentation or line breaks, so whitespace kept by kXmlKeep is written
    // back as it was.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

QByteArray xmlNumber(double value)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest round-trip form, with a decimal point in
    // any locale. The longest double needs far fewer than 64 characters, so the error code is not
    // tested.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

std::string prefixOf(const char *qualifiedName)
{
    const char *colon = strchr(qualifiedName, ':');
    // The colon is included, so the result can be put directly in front of a local name.
    return colon ? std::string(qualifiedName, size_t(colon - qualifiedName + 1)) : std::string();
}

static int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString ooxmlText(const pugi::char_t *text)
{
    QString s = QString::fromUtf8(text);
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape takes seven characters, so the closing underscore at i + 6 must exist.
        // "_x0041_" becomes "A", and i moves on by 6 plus the loop's own step.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            int value = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(s[i + k]);
                ok = ok && h >= 0;
                // A bad digit adds -1 here, but ok is then false and the value is discarded; the
                // underscore is copied as ordinary text.
                value = value * 16 + h;
            }
            if (ok) {
                out.append(QChar(char16_t(value)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

QString ooxmlEscape(const QString &text, bool controls)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // NUL always: libxlsxwriter takes C strings and would end the text there.
        const bool control = (controls && u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0;
        // A literal "_xHHHH_" must not read back as an escape.
        const bool looksEscaped = u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_' &&
                                  hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0 &&
                                  hexValue(text[i + 4]) >= 0 && hexValue(text[i + 5]) >= 0;
        // For a literal "_x0041_" only the first underscore is replaced, giving "_x005F_x0041_";
        // ooxmlText turns "_x005F_" back into "_" and copies the rest unchanged. Upper-casing
        // makes the hex digits capital but also the marker, hence the X put back to x.
        if (control || (controls && (u == 0xFFFE || u == 0xFFFF)) || looksEscaped)
            out += QStringLiteral("_x%1_").arg(int(u), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else
            out.append(text[i]);
    }
    return out;
}

QByteArray xmlEscape(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    // Going byte by byte is sound in UTF-8, where the bytes of a multi-byte character never equal
    // an ASCII one. The apostrophe is left alone, so attribute values must stand in double quotes.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // An XML parser turns a raw carriage return into a newline; only the character reference
        // keeps it.
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}
