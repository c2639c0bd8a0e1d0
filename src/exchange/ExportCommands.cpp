/*
 * Connects the export menu items, the roster window and the entry window to the export dialogs and
 * runs. Most items open a modal dialog that lives for one call; the two AB exports go through
 * showOnce with a pointer kept between calls. registerExportCommands registers the menu names and
 * fills the static hooks, so it must run before either window uses them.
 */
#include "ExportCommands.h"
#include "ExportRuns.h"
#include "frmExcelSts.h"
#include "frmExcelStsFormat.h"
#include "frmOutputExcel.h"

#include "entry/frmScoreInputByKS.h"
#include "platform/ui/Progress.h"
#include "roster/frmsts.h"
#include "sheet/frmmain.h"
#include "shell/CommandRegistry.h"

#include <QComboBox>
#include <QPointer>
#include <QProgressBar>

namespace {

// A QPointer turns null by itself when its dialog is deleted, so a closed and deleted dialog
// leaves no dangling pointer for the next call.
QPointer<frmOutputExcelAB> g_outputAB;
QPointer<frmOutputExcelStsAB> g_outputStsAB;

// The dialog is a local variable under the main window: exec blocks until it is closed, and it is
// destroyed on return.
template <class Dialog>
void showModal()
{
    Dialog dialog(frmmain::instance());
    dialog.exec();
}

} // namespace

// The main window asks the rights of the items that need one before it
// runs their command.
void mnu_OutPortExcell_Click()
{
    showModal<frmOutputExcel>();
}

void mnu_OutPortExcellAB_Click()
{
    frmOutputExcel::showOnce(g_outputAB, frmmain::instance());
}

void mnu_blankExcelwithSts_Click()
{
    showModal<frmOutputExcelSts>();
}

void mnu_blankExcelwithStsAB_Click()
{
    frmOutputExcel::showOnce(g_outputStsAB, frmmain::instance());
}

void mnu_BlankExcelScore_Click()
{
    showModal<frmOutputExcelByKS>();
}

void mnu_ExcelStsDataFormat_Click()
{
    showModal<frmExcelStsFormat>();
}

void registerExportCommands()
{
    registerCommand(QStringLiteral("mnu_OutPortExcell"), mnu_OutPortExcell_Click);
    registerCommand(QStringLiteral("mnu_OutPortExcellAB"), mnu_OutPortExcellAB_Click);
    registerCommand(QStringLiteral("mnu_blankExcelwithSts"), mnu_blankExcelwithSts_Click);
    registerCommand(QStringLiteral("mnu_blankExcelwithStsAB"), mnu_blankExcelwithStsAB_Click);
    registerCommand(QStringLiteral("mnu_BlankExcelScore"), mnu_BlankExcelScore_Click);
    registerCommand(QStringLiteral("mnu_ExcelStsDataFormat"), mnu_ExcelStsDataFormat_Click);

    frmsts::frmExcelSts = showExcelStsImport;
    frmsts::exportStsToExcel = exportStsToExcel;
    frmsts::frmExcelStsFormat = [] { showModal<frmExcelStsFormat>(); };
    // The window is held by reference in the progress function, which is fine only because
    // progress is a local that ends with this call; it must not be stored beyond it.
    frmScoreInputByKS::exportHook = [](frmScoreInputByKS &w, const QString &path, const QStringList &subjects) {
        // The bar takes whole numbers and the cast cuts the fraction: 42.9 shows as 42.
        const Progress progress{{}, [&w](double v) { w.Pro->setValue(int(v)); }};
        exportScoresByKSToExcel(path, w.CmbYear->currentText(), w.CmbXueqi->currentText(),
                                w.cmbTesttype->currentText(), w.cmbgrade->currentText(), subjects, progress);
    };
}
