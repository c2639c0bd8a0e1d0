// Every report dialog of the menus with its five text boxes set, through
// the font dialog, to a face the dialog's list offers, each box keeping its
// size: the preview shows pages the page check passes, nothing is refused.
// The faces are dealt to the tests in turn, so that each test walks the
// dialogs with a few faces. A size of the list that no face fits is
// refused naming the size that prints.

#include "FollowMends.h"
#include "ReportDialogDriving.h"

#include "platform/ui/Messages.h"

#include <iostream>

namespace {

constexpr int kFaceShares = 12;

// The faces of the dialog's list that a share takes: every kFaceShares-th.
QStringList facesOfShare(int share)
{
    const QStringList all = fontDialogFaces();
    QStringList faces;
    for (qsizetype i = share; i < all.size(); i += kFaceShares)
        faces << all[i];
    return faces;
}

// Sets the five boxes as a user does: each box's font button, the dialog
// opening on its font, the face chosen, the rest kept.
void chooseFace(ReportDialogFrame &d, const QString &face)
{
    const UiHandlers before = uiHandlers();
    UiHandlers choosing = before;
    choosing.font = [face](const FontChoice &start) -> std::optional<FontChoice> {
        FontChoice chosen = start;
        chosen.name = face;
        return chosen;
    };
    installUiHandlers(choosing);
    for (const auto &[button, click] : fontButtons(d))
        if (button && !button->isHidden() && button->isEnabled())
            (d.*click)();
    installUiHandlers(before);
}

struct ReportFaces : ReportMargins, ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(ReportFaces, EveryReportDialogPrintsAtItsDefaultsInTheFacesOfTheList)
{
    const QStringList faces = facesOfShare(GetParam());
    std::string lastFaults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        lastFaults = pages.count() == 0 ? "no page" : pagecheck::checkPages(pages).fault;
    });
    int dialogs = 0, refusals = 0;
    for (const QString &command : dialogItems()) {
        withReportDialog(command, [&](ReportDialogFrame &d) {
            ++dialogs;
            chooseAsUser(d);
            for (const QString &face : faces) {
                chooseFace(d, face);
                const std::string at = (command + u(" ") + d.windowTitle() + u(" in ") + face).toStdString();
                lastFaults = "not shown";
                ui->messages.clear();
                ui->answers = {MsgResult::No};
                d.CmdPreview_Click();
                if (lastFaults == "not shown") {
                    ++refusals;
                    ADD_FAILURE() << at << ": " << ui->texts().join(u("|")).toStdString();
                } else {
                    EXPECT_EQ(lastFaults, "") << at;
                }
            }
        });
    }
    std::cout << "faces " << faces.join(u(", ")).toStdString() << ": " << dialogs << " dialogs, " << refusals
              << " refusals\n";
    EXPECT_GE(dialogs, 30);
}

INSTANTIATE_TEST_SUITE_P(Shares, ReportFaces, ::testing::Range(0, kFaceShares));

namespace {

// Sets the headings box as a user does: its font button, a face and a size.
void chooseHeadings(ReportDialogFrame &d, const QString &face, double size)
{
    const UiHandlers before = uiHandlers();
    UiHandlers choosing = before;
    choosing.font = [&](const FontChoice &start) -> std::optional<FontChoice> {
        FontChoice chosen = start;
        chosen.name = face;
        chosen.size = size;
        return chosen;
    };
    installUiHandlers(choosing);
    d.cmdBiaoTou->click();
    installUiHandlers(before);
}

struct HeadingSizes : PreviewedReports {};

} // namespace

// 成绩明细表 sets its headings in a row one 14 pt line high, its rule along
// the foot: at 14 pt a heading reaches the rule in every face of the list
// (52 of 52 tried), on every paper. The refusal cannot ask to shorten
// "编号", the program's own caption: it names the size that prints, the
// face given to the box changing nothing, and that size prints.
TEST_F(HeadingSizes, AHeadingNoFaceFitsNamesTheSizeThatPrints)
{
    for (const QString &face : {u("Nimbus Sans"), u("宋体")}) {
        SCOPED_TRACE(face.toStdString());
        const bool opened = withReportDialog(u("mnu_ScoresRpt"), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            chooseHeadings(d, face, 14);
            const QString described = d.txtbiaotou->text();
            ui->messages.clear();
            shown = 0;
            d.CmdPreview_Click();
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(ui->last(),
                      u("报表没有生成：“编号”放不下它的栏，换哪种纸张、方向或边距都一样。请把表头的字号减小到12。"));
            EXPECT_EQ(d.txtbiaotou->text(), described);
            EXPECT_EQ(d.textStyle(d.txtbiaotou).font.Size, 14);

            chooseHeadings(d, face, 12);
            ui->messages.clear();
            d.CmdPreview_Click();
            EXPECT_EQ(shown, 1) << ui->texts().join(u("|")).toStdString();
            EXPECT_EQ(pageFaults(previewed), "");
        });
        EXPECT_TRUE(opened);
    }
}
