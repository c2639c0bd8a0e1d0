// Every report the program lays out, on grades of 8, 20 and 50 classes with
// names and teacher names of 10 characters, on the papers schools print on,
// read off the laid-out pages as a person reads the sheet: no text cut by
// its box at the size it is drawn, no two texts printed over one another,
// no rule of the page running through a text's glyphs, no text outside the
// margins, no figure broken over two lines or run into the next one, the
// table's code left of the page count, and no page without a row of the
// report.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/Messages.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/PaperTable.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"

#include <limits>
#include "reports/framework/ReportRun.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>


namespace {

struct Paper {
    const char *name;
    float width, height; // cm, turned for landscape
    bool landscape;
    int code;
    float margins = 1.5f; // cm, on every side
    // The dialogs' own page: a page header and footer of 1 cm each, and the
    // most any dialog keeps back below the table (400 twips).
    bool dialogDefaults = false;
};

void PrintTo(const Paper &p, std::ostream *os)
{
    *os << p.name;
}

// As the dialogs offer them: landscape turned.
const Paper kPapers[] = {
    {"A4Portrait", 21.0f, 29.7f, false, 9},
    {"A4Landscape", 29.7f, 21.0f, true, 9},
    {"B5Portrait", 18.2f, 25.7f, false, 13},
    {"B5Landscape", 25.7f, 18.2f, true, 13},
    // Where a subject block of the quality tables is taller than the page.
    {"B5LandscapeDialogDefaults", 25.7f, 18.2f, true, 13, 1.5f, true},
    // Narrower columns still: where figures were broken and set apart from
    // each other by nothing.
    {"B5PortraitNarrowMargins", 18.2f, 25.7f, false, 13, 0.5f},
    {"SixteenMoPortrait", 18.4f, 26.0f, false, 13},
    {"TabloidPortrait", 27.94f, 43.18f, false, 3},
};

std::string caseName(const outputs::CanvasOutput &output, const Paper &paper, int classes)
{
    return std::string(output.name) + "_" + paper.name + "_" + std::to_string(classes) + "Classes";
}

// A page holds a row when some text of its detail bands is printed; the
// page furniture alone (title, date, captions, page number) is not one.
std::string emptyPages(const CanvasPages &pages)
{
    std::string out;
    for (int p = 0; p < pages.count(); ++p) {
        bool row = false;
        for (const PageItem &item : pages.pages[size_t(p)].items)
            row = row || (item.kind == PageItemKind::Text && item.band == CanvasBand::Detail
                          && !item.text.trimmed().isEmpty());
        if (!row)
            out += "page " + std::to_string(p + 1) + " holds no row\n";
    }
    return out;
}

// What prints past the margins of the canvas's paper: a text's glyphs, a
// rule or a box. Measured against the paper and margins the dialog set on
// the canvas, not the laid pages' own printable area, so that pages which
// claim more room than their paper gives are caught as well.
std::string printedPastPaper(const CanvasPages &pages, const CanvasPageSettings &ps)
{
    const QRectF inside(QPointF(ps.LeftMargin, ps.TopMargin),
                        QPointF(ps.PaperWidth - ps.RightMargin, ps.PaperHeight - ps.BottomMargin));
    const QRectF allowed = inside.adjusted(-0.5, -0.5, 0.5, 0.5);
    std::string out;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            QRectF box;
            if (item.kind == PageItemKind::Text && !item.text.trimmed().isEmpty())
                box = pagecheck::glyphBox(item);
            else if (item.kind == PageItemKind::Line)
                box = QRectF(item.line.p1(), item.line.p2()).normalized();
            else if (item.kind == PageItemKind::Shape)
                box = item.rect.normalized();
            else
                continue;
            // A rule across or down the page is a box of no height or width.
            if (box.left() >= allowed.left() && box.right() <= allowed.right() && box.top() >= allowed.top()
                && box.bottom() <= allowed.bottom())
                continue;
            out += "page " + std::to_string(p + 1) + ": past the margins: "
                   + (item.kind == PageItemKind::Text
                          ? pagecheck::describe(item)
                          : QStringLiteral("a rule or box in (%1, %2)-(%3, %4)")
                                .arg(box.left())
                                .arg(box.top())
                                .arg(box.right())
                                .arg(box.bottom())
                                .toStdString())
                   + "\n";
        }
    return out;
}

// The table's code, "(表一.样式①)", printed anywhere but left of the
// page count ("共 N 页 第 k 页") that shares its line.
std::string codeBesideCount(const CanvasPages &pages)
{
    std::string out;
    for (int p = 0; p < pages.count(); ++p) {
        const auto &items = pages.pages[size_t(p)].items;
        for (const PageItem &count : items) {
            if (count.kind != PageItemKind::Text || count.band != CanvasBand::PageFooter || count.text != u("共"))
                continue;
            const QRectF at = pagecheck::inkBox(count);
            for (const PageItem &code : items) {
                if (code.kind != PageItemKind::Text || code.band == CanvasBand::Detail
                    || !code.text.startsWith(u("(表")))
                    continue;
                const QRectF ink = pagecheck::inkBox(code);
                const bool sameLine = std::min(ink.bottom(), at.bottom()) - std::max(ink.top(), at.top()) > 1;
                if (sameLine && ink.right() > at.left())
                    out += "page " + std::to_string(p + 1)
                           + ": the code is not left of the page count: " + pagecheck::describe(code) + "\n";
            }
        }
    }
    return out;
}

struct ReportPagesFixture : OutputsSchoolFixture {
    int classes = 8;
    QString schoolTemplate() const override { return longNamesSchoolTemplate(classes); }

    // The dialog's settings on the paper, with its default faces, every
    // class, a long title in a large face, a subtitle and a footnote, as a
    // school prints the sheets it hands out.
    RptSettings settingsOn(const Paper &paper, int kind) const
    {
        RptSettings s = printedSettings(kind, paper.width, paper.height, paper.landscape, paper.code, classes);
        s.page.leftMargin = s.page.rightMargin = s.page.topMargin = s.page.bottomMargin = paper.margins;
        if (paper.dialogDefaults)
            s.headerHeight = s.footerHeight = 1.0f;
        const PrintArea area =
            computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, paper.dialogDefaults ? 400 : 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        return s;
    }

    // The output laid out with the settings: its pages' faults, empty when
    // every text is whole, apart and inside the margins, no rule runs
    // through a text and every page holds a row.
    std::string faultsOf(const outputs::CanvasOutput &output, const RptSettings &s) const
    {
        ReportCanvas canvas;
        try {
            outputs::layOutOutput(canvas, output, s);
        } catch (const AppError &e) {
            return "not laid out: " + e.message().toStdString();
        }
        const CanvasPages pages = canvas.run();
        if (pages.count() == 0)
            return "no page";
        return emptyPages(pages) + printedPastPaper(pages, canvas.PageSettings) + codeBesideCount(pages)
               + pagecheck::faultText(pagecheck::faults(pages))
               + pagecheck::faultText(pagecheck::rulesThroughTexts(pages))
               + pagecheck::faultText(pagecheck::brokenNumbers(pages))
               + pagecheck::faultText(pagecheck::figuresTooClose(pages))
               + pagecheck::faultText(pagecheck::pastMargins(pages));
    }
};

struct ReportPages : ReportPagesFixture,
                     ::testing::WithParamInterface<std::tuple<outputs::CanvasOutput, Paper, int>> {
    void SetUp() override
    {
        classes = std::get<2>(GetParam());
        ReportPagesFixture::SetUp();
    }
};

TEST_P(ReportPages, EveryTextWholeAndApartOnPagesWithRows)
{
    const auto &[output, paper, classes] = GetParam();
    EXPECT_EQ(faultsOf(output, settingsOn(paper, output.kind)), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKindPaperAndGrade, ReportPages,
                         ::testing::Combine(::testing::ValuesIn(outputs::canvasOutputs()),
                                            ::testing::ValuesIn(kPapers), ::testing::ValuesIn(kLongNamesClassCounts)),
                         [](const ::testing::TestParamInfo<ReportPages::ParamType> &info) {
                             return caseName(std::get<0>(info.param), std::get<1>(info.param),
                                             std::get<2>(info.param));
                         });


// Two texts of the table one above the other in one column with no rule
// between them: two rows' figures read as one cell. A rule between is a
// rule across the page, or a box's top or foot, that runs under the
// column's middle between the two texts' glyphs.
std::string unruledRows(const CanvasPages &pages)
{
    struct Across {
        double y, from, to;
    };
    std::string out;
    for (int p = 0; p < pages.count(); ++p) {
        const auto &items = pages.pages[size_t(p)].items;
        std::vector<Across> rules;
        std::vector<std::pair<const PageItem *, QRectF>> texts;
        for (const PageItem &item : items) {
            if (item.kind == PageItemKind::Line && std::abs(item.line.y1() - item.line.y2()) < 0.5)
                rules.push_back({item.line.y1(), std::min(item.line.x1(), item.line.x2()),
                                 std::max(item.line.x1(), item.line.x2())});
            if (item.kind == PageItemKind::Shape) {
                rules.push_back({item.rect.top(), item.rect.left(), item.rect.right()});
                rules.push_back({item.rect.bottom(), item.rect.left(), item.rect.right()});
            }
            if (item.kind == PageItemKind::Text && item.band == CanvasBand::Detail && !item.text.trimmed().isEmpty())
                texts.emplace_back(&item, pagecheck::glyphBox(item));
        }
        for (const auto &[a, aInk] : texts) {
            const std::pair<const PageItem *, QRectF> *below = nullptr;
            for (const auto &t : texts) {
                const double overlap = std::min(a->rect.right(), t.first->rect.right())
                                       - std::max(a->rect.left(), t.first->rect.left());
                if (t.first == a || overlap < 20 || t.second.top() < aInk.bottom() - 0.5)
                    continue;
                if (!below || t.second.top() < below->second.top())
                    below = &t;
            }
            if (!below)
                continue;
            const double mid = (std::max(a->rect.left(), below->first->rect.left())
                                + std::min(a->rect.right(), below->first->rect.right()))
                               / 2;
            const bool ruled = std::any_of(rules.begin(), rules.end(), [&](const Across &r) {
                return r.y >= aInk.bottom() - 0.5 && r.y <= below->second.top() + 0.5 && r.from <= mid
                       && r.to >= mid;
            });
            if (!ruled)
                out += "page " + std::to_string(p + 1) + ": no rule between " + pagecheck::describe(*a) + " and "
                       + pagecheck::describe(*below->first) + "\n";
        }
    }
    return out;
}

// A cell of the table with no rule at its foot: its figures stand at the
// top of a cell that runs on down the page, as a block's last row did on
// a last page that leaves slots empty below it. The first rule across
// under the text's ink, at the cell's middle, must lie at the cell's foot
// (the tables draw it up to 30 twips either side of the box's bottom).
std::string openCells(const CanvasPages &pages)
{
    constexpr double kFootSlack = 30;
    std::string out;
    for (int p = 0; p < pages.count(); ++p) {
        const auto &items = pages.pages[size_t(p)].items;
        const auto firstRuleBelow = [&](double from, double x) {
            double first = std::numeric_limits<double>::infinity();
            const auto take = [&](double y, double left, double right) {
                if (y >= from && left <= x && right >= x)
                    first = std::min(first, y);
            };
            for (const PageItem &r : items) {
                if (r.kind == PageItemKind::Line && std::abs(r.line.y1() - r.line.y2()) < 0.5)
                    take(r.line.y1(), std::min(r.line.x1(), r.line.x2()), std::max(r.line.x1(), r.line.x2()));
                if (r.kind == PageItemKind::Shape) {
                    take(r.rect.top(), r.rect.left(), r.rect.right());
                    take(r.rect.bottom(), r.rect.left(), r.rect.right());
                }
            }
            return first;
        };
        for (const PageItem &t : items) {
            if (t.kind != PageItemKind::Text || t.band != CanvasBand::Detail || t.text.trimmed().isEmpty())
                continue;
            const double foot = firstRuleBelow(pagecheck::glyphBox(t).bottom() - 0.5, t.rect.center().x());
            if (foot > t.rect.bottom() + kFootSlack)
                out += "page " + std::to_string(p + 1) + ": no rule at the foot of " + pagecheck::describe(t) + "\n";
        }
    }
    return out;
}

// The ruled tables whose subject blocks continue on further pages: the
// quality tables in both forms, both tracking tables and the head-teacher
// evaluation. Their continued pages lost the rule under the head rows
// (班生数), the rule under a block's last row (50%以下) and the blocks'
// foot, so that two rows stood in one cell. Every page, first or
// continued, rules each row off from the next and closes every cell at its
// foot, on every paper, at 8 and 20 classes; and some paper makes each
// continue.
struct ContinuedTables : ReportPagesFixture, ::testing::WithParamInterface<std::tuple<outputs::CanvasOutput, int>> {
    void SetUp() override
    {
        classes = std::get<1>(GetParam());
        ReportPagesFixture::SetUp();
    }
};

TEST_P(ContinuedTables, EveryPageRulesEachRowOffFromTheNext)
{
    const outputs::CanvasOutput &output = std::get<0>(GetParam());
    bool continued = false;
    for (const Paper &paper : kPapers) {
        ReportCanvas canvas;
        try {
            outputs::layOutOutput(canvas, output, settingsOn(paper, output.kind));
        } catch (const AppError &e) {
            ADD_FAILURE() << paper.name << ": not laid out: " << e.message().toStdString();
            continue;
        }
        const CanvasPages pages = canvas.run();
        continued = continued || pages.count() > 1;
        EXPECT_EQ(unruledRows(pages), "") << paper.name;
        EXPECT_EQ(openCells(pages), "") << paper.name;
    }
    EXPECT_TRUE(continued);
}

bool continuesByBlocks(const outputs::CanvasOutput &o)
{
    static const std::set<std::string> names{"QualityCross",           "QualitySegment",
                                             "QualityTrackingCross",   "QualityTrackingSegment",
                                             "HeadTeacherEvaluationCross", "HeadTeacherEvaluationSegment"};
    return names.count(o.name) > 0;
}

std::vector<outputs::CanvasOutput> blockTables()
{
    std::vector<outputs::CanvasOutput> out;
    for (const outputs::CanvasOutput &o : outputs::canvasOutputs())
        if (continuesByBlocks(o))
            out.push_back(o);
    return out;
}

INSTANTIATE_TEST_SUITE_P(BlockTables, ContinuedTables,
                         ::testing::Combine(::testing::ValuesIn(blockTables()), ::testing::Values(8, 20)),
                         [](const ::testing::TestParamInfo<ContinuedTables::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_"
                                    + std::to_string(std::get<1>(info.param)) + "Classes";
                         });

// Where the dialog lets the page number and the table's code go: in the
// page header's subtitle line or the footer, at the left, centre or right,
// with a subtitle and the date on that line.
struct Furniture {
    const char *name;
    int pageNoPos;
    int pageNoAlign;
};

void PrintTo(const Furniture &f, std::ostream *os)
{
    *os << f.name;
}

const Furniture kFurniture[] = {
    {"CodeInHeaderLeft", 0, 0}, {"CodeInHeaderCentre", 0, 1}, {"CodeInHeaderRight", 0, 2},
    {"CodeInFooterLeft", 1, 0}, {"CodeInFooterCentre", 1, 1}, {"CodeInFooterRight", 1, 2},
};

struct PageFurniture : ReportPagesFixture,
                       ::testing::WithParamInterface<std::tuple<outputs::CanvasOutput, Furniture>> {};

TEST_P(PageFurniture, NeverPrintsOverTheTitlesOrOneAnother)
{
    const auto &[output, furniture] = GetParam();
    RptSettings s = settingsOn(kPapers[0], output.kind);
    s.pageNoPos = furniture.pageNoPos;
    s.pageNoAlign = furniture.pageNoAlign;
    EXPECT_EQ(faultsOf(output, s), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndPlace, PageFurniture,
                         ::testing::Combine(::testing::ValuesIn(outputs::canvasOutputs()),
                                            ::testing::ValuesIn(kFurniture)),
                         [](const ::testing::TestParamInfo<PageFurniture::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });


// Every output on the paper its dialog opens with, turned as the dialog
// turns it, at the dialog's own margins, for a small grade with long names:
// laid out, and nothing of it printed past the paper's margins; the pages'
// printable area is the paper's, no wider.
struct DialogPaper : ReportPagesFixture, ::testing::WithParamInterface<outputs::CanvasOutput> {};

TEST_P(DialogPaper, PrintsNothingPastTheMargins)
{
    const outputs::CanvasOutput &output = GetParam();
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    const int code = getPaperSize(QString::fromUtf8(output.paper), w, h, orientation, landscape);
    const RptSettings s =
        printedSettings(output.kind, landscape ? h : w, landscape ? w : h, landscape, code, classes);
    ReportCanvas canvas;
    try {
        outputs::layOutOutput(canvas, output, s);
    } catch (const AppError &e) {
        FAIL() << "not laid out: " << e.message().toStdString();
    }
    const CanvasPages pages = canvas.run();
    ASSERT_GT(pages.count(), 0);
    const CanvasPageSettings &ps = canvas.PageSettings;
    EXPECT_EQ(pages.printArea, QRectF(QPointF(ps.LeftMargin, ps.TopMargin),
                                      QPointF(ps.PaperWidth - ps.RightMargin, ps.PaperHeight - ps.BottomMargin)));
    EXPECT_EQ(printedPastPaper(pages, ps), "");
    EXPECT_EQ(pagecheck::faultText(pagecheck::pastMargins(pages)), "");
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, DialogPaper, ::testing::ValuesIn(outputs::canvasOutputs()),
                         [](const ::testing::TestParamInfo<outputs::CanvasOutput> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
