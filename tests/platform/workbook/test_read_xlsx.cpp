// Reading .xlsx packages written by hand, with the variations that real
// producers use.

#include "WorkbookFixtures.h"
#include "TestSupport.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

#include <gtest/gtest.h>

namespace {

// Builds small .xlsx packages in a TempFolder, opens them with WorkbookReader and compares what
// comes back with expected cells. All but the date-format test zip raw XML parts with writeZip, so
// the markup being read is under the test's control; that one takes its file from WorkbookWriter.
// Expected cells are listed as a reference such as "B2" with a Cell, and expectCells turns the
// reference into a row and column before comparing. The failure cases catch WorkbookError and
// check its message or cause.
struct Expect {
    const char *ref;
    Cell cell;
};

// Takes references of upper-case letters followed by digits, without $ signs or a sheet name. The
// checks are EXPECTs, so one wrong cell does not hide the others. The date mark is not compared; a
// test that cares about it must ask isDate itself.
void expectCells(const Sheet &sheet, std::initializer_list<Expect> cases)
{
    for (const Expect &e : cases) {
        // Every case fails at the same source lines, so the trace is what names the cell.
        SCOPED_TRACE(e.ref);
        int col = 0, row = 0;
        const char *p = e.ref;
        // Letters are digits in base 26 that run from 1 to 26, with no zero. "AC" gives 1, then 1
        // * 26 + 3 = 29. The loop leaves p on the first digit, where atoi starts.
        while (*p >= 'A' && *p <= 'Z')
            col = col * 26 + (*p++ - 'A' + 1);
        row = atoi(p);
        const Cell c = sheet.cell(row, col);
        EXPECT_EQ(int(c.type()), int(e.cell.type()));
        EXPECT_EQ(c.text(), e.cell.text());
        // Decided by the expected cell, as number() is compared only where a number is wanted.
        // EXPECT_DOUBLE_EQ allows a few units in the last place.
        if (e.cell.isNumber()) {
            EXPECT_DOUBLE_EQ(c.number(), e.cell.number());
        }
    }
}

} // namespace

TEST(ReadXlsx, TypedCellsAsExcelWritesThem)
{
    // Cells with t="s" refer to these items by position, counted from 0, so reordering them
    // changes what A1 to E1 mean. The runs of item 1 join to one text and keep the trailing space;
    // the phonetic text of item 2 stays out; _x000D_ in item 4 stands for a carriage return.
    const QByteArray shared =
        "<si><t>班级</t></si>"
        "<si><r><rPr><b/></rPr><t>张</t></r><r><t xml:space=\"preserve\">三 </t></r></si>" // rich text
        "<si><t>李四</t><rPh sb=\"0\" eb=\"2\"><t>リ</t></rPh><phoneticPr fontId=\"1\"/></si>" // phonetic run
        "<si><t/></si>"
        "<si><t>line_x000D_break</t></si>";
    // Besides the value types, this holds a cell with only a style (H1), a text of one space that
    // must survive (I1), and a jump from row 2 to row 7 and out to column AC.
    const QByteArray data =
        "<row r=\"1\" spans=\"1:9\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>内联</t></is></c>"
        "<c r=\"G1\" t=\"str\"><f>A1&amp;\"x\"</f><v>班级x</v></c>"
        "<c r=\"H1\" s=\"3\"/>"
        "<c r=\"I1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> </t></is></c>"
        "</row>"
        "<row r=\"2\">"
        "<c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>95.5</v></c><c r=\"C2\"><f>A2+B2</f><v>98.5</v></c>"
        "<c r=\"D2\" s=\"1\"><v>45292</v></c>" // a date is its serial number
        "<c r=\"E2\" t=\"b\"><v>1</v></c><c r=\"F2\" t=\"b\"><v>0</v></c>"
        "<c r=\"G2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
        "<c r=\"H2\" t=\"n\"><v>1.5E+3</v></c>"
        "<c r=\"I2\" t=\"d\"><v>2024-01-01T12:00:00</v></c>"
        "</row>"
        "<row r=\"7\"><c r=\"AC7\"><v>-0.25</v></c></row>";
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("a.xlsx"));
    writeZip(path, xlsxEntries({{QStringLiteral("成绩"), data}}, shared));

    const WorkbookReader book = WorkbookReader::open(path);
    const Sheet sheet = book.sheet(QStringLiteral("成绩"));
    // D1 points at an empty shared string and reads as blank, just like H1. I2 is an ISO date
    // turned into a serial: 45292 for 2024-01-01, plus 0.5 for noon.
    expectCells(sheet, {
                           {"A1", Cell::fromText(QStringLiteral("班级"))},
                           {"B1", Cell::fromText(QStringLiteral("张三 "))},
                           {"C1", Cell::fromText(QStringLiteral("李四"))},
                           {"D1", Cell()},
                           {"E1", Cell::fromText(QStringLiteral("line\rbreak"))},
                           {"F1", Cell::fromText(QStringLiteral("内联"))},
                           {"G1", Cell::fromText(QStringLiteral("班级x"))},
                           {"H1", Cell()},
                           {"I1", Cell::fromText(QStringLiteral(" "))},
                           {"A2", Cell::fromNumber(3)},
                           {"B2", Cell::fromNumber(95.5)},
                           {"C2", Cell::fromNumber(98.5)},
                           {"D2", Cell::fromNumber(45292)},
                           {"E2", Cell::fromBoolean(true)},
                           {"F2", Cell::fromBoolean(false)},
                           {"G2", Cell::fromError(QStringLiteral("#DIV/0!"))},
                           {"H2", Cell::fromNumber(1500)},
                           {"I2", Cell::fromNumber(45292.5)},
                           {"AC7", Cell::fromNumber(-0.25)},
                       });
    // The size follows the furthest position, not the number of row elements: three rows are
    // present, but the last is row 7, and AC is column 29.
    EXPECT_EQ(sheet.rowCount(), 7);
    EXPECT_EQ(sheet.colCount(), 29);
    // expectCells compares the text of two Cells, which would agree even if both were formatted
    // oddly. The literal pins the form itself.
    EXPECT_EQ(sheet.cell(2, 2).text(), QStringLiteral("95.5"));
}

// Other producers: prefixed elements, no cell or row references, sheets
// listed in another order than their parts, absolute targets, chart sheets.
TEST(ReadXlsx, PackageVariations)
{
    const ZipEntries parts = variedPackageEntries();
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("b.xlsx"));
    writeZip(path, parts);

    const WorkbookReader book = WorkbookReader::open(path);
    // The names come in the order the workbook lists them. The chart sheet has no cells to read
    // and is left out.
    EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("第二"), QStringLiteral("第一")}));
    const Sheet first = book.sheet(QStringLiteral("第一"));
    // A3 is blank while B3 holds 4, so a reader that closed up gaps would fail here.
    expectCells(first, {{"A1", Cell::fromText(QStringLiteral("甲"))},
                        {"B1", Cell::fromNumber(2)},
                        {"A3", Cell()},
                        {"B3", Cell::fromNumber(4)}});
    EXPECT_EQ(first.rowCount(), 3);
    // Index 0 is the first listed name, 第二, and a sheet without cells has zero rows.
    EXPECT_EQ(book.sheet(0).rowCount(), 0);
}

TEST(ReadXlsx, SheetsFoundWithoutRegardToCase)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("c.xlsx"));
    writeZip(path, xlsxEntries({{QStringLiteral("Sheet1"), "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}}));
    const WorkbookReader book = WorkbookReader::open(path);
    EXPECT_TRUE(book.hasSheet(QStringLiteral("SHEET1")));
    EXPECT_EQ(book.sheet(QStringLiteral("sheet1")).cell(1, 1).number(), 1);
    try {
        book.sheet(QStringLiteral("成绩"));
        // Reached only if nothing was thrown; without it a reader that returned an empty sheet for
        // an unknown name would pass.
        FAIL();
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法读取Excel文件“%1”：工作簿中没有名为“成绩”的工作表").arg(path));
    }
}

// No shared string table is normal when no cell uses one; a cell that
// refers to the missing table makes the file unreadable, never blank.
TEST(ReadXlsx, MissingSharedStrings)
{
    TempFolder tmp;
    const QString plain = tmp.file(QStringLiteral("plain.xlsx"));
    writeZip(plain, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                                                     "<c r=\"B1\"><v>1</v></c></row>"}}));
    EXPECT_EQ(WorkbookReader::open(plain).sheet(0).cell(1, 1).text(), QStringLiteral("a"));

    const QString broken = tmp.file(QStringLiteral("broken.xlsx"));
    writeZip(broken, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}));
    // Opened outside the try, so an exception from open itself fails the test. The error has to
    // come from sheet(), when the cell's index 0 finds no table.
    const WorkbookReader book = WorkbookReader::open(broken); // the sheet list is still readable
    try {
        book.sheet(0);
        FAIL();
    } catch (const WorkbookError &e) {
        EXPECT_TRUE(e.message().contains(broken));
        EXPECT_TRUE(e.cause().contains(QStringLiteral("缺少共享字符串表"))) << e.what();
    }
}

// A formula that a script wrote without calculating it has no value: not
// blank, a kind of its own. Numbers a double cannot hold read as #NUM!,
// never as their text.
TEST(ReadXlsx, FormulasWithoutResultsAndNumbersOutOfRange)
{
    // A formula whose <v> is absent is uncalculated whatever its t says. An empty <v> depends on
    // the type: B1 has no t, so it is uncalculated too, while H1 has t="str", where empty text is
    // a proper result and reads as blank.
    const QByteArray data =
        "<row r=\"1\">"
        "<c r=\"A1\"><f>B1+C1</f></c>"                           // no <v> at all
        "<c r=\"B1\"><f>B2+C2</f><v></v></c>"                    // an empty <v/>, as some libraries write
        "<c r=\"C1\"><f t=\"shared\" ref=\"C1:C3\" si=\"0\">A2</f></c>"
        "<c r=\"D1\"><f t=\"shared\" si=\"0\"/></c>"             // a cell of a shared formula
        "<c r=\"E1\" t=\"str\"><f>A1&amp;\"\"</f></c>"
        "<c r=\"F1\" t=\"b\"><f>TRUE()</f></c>"
        "<c r=\"G1\" t=\"e\"><f>1/0</f></c>"
        "<c r=\"H1\" t=\"str\"><f>IF(1,\"\",\"x\")</f><v></v></c>" // calculated: the empty text
        "<c r=\"I1\"><f>1+1</f><v>2</v></c>"
        "</row>"
        "<row r=\"2\">"
        "<c r=\"A2\"><v>1e309</v></c><c r=\"B2\"><v>-1E+400</v></c><c r=\"C2\"><v>NaN</v></c>"
        "<c r=\"D2\"><v>inf</v></c><c r=\"E2\"><v>1e-400</v></c><c r=\"F2\"><v>1.7976931348623157e308</v></c>"
        "<c r=\"G2\"><v>12abc</v></c>"
        "</row>";
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("script.xlsx"));
    writeZip(path, xlsxEntries({{QStringLiteral("S"), data}}));
    // The reader is a temporary that is gone after this statement, so the Sheet has to stay usable
    // without it.
    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    const Cell unknown = Cell::uncalculated();
    // Expected for A2 to D2: 1e309 and -1E+400 lie beyond the largest double, about 1.798e308, and
    // NaN and inf are not finite. 1e-400 is merely too small and becomes 0, the largest double
    // itself still reads as a number, and 12abc is no number at all, so it stays text.
    const Cell num = Cell::fromError(QStringLiteral("#NUM!"));
    expectCells(sheet, {{"A1", unknown},
                        {"B1", unknown},
                        {"C1", unknown},
                        {"D1", unknown},
                        {"E1", unknown},
                        {"F1", unknown},
                        {"G1", unknown},
                        {"H1", Cell()},
                        {"I1", Cell::fromNumber(2)},
                        {"A2", num},
                        {"B2", num},
                        {"C2", num},
                        {"D2", num},
                        {"E2", Cell::fromNumber(0)},
                        {"F2", Cell::fromNumber(1.7976931348623157e308)},
                        {"G2", Cell::fromText(QStringLiteral("12abc"))}});
    // Code that skips blank cells asks isEmpty, so an uncalculated formula must answer false here
    // as well as differ in type.
    EXPECT_FALSE(sheet.cell(1, 1).isEmpty());
    EXPECT_EQ(sheet.rowCount(), 2);
}

// Dates written by a spreadsheet program carry a date format: they read as
// numbers marked as dates; plain numbers are not.
TEST(ReadXlsx, NumbersInDateFormatsAreMarkedAsDates)
{
    TempFolder tmp;
    WorkbookWriter book(tmp.file(QStringLiteral("d.xlsx")));
    book.addSheet(QStringLiteral("Sheet1"));
    book.setCell(1, 1, QDate(2024, 9, 1));
    book.setCell(1, 2, 95.5);
    book.setCell(1, 3, QDateTime(QDate(2024, 9, 1), QTime(8, 30)));
    // save returns the path it wrote, which goes straight to the reader.
    const Sheet sheet = WorkbookReader::open(book.save()).sheet(0);
    EXPECT_TRUE(sheet.cell(1, 1).isDate());
    // 2024-01-01 is serial 45292, and 1 September is 244 days later in a leap year: 45292 + 244 =
    // 45536.
    EXPECT_EQ(sheet.cell(1, 1).number(), 45536);
    EXPECT_FALSE(sheet.cell(1, 2).isDate());
    EXPECT_TRUE(sheet.cell(1, 3).isDate());
}
