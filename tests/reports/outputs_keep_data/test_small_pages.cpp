// A page too small for a report is refused before anything is drawn or
// written, in every kind and every output: the canvas reports on the outputs
// school, and three dialogs' 另存 as the user meets them.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "reports/framework/FrameFixture.h"

#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/quality/frmJiaoxueZhiliangRpt.h"
#include "reports/scorebands/frmZongFenRpt.h"
#include "reports/scoredetail/frmScoresRpt.h"

#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

namespace {

const CanvasFormat kFormats[] = {CanvasFormat::Pdf, CanvasFormat::Xlsx, CanvasFormat::Html, CanvasFormat::Rtf,
                                 CanvasFormat::Text};

struct SmallPagesFixture : OutputsSchoolFixture {
    // A4 with the top and bottom margins given (cm), a title, subtitle and
    // footnote, header and footer heights as given.
    RptSettings onA4(const outputs::CanvasOutput &output, float topBottom, float header, float footer) const
    {
        RptSettings s = settings(true);
        s.page.kind = output.kind;
        s.page.topMargin = s.page.bottomMargin = topBottom;
        s.headerHeight = header;
        s.footerHeight = footer;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        s.titleStyle.text = u("二〇二六学年第一学期初一年期末考试") + reportKindCaption(output.kind);
        s.titleStyle.font = {u("黑体"), 18};
        s.subTitleStyle.text = u("（全年级，按总分排列）");
        s.footnoteStyle.text = u("说明：本表由教务处统计");
        if (output.prepare)
            output.prepare(s);
        return s;
    }

    // Lays the report out and writes it as every output does; the refusal,
    // empty when it was written.
    std::string refusal(const outputs::CanvasOutput &output, const RptSettings &s, CanvasFormat format,
                        const QString &file) const
    {
        ReportCanvas canvas;
        ReportJob job;
        job.layout = output.layout;
        try {
            layoutReport(canvas, job, s, {});
            exportReport(canvas, format, file);
        } catch (const AppError &e) {
            return e.message().toStdString();
        }
        return {};
    }
};

struct SmallPages : SmallPagesFixture, ::testing::WithParamInterface<outputs::CanvasOutput> {};

// 0.15 cm between header and footer: no kind has room for its headings
// and one row. Every output is refused and no file appears.
TEST_P(SmallPages, RefusedInEveryFormatAndNothingWritten)
{
    const outputs::CanvasOutput &output = GetParam();
    const RptSettings s = onA4(output, 13.6f, 1.0f, 1.0f);
    ASSERT_GT(s.printHeight, 0) << "the page must not fall back to A4 with 1.5 cm margins";
    for (const CanvasFormat format : kFormats) {
        const QString file = folder.file(QStringLiteral("out%1").arg(int(format)));
        const std::string said = refusal(output, s, format, file);
        EXPECT_EQ(said.rfind("纸张的可打印高度太低：纸张高29.7厘米、上下边距13.6厘米和13.6厘米、页眉1厘米、页脚1厘米，", 0), 0u)
            << said;
        EXPECT_FALSE(QFileInfo::exists(file)) << int(format);
    }
}

// The dialogs' own header and footer (1 cm and 0.5 cm) at 13.6 cm leave
// 0.65 cm: a kind that cannot hold its fixed parts and one row of its
// table, each at least a line of the smallest print, is refused in every
// format with the margins named and writes nothing; one that is written
// prints every text whole, apart and clear of the rules.
TEST_P(SmallPages, WithTheDialogsFooterRefusedOrWhole)
{
    const outputs::CanvasOutput &output = GetParam();
    const RptSettings s = onA4(output, 13.6f, 1.0f, 0.5f);
    ASSERT_GT(s.printHeight, 0);
    ReportCanvas canvas;
    std::string said;
    try {
        outputs::layOutOutput(canvas, output, s);
    } catch (const AppError &e) {
        said = e.message().toStdString();
    }
    if (said.empty()) {
        const CanvasPages pages = canvas.run();
        std::vector<std::string> all = pagecheck::faults(pages);
        const std::vector<std::string> rules = pagecheck::rulesThroughTexts(pages);
        all.insert(all.end(), rules.begin(), rules.end());
        EXPECT_EQ(pagecheck::faultText(all) + pagecheck::faultText(pagecheck::brokenNumbers(pages)), "");
        return;
    }
    for (const CanvasFormat format : kFormats) {
        const QString file = folder.file(QStringLiteral("out%1").arg(int(format)));
        said = refusal(output, s, format, file);
        EXPECT_EQ(
            said.rfind("纸张的可打印高度太低：纸张高29.7厘米、上下边距13.6厘米和13.6厘米、页眉1厘米、页脚0.5厘米，", 0),
            0u)
            << said;
        EXPECT_FALSE(QFileInfo::exists(file)) << int(format);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SmallPages, ::testing::ValuesIn(outputs::canvasOutputs()),
                         [](const ::testing::TestParamInfo<outputs::CanvasOutput> &info) {
                             return std::string(info.param.name);
                         });

// 12.5 cm top and bottom margins leave 2.8 cm: the tables that fit
// themselves into the page (and the style ② list, whose plan alone fits)
// would print their rows over one another; refused.
TEST_F(SmallPagesFixture, TablesFittedIntoTheLowPageAreRefused)
{
    for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
        const std::string name = output.name;
        if (name != "TotalBands" && name != "SubjectBands" && name != "EachSubjectBands" && name != "QualityCross"
            && name != "QualityTrackingSegment" && name != "HeadTeacherEvaluationCross"
            && name != "EducationOfficeTable" && name != "RoomListWithDesksInColumns" && name != "SingleExamCards")
            continue;
        const std::string said = refusal(output, onA4(output, 12.5f, 1.0f, 0.5f), CanvasFormat::Pdf,
                                         folder.file(QStringLiteral("out.pdf")));
        EXPECT_EQ(said.rfind("纸张的可打印高度太低：纸张高29.7厘米、上下边距12.5厘米和12.5厘米、页眉1厘米、页脚0.5厘米，", 0), 0u)
            << name << ": " << said;
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("out.pdf")))) << name;
    }
}

// The room list with its plan on that page: its list rows, too low for
// their text clear of the rules, continue on further pages and the plan
// takes a page of its own, every text whole.
TEST_F(SmallPagesFixture, TheRoomListOnTheLowPageContinuesWhole)
{
    for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
        if (std::string(output.name) != "RoomListWithDesks")
            continue;
        ReportCanvas canvas;
        outputs::layOutOutput(canvas, output, onA4(output, 12.5f, 1.0f, 0.5f));
        const CanvasPages pages = canvas.run();
        EXPECT_GT(pages.count(), 1);
        EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)), "");
        EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");
    }
}

// The real dialogs: 另存 in every format tells the refusal, never
// "成功保存在", and writes nothing.
struct SmallPageDialogs : FrameFixture {};

TEST_F(SmallPageDialogs, SaveAsTellsTheRefusalAndWritesNothing)
{
    auto quality = open<frmJiaoxueZhiliangRpt>(mainExam());
    quality->Tag = u("1");
    auto bands = open<frmZongFenRpt>(mainExam());
    auto scores = open<frmScoresRpt>(mainExam());
    struct Case {
        ReportDialogFrame *dialog;
        const char *margin, *footer;
    };
    // The score list (header 1.5 cm) prints whole rows two to a page at
    // 12.5 cm; at 13.3 cm not one fits under its headings.
    const Case cases[] = {{quality.get(), "12.5", "1"}, {bands.get(), "12.5", "0.5"}, {scores.get(), "13.3", "1"}};
    const QString out = folder.file(u("输出"));
    QDir().mkpath(out);
    for (const Case &c : cases) {
        tick(c.dialog->lstSubs, list({"语文", "数学", "英语"}));
        c.dialog->txtTop->setText(u(c.margin));
        c.dialog->txtBottom->setText(u(c.margin));
        c.dialog->txtYejiaoheight->setText(u(c.footer));
        for (int filter = 1; filter <= 5; ++filter) {
            ui->files = {QDir(out).filePath(u("报表"))};
            ui->filters = {filter};
            c.dialog->CmdSaveAS_Click();
            EXPECT_TRUE(ui->last().startsWith(u("报表没有生成：纸张的可打印高度太低：纸张高29.7厘米、上下边距")
                                              + u(c.margin) + u("厘米和") + u(c.margin) + u("厘米、页眉")))
                << c.dialog->windowTitle() << " " << filter << ": " << ui->last();
            EXPECT_FALSE(ui->last().contains(u("成功保存"))) << ui->last();
        }
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << c.dialog->windowTitle();
    }
}

} // namespace
