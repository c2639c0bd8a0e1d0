/*
 * Collects paragraphs, page breaks and tables in the order they are added and writes them as a
 * Word package on save. documentXml builds a pugixml tree in which a table is only an empty
 * placeholder element; after the tree is saved to bytes, TableXml writes the table's own XML where
 * the placeholder stood. fontProperties serves paragraph runs, table runs and the default style
 * alike, so a font is described the same way in all three. save settles the target path first,
 * then builds the parts and reports package and memory failures as DocumentError.
 */
#include "DocxWriter.h"
#include "platform/base/FaceName.h"

#include "DocTable.h"

#include "platform/package/PackageError.h"
#include "platform/package/PackageParts.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/PackageXml.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr char kW[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kDocumentType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr char kStylesType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";

// Word's unit: a twentieth of a point, 1440 to the inch.
int twips(double cm)
{
    // 2.54 cm gives 1440, and a sheet 21 cm wide gives 11906 after rounding.
    return int(std::lround(cm / 2.54 * 1440));
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// XML 1.0 carries no control characters other than tab, line feed and
// carriage return; they are left out.
QString xmlSafe(const QString &text)
{
    // With the carriage return gone, a CR LF pair leaves one line feed and so makes one line
    // break, not two.
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n')
            out += c;
        else if (c == u'\r')
            continue;
    return out;
}

// The elements follow the order the WordprocessingML schema sets for run properties, so a new one
// has to go in its proper place. A field that is not set writes nothing, which leaves that
// property to the document defaults.
void fontProperties(pugi::xml_node rPr, const DocFont &font)
{
    if (!font.name.isEmpty()) {
        pugi::xml_node f = rPr.append_child("w:rFonts");
        // Word picks the font by the script of each character, so the name goes into all four
        // slots; without w:eastAsia, Chinese text could appear in another font.
        for (const char *a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
            f.append_attribute(a) = utf8(familyOutsideQt(font.name)).c_str();
    }
    if (font.bold) {
        rPr.append_child("w:b");
        rPr.append_child("w:bCs");
    }
    if (font.italic) {
        rPr.append_child("w:i");
        rPr.append_child("w:iCs");
    }
    if (font.strikethrough)
        rPr.append_child("w:strike");
    if (!font.color.isEmpty())
        rPr.append_child("w:color").append_attribute("w:val") = utf8(font.color).c_str();
    if (font.size > 0) {
        // w:sz counts half points: 10.5 pt is written as 21, and a size between two halves is
        // rounded.
        const std::string half = std::to_string(std::lround(font.size * 2));
        rPr.append_child("w:sz").append_attribute("w:val") = half.c_str();
        rPr.append_child("w:szCs").append_attribute("w:val") = half.c_str();
    }
    if (font.underline)
        rPr.append_child("w:u").append_attribute("w:val") = "single";
}

void appendText(pugi::xml_node run, const QString &text)
{
    // Runs of plain text between the breaks and tabs.
    QString piece;
    // Writes the text gathered so far, if there is some, and has to run before each break or tab
    // to keep the order. "a", tab, "b" becomes w:t, w:tab, w:t.
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        pugi::xml_node t = run.append_child("w:t");
        // Without this, spaces at the start or end of the piece would be lost on reading.
        t.append_attribute("xml:space") = "preserve";
        t.text() = utf8(piece).c_str();
        piece.clear();
    };
    for (QChar c : xmlSafe(text)) {
        if (c == u'\n') {
            flush();
            run.append_child("w:br");
        } else if (c == u'\t') {
            flush();
            run.append_child("w:tab");
        } else {
            piece += c;
        }
    }
    // The text behind the last break or tab is still waiting in piece.
    flush();
}

const char *alignValue(DocAlign a)
{
    switch (a) {
    case DocAlign::Center:
        return "center";
    case DocAlign::Right:
        return "right";
    case DocAlign::Justify:
        // "both" is the format's word for justified text.
        return "both";
    case DocAlign::Left:
        break;
    }
    return "left";
}

// Eighths of a point, as borders are measured.
int eighths(double points)
{
    // 0.5 pt gives 4. The lower limit of 2, a quarter of a point, keeps a line of zero or negative
    // width visible; hiding lines is up to DocBorders::visible.
    return std::max(2, int(std::lround(points * 8)));
}

const char *vAlignValue(DocVAlign a)
{
    switch (a) {
    case DocVAlign::Top: return "top";
    case DocVAlign::Bottom: return "bottom";
    case DocVAlign::Center: break;
    }
    return "center";
}

void appendRuns(pugi::xml_node para, const std::vector<DocRun> &runs)
{
    for (const DocRun &r : runs) {
        pugi::xml_node run = para.append_child("w:r");
        // A run whose font equals a fresh DocFont gets no properties and so takes the default font
        // from the styles part.
        if (r.font != DocFont())
            fontProperties(run.append_child("w:rPr"), r.font);
        appendText(run, r.text);
    }
}

// A table's XML is written as text: a report table has tens of thousands
// of cells, and most of them share a handful of fonts, whose properties are
// made once.
class TableXml {
public:
    explicit TableXml(QByteArray &out) : m_out(out) {}

    void write(const DocTable &t)
    {
        // Only a reservation, to avoid growing the array again and again; longer cells still fit.
        // Converting the row count first makes the product qsizetype, so it does not overflow int.
        m_out.reserve(m_out.size() + qsizetype(t.rowCount()) * t.columnCount() * 360);
        m_out += "<w:tbl><w:tblPr><w:tblW w:w=\"";
        m_out += QByteArray::number(twips(t.width()));
        m_out += "\" w:type=\"dxa\"/>";
        writeBorders(t.borders);
        // Fixed layout keeps the column widths as given, where Word would otherwise fit them to
        // the content.
        m_out += "<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
        std::vector<QByteArray> widths;
        for (int c = 0; c < t.columnCount(); ++c) {
            widths.push_back(QByteArray::number(twips(t.columnWidth(c))));
            m_out += "<w:gridCol w:w=\"" + widths.back() + "\"/>";
        }
        m_out += "</w:tblGrid>";
        for (int r = 0; r < t.rowCount(); ++r) {
            m_out += "<w:tr>";
            for (int c = 0; c < t.columnCount();) {
                // Take a merge from (0, 0) to (1, 1) in a table of three columns. Both rows write
                // one cell that spans two columns and then a plain one; row 0 starts the vertical
                // merge and row 1 continues it.
                const QRect span = t.spanOf(r, c);
                const int columns = span.left() == c ? span.width() : 1;
                // Alignment and text come from the top-left cell of the range; what the covered
                // cells hold is not written.
                const DocCell &cell = t.cell(span.top(), span.left());
                m_out += "<w:tc><w:tcPr><w:tcW w:w=\"";
                if (columns == 1) {
                    m_out += widths[size_t(c)];
                } else {
                    // Adds the widths in centimetres and rounds once, so that rounding errors of
                    // single columns do not add up.
                    double w = 0;
                    for (int k = c; k < c + columns; ++k)
                        w += t.columnWidth(k);
                    m_out += QByteArray::number(twips(w));
                }
                m_out += "\" w:type=\"dxa\"/>";
                if (columns > 1) {
                    m_out += "<w:gridSpan w:val=\"";
                    m_out += QByteArray::number(columns);
                    m_out += "\"/>";
                }
                // A vertical merge still needs a cell in each of its rows: the first says restart,
                // and those below carry the bare element.
                if (span.height() > 1)
                    m_out += r == span.top() ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
                m_out += "<w:vAlign w:val=\"";
                m_out += vAlignValue(cell.valign);
                // A table cell must contain a paragraph, so one is written even where no text
                // follows.
                m_out += "\"/></w:tcPr><w:p>";
                if (cell.align != DocAlign::Left) {
                    m_out += "<w:pPr><w:jc w:val=\"";
                    m_out += alignValue(cell.align);
                    m_out += "\"/></w:pPr>";
                }
                // The text stands in the first row of a vertical merge only.
                if (r == span.top())
                    for (const DocRun &run : cell.runs)
                        writeRun(run);
                m_out += "</w:p></w:tc>";
                // Steps over the columns that w:gridSpan already covers; writing them as well
                // would give the row too many cells.
                c += columns;
            }
            m_out += "</w:tr>";
        }
        m_out += "</w:tbl>";
    }

private:
    void writeBorders(const DocBorders &b)
    {
        m_out += "<w:tblBorders>";
        // The text starts inside the quotes of w:val and carries the further attributes with it.
        // Its last quote is left open, for the loop below to close.
        const QByteArray line = b.visible ? "single\" w:sz=\"" + QByteArray::number(eighths(b.widthPt))
                                                 + "\" w:space=\"0\" w:color=\""
                                                 + (b.color.isEmpty() ? QByteArray("auto") : b.color.toUtf8())
                                           : QByteArray("nil");
        for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
            m_out += QByteArray("<") + side + " w:val=\"" + line + "\"/>";
        m_out += "</w:tblBorders>";
    }

    // Looks the font up in a short list and makes its XML only on a miss. The reference points
    // into m_fonts, and a later call may move the entries, so it has to be used before the next
    // call.
    const QByteArray &runProperties(const DocFont &font)
    {
        for (const auto &[f, xml] : m_fonts)
            if (f == font)
                return xml;
        pugi::xml_document doc;
        const pugi::xml_node rPr = doc.append_child("w:rPr");
        fontProperties(rPr, font);
        // The element alone: a document would come with a declaration.
        struct Writer : pugi::xml_writer {
            QByteArray out;
            void write(const void *data, size_t size) override
            {
                out.append(static_cast<const char *>(data), qsizetype(size));
            }
        } writer;
        // Raw format adds no line breaks or indentation between the elements.
        rPr.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        m_fonts.emplace_back(font, writer.out);
        return m_fonts.back().second;
    }

    void writeRun(const DocRun &run)
    {
        m_out += "<w:r>";
        if (run.font != DocFont())
            m_out += runProperties(run.font);
        // Most cells hold a plain number or name.
        const bool plain = std::none_of(run.text.cbegin(), run.text.cend(), [](QChar c) { return c.unicode() < 0x20; });
        // Text without control characters needs no splitting and goes out in one piece. Empty text
        // leaves a run without w:t.
        if (plain) {
            if (!run.text.isEmpty()) {
                m_out += "<w:t xml:space=\"preserve\">";
                // The XML is put together as text here, so escaping has to be done by hand; in
                // appendText pugixml does it.
                m_out += xmlEscape(run.text);
                m_out += "</w:t>";
            }
            m_out += "</w:r>";
            return;
        }
        // Splits by the same rules as appendText, so a change to one belongs in the other, or the
        // same text would come out differently inside and outside a table.
        QString piece;
        auto flush = [&] {
            if (piece.isEmpty())
                return;
            m_out += "<w:t xml:space=\"preserve\">" + xmlEscape(piece) + "</w:t>";
            piece.clear();
        };
        for (QChar c : xmlSafe(run.text)) {
            if (c == u'\n') {
                flush();
                m_out += "<w:br/>";
            } else if (c == u'\t') {
                flush();
                m_out += "<w:tab/>";
            } else {
                piece += c;
            }
        }
        flush();
        m_out += "</w:r>";
    }

    // Refers to the caller's array, which must outlive this object; output is appended behind what
    // it already holds.
    QByteArray &m_out;
    // Lives as long as this object, and documentXml makes a new one for each table, so fonts are
    // gathered afresh per table.
    std::vector<std::pair<DocFont, QByteArray>> m_fonts;
};

// Where a table goes in the document's XML until its text is put in.
QByteArray tablePlaceholder(size_t i)
{
    // Has to match byte for byte what saveXml prints for an empty element, because documentXml
    // searches for it. Text in a paragraph cannot be mistaken for it, as its opening bracket is
    // escaped there.
    return "<tallyra-table-" + QByteArray::number(qulonglong(i)) + "/>";
}

QByteArray stylesXml(const DocFont &font)
{
    pugi::xml_document doc;
    startXml(doc);
    pugi::xml_node root = doc.append_child("w:styles");
    root.append_attribute("xmlns:w") = kW;
    // The document defaults apply to runs that state no font properties of their own. The Normal
    // style below adds none, so it does not override them.
    pugi::xml_node defaults = root.append_child("w:docDefaults");
    fontProperties(defaults.append_child("w:rPrDefault").append_child("w:rPr"), font);
    pugi::xml_node normal = root.append_child("w:style");
    normal.append_attribute("w:type") = "paragraph";
    normal.append_attribute("w:default") = "1";
    normal.append_attribute("w:styleId") = "Normal";
    normal.append_child("w:name").append_attribute("w:val") = "Normal";
    return saveXml(doc);
}

} // namespace

QString documentTargetPath(const QString &path)
{
    // Looks at the file name alone, so a dot in a folder's name is not taken for a suffix.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    if (suffix.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
        return path;
    // "a.doc" becomes "a.docx". Below, "a." becomes "a.docx" too, while "v1.2" keeps its ending
    // and becomes "v1.2.docx".
    if (suffix.compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0)
        return path + QStringLiteral("x");
    if (dot >= 0 && suffix.isEmpty())
        return path + QStringLiteral("docx");
    return path + QStringLiteral(".docx");
}

DocxWriter::DocxWriter() = default;

void DocxWriter::setDefaultFont(const DocFont &font)
{
    m_default = font;
}

void DocxWriter::setPage(const DocPage &page)
{
    m_page = page;
}

void DocxWriter::addParagraph(const QString &text, const DocFont &font, DocAlign align)
{
    addParagraph(std::vector<DocRun>{DocRun{text, font}}, align);
}

void DocxWriter::addParagraph(const std::vector<DocRun> &runs, DocAlign align)
{
    m_paragraphs.push_back({runs, align, false, {}});
}

void DocxWriter::addPageBreak()
{
    m_paragraphs.push_back({{}, DocAlign::Left, true, {}});
}

void DocxWriter::addTable(const DocTable &table)
{
    // Takes a copy, so changes the caller makes to the table afterwards do not reach the document.
    m_paragraphs.push_back({{}, DocAlign::Left, false, std::make_shared<const DocTable>(table)});
}

double DocxWriter::textWidthCm() const
{
    // Width and height are swapped only when the sheet's shape disagrees with the landscape flag.
    // A sheet of 21 x 29.7 cm set to landscape is turned and 29.7 cm wide; one given as 29.7 x 21
    // cm stays as it is.
    const bool turn = m_page.landscape != (m_page.widthCm > m_page.heightCm);
    const double w = turn ? m_page.heightCm : m_page.widthCm;
    // Margins wider than the sheet give 0, not a negative width.
    return std::max(0.0, w - m_page.leftCm - m_page.rightCm);
}

QByteArray DocxWriter::documentXml() const
{
    pugi::xml_document doc;
    startXml(doc);
    pugi::xml_node root = doc.append_child("w:document");
    root.append_attribute("xmlns:w") = kW;
    pugi::xml_node body = root.append_child("w:body");
    std::vector<const DocTable *> tables;
    for (const Paragraph &p : m_paragraphs) {
        if (p.table) {
            // Cuts the brackets and the slash off the placeholder, leaving the element's name. Its
            // number is the table's index in tables, which is why the push comes after.
            body.append_child(tablePlaceholder(tables.size()).mid(1).chopped(2).constData());
            tables.push_back(p.table.get());
            continue;
        }
        pugi::xml_node para = body.append_child("w:p");
        if (p.pageBreak) {
            // The page break is a run in a paragraph of its own.
            para.append_child("w:r").append_child("w:br").append_attribute("w:type") = "page";
            continue;
        }
        if (p.align != DocAlign::Left)
            para.append_child("w:pPr").append_child("w:jc").append_attribute("w:val") = alignValue(p.align);
        appendRuns(para, p.runs);
    }
    // A document does not end in a table: the word processor keeps a
    // paragraph after it.
    if (!m_paragraphs.empty() && m_paragraphs.back().table)
        body.append_child("w:p");
    // The page: the sheet's size, turned for landscape, and its margins.
    const bool turn = m_page.landscape != (m_page.widthCm > m_page.heightCm);
    // The same rule as in textWidthCm. If the two differed, a table sized by that width would not
    // fit the page written here.
    const double w = turn ? m_page.heightCm : m_page.widthCm;
    const double h = turn ? m_page.widthCm : m_page.heightCm;
    // The section properties must be the last child of the body, so everything else is appended
    // before them.
    pugi::xml_node sect = body.append_child("w:sectPr");
    pugi::xml_node size = sect.append_child("w:pgSz");
    size.append_attribute("w:w") = twips(w);
    size.append_attribute("w:h") = twips(h);
    // The attribute alone does not turn the page; the sizes above are already swapped.
    if (m_page.landscape)
        size.append_attribute("w:orient") = "landscape";
    pugi::xml_node margins = sect.append_child("w:pgMar");
    margins.append_attribute("w:top") = twips(m_page.topCm);
    margins.append_attribute("w:right") = twips(m_page.rightCm);
    margins.append_attribute("w:bottom") = twips(m_page.bottomCm);
    margins.append_attribute("w:left") = twips(m_page.leftCm);
    margins.append_attribute("w:header") = twips(1.5);
    margins.append_attribute("w:footer") = twips(1.75);
    margins.append_attribute("w:gutter") = 0;
    QByteArray xml = saveXml(doc);
    if (tables.empty())
        return xml;
    // The tables' text in place of their placeholders, in one pass.
    QByteArray out;
    // Placeholders appear in the order of their numbers, so each search can begin where the last
    // one ended, and the bytes between are copied once.
    qsizetype from = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        // The closing slash is part of the mark, so number 1 does not match number 10.
        const QByteArray mark = tablePlaceholder(i);
        const qsizetype at = xml.indexOf(mark, from);
        out.append(xml.constData() + from, at - from);
        TableXml(out).write(*tables[i]);
        from = at + mark.size();
    }
    out.append(xml.constData() + from, xml.size() - from);
    return out;
}

QString DocxWriter::save(const QString &path) const
{
    // A path that ends in a slash has no file name and is refused here as well.
    if (path.trimmed().isEmpty() || QFileInfo(path).fileName().isEmpty())
        throw DocumentError::writing(path, QStringLiteral("没有给出文件名"));
    const QString target = documentTargetPath(path);
    // Tests the final name, since adding the suffix may lead to a folder that the given path did
    // not name.
    if (QFileInfo(target).isDir())
        throw DocumentError::writing(target, QStringLiteral("这是一个文件夹，不是文件"));

    const QString documentPart = QStringLiteral("word/document.xml");
    const QString stylesPart = QStringLiteral("word/styles.xml");
    ContentTypes types;
    types.addOverride(documentPart, QString::fromLatin1(kDocumentType));
    types.addOverride(stylesPart, QString::fromLatin1(kStylesType));
    PartRelationships packageRels{QString()};
    packageRels.add(QString::fromLatin1(PackageNs::kOfficeRelationships) + QStringLiteral("/officeDocument"),
                    documentPart);
    // The main document is found through the package's relationships, but the styles through the
    // document's own; without this entry the default font would not be applied.
    PartRelationships documentRels(documentPart);
    documentRels.add(QString::fromLatin1(PackageNs::kOfficeRelationships) + QStringLiteral("/styles"), stylesPart);

    // Building the parts is inside the block too, because a large document can run out of memory
    // there, before package.save is reached.
    try {
        PackageWriter package;
        package.setPart(ContentTypes::partName(), types.bytes());
        package.setPart(packageRels.partName(), packageRels.bytes());
        package.setPart(documentPart, documentXml());
        package.setPart(documentRels.partName(), documentRels.bytes());
        package.setPart(stylesPart, stylesXml(m_default));
        package.save(target);
    } catch (const PackageError &e) {
        throw DocumentError::fromPackage(e);
    } catch (const std::bad_alloc &) {
        throw DocumentError::writing(target, QStringLiteral("内存不足，文档没有写成"));
    }
    // The caller gets the path actually written, which can differ from the one passed in.
    return target;
}
