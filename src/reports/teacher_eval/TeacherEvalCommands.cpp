#include "TeacherEvalCommands.h"

#include "frmJiaoShiPingGuRpt.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

void registerTeacherEvalCommands()
{
    // The main window has asked the right "*37*". Every opening starts from
    // the defaults: a fresh dialog each time.
    registerCommand(QStringLiteral("mnu_TeJiaoXue"), [] {
        frmmain *m = frmmain::instance();
        Exam exam;
        if (m)
            exam = {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
                    m->cmbgrade->currentText()};
        QWidget *opener = QApplication::activeWindow();
        frmJiaoShiPingGuRpt dialog(exam, opener ? opener : m);
        dialog.Form_Load();
        dialog.exec();
    });
}
