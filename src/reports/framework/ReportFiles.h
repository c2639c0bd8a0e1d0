#pragma once

#include "platform/canvas/PageExporter.h"

#include <QString>

// The save dialogs of the report outputs.
namespace ReportFilters {
QString excel();  // "Excel工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*"
QString web();
QString saveAs(); // six entries, the last "所有文件(*.*)"
QString word();   // "Word文件(*.docx)|*.docx|所有文件(*.*)|*.*"
} // namespace ReportFilters

// A spreadsheet's file is workbookTargetPath() of the chosen name, a
// document's documentTargetPath(): ".xls" and ".doc" are written in their
// current formats beside, any other name gets the suffix appended.

// What Save-As writes for the filter position chosen (1 to 6) and the name:
// positions 1 to 5 are spreadsheet, web page, PDF, RTF and text; with
// "所有文件(*.*)" the name's own suffix chooses (".xlsx"/".xls", ".htm"/
// ".html", ".pdf", ".rtf", ".txt", without regard to case), any other name
// is a spreadsheet. The file is the name as written: a spreadsheet and a
// web page by their rules, the others with their suffix added when the
// name has none.
struct SaveAsTarget {
    CanvasFormat format = CanvasFormat::Xlsx;
    QString file;
};
SaveAsTarget saveAsTarget(int filterPosition, const QString &chosen);

// What the user is told when an exported file cannot be shown to them.
QString cannotOpenText(const QString &file, const QString &application = QStringLiteral("Excel"));
