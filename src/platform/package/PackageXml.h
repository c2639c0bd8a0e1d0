#pragma once

// XML of package parts on pugixml: reading with the reader's bounds, the
// names that other producers prefix (x:sheet and sheet alike), and the
// package's escapes for characters that XML cannot carry.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <string>

class PackageReader;

// Counts the elements of XML text (the "<" that begin a start tag) in one
// pass over the bytes.
qint64 xmlElementCount(const char *data, qsizetype size);

// Parses a part; throws PackageError naming the part when it is not XML or
// has more elements than the reader's bound.
void parseXml(const PackageReader &package, const QString &part, const QByteArray &bytes, pugi::xml_document &doc,
              unsigned options = pugi::parse_default);
// read() and parseXml() in one.
void readXml(const PackageReader &package, const QString &part, pugi::xml_document &doc,
             unsigned options = pugi::parse_default);
// Options for a part that is rewritten: keep its declaration, comments and
// whitespace.
constexpr unsigned kXmlKeep = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                              pugi::parse_comments | pugi::parse_pi;
// The document as UTF-8 bytes, without added indentation.
QByteArray saveXml(const pugi::xml_document &doc);
// A new document with the declaration a package part carries.
void startXml(pugi::xml_document &doc);

const char *localName(const char *qualifiedName);
// "x:" for "x:sheet", "" for "sheet".
std::string prefixOf(const char *qualifiedName);
// The namespace URI bound to an element's own prefix on the element itself.
std::string namespaceOf(pugi::xml_node element);
pugi::xml_node childByLocalName(pugi::xml_node node, const char *name);
// The r:id attribute of an element, whatever its prefix.
pugi::xml_attribute relationshipIdAttribute(pugi::xml_node node);

QString xmlText(const pugi::char_t *text);
// The shortest text that reads back as the same double.
QByteArray xmlNumber(double value);
// Text of a cell or a sheet name: UTF-8 with the package's _xHHHH_ escapes
// for characters that XML cannot carry.
QString ooxmlText(const pugi::char_t *text);
// The reverse, for writing: control characters (but tab, line feed and
// carriage return), U+FFFE, U+FFFF and a literal "_x0041_" are escaped.
QString ooxmlEscape(const QString &text);
// Escapes &, <, >, " and CR for element text and attribute values.
QByteArray xmlEscape(const QString &text);
