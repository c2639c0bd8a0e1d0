/*
 * Checks how a report's page is measured and how its output file is named. The page tests turn
 * paper, margins, header and footer into a printable area in twips, and a page that leaves no room
 * is replaced by A4. The file tests turn a filter number and a typed name into a format and a
 * final path, then check the filter strings and the message shown when a file cannot be opened.
 * Most run a table of cases through one function, and the label or input streamed after a check
 * tells which row failed.
 */
#include "TestSupport.h"
#include "reports/framework/ReportFiles.h"
#include "reports/framework/ReportPage.h"

#include <cmath>

// The printable area: the worked example, the A4 fallback and the height
// a dialog deducts.
TEST(ReportPage, PrintableArea)
{
    struct Case {
        const char *what;
        RptPage page;
        float header, footer;
        double sections, deduction;
        double width, height; // twips
        bool fellBack;
    };
    // A default RptPage is already A4 with margins that add up to 3 cm each way, as the first
    // case's 18 cm of width shows. The two variants spoil one direction each.
    RptPage a4;
    RptPage wide = a4;
    wide.leftMargin = wide.rightMargin = 15;
    RptPage tall = a4;
    tall.topMargin = 28;
    // Height is paper less margins, header and footer, then less sections and deduction in twips:
    // 29.7 - 3 - 1 - 1 = 24.7 cm, less 15 and 400. Margins of 15 + 15 cm exceed the 21 cm of
    // paper, and a top margin of 28 leaves no height, so both fall back. The fallback resets paper
    // and margins but keeps the caller's header and footer: 26.7 - 1.0 - 0.5 in the third case.
    const Case cases[] = {
        {"A4 with the design margins, header 1.0, footer 1 and the design sections", a4, 1.0f, 1.0f, 15, 400,
         18 * TwipsPerCm - 200, 24.7 * TwipsPerCm - 15 - 400, false},
        {"a dialog that deducts 200 twips", a4, 1.0f, 1.0f, 15, 200, 18 * TwipsPerCm - 200,
         24.7 * TwipsPerCm - 15 - 200, false},
        {"15 cm margins left and right: A4 with 1.5 cm margins", wide, 1.0f, 0.5f, 15, 400, 18 * TwipsPerCm - 200,
         (26.7 - 1.0 - 0.5) * TwipsPerCm - 15 - 400, true},
        {"a negative height falls back too", tall, 1.0f, 1.0f, 0, 300, 18 * TwipsPerCm - 200,
         (26.7 - 2.0) * TwipsPerCm - 300, true},
    };
    for (const Case &c : cases) {
        // A fallback is written back into the page handed over, so each case works on its own
        // copy, which is inspected afterwards.
        RptPage page = c.page;
        const PrintArea a = computePrintArea(page, c.header, c.footer, c.sections, c.deduction);
        // The centimetres are floats, so the twips are compared with a small tolerance. The
        // fallback values below are assigned constants and can be compared exactly.
        EXPECT_NEAR(a.printWidth, c.width, 0.05) << c.what;
        EXPECT_NEAR(a.printHeight, c.height, 0.05) << c.what;
        EXPECT_EQ(a.fellBack, c.fellBack) << c.what;
        if (c.fellBack) {
            EXPECT_EQ(page.paperWidth, 21.0f) << c.what;
            EXPECT_EQ(page.paperHeight, 29.7f) << c.what;
            EXPECT_EQ(page.leftMargin, 1.5f) << c.what;
            EXPECT_EQ(page.topMargin, 1.5f) << c.what;
        }
    }
}

TEST(ReportPage, HeaderAndFooterHeights)
{
    EXPECT_EQ(headerHeightOf(0), 1.0f); // also an empty box
    EXPECT_EQ(headerHeightOf(2.5), 2.5f);
    // Nought means the default, not a missing footer, and the footer's default is half the
    // header's.
    EXPECT_EQ(footerHeightOf(0), 0.5f);
    EXPECT_EQ(footerHeightOf(1), 1.0f);
}

TEST(ReportPage, ColumnsOfAPaper)
{
    // The smallest sheet with two columns here is 8开. 16开, half its size, has one, as do a custom
    // layout and an empty name, which carry no measurements. Ledger shows that a sheet wider than
    // high counts too.
    for (const char *two : {"A3(29.7 x 42.0厘米)", "8开(26.0 x 36.8厘米)", "Tabloid(27.94 x 43.18厘米)",
                            "Ledger(43.18 x 27.94厘米)", "Envelope C3(32.4 x 45.8厘米)"})
        EXPECT_EQ(paperColumns(u(two)), 2) << two;
    for (const char *one : {"A4(21.0 x 29.7厘米)", "B5(18.2 x 25.7厘米)", "16开(18.4 x 26.0厘米)", "用户自定义版面", ""})
        EXPECT_EQ(paperColumns(u(one)), 1) << one;
}

// What Save-As writes for the filter chosen and the name typed.
TEST(ReportFiles, SaveAsTypesAndNames)
{
    struct Case {
        int filter;
        const char *chosen;
        CanvasFormat format;
        const char *file;
    };
    // Filters 1 to 5 fix the format; 6 takes it from the last suffix, in either case, and uses
    // Xlsx when that is missing or unknown. An unknown suffix stays in the name, so a.doc becomes
    // a.doc.xlsx, while xls and html are rewritten to xlsx and htm. Under filter 2 the name is cut
    // at its first dot: 成绩.表.htm gives 成绩.htm. A dot in a folder name is no suffix.
    const Case cases[] = {
        {1, "/d/a", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {1, "/d/a.xls", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {1, "/d/a.xlsx", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {2, "/d/成绩.表.htm", CanvasFormat::Html, "/d/成绩.htm"},
        {3, "/d/a.txt", CanvasFormat::Pdf, "/d/a.txt"}, // the filter decides, the name stays
        {3, "/d/a", CanvasFormat::Pdf, "/d/a.pdf"},
        {4, "/d/a", CanvasFormat::Rtf, "/d/a.rtf"},
        {5, "/d/a", CanvasFormat::Text, "/d/a.txt"},
        // "所有文件(*.*)": the name's own suffix, never a text inside it.
        {6, "/d/a.txt.pdf", CanvasFormat::Pdf, "/d/a.txt.pdf"},
        {6, "/d/a.pdf.txt", CanvasFormat::Text, "/d/a.pdf.txt"},
        {6, "/d/a.PDF", CanvasFormat::Pdf, "/d/a.PDF"},
        {6, "/d/a.html", CanvasFormat::Html, "/d/a.htm"},
        {6, "/d/a.rtf", CanvasFormat::Rtf, "/d/a.rtf"},
        {6, "/d/a.XLS", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {6, "/d/a.xlsx", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {6, "/d/a", CanvasFormat::Xlsx, "/d/a.xlsx"},
        {6, "/d/a.doc", CanvasFormat::Xlsx, "/d/a.doc.xlsx"},
        {6, "/d/x.pdf/a", CanvasFormat::Xlsx, "/d/x.pdf/a.xlsx"},
        {6, "/d/a.xlsx.bak", CanvasFormat::Xlsx, "/d/a.xlsx.bak.xlsx"},
    };
    for (const Case &c : cases) {
        const SaveAsTarget t = saveAsTarget(c.filter, u(c.chosen));
        EXPECT_EQ(int(t.format), int(c.format)) << c.filter << " " << c.chosen;
        EXPECT_EQ(t.file, u(c.file)) << c.filter << " " << c.chosen;
    }
}

TEST(ReportFiles, FiltersAndMessages)
{
    EXPECT_EQ(ReportFilters::excel(), u("Excel工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*"));
    EXPECT_EQ(ReportFilters::word(), u("Word文件(*.docx)|*.docx|所有文件(*.*)|*.*"));
    // Twelve parts are six pairs of caption and pattern, one for each filter number 1 to 6 that
    // saveAsTarget is tested with.
    EXPECT_EQ(ReportFilters::saveAs().split(u'|').size(), 12);
    EXPECT_EQ(cannotOpenText(u("/d/a.xlsx")),
              u("问题可能由于: \n1.未安装Excel程序,现在无法打开文件.\n2./d/a.xlsx\n文件被其他程序打开,请先关闭其他程序."));
}
