#include "CanvasTestSupport.h"
#include "platform/canvas/CanvasPainter.h"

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
        iniRptViewer(rpt, 1, c.width, c.height, 7, c.width > c.height ? 2 : 1, 1, 1, 1, 1, 255);
        const QImage image = renderCanvasPage(rpt.run(), 0, 100);
        EXPECT_EQ(image.size(), c.pixels) << c.what;
    }
}
