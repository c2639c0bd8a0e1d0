/*
 * Converts package parts between raw bytes, pugixml trees and Qt text. On the way in, elements are
 * counted before the tree is built, and both a crowded part and a broken one are reported through
 * the PackageReader. The name helpers split a qualified name at its colon and do not resolve the
 * prefix to a namespace. ooxmlText() and ooxmlEscape() are a pair: a change to the pattern in one
 * has to be made in the other.
 */
#include "PackageXml.h"
#include "PackageError.h"
#include "PackageReader.h"

#include <charconv>
#include <cstring>

// "<a><b/></a>" counts 2, as "</" is passed over. A "<x" inside a comment or CDATA is counted too,
// so the result can be higher than the number of elements in the tree.
qint64 xmlElementCount(const char *data, qsizetype size)
{
    qint64 count = 0;
    const char *end = data + size;
    // The step past each hit keeps memchr from finding the same "<" again; at the end the length
    // is 0 and the search gives nullptr.
    for (const char *p = data; (p = static_cast<const char *>(memchr(p, '<', size_t(end - p)))) != nullptr; ++p)
        count += p + 1 < end && p[1] != '/' && p[1] != '?' && p[1] != '!';
    return count;
}

void parseXml(const PackageReader &package, const QString &part, const QByteArray &bytes, pugi::xml_document &doc,
              unsigned options)
{
    // A tree of millions of empty elements takes gigabytes.
    const qint64 bound = package.limits().treePartElements;
    // Counting has to come before load_buffer(), which is where the tree takes its memory. A part
    // with exactly the bound still passes.
    if (xmlElementCount(bytes.constData(), bytes.size()) > bound)
        package.overLimit(QStringLiteral("“%1”中的XML元素超过%2").arg(part, PackageLimits::countText(bound)));
    const pugi::xml_parse_result result = doc.load_buffer(bytes.constData(), size_t(bytes.size()), options,
                                                          pugi::encoding_auto);
    // Some options, such as parse_fragment, let text without a root element parse, so the root is
    // tested as well as the result.
    if (!result || !doc.document_element())
        package.damaged(QStringLiteral("“%1”不是有效的XML：%2")
                            .arg(part, xmlCause(result.status, QString::fromUtf8(result.description()))));
}

void readXml(const PackageReader &package, const QString &part, pugi::xml_document &doc, unsigned options)
{
    parseXml(package, part, package.read(part), doc, options);
}

QByteArray saveXml(const pugi::xml_document &doc)
{
    // pugixml may hand over the output in several chunks, so each one is appended.
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
    } writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

void startXml(pugi::xml_document &doc)
{
    // The declaration must be the first node, so the caller appends the root element after this
    // call.
    doc.reset();
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
}

// The result points into the argument and lives only as long as it does.
const char *localName(const char *qualifiedName)
{
    const char *colon = strchr(qualifiedName, ':');
    return colon ? colon + 1 : qualifiedName;
}

std::string prefixOf(const char *qualifiedName)
{
    const char *colon = strchr(qualifiedName, ':');
    return colon ? std::string(qualifiedName, size_t(colon - qualifiedName + 1)) : std::string();
}

// The prefix "x:" loses its colon to give the attribute "xmlns:x". Ancestors are not searched: a
// binding made further up gives an empty string.
std::string namespaceOf(pugi::xml_node element)
{
    const std::string prefix = prefixOf(element.name());
    const std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    return element.attribute(attr.c_str()).value();
}

// Looks at direct children only and returns the first match; a null node has no children and so
// gives a null node.
pugi::xml_node childByLocalName(pugi::xml_node node, const char *name)
{
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && strcmp(localName(n.name()), name) == 0)
            return n;
    }
    return pugi::xml_node();
}

// An attribute named plainly "id" is passed over, since only a prefixed one can be the
// relationship's.
pugi::xml_attribute relationshipIdAttribute(pugi::xml_node node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        if (strchr(name, ':') && strcmp(localName(name), "id") == 0)
            return a;
    }
    return pugi::xml_attribute();
}

QString xmlText(const pugi::char_t *text)
{
    return QString::fromUtf8(text);
}

// to_chars ignores the locale, so the decimal sign is a point everywhere. The shortest form of a
// double needs at most 24 characters, so the buffer cannot run out and the error code is not
// looked at.
QByteArray xmlNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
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

// For "_x0041_B" the digits give 0x41, "A" is appended and i moves to the closing underscore; the
// loop then goes on at "B", giving "AB". Text that only resembles an escape is copied as it
// stands.
QString ooxmlText(const pugi::char_t *text)
{
    QString s = QString::fromUtf8(text);
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            int value = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(s[i + k]);
                // After a bad digit value is meaningless, but it is used only while ok holds. Four
                // good digits give at most 0xFFFF, one UTF-16 unit.
                ok = ok && h >= 0;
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

// Only the opening underscore of a literal escape is replaced: "_x0041_" becomes "_x005F_x0041_",
// which ooxmlText() reads back as "_" followed by "x0041_".
QString ooxmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        // A literal "_xHHHH_" must not read back as an escape.
        const bool looksEscaped = u == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_' &&
                                  hexValue(text[i + 2]) >= 0 && hexValue(text[i + 3]) >= 0 &&
                                  hexValue(text[i + 4]) >= 0 && hexValue(text[i + 5]) >= 0;
        // toUpper() also raises the marker "x", which is then lowered again; hex digits contain no
        // X, so nothing else changes.
        if (control || u == 0xFFFE || u == 0xFFFF || looksEscaped)
            out += QStringLiteral("_x%1_").arg(int(u), 4, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
        else
            out.append(text[i]);
    }
    return out;
}

// Working byte by byte is sound because the bytes of a multi-byte UTF-8 character are never ASCII.
// CR needs a reference because an XML parser turns a raw one into a line feed.
QByteArray xmlEscape(const QString &text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}
