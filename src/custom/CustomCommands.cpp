#include "CustomCommands.h"

#include "frmScoreBB.h"
#include "frmScorePingjun.h"
#include "frmScoregenZhong.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QComboBox>

namespace {

// The main window lets go of its score rows while the dialog is shown and
// binds them again afterwards, so that what the dialog wrote is shown.
template <typename Dialog>
void showDialog()
{
    frmmain *m = frmmain::instance();
    Exam exam;
    if (m) {
        exam = {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
                m->cmbgrade->currentText()};
        m->releaseGrid();
    }
    struct Rebind {
        frmmain *m;
        ~Rebind()
        {
            if (m)
                m->loadGrid();
        }
    } rebind{m};
    Dialog dialog(exam, m);
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerCustomCommands()
{
    registerCommand(QStringLiteral("mnu_Score"), [] { showDialog<frmScoreBB>(); });
    registerCommand(QStringLiteral("mnu_PJF"), [] { showDialog<frmScorePingjun>(); });
    registerCommand(QStringLiteral("mnu_Genzhong"), [] { showDialog<frmScoregenZhong>(); });
}
