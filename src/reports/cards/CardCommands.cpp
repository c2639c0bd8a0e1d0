#include "CardCommands.h"

#include "frmBlankScoreRpt.h"
#include "frmMoreScoreRpt.h"
#include "frmSinScoreRpt.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

Exam mainWindowExam()
{
    frmmain *m = frmmain::instance();
    if (!m)
        return {};
    return {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
            m->cmbgrade->currentText()};
}

// Every opening starts from the defaults: a fresh dialog each time. Each
// dialog takes of the main window's exam only what it uses.
template <typename Dialog>
void showDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : frmmain::instance());
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerCardCommands()
{
    // The main window asks the right "*29*" of the two cards before these run.
    registerCommand(QStringLiteral("mnu_BlankScore"), [] { showDialog<frmBlankScoreRpt>(); });
    registerCommand(QStringLiteral("mnu_SinScoreBaoSong"), [] { showDialog<frmSinScoreRpt>(); });
    registerCommand(QStringLiteral("mnu_MoreScoreBaoSong"), [] { showDialog<frmMoreScoreRpt>(); });
}
