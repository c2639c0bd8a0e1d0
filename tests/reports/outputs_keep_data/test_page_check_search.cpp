// The page check finds its faults by sweeps over the page and keeps what it
// measured of a text; the plain search below tries every text against every
// text and every rule and measures each text afresh. Both must find the
// same faults in the same order, and the same verdict, on the pages of
// large reports as laid out and spoilt on purpose (rules moved into the
// rows, strokes thickened, boxes narrowed and shifted over their
// neighbours, tiny and huge print) and on pages strewn with texts and rules.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "TestSupport.h"

#include "platform/base/AppError.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {

// ---- the plain search: each finder over every page, every pair ----

namespace plain {

using Sink = std::function<bool(bool wantsHeight, std::string fault)>;

std::string onPage(int p)
{
    return "page " + std::to_string(p + 1) + ": ";
}

bool isText(const PageItem &item)
{
    return item.kind == PageItemKind::Text && !item.text.trimmed().isEmpty();
}

QRectF inkBox(const PageItem &item)
{
    const QStringList lines = pagecheck::printedLines(item);
    MeasuredFace &face = measuredFace(item.font);
    double width = 0;
    for (const QString &l : lines)
        width = std::max(width, face.advance(l));
    const double height = lineMetrics(item.font).pitch * double(lines.size());
    const QRectF box = item.rect;
    double x = box.left(), y = box.top();
    if (item.align == CanvasAlign::Right)
        x = box.right() - width;
    else if (item.align == CanvasAlign::Center)
        x = box.left() + (box.width() - width) / 2;
    if (item.valign == CanvasVAlign::Middle)
        y += (box.height() - height) / 2;
    else if (item.valign == CanvasVAlign::Bottom)
        y += box.height() - height;
    return QRectF(x, y, width, height);
}

QRectF glyphBox(const PageItem &item)
{
    const QRectF box = inkBox(item);
    const LineMetrics lm = lineMetrics(item.font);
    const QStringList lines = pagecheck::printedLines(item);
    MeasuredFace &face = measuredFace(item.font);
    double top = box.top(), bottom = box.bottom();
    double left = box.right(), right = box.left();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF ink = face.metrics.tightBoundingRect(lines[i]);
        if (ink.isEmpty())
            continue;
        const double advance = face.advance(lines[i]);
        double x = item.rect.left();
        if (item.align == CanvasAlign::Right)
            x = item.rect.right() - advance;
        else if (item.align == CanvasAlign::Center)
            x = item.rect.left() + (item.rect.width() - advance) / 2;
        const double baseline = box.top() + double(i) * lm.pitch + lm.ascent;
        top = std::min(top, baseline + ink.top());
        bottom = std::max(bottom, baseline + ink.bottom());
        left = std::min(left, x + ink.left());
        right = std::max(right, x + ink.right());
    }
    if (right < left)
        return box;
    return QRectF(left, top, right - left, bottom - top);
}

bool findFaults(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p) {
        const std::string where = onPage(p);
        std::vector<std::pair<const PageItem *, QRectF>> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item))
                continue;
            const QRectF ink = inkBox(item);
            if (ink.width() > item.rect.width() + 0.5
                && !sink(false, where + "wider than its box: " + pagecheck::describe(item)))
                return false;
            if (ink.height() > item.rect.height() + 0.5
                && !sink(true, where + "taller than its box: " + pagecheck::describe(item)))
                return false;
            texts.emplace_back(&item, ink);
        }
        std::sort(texts.begin(), texts.end(),
                  [](const auto &a, const auto &b) { return a.second.left() < b.second.left(); });
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size() && texts[j].second.left() < texts[i].second.right() - 0.5; ++j) {
                const QRectF both = texts[i].second.intersected(texts[j].second);
                if (both.width() > 0.5 && both.height() > 0.5
                    && !sink(false, where + "overprints: " + pagecheck::describe(*texts[i].first) + " and "
                                        + pagecheck::describe(*texts[j].first)))
                    return false;
            }
    }
    return true;
}

bool findBrokenNumbers(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item) || !item.wordWrap)
                continue;
            const std::vector<pagecheck::PrintedLine> lines = pagecheck::printedLinesAt(item);
            if (lines.size() < 2)
                continue;
            bool broken = false;
            for (auto it = pagecheck::figurePattern().globalMatch(item.text); it.hasNext() && !broken;) {
                const QRegularExpressionMatch m = it.next();
                for (const pagecheck::PrintedLine &l : lines)
                    broken = broken || (l.start > m.capturedStart() && l.start < m.capturedEnd());
            }
            if (broken && !sink(false, onPage(p) + "a figure broken over two lines: " + pagecheck::describe(item)))
                return false;
        }
    return true;
}

bool endsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    for (auto it = pagecheck::figurePattern().globalMatch(t); it.hasNext();)
        if (it.next().capturedEnd() == t.size())
            return true;
    return false;
}

bool startsWithFigure(const QString &text)
{
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = pagecheck::figurePattern().match(t);
    return m.hasMatch() && m.capturedStart() == 0;
}

bool findFiguresTooClose(const CanvasPages &pages, const Sink &sink)
{
    for (int p = 0; p < pages.count(); ++p) {
        struct Placed {
            const PageItem *item;
            QRectF ink;
            bool figureEnd, figureStart;
        };
        std::vector<Placed> texts;
        for (const PageItem &item : pages.pages[size_t(p)].items)
            if (isText(item))
                texts.push_back({&item, inkBox(item), endsWithFigure(item.text), startsWithFigure(item.text)});
        std::sort(texts.begin(), texts.end(),
                  [](const Placed &a, const Placed &b) { return a.ink.left() < b.ink.left(); });
        for (size_t i = 0; i < texts.size(); ++i) {
            const Placed &a = texts[i];
            if (!a.figureEnd)
                continue;
            const double aEm = fontPoints(a.item->font) * TwipsPerPoint;
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const Placed &b = texts[j];
                if (b.ink.left() >= a.ink.right() + aEm)
                    break;
                if (!b.figureStart)
                    continue;
                const double em = std::max(aEm, fontPoints(b.item->font) * TwipsPerPoint);
                const double sameLine = std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top());
                const double gap = b.ink.left() - a.ink.right();
                if (sameLine > std::min(a.ink.height(), b.ink.height()) / 2 && gap > -0.5 && gap < em / 4
                    && !sink(false, onPage(p) + "read as one figure: " + pagecheck::describe(*a.item) + " and "
                                        + pagecheck::describe(*b.item)))
                    return false;
            }
        }
    }
    return true;
}

bool findRulesThroughTexts(const CanvasPages &pages, const Sink &sink)
{
    constexpr double kTolerance = 0.5;
    constexpr double kSideTolerance = 4.0;
    struct Rule {
        QLineF line;
        double half;
    };
    for (int p = 0; p < pages.count(); ++p) {
        std::vector<Rule> rules;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            const double half = std::max(item.lineWeight * TwipsPerLineWeight, 1.0) / 2;
            if (item.kind == PageItemKind::Line
                && (std::abs(item.line.x1() - item.line.x2()) < 0.5 || std::abs(item.line.y1() - item.line.y2()) < 0.5))
                rules.push_back({item.line, half});
            if (item.kind == PageItemKind::Shape) {
                const QRectF r = item.rect;
                rules.push_back({QLineF(r.topLeft(), r.topRight()), half});
                rules.push_back({QLineF(r.bottomLeft(), r.bottomRight()), half});
                rules.push_back({QLineF(r.topLeft(), r.bottomLeft()), half});
                rules.push_back({QLineF(r.topRight(), r.bottomRight()), half});
            }
        }
        if (rules.empty())
            continue;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (!isText(item))
                continue;
            const QRectF glyphs = glyphBox(item);
            for (const Rule &rule : rules) {
                const QLineF &l = rule.line;
                const bool down = std::abs(l.x1() - l.x2()) < 0.5;
                const double at = down ? l.x1() : l.y1();
                const double from = down ? std::min(l.y1(), l.y2()) : std::min(l.x1(), l.x2());
                const double to = down ? std::max(l.y1(), l.y2()) : std::max(l.x1(), l.x2());
                const double inkFrom = down ? glyphs.left() : glyphs.top();
                const double inkTo = down ? glyphs.right() : glyphs.bottom();
                const double alongFrom = down ? glyphs.top() : glyphs.left();
                const double alongTo = down ? glyphs.bottom() : glyphs.right();
                const bool alongside = to > alongFrom + kTolerance && from < alongTo - kTolerance;
                const bool across = at + rule.half > inkFrom + kTolerance && at - rule.half < inkTo - kTolerance;
                if (!alongside || !across)
                    continue;
                const double boxFrom = down ? item.rect.left() : item.rect.top();
                const double boxTo = down ? item.rect.right() : item.rect.bottom();
                const bool ownEdge = at <= boxFrom + kSideTolerance || at >= boxTo - kSideTolerance;
                const bool ownSide =
                    down && ownEdge
                    && (at + rule.half <= inkFrom + kSideTolerance || at - rule.half >= inkTo - kSideTolerance);
                if (ownSide)
                    continue;
                if (!sink(!down, onPage(p) + "the rule " + (down ? "down x=" : "across y=") + std::to_string(int(at))
                                     + " runs through " + pagecheck::describe(item)))
                    return false;
                break;
            }
        }
    }
    return true;
}

std::vector<std::string> collect(bool (*find)(const CanvasPages &, const Sink &), const CanvasPages &pages)
{
    std::vector<std::string> out;
    find(pages, [&](bool, std::string fault) {
        out.push_back(std::move(fault));
        return true;
    });
    return out;
}

pagecheck::PageVerdict checkPages(const CanvasPages &pages)
{
    pagecheck::PageVerdict v;
    const Sink first = [&](bool wantsHeight, std::string fault) {
        v = {false, wantsHeight, std::move(fault)};
        return false;
    };
    for (auto find : {findFaults, findRulesThroughTexts, findBrokenNumbers, findFiguresTooClose})
        if (!find(pages, first))
            break;
    return v;
}

} // namespace plain

// What the two searches make of the pages, side by side; empty when they
// agree. Also counts the faults found, so that a case shows it tried some.
std::string disagreement(const CanvasPages &pages, size_t *found = nullptr)
{
    std::string out;
    const auto compare = [&](const char *what, const std::vector<std::string> &swept,
                             const std::vector<std::string> &tried) {
        if (found)
            *found += tried.size();
        if (swept != tried)
            out +=
                std::string(what) + ": swept\n" + pagecheck::faultText(swept) + "tried\n" + pagecheck::faultText(tried);
    };
    compare("faults", pagecheck::faults(pages), plain::collect(plain::findFaults, pages));
    compare("rules", pagecheck::rulesThroughTexts(pages), plain::collect(plain::findRulesThroughTexts, pages));
    compare("broken", pagecheck::brokenNumbers(pages), plain::collect(plain::findBrokenNumbers, pages));
    compare("close", pagecheck::figuresTooClose(pages), plain::collect(plain::findFiguresTooClose, pages));
    // Print past the margins is judged item by item, with no sweep to try
    // against: the verdicts are compared on pages without margins.
    CanvasPages unbounded = pages;
    unbounded.printArea = QRectF();
    const pagecheck::PageVerdict swept = pagecheck::checkPages(unbounded);
    const pagecheck::PageVerdict tried = plain::checkPages(unbounded);
    if (swept.whole != tried.whole || swept.wantsHeight != tried.wantsHeight || swept.fault != tried.fault)
        out += "verdict: swept " + swept.fault + " / tried " + tried.fault + "\n";
    return out;
}

// Every item of every page changed by spoil.
CanvasPages spoilt(CanvasPages pages, const std::function<void(PageItem &)> &spoil)
{
    for (CanvasPage &page : pages.pages)
        for (PageItem &item : page.items)
            spoil(item);
    return pages;
}

struct Spoiling {
    const char *name;
    std::function<void(PageItem &)> spoil;
};

const std::vector<Spoiling> &spoilings()
{
    static const std::vector<Spoiling> all = {
        {"AsLaidOut", [](PageItem &) {}},
        // Rules a third of a row lower and a little right: through the texts.
        {"RulesMoved",
         [](PageItem &i) {
             if (i.kind == PageItemKind::Line)
                 i.line.translate(37, 95);
             if (i.kind == PageItemKind::Shape)
                 i.rect.translate(37, 95);
         }},
        // Strokes of a thick pen: the rules of the row's own box reach the ink.
        {"ThickRules", [](PageItem &i) { i.lineWeight = 9; }},
        // Boxes narrowed and shifted left over their neighbours.
        {"BoxesNarrowed",
         [](PageItem &i) {
             if (i.kind == PageItemKind::Text)
                 i.rect = QRectF(i.rect.left() - 120, i.rect.top(), i.rect.width() * 0.6, i.rect.height());
         }},
        // Print of a point and of thirty points in the same boxes.
        {"TinyPrint", [](PageItem &i) { i.font.Size = 1; }},
        {"HugePrint",
         [](PageItem &i) {
             i.font.Size = 30;
             i.wordWrap = true;
         }},
    };
    return all;
}

struct LargeReports : OutputsSchoolFixture, ::testing::WithParamInterface<const char *> {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(20); }
};

TEST_P(LargeReports, SweptAndTriedFindTheSameFaults)
{
    const outputs::CanvasOutput *output = nullptr;
    for (const outputs::CanvasOutput &o : outputs::canvasOutputs())
        if (std::string(o.name) == GetParam())
            output = &o;
    ASSERT_NE(output, nullptr);
    ReportCanvas canvas;
    try {
        outputs::layOutOutput(canvas, *output, printedSettings(output->kind, 21.0f, 29.7f, false, 9, 20));
    } catch (const AppError &e) {
        FAIL() << e.message().toStdString();
    }
    const CanvasPages pages = canvas.run();
    ASSERT_GT(pages.count(), 0);
    size_t found = 0;
    for (const Spoiling &s : spoilings())
        EXPECT_EQ(disagreement(spoilt(pages, s.spoil), &found), "") << s.name;
    // The spoilt pages give the sweeps work to do.
    EXPECT_GT(found, 100u);
}

INSTANTIATE_TEST_SUITE_P(Reports, LargeReports,
                         ::testing::Values("MultiExamCards", "MultiExamTracking", "ScoreListBoxes", "QualityCross",
                                           "RoomListWithDesksInColumns", "SeatingChart", "TotalBands"));

// ---- pages made by hand ----

PageItem text(const char *t, QRectF r, double points = 9, CanvasAlign align = CanvasAlign::Left, bool wrap = false)
{
    PageItem i;
    i.kind = PageItemKind::Text;
    i.text = QString::fromUtf8(t);
    i.rect = r;
    i.font.Size = points;
    i.align = align;
    i.wordWrap = wrap;
    return i;
}

PageItem rule(QLineF l, double weight = 1)
{
    PageItem i;
    i.kind = PageItemKind::Line;
    i.line = l;
    i.lineWeight = weight;
    return i;
}

PageItem box(QRectF r, double weight = 1)
{
    PageItem i;
    i.kind = PageItemKind::Shape;
    i.rect = r;
    i.lineWeight = weight;
    return i;
}

CanvasPages onePage(std::vector<PageItem> items)
{
    CanvasPages pages;
    pages.pageSize = QSizeF(11906, 16838);
    pages.pages.push_back({std::move(items), 0, 16838});
    return pages;
}

TEST(PageCheckSearch, CraftedPagesGetTheSameVerdict)
{
    qtApp();
    const struct {
        const char *what;
        CanvasPages pages;
        bool whole = false;
    } cases[] = {
        // A rule down the text, listed after one across it: the first listed is named.
        {"two rules through one text", onePage({rule({0, 1100, 3000, 1100}), text("张三丰", {100, 1000, 1500, 300}),
                                                rule({400, 800, 400, 1600}), rule({120, 1000, 120, 1300})})},
        // The down rule comes first this time, and wants width.
        {"down rule first",
         onePage({rule({400, 800, 400, 1600}), text("张三丰", {100, 1000, 1500, 300}), rule({0, 1100, 3000, 1100})})},
        // A rule down the side of the text's own box, touching its bearings.
        {"own side",
         onePage({text("欧阳诸葛慕容", {1000, 1000, 1080, 300}), rule({1000, 900, 1000, 1400}),
                  rule({2080, 900, 2080, 1400})}),
         true},
        // A diagonal is no rule; a box's sides are four.
        {"diagonal and box",
         onePage({rule({0, 0, 3000, 3000}), text("123.5", {900, 900, 900, 300}), box({950, 850, 600, 400}, 3)})},
        {"overprint and wider", onePage({text("一二三四五六七八九十", {0, 0, 600, 300}),
                                         text("98.5", {500, 0, 600, 300}), text("98.5", {500, 100, 600, 300})})},
        {"figures run together",
         onePage({text("139.9", {0, 0, 600, 300}, 9, CanvasAlign::Right), text("~130", {610, 0, 600, 300}),
                  text("-3", {1220, 0, 600, 300}), text("57.14%", {1232, 0, 600, 300}, 9, CanvasAlign::Left)})},
        {"broken figure", onePage({text("平均分 123456.789", {0, 0, 500, 900}, 9, CanvasAlign::Left, true)})},
        {"tiny text between rules",
         onePage({text("1", {0, 0, 40, 30}, 1), rule({0, 10, 100, 10}), rule({20, 0, 20, 40}, 0.1)})},
        {"blank texts", onePage({text("  ", {0, 0, 300, 300}), text("\n", {0, 0, 300, 300}), rule({0, 100, 500, 100})}),
         true},
        // A page reaching far beyond any paper is paired as it lies.
        {"far off the page", onePage({text("98.5", {0, 0, 600, 300}), text("-3", {300, 1e8, 600, 300}),
                                      text("12", {550, 1e8, 600, 300}), text("7", {560, 1e8 + 10, 600, 300})})},
        {"centred and two lines", onePage({text("总分\n名次", {0, 0, 800, 600}, 10.5, CanvasAlign::Center),
                                           rule({0, 300, 800, 300}), rule({400, 0, 400, 600})})},
        // A column's rule drawn cell by cell: only the cell beside the text
        // reaches it, the cells above and below end short of its ink.
        {"column ruled cell by cell",
         onePage({rule({1500, 0, 1500, 300}), rule({1500, 300, 1500, 600}), rule({1500, 600, 1500, 900}),
                  rule({1500, 900, 1500, 1200}), rule({1500, 1200, 1500, 1500}), rule({1500, 1500, 1500, 1800}),
                  text("欧阳诸葛慕容", {1000, 1230, 1100, 300}), rule({1500, 1800, 1500, 2100})})},
        {"cells above and below only",
         onePage({rule({1500, 0, 1500, 1220}), rule({1500, 1560, 1500, 3000}),
                  text("欧阳诸葛慕容", {1000, 1230, 1100, 300})}),
         true},
        // A short rule beside the second line of a tall text only.
        {"beside the second line",
         onePage({rule({9000, 0, 9000, 300}), text("欧阳\n诸葛", {1300, 600, 900, 900}, 20),
                  rule({1500, 1300, 1500, 1600})})},
        // One rule down a whole sheet, drawn upwards, and one across drawn
        // right to left, far from where the other rules run.
        {"long rules drawn backwards",
         onePage({rule({700, 20000, 700, -5000}), rule({300, 100, 310, 100}), text("张三丰", {500, 9000, 900, 300}),
                  rule({9000, 15150, 4000, 15150}), text("98.5", {5000, 15000, 600, 300})})},
        // A text far below every rule, and one far to their left.
        {"beyond the rules", onePage({rule({100, 100, 100, 400}), rule({100, 400, 900, 400}),
                                      text("张三丰", {50, 30000, 900, 300}), text("98.5", {-9000, 200, 600, 300})}),
         true},
    };
    for (const auto &c : cases) {
        size_t found = 0;
        EXPECT_EQ(disagreement(c.pages, &found), "") << c.what;
        EXPECT_EQ(found == 0, c.whole) << c.what;
    }
}

// Copies of one text share its characters; each copy is judged in its own
// face, size and box: here wide enough, there wrapped so that its figure
// breaks, too large for its box, in another face, on another page.
TEST(PageCheckSearch, CopiesOfOneTextAreEachJudgedInTheirOwnBox)
{
    qtApp();
    const QString shared = QStringLiteral("平均分 123456.789");
    const struct {
        double points;
        bool wrap;
        double width;
        const char *face;
    } copies[] = {
        {9, false, 3000, "宋体"}, {9, true, 3000, "宋体"}, {9, true, 700, "宋体"},  {9, true, 1200, "宋体"},
        {30, false, 3000, "宋体"}, {9, false, 3000, "黑体"}, {12, true, 1200, "楷体"}, {9, false, 900, "宋体"},
    };
    CanvasPages pages = onePage({});
    pages.pages.push_back({});
    for (size_t p = 0; p < 2; ++p)
        for (size_t i = 0; i < std::size(copies); ++i) {
            PageItem t = text("", {100, 1000 * double(i) + 500 * double(p), copies[i].width, 900}, copies[i].points,
                              CanvasAlign::Left, copies[i].wrap);
            t.text = shared;
            t.font.Name = QString::fromUtf8(copies[i].face);
            pages.pages[p].items.push_back(t);
        }
    size_t found = 0;
    EXPECT_EQ(disagreement(pages, &found), "");
    EXPECT_GT(found, 2u);
    // Measured with the copies first in another order: what a check kept of
    // one copy is never taken for another.
    std::reverse(pages.pages[0].items.begin(), pages.pages[0].items.end());
    EXPECT_EQ(disagreement(pages, &found), "");
}

// Pages strewn with texts of every kind and rules of every weight, dense
// enough that texts meet texts and rules everywhere.
TEST(PageCheckSearch, StrewnPagesGetTheSameFaults)
{
    qtApp();
    std::mt19937 random(96);
    const char *const words[] = {"张三", "欧阳诸葛慕容", "98.5", "-3",   "↓43.5", "57.14%", "139.9～130",   "300~319.9",
                                 "总分", "名次\n班名",   "(1)",  "，、", "Ay",    "12 34",  "平均分 88.25", " "};
    const QString faces[] = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体")};
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    CanvasPages pages;
    for (int p = 0; p < 6; ++p) {
        CanvasPage page;
        for (int i = 0; i < 400; ++i) {
            const int pick = int(random() % 10);
            if (pick < 6) {
                PageItem t = text(words[random() % std::size(words)],
                                  {uniform(0, 4000), uniform(0, 4000), uniform(100, 1200), uniform(100, 700)},
                                  uniform(1, 16), CanvasAlign(random() % 3), random() % 3 == 0);
                t.valign = CanvasVAlign(random() % 3);
                t.font.Name = faces[random() % 3];
                // Some texts in rows and columns, as tables set them.
                if (random() % 2)
                    t.rect.moveTo(std::round(t.rect.left() / 300) * 300, std::round(t.rect.top() / 300) * 300);
                page.items.push_back(t);
            } else if (pick < 9) {
                const double at = uniform(0, 4000), from = uniform(0, 4000), length = uniform(0, 3000);
                const double weight = uniform(0, 10);
                page.items.push_back(random() % 2 ? rule({at, from, at + uniform(-0.4, 0.4), from + length}, weight)
                                                  : rule({from, at, from + length, at}, weight));
            } else {
                page.items.push_back(
                    box({uniform(0, 4000), uniform(0, 4000), uniform(0, 1500), uniform(0, 900)}, uniform(0, 6)));
            }
        }
        pages.pages.push_back(std::move(page));
    }
    size_t found = 0;
    EXPECT_EQ(disagreement(pages, &found), "");
    EXPECT_GT(found, 1000u);
}


// A report of many pages is judged on several threads at once: its verdict
// is still the first finder's fault on the first page it faults, whichever
// thread reached which page first. Each case plants faults on some pages of
// a ruled table of names; every run must name the same fault. The first
// forty pages are long and slow to judge, the rest short, so that a fault
// on a late page is often found before one on an earlier page.
TEST(PageCheckSearch, ManyPagesJudgedAtOnceGetTheVerdictOfOnePageAfterAnother)
{
    qtApp();
    enum Plant { Overprint, Rule, Broken, Close };
    const auto plant = [](Plant kind, std::vector<PageItem> &items) {
        switch (kind) {
        case Overprint:
            items.push_back(text("98.5", {8500, 500, 600, 300}));
            items.push_back(text("98.5", {8500, 600, 600, 300}));
            break;
        case Rule:
            items.push_back(text("张三丰", {8100, 2000, 1500, 300}));
            items.push_back(rule({8000, 2100, 11000, 2100}));
            break;
        case Broken:
            items.push_back(text("平均分 123456.789", {8000, 3000, 500, 900}, 9, CanvasAlign::Left, true));
            break;
        case Close:
            items.push_back(text("139.9", {8000, 4500, 600, 300}, 9, CanvasAlign::Right));
            items.push_back(text("130", {8610, 4500, 600, 300}));
            break;
        }
    };
    // A page of a ruled table: names centred in their cells, clear of every rule.
    const auto table = [](int page) {
        std::vector<PageItem> items;
        const char *const names[] = {"张三", "欧阳诸葛", "98.5", "名次"};
        const int rows = page < 40 ? 150 : 4;
        for (int row = 0; row < rows; ++row) {
            const double y = 300.0 * row;
            items.push_back(rule({0, y + 300, 7200, y + 300}));
            for (int col = 0; col < 8; ++col)
                items.push_back(text(names[(row + col + page) % 4], {900.0 * col, y, 900, 300}, 9,
                                     CanvasAlign::Center));
        }
        for (int col = 0; col <= 8; ++col)
            items.push_back(rule({900.0 * col, 0, 900.0 * col, 300.0 * rows}));
        for (PageItem &i : items)
            i.valign = CanvasVAlign::Middle;
        return items;
    };
    const struct {
        const char *what;
        std::vector<std::pair<int, Plant>> plants; // page, fault
        const char *verdict; // how it begins; empty for a whole report
    } cases[] = {
        {"an earlier finder on a later page", {{40, Rule}, {5, Broken}, {2, Close}}, "page 41: the rule"},
        {"the first finder on the last page", {{50, Rule}, {12, Rule}, {519, Overprint}}, "page 520: overprints"},
        {"one finder on a short and a long page", {{45, Close}, {39, Close}}, "page 40: read as one figure"},
        {"the earlier of two pages", {{55, Broken}, {38, Broken}, {39, Close}}, "page 39: a figure broken"},
        {"rules on a short and a long page", {{41, Rule}, {37, Rule}}, "page 38: the rule"},
        {"the first finder twice and a rule before", {{7, Overprint}, {3, Overprint}, {0, Rule}}, "page 4: overprints"},
        {"two faults on one page", {{33, Close}, {33, Rule}, {34, Overprint}}, "page 35: overprints"},
        {"no fault", {}, ""},
    };
    for (const auto &c : cases) {
        CanvasPages pages;
        pages.pageSize = QSizeF(11906, 16838);
        for (int p = 0; p < 520; ++p)
            pages.pages.push_back({table(p), 0, 16838});
        for (const auto &[page, kind] : c.plants)
            plant(kind, pages.pages[size_t(page)].items);
        const pagecheck::PageVerdict one = plain::checkPages(pages);
        EXPECT_EQ(one.fault.rfind(c.verdict, 0), 0u) << c.what << ": " << one.fault;
        EXPECT_EQ(one.whole, std::string(c.verdict).empty()) << c.what;
        for (int run = 0; run < 50; ++run) {
            const pagecheck::PageVerdict many = pagecheck::checkPages(pages);
            ASSERT_EQ(many.fault, one.fault) << c.what << ", run " << run;
            ASSERT_EQ(many.whole, one.whole) << c.what;
            ASSERT_EQ(many.wantsHeight, one.wantsHeight) << c.what;
        }
    }
}

} // namespace
