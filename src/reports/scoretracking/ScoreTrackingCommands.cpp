#include "ScoreTrackingCommands.h"

#include "frmScoresRptMoreTestGenZong.h"
#include "frmScoresRptTwoTestGenZong.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

// A fresh dialog on the main window's exam, shown modally.
template <class Dialog>
void showDialog()
{
    Exam exam;
    frmmain *main = frmmain::instance();
    if (main)
        exam = {main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                main->cmbgrade->currentText()};
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(exam, opener ? opener : main);
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerScoreTrackingCommands()
{
    // The main window has asked the right ("*27*") before it runs these.
    registerCommand(QStringLiteral("mnu_TwoTestGenZong"), [] { showDialog<frmScoresRptTwoTestGenZong>(); });
    registerCommand(QStringLiteral("mnu_MoreTestgenZong"), [] { showDialog<frmScoresRptMoreTestGenZong>(); });
}
