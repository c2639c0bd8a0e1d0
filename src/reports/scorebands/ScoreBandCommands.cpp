#include "frmEachSubRpt.h"
#include "frmSinSubRpt.h"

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

template <typename Dialog>
void openBandDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : frmmain::instance());
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerScoreBandCommands()
{
    // The main window has asked the right ("*31*", "*28*", "*32*") before it
    // runs these.
    registerCommand(QStringLiteral("mnu_ZongFenFenbu"), openBandDialog<frmZongFenRpt>);
    registerCommand(QStringLiteral("mnu_SinSub"), openBandDialog<frmSinSubRpt>);
    registerCommand(QStringLiteral("mnu_SubAndCls"), openBandDialog<frmEachSubRpt>);
}
