#include "ScoreDetailCommands.h"

#include "frmScoresRpt.h"
#include "frmclsx.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

void registerScoreDetailCommands()
{
    setClassTopXOpener([](ClassTopXCaller &caller, QWidget *parent) { frmclsx::open(caller, parent); });

    // The main window has asked the right ("*25*") before it runs this.
    registerCommand(QStringLiteral("mnu_ScoresRpt"), [] {
        Exam exam;
        frmmain *main = frmmain::instance();
        if (main)
            exam = {main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                    main->cmbgrade->currentText()};
        QWidget *opener = QApplication::activeWindow();
        frmScoresRpt dialog(exam, opener ? opener : main);
        dialog.Form_Load();
        dialog.exec();
    });
}
