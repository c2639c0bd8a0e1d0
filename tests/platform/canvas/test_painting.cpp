#include "CanvasTestSupport.h"
#include "platform/canvas/CanvasPainter.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr double kDpi = 300;

struct Probe {
    const QImage &image;
    QPoint at(double x, double y) const // page twips to pixels
    {
        return QPoint(int(x * kDpi / TwipsPerInch), int(y * kDpi / TwipsPerInch));
    }
    QColor color(double x, double y) const { return image.pixelColor(at(x, y)); }
    bool dark(double x, double y) const { return qGray(image.pixel(at(x, y))) < 128; }
    // Counts of dark pixels in a box of page twips.
    int darkIn(const QRectF &r) const
    {
        const QPoint a = at(r.left(), r.top()), b = at(r.right(), r.bottom());
        int n = 0;
        for (int y = a.y(); y <= b.y(); ++y)
            for (int x = a.x(); x <= b.x(); ++x)
                n += qGray(image.pixel(x, y)) < 160;
        return n;
    }
};

// A bare page of the given size in twips: no margins, header or footer.
void barePage(ReportCanvas &rpt, double width, double height)
{
    rpt.reset();
    CanvasPageSettings &ps = rpt.PageSettings;
    ps.PaperWidth = width;
    ps.PaperHeight = height;
    ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 0;
    rpt.PrintWidth = width;
    rpt.PageHeader().Height = 0;
    rpt.PageFooter().Height = 0;
    rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
}

CanvasLabel &label(CanvasSection &s, const QString &caption, const QRectF &box, CanvasAlign align)
{
    CanvasLabel &l = s.addLabel();
    l.Caption = caption;
    l.Left = box.left();
    l.Top = box.top();
    l.Width = box.width();
    l.Height = box.height();
    l.Alignment = align;
    l.VerticalAlignment = CanvasVAlign::Middle;
    return l;
}

// Rows of labels whose 9-point text (a line is 180 twips) is taller than
// their 100-twip boxes, so every one of them is cut: a number centred in a
// wide box, a long text centred in a box it overflows on both sides, another
// number; the last row draws the long text first. An opaque label follows the
// first row and a rule the last.
constexpr double kRowTops[] = {500, 1500, 2300};
const QRectF kOpaque(4000, 500, 1000, 300);
constexpr double kRuleY = 3000;

void cutRows(ReportCanvas &rpt)
{
    barePage(rpt, 6000, 4000);
    CanvasSection &d = rpt.Detail();
    for (double top : kRowTops) {
        const bool longFirst = top == kRowTops[2];
        if (longFirst)
            label(d, QStringLiteral("这一段文字比它的框宽得多"), QRectF(1500, top, 600, 100), CanvasAlign::Center);
        label(d, QStringLiteral("8"), QRectF(0, top, 1500, 100), CanvasAlign::Center);
        if (!longFirst)
            label(d, QStringLiteral("这一段文字比它的框宽得多"), QRectF(1500, top, 600, 100), CanvasAlign::Center);
        label(d, QStringLiteral("9"), QRectF(2100, top, 1500, 100), CanvasAlign::Center);
        if (top == kRowTops[0]) {
            CanvasLabel &opaque = label(d, QString(), kOpaque, CanvasAlign::Left);
            opaque.BackStyle = CanvasBackStyle::Opaque;
            opaque.BackColor = QColor(0x99, 0xcc, 0xff);
        }
    }
    CanvasLine &rule = d.addLine();
    rule.X1 = 0;
    rule.X2 = 6000;
    rule.Y1 = rule.Y2 = kRuleY;
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

} // namespace

TEST(CanvasPainting, TheFixtureReportLooksAsLaidOut)
{
    canvasApp();
    ReportCanvas rpt;
    buildFixture(rpt);
    const CanvasPages &pages = rpt.run();
    ASSERT_EQ(pages.count(), 1);
    const QImage image = renderCanvasPage(pages, 0, kDpi);
    keepShot(image, QStringLiteral("canvas_fixture.png"));
    const Probe p{image};

    const double m = 1.5 * TwipsPerCm;        // margins
    const double col = rpt.PrintWidth / 5;
    const double detailTop = m + 1400;
    const double footTop = 29.7 * TwipsPerCm - m - 900;

    // The opaque shape is filled; the rounded frame has a round corner where
    // the plain frame has a square one.
    EXPECT_TRUE(near(p.color(m + 5800 + 600, footTop + 330 + 260), QColor(0xff, 0xee, 0x00)));
    EXPECT_TRUE(near(p.color(m + 3400 + 1000, footTop + 330), QColor(0, 0x66, 0)));
    EXPECT_TRUE(near(p.color(m + 3400 - 10, footTop + 330 - 10), Qt::white));
    EXPECT_TRUE(p.dark(m + 0 - 10, footTop + 330 - 10));

    // The header rule (weight 2, 30 twips) is solid; the row rules dotted;
    // the third column's rule dashed, the others solid.
    int solid = 0, dotted = 0, samples = 0;
    for (double x = m + 300; x < m + 3000; x += 5, ++samples) {
        solid += p.dark(x, m + 930);
        dotted += p.dark(x, detailTop);
    }
    EXPECT_EQ(solid, samples);
    EXPECT_GT(dotted, samples / 5);
    EXPECT_LT(dotted, samples * 4 / 5);
    EXPECT_FALSE(p.dark(m + 1500, m + 930 - 40));
    int dashed = 0, plain = 0;
    samples = 0;
    for (double y = detailTop + 5; y < detailTop + 355; y += 5, ++samples) {
        dashed += p.dark(m + 2 * col, y);
        plain += p.dark(m + 3 * col, y);
    }
    EXPECT_EQ(plain, samples);
    EXPECT_GT(dashed, samples / 3);
    EXPECT_LT(dashed, samples);

    // The opaque label shows its back colour around red text.
    EXPECT_TRUE(near(p.color(m + 4300 + 20, m + 560 + 20), QColor(0x99, 0xcc, 0xff)));
    bool red = false;
    const QPoint a = p.at(m + 4300, m + 560), b = p.at(m + 5100, m + 860);
    for (int y = a.y(); y < b.y() && !red; ++y)
        for (int x = a.x(); x < b.x() && !red; ++x) {
            const QColor c = image.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(red);

    // Text outside its box is cut off.
    const QRectF clip(m + 7400, footTop + 400, 1200, 300);
    EXPECT_GT(p.darkIn(clip.adjusted(0, 0, -30, 0)), 0);
    EXPECT_EQ(p.darkIn(QRectF(clip.right() + 30, clip.top(), 900, clip.height())), 0);

    // The word-wrapped note takes two lines of 9 pt (180 twips), top-aligned.
    const QRectF note(m + 60, footTop + 360, 2880, 480);
    EXPECT_GT(p.darkIn(QRectF(note.left(), note.top() + 10, note.width(), 160)), 0);
    EXPECT_GT(p.darkIn(QRectF(note.left(), note.top() + 190, note.width(), 160)), 0);
    EXPECT_EQ(p.darkIn(QRectF(note.left(), note.top() + 380, note.width(), 80)), 0);

    // The two-line caption is centred in its 460-twip box: 360 of text, 50
    // free above and below.
    const double capX = m + 4.5 * col;
    EXPECT_EQ(p.darkIn(QRectF(capX - 150, m + 950, 300, 30)), 0);
    EXPECT_GT(p.darkIn(QRectF(capX - 150, m + 1000, 300, 160)), 0);
    EXPECT_GT(p.darkIn(QRectF(capX - 150, m + 1180, 300, 160)), 0);
    EXPECT_EQ(p.darkIn(QRectF(capX - 150, m + 1360, 300, 30)), 0);
}

TEST(CanvasPainting, PagesHaveTheTrueSizeOfTheirPaper)
{
    canvasApp();
    struct Case {
        const char *what;
        float width, height; // cm, as the dialog hands them over
        QSize pixels;        // at 100 dpi
    };
    const Case cases[] = {
        {"A4", 21, 29.7f, {827, 1169}},
        {"8开 turned", 36.8f, 26, {1449, 1024}},
        {"16开", 18.4f, 26, {724, 1024}},
        {"custom 10 x 5", 10, 5, {394, 197}},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        iniRptViewer(rpt, {.kind = 1, .caption = {}, .paperWidth = c.width, .paperHeight = c.height, .leftMargin = 1,
                           .rightMargin = 1, .topMargin = 1, .bottomMargin = 1, .orientation = c.width > c.height ? 2 : 1,
                           .landscape = false, .paperCode = 255, .bin = 7});
        const QImage image = renderCanvasPage(rpt.run(), 0, 100);
        EXPECT_EQ(image.size(), c.pixels) << c.what;
    }
}

TEST(CanvasPainting, ARepeatedTextLooksTheSameEachTime)
{
    canvasApp();
    // At 150 dpi a pixel is 9.6 twips. The copies stand 100 pixels apart;
    // the first is shaped afresh, the others reuse its shaping, and all must
    // come out pixel for pixel alike. From this top, a reused line that is
    // not put on Qt's 1/64-twip grid as drawText puts it lands a pixel off.
    constexpr double kDpi150 = 150, kPixel = TwipsPerInch / kDpi150, kStep = 960, kTop = 487.207;
    CanvasFont plain, bold, decorated;
    bold.Name = QStringLiteral("黑体");
    bold.Bold = true;
    bold.Size = 10.5;
    decorated.Name = QStringLiteral("楷体_GB2312");
    decorated.Italic = true;
    decorated.Underline = true;
    struct Case {
        const char *what;
        const char16_t *caption;
        CanvasFont font;
        CanvasAlign align;
        double height;
    };
    const Case cases[] = {
        {"a mark, centred", u"89.5", plain, CanvasAlign::Center, 300},
        {"a name, right-aligned, bold", u"张三丰", bold, CanvasAlign::Right, 300},
        {"a class, italic and underlined", u"高二(1)班", decorated, CanvasAlign::Left, 300},
        {"two lines", u"总\r\n分", plain, CanvasAlign::Center, 460},
        {"cut to a box lower than its line", u"89.5", plain, CanvasAlign::Center, 100},
        {"cut, and wider than its box", u"一二三四五六七八九十", plain, CanvasAlign::Center, 100},
    };
    for (const Case &c : cases) {
        ReportCanvas rpt;
        barePage(rpt, 3000, 4000);
        for (int k = 0; k < 3; ++k) {
            CanvasLabel &l = label(rpt.Detail(), QString::fromUtf16(c.caption),
                                   QRectF(300, kTop + k * kStep, 1200, c.height), c.align);
            l.Font = c.font;
        }
        const QImage image = renderCanvasPage(rpt.run(), 0, kDpi150);
        auto copy = [&](int k) {
            return image.copy(QRect(20, int(kTop / kPixel) + k * int(kStep / kPixel) - 10, 150,
                                    int(c.height / kPixel) + 20));
        };
        const QImage first = copy(0);
        bool ink = false;
        for (int y = 0; y < first.height() && !ink; ++y)
            for (int x = 0; x < first.width() && !ink; ++x)
                ink = qGray(first.pixel(x, y)) < 128;
        EXPECT_TRUE(ink) << c.what;
        EXPECT_EQ(copy(1), first) << c.what;
        EXPECT_EQ(copy(2), first) << c.what;
    }
}

TEST(CanvasPainting, LabelsInARowAreEachCutToTheirBox)
{
    canvasApp();
    ReportCanvas rpt;
    cutRows(rpt);
    const QImage image = renderCanvasPage(rpt.run(), 0, kDpi);
    keepShot(image, QStringLiteral("canvas_cut_rows.png"));
    const Probe p{image};

    for (double top : kRowTops) {
        // The text shows, and nothing of it above or below the row.
        EXPECT_GT(p.darkIn(QRectF(650, top + 10, 200, 80)), 0) << top;
        EXPECT_GT(p.darkIn(QRectF(1550, top + 10, 500, 80)), 0) << top;
        EXPECT_GT(p.darkIn(QRectF(2750, top + 10, 200, 80)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(0, top - 60, 3600, 50)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(0, top + 110, 3600, 50)), 0) << top;
        // The long text stops at its box on both sides.
        EXPECT_EQ(p.darkIn(QRectF(1000, top + 10, 470, 80)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(2130, top + 10, 470, 80)), 0) << top;
    }
    // What is drawn after cut labels is not cut with them.
    for (double x : {50.0, 1000.0, 3000.0, 5950.0})
        EXPECT_TRUE(p.dark(x, kRuleY)) << x;
    for (const QPointF &at : {kOpaque.topLeft() + QPointF(20, 20), kOpaque.bottomRight() - QPointF(20, 20)})
        EXPECT_TRUE(near(p.color(at.x(), at.y()), QColor(0x99, 0xcc, 0xff)));
}

TEST(CanvasPainting, APainterClippedByItsOwnerStaysClipped)
{
    canvasApp();
    ReportCanvas rpt;
    cutRows(rpt);
    // The owner shows the left part of the page only, as a window repainting
    // part of itself would.
    const double scale = kDpi / TwipsPerInch;
    QImage image(int(6000 * scale), int(4000 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, 1800, 4000));
    paintCanvasPage(painter, rpt.run(), 0);
    painter.end();
    const Probe p{image};

    for (double top : kRowTops) {
        EXPECT_GT(p.darkIn(QRectF(650, top + 10, 200, 80)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(0, top - 60, 3600, 50)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(0, top + 110, 3600, 50)), 0) << top;
        EXPECT_EQ(p.darkIn(QRectF(1830, top - 60, 4000, 200)), 0) << top;
    }
    EXPECT_TRUE(p.dark(1000, kRuleY));
    EXPECT_FALSE(p.dark(3000, kRuleY));
    EXPECT_TRUE(near(p.color(kOpaque.center().x(), kOpaque.center().y()), Qt::white));
}

TEST(CanvasPainting, ARuleDrawnAgainInARunLooksDrawnOnceAndStaysOnTopAfterALabel)
{
    canvasApp();
    // A rule on no pixel boundary has grey antialiased edges; drawing it
    // twice in a row must not darken them. The same rule drawn again after an
    // opaque label covering it must still show over the label.
    constexpr double kDpi96 = 96, kY = 1007.5, kCoverY = 2000.5;
    auto page = [&](int copies, bool coverThenRedraw) {
        ReportCanvas rpt;
        barePage(rpt, 3000, 3000);
        CanvasSection &d = rpt.Detail();
        auto rule = [&](double y) {
            CanvasLine &l = d.addLine();
            l.X1 = 100;
            l.X2 = 2900;
            l.Y1 = l.Y2 = y;
        };
        for (int k = 0; k < copies; ++k)
            rule(kY);
        rule(kCoverY);
        if (coverThenRedraw) {
            CanvasLabel &cover = label(d, QString(), QRectF(0, kCoverY - 100, 3000, 200), CanvasAlign::Left);
            cover.BackStyle = CanvasBackStyle::Opaque;
            cover.BackColor = QColor(0x99, 0xcc, 0xff);
            rule(kCoverY);
        }
        return renderCanvasPage(rpt.run(), 0, kDpi96);
    };
    const QImage once = page(1, false);
    const QImage twice = page(2, false);
    EXPECT_EQ(twice, once);

    const QImage covered = page(1, true);
    const int y = int(kCoverY * kDpi96 / TwipsPerInch);
    const int x = int(1500 * kDpi96 / TwipsPerInch);
    int darkRows = 0;
    for (int dy = -2; dy <= 2; ++dy)
        darkRows += qGray(covered.pixel(x, y + dy)) < 128;
    EXPECT_GE(darkRows, 1);
}

TEST(CanvasPainting, APageLooksTheSameWhenItsTextsWereShapedOnAnEarlierPage)
{
    canvasApp();
    // A document's painter keeps the texts it shaped from page to page; a
    // text first met on an earlier page is drawn from that shaping and must
    // land on the same pixels as one drawn afresh.
    constexpr double kDpi150 = 150;
    CanvasFont plain, bold, decorated;
    bold.Name = QStringLiteral("黑体");
    bold.Bold = true;
    bold.Size = 10.5;
    decorated.Name = QStringLiteral("楷体_GB2312");
    decorated.Italic = true;
    decorated.Underline = true;
    struct Case {
        const char16_t *caption;
        CanvasFont font;
        CanvasAlign align;
        double height;
    };
    const Case cases[] = {
        {u"89.5", plain, CanvasAlign::Center, 300},
        {u"张三丰", bold, CanvasAlign::Right, 300},
        {u"高二(1)班", decorated, CanvasAlign::Left, 300},
        {u"总\r\n分", plain, CanvasAlign::Center, 460},
        {u"89.5", bold, CanvasAlign::Center, 100},
        {u"一二三四五六七八九十", plain, CanvasAlign::Center, 100},
    };
    ReportCanvas rpt;
    barePage(rpt, 3000, 4000);
    double top = 487.207;
    for (const Case &c : cases) {
        CanvasLabel &l = label(rpt.Detail(), QString::fromUtf16(c.caption), QRectF(300, top, 1200, c.height), c.align);
        l.Font = c.font;
        top += 560;
    }
    const CanvasPages pages = rpt.run();
    const QImage alone = renderCanvasPage(pages, 0, kDpi150);

    const double scale = kDpi150 / TwipsPerInch;
    QImage image(alone.size(), QImage::Format_RGB32);
    CanvasPagePainter document;
    for (int pass = 0; pass < 2; ++pass) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        document.paint(painter, pages, 0);
        painter.end();
        EXPECT_EQ(image, alone) << "pass " << pass;
    }
}

TEST(CanvasPainting, RulesDrawnTogetherKeepTheirPlaceAmongTheOtherItems)
{
    canvasApp();
    // Rules of one pen wait to be drawn together; whatever comes after them
    // must still cover them, and a dashed rule's dashes start where it starts.
    constexpr double kDpi96 = 96;
    auto rule = [](double x1, double y1, double x2, double y2, const QColor &color,
                   CanvasLineStyle style = CanvasLineStyle::Solid) {
        PageItem item;
        item.kind = PageItemKind::Line;
        item.line = QLineF(x1, y1, x2, y2);
        item.lineWeight = 3;
        item.lineColor = color;
        item.lineStyle = style;
        return item;
    };
    auto box = [](const QRectF &r, PageItemKind kind) {
        PageItem item;
        item.kind = kind;
        item.rect = r;
        item.backStyle = CanvasBackStyle::Opaque;
        item.backColor = Qt::white;
        item.lineColor = Qt::white;
        return item;
    };
    auto render = [&](std::vector<PageItem> items) {
        CanvasPages pages;
        pages.pageSize = QSizeF(3000, 3000);
        pages.pages.push_back({std::move(items), 0, 0});
        return renderCanvasPage(pages, 0, kDpi96);
    };
    auto at = [&](const QImage &image, double x, double y) {
        return image.pixelColor(int(x * kDpi96 / TwipsPerInch), int(y * kDpi96 / TwipsPerInch));
    };

    const QRectF cover(200, 400, 2600, 400);
    for (PageItemKind kind : {PageItemKind::Shape, PageItemKind::Text}) {
        const QImage image = render({rule(100, 300, 2900, 300, Qt::black), rule(100, 600, 2900, 600, Qt::black),
                                     box(cover, kind), rule(100, 900, 2900, 900, Qt::black)});
        EXPECT_TRUE(near(at(image, 1500, 600), Qt::white)) << "a box covers the rule before it, kind " << int(kind);
        EXPECT_TRUE(near(at(image, 1500, 300), Qt::black));
        EXPECT_TRUE(near(at(image, 1500, 900), Qt::black));
    }

    PageItem outline = box(QRectF(200, 600, 2600, 400), PageItemKind::Shape);
    outline.backStyle = CanvasBackStyle::Transparent;
    outline.lineWeight = 10;
    const QImage outlined = render({rule(100, 600, 2900, 600, Qt::black), outline});
    EXPECT_TRUE(near(at(outlined, 1500, 600), Qt::white)) << "a shape's outline covers the rule before it";

    const QImage crossed = render({rule(1500, 100, 1500, 2900, Qt::black), rule(100, 1500, 2900, 1500, Qt::red),
                                   rule(100, 2000, 2900, 2000, Qt::black)});
    EXPECT_TRUE(near(at(crossed, 1500, 1500), Qt::red)) << "a rule of another pen lies over the one before it";
    EXPECT_TRUE(near(at(crossed, 1500, 2000), Qt::black));

    for (CanvasLineStyle style : {CanvasLineStyle::Dash, CanvasLineStyle::Dot}) {
        const PageItem second = rule(100, 1000, 2900, 1000, Qt::black, style);
        const QImage both = render({rule(100, 500, 2837, 500, Qt::black, style), second});
        const QImage alone = render({second});
        EXPECT_EQ(both.copy(0, 1000 * kDpi96 / TwipsPerInch - 5, both.width(), 10),
                  alone.copy(0, 1000 * kDpi96 / TwipsPerInch - 5, alone.width(), 10))
            << "style " << int(style);
    }
}
