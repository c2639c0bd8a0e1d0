#include "frmZongFenRpt.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

// The exam the main window shows; the dialog starts from it.
Exam mainWindowExam()
{
    frmmain *m = frmmain::instance();
    if (!m)
        return {};
    return {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
            m->cmbgrade->currentText()};
}

} // namespace

void registerScoreBandCommands()
{
    // The main window has asked the right ("*31*") before it runs this.
    registerCommand(QStringLiteral("mnu_ZongFenFenbu"), [] {
        QWidget *opener = QApplication::activeWindow();
        frmZongFenRpt dialog(mainWindowExam(), opener ? opener : frmmain::instance());
        dialog.Form_Load();
        dialog.exec();
    });
}
