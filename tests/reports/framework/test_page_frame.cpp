// The page frame that bound lists, report cards and printouts share, and the
// outer-frame width rule of their dialogs.

#include "platform/ui/DialogKit.h"
#include "FrameFixture.h"
#include "core/SchoolRecord.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/PageFurniture.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

namespace {

// A4 with 1.5 cm margins and a header of 1.0 cm, as the dialogs hand it over.
RptSettings a4Frame()
{
    RptSettings s;
    s.printWidth = float(18.0 * TwipsPerCm - 200);
    s.headerHeight = 1.0f;
    s.footerHeight = 1.5f;
    s.titleStyle.text = QStringLiteral("成绩表");
    s.subTitleStyle.text = QStringLiteral("2008~2009学年");
    s.footnoteStyle.text = QStringLiteral("注");
    return s;
}

} // namespace

TEST_F(FrameFixture, PageFrameOnA4)
{
    ReportCanvas rpt;
    const RptSettings s = a4Frame();
    std::vector<double> steps;
    Progress progress;
    progress.value = [&](double v) { steps.push_back(v); };
    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), progress);

    EXPECT_NEAR(s.printWidth, 10004.72, 0.01);
    EXPECT_NEAR(rpt.PageHeader().Height, 566.93, 0.01);
    const CanvasLabel *title = rpt.PageHeader().label(QStringLiteral("mainTitle"));
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->Height, 340.16, 0.01);
    EXPECT_EQ(title->Caption, loadSchool().name + QStringLiteral("成绩表"));
    const CanvasField *date = rpt.PageHeader().field(QStringLiteral("fldDate"));
    ASSERT_TRUE(date);
    EXPECT_NEAR(date->Top, 340.16, 0.01);
    EXPECT_EQ(date->Alignment, CanvasAlign::Right);
    EXPECT_EQ(date->VerticalAlignment, CanvasVAlign::Middle);
    EXPECT_TRUE(date->Visible);

    // The counter begins at 0.8 of the width, each part after the one before.
    const double lefts[] = {8003.78, 8287.78, 8570.78, 9137.78, 9420.78};
    const char16_t *names[] = {u"lblAllPages", u"txtPageCount", u"lblPageCount", u"txtPageNumer", u"lblPage"};
    for (int i = 0; i < 5; ++i) {
        const CanvasLabel *l = rpt.PageFooter().label(QString::fromUtf16(names[i]));
        ASSERT_TRUE(l);
        EXPECT_NEAR(l->Left, lefts[i], 0.01) << i;
        EXPECT_TRUE(l->Visible) << i;
    }
    const CanvasLabel *yema = rpt.PageFooter().label(QStringLiteral("Yema"));
    ASSERT_TRUE(yema);
    EXPECT_EQ(yema->Top, 50);
    // The tag ends 60 twips short of the page count's "共" at 0.8 of the width.
    EXPECT_NEAR(yema->Left + yema->Width, 8003.78 - 60, 0.01);
    EXPECT_EQ(yema->Caption, QStringLiteral("(表八.样式①)"));
    EXPECT_EQ(steps, (std::vector<double>{30, 50}));
}

TEST_F(FrameFixture, PageFrameOptions)
{
    struct Case {
        const char *what;
        QString subtitle;
        int pageNoPos, pageNoAlign;
        bool footnote, furniture;
        double titleHeight;
        bool yemaInHeader;
        CanvasAlign yemaAlign;
    };
    const Case cases[] = {
        {"empty subtitle: the title keeps to its line above the date's", QString(), 1, 2, true, true, 340.16, false,
         CanvasAlign::Right},
        {"blanks are a subtitle", QStringLiteral("  "), 1, 0, true, true, 340.16, false, CanvasAlign::Left},
        {"tag on the subtitle's line, centred", QStringLiteral("副"), 0, 1, true, true, 340.16, true,
         CanvasAlign::Center},
        {"no footnote", QStringLiteral("副"), 1, 2, false, true, 340.16, false, CanvasAlign::Right},
        {"door signs: no footnote, date or counter", QStringLiteral("副"), 1, 2, true, false, 340.16, false,
         CanvasAlign::Right},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportCanvas rpt;
        RptSettings s = a4Frame();
        s.subTitleStyle.text = c.subtitle;
        s.pageNoPos = c.pageNoPos;
        s.pageNoAlign = c.pageNoAlign;
        s.printFootnote = c.footnote;
        addPageFrame(rpt, s, QStringLiteral("(表二十四.样式①)"), {}, c.furniture);

        EXPECT_NEAR(rpt.PageHeader().label(QStringLiteral("mainTitle"))->Height, c.titleHeight, 0.01);
        const CanvasLabel *sub = rpt.PageHeader().label(QStringLiteral("FuTitle"));
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->Caption, c.subtitle);
        EXPECT_NEAR(rpt.PageHeader().field(QStringLiteral("fldDate"))->Top, 340.16, 0.01);
        EXPECT_EQ(rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible, c.furniture);

        const CanvasLabel *note = rpt.PageFooter().label(QStringLiteral("footernote"));
        EXPECT_EQ(note != nullptr, c.footnote);
        if (note) {
            EXPECT_EQ(note->Top, 50);
            EXPECT_EQ(note->Visible, c.furniture);
        }
        const CanvasLabel *yema =
            (c.yemaInHeader ? rpt.PageHeader() : rpt.PageFooter()).label(QStringLiteral("Yema"));
        ASSERT_TRUE(yema);
        EXPECT_EQ(yema->Alignment, c.yemaAlign);
        EXPECT_NEAR(yema->Top, c.yemaInHeader ? 340.16 : 50, 0.01);
        const CanvasLabel *counter = rpt.PageFooter().label(QStringLiteral("lblAllPages"));
        EXPECT_NEAR(counter->Left, 8003.78, 0.01);
        EXPECT_EQ(counter->Visible, c.furniture);
    }
}

TEST(ReportPage, OuterFrameWidth)
{
    struct Case {
        bool thick;
        double typed;
        int width;
    } const cases[] = {
        {true, 3, 3},   {true, 4.6, 5}, {true, 2.5, 2},   {true, 3.5, 4}, // halves to the even one
        {true, 0, 2},                                                     // nothing typed
        {true, 0.3, 1},                                                   // above 0 draws a line
        {true, 20, 20}, {true, 500, 20},                                  // a frame, not a slab
        {false, 3, 1},  {false, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outerFrameWidth(c.thick, c.typed), c.width) << c.thick << " " << c.typed;
}

TEST_F(FrameFixture, FrameWidthBoxDrivesTheOuterSamples)
{
    auto d = open();
    d->checkWaiLne->setChecked(true);
    d->addFrameWidthBox(QStringLiteral("3"));
    for (LineSample *l : d->LneWai)
        EXPECT_EQ(l->BorderWidth, 3);
    EXPECT_EQ(d->txtBang->toolTip(), u("外框加粗几磅"));

    const std::pair<const char *, int> typed[] = {{"4.6", 5}, {"2.5", 2}, {"", 2}, {"0", 2}, {"0.3", 1}, {"500", 20}};
    for (const auto &[text, width] : typed) {
        d->txtBang->setText(QString::fromUtf8(text));
        for (LineSample *l : d->LneWai)
            EXPECT_EQ(l->BorderWidth, width) << text;
        EXPECT_EQ(d->readSettings().outerLineStyle.width, width) << text;
    }
    d->txtBang->setText(u("abc"));
    EXPECT_FALSE(takeNumberBoxes(d.get())) << "an output refuses what is no number";
    EXPECT_EQ(ui->last(), u("“外框加粗磅数”须填数字，“abc”不是数字，请重新输入!"));
    d->txtBang->setText(u("4"));
    d->checkWaiLne->setChecked(false);
    d->checkWaiLne_Click();
    for (LineSample *l : d->LneWai)
        EXPECT_EQ(l->BorderWidth, 1);
}

// How low under the subtitle's line a rule must stand to keep its stroke
// off the line's glyphs: a little below the header's foot where the line's
// commas and brackets reach past it, never further than their tails where a
// large face is set smaller to fit the line, and at the foot when the line
// has room or holds nothing.
TEST_F(FrameFixture, RulesStandClearBelowTheSubtitlesLine)
{
    const QString subtitle = QStringLiteral("（全年级各班，按总分排列）");
    struct Case {
        const char *what;
        float header; // cm
        double points;
        bool furniture;
        QString subtitle;
        double stroke;
        double least, most; // below the header's foot
    };
    const Case cases[] = {
        {"9 pt in 1 cm: the tails reach below the foot", 1.0f, 9, true, subtitle, 15, 3, 20},
        {"a rule of three weights stands lower by one", 1.0f, 9, true, subtitle, 45, 18, 35},
        {"the date alone on the line, in the subtitle's face", 1.0f, 9, true, QString(), 15, 3, 20},
        // Measured from its size as given, 140 below the foot: a strip's
        // rule through its own captions.
        {"20 pt, set smaller to fit its line: its tails only", 1.0f, 20, true, subtitle, 15, 3, 60},
        {"1.5 cm has room for the line", 1.5f, 9, true, subtitle, 15, 0, 0},
        {"nothing on the line", 1.0f, 9, false, QString(), 15, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportCanvas rpt;
        RptSettings s = a4Frame();
        s.headerHeight = c.header;
        s.subTitleStyle.text = c.subtitle;
        s.subTitleStyle.font.Size = c.points;
        s.pageNoPos = 1; // the tag in the footer
        addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {}, c.furniture);
        const double below = belowSubtitleLine(rpt, c.stroke) - c.header * TwipsPerCm;
        EXPECT_GE(below, c.least - 0.01);
        EXPECT_LE(below, c.most + 0.01);
    }
}

// What a refusal says is left is what its own figures leave, to the nearest
// tenth: floats such as 11.4 must not make 11.4 - 1.5 - 1.5 read 8.3.
TEST(ReportPage, RefusalSaysWhatItsFiguresLeave)
{
    struct Case {
        float paper, first, second;
        const char *says;
    };
    const Case wide[] = {
        {11.4f, 1.5f, 1.5f, "纸张宽11.4厘米、左右边距1.5厘米和1.5厘米，只剩8.4厘米可打印"},
        {10.7f, 1.3f, 1.2f, "纸张宽10.7厘米、左右边距1.3厘米和1.2厘米，只剩8.2厘米可打印"},
        {9.1f, 1.25f, 1.2f, "纸张宽9.1厘米、左右边距1.25厘米和1.2厘米，只剩6.7厘米可打印"},
        {9.1f, 1.26f, 1.2f, "纸张宽9.1厘米、左右边距1.26厘米和1.2厘米，只剩6.6厘米可打印"},
        {3.0f, 1.5f, 1.5f, "纸张宽3厘米、左右边距1.5厘米和1.5厘米，没有可打印的地方"},
    };
    for (const Case &c : wide) {
        RptSettings s;
        s.page.paperWidth = c.paper;
        s.page.leftMargin = c.first;
        s.page.rightMargin = c.second;
        s.printWidth = float((c.paper - c.first - c.second) * TwipsPerCm - 200);
        s.printHeight = 10000;
        try {
            checkPrintArea(s, {1e6, 0, QStringLiteral("表格")});
            ADD_FAILURE() << c.says;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
    RptSettings s;
    s.page.paperHeight = 12.3f;
    s.page.topMargin = s.page.bottomMargin = 2.2f;
    s.headerHeight = 1.3f;
    s.footerHeight = 0.6f;
    s.printWidth = 10000;
    s.printHeight = 100;
    try {
        checkPrintArea(s, {0, 1e6, QStringLiteral("表格")});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("纸张高12.3厘米、上下边距2.2厘米和2.2厘米、页眉1.3厘米、页脚0.6厘米，只剩6.0厘米可打印")))
            << e.message().toStdString();
    }
}

// A list's captions side by side in cells narrower than their text, set
// to the middle: each stays in its own cell though the sums of widths put
// one cell's middle and half width a hair past the next one's edge, and the
// last, past the print width by the captions' offset, is cut there only.
TEST_F(FrameFixture, CaptionsSideBySideKeepTheirCells)
{
    ReportCanvas rpt;
    rpt.PrintWidth = double(float(18.0 * TwipsPerCm - 200));
    // The first count of columns from 30 (cells narrower than their
    // captions) whose sums put an edge past the next.
    const auto lay = [&](int count) {
        std::vector<double> lefts{0};
        for (int k = 0; k < count; ++k)
            lefts.push_back(lefts.back() + rpt.PrintWidth / count);
        return lefts;
    };
    const auto pastItsEdge = [](const std::vector<double> &lefts, size_t k) {
        const double left = lefts[k] + 50, width = lefts[k + 1] - lefts[k];
        return left + width / 2 + width / 2 > lefts[k + 1] + 50;
    };
    int count = 30;
    std::vector<double> lefts = lay(count);
    bool hair = false;
    for (; count < 50 && !hair; lefts = lay(++count))
        for (size_t k = 0; k + 2 < lefts.size() && !hair; ++k)
            hair = pastItsEdge(lefts, k);
    --count;
    lefts = lay(count);
    std::vector<CanvasLabel *> captions;
    for (int k = 0; k < count; ++k) {
        CanvasLabel &l = rpt.PageHeader().addLabel(QString());
        l.Caption = QStringLiteral("等级");
        l.Font = CanvasFont{QStringLiteral("宋体"), 9};
        l.Alignment = CanvasAlign::Center;
        l.Left = lefts[size_t(k)] + 50;
        l.Top = 850;
        l.Width = lefts[size_t(k) + 1] - lefts[size_t(k)];
        l.Height = 280;
        captions.push_back(&l);
    }
    ASSERT_TRUE(hair) << "no cell reaches past the next one's edge";
    keepPageFurnitureApart(rpt);
    for (int k = 0; k < count; ++k) {
        const double right = std::min(lefts[size_t(k) + 1] + 50, double(rpt.PrintWidth));
        EXPECT_DOUBLE_EQ(captions[size_t(k)]->Left, lefts[size_t(k)] + 50) << k;
        EXPECT_NEAR(captions[size_t(k)]->Left + captions[size_t(k)]->Width, right, 0.01) << k;
    }
}
