#pragma once

// An OOXML package (a zip file of XML parts) opened for reading, and the
// package-level helpers that the reader and the sheet appender share.

#include "WorkbookLimits.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

struct zip;
typedef struct zip zip_t;

class ZipPackage {
public:
    // Opens a package held in memory; path is only used in messages.
    // Throws WorkbookError when the bytes are not a readable zip file.
    ZipPackage(const QString &path, const QByteArray &bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    const QString &path() const { return m_path; }
    // Entry names are given without the leading "/" and found without regard
    // to case, as the package format wants. -1 when absent.
    qint64 find(const QString &part) const;
    bool has(const QString &part) const { return find(part) >= 0; }
    // The whole part; throws WorkbookError when it is missing, damaged or
    // unpacks to more than maxBytes.
    QByteArray read(const QString &part, qint64 maxBytes = WorkbookLimits::kTreePartBytes) const;
    zip_t *handle() const { return m_zip; }

    // Failure while reading this package.
    [[noreturn]] void fail(const QString &cause) const;
    [[noreturn]] void damaged(const QString &detail) const;

private:
    QString m_path;
    QByteArray m_bytes;
    zip_t *m_zip = nullptr;
};

// Reads a part in pieces (a large sheet never sits in memory whole). A part
// that unpacks to more than maxBytes in all throws WorkbookError.
class ZipPartStream {
public:
    ZipPartStream(const ZipPackage &package, const QString &part,
                  qint64 maxBytes = WorkbookLimits::kStreamedPartBytes);
    ~ZipPartStream();
    // Appends up to max bytes to buffer; false at the end of the part.
    bool readMore(QByteArray &buffer, qint64 max);
    [[noreturn]] void overLimit() const;

private:
    const ZipPackage &m_package;
    QString m_part;
    qint64 m_maxBytes = 0;
    qint64 m_total = 0;
    struct zip_file *m_file = nullptr;
};

// Counts the elements of XML text (the "<" that begin a start tag) in one
// pass over the bytes.
qint64 xmlElementCount(const char *data, qsizetype size);

struct Relationship {
    QString id;
    QString type;
    QString target; // a part name, resolved against the source part
    bool external = false;
};

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for "".
QString relationshipsPart(const QString &sourcePart);
// A target relative to the folder of sourcePart (or absolute with "/").
QString resolvePartName(const QString &sourcePart, const QString &target);
// The relationships of a part; none when it has no relationships part.
std::vector<Relationship> readRelationships(const ZipPackage &package, const QString &sourcePart);
// Relationship types differ between the transitional and the strict form;
// the last segment is the same ("worksheet", "sharedStrings", ...).
bool relationshipIs(const QString &type, const char *lastSegment);
// The main part of the package (normally xl/workbook.xml); empty when none.
QString officeDocumentPart(const ZipPackage &package);

// XML helpers that ignore namespace prefixes (x:sheet and sheet alike).
const char *localName(const char *qualifiedName);
pugi::xml_node childByLocalName(pugi::xml_node node, const char *name);
// The r:id attribute of a sheet, whatever its prefix.
pugi::xml_attribute relationshipIdAttribute(pugi::xml_node node);
// Parses a part; throws WorkbookError naming the part when it is not XML
// or has more elements than WorkbookLimits::kTreePartElements.
void parseXml(const ZipPackage &package, const QString &part, const QByteArray &bytes, pugi::xml_document &doc,
              unsigned options = pugi::parse_default);
QString xmlText(const pugi::char_t *text);
// Options for a part that is rewritten: keep its declaration, comments and
// whitespace.
constexpr unsigned kXmlKeep = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata |
                              pugi::parse_comments | pugi::parse_pi;
QByteArray saveXml(const pugi::xml_document &doc);
// The shortest text that reads back as the same double.
QByteArray xmlNumber(double value);
// "x:" for "x:sheet", "" for "sheet".
std::string prefixOf(const char *qualifiedName);
// Text of a cell or a sheet name: UTF-8 with the package's _xHHHH_ escapes
// for characters that XML cannot carry.
QString ooxmlText(const pugi::char_t *text);
// The reverse, for writing. libxlsxwriter escapes control characters
// itself but not a literal "_x0041_", hence controls = false for it; NUL
// is escaped in any case.
QString ooxmlEscape(const QString &text, bool controls = true);
// Escapes &, <, >, " for element text and attribute values.
QByteArray xmlEscape(const QString &text);
