// Every report the program lays out, on a grade of eight classes with names
// of 8 to 10 characters, on the papers schools print on, read off the laid-
// out pages as a person reads the sheet: no text cut by its box at the size
// it is drawn, no two texts printed over one another, and no page without a
// row of the report.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/Messages.h"
#include "reports/framework/PageOverlaps.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>


namespace {

struct Paper {
    const char *name;
    float width, height; // cm, turned for landscape
    bool landscape;
    int code;
};

void PrintTo(const Paper &p, std::ostream *os)
{
    *os << p.name;
}

const Paper kPapers[] = {
    {"A4Portrait", 21.0f, 29.7f, false, 9},
    {"A4Landscape", 29.7f, 21.0f, true, 9},
    // As the dialogs offer it: turned.
    {"B5", 25.7f, 18.2f, true, 13},
};

std::string caseName(const outputs::CanvasOutput &output, const Paper &paper)
{
    return std::string(output.name) + "_" + paper.name;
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

struct ReportPagesFixture : OutputsSchoolFixture {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(); }

    // The dialog's settings on the paper, with its default faces, every
    // class, a long title in a large face, no subtitle and a footnote, as a
    // school prints the sheets it hands out.
    RptSettings settingsOn(const Paper &paper, int kind) const
    {
        RptSettings s = settings(true);
        s.classes = {1, 2, 3, 4, 5, 6, 7, 8};
        s.page.kind = kind;
        s.page.paperWidth = paper.width;
        s.page.paperHeight = paper.height;
        s.page.orientation = paper.landscape ? 2 : 1;
        s.page.landscape = paper.landscape;
        s.page.paperCode = paper.code;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        s.titleStyle.text = u("二〇二六学年第一学期初一年期末考试") + reportKindCaption(kind);
        s.titleStyle.font = {u("黑体"), 18};
        s.subTitleStyle.text = QString();
        s.footnoteStyle.text = u("说明：本表由教务处统计，如有疑问请与班主任联系");
        s.footnoteStyle.font = {u("宋体"), 10.5};
        s.headerStyle.font = {u("宋体"), 10.5};
        s.dataStyle.font = {u("宋体"), 9};
        return s;
    }

    // The output laid out with the settings: its pages' faults, empty when
    // every text is whole and apart and every page holds a row.
    std::string faultsOf(const outputs::CanvasOutput &output, RptSettings s) const
    {
        if (output.prepare)
            output.prepare(s);
        ReportCanvas canvas;
        ReportJob job;
        job.layout = output.layout;
        try {
            layoutReport(canvas, job, s, {});
        } catch (const AppError &e) {
            return "not laid out: " + e.message().toStdString();
        }
        const CanvasPages pages = canvas.run();
        if (pages.count() == 0)
            return "no page";
        return emptyPages(pages) + pageoverlaps::faultText(pageoverlaps::faults(pages));
    }
};

struct ReportPages : ReportPagesFixture,
                     ::testing::WithParamInterface<std::tuple<outputs::CanvasOutput, Paper>> {};

TEST_P(ReportPages, EveryTextWholeAndApartOnPagesWithRows)
{
    const auto &[output, paper] = GetParam();
    EXPECT_EQ(faultsOf(output, settingsOn(paper, output.kind)), "");
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndPaper, ReportPages,
                         ::testing::Combine(::testing::ValuesIn(outputs::canvasOutputs()),
                                            ::testing::ValuesIn(kPapers)),
                         [](const ::testing::TestParamInfo<ReportPages::ParamType> &info) {
                             return caseName(std::get<0>(info.param), std::get<1>(info.param));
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
    s.subTitleStyle.text = u("（全年级八个班，按总分排列）");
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

} // namespace
