/*
 * Connects the menu commands for score exchange with the dialogs and files behind them. The
 * imports share one path: choose a workbook, choose a sheet, store its captions as the subject
 * mapping, then open the import dialog with path and sheet filled in. The blank file commands ask
 * for a name and go through writeBlankFile, which also reports problems. registerExchangeCommands
 * ties the functions to their menu names and gives the entry window its import function.
 */
#include "ExchangeCommands.h"
#include "BlankScoreFiles.h"
#include "ExchangeError.h"
#include "ImportEntry.h"
#include "ImportLayout.h"
#include "frmExcelDataFormat.h"
#include "frmExcelDataFormatAB.h"
#include "frmExcelDataFormatDNJ.h"
#include "frmImportExcel.h"
#include "frmImportExcelAB.h"
#include "frmImportExcelByKSNum.h"
#include "frmImportExcelTwoNJ.h"
#include "entry/frmScoreInputByKS.h"
#include "platform/ui/frmlstSheet.h"

#include "platform/db/DbError.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/CommandRegistry.h"

#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

namespace {

// Writes the file, tells of a changed name and then opens the result. Absolute paths are compared,
// so a relative spelling of the same file is no change. A name such as "scores" that comes back as
// "scores.xlsx" passes silently, while a name typed with a suffix that comes back different is
// told.
void writeBlankFile(const QString &path, ScoreFileKind kind)
{
    QString written;
    try {
        written = writeBlankScoreFile(path, kind);
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    // Empty means that there were no subjects and no file was written, so there is nothing to
    // show.
    if (written.isEmpty())
        return;
    // A name typed without a suffix getting .xlsx is what the user asked for.
    if (QFileInfo(written).absoluteFilePath() != QFileInfo(path).absoluteFilePath() && !QFileInfo(path).suffix().isEmpty())
        msgInfo(QStringLiteral("不能写入“%1”这种格式的文件，空白成绩文件已保存为“%2”。")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(written)));
    // The file is already saved at this point; failing to open it only leads to a message with its
    // place.
    if (!showFileToUser(written))
        msgInfo(QStringLiteral("空白成绩文件已保存为“%1”，但系统无法打开它。").arg(QDir::toNativeSeparators(written)));
}

} // namespace

QString askBlankFileName(const QString &proposedName)
{
    return saveExcelFileDialog(QStringLiteral("保存Excel文件"), proposedName);
}

void createBlankExcel(const QString &path)
{
    writeBlankFile(path, ScoreFileKind::Plain);
}

void createBlankExcelAB(const QString &path)
{
    writeBlankFile(path, ScoreFileKind::TwoPapers);
}

void createBlankExcelTwoNj(const QString &path)
{
    writeBlankFile(path, ScoreFileKind::TwoGrades);
}

namespace {

// Hands the dialog back as its base class, so one import function can run every variant; Dialog
// must derive from frmImportExcel.
template <typename Dialog>
std::unique_ptr<frmImportExcel> make()
{
    // No parent: the return button restarts the program, which replaces
    // the main window while this dialog is still open.
    return std::make_unique<Dialog>();
}

// The file, the sheet and the mapping of the sheet's captions as layout has
// them: the sheet chosen, or empty when cancelled or failed (told).
QString chooseSheetAndMapping(const QString &path, const ImportLayout &layout)
{
    try {
        // The workbook is held only while the sheet is chosen and its
        // captions are read; the dialog reads it again itself.
        const WorkbookReader book = WorkbookReader::open(path);
        const QString sheet = frmlstSheet::chooseSheet(path, book.sheetNames());
        // The mapping is stored before the name is returned, so a caller that receives a sheet can
        // count on its mapping being saved. When storing throws, the chosen name is dropped and
        // the caller gets the empty text.
        if (!sheet.isEmpty())
            storeSubjectMapping(book, sheet, layout);
        return sheet;
    } catch (const DbError &e) {
        // Handled apart from the other errors, so that the message can say the subject mapping was
        // not saved.
        showError(e, QStringLiteral("科目对应关系没有保存："));
    } catch (const AppError &e) {
        showError(e);
    }
    // After a failure the result is the same as after a cancel; the user has already been told, so
    // callers just stop.
    return QString();
}

} // namespace

void mnu_importFromExcel_Click(const ImportLayout &layout,
                               const std::function<std::unique_ptr<frmImportExcel>()> &makeDialog)
{
    // The main window has asked the right ("*23*") before it runs a command.
    const QString path = openExcelFileDialog();
    if (path.isEmpty())
        return;
    // Layout and dialog have to belong together: the mapping is stored by the layout and the
    // dialog made below works on the same sheet.
    const QString sheet = chooseSheetAndMapping(path, layout);
    if (sheet.isEmpty())
        return;
    // Made only after file and sheet are settled, so a cancel up to here never creates a dialog.
    const std::unique_ptr<frmImportExcel> dialog = makeDialog();
    // Path and sheet each go into two boxes, and these must be filled before exec, which returns
    // only when the dialog is finished.
    dialog->txtPath->setText(path);
    dialog->txtFiletips->setText(path);
    dialog->txtSheet->setText(sheet);
    dialog->txtSheetTips->setText(sheet);
    dialog->exec();
}

void mnu_importFromExcel_Click()
{
    mnu_importFromExcel_Click(plainScoreLayout(), make<frmImportExcel>);
}

void mnu_importFromExcelAB_Click()
{
    mnu_importFromExcel_Click(twoPaperLayout(), make<frmImportExcelAB>);
}

void mnu_TwoNjExcelScore_Click()
{
    mnu_importFromExcel_Click(twoGradeLayout(), make<frmImportExcelTwoNJ>);
}

// Follows the same steps as the menu imports, but the dialog has the entry window as its parent
// and takes over the exam chosen there.
void importScoresByKSFromEntry(frmScoreInputByKS &window)
{
    const QString path = openExcelFileDialog();
    if (path.isEmpty())
        return;
    window.Pro->show();
    const QString sheet = chooseSheetAndMapping(path, byRoomLayout());
    if (sheet.isEmpty())
        return;
    // Lives on the stack with the window as parent; it is destroyed on return, before the window
    // could delete it as a child.
    frmImportExcelByKSNum dialog(&window);
    // Year, semester, exam type and grade are passed as the texts shown in the window at this
    // moment.
    dialog.presetExam(window.CmbYear->currentText(), window.CmbXueqi->currentText(),
                      window.cmbTesttype->currentText(), window.cmbgrade->currentText());
    dialog.txtPath->setText(path);
    dialog.txtFiletips->setText(path);
    dialog.txtSheet->setText(sheet);
    dialog.txtSheetTips->setText(sheet);
    dialog.exec();
}

void mnu_BlankExcel_Click()
{
    // An empty name means cancelled, so no file is made.
    const QString path = askBlankFileName(QStringLiteral("空白Excel成绩文件"));
    if (!path.isEmpty())
        createBlankExcel(path);
}

void mnu_BlankExcelAB_Click()
{
    const QString path = askBlankFileName(QStringLiteral("空白Excel成绩文件AB卷"));
    if (!path.isEmpty())
        createBlankExcelAB(path);
}

void mnu_ExcelScoreDataFormat_Click()
{
    // exec keeps the local dialog alive until it is closed; blank files made from its button are
    // written during that time.
    frmExcelDataFormat dialog;
    dialog.exec();
}

void mnu_ExcelScoreDataFormatAB_Click()
{
    frmExcelDataFormatAB dialog;
    dialog.exec();
}

void mnu_ExcelScoreDataFormatDNJ_Click()
{
    frmExcelDataFormatDNJ dialog;
    dialog.exec();
}

void registerExchangeCommands()
{
    // Wrapped in a lambda because the name is overloaded, and the bare name would not say which of
    // the two functions is meant.
    registerCommand(QStringLiteral("mnu_importFromExcel"), [] { mnu_importFromExcel_Click(); });
    registerCommand(QStringLiteral("mnu_importFromExcelAB"), mnu_importFromExcelAB_Click);
    registerCommand(QStringLiteral("mnu_TwoNjExcelScore"), mnu_TwoNjExcelScore_Click);
    registerCommand(QStringLiteral("mnu_ExcelScoreDataFormatDNJ"), mnu_ExcelScoreDataFormatDNJ_Click);
    // Not a menu command: the entry window gets the function through a static member, so it has to
    // be set before that window's import is used.
    frmScoreInputByKS::importHook = importScoresByKSFromEntry;
    registerCommand(QStringLiteral("mnu_BlankExcel"), mnu_BlankExcel_Click);
    registerCommand(QStringLiteral("mnu_BlankExcelAB"), mnu_BlankExcelAB_Click);
    registerCommand(QStringLiteral("mnu_ExcelScoreDataFormat"), mnu_ExcelScoreDataFormat_Click);
    registerCommand(QStringLiteral("mnu_ExcelScoreDataFormatAB"), mnu_ExcelScoreDataFormatAB_Click);
}
