#include "ExamRoomListCommands.h"

#include "frmKaoShiByClsRpt.h"
#include "frmKaoShiByKSRpt.h"
#include "frmKaoShiByKSRptEX.h"
#include "frmKaoShiMenQian.h"
#include "frmKaoShiPaiLieRpt.h"
#include "frmKaoShiZhengRpt.h"
#include "frmKaoShiZhuoMianTieTiao.h"
#include "frmKaoShiZhuoMianTieTiaoEX.h"
#include "frmTestScoreBlank.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

// The main window's year, semester and grade are the dialog's start.
Exam mainWindowExam()
{
    frmmain *m = frmmain::instance();
    if (!m)
        return {};
    return {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
            m->cmbgrade->currentText()};
}

// A fresh dialog each time: nothing survives to the next opening.
template <typename Dialog>
void openRoomDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : frmmain::instance());
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerExamRoomListCommands()
{
    // The main window has asked the right ("*46*") before it runs these.
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByCls"), openRoomDialog<frmKaoShiByClsRpt>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKS"), openRoomDialog<frmKaoShiByKSRpt>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiBiaoByKSex"), openRoomDialog<frmKaoShiByKSRptEX>);
    registerCommand(QStringLiteral("mnu_KaoShiBlankScore"), openRoomDialog<frmTestScoreBlank>);
    registerCommand(QStringLiteral("mnu_KaoShiAnPaiByZuomian"), openRoomDialog<frmKaoShiPaiLieRpt>);
    registerCommand(QStringLiteral("mnu_ZhuomianTietiao"), openRoomDialog<frmKaoShiZhuoMianTieTiao>);
    registerCommand(QStringLiteral("mnu_ZhuomianTietiaoex"), openRoomDialog<frmKaoShiZhuoMianTieTiaoEX>);
    registerCommand(QStringLiteral("mnu_PrintMenQian"), openRoomDialog<frmKaoShiMenQian>);
    registerCommand(QStringLiteral("mnu_PrintKaoShiZheng"), openRoomDialog<frmKaoShiZhengRpt>);
}
