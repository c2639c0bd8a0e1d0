#include "TrackingCommands.h"
#include "frmJiaoxueZhiliangGenZongRptEX.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

namespace {

template <class Dialog>
void openTracking()
{
    frmmain *main = frmmain::instance();
    Exam exam;
    if (main)
        exam = Exam{main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                    main->cmbgrade->currentText()};
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(exam, opener ? opener : main);
    dialog.Form_Load();
    dialog.exec();
}

} // namespace

void registerQualityTrackingCommands()
{
    // The main window asks "*34*" of both items.
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiangGenZong"), [] { openTracking<frmJiaoxueZhiliangGenZongRpt>(); });
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiangGenZongEX"),
                    [] { openTracking<frmJiaoxueZhiliangGenZongRptEX>(); });
}
