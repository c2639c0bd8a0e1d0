// The one-page block table of the detail sheets, with columns split into
// any number of captioned cells.
#include "CanvasProbe.h"
#include "TestSupport.h"

#include "QtApp.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/PageCheck.h"
#include "reports/scoredetail/BlockSheet.h"

#include <map>


namespace {

// The vertical rules that start under head row 1: the splits of the cells.
std::vector<double> splitsOf(const CanvasSection &s, double rowHeight)
{
    std::vector<double> xs;
    for (const CanvasLine *l : controlsOf<CanvasLine>(s, CanvasControlKind::Line))
        if (l->X1 == l->X2 && std::abs(l->Y1 - (rowHeight + 110)) < 0.5)
            xs.push_back(l->X1);
    return xs;
}

BlockSheetStyle plainStyle()
{
    BlockSheetStyle st;
    st.frame = {1, 2, Qt::black};
    st.rules = {3, 1, Qt::blue};
    return st;
}

// A page of 10,000 by 8,000 twips with margins of 500 all round.
void setSmallPage(ReportCanvas &r)
{
    CanvasPageSettings &ps = r.PageSettings;
    ps.PaperWidth = 10000;
    ps.PaperHeight = 8000;
    ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 500;
    r.PrintWidth = 9000;
}

TEST(BlockSheet, ColumnsSplitIntoTheirCaptionedCells)
{
    qtApp();
    // One single column and one split column on 9000 twips: columns of 4500.
    const struct {
        QStringList parts;
        QStringList cells;
        std::vector<double> splits; // x of the rules between the cells
    } cases[] = {
        {{u("原始"), u("标准")}, {u("50"), u("536.1")}, {4600 + 2250}},
        {{u("上次"), u("本次"), u("升降")}, {u("80"), u("90"), u("↑10")}, {4600 + 1500, 4600 + 3000}},
        {{u("①"), u("②"), u("③"), u("本次")}, {u("1"), u("2"), u("3"), u("4")}, {4600 + 1125, 4600 + 2250, 4600 + 3375}},
    };
    for (const auto &c : cases) {
        ReportCanvas r;
        const std::vector<BlockColumn> columns{{u("姓名"), {}}, {u("语文"), c.parts}};
        const std::vector<BlockRow> rows{{{u("张三")}, c.cells}};
        layBlockSheet(r.Detail(), columns, rows, {.colsPerPage = 1, .printWidth = 9000, .printHeight = 15000}, plainStyle());
        const CanvasSection &d = r.Detail();
        const double sub = 4500.0 / c.parts.size();

        EXPECT_EQ(labelAt(d, 4600, 100)->Caption, u("语文"));
        EXPECT_EQ(labelAt(d, 4600, 100)->Width, 4500);
        for (int m = 0; m < c.parts.size(); ++m) {
            const CanvasLabel *head = labelAt(d, 4600 + m * sub, 380);
            ASSERT_TRUE(head) << c.parts[m].toStdString();
            EXPECT_EQ(head->Caption, c.parts[m]);
            EXPECT_NEAR(head->Width, sub, 1e-6);
            const CanvasLabel *cell = labelAt(d, 4600 + m * sub, 660);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->Caption, c.cells[m]);
            EXPECT_NEAR(cell->Width, sub, 1e-6);
        }
        EXPECT_EQ(splitsOf(d, 280), c.splits) << c.parts.join(u(",")).toStdString();
        EXPECT_EQ(labelAt(d, 100, 380), nullptr) << "head row 2 stays empty under a single column";
        EXPECT_EQ(labelAt(d, 100, 660)->Width, 4500);
        EXPECT_EQ(labelAt(d, 100, 660)->Caption, u("张三"));
    }
}

TEST(BlockSheet, LineStylesAndMissingCells)
{
    qtApp();
    // Three rows in two blocks (two and one); a row given too few texts.
    const std::vector<BlockColumn> columns{{u("总分"), {u("上次"), u("本次"), u("升降")}}};
    const std::vector<BlockRow> rows{{{u("1"), u("2"), u("3")}}, {{u("4")}}, {}};
    const struct {
        std::optional<RptLineStyle> rowRules;
        bool noRules;
        int lines;       // every rule laid out
        int styledRows;  // rules under rows with the row style
    } cases[] = {
        {std::nullopt, false, 2 * 4 + 3, 0},        // per block: 2 splits, 2 head rules; a rule per row
        {RptLineStyle{3, 2, Qt::red}, false, 11, 3}, // the row rules take their own style
        {RptLineStyle{3, 2, Qt::red}, true, 0, 0},   // frames only
    };
    for (const auto &c : cases) {
        ReportCanvas r;
        BlockSheetStyle st = plainStyle();
        st.rowRules = c.rowRules;
        st.noRules = c.noRules;
        layBlockSheet(r.Detail(), columns, rows, {.colsPerPage = 2, .printWidth = 9000, .printHeight = 15000}, st);
        const CanvasSection &d = r.Detail();
        const auto frames = controlsOf<CanvasShape>(d, CanvasControlKind::Shape);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1]->Left, 4650);
        EXPECT_EQ(frames[0]->LineWeight, 2);
        const auto lines = controlsOf<CanvasLine>(d, CanvasControlKind::Line);
        EXPECT_EQ(int(lines.size()), c.lines);
        int styled = 0;
        std::vector<bool> rowVisible;
        for (const CanvasLine *l : lines) {
            const bool underRow = l->Y1 == l->Y2 && l->Y1 > 2 * 280 + 100;
            if (!underRow) {
                EXPECT_EQ(l->LineStyle, CanvasLineStyle(3));
                EXPECT_EQ(l->LineColor, QColor(Qt::blue));
                continue;
            }
            rowVisible.push_back(l->Visible);
            if (l->LineColor == QColor(Qt::red) && l->LineWeight == 2)
                ++styled;
        }
        EXPECT_EQ(styled, c.styledRows);
        if (!c.noRules) {
            EXPECT_EQ(rowVisible, (std::vector<bool>{true, false, false})) << "the frame closes each block";
        }
        // Row 2 has one text of three, row 3 none: empty cells all the same.
        EXPECT_EQ(labelAt(d, 100, 940)->Caption, u("4"));
        EXPECT_EQ(labelAt(d, 1600, 940)->Caption, QString());
        EXPECT_EQ(labelAt(d, 4650 + 3000, 660)->Caption, QString());
    }

    ReportCanvas empty;
    layBlockSheet(empty.Detail(), columns, {}, {.colsPerPage = 2, .printWidth = 9000, .printHeight = 15000},
                  plainStyle());
    EXPECT_EQ(empty.Detail().count(), 0) << "no rows: no frame, no captions";
}

// A class too long for the page at rows of one line of the smallest print
// continues on further pages, each with both head rows; every student is
// printed once, in order, and no text is cut or overprinted.
TEST(BlockSheet, RowsTooLowForTheirTextContinueWithTheirHeads)
{
    qtApp();
    const std::vector<BlockColumn> columns{{u("姓名"), {}}, {u("语文"), {u("原始"), u("标准")}}};
    for (int blocks : {1, 2}) {
        ReportCanvas r;
        setSmallPage(r);
        r.PageHeader().Height = 1000;
        r.PageFooter().Height = 1000;
        const int n = 120;
        std::vector<BlockRow> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({{QStringLiteral("生%1").arg(i)}, {QString::number(i), u("512.5")}});
        BlockSheetStyle st = plainStyle();
        st.text.font = {u("宋体"), 9};
        // Two blocks of 60 rows in 4800 twips: rows of 77 twips on one page.
        layBlockSheet(r.Detail(), columns, rows, {.colsPerPage = blocks, .printWidth = 9000, .printHeight = 4800}, st);

        const CanvasPages pages = r.run();
        ASSERT_GT(pages.count(), 1) << blocks;
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "") << blocks;
        std::map<QString, int> seen;
        int last = 0;
        for (int p = 0; p < pages.count(); ++p) {
            int heads = 0, subHeads = 0;
            for (const PageItem &item : pages.pages[size_t(p)].items) {
                if (item.kind != PageItemKind::Text)
                    continue;
                heads += item.text == u("姓名");
                subHeads += item.text == u("标准");
                if (item.text.startsWith(u("生"))) {
                    const int k = item.text.mid(1).toInt();
                    ++seen[item.text];
                    EXPECT_GT(k, last) << "page " << p + 1;
                    last = k;
                    EXPECT_LE(item.rect.bottom(), pages.pages[size_t(p)].detailTop + 4900 + 0.5);
                }
            }
            // Every block on the page has its head rows; the last page may
            // hold one block only.
            EXPECT_GE(heads, 1) << "page " << p + 1;
            EXPECT_LE(heads, blocks);
            EXPECT_EQ(subHeads, heads) << "page " << p + 1;
        }
        EXPECT_EQ(int(seen.size()), n) << blocks;
        for (const auto &[name, count] : seen)
            EXPECT_EQ(count, 1) << name.toStdString();
    }
}

// Many subjects of four cells each: at the page's width a figure would
// break over two lines ("446." above "5"). The sheet continues by columns,
// the number and name on every page, each subject on one page only, the
// same students on every page of columns, every figure on one line.
TEST(BlockSheet, ColumnsTooNarrowContinueByColumnsWithTheirRowHeadings)
{
    qtApp();
    std::vector<BlockColumn> columns{{u("编号"), {}}, {u("姓名"), {}}};
    const int subjects = 12;
    for (int j = 1; j <= subjects; ++j)
        columns.push_back({QStringLiteral("科目%1").arg(j), {u("①"), u("②"), u("③"), u("本次")}});
    const int n = 6;
    std::vector<BlockRow> rows;
    for (int i = 1; i <= n; ++i) {
        BlockRow row{{QString::number(2026010100 + i)}, {QStringLiteral("学生%1").arg(i)}};
        for (int j = 1; j <= subjects; ++j)
            row.push_back({u("446.5"), u("131.5"), u("99.5"), u("-12.5")});
        rows.push_back(std::move(row));
    }
    for (int blocks : {1, 2}) {
        ReportCanvas r;
        setSmallPage(r);
        BlockSheetStyle st = plainStyle();
        st.text.font = {u("宋体"), 9};
        layBlockSheet(r.Detail(), columns, rows, {.colsPerPage = blocks, .printWidth = 9000, .printHeight = 6000}, st);

        const CanvasPages pages = r.run();
        ASSERT_GT(pages.count(), 1) << blocks;
        EXPECT_EQ(pagecheck::faultText(pagecheck::brokenNumbers(pages)), "") << blocks;
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "") << blocks;
        std::map<QString, int> subjectPages;
        for (int p = 0; p < pages.count(); ++p) {
            QStringList names;
            for (const PageItem &item : pages.pages[size_t(p)].items) {
                if (item.kind != PageItemKind::Text)
                    continue;
                if (item.text.startsWith(u("学生")))
                    names << item.text;
                if (item.text.startsWith(u("科目")))
                    subjectPages[item.text] += 1;
            }
            names.sort();
            QStringList all;
            for (int i = 1; i <= n; ++i)
                all << QStringLiteral("学生%1").arg(i);
            EXPECT_EQ(names, all) << "page " << p + 1 << ", blocks " << blocks;
        }
        EXPECT_EQ(int(subjectPages.size()), subjects) << blocks;
        for (const auto &[subject, count] : subjectPages)
            EXPECT_EQ(count, blocks) << subject.toStdString() << " is in each block of one page only";
    }
}

} // namespace
