#include "QtApp.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasLayout.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"
#include "platform/canvas/PageCheck.h"
#include "platform/ui/Messages.h"
#include "reports/framework/TableCells.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

// The dialog's line samples come as 1 (solid) or 3 (dotted); every table,
// framework helper or not, draws a sample the same way.
TEST(CanvasTable, EveryWayOfDrawingALineTakesTheSampleAlike)
{
    const struct {
        int sample;
        CanvasLineStyle drawn;
    } cases[] = {{1, CanvasLineStyle::Solid}, {3, CanvasLineStyle::Dot}, {2, CanvasLineStyle::Dash},
                 {0, CanvasLineStyle::Solid}, {6, CanvasLineStyle::Solid}};
    for (const auto &c : cases) {
        CanvasSection section(QStringLiteral("Detail"));
        const RptLineStyle sample{c.sample, 2, Qt::red};
        CanvasTable t(section);
        const CanvasLine &rule = t.rule(0, 0, 100, 0, RuleStyle::of(sample, 1));
        const CanvasShape &box = t.box(0, 0, 100, 100, RuleStyle::of(sample));
        const CanvasLine &inner = addInnerLine(section, sample, 0, 0, 100, 0);
        for (const CanvasLineStyle drawn : {rule.LineStyle, box.LineStyle, inner.LineStyle})
            EXPECT_EQ(drawn, c.drawn) << "sample " << c.sample;
        EXPECT_EQ(rule.LineWeight, 3);
        EXPECT_EQ(box.LineWeight, 2);
        EXPECT_EQ(inner.LineWeight, CanvasLine().LineWeight); // the inner rules keep the canvas's width
        EXPECT_EQ(inner.LineColor, QColor(Qt::red));
    }
}

TEST(CanvasTable, CellsTakeTheirStyleAsData)
{
    CanvasSection section(QStringLiteral("Detail"));
    RptTextStyle text;
    text.font.Name = QStringLiteral("黑体");
    text.font.Size = 14;
    text.font.Bold = true;
    text.color = Qt::blue;
    const CellStyle style = CellStyle::of(text).capAt(10).plain().aligned(CanvasAlign::Right).filled(Qt::yellow);
    const CanvasLabel &l = CanvasTable(section).cell(QStringLiteral("欧阳诸葛长长名字"), 100, 200, 300, 400, style);
    EXPECT_EQ(l.Font.Size, 10);
    EXPECT_FALSE(l.Font.Bold);
    EXPECT_EQ(l.Font.Name, QStringLiteral("黑体"));
    EXPECT_EQ(l.ForeColor, QColor(Qt::blue));
    EXPECT_EQ(l.Alignment, CanvasAlign::Right);
    EXPECT_EQ(l.VerticalAlignment, CanvasVAlign::Middle);
    EXPECT_EQ(l.BackStyle, CanvasBackStyle::Opaque);
    EXPECT_EQ(l.BackColor, QColor(Qt::yellow));
    EXPECT_EQ(QRectF(l.Left, l.Top, l.Width, l.Height), QRectF(100, 200, 300, 400));
    // A cap only lowers.
    EXPECT_EQ(CellStyle::of(text).capAt(20).font.Size, 14);
}

// Rows a one-page table would make lower than a line of text at the
// smallest size continue on further pages at that height.
TEST(CanvasTable, RowsTooLowForTheirTextContinueOnFurtherPages)
{
    qtApp();
    CanvasFont font;
    font.Name = QStringLiteral("宋体");
    font.Size = 10;
    const double lowest = TableRows::lowestRow(font);
    ASSERT_GT(lowest, 6 * 20 * 1.2); // a line at 6 pt and clearance to the rules
    ASSERT_LT(lowest, 6 * 20 * 1.6);

    const TableRows roomy = TableRows::fit(50, lowest + 1, 600, 10000, font);
    EXPECT_EQ(roomy.rowsPerPage, 50);
    EXPECT_EQ(roomy.pages, 1);
    EXPECT_EQ(roomy.rowHeight, lowest + 1);

    const TableRows tight = TableRows::fit(50, lowest / 2, 600, 600 + 20 * lowest + 1, font);
    EXPECT_EQ(tight.rowHeight, lowest);
    EXPECT_EQ(tight.rowsPerPage, 20);
    EXPECT_EQ(tight.pages, 3);

    // A page with no room for one row under the headings is refused, with
    // what it lacks; one row just fits.
    try {
        TableRows::fit(3, 1, 600, 500, font);
        ADD_FAILURE() << "a row was laid out below the page";
    } catch (const PageTooLow &e) {
        EXPECT_NEAR(e.shortfall, 100 + lowest, 0.01);
        EXPECT_EQ(e.part, QStringLiteral("表头和一行数据"));
    }
    EXPECT_EQ(TableRows::fit(3, 1, 600, 600 + lowest, font).rowsPerPage, 1);
    EXPECT_EQ(TableRows::fit(0, 1, 600, 500, font).pages, 1);
}

// What a cell needs at the smallest size: a line per line of its text,
// more where a line is wrapped in a narrow cell; a text spanning rows
// shares its need among them.
TEST(CanvasTable, RowsNeedWhatTheirTextsTakeAtTheSmallestSize)
{
    qtApp();
    CanvasFont font;
    font.Size = 12;
    const double line = TableRows::lowestRow(font);
    const double pitch = paintedLineHeight(CanvasFont{font.Name, kSmallestTextPoints});
    const QString name = QStringLiteral("欧阳诸葛长长名字"); // 8 ideographs: 960 twips at 6 pt
    // lines: as the painter wraps them in the cell; inRoom: as a row of
    // ruled cells holds them, wrapped within the room between the rules
    // once their ink is wider than it.
    const struct {
        QString text;
        double width;
        int lines, inRoom;
    } cases[] = {{QStringLiteral("98.5"), 600, 1, 1},
                 {name, 2000, 1, 1},
                 {name, 500, 2, 3},
                 {name, 250, 4, 8},
                 {QStringLiteral("语\r\n文"), 600, 2, 2},
                 {QStringLiteral("90%\n以上"), 600, 2, 2}};
    for (const auto &c : cases) {
        // The first line takes a row; each further one its pitch.
        EXPECT_NEAR(TableRows::lowestCell(font, c.text, c.width), line + (c.lines - 1) * pitch, 1)
            << c.text.toStdString();
        const double needed = line + (c.inRoom - 1) * pitch;
        RowsNeed need;
        need.note(font, c.text, c.width);
        EXPECT_NEAR(need.least, needed, 1) << c.text.toStdString();
        RowsNeed shared;
        shared.note(font, c.text, c.width, 2);
        EXPECT_NEAR(shared.least, needed / 2, 1) << c.text.toStdString();
    }
    RowsNeed none;
    none.note(font, QString(), 10);
    EXPECT_EQ(none.least, 0);
}

// A list of class numbers has no space to break at: the painter breaks it
// where its line breaking allows ("1," / "2,3,…,15" / ",16,…"), which took
// a line more than a count of characters per line, so a row sized by that
// count cut the list. The need is counted as the painter wraps.
TEST(CanvasTable, TheNeedCountsTheLinesThePainterPrints)
{
    qtApp();
    CanvasFont font;
    font.Size = 9;
    QStringList classes;
    for (int c = 1; c <= 50; ++c) {
        classes << QString::number(c);
        for (const double width : {1809.9, 1176.0, 700.0}) {
            const QString list = classes.join(QLatin1Char(','));
            PageItem item;
            item.kind = PageItemKind::Text;
            item.text = list;
            item.font = font;
            item.font.Size = kSmallestTextPoints;
            item.wordWrap = true;
            item.rect = QRectF(0, 0, width, 10000);
            const double printed = pagecheck::printedLines(item).size() * paintedLineHeight(item.font);
            const double clearance = TableRows::lowestRow(font) - paintedLineHeight(item.font);
            ASSERT_NEAR(TableRows::lowestCell(font, list, width), printed + clearance, 1)
                << list.toStdString() << " in " << width;
        }
    }
}

// A list set in a cell breaks only between its items, at the largest size
// at which its lines fit; a last line (a tie's value) stands on its own; an
// item wider than the cell leaves the cell to wrap it.
TEST(CanvasTable, AListInACellBreaksBetweenItsItems)
{
    qtApp();
    CanvasFont font;
    font.Size = 9;
    QStringList classes;
    for (int c = 1; c <= 20; ++c)
        classes << QString::number(c);
    const QStringList names = {QStringLiteral("李飞"), QStringLiteral("王小明"), QStringLiteral("张三丰"),
                               QStringLiteral("欧阳诸葛长长长长名字(12班)")};
    const struct {
        QStringList items;
        QString joiner, last;
        double width, height;
        double points; // the size chosen; 0: smaller than the cell's, the largest that fits
        bool wrapped;
    } cases[] = {
        {classes, QStringLiteral(","), {}, 5000, 300, 9, false},  // one line at the cell's size
        {classes, QStringLiteral(","), {}, 1200, 1000, 9, false}, // a few lines at that size
        {classes, QStringLiteral(","), {}, 1200, 520, 0, false},  // smaller, to fit the height
        {classes, QStringLiteral(","), {}, 1200, 100, 6, false},  // never below the smallest size
        {names.mid(0, 3), QStringLiteral(" "), QStringLiteral("150"), 2000, 600, 9, false},
        {names, QStringLiteral(" "), QStringLiteral("150"), 900, 2000, 9, true}, // the long name wraps
    };
    for (const auto &c : cases) {
        const ListInCell list = ListInCell::of(c.items, c.joiner, font, c.width, c.height, c.last);
        const std::string what = list.text.toStdString() + " in " + std::to_string(c.width);
        const auto fits = [&](double points) {
            CanvasFont f = font;
            f.Size = points;
            const ListInCell at = ListInCell::of(c.items, c.joiner, f, c.width, 1e9, c.last);
            return paintedBoxHeight(f, int(at.text.count(QStringLiteral("\r\n"))) + 1) <= c.height + 0.5;
        };
        if (c.points > 0) {
            EXPECT_EQ(list.font.Size, c.points) << what;
        } else {
            EXPECT_LT(list.font.Size, font.Size) << what;
            EXPECT_GT(list.font.Size, kSmallestTextPoints) << what;
            EXPECT_TRUE(fits(list.font.Size)) << what;
            EXPECT_FALSE(fits(list.font.Size + 0.25)) << what;
        }
        EXPECT_EQ(list.wrapped, c.wrapped) << what;
        QStringList lines = list.text.split(QStringLiteral("\r\n"));
        if (!c.last.isEmpty()) {
            EXPECT_EQ(lines.takeLast(), c.last) << what;
        }
        // Every item whole and in order, a line ending only after a joiner.
        EXPECT_EQ(lines.join(c.joiner.trimmed().isEmpty() ? c.joiner : QString()), c.items.join(c.joiner)) << what;
        for (const QString &line : lines) {
            if (!c.wrapped) {
                EXPECT_LE(paintedTextWidth(list.font, line), c.width + 0.5) << what;
            }
        }
    }
}

// A name kept whole: a 10-character head teacher's name in a class column
// of 20 classes on A4 upright (377 x 280 twips) printed its middle six
// characters at 6 points, first and last cut. It now prints whole, in a
// few lines, smaller if need be, but never below the smallest print: a box
// that cannot hold it even so leaves it at that size, and the page check
// finds it taller than its box, so the page is refused rather than printed
// at 5.75 points. A name that fits with the air to its rules either side
// keeps its size.
TEST(CanvasTable, ANameKeptWholePrintsWholeInItsCell)
{
    qtApp();
    const struct {
        QString text;
        double width, height;
        double size; // the size it keeps, 0 when smaller
        int lines;   // at most
        bool fits;   // false: at the smallest size, and the check finds it
    } cases[] = {{QStringLiteral("诸葛欧阳长长长长老师"), 377.8, 280, kSmallestTextPoints, 4, false},
                 {QStringLiteral("诸葛欧阳长长长长老师"), 377.8, 560, 0, 4, true},
                 {QStringLiteral("诸葛欧阳长长长长老师"), 2400, 280, 9, 1, true},
                 {QStringLiteral("王明"), 420, 280, 9, 1, true},
                 // Two characters at 9 points fill all but 18 twips of the
                 // cell: set smaller, to keep the air to its rules.
                 {QStringLiteral("王明"), 377.8, 280, 0, 1, true},
                 // Three at 7.5 points filled all but 10 twips of a class
                 // column, their ink touching its rule.
                 {QStringLiteral("谢天琪"), 460, 280, 0, 1, true},
                 {QStringLiteral("欧阳诸葛长长名字(31班)\n司马欧阳长长长名字(20班)\n蒋明晓(41班)"), 900, 400,
                  kSmallestTextPoints, 6, false}};
    for (const auto &c : cases) {
        ReportCanvas canvas;
        CellStyle style;
        style.font.Size = 9;
        CanvasTable(canvas.Detail()).cell(c.text, 100, 100, c.width, c.height, style.keptWhole());
        const CanvasPages &pages = canvas.run();
        ASSERT_EQ(pages.count(), 1);
        const PageItem *printed = nullptr;
        for (const PageItem &item : pages.pages[0].items)
            if (item.kind == PageItemKind::Text && item.text == c.text)
                printed = &item;
        ASSERT_TRUE(printed) << c.text.toStdString();
        EXPECT_EQ(pagecheck::faults(pages).empty(), c.fits) << c.text.toStdString();
        EXPECT_EQ(pagecheck::checkPages(pages).whole, c.fits) << c.text.toStdString();
        EXPECT_LE(pagecheck::printedLines(*printed).size(), c.lines) << c.text.toStdString();
        EXPECT_GE(printed->font.Size, kSmallestTextPoints) << c.text.toStdString();
        if (c.size > 0)
            EXPECT_EQ(printed->font.Size, c.size) << c.text.toStdString();
        else
            EXPECT_LT(printed->font.Size, 9) << c.text.toStdString();
    }
}

// The page check's rules: a rule or a box's side whose stroke, at its
// drawn width, reaches into a text's painted glyphs is a fault. The border
// of the text's own box is no exception: at a row as low as its text's
// pitch, the rule runs through the glyphs' bottoms; a bracket reaches
// lower still.
TEST(CanvasTable, APageCheckFindsARuleThroughAText)
{
    qtApp();
    PageItem text;
    text.text = QStringLiteral("一二三四");
    text.font.Size = 10;
    text.rect = QRectF(1000, 1000, 1200, 200); // wider than its lines, which start at its left
    const QRectF ink = pagecheck::inkBox(text);
    ASSERT_NEAR(ink.left(), 1000, 0.01);
    ASSERT_LT(ink.right(), 1900);
    const QRectF glyphs = pagecheck::glyphBox(text);
    ASSERT_EQ(glyphs.top(), ink.top()); // the ideographs keep to their em box
    ASSERT_EQ(glyphs.bottom(), ink.bottom());
    ASSERT_GT(glyphs.left(), ink.left()); // and inside their advance
    ASSERT_LT(glyphs.right(), ink.right());
    PageItem bracketed = text;
    bracketed.text = QStringLiteral("(表一)");
    ASSERT_GT(pagecheck::glyphBox(bracketed).bottom(), 1200 + 10); // a bracket's tail does not
    const double right = glyphs.right(), middle = ink.center().y(), below = glyphs.bottom();
    const struct {
        const char *what;
        QLineF line;
        double weight;
        bool shape; // the line is the left side of a box
        bool fault;
        bool bracketed = false; // on "(表一)" rather than "一二三四"
    } cases[] = {
        {"down through the middle", {1400, 900, 1400, 1300}, 1, false, true},
        {"across through the middle", {0, middle, 3000, middle}, 1, false, true},
        {"the box's own left side, a wide stroke", {1000, 900, 1000, 1300}, 3, false, true},
        {"the box's own top", {0, 1000, 3000, 1000}, 1, false, true},
        {"the box's own bottom, through the glyphs' bottoms", {0, 1200, 3000, 1200}, 1, false, true},
        {"a thin stroke just below the glyphs", {0, below + 8.5, 3000, below + 8.5}, 1, false, false},
        {"a wide stroke just below the glyphs", {0, below + 8.5, 3000, below + 8.5}, 3, false, true},
        {"a box's side through the text", {1400, 900, 1400, 1300}, 1, true, true},
        {"just below the ideographs", {0, 1208.5, 3000, 1208.5}, 1, false, false},
        {"there, through a bracket's tail", {0, 1208.5, 3000, 1208.5}, 1, false, true, true},
        {"inside the box, clear of the lines", {1950, 900, 1950, 1300}, 3, false, false},
        {"a thin stroke a point right of the lines", {right + 15, 900, right + 15, 1300}, 1, false, false},
        {"a wide stroke a point right of the lines", {right + 15, 900, right + 15, 1300}, 3, false, true},
        {"a thin stroke touching the last character", {right + 5, 900, right + 5, 1300}, 1, false, true},
        {"ending short of the text", {0, middle, 995, middle}, 3, false, false},
        {"a rule of the least width", {1400, 900, 1400, 1300}, 0, false, true},
        {"aslant, as a heading's diagonal", {900, 900, 2300, 1300}, 1, false, false},
    };
    for (const auto &c : cases) {
        CanvasPages pages;
        pages.pages.resize(1);
        pages.pages[0].items.push_back(c.bracketed ? bracketed : text);
        PageItem rule;
        rule.lineWeight = c.weight;
        if (c.shape) {
            rule.kind = PageItemKind::Shape;
            rule.rect = QRectF(c.line.p1(), QPointF(2600, c.line.y2()));
        } else {
            rule.kind = PageItemKind::Line;
            rule.line = c.line;
        }
        pages.pages[0].items.push_back(rule);
        EXPECT_EQ(pagecheck::rulesThroughTexts(pages).size(), c.fault ? 1u : 0u) << c.what;
    }
}

// A list's heading row: captions at 9 pt in a row of 280 twips, the rule
// under the headings 10 twips above its foot. Every face the font dialog
// lists sets them on the em box of the CJK faces the row was made for; set
// on their own ascent and descent (Noto Sans CJK JP, the glyphs of 黑体,
// 1.45 em; Nimbus Sans 1.38 em), the captions reached the rule.
TEST(CanvasTable, HeadingsInEveryFaceOfTheListKeepClearOfTheRuleUnderTheirRow)
{
    qtApp();
    const QStringList faces = fontDialogFaces();
    ASSERT_GT(faces.size(), 3);
    QStringList through;
    for (const QString &face : faces) {
        for (const bool bold : {false, true}) {
            ReportCanvas rpt;
            CanvasTable t(rpt.Detail());
            CellStyle style;
            style.font = CanvasFont{face, 9};
            style.font.Bold = bold;
            t.cell(QStringLiteral("编号"), 100, 100, 1250, 280, style);
            t.cell(QStringLiteral("Jiang(3)"), 1350, 100, 1250, 280, style);
            t.rule(100, 370, 2600, 370, RuleStyle::canvasDefault());
            const pagecheck::PageVerdict v = pagecheck::checkPages(rpt.run());
            if (!v.whole)
                through << face + (bold ? QStringLiteral(" bold: ") : QStringLiteral(": "))
                               + QString::fromStdString(v.fault);
        }
    }
    EXPECT_TRUE(through.isEmpty()) << through.join(QLatin1Char('\n')).toStdString();
}

// A table of 6 pt rows as low as their line pitch: the rules between the
// rows run through the bottoms of 字, 泽, 英 and the figures. Rows of the
// height the table builder gives them hold the same texts clear, in every
// face the dialogs offer.
TEST(CanvasTable, RowsHoldTheirTextClearOfTheRules)
{
    qtApp();
    const QStringList texts = {QStringLiteral("字泽英"), QStringLiteral("113"), QStringLiteral("↓43.5"),
                               QStringLiteral("(表一)")};
    for (const QString &face : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")}) {
        for (const bool bold : {false, true}) {
            CanvasFont font{face, kSmallestTextPoints};
            font.Bold = bold;
            const std::string what = face.toStdString() + (bold ? " bold" : "");
            const auto rulesThrough = [&](double rowHeight) {
                ReportCanvas rpt;
                CanvasTable t(rpt.Detail());
                CellStyle style;
                style.font = font;
                for (int r = 0; r < texts.size(); ++r) {
                    t.cell(texts[r], 0, r * rowHeight, 1500, rowHeight, style);
                    t.rule(0, r * rowHeight, 1500, r * rowHeight, RuleStyle::canvasDefault());
                }
                t.box(0, 0, 1500, texts.size() * rowHeight, RuleStyle::canvasDefault());
                return pagecheck::rulesThroughTexts(rpt.run()).size();
            };
            EXPECT_EQ(rulesThrough(paintedLineHeight(font)), size_t(texts.size())) << what;
            EXPECT_EQ(rulesThrough(TableRows::lowestRow(font)), 0u) << what;
        }
    }
}

// A text in a cell ruled round: set to fill its cell (a class caption in a
// narrow column, a heading in a low row), the rules down its sides or along
// its top and bottom touch its glyphs; a cell between rules sets it smaller,
// down to the smallest size, until it keeps clear of them.
TEST(CanvasTable, ACellBetweenRulesKeepsItsTextClearOfThem)
{
    qtApp();
    const struct {
        const char *what;
        QString text;
        double size, width, height;
        bool touchesAsItFills; // without the rules' clearance
    } cases[] = {
        {"a class caption filling its column", QStringLiteral("二十一班"), 8.5, 680, 280, true},
        {"a heading with brackets in a low row", QStringLiteral("(前1名)"), 13, 1500, 280, true},
        {"two lines in a row of two", QStringLiteral("十一班\r\n(理)"), 14, 800, 560, true},
        {"a short figure with room", QStringLiteral("7"), 9, 680, 280, false},
        {"too wide even at the smallest size", QStringLiteral("二十一班"), 9, 300, 280, false},
    };
    for (const auto &c : cases) {
        const auto laid = [&](bool ruled, double *size) {
            ReportCanvas rpt;
            CanvasTable t(rpt.Detail());
            CellStyle style;
            style.font.Size = c.size;
            t.box(100, 100, c.width, c.height, RuleStyle::canvasDefault());
            t.cell(c.text, 100, 100, c.width, c.height, style.betweenRules(ruled));
            const CanvasPages pages = rpt.run();
            for (const PageItem &item : pages.pages[0].items)
                if (item.kind == PageItemKind::Text && item.text == c.text)
                    *size = item.font.Size;
            return pagecheck::rulesThroughTexts(pages).size();
        };
        double asItFills = 0, clear = 0;
        EXPECT_EQ(laid(false, &asItFills) > 0, c.touchesAsItFills) << c.what;
        const size_t through = laid(true, &clear);
        CanvasFont smallest = CellStyle().font;
        smallest.Size = kSmallestTextPoints;
        if (c.width - kCellAir < paintedTextWidth(smallest, c.text)) {
            EXPECT_EQ(clear, kSmallestTextPoints) << c.what; // then the canvas wraps it
            continue;
        }
        EXPECT_EQ(through, 0u) << c.what;
        EXPECT_LE(clear, c.size) << c.what;
        if (!c.touchesAsItFills) {
            EXPECT_EQ(clear, c.size) << c.what; // no smaller than it must
        }
    }
}

// A text set to a side of its cell keeps half the cell's air from the rule
// on that side, as a centred one does, even where it fills the cell: the
// first stroke of "一科不及格比例" ran into the frame at the left.
TEST(CanvasTable, ATextSetToASideKeepsItsAirFromThatRule)
{
    qtApp();
    const struct {
        const char *what;
        QString text;
        double width;
        CanvasAlign align;
        bool whole;
    } cases[] = {
        {"a summary caption at the left", QStringLiteral("一科不及格比例"), 2070, CanvasAlign::Left, false},
        {"a caption filling its cell at the left", QStringLiteral("三科以上不及格比例"), 1000, CanvasAlign::Left, false},
        {"a figure at the right", QStringLiteral("100.00"), 600, CanvasAlign::Right, false},
        {"a name kept whole at the left", QStringLiteral("欧阳诸葛长长名字"), 1300, CanvasAlign::Left, true},
        {"a name kept whole at the right", QStringLiteral("欧阳诸葛长长名字"), 1300, CanvasAlign::Right, true},
    };
    for (const auto &c : cases) {
        ReportCanvas rpt;
        CanvasTable t(rpt.Detail());
        CellStyle style;
        style.font.Size = 10;
        style.aligned(c.align).betweenRules();
        style.keptWhole(c.whole);
        t.box(100, 100, c.width, 280, RuleStyle::canvasDefault());
        t.cell(c.text, 100, 100, c.width, 280, style);
        const CanvasPages pages = rpt.run();
        QRectF ink, cell;
        for (const PageItem &item : pages.pages[0].items) {
            if (item.kind == PageItemKind::Text && item.text == c.text)
                ink = pagecheck::glyphBox(item);
            if (item.kind == PageItemKind::Shape)
                cell = item.rect;
        }
        ASSERT_FALSE(ink.isNull()) << c.what;
        EXPECT_GE(ink.left() - cell.left(), kCellAir / 2 - 1) << c.what;
        EXPECT_GE(cell.right() - ink.right(), kCellAir / 2 - 1) << c.what;
        EXPECT_TRUE(pagecheck::rulesThroughTexts(pages).empty()) << c.what;
    }
}

// A name whose ink at the smallest size is wider than the room between its
// cell's rules (wide ideographs in a cell hardly wider than they are): the
// row RowsNeed gives it holds its lines wrapped within that room, clear of
// the rules down its sides; in a row of one line it stays as it was set.
TEST(CanvasTable, ALongNameWrapsWithinItsCellsRoomInTheRowItNeeds)
{
    qtApp();
    for (const QString &face : {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")}) {
        for (const QString &name : {QStringLiteral("怡孙苏贾黄梁强龚"), QStringLiteral("苏贾黄梁强龚灏贺顾杰")}) {
            const CanvasFont font{face, 9};
            CanvasFont smallest = font;
            smallest.Size = kSmallestTextPoints;
            const double width = paintedTextWidth(smallest, name) + 4;
            const std::string what = (face + u(" ") + name).toStdString();
            ASSERT_FALSE(inkInsideRoom(smallest, name, width, false)) << what;
            RowsNeed need;
            need.note(font, name, width);
            const auto laid = [&](double height, bool *wrapped) {
                ReportCanvas rpt;
                CanvasTable t(rpt.Detail());
                CellStyle style;
                style.font = font;
                t.box(100, 100, width, height, RuleStyle::canvasDefault());
                *wrapped = t.cell(name, 100, 100, width, height, style.betweenRules()).WordWrap;
                const CanvasPages pages = rpt.run();
                return pagecheck::faultText(pagecheck::rulesThroughTexts(pages)) + pagecheck::faultText(pagecheck::faults(pages));
            };
            bool wrapped = false;
            EXPECT_GT(need.least, TableRows::lowestRow(font)) << what;
            EXPECT_EQ(laid(need.least, &wrapped), "") << what;
            EXPECT_TRUE(wrapped) << what;
            laid(TableRows::lowestRow(font), &wrapped);
            EXPECT_FALSE(wrapped) << what;
        }
    }
}

// A figure read as one: a sign or arrow, the number, its percent sign and
// a range's two ends. Wrapped inside, it reads as other figures; a caption
// set on two lines at its range sign, or wrapped beside a figure, does not.
// A figure run on to a word, as a name and its score are ("WMWMWMWMWM100"),
// has no place to break but anywhere: the painter ends the line before the
// figure, and the check reads the lines as it prints them.
TEST(CanvasTable, APageCheckFindsAFigureBrokenOverTwoLines)
{
    qtApp();
    CanvasFont font{u("宋体"), kSmallestTextPoints};
    const auto width = [&](const QString &s) { return paintedTextWidth(font, s) + 1; };
    const struct {
        QString text;
        double width;
        bool wrap;
        QStringList lines; // as printed
        bool broken;
    } cases[] = {
        {u("↓43.5"), width(u("↓43.")), true, {u("↓43."), u("5")}, true},
        {u("446.5"), width(u("446.")), true, {u("446."), u("5")}, true},
        {u("57.14%"), width(u("57.14")), true, {u("57.14"), u("%")}, true},
        {u("139.9～130"), width(u("139.9")), true, {}, true},
        {u("↓43.5"), width(u("↓43.5")), true, {u("↓43.5")}, false},
        {u("139.9\n～130"), width(u("～1300")), true, {u("139.9"), u("～130")}, false},
        {u("139.9~\n130"), width(u("139.9~")), true, {u("139.9~"), u("130")}, false},
        {u("语文 98.5"), width(u("语文 9")), true, {u("语文"), u("98.5")}, false},
        {u("↓43.5"), 10, false, {u("↓43.5")}, false}, // not wrapped: cut, another check's
        {u("WMWMWMWMWM100"), width(u("WMWMWMWMWM1")), true, {u("WMWMWMWMWM"), u("100")}, false},
        {u("WMWMWMWMWM100"), width(u("WMWMWMWMWM10")), true, {u("WMWMWMWMWM"), u("100")}, false},
        {u("Smith98.5"), width(u("Smith98")), true, {u("Smith"), u("98.5")}, false},
        {u("欧阳诸葛长97"), width(u("欧阳诸葛长9")), true, {u("欧阳诸葛长"), u("97")}, false},
        // A word too long for a line of its own still breaks anywhere.
        {u("WMWMWMWMWM100"), width(u("WMWMW")), true, {u("WMWMW"), u("MWMWM"), u("100")}, false},
    };
    for (const auto &c : cases) {
        PageItem item;
        item.text = c.text;
        item.font = font;
        item.wordWrap = c.wrap;
        item.rect = QRectF(0, 0, c.width, 2000);
        if (!c.lines.isEmpty())
            ASSERT_EQ(pagecheck::printedLines(item), c.lines) << c.text.toStdString();
        else
            ASSERT_GT(pagecheck::printedLines(item).size(), 1) << c.text.toStdString();
        if (c.wrap && !c.text.contains(QLatin1Char('\n'))) {
            EXPECT_EQ(paintedLineCount(font, c.text, c.width), pagecheck::printedLines(item).size())
                << c.text.toStdString();
        }
        CanvasPages pages;
        pages.pages.resize(1);
        pages.pages[0].items.push_back(item);
        EXPECT_EQ(pagecheck::brokenNumbers(pages).size(), c.broken ? 1u : 0u) << c.text.toStdString();
    }
}

// Two figures side by side with no room between them read as one
// ("270.5248.7"); a quarter of an em apart, or beside a word, or on
// another line, they read as two.
TEST(CanvasTable, APageCheckFindsFiguresThatReadAsOne)
{
    qtApp();
    const CanvasFont font{QStringLiteral("宋体"), 10}; // an em of 200 twips
    const auto text = [&](const QString &s, double left, double top, CanvasAlign align) {
        PageItem item;
        item.text = s;
        item.font = font;
        item.align = align;
        item.rect = QRectF(left, top, 1000, 200);
        return item;
    };
    const struct {
        const char *what;
        QString second;
        double left, top;
        bool one;
    } cases[] = {
        {"touching", QStringLiteral("248.7"), 1000, 0, true},
        {"a hair apart", QStringLiteral("248.7"), 1030, 0, true},
        {"a quarter em apart", QStringLiteral("248.7"), 1051, 0, false},
        {"an arrowed figure touching", QStringLiteral("↑13.8"), 1000, 0, true},
        {"a word touching", QStringLiteral("名次"), 1000, 0, false},
        {"on the next line", QStringLiteral("248.7"), 1000, 200, false},
    };
    for (const auto &c : cases) {
        CanvasPages pages;
        pages.pages.resize(1);
        pages.pages[0].items = {text(QStringLiteral("270.5"), 0, 0, CanvasAlign::Right),
                                text(c.second, c.left, c.top, CanvasAlign::Left)};
        EXPECT_EQ(pagecheck::figuresTooClose(pages).size(), c.one ? 1u : 0u) << c.what;
    }
}

// A table continued on a later page gets its frame and headings there:
// copies moved down, without the names the first page's controls carry.
TEST(CanvasTable, RepeatLowerCopiesWhatItIsGiven)
{
    CanvasSection section(QStringLiteral("Detail"));
    const CanvasTable t(section);
    t.box(100, 100, 5000, 4000, RuleStyle::canvasDefault(), QStringLiteral("frame"));
    t.cell(QStringLiteral("班级"), 100, 100, 800, 280, CellStyle(), QStringLiteral("head"));
    t.rule(100, 380, 5100, 380, RuleStyle::canvasDefault());
    t.cell(QStringLiteral("一班"), 100, 380, 800, 280, CellStyle());
    t.repeatLower(5000, [](const CanvasControl &c) {
        return CanvasTable::extent(c).first < 380 || c.kind() == CanvasControlKind::Line;
    });
    ASSERT_EQ(section.count(), 7);
    const auto &box = static_cast<const CanvasShape &>(section.at(4));
    EXPECT_EQ(box.Top, 5100);
    EXPECT_EQ(box.Height, 4000);
    EXPECT_TRUE(box.Name.isEmpty());
    const auto &head = static_cast<const CanvasLabel &>(section.at(5));
    EXPECT_EQ(head.Caption, QStringLiteral("班级"));
    EXPECT_EQ(head.Top, 5100);
    const auto &rule = static_cast<const CanvasLine &>(section.at(6));
    EXPECT_EQ(std::make_pair(rule.Y1, rule.Y2), std::make_pair(5380.0, 5380.0));
    EXPECT_EQ(section.label(QStringLiteral("head")), &section.at(1));
    EXPECT_EQ(CanvasTable::extent(section.at(3)), std::make_pair(380.0, 660.0));
}

// The subject blocks of the quality tables: all on one page while their
// rows are high enough, else whole blocks a few to a page, else each block
// in near-equal pieces a page each. Every row of every block is placed
// once, at least `least` high, inside the part of its page for the blocks.
TEST(CanvasTable, SubjectBlocksContinueWholeOrInPieces)
{
    const double span = 16000, least = 250;
    const struct {
        const char *why;
        int blocks, rows;
        float body;
        int pages;
        bool split;
    } cases[] = {
        {"4 blocks of 13 rows of 250: one page", 4, 13, 13000, 1, false},
        {"13 rows of 250 hold a block; three to a page of 10000", 4, 13, 10000, 2, false},
        {"one block to a page of exactly 13 rows", 3, 13, 3250, 3, false},
        {"14 rows into 12 a page: pieces of 7", 3, 14, 3000, 6, true},
        {"13 rows into 5 a page: pieces of 4, 4 and 5, not 5, 5 and 3", 2, 13, 1300, 6, true},
        {"one row a page", 1, 9, 260, 9, true},
        {"no block", 0, 9, 3000, 1, false},
    };
    for (const auto &c : cases) {
        const SubjectBlocks b = SubjectBlocks::fit(c.blocks, c.rows, c.body, least, span);
        EXPECT_EQ(b.pages, c.pages) << c.why;
        EXPECT_EQ(b.split, c.split) << c.why;
        if (c.blocks * c.rows * least > c.body) {
            EXPECT_GE(b.rowHeight + 0.01, least) << c.why;
        }
        std::set<int> pagesUsed;
        for (int k = 0; k < c.blocks; ++k) {
            int next = 0, most = 0, fewest = c.rows;
            for (const SubjectBlocks::Piece &p : b.of(k)) {
                EXPECT_EQ(p.block, k) << c.why;
                EXPECT_EQ(p.first, next) << c.why << ": rows left out or placed twice";
                next = p.first + p.count;
                most = std::max(most, p.count);
                fewest = std::min(fewest, p.count);
                const int page = int(std::floor((p.top - 1220) / span + 1e-6));
                pagesUsed.insert(page);
                const double bodyTop = page * span + 1220;
                EXPECT_GE(p.top, bodyTop - 0.5) << c.why;
                EXPECT_LE(p.top + b.height(p), bodyTop + c.body + 0.5) << c.why << ": past the page's part";
                for (int r = p.first; r < next; ++r)
                    EXPECT_NEAR(b.rowTop(k, r), p.top + (r - p.first) * b.rowHeight, 0.01) << c.why;
            }
            EXPECT_EQ(next, c.rows) << c.why;
            EXPECT_LE(most - fewest, 1) << c.why << ": a piece left with a row or two";
        }
        if (c.blocks > 0) {
            EXPECT_EQ(int(pagesUsed.size()), c.pages) << c.why;
        }
    }
    // Not one row in the part: the page is refused with what it lacks.
    try {
        SubjectBlocks::fit(2, 9, 200, least, span);
        ADD_FAILURE() << "a row was laid out below the page";
    } catch (const PageTooLow &e) {
        EXPECT_NEAR(e.shortfall, 50, 0.01);
    }
}

// Nothing prints past the margins: a text's glyphs (not its box, which may
// run on unpainted), a rule or a box's side outside the sheet's printable
// area is a fault of the page check, past a side wanting width and past
// the foot height. A4 with margins of an inch leaves 9026 twips across.
TEST(CanvasTable, APageCheckFindsWhatPrintsPastTheMargins)
{
    qtApp();
    enum Kind { Text, Rule, Box };
    const struct {
        const char *what;
        Kind kind;
        double x, y, w, h; // a rule from (x, y) to (x + w, y + h)
        bool whole;
        bool wantsHeight;
    } cases[] = {
        {"a text well inside", Text, 100, 100, 600, 280, true, false},
        {"a text whose box runs past but whose glyphs stop inside", Text, 8000, 100, 2000, 280, true, false},
        {"a text printed past the right margin", Text, 8800, 100, 600, 280, false, false},
        {"a text printed left of the left margin", Text, -400, 100, 600, 280, false, false},
        {"a rule from margin to margin", Rule, 0, 100, 9026, 0, true, false},
        {"a rule past the right margin", Rule, 0, 100, 9300, 0, false, false},
        {"a rule down past the foot", Rule, 100, 100, 0, 20000, false, true},
        {"a box left of the left margin", Box, -300, 100, 2000, 600, false, false},
        {"a box inside", Box, 0, 100, 9026, 600, true, false},
    };
    for (const auto &c : cases) {
        ReportCanvas canvas;
        const CanvasTable table(canvas.Detail());
        CellStyle style;
        style.font.Size = 9;
        if (c.kind == Text)
            table.cell(QStringLiteral("语文"), c.x, c.y, c.w, c.h, style.aligned(CanvasAlign::Left));
        else if (c.kind == Rule)
            table.rule(c.x, c.y, c.x + c.w, c.y + c.h, RuleStyle::canvasDefault());
        else
            table.box(c.x, c.y, c.w, c.h, RuleStyle::canvasDefault());
        const CanvasPages &pages = canvas.run();
        ASSERT_GE(pages.count(), 1) << c.what;
        EXPECT_EQ(pagecheck::pastMargins(pages).empty(), c.whole) << c.what;
    }
}
