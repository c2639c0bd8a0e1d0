// The band report on the canvas: the page's measures, the named controls
// at their places, the cells of both styles, the texts of both kinds.
#include "BandFixture.h"

#include "core/RankQueries.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"
#include "reports/scorebands/BandReport.h"

#include "platform/canvas/CanvasPages.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportRun.h"

#include <map>
#include <vector>

namespace {

// The pointers are borrowed from the section's controls and must not be used after the canvas is
// reset. They keep the order of the controls, which the comparison of captions with and without
// lines relies on.
std::vector<const CanvasLabel *> labels(const CanvasSection &s)
{
    std::vector<const CanvasLabel *> out;
    for (const auto &c : s.controls())
        if (c->kind() == CanvasControlKind::Label)
            out.push_back(static_cast<const CanvasLabel *>(c.get()));
    return out;
}

int countKind(const CanvasSection &s, CanvasControlKind kind)
{
    int n = 0;
    for (const auto &c : s.controls())
        n += c->kind() == kind;
    return n;
}

// Finds a label by its corner, within 0.05 twips on both axes, since the expected places are
// computed in floating point. The first match wins, and null means that no label starts there.
const CanvasLabel *labelAt(const CanvasSection &s, double left, double top)
{
    for (const CanvasLabel *l : labels(s))
        if (std::abs(l->Left - left) < 0.05 && std::abs(l->Top - top) < 0.05)
            return l;
    return nullptr;
}

QString captionAt(const CanvasSection &s, double left, double top)
{
    const CanvasLabel *l = labelAt(s, left, top);
    return l ? l->Caption : u("<none>");
}

} // namespace

struct BandLayout : BandFixture {
    ReportCanvas canvas;
    BandSettings bands;
    std::vector<double> progress;

    void SetUp() override
    {
        BandFixture::SetUp();
        // These steps make 17 columns: 600以上, fifteen bands of 20 points, and 300以下. Tests that
        // need other bands replace the list before calling build.
        bands.bands = BandList::ofSteps(600, 300, 20);
    }
    void build(const RptSettings &s)
    {
        buildFenShuduanRpt(canvas, s, bands, Progress{{}, [this](double v) { progress.push_back(v); }});
    }
};

TEST_F(BandLayout, PrintableAreaOfAFreshCanvas)
{
    RptPage page;
    const PrintArea a = computePrintArea(page, 1.0f, 0.5f, canvas.PageHeader().Height + canvas.PageFooter().Height, 200);
    // 10004.72 is 18 cm in twips (10204.72) less the 200 passed as the last argument.
    EXPECT_NEAR(a.printWidth, 10004.72, 0.01);
    EXPECT_NEAR(a.printHeight, 14071.61, 0.01);
}

TEST_F(BandLayout, ControlsAtTheirPlaces)
{
    setTotals({600, 599.5, 300, 299.5, 700, 0, 305, QVariant()});
    RptSettings s = settings();
    build(s);
    const double PW = s.printWidth, PH = s.printHeight;
    const CanvasSection &d = canvas.Detail();
    // The upper block takes 0.4 of the height. Its 1680 of fixed height is 840 for the headings
    // (100 to 940) and 420 for each of the two sum rows; the classes share the rest, so two rows
    // of hU end at 0.4 * PH - 740, where the sums begin. The 1035 is the label column, from 100 to
    // 1135.
    const double wB = (PW - 1035) / 17, hU = (0.4 * PH - 1680) / 2;
    EXPECT_NEAR(wB, 527.63, 0.01);
    EXPECT_NEAR(hU, 1974.32, 0.01);

    auto *title = dynamic_cast<CanvasLabel *>(canvas.control(u("mainTitle")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Caption, loadSchool().name + u("总分分数段分布一览表"));
    EXPECT_NEAR(canvas.PageHeader().Height, TwipsPerCm, 0.01);
    EXPECT_NEAR(title->Height, 0.6 * TwipsPerCm, 0.01); // no subtitle: still above the date's line
    auto *date = dynamic_cast<CanvasLabel *>(canvas.control(u("fldDate")));
    EXPECT_NEAR(date->Top, 0.6 * TwipsPerCm, 0.01);
    auto *tag = dynamic_cast<CanvasLabel *>(canvas.control(u("Yema")));
    EXPECT_EQ(tag->Caption, u("(表六.样式①)共 1 页"));
    EXPECT_TRUE(canvas.PageFooter().control(u("Yema")));
    EXPECT_TRUE(canvas.control(u("footernote")));

    struct LineCase {
        const char *name;
        double x1, y1, x2, y2;
    } lines[] = {{"lneTop", 1150, 380, PW + 85, 380},
                 {"lneTop2", 115, 940, PW + 85, 940},
                 {"middleLine", 115, 0.4 * PH + 100, PW + 85, 0.4 * PH + 100},
                 {"bottomLine", 115, PH - 1580, PW + 85, PH - 1580},
                 {"xieLine", 115, 100, 1150, 940},
                 {"lneleft", 1135, 110, 1135, PH + 85},
                 {"lneinnerleft", 472.6, 0.4 * PH + 100, 472.6, PH + 85}};
    // A wrong name or a control of another kind makes the cast null and stops the test before its
    // coordinates are read. The inner left line starts at the middle line because only the names
    // block below has a second label column.
    for (const LineCase &c : lines) {
        auto *l = dynamic_cast<CanvasLine *>(canvas.control(u(c.name)));
        ASSERT_TRUE(l) << c.name;
        EXPECT_NEAR(l->X1, c.x1, 0.05) << c.name;
        EXPECT_NEAR(l->Y1, c.y1, 0.05) << c.name;
        EXPECT_NEAR(l->X2, c.x2, 0.05) << c.name;
        EXPECT_NEAR(l->Y2, c.y2, 0.05) << c.name;
    }
    auto *frame = dynamic_cast<CanvasShape *>(canvas.control(u("ShapeWaiKuang")));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->Height, PH, 0.05);

    // Captions, class labels, band labels, counts and the sums.
    EXPECT_EQ(captionAt(d, 100, 100), u("项目"));
    // The full mark is taken from the library for the same year, grade and subjects, so the
    // expected title follows the fixture's limits instead of a fixed number.
    EXPECT_EQ(captionAt(d, 1135, 100), bandTitleText(false, sumSubMaxs(year, u("初一年"), s.subjects)));
    EXPECT_EQ(captionAt(d, 1135, 380), u("600\r\n以上"));
    EXPECT_EQ(captionAt(d, 1135 + 16 * wB, 380), u("300\r\n以下"));
    EXPECT_EQ(captionAt(d, 115, 940), u("一班"));
    EXPECT_EQ(captionAt(d, 115, 940 + hU), u("二班"));
    EXPECT_EQ(captionAt(d, 1135, 940), u("1"));         // 600
    EXPECT_EQ(captionAt(d, 1135, 940 + hU), u("1"));    // 700, above the full mark
    // Column 15 is the lowest step, 319 down to 300, so 305 belongs here and not in the bottom
    // column.
    EXPECT_EQ(captionAt(d, 1135 + 15 * wB, 940 + hU), u("1")); // 305
    // The upper sum row holds each column's own count: 600 and 700 make 2.
    EXPECT_EQ(captionAt(d, 1135, 0.4 * PH - 740), u("2"));
    // The lower sum row runs on from left to right, so its last cell is everyone counted: 7 of the
    // 8 students, as the empty total is left out.
    EXPECT_EQ(captionAt(d, 1135 + 16 * wB, 0.4 * PH - 320), u("7"));
    EXPECT_EQ(captionAt(d, 115, 0.4 * PH + 100), getVerticalText(u("班级前六名")));

    EXPECT_EQ(progress, (std::vector<double>{2, 5, 5, 10, 15, 57.5, 0}));
}

TEST_F(BandLayout, StyleTwoShowsRunningSumsAndNoLinesKeepTheLabels)
{
    // Grid of one band 100..199: columns 200以上, 199~100, 100以下.
    setTotals({250, 240, 50, 40, 250, 150, 160, 50});
    bands.bands = BandList::ofRows({{100, 199}});
    bands.style2 = true;
    RptSettings s = settings();
    build(s);
    const double wB = (s.printWidth - 1035) / 3, hU = (0.4 * s.printHeight - 1680) / 2;
    const CanvasSection &d = canvas.Detail();
    // Each cell is the column's count, a slash, and the running sum from the top band down. Class
    // 1 has 2, 0 and 2 in the columns, which run to 2, 2 and 4.
    const QStringList row1 = {captionAt(d, 1135, 940), captionAt(d, 1135 + wB, 940), captionAt(d, 1135 + 2 * wB, 940)};
    EXPECT_EQ(row1, list({"2/2", "0/2", "2/4"}));
    const QStringList row2 = {captionAt(d, 1135, 940 + hU), captionAt(d, 1135 + wB, 940 + hU),
                              captionAt(d, 1135 + 2 * wB, 940 + hU)};
    EXPECT_EQ(row2, list({"1/1", "2/3", "1/4"}));
    // The columns hold 3, 2 and 3 over both classes, so the running row reads 3, 5, 8 without a
    // slash.
    const double sumTop = 0.4 * s.printHeight - 320;
    EXPECT_EQ((QStringList{captionAt(d, 1135, sumTop), captionAt(d, 1135 + wB, sumTop),
                           captionAt(d, 1135 + 2 * wB, sumTop)}),
              list({"3", "5", "8"}));
    EXPECT_EQ(dynamic_cast<CanvasLabel *>(canvas.control(u("Yema")))->Caption, u("(表六.样式②)共 1 页"));

    QStringList withLines;
    for (const CanvasLabel *l : labels(d))
        withLines << l->Caption;
    EXPECT_GT(countKind(d, CanvasControlKind::Line), 0);

    // The first build's controls have to go before the second, or both sets would be counted
    // together. The captions were copied out above for the same reason.
    canvas.reset();
    // This setting drops the ruled lines as well as the frame, while the labels must stay the same
    // in text and order.
    s.omitFrameShape = true;
    build(s);
    QStringList without;
    for (const CanvasLabel *l : labels(canvas.Detail()))
        without << l->Caption;
    EXPECT_EQ(without, withLines);
    EXPECT_EQ(countKind(canvas.Detail(), CanvasControlKind::Line), 0);
    EXPECT_EQ(countKind(canvas.Detail(), CanvasControlKind::Shape), 0);
}

TEST_F(BandLayout, TopCountOfZeroLeavesItsRowWithoutNameCells)
{
    setTotals({500, 480, 500, 470, 490, 300, 300, 200});
    bands.clsX = 0;
    bands.gradeX = 2;
    RptSettings s = settings();
    build(s);
    // The names block takes the other 0.6 of the height, with 1680 kept for the grade's row; two
    // class rows of hL from 0.4 * PH + 100 therefore end at PH - 1580, where the grade's names
    // start. The width is halved because the larger of the two top counts is 2.
    const double PH = s.printHeight, hL = (0.6 * PH - 1680) / 2, wN = (s.printWidth - 1035) / 2;
    const CanvasSection &d = canvas.Detail();
    // No label at all may start here; a blank one would also fail. The class label to the left is
    // still drawn, as the next check shows for class 2.
    EXPECT_FALSE(labelAt(d, 1135, 0.4 * PH + 100));
    EXPECT_EQ(captionAt(d, 487.6, 0.4 * PH + 100 + hL), u("二班"));
    const QStringList one = namesOfClass(1);
    // The two students tied at 500 share the first cell, the one met last on top, so the second
    // cell moves on to 490.
    EXPECT_EQ(captionAt(d, 1135, PH - 1580), one[2] + u("(1班)\r\n") + one[0] + u("(1班)\r\n500"));
    EXPECT_EQ(captionAt(d, 1135 + wN, PH - 1580).right(3), u("490"));
}

TEST(BandTexts, TitleCellAndPageTagOfBothKinds)
{
    EXPECT_EQ(bandTitleText(false, 750), u("分数段人数分布情况(总分为:750分)"));
    // A half mark keeps its decimal, while the whole 750 above is printed without one.
    EXPECT_EQ(bandTitleText(true, 147.5f), u("分数段人数分布情况(单科满分为:147.5分)"));
    EXPECT_EQ(bandPageTag(false, false), u("(表六.样式①)共 1 页"));
    EXPECT_EQ(bandPageTag(false, true), u("(表六.样式②)共 1 页"));
    // For the single-subject kind the tag stays at ① even with the style flag set; only the
    // total-score kind switches to ②.
    EXPECT_EQ(bandPageTag(true, true), u("(表二十五.样式①)共 1 页"));
    EXPECT_EQ(bandClassLabel(3, true), u("三班"));
    EXPECT_EQ(bandClassLabel(3, false), u("3班"));
}

TEST_F(BandLayout, AGradeOfFiftyClassesContinuesOnFurtherPagesUnderItsHeadings)
{
    // Fifty classes of students with long names: on A4 a class's rows would
    // be lower than a line of the smallest print, so the table continues
    // a few classes to a page, its headings, sums and the grade's names on
    // each, every class once.
    RptSettings s = settings();
    s.classes.clear();
    for (int c = 1; c <= 50; ++c) {
        s.classes << qint16(c);
        // Classes 1 and 2 already have students from the fixture, so only classes 3 to 50 are
        // filled. Each new row copies the exam's keys from the first stored row and so belongs to
        // the same exam. Ten numbers per class keep IDs and names distinct, from 90030 to 90501.
        if (c > 2)
            for (int k = 0; k < 2; ++k)
                gDB.exec(u("INSERT INTO tHSR([ID],[Year],[XueQi],[TestT],[Grade],[cls],[stname],[总分],[blnTongji]) "
                           "SELECT ?,[Year],[XueQi],[TestT],[Grade],?,?,?,1 FROM tHSR WHERE rowid=(SELECT MIN(rowid) FROM tHSR)"),
                         {90000 + c * 10 + k, c, u("欧阳诸葛长长名字%1").arg(c * 10 + k), 300 + c * 5 + k});
    }
    bands.clsX = 3;
    ReportJob job;
    // The job draws with the canvas and settings it is handed, not with the test's own s, so that
    // the layout run decides what each call works on.
    job.layout = [this](ReportCanvas &c, const RptSettings &settings, const Progress &p) {
        buildFenShuduanRpt(c, settings, bands, p);
    };
    layoutReport(canvas, job, s, {});
    const CanvasPages &pages = canvas.run();
    // With a single page the checks below would pass without showing anything about continuation.
    ASSERT_GT(pages.count(), 1);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
    // The labels 四十七班 and the like shrink inside their own cell, never
    // across the rule into the names. (The stacked captions still fill
    // their boxes: read against the boxes until they keep clear.)
    EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");
    // Kept outside the page loop, so a class repeated on a second page would raise its count above
    // 2.
    std::map<QString, int> classRows;
    for (int p = 0; p < pages.count(); ++p) {
        int headings = 0, sums = 0, frames = 0;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            headings += item.text == u("项目");
            sums += item.text == u("小计");
            frames += item.kind == PageItemKind::Shape;
            // Student names carrying a class suffix end in a bracket or a total, not in 班, so only
            // the class labels are counted; the band test keeps header and footer texts out.
            if (item.text.endsWith(u("班")) && item.band == CanvasBand::Detail)
                ++classRows[item.text];
        }
        EXPECT_EQ(headings, 1) << "page " << p + 1;
        EXPECT_EQ(sums, 1) << "page " << p + 1;
        EXPECT_EQ(frames, 1) << "page " << p + 1;
    }
    // Together with the row counts below this shows that no class is lost or printed twice where
    // the table breaks.
    EXPECT_EQ(classRows.size(), 50u);
    for (const auto &[label, rows] : classRows)
        EXPECT_EQ(rows, 2) << label.toStdString(); // the counts' row and the names' row
    const CanvasLabel *tag = canvas.PageFooter().label(u("Yema"));
    ASSERT_TRUE(tag);
    // The page total in the footer has to be the real number of pages, not the 1 of a single-page
    // report.
    EXPECT_EQ(tag->Caption, u("(表六.样式①)共 %1 页").arg(pages.count()));
}
