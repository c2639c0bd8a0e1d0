#pragma once

#include <QString>
#include <functional>

// The commands of the main window's menus that this subsystem provides,
// and the file dialogs they share.

// Registers mnu_importFromExcel, mnu_BlankExcel, mnu_BlankExcelAB,
// mnu_ExcelScoreDataFormat and mnu_ExcelScoreDataFormatAB.
void registerExchangeCommands();

// The open dialog of score workbooks (.xlsx and .xls): the chosen file's
// full path, empty when cancelled.
QString openExcelFileDialog();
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
// failure is told the user with its cause. Nothing happens without subjects.
void createBlankExcel(const QString &path);
void createBlankExcelAB(const QString &path);

// Shows a written workbook to the user (the system's spreadsheet program);
// tests replace it.
void setWorkbookShower(std::function<void(const QString &path)> show);
