#pragma once

// Score files holding nothing but the caption row, for the user to fill
// with students and scores and import again, and the descriptions of the
// file layout that the format dialogs show.

#include <QString>
#include <QStringList>

// Every subject of tsubs, hidden ones included, in table order.
QStringList blankFileSubjects();

// The caption row: the eight student captions, then one column per subject
// (twoPapers: two per subject, subject & "1" and subject & "2", side by side).
QStringList blankFileCaptions(const QStringList &subjects, bool twoPapers);

// Writes a new sheet holding the caption row into the workbook at path (a
// new workbook, or one more sheet of an existing .xlsx whose other sheets
// stay as they are; see WorkbookWriter for .xls and other names). Returns
// the path written; the empty text, with nothing written, when tsubs has
// no subject. Failures throw WorkbookError or DbError.
QString writeBlankScoreFile(const QString &path, bool twoPapers);

// The description texts of frmExcelDataFormat and frmExcelDataFormatAB,
// lines ended by CR LF.
QString excelDataFormatText(bool twoPapers);
