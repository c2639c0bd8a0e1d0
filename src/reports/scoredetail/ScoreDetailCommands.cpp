#include "ScoreDetailCommands.h"

#include "frmScoresRpt.h"
#include "frmStandardScoresRpt.h"
#include "frmclsx.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

// A score list dialog on the main window's exam, shown modally.
template <class Dialog>
void openWithMainExam()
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

void registerScoreDetailCommands()
{
    setClassTopXOpener([](ClassTopXCaller &caller, QWidget *parent) { frmclsx::open(caller, parent); });

    // The main window has asked the right ("*25*") before it runs these.
    registerCommand(QStringLiteral("mnu_ScoresRpt"), [] { openWithMainExam<frmScoresRpt>(); });
    registerCommand(QStringLiteral("mnu_YanShiAndStandardScore"), [] { openWithMainExam<frmStandardScoresRpt>(); });
}
