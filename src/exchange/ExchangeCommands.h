#pragma once

#include "platform/ui/ExcelFileDialog.h"

#include <QString>

// The commands of the main window's menus that this subsystem provides,
// and the file dialogs they share.

// Registers mnu_importFromExcel, mnu_BlankExcel, mnu_BlankExcelAB,
// mnu_ExcelScoreDataFormat and mnu_ExcelScoreDataFormatAB.
void registerExchangeCommands();

// The save dialog of the blank files, proposing name; empty when cancelled.
QString askBlankFileName(const QString &proposedName);

// "导入Excel成绩": a workbook, a sheet, its captions stored as the subject
// mapping, then the import dialog.
void mnu_importFromExcel_Click();
void mnu_BlankExcel_Click();
void mnu_BlankExcelAB_Click();
void mnu_ExcelScoreDataFormat_Click();
void mnu_ExcelScoreDataFormatAB_Click();

// Write the blank score file (two-paper: AB) at path and show it; a
// failure, or a file the desktop cannot open, is told the user. Nothing
// happens without subjects.
void createBlankExcel(const QString &path);
void createBlankExcelAB(const QString &path);
