#pragma once

// The parts every package has besides its content: the relationships of a
// part (which parts it uses, by type) and the content types of all parts.
// Read to find a package's parts; edited to add parts to a package or to
// make a new one.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

class PackageReader;

namespace PackageNs {
inline constexpr char kRelationships[] = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr char kContentTypes[] = "http://schemas.openxmlformats.org/package/2006/content-types";
// Relationship types are this and "/" and a last segment ("officeDocument",
// "styles", "worksheet"); the strict form has another stem.
inline constexpr char kOfficeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
} // namespace PackageNs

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
// The reverse: how sourcePart names targetPart in its relationships.
QString relativeTarget(const QString &sourcePart, const QString &targetPart);
// The relationships of a part; none when it has no relationships part.
std::vector<Relationship> readRelationships(const PackageReader &package, const QString &sourcePart);
// Relationship types differ between the transitional and the strict form;
// the last segment is the same ("worksheet", "sharedStrings", ...).
bool relationshipIs(const QString &type, const char *lastSegment);
// The main part of the package (xl/workbook.xml, word/document.xml); empty
// when none.
QString officeDocumentPart(const PackageReader &package);

// The relationships of one part, to be written as its .rels part.
class PartRelationships {
public:
    // None yet.
    explicit PartRelationships(const QString &sourcePart);
    // The package's own, kept as written (prefixes, order, whitespace); none
    // when the package has no relationships part for sourcePart.
    PartRelationships(const PackageReader &package, const QString &sourcePart);
    PartRelationships(const PartRelationships &) = delete;
    PartRelationships &operator=(const PartRelationships &) = delete;

    const QString &partName() const { return m_part; }
    // Adds a relationship of the full type URI to a part of the package;
    // returns its new Id ("rId3").
    QString add(const QString &type, const QString &targetPart);
    QByteArray bytes() const;

private:
    QString m_source;
    QString m_part;
    pugi::xml_document m_doc;
    std::string m_prefix;
};

// [Content_Types].xml.
class ContentTypes {
public:
    // Defaults for .rels and .xml parts.
    ContentTypes();
    // The package's own, kept as written.
    explicit ContentTypes(const PackageReader &package);
    ContentTypes(const ContentTypes &) = delete;
    ContentTypes &operator=(const ContentTypes &) = delete;

    static QString partName() { return QStringLiteral("[Content_Types].xml"); }
    void addDefault(const QString &extension, const QString &type);
    void addOverride(const QString &part, const QString &type);
    QByteArray bytes() const;

private:
    pugi::xml_document m_doc;
    std::string m_prefix;
};
