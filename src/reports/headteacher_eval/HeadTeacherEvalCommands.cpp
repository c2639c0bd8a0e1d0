#include "HeadTeacherEvalCommands.h"

#include "frmTeAndBanZhurenPingGuRpt.h"
#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

void registerHeadTeacherEvalCommands()
{
    // The main window has asked the right "*36*".
    registerCommand(QStringLiteral("mnu_ClsMasterZhiliang"), [] {
        frmmain *main = frmmain::instance();
        Exam exam;
        if (main)
            exam = Exam{main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                        main->cmbgrade->currentText()};
        QWidget *opener = QApplication::activeWindow();
        frmTeAndBanZhurenPingGuRpt dialog(exam, opener ? opener : main);
        dialog.Form_Load();
        dialog.exec();
    });
}
