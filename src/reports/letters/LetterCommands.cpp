/*
 * Ties two menu names to their letter-grade dialogs; a dialog is opened only when its command
 * runs, not while the commands are registered.
 */
#include "LetterCommands.h"

#include "frmScoresABCDRpt.h"
#include "frmScoresABCDRptDetail.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

void registerLetterCommands()
{
    // The main window has asked the right ("*26*").
    registerCommand(QStringLiteral("mnu_ABCDScore"), [] { openWithMainExam<frmScoresABCDRpt>(); });
    registerCommand(QStringLiteral("mnu_ABCDScoreDetail"), [] { openWithMainExam<frmScoresABCDRptDetail>(); });
}
