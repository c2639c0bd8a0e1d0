#pragma once

#include "platform/ui/ExcelFileDialog.h"

#include <QString>
#include <functional>
#include <memory>

// The commands of the main window's menus that this subsystem provides,
// and the file dialogs they share.

// Registers the import commands (mnu_importFromExcel, mnu_importFromExcelAB,
// mnu_TwoNjExcelScore), mnu_BlankExcel, mnu_BlankExcelAB and the format
// descriptions (mnu_ExcelScoreDataFormat, mnu_ExcelScoreDataFormatAB,
// mnu_ExcelScoreDataFormatDNJ), and installs the import by room and seat
// into the entry window's 导入 button.
void registerExchangeCommands();

// The save dialog of the blank files, proposing name; empty when cancelled.
QString askBlankFileName(const QString &proposedName);

// The entry of the score imports: a workbook, a sheet, its captions stored
// as the subject mapping where the dialog's layout has them, then the
// import dialog (made by makeDialog) with the path and the sheet. A
// cancelled file dialog or picker does nothing; a failure is told and no
// dialog opens. mnu_importFromExcel_Click ("导入Excel成绩"),
// mnu_importFromExcelAB_Click ("导入Excel成绩(AB卷)") and
// mnu_TwoNjExcelScore_Click ("导入Excel成绩(双年级考室合编)") run it.
class frmImportExcel;
struct ImportLayout;
void mnu_importFromExcel_Click(const ImportLayout &layout,
                               const std::function<std::unique_ptr<frmImportExcel>()> &makeDialog);
void mnu_importFromExcel_Click();
void mnu_importFromExcelAB_Click();
void mnu_TwoNjExcelScore_Click();
void mnu_ExcelScoreDataFormatDNJ_Click();

// The 导入 button of the entry by room and seat, after its score rows have
// been made: the import entry with the captions of C to W, then the dialog
// by room with the window's exam, which stays open until 返回.
class frmScoreInputByKS;
void importScoresByKSFromEntry(frmScoreInputByKS &window);
void mnu_BlankExcel_Click();
void mnu_BlankExcelAB_Click();
void mnu_ExcelScoreDataFormat_Click();
void mnu_ExcelScoreDataFormatAB_Click();

// Write the blank score file (two-paper: AB) at path and show it; a
// failure, or a file the desktop cannot open, is told the user. Nothing
// happens without subjects.
void createBlankExcel(const QString &path);
void createBlankExcelAB(const QString &path);
void createBlankExcelTwoNj(const QString &path);
