// The room printouts on every paper their dialog offers: a page that
// prints where a narrower one does, and remedies that print when followed.
#include "PaperSweep.h"
#include "RoomListFixture.h"

#include "examrooms/frmKaoShiPaiLieRpt.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QListWidget>
#include <gtest/gtest.h>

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
    auto chart = std::make_unique<frmKaoShiPaiLieRpt>(Exam{year, xueqi, u("另一考试"), grade});
    chart->Form_Load();
    pick(chart->CmbYear, year);
    pick(chart->CmbXueqi, xueqi);
    pick(chart->cmbNj, grade);
    pick(chart->cmbTesttype, testt);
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

} // namespace
