// Every report dialog of the menus with its five text boxes set, through
// the font dialog, to a face the dialog's list offers, each box keeping its
// size: the preview shows pages the page check passes, nothing is refused.
// The faces are dealt to the tests in turn, so that each test walks the
// dialogs with a few faces.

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
    const std::pair<QPushButton *, void (ReportDialogFrame::*)()> buttons[] = {
        {d.cmdTitleFont, &ReportDialogFrame::cmdTitleFont_Click},
        {d.cmdFuTitleFont, &ReportDialogFrame::cmdFuTitleFont_Click},
        {d.CmdFooter, &ReportDialogFrame::CmdFooter_Click},
        {d.cmdBiaoTou, &ReportDialogFrame::cmdBiaoTou_Click},
        {d.cmdData, &ReportDialogFrame::cmdData_Click},
    };
    for (const auto &[button, click] : buttons)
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
