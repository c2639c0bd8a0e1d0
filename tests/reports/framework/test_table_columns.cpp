// A table too wide for its page continues on further pages by columns, on
// the canvas and in a document.
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/canvas/CanvasLayout.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/document/DocTable.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>
#include <cmath>
#include <iterator>

namespace {

TEST(TableColumns, ColumnsTooNarrowForTheirTextGoToFurtherPagesEvenly)
{
    struct Case {
        const char *why;
        int count;
        double width, least;
        int perPage, pages;
        double pageWidth; // of each column
    };
    // Row headings 2000 wide on a page part of 10000: 8000 for the columns.
    const Case cases[] = {
        {"wide enough: as they are", 8, 1000, 900, 8, 1, 1000},
        {"a twip short is as good (half a twip of slack)", 8, 1000, 1000.4, 8, 1, 1000},
        {"51 columns needing 400: 20 fit, so 3 pages of 17", 51, 8000.0 / 51, 400, 17, 3, 8000.0 / 17},
        {"21 needing 400: 2 pages of 11, the last with 10", 21, 8000.0 / 21, 400, 11, 2, 8000.0 / 11},
        {"a column wider than the page still gets a page of its own", 3, 8000.0 / 3, 9000, 1, 3, 8000},
        {"no columns", 0, 0, 400, 0, 1, 0},
    };
    for (const Case &c : cases) {
        const TableColumns t = TableColumns::fit(c.count, c.width, 2000, 10000, c.least);
        EXPECT_EQ(t.perPage, c.perPage) << c.why;
        EXPECT_EQ(t.pages, c.pages) << c.why;
        EXPECT_NEAR(t.width, c.pageWidth, 0.01) << c.why;
        EXPECT_GE(t.perPage * t.pages, c.count) << c.why;
    }
}

TEST(TableColumns, NeedsWhatTheTextTakesAtTheSmallestSize)
{
    qtApp();
    const CanvasFont font{u("宋体"), 9};
    CanvasFont six = font;
    six.Size = kSmallestTextPoints;
    const double figure = paintedTextWidth(six, u("57.14"));
    ColumnsNeed need;
    need.note(font, u("57.14"));
    EXPECT_GT(need.least, figure);
    EXPECT_LT(need.least, figure + 100);
    // A half column's text needs twice that of the whole column.
    ColumnsNeed half;
    half.note(font, u("57.14"), 0.5);
    EXPECT_NEAR(half.least, 2 * need.least, 1);
    // A name of ten characters in two lines of five; the lines of a caption
    // broken by hand are measured one by one.
    const double em = paintedTextWidth(six, u("中"));
    ColumnsNeed name;
    name.noteWrapped(font, u("诸葛欧阳长长长长老师"), 2);
    EXPECT_GE(name.least, 5 * em);
    EXPECT_LT(name.least, 6 * em + 100);
    EXPECT_LE(TableRows::lowestCell(font, u("诸葛欧阳长长长长老师"), name.least),
              TableRows::lowestRow(font) + std::ceil(paintedLineHeight(six))); // two lines
    ColumnsNeed caption;
    caption.note(font, u("二十三班\r\n(理)"));
    EXPECT_LT(caption.least, 4 * em + 100);
}

// A table of five columns 1000 wide from x 2000 right of a heading column,
// a frame round all of it, a rule across under the heading row, a rule
// between each two columns and a caption over all columns, cut into pages
// of two columns.
struct WideCanvas : ::testing::Test {
    ReportCanvas canvas;
    void SetUp() override
    {
        qtApp();
        canvas.PageSettings.PaperWidth = 6000;
        canvas.PageSettings.PaperHeight = 3000;
        canvas.PageSettings.LeftMargin = canvas.PageSettings.TopMargin = 0;
        canvas.PageSettings.RightMargin = canvas.PageSettings.BottomMargin = 0;
    }
    const CellStyle style = CellStyle::of(RptTextStyle{});

    void lay(bool rowsToo)
    {
        const CanvasTable t(canvas.Detail());
        const double span = 3000;
        for (int page = 0; page < (rowsToo ? 2 : 1); ++page) {
            const double y = page * span;
            if (page > 0)
                t.pageBreakAt(y);
            t.box(100, y + 100, 6900, 1000, RuleStyle::canvasDefault(), page == 0 ? u("frame") : QString());
            t.rule(115, y + 500, 6985, y + 500, RuleStyle::canvasDefault());
            t.cell(page == 0 ? u("行标题") : u("行标题二"), 100, y + 500, 1900, 500, style);
            t.cell(u("全年级"), 2000, y + 100, 5000, 400, style);
            for (int c = 0; c < 5; ++c) {
                if (c > 0)
                    t.rule(2000 + c * 1000, y + 100, 2000 + c * 1000, y + 1100, RuleStyle::canvasDefault());
                t.cell(QString::number(c + 1) + u("班"), 2000 + c * 1000, y + 500, 1000, 500, style);
            }
        }
        TableColumns cols;
        cols.count = 5;
        cols.perPage = 2;
        cols.width = 1000;
        cols.pages = 3;
        EXPECT_EQ(continueByColumns(canvas.Detail(), cols, {2000, 7000, rowsToo ? 6000.0 : 3000.0}),
                  rowsToo ? 6 : 3);
    }

    // The texts of a page with their left edges, and its rules' ends.
    QString page(const CanvasPages &pages, int p) const
    {
        QStringList out;
        for (const PageItem &i : pages.pages[size_t(p)].items) {
            if (i.band != CanvasBand::Detail)
                continue;
            if (i.kind == PageItemKind::Text)
                out << QStringLiteral("%1@%2+%3").arg(i.text).arg(i.rect.left()).arg(i.rect.width());
            else if (i.kind == PageItemKind::Shape)
                out << QStringLiteral("box %1-%2").arg(i.rect.left()).arg(i.rect.right());
            else
                out << QStringLiteral("rule %1-%2").arg(i.line.x1()).arg(i.line.x2());
        }
        out.sort();
        return out.join(u(", "));
    }
};

TEST_F(WideCanvas, EveryPageHasTheHeadingsAndItsColumns)
{
    lay(false);
    const CanvasPages pages = canvas.run();
    ASSERT_EQ(pages.count(), 3);
    // The frame and the rule across end at the page's columns, as far short
    // of them as of the table's end; a rule between two pages' columns
    // closes the first page only; the caption over all classes is cut.
    EXPECT_EQ(page(pages, 0), u("1班@2000+1000, 2班@3000+1000, box 100-4000, rule 115-3985, rule 3000-3000, "
                                "rule 4000-4000, 全年级@2000+2000, 行标题@100+1900"));
    EXPECT_EQ(page(pages, 1), u("3班@2000+1000, 4班@3000+1000, box 100-4000, rule 115-3985, rule 3000-3000, "
                                "rule 4000-4000, 全年级@2000+2000, 行标题@100+1900"));
    EXPECT_EQ(page(pages, 2), u("5班@2000+1000, box 100-3000, rule 115-2985, 全年级@2000+1000, 行标题@100+1900"));
    EXPECT_TRUE(canvas.Detail().shape(u("frame"))) << "the first page's parts keep their names";
}

TEST_F(WideCanvas, ATableThatContinuesByRowsContinuesByColumnsBelowAll)
{
    lay(true);
    const CanvasPages pages = canvas.run();
    ASSERT_EQ(pages.count(), 6);
    // Rows first, then the next columns: the row pages repeat for each.
    for (int p = 0; p < 6; ++p) {
        const QString expected = QString::number(1 + 2 * (p / 2)) + u("班@2000+1000");
        EXPECT_TRUE(page(pages, p).contains(expected)) << p;
        EXPECT_TRUE(page(pages, p).contains(p % 2 ? u("行标题二@") : u("行标题@"))) << p;
    }
}

TEST(DocColumns, ATableTooWideForItsTextsGoesOnInTablesOfTheHeadAndSomeColumns)
{
    // Two caption columns and 30 classes on 17 cm: 0.5 cm a class, too
    // narrow for "57.14" at 10.5 points.
    qtApp();
    const int classes = 30;
    DocTable t(3, 2 + classes, 17.0);
    t.merge(0, 2, 0, 1 + classes);
    t.merge(0, 0, 0, 1);
    t.cell(0, 0).setText(u("年级"));
    t.cell(0, 2).setText(u("初一年"));
    t.cell(1, 1).setText(u("班级"));
    t.cell(2, 1).setText(u("平均分"));
    for (int c = 0; c < classes; ++c) {
        t.cell(1, 2 + c).setText(QString::number(c + 1) + u("班"));
        t.cell(2, 2 + c).setText(u("57.14"));
    }
    const std::vector<DocTable> parts = docTablesByColumns(t, 2, 17.0);
    ASSERT_GT(parts.size(), 1u);
    int seen = 0;
    for (const DocTable &p : parts) {
        EXPECT_LE(p.width(), 17.01);
        EXPECT_EQ(p.cell(0, 0).text(), u("年级"));
        EXPECT_EQ(p.spanOf(0, 0).width(), 2);
        EXPECT_EQ(p.cell(0, 2).text(), u("初一年")) << "the heading over all classes on every table";
        EXPECT_EQ(p.spanOf(0, 2).width(), p.columnCount() - 2);
        EXPECT_EQ(p.cell(2, 1).text(), u("平均分"));
        for (int c = 2; c < p.columnCount(); ++c) {
            EXPECT_EQ(p.cell(1, c).text(), QString::number(++seen) + u("班"));
            // "57.14" is 2.5 ems of 10.5 points (more in another face).
            EXPECT_GE(p.columnWidth(c), 2.5 * 10.5 * 2.54 / 72 + 0.38);
        }
    }
    EXPECT_EQ(seen, classes);

    // Eight classes hold their texts: the table stays as it is.
    DocTable narrow(2, 10, 17.0);
    narrow.cell(1, 5).setText(u("57.14"));
    const std::vector<DocTable> one = docTablesByColumns(narrow, 2, 17.0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].columnCount(), 10);
}

TEST(DocColumns, ATableThatFitsOnceSizedToItsTextsStaysOneTable)
{
    // A teacher of ten characters and seven columns on 17 cm: an even share
    // (2.4 cm) sets the name six characters to a line.
    qtApp();
    const QString teacher = u("欧阳诸葛长长长名字甲");
    DocTable t(2, 7, 17.0);
    for (int c = 0; c < 7; ++c)
        t.cell(0, c).font = t.cell(1, c).font = DocFont{u("宋体"), 9};
    t.cell(0, 0).setText(u("科任老师"));
    t.cell(1, 0).setText(teacher);
    t.cell(1, 1).setText(docBreakableList(u("9,10,11,12,13,14,15,16")));
    for (int c = 2; c < 7; ++c)
        t.cell(1, c).setText(u("113.4"));
    const double item = docCellLongestWord(t.cell(1, 1));
    const std::vector<DocTable> one = docTablesByColumns(t, 2, 17.0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_LE(one[0].width(), 17.0);
    EXPECT_GT(one[0].width(), 16.95) << "the spare width shared out";
    for (int c = 0; c < 7; ++c)
        EXPECT_GE(one[0].columnWidth(c), docCellLongestWord(t.cell(1, c)) + 0.38) << c;
    // The classes taught take a line of several of them, not a page's
    // height of one or two.
    EXPECT_GE(one[0].columnWidth(1), 4 * item);
    EXPECT_LE(one[0].columnWidth(1), 17.0 / 4 + 17.0 / 7);
    const double em = paintedTextWidth(CanvasFont{u("宋体"), 9}, u("中")) / TwipsPerCm;
    EXPECT_NEAR(docCellLongestWord(t.cell(1, 0)), 10 * em, 0.05 * em) << "the name is one word";
}

// A piece of text as wide as a word processor may set it.
double setWidthCm(const QString &text)
{
    return readerTextWidth(CanvasFont{u("宋体"), 9}, text) / TwipsPerCm;
}

// The least width, margins included, of a cell in which LibreOffice sets a
// text on one line on a machine without 宋体 (its ideographs in a CJK face,
// its figures in DejaVu Sans, a fifth of an em between the two), found by
// converting cells 10 twips apart; and the width of the text alone, less
// the 108 twips of margin either side.
struct SetInOffice {
    const char *text;
    double points;
    double leastCell;
    double textWidth() const { return leastCell - 216 - 10; }
};
const SetInOffice kSetInOffice[] = {
    {"前10名", 6, 660},
    {"前10名", 9, 880},
    {"前10名", 10.5, 990},
    // A name of ten with its class: one name, whole on its line.
    {"欧阳诸葛长长长长名字(6班)", 6, 1730},
    {"欧阳诸葛长长长长名字(6班)", 9, 2500},
    {"欧阳诸葛长长长长名字(6班)", 10.5, 2870},
};

TEST(DocColumns, EveryCellHoldsItsTextAsAWordProcessorWithoutTheFaceSetsIt)
{
    qtApp();
    const int n = int(std::size(kSetInOffice));
    DocTable t(1, n, 25.0);
    for (int c = 0; c < n; ++c) {
        t.setColumnWidth(c, 1.0);
        t.cell(0, c).setText(u(kSetInOffice[c].text), DocFont{u("宋体"), kSetInOffice[c].points});
    }
    const std::vector<DocTable> one = docTablesByColumns(t, 0, 25.0);
    ASSERT_EQ(one.size(), 1u);
    for (int c = 0; c < n; ++c)
        EXPECT_GE(one[0].columnWidth(c) * TwipsPerCm, kSetInOffice[c].leastCell)
            << kSetInOffice[c].text << " at " << kSetInOffice[c].points << " pt";
}

TEST(TableColumns, ACellHoldsItsTextAsAReaderWithoutTheFaceSetsIt)
{
    // The canvas's cells are sized at the smallest size: 6 points.
    qtApp();
    for (const SetInOffice &c : kSetInOffice) {
        if (c.points != kSmallestTextPoints)
            continue;
        const CanvasFont font{u("宋体"), 9};
        EXPECT_GE(leastCellWidth(font, u(c.text)) - kCellAir, c.textWidth()) << c.text;
    }
}

TEST(DocColumns, AListBreaksOnlyAfterItsCommas)
{
    qtApp();
    EXPECT_EQ(docBreakableList(u("9,10,11")), u("9,\u200B10,\u200B11"));
    EXPECT_EQ(docBreakableList(u("12")), u("12"));
    DocCell cell;
    cell.font = DocFont{u("宋体"), 9};
    cell.setText(docBreakableList(u("9,10,11")));
    EXPECT_NEAR(docCellLongestWord(cell), setWidthCm(u("10,")), 1e-6);
    // Without the breaks the list is one figure, whole or broken anywhere.
    cell.setText(u("9,10,11"));
    EXPECT_NEAR(docCellLongestWord(cell), setWidthCm(u("9,10,11")), 1e-6);
    // A caption reads whole only where the cell holds all of it.
    cell.setText(u("120分以上"));
    EXPECT_NEAR(docCellLongestWord(cell), setWidthCm(u("120分以上")), 1e-6);
}

TEST(DocColumns, GoesOnOverAsManyTablesAsTheCanvasWould)
{
    // A heading column and 50 classes of "12/345": the pages and columns a
    // page of the canvas's computation for the same widths.
    qtApp();
    for (const double textWidth : {14.6, 17.0, 25.7}) {
        DocTable t(2, 51, textWidth);
        t.cell(0, 0).setText(u("名次段"));
        t.cell(1, 0).setText(u("1-24"));
        for (int c = 1; c <= 50; ++c) {
            t.cell(0, c).setText(QString::number(c) + u("班"));
            t.cell(1, c).setText(u("12/345"));
        }
        const std::vector<DocTable> parts = docTablesByColumns(t, 1, textWidth);
        const double head = docCellLongestWord(t.cell(0, 0)) + 0.5;
        const double least = docCellLongestWord(t.cell(1, 1)) + 0.5;
        const TableColumns cols =
            TableColumns::fit(50, 0, head * TwipsPerCm, textWidth * TwipsPerCm, least * TwipsPerCm);
        ASSERT_EQ(int(parts.size()), cols.pages) << textWidth;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(parts[p].cell(0, 0).text(), u("名次段"));
            EXPECT_LE(parts[p].width(), textWidth + 0.01);
            EXPECT_EQ(parts[p].cell(0, 1).text(), QString::number(cols.firstOf(int(p)) + 1) + u("班"));
            for (int c = 1; c < parts[p].columnCount(); ++c)
                EXPECT_GE(parts[p].columnWidth(c), least - 1e-9);
        }
    }
}

} // namespace
