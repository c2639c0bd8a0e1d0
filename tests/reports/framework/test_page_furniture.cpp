// The page header's and footer's texts on a line with little room: each
// stays between the margins, off the others, and in a box that holds it.
#include "QtApp.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/PageFurniture.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

struct Text {
    const char *caption;
    double left, width;
    CanvasAlign align = CanvasAlign::Left;
    // A field the canvas fills with the page count or number.
    std::optional<CanvasFieldShows> shows = std::nullopt;
};

TEST(PageFurniture, ANarrowLineKeepsEveryTextWholeWithinTheMargins)
{
    struct Case {
        const char *what;
        double printWidth;
        std::vector<Text> texts;
    } const cases[] = {
        // The page-count line set end to end at four fifths of an A5 page:
        // at its size it reaches past the right margin.
        {"the page count past the margin",
         6690,
         {{"共", 5192, 284},
          {"12", 5476, 283, CanvasAlign::Left, CanvasFieldShows::PageCount},
          {"页 第", 5759, 567},
          {"12", 6326, 283, CanvasAlign::Left, CanvasFieldShows::PageNumber},
          {"页", 6609, 284}}},
        // A tag over the page count with only a narrow part of the line
        // left beside it: set smaller to fit that part.
        {"a tag with less room than its text",
         2400,
         {{"共 999 页", 1100, 1300}, {"(表二十四.样式①)", 0, 2000, CanvasAlign::Right}}},
    };
    qtApp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportCanvas rpt;
        rpt.PrintWidth = c.printWidth;
        std::vector<CanvasLabel *> labels;
        for (const Text &t : c.texts) {
            CanvasLabel &l = t.shows ? static_cast<CanvasLabel &>(rpt.PageFooter().addField())
                                     : rpt.PageFooter().addLabel();
            if (t.shows)
                static_cast<CanvasField &>(l).Shows = *t.shows;
            l.Caption = QString::fromUtf8(t.caption);
            l.Left = t.left;
            l.Width = t.width;
            l.Top = 0;
            l.Height = 283;
            l.Alignment = t.align;
            labels.push_back(&l);
        }
        keepPageFurnitureApart(rpt);
        for (size_t i = 0; i < labels.size(); ++i) {
            const CanvasLabel &l = *labels[i];
            const double painted = paintedTextWidth(l.Font, l.Caption);
            SCOPED_TRACE(l.Caption.toStdString());
            EXPECT_GE(l.Font.Size, kSmallestTextPoints);
            EXPECT_LE(painted, l.Width + 0.5) << "at " << l.Font.Size << " pt";
            EXPECT_GE(l.Left, 0);
            EXPECT_LE(l.Left + l.Width, c.printWidth + 0.5);
            for (size_t k = 0; k < i; ++k) {
                const CanvasLabel &o = *labels[k];
                const double oPainted = paintedTextWidth(o.Font, o.Caption);
                // Both are set to the left of their boxes but the tag,
                // whose text ends at its box's right.
                const auto span = [](const CanvasLabel &x, double w) {
                    return x.Alignment == CanvasAlign::Right ? std::pair(x.Left + x.Width - w, x.Left + x.Width)
                                                             : std::pair(x.Left, x.Left + w);
                };
                const auto [a0, a1] = span(l, painted);
                const auto [b0, b1] = span(o, oPainted);
                EXPECT_LE(std::min(a1, b1) - std::max(a0, b0), 0.5) << "over " << o.Caption.toStdString();
            }
        }
    }
}

} // namespace
