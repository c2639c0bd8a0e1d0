#include "ExchangeCommands.h"
#include "BlankScoreFiles.h"
#include "ExchangeError.h"
#include "ImportEntry.h"
#include "frmExcelDataFormat.h"
#include "frmExcelDataFormatAB.h"
#include "frmImportExcel.h"
#include "platform/ui/frmlstSheet.h"

#include "platform/db/DbError.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/CommandRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

void writeBlankFile(const QString &path, bool twoPapers)
{
    QString written;
    try {
        written = writeBlankScoreFile(path, twoPapers);
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    if (written.isEmpty())
        return;
    if (QFileInfo(written).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        msgInfo(QStringLiteral("不能写入“%1”这种格式的文件，空白成绩文件已保存为“%2”。")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(written)));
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
    writeBlankFile(path, false);
}

void createBlankExcelAB(const QString &path)
{
    writeBlankFile(path, true);
}

void mnu_importFromExcel_Click()
{
    // The main window has asked the right ("*23*") before it runs a command.
    const QString path = openExcelFileDialog();
    if (path.isEmpty())
        return;
    QString sheet;
    try {
        // The workbook is held only while the sheet is chosen and its
        // captions are read; the dialog reads it again itself.
        const WorkbookReader book = WorkbookReader::open(path);
        sheet = frmlstSheet::chooseSheet(path, book.sheetNames());
        if (sheet.isEmpty())
            return;
        storeSubjectMapping(book, sheet);
    } catch (const DbError &e) {
        showError(e, QStringLiteral("科目对应关系没有保存："));
        return;
    } catch (const AppError &e) {
        showError(e);
        return;
    }
    // No parent: the return button restarts the program, which replaces
    // the main window while this dialog is still open.
    frmImportExcel dialog;
    dialog.txtPath->setText(path);
    dialog.txtFiletips->setText(path);
    dialog.txtSheet->setText(sheet);
    dialog.txtSheetTips->setText(sheet);
    dialog.exec();
}

void mnu_BlankExcel_Click()
{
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
    frmExcelDataFormat dialog;
    dialog.exec();
}

void mnu_ExcelScoreDataFormatAB_Click()
{
    frmExcelDataFormatAB dialog;
    dialog.exec();
}

void registerExchangeCommands()
{
    registerCommand(QStringLiteral("mnu_importFromExcel"), mnu_importFromExcel_Click);
    registerCommand(QStringLiteral("mnu_BlankExcel"), mnu_BlankExcel_Click);
    registerCommand(QStringLiteral("mnu_BlankExcelAB"), mnu_BlankExcelAB_Click);
    registerCommand(QStringLiteral("mnu_ExcelScoreDataFormat"), mnu_ExcelScoreDataFormat_Click);
    registerCommand(QStringLiteral("mnu_ExcelScoreDataFormatAB"), mnu_ExcelScoreDataFormatAB_Click);
}
