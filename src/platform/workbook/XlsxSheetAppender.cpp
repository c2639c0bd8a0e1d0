// Sheets written into a workbook package: a new part per sheet, plus
// workbook.xml, its relationships and [Content_Types].xml (and the style
// table when a new cell needs a style). Sheets added to an existing .xlsx
// leave every other part as it was: the package layer copies unchanged
// parts as they are stored, and builds the new package beside the file
// before replacing it. A new workbook is an empty one, made in memory, with
// the sheets added the same way.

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
#include <charconv>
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

// Opens bytes as a package that sheets can be added to, as path.
void openPackage(Target &t, const QString &path, const QByteArray &bytes)
{
    t.path = path;
    t.package = std::make_unique<PackageReader>(path, bytes, WorkbookLimits::packageBounds());
    const QString notABook = QStringLiteral("压缩包中没有工作簿内容，不是Excel工作簿");
    t.workbookPart = officeDocumentPart(*t.package);
    if (t.workbookPart.isEmpty() || !t.package->has(t.workbookPart))
        throw WorkbookError::writing(path, notABook);
    readXml(*t.package, t.workbookPart, t.workbook, kXmlKeep);
    const pugi::xml_node root = t.workbook.document_element();
    if (strcmp(localName(root.name()), "workbook") != 0 || !childByLocalName(root, "sheets"))
        throw WorkbookError::writing(path, notABook);
}

// Opens the file at path as a package that sheets can be added to; all
// failures are reported as failures to write the file.
void openTarget(Target &t, const QString &path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw WorkbookError::writing(path, fileCause(file));
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            throw WorkbookError::writing(path, QStringLiteral("文件是空的，不是Excel工作簿"));
        if (bytes.startsWith("\xD0\xCF\x11\xE0")) {
            openXlsBook(path, bytes); // an encrypted .xlsx or a damaged file throws here
            throw WorkbookError::writing(path, QStringLiteral("这个文件实际上是.xls格式，无法在其中添加工作表，请换一个文件名"));
        }
        if (!bytes.startsWith("PK"))
            throw WorkbookError::writing(path, QStringLiteral("文件不是Excel工作簿（.xlsx），不能在其中添加工作表"));
        openPackage(t, path, bytes);
    } catch (const PackageError &e) {
        throw WorkbookError::fromPackage(e, true);
    } catch (const WorkbookError &e) {
        throw WorkbookError::writing(path, e.cause());
    }
}

// An empty workbook: its workbook part with no sheet yet, the relationships,
// the content types and the default style table.
const QByteArray &emptyWorkbook()
{
    static const QByteArray bytes = [] {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        PackageWriter out;
        out.setPart(QStringLiteral("[Content_Types].xml"),
                    declaration + "<Types xmlns=\"" + PackageNs::kContentTypes
                        + "\"><Default Extension=\"rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/xl/workbook.xml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                          "<Override PartName=\"/xl/styles.xml\" ContentType=\""
                        + kStylesContentType + "\"/></Types>");
        out.setPart(QStringLiteral("_rels/.rels"),
                    declaration + "<Relationships xmlns=\"" + PackageNs::kRelationships
                        + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNsTransitional
                        + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        out.setPart(QStringLiteral("xl/workbook.xml"),
                    declaration + "<workbook xmlns=\"" + kMainNsTransitional + "\" xmlns:r=\"" + kRelNsTransitional
                        + "\"><bookViews><workbookView/></bookViews><sheets/></workbook>");
        out.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                    declaration + "<Relationships xmlns=\"" + PackageNs::kRelationships
                        + "\"><Relationship Id=\"rId1\" Type=\"" + kRelNsTransitional
                        + "/styles\" Target=\"styles.xml\"/></Relationships>");
        out.setPart(QStringLiteral("xl/styles.xml"), StylesPatch::defaultStyles());
        return out.bytes();
    }();
    return bytes;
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
// padding, in 1/256 of a character, rounded as the spreadsheet programs do.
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

// The XML of a sheet, appended piece by piece: a sheet of a grade has
// hundreds of thousands of cells.
// Bytes gathered in a QByteArray that grows by doubling and is written
// through a pointer, so that the sheet goes to the package without a copy.
class ByteSink {
public:
    explicit ByteSink(size_t capacity) { grow(capacity); }

    void append(const char *p, size_t n)
    {
        if (m_length + n > m_capacity)
            grow(n);
        memcpy(m_data + m_length, p, n);
        m_length += n;
    }
    void append(const char *text) { append(text, strlen(text)); }
    void push_back(char c)
    {
        if (m_length == m_capacity)
            grow(1);
        m_data[m_length++] = c;
    }
    QByteArray take()
    {
        m_bytes.resize(qsizetype(m_length));
        return std::move(m_bytes);
    }

private:
    void grow(size_t more)
    {
        m_capacity = std::max(m_capacity * 2, m_length + more);
        m_bytes.resize(qsizetype(m_capacity));
        m_data = m_bytes.data();
    }

    QByteArray m_bytes;
    char *m_data = nullptr;
    size_t m_length = 0, m_capacity = 0;
};

class SheetXml {
public:
    explicit SheetXml(ByteSink &out) : m_out(out) {}

    SheetXml &operator<<(const char *text)
    {
        m_out.append(text);
        return *this;
    }
    SheetXml &operator<<(const QByteArray &bytes)
    {
        m_out.append(bytes.constData(), size_t(bytes.size()));
        return *this;
    }
    SheetXml &operator<<(char c)
    {
        m_out.push_back(c);
        return *this;
    }
    SheetXml &number(long long n)
    {
        char buffer[24];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, n);
        m_out.append(buffer, size_t(r.ptr - buffer));
        return *this;
    }
    // The shortest text that reads back as the same double.
    SheetXml &number(double value)
    {
        char buffer[64];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_out.append(buffer, size_t(r.ptr - buffer));
        return *this;
    }
    // "AB12".
    SheetXml &cell(int row, int col)
    {
        char letters[4];
        int n = 0;
        for (; col > 0; col = (col - 1) / 26)
            letters[n++] = char('A' + (col - 1) % 26);
        while (n > 0)
            m_out.push_back(letters[--n]);
        return number(static_cast<long long>(row));
    }
    // A cell's text element, escaped for XML and the package's _xHHHH_ escapes.
    void text(const QString &text)
    {
        if (!appendPlain(text)) {
            const QString escaped = ooxmlEscape(text);
            m_out.append(keepsSpace(escaped) ? "<t xml:space=\"preserve\">" : "<t>");
            const QByteArray bytes = xmlEscape(escaped);
            m_out.append(bytes.constData(), size_t(bytes.size()));
            m_out.append("</t>");
        }
    }

private:
    static bool keepsSpace(const QString &text)
    {
        return (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace())) || text.contains(u'\n');
    }

    // Appends "<t>text</t>" when the text needs no escape at all (the usual
    // name or caption), encoding it as UTF-8 on the way; false, with nothing
    // appended, when it does.
    bool appendPlain(const QString &text)
    {
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        const char16_t *end = p + text.size();
        for (const char16_t *q = p; q < end; ++q) {
            const char16_t u = *q;
            if (u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'_' || u >= 0xFFFE)
                return false;
            if (u >= 0xD800 && u < 0xE000) {
                // A pair stands for one character; a lone half is left to the
                // general path.
                if (u >= 0xDC00 || q + 1 == end || q[1] < 0xDC00 || q[1] >= 0xE000)
                    return false;
                ++q;
            }
        }
        m_out.append(keepsSpace(text) ? "<t xml:space=\"preserve\">" : "<t>");
        for (; p < end; ++p) {
            const char32_t u = *p;
            if (u < 0x80) {
                m_out.push_back(char(u));
            } else if (u < 0x800) {
                const char b[] = {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
                m_out.append(b, 2);
            } else if (u >= 0xD800 && u < 0xDC00) {
                const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (char32_t(*++p) - 0xDC00);
                const char b[] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                                  char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
                m_out.append(b, 4);
            } else {
                const char b[] = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))};
                m_out.append(b, 3);
            }
        }
        m_out.append("</t>");
        return true;
    }

    ByteSink &m_out;
};

QByteArray sheetXml(const WorkbookWriter::SheetModel &sheet, bool strict, const std::vector<int> &xf)
{
    using Kind = WorkbookWriter::CellData::Kind;
    // A guess by the cells, most of them short numbers; the sink doubles
    // when a sheet of long texts needs more.
    size_t cells = 0;
    for (const auto &row : sheet.rows)
        cells += row.size();
    ByteSink bytes(size_t(64) * 1024 + sheet.rows.size() * 24 + cells * 40);
    SheetXml xml(bytes);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\""
        << (strict ? kMainNsStrict : kMainNsTransitional) << "\" xmlns:r=\""
        << (strict ? kRelNsStrict : kRelNsTransitional) << "\">";
    const SheetPageSetup &page = sheet.page;
    if (page.fitToPages)
        xml << "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";

    int lastRow = 0, lastCol = 0;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        for (const WorkbookWriter::CellEntry &e : sheet.rows[r]) {
            if (e.data.kind != Kind::Empty || e.data.style) {
                lastRow = int(r + 1);
                lastCol = std::max(lastCol, e.col);
            }
        }
    }
    xml << "<dimension ref=\"";
    xml << "A1";
    if (lastRow) {
        xml << ':';
        xml.cell(lastRow, lastCol);
    }
    xml << "\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";

    if (!sheet.widths.empty()) {
        auto widths = sheet.widths;
        std::sort(widths.begin(), widths.end());
        xml << "<cols>";
        for (const auto &[col, width] : widths) {
            xml << "<col min=\"";
            xml.number(static_cast<long long>(col)) << "\" max=\"";
            xml.number(static_cast<long long>(col)) << "\" width=\"";
            xml.number(storedWidth(width)) << "\" customWidth=\"1\"/>";
        }
        xml << "</cols>";
    }

    xml << "<sheetData>";
    auto height = sheet.heights.begin();
    const size_t rowCount = std::max(sheet.rows.size(), sheet.heights.empty() ? 0 : size_t(sheet.heights.rbegin()->first));
    static const std::vector<WorkbookWriter::CellEntry> none;
    for (size_t r = 0; r < rowCount; ++r) {
        const int rowNumber = int(r + 1);
        const bool custom = height != sheet.heights.end() && height->first == rowNumber;
        bool open = false;
        auto openRow = [&] {
            xml << "<row r=\"";
            xml.number(static_cast<long long>(rowNumber)) << '"';
            if (custom) {
                xml << " ht=\"";
                xml.number(height->second) << "\" customHeight=\"1\"";
            }
            xml << '>';
            open = true;
        };
        if (custom)
            openRow();
        for (const WorkbookWriter::CellEntry &e : r < sheet.rows.size() ? sheet.rows[r] : none) {
            const WorkbookWriter::CellData &cell = e.data;
            if (cell.kind == Kind::Empty && !cell.style)
                continue;
            if (!open)
                openRow();
            xml << "<c r=\"";
            xml.cell(rowNumber, e.col) << '"';
            if (cell.style) {
                xml << " s=\"";
                xml.number(static_cast<long long>(xf[size_t(cell.style)])) << '"';
            }
            switch (cell.kind) {
            case Kind::Empty: xml << "/>"; break;
            case Kind::Number:
                xml << "><v>";
                xml.number(cell.number) << "</v></c>";
                break;
            case Kind::Boolean: xml << " t=\"b\"><v>" << (cell.number != 0 ? "1" : "0") << "</v></c>"; break;
            case Kind::Text:
                xml << " t=\"inlineStr\"><is>";
                xml.text(cell.text);
                xml << "</is></c>";
                break;
            }
        }
        if (custom)
            ++height;
        if (open)
            xml << "</row>";
    }
    xml << "</sheetData>";

    if (!sheet.merges.empty()) {
        xml << "<mergeCells count=\"";
        xml.number(static_cast<long long>(sheet.merges.size())) << "\">";
        for (const WorkbookWriter::Merge &m : sheet.merges) {
            xml << "<mergeCell ref=\"";
            xml.cell(m.firstRow, m.firstCol) << ':';
            xml.cell(m.lastRow, m.lastCol) << "\"/>";
        }
        xml << "</mergeCells>";
    }
    xml << "<pageMargins left=\"" << inches(page.leftMargin, 0.7) << "\" right=\"" << inches(page.rightMargin, 0.7)
        << "\" top=\"" << inches(page.topMargin, 0.75) << "\" bottom=\"" << inches(page.bottomMargin, 0.75)
        << "\" header=\"0.3\" footer=\"0.3\"/>";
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
        xml << "<pageSetup" << setup << "/>";
    xml << "</worksheet>";
    return bytes.take();
}

} // namespace

QStringList existingWorkbookSheetNames(const QString &target)
{
    Target t;
    openTarget(t, target);
    return sheetNamesOf(t.workbook);
}

namespace {

// The prefix workbook.xml gives the relationships' namespace, declared
// on its root when it has none.
std::string relationshipPrefix(pugi::xml_node wbRoot, const char *relNs)
{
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
    return relPrefix;
}

// The parts of the package an addition writes besides the sheets.
struct BookEdit {
    const PackageReader &package;
    const QString &workbookPart;
    PackageWriter &out;
    PartRelationships &rels;
    ContentTypes &types;
    const char *relNs;
    QString folder; // of workbook.xml, with its slash

    QString relationshipType(const char *lastSegment) const
    {
        return QString::fromLatin1(relNs) + u'/' + QLatin1String(lastSegment);
    }
};

// The package's style table with the styles the new cells use, only when a
// new cell needs one (a table made when the package has none); returns the
// index of each of the book's styles in it.
std::vector<int> addStyles(const WorkbookWriter &book, BookEdit &edit)
{
    std::vector<int> xf(book.styles().size(), 0);
    std::vector<bool> used(book.styles().size(), false);
    for (const auto &sheet : book.sheets())
        for (const auto &row : sheet.rows)
            for (const auto &entry : row)
                used[size_t(entry.data.style)] = true;
    bool needStyles = false;
    for (size_t i = 1; i < used.size(); ++i)
        needStyles = needStyles || used[i];
    if (!needStyles)
        return xf;
    QString stylesPart;
    for (const Relationship &r : readRelationships(edit.package, edit.workbookPart)) {
        if (!r.external && relationshipIs(r.type, "styles"))
            stylesPart = r.target;
    }
    const bool exists = !stylesPart.isEmpty() && edit.package.has(stylesPart);
    if (!exists) {
        stylesPart = edit.folder + QStringLiteral("styles.xml");
        for (int n = 2; edit.package.has(stylesPart); ++n)
            stylesPart = edit.folder + QStringLiteral("styles%1.xml").arg(n);
        edit.rels.add(edit.relationshipType("styles"), stylesPart);
        edit.types.addOverride(stylesPart, QString::fromLatin1(kStylesContentType));
    }
    StylesPatch styles(edit.package, stylesPart, exists);
    for (size_t i = 1; i < used.size(); ++i) {
        if (used[i])
            xf[i] = styles.xfFor(book.styles()[i]);
    }
    edit.out.setPart(stylesPart, styles.bytes());
    return xf;
}

// The workbook opens on the sheet at index active, as a spreadsheet program
// shows the sheet it has just inserted.
void openOnSheet(pugi::xml_node wbRoot, pugi::xml_node sheets, const std::string &wbPrefix, unsigned active)
{
    pugi::xml_node views = childByLocalName(wbRoot, "bookViews");
    if (!views)
        views = wbRoot.insert_child_before((wbPrefix + "bookViews").c_str(), sheets);
    pugi::xml_node view = childByLocalName(views, "workbookView");
    if (!view)
        view = views.append_child((wbPrefix + "workbookView").c_str());
    pugi::xml_attribute tab = view.attribute("activeTab");
    (tab ? tab : view.append_attribute("activeTab")) = active;
    pugi::xml_attribute first = view.attribute("firstSheet");
    if (first && first.as_uint() > active)
        first = active;
}

// Adds the book's sheets to the package opened in t and writes the result
// to target.
void addSheets(const WorkbookWriter &book, Target &t, const QString &target, AtTarget atTarget)
{
    auto fail = [&](const QString &cause) { return WorkbookError::writing(target, cause); };
    const PackageReader &package = *t.package;
    PackageWriter out(package);
    try {
        // workbook.xml: the sheet list
        pugi::xml_node wbRoot = t.workbook.document_element();
        const std::string wbPrefix = prefixOf(wbRoot.name());
        const bool strict = namespaceOf(wbRoot) == kMainNsStrict;
        const char *relNs = strict ? kRelNsStrict : kRelNsTransitional;
        const std::string relPrefix = relationshipPrefix(wbRoot, relNs);
        pugi::xml_node sheets = childByLocalName(wbRoot, "sheets");
        QStringList names = sheetNamesOf(t.workbook);
        unsigned maxSheetId = 0;
        for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling())
            maxSheetId = std::max(maxSheetId, s.attribute("sheetId").as_uint());

        PartRelationships rels(package, t.workbookPart);
        ContentTypes types(package);
        const QString folder = t.workbookPart.left(t.workbookPart.lastIndexOf(u'/') + 1);
        BookEdit edit{package, t.workbookPart, out, rels, types, relNs, folder};
        const std::vector<int> xf = addStyles(book, edit);

        // the new sheets
        int partNumber = 1;
        for (const WorkbookWriter::SheetModel &sheet : book.sheets()) {
            QString part;
            do {
                part = edit.folder + QStringLiteral("worksheets/sheet%1.xml").arg(partNumber++);
            } while (out.has(part));
            out.setPart(part, sheetXml(sheet, strict, xf));

            // Checked again: the file may have gained a sheet since the writer was made.
            const QString name = uniqueSheetName(sheet.name, names);
            names.append(name);
            const QString id = rels.add(edit.relationshipType("worksheet"), part);
            types.addOverride(part, QString::fromLatin1(kWorksheetContentType));
            pugi::xml_node s = sheets.append_child((wbPrefix + "sheet").c_str());
            s.append_attribute("name") = utf8(ooxmlEscape(name)).c_str();
            s.append_attribute("sheetId") = ++maxSheetId;
            s.append_attribute((relPrefix + ":id").c_str()) = utf8(id).c_str();
        }
        if (!book.sheets().empty())
            openOnSheet(wbRoot, sheets, wbPrefix, unsigned(names.size() - 1)); // the last one added
        out.setPart(t.workbookPart, saveXml(t.workbook));
        out.setPart(rels.partName(), rels.bytes());
        out.setPart(ContentTypes::partName(), types.bytes());
        out.save(target, atTarget);
    } catch (const PackageError &e) {
        throw WorkbookError::fromPackage(e, true);
    } catch (const WorkbookError &e) {
        throw fail(e.cause());
    }
}

} // namespace

void appendSheetsToWorkbook(const WorkbookWriter &book, const QString &target)
{
    if (!QFileInfo(target).isWritable())
        throw WorkbookError::writing(target, QStringLiteral("文件是只读的"));
    Target t;
    openTarget(t, target);
    addSheets(book, t, target, AtTarget::Replace);
}

void writeNewWorkbook(const WorkbookWriter &book, const QString &target, AtTarget atTarget)
{
    Target t;
    openPackage(t, target, emptyWorkbook());
    addSheets(book, t, target, atTarget);
}
