// The room printouts on every paper their dialog offers: a page that
// prints where a narrower one does, and remedies that print when followed.
#include "PaperSweep.h"
#include "RoomListFixture.h"

#include "examrooms/RoomPrintouts.h"
#include "examrooms/frmKaoShiPaiLieRpt.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/ReportRun.h"

#include <QCheckBox>
#include <QListWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct RoomPaperSizes : RoomListFixture {
    bool previewed = false;
    void SetUp() override
    {
        RoomListFixture::SetUp();
        ReportDialogFrame::setPreviewer([this](ReportCanvas &, QWidget *) { previewed = true; });
        addClass(1, 30);
        addClass(2, 30);
        addClass(3, 30);
    }
    // The seating chart's dialog on the exam the rooms were arranged for.
    std::unique_ptr<frmKaoShiPaiLieRpt> openChart()
    {
        auto chart = std::make_unique<frmKaoShiPaiLieRpt>(Exam{year, xueqi, u("另一考试"), grade});
        chart->Form_Load();
        pick(chart->CmbYear, year);
        pick(chart->CmbXueqi, xueqi);
        pick(chart->cmbNj, grade);
        pick(chart->cmbTesttype, testt);
        return chart;
    }
    // What the user was told instead of a preview; empty when it showed.
    QString preview(ReportDialogFrame &d, bool &fellBack)
    {
        previewed = false;
        ui.messages.clear();
        d.CmdPreview_Click();
        fellBack = ui.texts().join(u("|")).contains(pageFallbackText());
        return previewed ? QString() : ui.texts().join(u("|"));
    }
};

// Twelve full rooms of five rows of six desks: the plan of one prints on
// every page at least as large as one it prints on.
TEST_F(RoomPaperSizes, SeatingChartPrintsOnEveryLargerPage)
{
    for (int room = 1; room <= 12; ++room) {
        addRoom(room, u("6,6,6,6,6"));
        fillRoom(room, 30, room * 100);
    }
    const auto chart = openChart();
    choose(chart->lstKaoShi, u("7"));
    const PreviewTold told = [&](bool &fellBack) { return preview(*chart, fellBack); };
    for (const bool useZkh : {false, true}) {
        SCOPED_TRACE(useZkh ? "准考号" : "座位号");
        chart->CheckZKH->setChecked(useZkh);
        const std::vector<PaperCase> cases = sweepPapers(*chart, {u("0"), u("0.5"), u("1.5"), u("3")}, told);
        expectLargerPagesPrint(cases);
        expectNamedMendsPrint(*chart, cases, told);
    }
}

// Rooms of several desk layouts, each with names of one of the widths
// schools have and admission numbers of 19 characters, the chart of each
// with seat numbers and with admission numbers, on papers from an
// envelope to A3 and on typed sizes, either way up, at margins from none
// to 5 cm: where one page prints, every page at least as wide and as high
// prints too. A long name or number makes the desks' texts grow with the
// desk, which is where a larger page was refused.
struct SeatingChartSweep : RoomPaperSizes, testing::WithParamInterface<const char *> {};

TEST_P(SeatingChartSweep, EveryLargerPagePrints)
{
    const QString layout = u(GetParam());
    int desks = 0;
    for (const QString &column : layout.split(u(",")))
        desks += column.toInt();
    // Each room's names of one width; a 19-character admission number each.
    const std::vector<QStringList> widths = {
        {u("王")},
        {u("阿卜杜热西提·买买提"), u("欧阳诸葛长长长长名字")},
        {u("WMWMWMWMWM"), u("𠮷野𪚥"), u("王")},
        {u("WMWMWMWMWM")},
        {u("王"), u("阿卜杜热西提·买买提"), u("欧阳诸葛长长长长名字"), u("WMWMWMWMWM"), u("𠮷野𪚥")},
    };
    for (size_t w = 0; w < widths.size(); ++w) {
        const int room = int(w) + 1;
        addRoom(room, layout);
        Transaction t(gDB);
        for (int seat = 1; seat <= desks; ++seat)
            addRow(room * 1000 + seat, room, seat, 1 + seat % 3, seat, 1, 1,
                   u("G4401062008%1").arg(room * 1000 + seat, 8, 10, QLatin1Char('0')),
                   widths[w][seat % widths[w].size()]);
        t.commit();
    }
    const auto chart = openChart();
    // The settings as 预览 reads them, laid out as 预览 lays them out; what
    // a refusal is told is left out (the test above follows its mends), as
    // its search for them would take most of the sweep's time.
    const PreviewTold told = [&](bool &fellBack) {
        const RptSettings s = chart->readSettings();
        fellBack = std::abs(s.page.paperWidth - chart->txtWidth->text().toFloat()) > 1e-4
                   || std::abs(s.page.paperHeight - chart->txtHeight->text().toFloat()) > 1e-4
                   || std::abs(s.page.leftMargin - chart->txtLeft->text().toFloat()) > 1e-4;
        const RoomListSettings room = chart->roomSettings();
        const ReportJob job{[&](ReportCanvas &r, const RptSettings &rs, const Progress &p) {
                                rptKaoShiPaiLie(r, rs, room, p);
                            },
                            {}};
        ReportCanvas laid;
        try {
            layoutReport(laid, job, s, Progress{});
        } catch (const AppError &e) {
            return e.message().isEmpty() ? u("refused") : e.message();
        }
        return QString();
    };
    const QStringList papers = {u("A3(29.7 x 42.0厘米)"), u("A4(21.0 x 29.7厘米)"),   u("A5(14.8 x 21.0厘米)"),
                                u("B4(25.0 x 35.4厘米)"), u("B5(18.2 x 25.7厘米)"),   u("8开(26.0 x 36.8厘米)"),
                                u("16开(18.4 x 26.0厘米)"), u("Envelope DL(11.0 x 22.0厘米)"),
                                u("Letter(21.59 x 27.94厘米)"), u("Folio(21.59 x 33.02厘米)"),
                                u("Legal(21.59 x 35.56厘米)")};
    const std::vector<std::pair<QString, QString>> typed = {{u("24"), u("17")}, {u("20"), u("50")}};
    for (size_t w = 0; w < widths.size(); ++w) {
        choose(chart->lstKaoShi, QString::number(w + 1));
        for (const bool useZkh : {false, true}) {
            SCOPED_TRACE(widths[w].join(u(" ")).toStdString() + (useZkh ? ", 准考号" : ", 座位号"));
            chart->CheckZKH->setChecked(useZkh);
            const std::vector<PaperCase> cases =
                sweepPapers(*chart, {u("0"), u("0.5"), u("1.5"), u("5")}, told, papers, typed);
            expectLargerPagesPrint(cases);
            // Something of the sweep prints: the property is not met by refusing all.
            EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [](const PaperCase &c) { return c.printed(); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SeatingChartSweep,
                         testing::Values("6,6,6,6,6", "5,5,5,5,5,5,5,5,5,5", "7,7,8,8", "20,20", "3,9,3",
                                         "4,4,4,4,4,4,4,4,4,4,4,4"));

} // namespace
