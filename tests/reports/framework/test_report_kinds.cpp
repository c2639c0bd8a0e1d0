// The report kinds' captions and the viewer's set-up for a report.

#include "TestSupport.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportKinds.h"

// Kinds 1 and 30 are the outermost ones with a caption here. 0, 31 and -1 lie just outside them
// and must give an empty caption rather than fail. Giving kind 31 a caption means changing its
// row.
TEST(ReportKinds, KindsGiveTheirCaptions)
{
    struct Case { int kind; const char16_t *caption; };
    const Case cases[] = {
        {1, u"教学质量一览表"}, {3, u"班级(年级)成绩明细表"}, {13, u"考室编排表(按班级分页)"},
        {18, u"学生成绩明细表(标准分及原始分)"}, {30, u"各班单科名次分布明细表"}, {0, u""}, {31, u""}, {-1, u""},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        // The caption passed in is empty, so the text found afterwards has to come from the kind.
        iniRptViewer(rpt, {.kind = c.kind, .caption = {}, .paperWidth = 21, .paperHeight = 29.7f, .leftMargin = 1,
                           .rightMargin = 1, .topMargin = 1, .bottomMargin = 1, .orientation = 1,
                           .landscape = false, .paperCode = 9, .bin = 7});
        EXPECT_EQ(rpt.Tag, QString::fromUtf16(c.caption)) << c.kind;
        // Tag has just been matched to the table, so comparing Caption with it proves that both
        // hold the kind's caption.
        EXPECT_EQ(rpt.Caption, rpt.Tag) << c.kind;
    }
}

TEST(ReportKinds, IniRptViewerSetsThePageInTwips)
{
    struct Case {
        const char *what;
        float width, height, left, right;
        // The print width is the paper width less the left and right margins: 36.8 - 2 - 1 = 33.8
        // cm for the turned 8开.
        double paperWidth, paperHeight, printWidth;
    };
    // The expected values keep the float literals of the input. 29.7f is not exactly 29.7, and
    // EXPECT_DOUBLE_EQ tolerates only four units in the last place, so a double literal could
    // miss.
    const Case cases[] = {
        {"A4 with 1.5 cm margins", 21, 29.7f, 1.5f, 1.5f, 21 * TwipsPerCm, 29.7f * TwipsPerCm, 18 * TwipsPerCm},
        {"0 x 0 stands for A4", 0, 0, 1.5f, 1.5f, 21 * TwipsPerCm, 29.7f * TwipsPerCm, 18 * TwipsPerCm},
        {"8开 turned", 36.8f, 26, 2, 1, 36.8f * TwipsPerCm, 26 * TwipsPerCm, (36.8f - 2 - 1) * TwipsPerCm},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        // The top and bottom margins differ, 1.2 and 0.8, so that swapping them would show.
        iniRptViewer(rpt, {.kind = 0, .caption = {}, .paperWidth = c.width, .paperHeight = c.height, .leftMargin = c.left,
                           .rightMargin = c.right, .topMargin = 1.2f, .bottomMargin = 0.8f, .orientation = 2,
                           .landscape = false, .paperCode = 8, .bin = 15});
        const CanvasPageSettings &ps = rpt.PageSettings;
        EXPECT_DOUBLE_EQ(ps.PaperWidth, c.paperWidth) << c.what;
        EXPECT_DOUBLE_EQ(ps.PaperHeight, c.paperHeight) << c.what;
        EXPECT_DOUBLE_EQ(rpt.PrintWidth, c.printWidth) << c.what;
        EXPECT_DOUBLE_EQ(ps.LeftMargin, c.left * TwipsPerCm) << c.what;
        EXPECT_DOUBLE_EQ(ps.RightMargin, c.right * TwipsPerCm) << c.what;
        EXPECT_DOUBLE_EQ(ps.TopMargin, 1.2f * TwipsPerCm) << c.what;
        EXPECT_DOUBLE_EQ(ps.BottomMargin, 0.8f * TwipsPerCm) << c.what;
        EXPECT_EQ(ps.PaperBin, 15);
        // The orientation arrives as passed, 2, although landscape is false.
        EXPECT_EQ(ps.Orientation, 2);
        // The paper code stays 8 in the 0 x 0 case too: the fallback to A4 replaces the
        // measurements, not the code.
        EXPECT_EQ(ps.PaperSize, 8);
    }
}

TEST(ReportKinds, IniRptViewerSetsUpThePreviewTools)
{
    ReportCanvas rpt;
    iniRptViewer(rpt, {.kind = 4, .caption = {}, .paperWidth = 21, .paperHeight = 29.7f, .leftMargin = 1,
                       .rightMargin = 1, .topMargin = 1, .bottomMargin = 1, .orientation = 1,
                       .landscape = false, .paperCode = 9, .bin = 7});
    const PreviewToolbar &bar = rpt.Toolbar;
    // Position 2 is left out of the list because it is the print button, which has to stay
    // visible.
    for (int hidden : {0, 1, 3, 4, 5, 6})
        EXPECT_FALSE(bar.Tools(hidden).Visible) << hidden;
    EXPECT_TRUE(bar.Tools(2).Visible);
    EXPECT_EQ(bar.Tools(2).Caption, QStringLiteral("打印"));
    EXPECT_EQ(bar.Tools(2).ToolTipText, QStringLiteral("打印"));
    struct Tip { int position; const char16_t *tip; bool captioned; };
    // Positions 7, 10, 13, 14, 17 and 18 are not checked, so a change to them goes unnoticed here.
    const Tip tips[] = {{8, u"单页", false},     {9, u"多页", false},    {11, u"缩小", false}, {12, u"放大", false},
                        {15, u"前一页", false},  {16, u"下一页", false}, {19, u"后退", true},  {20, u"前进", true}};
    for (const Tip &t : tips) {
        EXPECT_EQ(bar.Tools(t.position).ToolTipText, QString::fromUtf16(t.tip)) << t.position;
        // Only 后退 and 前进 repeat their tip as a caption. For the others QString() matches a null as
        // well as an empty caption, since Qt compares the two as equal.
        EXPECT_EQ(bar.Tools(t.position).Caption, t.captioned ? QString::fromUtf16(t.tip) : QString()) << t.position;
        EXPECT_TRUE(bar.Tools(t.position).Visible) << t.position;
    }
}
