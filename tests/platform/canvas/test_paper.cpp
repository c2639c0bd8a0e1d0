#include "CanvasTestSupport.h"
#include "platform/canvas/CanvasPrinting.h"

#include <gtest/gtest.h>

TEST(PaperTable, NamesGiveCodesAndSizes)
{
    struct Case {
        const char16_t *name;
        int code;
        float width, height; // -1: left as it was
        int orientation;
        bool landscape;
    };
    const Case cases[] = {
        {u"A4(21.0 x 29.7厘米)", 9, 21.0f, 29.7f, 1, false},
        {u"A3(29.7 x 42.0厘米)", 8, 29.7f, 42.0f, 2, true},
        {u"B5(18.2 x 25.7厘米)", 13, 18.2f, 25.7f, 1, true},
        {u"Ledger(43.18 x 27.94厘米)", 4, 43.18f, 27.94f, 2, true},
        {u"Envelope B6( 17.6 x 12.5厘米)", 35, 17.6f, 12.5f, 1, false},
        {u"Envelope C3(32.4 x 45.8厘米)", 29, 32.4f, 45.8f, 2, true},
        {u"8开(26.0 x 36.8厘米)", 8, 26.0f, 36.8f, 2, true},
        {u"16开(18.4 x 26.0厘米)", 13, 18.4f, 26.0f, 1, false},
        {u"用户自定义版面", 255, -1, -1, 1, false},
        {u"", 9, -1, -1, 1, false},
        {u"Envelope B6(17.6 x 12.5厘米)", 9, -1, -1, 1, false}, // names compare exactly
        {u"a4(21.0 x 29.7厘米)", 9, -1, -1, 1, false},
    };
    for (const Case &c : cases) {
        float w = -1, h = -1;
        int orientation = 0;
        bool landscape = true;
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(getPaperSize(name, w, h, orientation, landscape), c.code) << name.toStdString();
        EXPECT_EQ(w, c.width) << name.toStdString();
        EXPECT_EQ(h, c.height) << name.toStdString();
        EXPECT_EQ(orientation, c.orientation) << name.toStdString();
        EXPECT_EQ(landscape, c.landscape) << name.toStdString();
    }
}

TEST(PaperTable, CodesGiveNames)
{
    struct Case { int code; const char16_t *name; };
    const Case cases[] = {
        {8, u"A3(29.7 x 42.0厘米)"},  {100, u"8开(26.0 x 36.8厘米)"}, {101, u"16开(18.4 x 26.0厘米)"},
        {13, u"B5(18.2 x 25.7厘米)"}, {255, u"用户自定义版面"},      {36, u"Envelope(11.0 x 23.0厘米)"},
        {2, u""},                    {16, u""},                      {37, u""}, {0, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getPaperName(c.code), QString::fromUtf16(c.name)) << c.code;
}

TEST(PaperTable, BinNamesGiveThePrintersCodes)
{
    ReportCanvas rpt;
    rpt.setPrinterBins({{QStringLiteral("自动选择"), 7, QStringLiteral("auto")},
                        {QStringLiteral("纸盒 1"), 256, QStringLiteral("tray-1")},
                        {QStringLiteral("手动进纸"), 4, QStringLiteral("manual")}});
    EXPECT_EQ(getPaperSourceCode(rpt, QStringLiteral("纸盒 1")), 256);
    EXPECT_EQ(getPaperSourceCode(rpt, QStringLiteral("手动进纸")), 4);
    EXPECT_EQ(getPaperSourceCode(rpt, QStringLiteral("纸盒 2")), 7);
    rpt.setPrinterBins({});
    EXPECT_EQ(getPaperSourceCode(rpt, QStringLiteral("纸盒 1")), 7);

    struct Slot { const char *keyword; int code; };
    for (const Slot &s : {Slot{"auto", 7}, {"manual", 4}, {"Upper", 1}, {"tray-3", 256 + 5}})
        EXPECT_EQ(binCodeForKeyword(QString::fromLatin1(s.keyword), 5), s.code) << s.keyword;
}

// A queue's paper takes a page of its size, or one a little smaller
// unscaled; never one smaller than the page, nor one far larger.
TEST(PaperTable, AQueuePaperTakesThePageWithinAFewMillimetres)
{
    const auto mm = [](double w, double h) { return QSizeF(w * 72 / 25.4, h * 72 / 25.4); };
    // As a queue without sizes of the user's lists them, rounded up.
    const QList<QSizeF> queue = {mm(210, 297), mm(148.52, 210.52), mm(176.52, 250.52), mm(184.52, 260.52),
                                 mm(260.52, 368.52), mm(215.9, 279.4), mm(297, 420)};
    struct Case {
        const char *page;
        QSizeF size;
        int slack;  // the paper taken with slack, -1 none
        int strict; // without
    };
    const Case cases[] = {
        {"A4", mm(210, 297), 0, 0},
        {"A4 a third of a millimetre off", mm(210.3, 296.7), 0, 0},
        {"A5", mm(148, 210), 1, -1},
        {"B5", mm(176, 250), 2, -1},
        {"16开", mm(184, 260), 3, -1},
        {"8开", mm(260, 368), 4, -1},
        {"Quarto", mm(215, 275), -1, -1}, // Letter is 4.4 mm higher: another sheet
        {"a page a millimetre wider than A4", mm(211, 297), -1, -1},
        {"A3 turned", mm(420, 297), 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        const QSizeF page = c.size.width() > c.size.height() ? c.size.transposed() : c.size;
        EXPECT_EQ(sheetForPage(queue, page, true), c.slack);
        EXPECT_EQ(sheetForPage(queue, page, false), c.strict);
    }
}

// A queue's paper a little smaller than the page takes it where the ink
// stays on the paper wherever the queue lays the page: a list that rounds
// its sizes down (JIS B5 as 518 x 727 pt, the page 515.9 x 728.5) still
// prints the page with its margins. A queue may centre the page or lay it
// from either corner, so what the paper lacks one way may be cut off
// either edge that way: ink nearer an edge than that, a page inked to its
// edge, or a paper more than 2 mm smaller, is refused.
TEST(PaperTable, AQueuePaperALittleSmallerTakesThePageItsInkStaysOn)
{
    const auto cm = [](double w, double h) { return QSizeF(w * 72 / 2.54, h * 72 / 2.54); };
    const QSizeF b5 = cm(18.2, 25.7);
    const QSizeF jisB5(518, 727);   // 1.5 pt lower than the page
    const QSizeF smaller(514, 727); // 1.9 pt narrower too
    const QSizeF shorter = cm(18.2, 25.7 - 0.25); // 2.5 mm lower
    const QSizeF larger = cm(18.2 + 0.18, 25.7 + 0.18);
    const QSizeF nearer = cm(18.2 + 0.1, 25.7 - 0.1);
    const auto inset = [&](double left, double top, double right, double bottom) {
        return QRectF(left, top, b5.width() - left - right, b5.height() - top - bottom);
    };
    const QRectF oneCm = inset(28.35, 28.35, 28.35, 28.35);
    struct Case {
        const char *what;
        QList<QSizeF> queue;
        std::optional<QRectF> ink; // not given: the whole page
        int taken;
    };
    const Case cases[] = {
        {"ink unknown: the whole page", {jisB5}, std::nullopt, -1},
        {"nothing printed", {jisB5}, QRectF(), 0},
        {"1 cm margins", {jisB5}, oneCm, 0},
        {"1 cm margins, a paper smaller both ways", {smaller}, oneCm, 0},
        {"ink as far from top and foot as the paper lacks", {jisB5}, inset(0, 1.5, 0, 1.5), 0},
        {"ink to the page's foot", {jisB5}, inset(28, 28, 28, 0.5), -1},
        // Laid from the sheet's lower left corner, the top goes.
        {"ink from the page's very top", {jisB5}, inset(28, 0, 28, 28), -1},
        {"ink a point from the top, the paper lacks 1.5", {jisB5}, inset(28, 1, 28, 28), -1},
        // The card at margins 0 on a sheet 1.9 pt narrower: the page turned,
        // its top edge is the upright page's left.
        {"ink from the left edge, the paper 1.9 narrower", {smaller}, inset(0, 28, 28, 28), -1},
        {"ink from the right edge, the paper 1.9 narrower", {smaller}, inset(28, 28, 0, 28), -1},
        {"ink at the left edge of a paper as wide as it", {jisB5}, inset(0, 28, 28, 28), 0},
        {"more than 2 mm smaller", {shorter}, inset(85, 85, 85, 85), -1},
        {"a larger paper beside it, ink to the edge", {jisB5, larger}, inset(0, 0, 0, 0), 1},
        {"the nearer of two that hold the ink", {larger, nearer}, oneCm, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheetForPage(c.queue, b5, true, c.ink), c.taken);
        EXPECT_EQ(sheetForPage(c.queue, b5, false, c.ink), -1) << "without slack only the page's own paper";
    }
}

// What the pages print reaches as far as their glyphs and pens do, not as
// far as their boxes: a short caption centred in a box to the page's edge
// stops well inside it; a rule's pen reaches half its width past its end.
// Blanks print nothing.
TEST(PaperTable, InkReachesAsFarAsGlyphsAndPens)
{
    canvasApp();
    CanvasPages pages;
    pages.pageSize = QSizeF(11906, 16838);
    pages.pages.resize(2);
    PageItem caption;
    caption.kind = PageItemKind::Text;
    caption.text = QStringLiteral("讲台");
    caption.font.Name = QStringLiteral("宋体");
    caption.font.Size = 9;
    caption.align = CanvasAlign::Center;
    caption.valign = CanvasVAlign::Middle;
    caption.rect = QRectF(0, 0, 11906, 400);
    pages.pages[0].items.push_back(caption);
    PageItem blank = caption;
    blank.text = QStringLiteral("   ");
    blank.rect = QRectF(0, 16000, 11906, 838);
    pages.pages[0].items.push_back(blank);
    PageItem rule;
    rule.kind = PageItemKind::Line;
    rule.line = QLineF(100, 9000, 5000, 9000);
    rule.lineWeight = 2;
    pages.pages[1].items.push_back(rule);
    const QRectF ink = inkBounds(pages);
    EXPECT_LT(ink.right(), 11906 / 2 + 400) << "the caption's glyphs, not its box";
    EXPECT_GT(ink.right(), 11906 / 2 + 100);
    EXPECT_GT(ink.top(), 0) << "the caption's glyphs, not its box";
    EXPECT_LT(ink.top(), 200);
    EXPECT_DOUBLE_EQ(ink.left(), 100 - 15) << "the rule's pen on the second page";
    EXPECT_DOUBLE_EQ(ink.bottom(), 9000 + 15) << "the rule's pen on the second page";
    EXPECT_TRUE(inkBounds(CanvasPages{}).isNull());
}
