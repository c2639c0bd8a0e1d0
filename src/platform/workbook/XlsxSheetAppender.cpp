// Adding sheets to an existing .xlsx by patching its package: a new part per
// sheet, plus workbook.xml, its relationships and [Content_Types].xml (and
// the style table when a new cell needs a style). Every other part is left
// as it was: libzip copies unchanged entries without recompressing them, and
// writes the new package under a temporary name before replacing the file.

#include "BookSource.h"
#include "Sheet.h"
#include "SheetNames.h"
#include "WorkbookWriter.h"
#include "XlsxStyles.h"
#include "ZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <zip.h>

namespace {

const char kMainNsStrict[] = "http://purl.oclc.org/ooxml/spreadsheetml/main";
const char kMainNsTransitional[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNsStrict[] = "http://purl.oclc.org/ooxml/officeDocument/relationships";
const char kRelNsTransitional[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kWorksheetContentType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char kStylesContentType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// The namespace URI bound to an element's own prefix.
std::string namespaceOf(pugi::xml_node element)
{
    const std::string prefix = prefixOf(element.name());
    const std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix.substr(0, prefix.size() - 1);
    return element.attribute(attr.c_str()).value();
}

struct Target {
    QString path;
    std::unique_ptr<ZipPackage> package;
    QString workbookPart;
    pugi::xml_document workbook;
};

// Opens the target as a package that sheets can be added to; all failures
// are reported as failures to write the target.
void openTarget(Target &t, const QString &path)
{
    t.path = path;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw WorkbookError::writing(path, QStringLiteral("文件无法打开（%1）").arg(file.errorString()));
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            throw WorkbookError::writing(path, QStringLiteral("文件是空的，不是Excel工作簿"));
        if (bytes.startsWith("\xD0\xCF\x11\xE0")) {
            openXlsBook(path, bytes); // an encrypted .xlsx or a damaged file throws here
            throw WorkbookError::writing(path, QStringLiteral("这个文件实际上是.xls格式，无法在其中添加工作表，请换一个文件名"));
        }
        if (!bytes.startsWith("PK"))
            throw WorkbookError::writing(path, QStringLiteral("文件不是Excel工作簿（.xlsx），不能在其中添加工作表"));
        t.package = std::make_unique<ZipPackage>(path, bytes);
        t.workbookPart = officeDocumentPart(*t.package);
        if (t.workbookPart.isEmpty() || !t.package->has(t.workbookPart))
            t.package->fail(QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));
        parseXml(*t.package, t.workbookPart, t.package->read(t.workbookPart), t.workbook, kXmlKeep);
        const pugi::xml_node root = t.workbook.document_element();
        if (strcmp(localName(root.name()), "workbook") != 0 || !childByLocalName(root, "sheets"))
            t.package->fail(QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿"));
    } catch (const WorkbookError &e) {
        throw WorkbookError::writing(path, e.cause());
    }
}

QStringList sheetNamesOf(const pugi::xml_document &workbook)
{
    QStringList names;
    const pugi::xml_node sheets = childByLocalName(workbook.document_element(), "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (s.type() == pugi::node_element && strcmp(localName(s.name()), "sheet") == 0)
            names.append(ooxmlText(s.attribute("name").value()));
    }
    return names;
}

// Column width as the spreadsheet stores it: characters plus the cell's
// padding, in 1/256 of a character (the same rounding as libxlsxwriter).
double storedWidth(double width)
{
    constexpr double digit = 7, padding = 5;
    if (width <= 0)
        return 0;
    const double pixels = width < 1 ? std::floor(width * (digit + padding) + 0.5)
                                    : std::floor(width * digit + 0.5) + padding;
    return std::floor(pixels / digit * 256) / 256;
}

QByteArray sheetXml(const WorkbookWriter::SheetModel &sheet, bool strict, const std::vector<int> &xf)
{
    QByteArray xml;
    xml.reserve(1 << 16);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    xml += strict ? kMainNsStrict : kMainNsTransitional;
    xml += "\" xmlns:r=\"";
    xml += strict ? kRelNsStrict : kRelNsTransitional;
    xml += "\">";

    int lastRow = 0, lastCol = 0;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto &cells = sheet.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind != WorkbookWriter::CellData::Kind::Empty || cells[c].style) {
                lastRow = int(r + 1);
                lastCol = std::max(lastCol, int(c + 1));
            }
        }
    }
    xml += "<dimension ref=\"";
    xml += lastRow ? "A1:" + cellName(lastRow, lastCol).toLatin1() : QByteArray("A1");
    xml += "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";

    if (!sheet.widths.empty()) {
        auto widths = sheet.widths;
        std::sort(widths.begin(), widths.end());
        xml += "<cols>";
        for (const auto &[col, width] : widths) {
            xml += "<col min=\"" + QByteArray::number(col) + "\" max=\"" + QByteArray::number(col) + "\" width=\"" +
                   xmlNumber(storedWidth(width)) + "\" customWidth=\"1\"/>";
        }
        xml += "</cols>";
    }

    xml += "<sheetData>";
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto &cells = sheet.rows[r];
        bool open = false;
        for (size_t c = 0; c < cells.size(); ++c) {
            const WorkbookWriter::CellData &cell = cells[c];
            if (cell.kind == WorkbookWriter::CellData::Kind::Empty && !cell.style)
                continue;
            if (!open) {
                xml += "<row r=\"" + QByteArray::number(qulonglong(r + 1)) + "\">";
                open = true;
            }
            xml += "<c r=\"" + cellName(int(r + 1), int(c + 1)).toLatin1() + '"';
            if (cell.style)
                xml += " s=\"" + QByteArray::number(xf[size_t(cell.style)]) + '"';
            switch (cell.kind) {
            case WorkbookWriter::CellData::Kind::Empty:
                xml += "/>";
                break;
            case WorkbookWriter::CellData::Kind::Number:
                xml += "><v>" + xmlNumber(cell.number) + "</v></c>";
                break;
            case WorkbookWriter::CellData::Kind::Boolean:
                xml += QByteArray(" t=\"b\"><v>") + (cell.number != 0 ? "1" : "0") + "</v></c>";
                break;
            case WorkbookWriter::CellData::Kind::Text: {
                const QString text = ooxmlEscape(cell.text);
                const bool keepSpace = text != text.trimmed() || text.contains(u'\n');
                xml += " t=\"inlineStr\"><is><t";
                if (keepSpace)
                    xml += " xml:space=\"preserve\"";
                xml += '>' + xmlEscape(text) + "</t></is></c>";
                break;
            }
            }
        }
        if (open)
            xml += "</row>";
    }
    xml += "</sheetData>";

    if (!sheet.merges.empty()) {
        xml += "<mergeCells count=\"" + QByteArray::number(qulonglong(sheet.merges.size())) + "\">";
        for (const WorkbookWriter::Merge &m : sheet.merges) {
            xml += "<mergeCell ref=\"" + cellName(m.firstRow, m.firstCol).toLatin1() + ':' +
                   cellName(m.lastRow, m.lastCol).toLatin1() + "\"/>";
        }
        xml += "</mergeCells>";
    }
    xml += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
           "</worksheet>";
    return xml;
}

// A fresh Id among the relationships ("rId7").
QString freeRelationshipId(pugi::xml_node relationships)
{
    for (int n = 1;; ++n) {
        const std::string id = "rId" + std::to_string(n);
        bool taken = false;
        for (pugi::xml_node r = relationships.first_child(); r && !taken; r = r.next_sibling())
            taken = id == r.attribute("Id").value();
        if (!taken)
            return QString::fromStdString(id);
    }
}

} // namespace

QStringList existingWorkbookSheetNames(const QString &target)
{
    Target t;
    openTarget(t, target);
    return sheetNamesOf(t.workbook);
}

void appendSheetsToWorkbook(const WorkbookWriter &book, const QString &target)
{
    auto fail = [&](const QString &cause) { return WorkbookError::writing(target, cause); };
    if (!QFileInfo(target).isWritable())
        throw fail(QStringLiteral("文件是只读的"));

    Target t;
    openTarget(t, target);
    ZipPackage &package = *t.package;

    std::map<QString, QByteArray> changed; // part name -> new content
    try {
        // workbook.xml: the sheet list
        pugi::xml_node wbRoot = t.workbook.document_element();
        const std::string wbPrefix = prefixOf(wbRoot.name());
        const bool strict = namespaceOf(wbRoot) == kMainNsStrict;
        const char *relNs = strict ? kRelNsStrict : kRelNsTransitional;
        std::string relPrefix;
        for (pugi::xml_attribute a = wbRoot.first_attribute(); a; a = a.next_attribute()) {
            if (strncmp(a.name(), "xmlns:", 6) == 0 && strcmp(a.value(), relNs) == 0)
                relPrefix = a.name() + 6;
        }
        if (relPrefix.empty()) {
            relPrefix = "r";
            for (int n = 1; wbRoot.attribute(("xmlns:" + relPrefix).c_str()); ++n)
                relPrefix = "r" + std::to_string(n);
            wbRoot.append_attribute(("xmlns:" + relPrefix).c_str()) = relNs;
        }
        pugi::xml_node sheets = childByLocalName(wbRoot, "sheets");
        QStringList names = sheetNamesOf(t.workbook);
        unsigned maxSheetId = 0;
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling())
            maxSheetId = std::max(maxSheetId, s.attribute("sheetId").as_uint());

        // its relationships
        const QString relsPart = relationshipsPart(t.workbookPart);
        pugi::xml_document rels;
        if (package.has(relsPart))
            parseXml(package, relsPart, package.read(relsPart), rels, kXmlKeep);
        else
            rels.load_string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
                             kXmlKeep);
        pugi::xml_node relsRoot = rels.document_element();
        const std::string relsPrefix = prefixOf(relsRoot.name());

        // the content types
        const QString typesPart = QStringLiteral("[Content_Types].xml");
        pugi::xml_document types;
        parseXml(package, typesPart, package.read(typesPart), types, kXmlKeep);
        pugi::xml_node typesRoot = types.document_element();
        const std::string typesPrefix = prefixOf(typesRoot.name());
        auto addOverride = [&](const QString &part, const char *contentType) {
            pugi::xml_node o = typesRoot.append_child((typesPrefix + "Override").c_str());
            o.append_attribute("PartName") = utf8(u'/' + part).c_str();
            o.append_attribute("ContentType") = contentType;
        };
        auto addRelationship = [&](const QString &part, const char *type) {
            const QString folder = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1);
            const QString target = part.startsWith(folder) ? part.mid(folder.size()) : u'/' + part;
            pugi::xml_node r = relsRoot.append_child((relsPrefix + "Relationship").c_str());
            const QString id = freeRelationshipId(relsRoot);
            r.append_attribute("Id") = utf8(id).c_str();
            r.append_attribute("Type") = (std::string(relNs) + '/' + type).c_str();
            r.append_attribute("Target") = utf8(target).c_str();
            return id;
        };

        // styles, only when a new cell needs one
        std::vector<int> xf(book.styles().size(), 0);
        std::vector<bool> used(book.styles().size(), false);
        for (const auto &sheet : book.sheets())
            for (const auto &row : sheet.rows)
                for (const auto &cell : row)
                    used[size_t(cell.style)] = true;
        bool needStyles = false;
        for (size_t i = 1; i < used.size(); ++i)
            needStyles = needStyles || used[i];
        if (needStyles) {
            QString stylesPart;
            for (const Relationship &r : readRelationships(package, t.workbookPart)) {
                if (!r.external && relationshipIs(r.type, "styles"))
                    stylesPart = r.target;
            }
            const bool exists = !stylesPart.isEmpty() && package.has(stylesPart);
            if (!exists) {
                stylesPart = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1) + QStringLiteral("styles.xml");
                for (int n = 2; package.has(stylesPart); ++n)
                    stylesPart = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1) +
                                 QStringLiteral("styles%1.xml").arg(n);
                addRelationship(stylesPart, "styles");
                addOverride(stylesPart, kStylesContentType);
            }
            StylesPatch styles(package, stylesPart, exists);
            for (size_t i = 1; i < used.size(); ++i) {
                if (used[i])
                    xf[i] = styles.xfFor(book.styles()[i]);
            }
            changed[stylesPart] = styles.bytes();
        }

        // the new sheets
        const QString folder = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1);
        int partNumber = 1;
        for (const WorkbookWriter::SheetModel &sheet : book.sheets()) {
            QString part;
            do {
                part = folder + QStringLiteral("worksheets/sheet%1.xml").arg(partNumber++);
            } while (package.has(part) || changed.count(part));
            changed[part] = sheetXml(sheet, strict, xf);

            // Checked again: the file may have gained a sheet since the writer was made.
            const QString name = uniqueSheetName(sheet.name, names);
            names.append(name);
            const QString id = addRelationship(part, "worksheet");
            addOverride(part, kWorksheetContentType);
            pugi::xml_node s = sheets.append_child((wbPrefix + "sheet").c_str());
            s.append_attribute("name") = utf8(ooxmlEscape(name)).c_str();
            s.append_attribute("sheetId") = ++maxSheetId;
            s.append_attribute((relPrefix + ":id").c_str()) = utf8(id).c_str();
        }
        changed[t.workbookPart] = saveXml(t.workbook);
        changed[relsPart] = saveXml(rels);
        changed[typesPart] = saveXml(types);
    } catch (const WorkbookError &e) {
        throw fail(e.cause());
    }

    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(target).constData(), 0, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw fail(QStringLiteral("文件无法打开（%1）").arg(text));
    }
    for (const auto &[part, data] : changed) {
        zip_source_t *source = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t existing = zip_name_locate(za, part.toUtf8().constData(), ZIP_FL_NOCASE);
        bool ok = source != nullptr;
        zip_int64_t index = existing;
        if (ok && existing >= 0)
            ok = zip_file_replace(za, zip_uint64_t(existing), source, 0) == 0;
        else if (ok)
            ok = (index = zip_file_add(za, part.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)) >= 0;
        if (!ok) {
            const QString text = QString::fromUtf8(zip_strerror(za));
            if (source)
                zip_source_free(source);
            zip_discard(za);
            throw fail(QStringLiteral("无法写入“%1”（%2）").arg(part, text));
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // The data in changed lives until here, as zip_close reads it.
    if (zip_close(za) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        throw fail(QStringLiteral("保存失败（%1）").arg(text));
    }
}
