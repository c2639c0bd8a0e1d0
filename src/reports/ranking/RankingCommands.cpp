#include "RankingCommands.h"

#include "frmDankeMingciDetailRpt.h"
#include "frmLiangDuanFBRpt.h"
#include "frmZFQianNRpt.h"
#include "frmZongFenMingciDetailRpt.h"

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

// Every opening starts from the defaults: a fresh dialog each time.
template <typename Dialog>
void showDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : frmmain::instance());
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerRankingCommands()
{
    // The main window has asked the right ("*30*", "*38*", "*40*", "*41*").
    registerCommand(QStringLiteral("mnu_ZongFenQianN"), [] { showDialog<frmZFQianNRpt>(); });
    registerCommand(QStringLiteral("mnu_LiangDuanFenBu"), [] { showDialog<frmLiangDuanFBRpt>(); });
    registerCommand(QStringLiteral("mnu_ZongFenMingci"), [] { showDialog<frmZongFenMingciDetailRpt>(); });
    registerCommand(QStringLiteral("mnu_DankeMingci"), [] { showDialog<frmDankeMingciDetailRpt>(); });
}
