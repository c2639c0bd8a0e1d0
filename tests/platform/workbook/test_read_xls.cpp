// Reading .xls files (BIFF8 and BIFF5) made by the fixture writer.

#include "WorkbookFixtures.h"
#include "TestSupport.h"
#include "platform/workbook/WorkbookReader.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

quint32 rkInt(int v) { return (quint32(v) << 2) | 0x02; }
quint32 rkInt100(int v) { return (quint32(v) << 2) | 0x03; }
quint32 rkDouble(quint32 high, bool div100 = false) { return high | (div100 ? 1u : 0u); }

struct Expect {
    int row, col;
    Cell cell;
};

} // namespace

TEST(ReadXls, EveryKindOfCellRecord)
{
    TempFolder tmp;
    BiffWriter w;
    w.addSheet(QStringLiteral("成绩"));
    w.addSheet(QStringLiteral("图表"), 2);
    w.addSheet(QStringLiteral("隐藏"), 0, true);
    w.setSst({{QStringLiteral("班级")}, {QStringLiteral("")}});
    w.labelSst(0, 1, 1, 0);
    w.label(0, 1, 2, QStringLiteral("姓名"));
    w.label(0, 1, 3, QStringLiteral("Score"));
    w.rk(0, 2, 1, rkInt(3));
    w.number(0, 2, 2, 95.5);
    w.rk(0, 2, 3, rkInt100(123));
    w.rk(0, 2, 4, rkDouble(0x40040000)); // 2.5
    w.rk(0, 2, 5, rkInt(-7));
    w.mulrk(0, 3, 1, {rkInt(1), rkInt(2), rkDouble(0x40040000, true)});
    w.boolErr(0, 4, 1, 1, false);
    w.boolErr(0, 4, 2, 0, false);
    w.boolErr(0, 4, 3, 0x07, true);
    w.boolErr(0, 4, 4, 0x2A, true);
    w.formula(0, 5, 1, BiffWriter::numberBytes(42));
    w.formula(0, 5, 2, BiffWriter::specialResult(0, 0));
    w.string(0, QStringLiteral("合计"));
    w.formula(0, 5, 3, BiffWriter::specialResult(1, 1));
    w.formula(0, 5, 4, BiffWriter::specialResult(2, 0x0F));
    w.formula(0, 5, 5, BiffWriter::specialResult(3, 0));
    w.formula(0, 5, 6, BiffWriter::specialResult(0, 0));
    w.string(0, QStringLiteral("一二三四五六七八九十abcdefghij"), 12); // continued twice
    w.blank(0, 6, 1);
    w.label(0, 6, 2, QString());
    w.labelSst(0, 6, 3, 1); // the empty shared text
    w.number(0, 10, 10, 7);
    w.label(2, 1, 1, QStringLiteral("x"));
    const QString path = tmp.file(QStringLiteral("成绩.xls"));
    writeOle2(path, {{QStringLiteral("Workbook"), w.stream()}});

    const WorkbookReader book = WorkbookReader::open(path);
    EXPECT_EQ(book.format(), WorkbookReader::Format::Xls);
    // The chart sheet is no worksheet; the hidden one is.
    EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("成绩"), QStringLiteral("隐藏")}));

    const Sheet sheet = book.sheet(QStringLiteral("成绩"));
    const Expect cases[] = {
        {1, 1, Cell::fromText(QStringLiteral("班级"))},  // LABELSST
        {1, 2, Cell::fromText(QStringLiteral("姓名"))},  // LABEL, unicode
        {1, 3, Cell::fromText(QStringLiteral("Score"))}, // LABEL, compressed
        {2, 1, Cell::fromNumber(3)},                     // RK integer
        {2, 2, Cell::fromNumber(95.5)},                  // NUMBER
        {2, 3, Cell::fromNumber(1.23)},                  // RK integer / 100
        {2, 4, Cell::fromNumber(2.5)},                   // RK double
        {2, 5, Cell::fromNumber(-7)},                    // RK negative
        {3, 1, Cell::fromNumber(1)},                     // MULRK
        {3, 2, Cell::fromNumber(2)},
        {3, 3, Cell::fromNumber(0.025)},
        {4, 1, Cell::fromBoolean(true)},                 // BOOLERR
        {4, 2, Cell::fromBoolean(false)},
        {4, 3, Cell::fromError(QStringLiteral("#DIV/0!"))},
        {4, 4, Cell::fromError(QStringLiteral("#N/A"))},
        {5, 1, Cell::fromNumber(42)},                    // FORMULA results
        {5, 2, Cell::fromText(QStringLiteral("合计"))},
        {5, 3, Cell::fromBoolean(true)},
        {5, 4, Cell::fromError(QStringLiteral("#VALUE!"))},
        {5, 5, Cell()},
        {5, 6, Cell::fromText(QStringLiteral("一二三四五六七八九十abcdefghij"))},
        {6, 1, Cell()}, // BLANK
        {6, 2, Cell()}, // the empty text
        {6, 3, Cell()},
        {10, 10, Cell::fromNumber(7)},
        {11, 1, Cell()}, // outside
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(cellName(e.row, e.col).toStdString());
        const Cell c = sheet.cell(e.row, e.col);
        EXPECT_EQ(int(c.type()), int(e.cell.type()));
        EXPECT_EQ(c.text(), e.cell.text());
        if (e.cell.isNumber()) {
            EXPECT_DOUBLE_EQ(c.number(), e.cell.number());
        }
    }
    EXPECT_EQ(sheet.rowCount(), 10);
    EXPECT_EQ(sheet.colCount(), 10);
    EXPECT_EQ(book.sheet(QStringLiteral("隐藏")).cell(1, 1).text(), QStringLiteral("x"));
}

// Shared strings split over CONTINUE records at every possible place: in
// the characters (with a new flags byte, switching width), right after a
// string's header, inside formatting runs and phonetic blocks.
TEST(ReadXls, SharedStringsAcrossContinueRecords)
{
    const std::vector<SstString> strings = {
        {QStringLiteral("班级")},
        {QStringLiteral("Zhang San with runs"), 3},
        {QStringLiteral("李四"), 0, QByteArray(13, '\x05')}, // phonetic block skipped
        {QStringLiteral("中文后面是一段很长的拉丁字母abcdefghijklmnopqrstuvwxyz")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")},
        {QStringLiteral("全部都是中文的一个比较长的字符串用来分段"), 2, QByteArray(7, '\x01')},
        {QStringLiteral("x")},
    };
    TempFolder tmp;
    for (int limit : {8224, 60, 33, 24, 19, 16, 13, 12, 11}) {
        SCOPED_TRACE(limit);
        BiffWriter w;
        w.addSheet(QStringLiteral("Sheet1"));
        w.setSst(strings, limit);
        for (size_t i = 0; i < strings.size(); ++i)
            w.labelSst(0, int(i) + 1, 2, quint32(i));
        const QString path = tmp.file(QStringLiteral("sst%1.xls").arg(limit));
        writeOle2(path, {{QStringLiteral("Workbook"), w.stream()}});

        const Sheet sheet = WorkbookReader::open(path).sheet(0);
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_EQ(sheet.cell(int(i) + 1, 2).text(), strings[i].text) << i;
    }
}

// Excel 5/95 files: a "Book" stream, byte strings in the workbook's code page.
TEST(ReadXls, Biff5BookStreamInItsCodePage)
{
    TempFolder tmp;
    BiffWriter w(false);
    w.setCodepage(936);
    w.addSheet(QStringLiteral("学生"));
    w.label(0, 1, 1, QStringLiteral("王五"));
    w.formula(0, 1, 2, BiffWriter::specialResult(0, 0));
    w.string(0, QStringLiteral("男"));
    w.rk(0, 1, 3, rkInt(88));
    const QString path = tmp.file(QStringLiteral("old.xls"));
    writeOle2(path, {{QStringLiteral("Book"), w.stream()}});

    const WorkbookReader book = WorkbookReader::open(path);
    ASSERT_EQ(book.sheetNames(), QStringList{QStringLiteral("学生")});
    const Sheet sheet = book.sheet(0);
    EXPECT_EQ(sheet.cell(1, 1).text(), QStringLiteral("王五"));
    EXPECT_EQ(sheet.cell(1, 2).text(), QStringLiteral("男"));
    EXPECT_EQ(sheet.cell(1, 3).number(), 88);
}

// A BIFF8 file often carries a BIFF5 "Book" copy too: the "Workbook" wins.
TEST(ReadXls, WorkbookStreamPreferredToBook)
{
    TempFolder tmp;
    BiffWriter old(false);
    old.addSheet(QStringLiteral("旧"));
    BiffWriter current;
    current.addSheet(QStringLiteral("新"));
    const QString path = tmp.file(QStringLiteral("both.xls"));
    writeOle2(path, {{QStringLiteral("Book"), old.stream()}, {QStringLiteral("Workbook"), current.stream()}});
    EXPECT_EQ(WorkbookReader::open(path).sheetNames(), QStringList{QStringLiteral("新")});
}

// An exported ".xls" that is really an .xlsx is read by its content.
TEST(ReadXls, FormatFollowsContentNotName)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("export.xls"));
    writeZip(path, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"}}));
    const WorkbookReader book = WorkbookReader::open(path);
    EXPECT_EQ(book.format(), WorkbookReader::Format::Xlsx);
    EXPECT_EQ(book.sheet(0).cell(1, 1).number(), 5);
}

// A formula whose record holds no usable result is not blank; a number
// record that is no finite number reads as #NUM!.
TEST(ReadXls, FormulasWithoutUsableResultsAndNonFiniteNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    BiffWriter w;
    w.addSheet(QStringLiteral("S"));
    w.formula(0, 1, 1, QByteArray(8, '\xFF'));                  // a result of no known kind
    w.formula(0, 1, 2, BiffWriter::specialResult(0, 0));       // a text result without its STRING
    w.number(0, 1, 3, 5);
    w.formula(0, 1, 4, BiffWriter::specialResult(0, 0));       // shared formula between it and its STRING
    w.raw(0, 0x04BC, QByteArray(10, '\0'));
    w.string(0, QStringLiteral("文"));
    w.formula(0, 1, 5, BiffWriter::specialResult(0, 0));       // the last record of the sheet
    w.number(0, 2, 1, 0);
    w.number(0, 2, 2, std::numeric_limits<double>::quiet_NaN());
    w.formula(0, 2, 3, BiffWriter::numberBytes(-inf));
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("script.xls"));
    writeOle2(path, {{QStringLiteral("Workbook"), w.stream()}});

    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    const Expect cases[] = {
        {1, 1, Cell::uncalculated()},
        {1, 2, Cell::uncalculated()},
        {1, 3, Cell::fromNumber(5)},
        {1, 4, Cell::fromText(QStringLiteral("文"))},
        {1, 5, Cell::uncalculated()},
        {2, 1, Cell::fromNumber(0)},
        {2, 2, Cell::fromError(QStringLiteral("#NUM!"))},
        {2, 3, Cell::fromError(QStringLiteral("#NUM!"))},
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(cellName(e.row, e.col).toStdString());
        EXPECT_EQ(sheet.cell(e.row, e.col), e.cell);
    }
}

// A number shown in a date or time format reads as a date; the number
// formats of scores do not.
TEST(ReadXls, NumbersInDateFormatsAreMarkedAsDates)
{
    for (const bool biff8 : {true, false}) {
        SCOPED_TRACE(biff8 ? "BIFF8" : "BIFF5");
        TempFolder tmp;
        BiffWriter w(biff8);
        w.addSheet(QStringLiteral("Sheet1"));
        struct Case {
            quint16 ifmt;
            const char *code; // empty: a built-in format
            bool date;
        };
        const Case cases[] = {
            {14, "", true},                              // m/d/yy
            {31, "", true},                              // yyyy年m月d日 of the Chinese editions
            {20, "", true},                              // h:mm
            {2, "", false},                              // 0.00
            {164, "yyyy\"年\"m\"月\"d\"日\"", true},
            {165, "[$-F800]dddd, mmmm dd, yyyy", true},
            {166, "[h]:mm", true},
            {167, "0.0\"分\"", false},                   // the 分 of a score, quoted
            {168, "[Red]0.00;[Blue]-0.00", false},
            {169, "0.00E+00", false},
            {170, "\"d\"0", false},
        };
        int row = 1;
        for (const Case &c : cases) {
            const quint16 xf = w.addCellFormat(c.ifmt, QString::fromUtf8(c.code));
            w.number(0, row++, 1, 45536, xf);
        }
        w.number(0, row, 1, 45536); // the default format
        const QString path = tmp.file(QStringLiteral("d.xls"));
        writeOle2(path, {{QStringLiteral("Workbook"), w.stream()}});
        const Sheet sheet = WorkbookReader::open(path).sheet(0);
        row = 1;
        for (const Case &c : cases) {
            const Cell cell = sheet.cell(row++, 1);
            EXPECT_TRUE(cell.isNumber()) << c.ifmt;
            EXPECT_EQ(cell.number(), 45536) << c.ifmt;
            EXPECT_EQ(cell.isDate(), c.date) << c.ifmt << " " << c.code;
        }
        EXPECT_FALSE(sheet.cell(row, 1).isDate());
    }
}
