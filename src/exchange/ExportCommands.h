#pragma once

// The menu commands of the exports and blank files with students, and the
// buttons of the student list and of the entry by room that they serve.

// Registers mnu_OutPortExcell, mnu_OutPortExcellAB, mnu_blankExcelwithSts,
// mnu_blankExcelwithStsAB, mnu_BlankExcelScore and mnu_ExcelStsDataFormat,
// and installs the student list's 导出名单 and Excel格式 and the 导出 of the
// entry by room.
void registerExportCommands();

void mnu_OutPortExcell_Click();
void mnu_OutPortExcellAB_Click();
void mnu_blankExcelwithSts_Click();
void mnu_blankExcelwithStsAB_Click();
void mnu_BlankExcelScore_Click();
void mnu_ExcelStsDataFormat_Click();
