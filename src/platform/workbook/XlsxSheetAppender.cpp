// Adding sheets to an existing .xlsx by patching its package: a new part per
// sheet, plus workbook.xml, its relationships and [Content_Types].xml (and
// the style table when a new cell needs a style). Every other part is left
// as it was: the package layer copies unchanged parts as they are stored,
// and builds the new package beside the file before replacing it.

#include "BookSource.h"
#include "Sheet.h"
#include "SheetNames.h"
#include "WorkbookWriter.h"
#include "WorkbookLimits.h"
#include "XlsxStyles.h"
#include "platform/package/PackageError.h"
#include "platform/package/PackageParts.h"
#include "platform/package/PackageReader.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/PackageXml.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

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

struct Target {
    QString path;
    std::unique_ptr<PackageReader> package;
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
        t.package = std::make_unique<PackageReader>(path, bytes, WorkbookLimits::packageBounds());
        const QString notABook = QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿");
        t.workbookPart = officeDocumentPart(*t.package);
        if (t.workbookPart.isEmpty() || !t.package->has(t.workbookPart))
            throw WorkbookError::writing(path, notABook);
        readXml(*t.package, t.workbookPart, t.workbook, kXmlKeep);
        const pugi::xml_node root = t.workbook.document_element();
        if (strcmp(localName(root.name()), "workbook") != 0 || !childByLocalName(root, "sheets"))
            throw WorkbookError::writing(path, notABook);
    } catch (const PackageError &e) {
        throw WorkbookError::fromPackage(e, true);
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

const char *const kBorderNames[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                    "mediumDashed"};

QByteArray inches(double value, double fallback)
{
    return xmlNumber(value >= 0 ? value : fallback);
}

QByteArray sheetXml(const WorkbookWriter::SheetModel &sheet, bool strict, const std::vector<int> &xf)
{
    using Kind = WorkbookWriter::CellData::Kind;
    QByteArray xml;
    xml.reserve(1 << 16);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    xml += strict ? kMainNsStrict : kMainNsTransitional;
    xml += "\" xmlns:r=\"";
    xml += strict ? kRelNsStrict : kRelNsTransitional;
    xml += "\">";
    const SheetPageSetup &page = sheet.page;
    if (page.fitToPages)
        xml += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";

    int lastRow = 0, lastCol = 0;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        for (const WorkbookWriter::CellEntry &e : sheet.rows[r]) {
            if (e.data.kind != Kind::Empty || e.data.style) {
                lastRow = int(r + 1);
                lastCol = std::max(lastCol, e.col);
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
    auto height = sheet.heights.begin();
    const size_t rowCount = std::max(sheet.rows.size(), sheet.heights.empty() ? 0 : size_t(sheet.heights.rbegin()->first));
    for (size_t r = 0; r < rowCount; ++r) {
        const int rowNumber = int(r + 1);
        QByteArray rowStart = "<row r=\"" + QByteArray::number(rowNumber) + '"';
        bool open = false;
        if (height != sheet.heights.end() && height->first == rowNumber) {
            rowStart += " ht=\"" + xmlNumber(height->second) + "\" customHeight=\"1\"";
            ++height;
            xml += rowStart + '>';
            open = true;
        }
        const std::vector<WorkbookWriter::CellEntry> none;
        for (const WorkbookWriter::CellEntry &e : r < sheet.rows.size() ? sheet.rows[r] : none) {
            const WorkbookWriter::CellData &cell = e.data;
            if (cell.kind == Kind::Empty && !cell.style)
                continue;
            if (!open) {
                xml += rowStart + '>';
                open = true;
            }
            xml += "<c r=\"" + cellName(rowNumber, e.col).toLatin1() + '"';
            if (cell.style)
                xml += " s=\"" + QByteArray::number(xf[size_t(cell.style)]) + '"';
            switch (cell.kind) {
            case Kind::Empty:
                xml += "/>";
                break;
            case Kind::Number:
                xml += "><v>" + xmlNumber(cell.number) + "</v></c>";
                break;
            case Kind::Boolean:
                xml += QByteArray(" t=\"b\"><v>") + (cell.number != 0 ? "1" : "0") + "</v></c>";
                break;
            case Kind::Text: {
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
    xml += "<pageMargins left=\"" + inches(page.leftMargin, 0.7) + "\" right=\"" + inches(page.rightMargin, 0.7) +
           "\" top=\"" + inches(page.topMargin, 0.75) + "\" bottom=\"" + inches(page.bottomMargin, 0.75) +
           "\" header=\"0.3\" footer=\"0.3\"/>";
    QByteArray setup;
    if (page.paperSize > 0)
        setup += " paperSize=\"" + QByteArray::number(page.paperSize) + '"';
    if (page.fitToPages) {
        setup += " fitToWidth=\"" + QByteArray::number(page.fitWidth) + "\" fitToHeight=\"" +
                 QByteArray::number(page.fitHeight) + '"';
    }
    if (page.orientation != SheetPageSetup::Orientation::Default)
        setup += page.orientation == SheetPageSetup::Orientation::Landscape ? " orientation=\"landscape\""
                                                                           : " orientation=\"portrait\"";
    if (!setup.isEmpty())
        xml += "<pageSetup" + setup + "/>";
    xml += "</worksheet>";
    return xml;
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
    const PackageReader &package = *t.package;
    PackageWriter out(package);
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

        PartRelationships rels(package, t.workbookPart);
        ContentTypes types(package);
        auto relationshipType = [&](const char *lastSegment) {
            return QString::fromLatin1(relNs) + u'/' + QLatin1String(lastSegment);
        };
        const QString folder = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1);

        // styles, only when a new cell needs one
        std::vector<int> xf(book.styles().size(), 0);
        std::vector<bool> used(book.styles().size(), false);
        for (const auto &sheet : book.sheets())
            for (const auto &row : sheet.rows)
                for (const auto &entry : row)
                    used[size_t(entry.data.style)] = true;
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
                stylesPart = folder + QStringLiteral("styles.xml");
                for (int n = 2; package.has(stylesPart); ++n)
                    stylesPart = folder + QStringLiteral("styles%1.xml").arg(n);
                rels.add(relationshipType("styles"), stylesPart);
                types.addOverride(stylesPart, QString::fromLatin1(kStylesContentType));
            }
            StylesPatch styles(package, stylesPart, exists);
            for (size_t i = 1; i < used.size(); ++i) {
                if (used[i])
                    xf[i] = styles.xfFor(book.styles()[i]);
            }
            out.setPart(stylesPart, styles.bytes());
        }

        // the new sheets
        int partNumber = 1;
        for (const WorkbookWriter::SheetModel &sheet : book.sheets()) {
            QString part;
            do {
                part = folder + QStringLiteral("worksheets/sheet%1.xml").arg(partNumber++);
            } while (out.has(part));
            out.setPart(part, sheetXml(sheet, strict, xf));

            // Checked again: the file may have gained a sheet since the writer was made.
            const QString name = uniqueSheetName(sheet.name, names);
            names.append(name);
            const QString id = rels.add(relationshipType("worksheet"), part);
            types.addOverride(part, QString::fromLatin1(kWorksheetContentType));
            pugi::xml_node s = sheets.append_child((wbPrefix + "sheet").c_str());
            s.append_attribute("name") = utf8(ooxmlEscape(name)).c_str();
            s.append_attribute("sheetId") = ++maxSheetId;
            s.append_attribute((relPrefix + ":id").c_str()) = utf8(id).c_str();
        }
        // The workbook opens on the last sheet added, as a spreadsheet
        // program shows the sheet it has just inserted.
        if (!book.sheets().empty()) {
            pugi::xml_node views = childByLocalName(wbRoot, "bookViews");
            if (!views)
                views = wbRoot.insert_child_before((wbPrefix + "bookViews").c_str(), sheets);
            pugi::xml_node view = childByLocalName(views, "workbookView");
            if (!view)
                view = views.append_child((wbPrefix + "workbookView").c_str());
            const unsigned active = unsigned(names.size() - 1);
            pugi::xml_attribute tab = view.attribute("activeTab");
            (tab ? tab : view.append_attribute("activeTab")) = active;
            pugi::xml_attribute first = view.attribute("firstSheet");
            if (first && first.as_uint() > active)
                first = active;
        }
        out.setPart(t.workbookPart, saveXml(t.workbook));
        out.setPart(rels.partName(), rels.bytes());
        out.setPart(ContentTypes::partName(), types.bytes());
        out.save(target);
    } catch (const PackageError &e) {
        throw WorkbookError::fromPackage(e, true);
    } catch (const WorkbookError &e) {
        throw fail(e.cause());
    }
}
