#include "CustomCommands.h"

#include "frmScoreBB.h"
#include "frmScorePingjun.h"
#include "frmScoregenZhong.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

namespace {

// The main window lets go of its score rows while the dialog is shown and
// binds them again afterwards, so that what the dialog wrote is shown.
template <typename Dialog>
void showDialog()
{
    struct Rebind {
        frmmain *m = frmmain::instance();
        Rebind()
        {
            if (m)
                m->releaseGrid();
        }
        ~Rebind()
        {
            if (m)
                m->loadGrid();
        }
    } rebind;
    openWithMainExam<Dialog>();
}

} // namespace

void registerCustomCommands()
{
    registerCommand(QStringLiteral("mnu_Score"), [] { showDialog<frmScoreBB>(); });
    registerCommand(QStringLiteral("mnu_PJF"), [] { showDialog<frmScorePingjun>(); });
    registerCommand(QStringLiteral("mnu_Genzhong"), [] { showDialog<frmScoregenZhong>(); });
}
