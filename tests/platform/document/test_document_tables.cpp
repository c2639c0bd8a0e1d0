/*
 * Checks tables from their geometry in memory to the page a word processor lays out. Column widths
 * and merges are tried on DocTable alone; then a table is handed to DocxWriter, and its XML is
 * parsed back into rows of cells to compare spans, widths and borders. The last test lets
 * LibreOffice convert a saved document to text and to PDF, and measures the PDF page with pdfinfo.
 * The page has to be set before the text width is asked for, because that width is the page less
 * its side margins.
 */
#include "ProcessRun.h"
#include "DocumentXml.h"
#include "OfficeConversion.h"
#include "TestSupport.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "platform/package/PackageReader.h"

#include <QProcess>
#include <pugixml.hpp>

namespace {

// The rows of the first table: per row, per cell, its span and text.
struct XmlCell {
    // Stays 1 for a cell without w:gridSpan, which covers a single grid column.
    int gridSpan = 1;
    QString vMerge; // "", "restart" or "continue"
    QString text;
    int width = 0;
};
// Reads only the first table directly under the body. Without one, the empty nodes pugixml returns
// have no children and the result has no rows. Both optional outputs are appended to, so they must
// come in empty.
std::vector<std::vector<XmlCell>> tableOf(const QString &xml, std::vector<int> *gridColumns = nullptr,
                                          QString *borders = nullptr)
{
    pugi::xml_document doc;
    const QByteArray bytes = xml.toUtf8();
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns one. After a failed parse the walk goes on over whatever nodes there are.
    EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    const pugi::xml_node tbl = doc.child("w:document").child("w:body").child("w:tbl");
    if (gridColumns)
        for (pugi::xml_node c : tbl.child("w:tblGrid").children("w:gridCol"))
            gridColumns->push_back(c.attribute("w:w").as_int());
    if (borders) {
        for (pugi::xml_node b : tbl.child("w:tblPr").child("w:tblBorders").children())
            *borders += QString::fromUtf8(b.name()) + u'=' + QString::fromUtf8(b.attribute("w:val").value()) + u'/'
                      + QString::fromUtf8(b.attribute("w:sz").value()) + u' ';
    }
    std::vector<std::vector<XmlCell>> rows;
    for (pugi::xml_node tr : tbl.children("w:tr")) {
        std::vector<XmlCell> row;
        for (pugi::xml_node tc : tr.children("w:tc")) {
            XmlCell c;
            const pugi::xml_node pr = tc.child("w:tcPr");
            c.width = pr.child("w:tcW").attribute("w:w").as_int();
            if (pr.child("w:gridSpan"))
                c.gridSpan = pr.child("w:gridSpan").attribute("w:val").as_int();
            if (pr.child("w:vMerge")) {
                const char *v = pr.child("w:vMerge").attribute("w:val").value();
                // A w:vMerge with no value means "continue" in the format, so a missing attribute
                // is read as that.
                c.vMerge = *v ? QString::fromUtf8(v) : u("continue");
            }
            // Joins every text piece in the cell. Line breaks are elements of their own and leave
            // no trace here, so "一班", a break and "二行" read as "一班二行".
            for (const pugi::xpath_node &t : tc.select_nodes(".//w:t"))
                c.text += QString::fromUtf8(t.node().text().get());
            row.push_back(c);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(DocTable, ColumnsShareTheTextWidthAndCanBeScaled)
{
    DocxWriter doc;
    DocPage page;
    page.leftCm = page.rightCm = 1.5;
    doc.setPage(page);
    EXPECT_DOUBLE_EQ(doc.textWidthCm(), 18.0);
    // Turning the page puts the 29.7 cm side across: less two margins of 1.5 cm, 26.7 remain where
    // upright there were 18.
    page.landscape = true;
    doc.setPage(page);
    EXPECT_DOUBLE_EQ(doc.textWidthCm(), 26.7);

    DocTable t(3, 4, 18.0);
    for (int c = 0; c < 4; ++c)
        EXPECT_DOUBLE_EQ(t.columnWidth(c), 4.5);
    // Scaling one column leaves the others alone, so the table's width changes with it: 3.6 + 5.85
    // + 4.5 + 4.5 = 18.45, no longer 18.
    t.setColumnWidth(0, t.columnWidth(0) * 0.8);
    t.setColumnWidth(1, t.columnWidth(1) * 1.3);
    EXPECT_DOUBLE_EQ(t.columnWidth(0), 3.6);
    EXPECT_DOUBLE_EQ(t.columnWidth(1), 5.85);
    EXPECT_DOUBLE_EQ(t.width(), 3.6 + 5.85 + 9.0);
}

TEST(DocTable, MergesAcrossAndDown)
{
    DocTable t(4, 4, 16.0);
    struct Case {
        const char *what;
        int row, col, lastRow, lastCol;
        bool done;
    };
    // The merges run in this order on one table, so later cases meet the earlier ones: rows 1 to 2
    // of columns 0 to 1 are refused because cell (1, 0) already belongs to the second merge.
    const Case cases[] = {
        {"a row's cells 2 to 4", 0, 1, 0, 3, true},
        {"a column's first two cells", 0, 0, 1, 0, true},
        {"a block of two by two", 2, 2, 3, 3, true},
        {"overlapping an earlier merge", 1, 0, 2, 1, false},
        {"outside the table", 3, 3, 4, 3, false},
        {"backwards", 2, 1, 1, 1, false},
        {"one cell is no merge", 3, 0, 3, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.merge(c.row, c.col, c.lastRow, c.lastCol), c.done) << c.what;
    // The rectangle is column, row, columns, rows, the reverse of the row-first arguments. Any
    // covered cell answers with its whole block, and (1, 1) still stands alone, so the refused
    // merges left nothing behind.
    EXPECT_EQ(t.spanOf(0, 3), QRect(1, 0, 3, 1));
    EXPECT_EQ(t.spanOf(1, 0), QRect(0, 0, 1, 2));
    EXPECT_EQ(t.spanOf(3, 3), QRect(2, 2, 2, 2));
    EXPECT_EQ(t.spanOf(1, 1), QRect(1, 1, 1, 1));
    // Row 4 is one past the end: cell throws where merge just answers false.
    EXPECT_THROW(t.cell(4, 0), std::out_of_range);
}

// The table as the document holds it: widths in the grid and the cells,
// horizontal merges as spans, vertical ones as a restart and continues,
// single borders all round and inside, a paragraph after the table.
TEST(DocTable, WrittenAsTheWordProcessorReadsIt)
{
    TempFolder folder;
    DocxWriter doc;
    doc.addParagraph(u("标题"), DocFont{u("黑体"), 16, true}, DocAlign::Center);
    DocTable t(3, 3, 9.0);
    t.cell(0, 0).setText(u("年级"));
    t.merge(0, 0, 1, 0);
    t.cell(0, 1).setText(u("初一年"));
    t.merge(0, 1, 0, 2);
    // The font is set before the text is added, and the run must carry it.
    t.cell(1, 1).font = DocFont{.name = u("楷体"), .size = 9, .bold = false, .italic = true, .underline = true,
                                 .strikethrough = true, .color = u("FF0000")};
    t.cell(1, 1).addText(u("一班"));
    t.cell(1, 1).addText(u("\n二行"));
    t.cell(1, 2).setText(u("二班"));
    t.cell(1, 2).align = DocAlign::Right;
    t.merge(2, 0, 2, 2);
    t.cell(2, 0).setText(u("合计"));
    doc.addTable(t);
    doc.addParagraph(u("表后"));
    const QString xml = documentXmlOf(doc.save(folder.file(u("表"))));

    std::vector<int> grid;
    QString borders;
    const auto rows = tableOf(xml, &grid, &borders);
    // The 9 cm are shared by three columns: 3 / 2.54 * 1440 is 1700.8, rounded to 1701. The cell
    // over two columns below is 3402 wide.
    EXPECT_EQ(grid, (std::vector<int>{1701, 1701, 1701}));
    // Border sizes are in eighths of a point, so 4 is a half-point line.
    EXPECT_EQ(borders, u("w:top=single/4 w:left=single/4 w:bottom=single/4 w:right=single/4 w:insideH=single/4 "
                         "w:insideV=single/4 "));
    ASSERT_EQ(rows.size(), 3u);
    // A merge across drops the covered cells, so this row holds two. A merge down keeps an empty
    // "continue" cell in each lower row, so the next row still holds three.
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0].vMerge, u("restart"));
    EXPECT_EQ(rows[0][0].text, u("年级"));
    EXPECT_EQ(rows[0][1].gridSpan, 2);
    EXPECT_EQ(rows[0][1].width, 3402);
    EXPECT_EQ(rows[0][1].text, u("初一年"));
    ASSERT_EQ(rows[1].size(), 3u);
    EXPECT_EQ(rows[1][0].vMerge, u("continue"));
    EXPECT_EQ(rows[1][0].text, QString());
    EXPECT_EQ(rows[1][1].text, u("一班二行"));
    ASSERT_EQ(rows[2].size(), 1u);
    EXPECT_EQ(rows[2][0].gridSpan, 3);
    // The cell font with every style and the colour, the face in the East
    // Asian slot too; the right-aligned cell; the paragraph after.
    EXPECT_TRUE(xml.contains(u("<w:rPr><w:rFonts w:ascii=\"楷体\" w:hAnsi=\"楷体\" w:eastAsia=\"楷体\" w:cs=\"楷体\"/>"
                               "<w:i/><w:iCs/><w:strike/><w:color w:val=\"FF0000\"/><w:sz w:val=\"18\"/>"
                               "<w:szCs w:val=\"18\"/><w:u w:val=\"single\"/></w:rPr>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<w:br/>")));
    EXPECT_TRUE(xml.contains(u("<w:jc w:val=\"right\"/>")));
    EXPECT_TRUE(xml.indexOf(u("表后")) > xml.indexOf(u("</w:tbl>")));

    DocTable plain(1, 1, 5);
    plain.borders.visible = false;
    DocxWriter last;
    last.addTable(plain);
    const QString lastXml = QString::fromUtf8(last.documentXml());
    EXPECT_TRUE(lastXml.contains(u("<w:top w:val=\"nil\"/>")));
    // With nothing added after the table, the writer puts an empty paragraph between it and the
    // section properties.
    EXPECT_TRUE(lastXml.contains(u("</w:tbl><w:p/><w:sectPr>"))) << lastXml.toStdString();
}

// LibreOffice reads the table's text and lays the page out at the size
// given: an 8开 sheet in landscape is 36.8 x 26.0 cm.
TEST(DocTable, TheOfficeProgramReadsTheTableAndThePage)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice not installed";
    TempFolder folder;
    DocxWriter doc;
    DocPage page;
    // The width given is already the longer side, so landscape must not swap the two; the PDF
    // below has to come out 36.8 cm wide.
    page.widthCm = 36.8;
    page.heightCm = 26.0;
    page.landscape = true;
    page.leftCm = page.rightCm = page.topCm = page.bottomCm = 1.5;
    doc.setPage(page);
    doc.addParagraph(u("八开横向"), DocFont{u("黑体"), 14, true}, DocAlign::Center);
    DocTable t(2, 3, doc.textWidthCm());
    t.cell(0, 0).setText(u("班级"), DocFont{u("黑体"), 10.5, true});
    t.cell(0, 1).setText(u("语文"), DocFont{u("黑体"), 10.5, true});
    t.cell(0, 2).setText(u("数学"), DocFont{u("宋体"), 9, false, true});
    t.cell(1, 0).setText(u("一班"));
    t.cell(1, 1).setText(u("88.5"));
    t.cell(1, 2).setText(u("91"));
    doc.addTable(t);
    doc.addParagraph(u("注：表后的段落"));
    const QString file = doc.save(folder.file(u("八开.docx")));

    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log.toStdString();
    QString text = QString::fromUtf8(readFile(txt[0]));
    text.remove(QChar(0xFEFF)).remove(u'\r');
    for (const char *s : {"八开横向", "班级", "语文", "数学", "一班", "88.5", "91", "注：表后的段落"})
        EXPECT_TRUE(text.contains(u(s))) << s << "\n" << text.toStdString();
    // A missing text would give -1 and could pass here; the loop above has already reported that.
    EXPECT_LT(text.indexOf(u("一班")), text.indexOf(u("注：表后的段落")));

    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log.toStdString();
    QProcess info;
    info.start(u("pdfinfo"), {pdf[0]});
    waitToEnd(info);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = out.indexOf(u("Page size:"));
    // Also stops the test when pdfinfo gave no output, before the text is cut at a position of -1.
    ASSERT_GE(at, 0) << out.toStdString();
    // Skips the 10 characters of "Page size:" and takes the rest of that line, which splits into
    // width, "x", height and unit; hence values 0 and 2.
    const QStringList size = out.mid(at + 10).section(u'\n', 0, 0).simplified().split(u' ');
    // PDF sizes are in points, 72 to the inch: 36.8 cm is about 1043.1 and 26.0 cm about 737.0,
    // with one point allowed for rounding.
    EXPECT_NEAR(size.value(0).toDouble(), 36.8 / 2.54 * 72, 1.0) << out.toStdString();
    EXPECT_NEAR(size.value(2).toDouble(), 26.0 / 2.54 * 72, 1.0) << out.toStdString();
}
