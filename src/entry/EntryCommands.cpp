/*
 * Binds menu command names to dialogs, so that running a command builds its dialog and shows it
 * modally. A new dialog is made for each call and destroyed when it closes.
 */
#include "EntryCommands.h"
#include "FrmZHScoreCal.h"
#include "frmABScoreInput.h"
#include "frmScoreCal.h"
#include "frmScoreInputByKS.h"
#include "frmScoreZongPingSet.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>

namespace {

template <typename Dialog>
Command modal()
{
    return [] {
        // There may be no active window, in which case the main window becomes the parent.
        QWidget *opener = QApplication::activeWindow();
        Dialog dialog(opener ? opener : frmmain::instance());
        dialog.exec();
    };
}

} // namespace

void registerEntryCommands()
{
    registerCommand(QStringLiteral("mnu_ScoreInputByKS"), modal<frmScoreInputByKS>());
    registerCommand(QStringLiteral("mnu_ABScoresinput"), modal<frmABScoreInput>());
    registerCommand(QStringLiteral("mnu_ScoreCal"), modal<frmScoreCal>());
    registerCommand(QStringLiteral("mnu_ZHCal"), modal<FrmZHScoreCal>());
    registerCommand(QStringLiteral("mnu_ZongPingScore"), modal<frmScoreZongPingSet>());
}
