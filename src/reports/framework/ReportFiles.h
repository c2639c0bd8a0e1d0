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

// A spreadsheet's file: ".xlsx" kept, ".xls" written as ".xlsx" beside it,
// any other name (with or without a suffix) gets ".xlsx" appended, as the
// workbook layer names its files.
QString workbookFileFor(const QString &chosen);
// A document's file by the same rule: ".docx" kept, ".doc" written as
// ".docx" beside it, any other name gets ".docx" appended.
QString documentFileFor(const QString &chosen);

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
