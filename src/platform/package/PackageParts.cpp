/*
 * Finds and edits the parts that tie a package together: the .rels parts and [Content_Types].xml.
 * Reading goes from a source part's name to its .rels part, and each internal target there is
 * resolved to a full part name. The two editing classes hold a pugixml tree, new or parsed from
 * the package, add elements under its root and give it back through bytes(); the package itself is
 * not changed by them. Both keep the prefix of a parsed root, so that added elements are named
 * like it.
 */
#include "PackageParts.h"
#include "PackageReader.h"
#include "PackageXml.h"

#include <QStringList>
#include <cstring>

QString relationshipsPart(const QString &sourcePart)
{
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? sourcePart.left(slash + 1) : QString();
    const QString name = slash >= 0 ? sourcePart.mid(slash + 1) : sourcePart;
    return folder + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

// From "xl/worksheets/sheet1.xml", the target "../media/a.png" starts with the folders xl and
// worksheets; ".." drops the second, which gives "xl/media/a.png". A leading "/" starts from the
// package root instead, and a ".." with no folder left to drop is ignored.
QString resolvePartName(const QString &sourcePart, const QString &target)
{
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

QString relativeTarget(const QString &sourcePart, const QString &targetPart)
{
    // Without a slash lastIndexOf gives -1, so the folder is empty and the target stays as it is.
    // From "xl/workbook.xml", "xl/styles.xml" becomes "styles.xml", while "docProps/app.xml" lies
    // outside the folder and becomes "/docProps/app.xml". resolvePartName turns both back into the
    // full names.
    const QString folder = sourcePart.left(sourcePart.lastIndexOf(u'/') + 1);
    return targetPart.startsWith(folder) ? targetPart.mid(folder.size()) : u'/' + targetPart;
}

std::vector<Relationship> readRelationships(const PackageReader &package, const QString &sourcePart)
{
    std::vector<Relationship> result;
    const QString relsPart = relationshipsPart(sourcePart);
    if (!package.has(relsPart))
        return result;
    pugi::xml_document doc;
    readXml(package, relsPart, doc);
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (qstrcmp(localName(n.name()), "Relationship") != 0)
            continue;
        Relationship r;
        r.id = xmlText(n.attribute("Id").value());
        r.type = xmlText(n.attribute("Type").value());
        r.external = qstricmp(n.attribute("TargetMode").value(), "External") == 0;
        const QString target = xmlText(n.attribute("Target").value());
        // An external target names no part and is kept as written, so callers test external before
        // looking the target up in the package.
        r.target = r.external ? target : resolvePartName(sourcePart, target);
        result.push_back(r);
    }
    return result;
}

bool relationshipIs(const QString &type, const char *lastSegment)
{
    // The "/" makes the whole last segment count: "styles" matches a type ending in "/styles" but
    // not one ending in "/tableStyles".
    return type.endsWith(u'/' + QLatin1String(lastSegment), Qt::CaseInsensitive);
}

QString officeDocumentPart(const PackageReader &package)
{
    // The empty source name stands for the package itself, whose relationships are in
    // "_rels/.rels". The first internal match wins.
    for (const Relationship &r : readRelationships(package, QString())) {
        if (!r.external && relationshipIs(r.type, "officeDocument"))
            return r.target;
    }
    return QString();
}

namespace {

// Declares ns as the default namespace, so elements added under this root need no prefix and
// m_prefix can stay empty.
void startRoot(pugi::xml_document &doc, const char *name, const char *ns)
{
    startXml(doc);
    doc.append_child(name).append_attribute("xmlns") = ns;
}

} // namespace

PartRelationships::PartRelationships(const QString &sourcePart)
    : m_source(sourcePart), m_part(relationshipsPart(sourcePart))
{
    startRoot(m_doc, "Relationships", PackageNs::kRelationships);
}

PartRelationships::PartRelationships(const PackageReader &package, const QString &sourcePart)
    : PartRelationships(sourcePart)
{
    // The delegated constructor has already made an empty root, which remains when the package has
    // no such part.
    if (package.has(m_part)) {
        readXml(package, m_part, m_doc, kXmlKeep);
        m_prefix = prefixOf(m_doc.document_element().name());
    }
}

QString PartRelationships::add(const QString &type, const QString &targetPart)
{
    pugi::xml_node root = m_doc.document_element();
    std::string id;
    // Takes the lowest free number: with rId1 and rId3 present the new Id is rId2. Existing Ids of
    // another form are left alone and block nothing.
    for (int n = 1; id.empty(); ++n) {
        const std::string candidate = "rId" + std::to_string(n);
        bool taken = false;
        for (pugi::xml_node r = root.first_child(); r && !taken; r = r.next_sibling())
            taken = candidate == r.attribute("Id").value();
        if (!taken)
            id = candidate;
    }
    pugi::xml_node r = root.append_child((m_prefix + "Relationship").c_str());
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type.toStdString().c_str();
    r.append_attribute("Target") = relativeTarget(m_source, targetPart).toStdString().c_str();
    return QString::fromStdString(id);
}

QByteArray PartRelationships::bytes() const
{
    return saveXml(m_doc);
}

ContentTypes::ContentTypes()
{
    startRoot(m_doc, "Types", PackageNs::kContentTypes);
    addDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
    addDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
}

ContentTypes::ContentTypes(const PackageReader &package)
{
    readXml(package, partName(), m_doc, kXmlKeep);
    m_prefix = prefixOf(m_doc.document_element().name());
}

// Does not look for an entry already there, so a caller adds an extension once; the default
// constructor has already added "rels" and "xml".
void ContentTypes::addDefault(const QString &extension, const QString &type)
{
    pugi::xml_node root = m_doc.document_element();
    // Defaults come before the overrides.
    pugi::xml_node before = childByLocalName(root, "Override");
    const std::string name = m_prefix + "Default";
    pugi::xml_node d = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
    d.append_attribute("Extension") = extension.toStdString().c_str();
    d.append_attribute("ContentType") = type.toStdString().c_str();
}

void ContentTypes::addOverride(const QString &part, const QString &type)
{
    pugi::xml_node o = m_doc.document_element().append_child((m_prefix + "Override").c_str());
    // Part names carry no leading "/" elsewhere in this code, but the content types want one:
    // "word/document.xml" is written as "/word/document.xml".
    o.append_attribute("PartName") = (u'/' + part).toStdString().c_str();
    o.append_attribute("ContentType") = type.toStdString().c_str();
}

QByteArray ContentTypes::bytes() const
{
    return saveXml(m_doc);
}
