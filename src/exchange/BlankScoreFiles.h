#pragma once

// Score files holding nothing but the caption row, for the user to fill
// with students and scores and import again, and the descriptions of the
// file layout that the format dialogs show.
// Menu: 成绩 → 空白Excel成绩文件(不含学生信息) (mnu_BlankExcel) and 空白Excel成绩文件AB卷(不含学生信息)
//   (mnu_BlankExcelAB).

#include <QString>
#include <QStringList>

// The layouts of blank score files: plain, two papers, two grades sharing rooms.
enum class ScoreFileKind { Plain, TwoPapers, TwoGrades };

// Every subject of tsubs but the deleted ones, hidden ones included, in
// table order.
QStringList blankFileSubjects();

// The caption row: the eight student captions (two grades: "年级" in C),
// then one column per subject (two papers: two per subject, subject & "1"
// and subject & "2", side by side).
QStringList blankFileCaptions(const QStringList &subjects, ScoreFileKind kind);
inline QStringList blankFileCaptions(const QStringList &subjects, bool twoPapers)
{
    return blankFileCaptions(subjects, twoPapers ? ScoreFileKind::TwoPapers : ScoreFileKind::Plain);
}

// Writes a new sheet holding the caption row into the workbook at path (a
// new workbook, or one more sheet of an existing .xlsx whose other sheets
// stay as they are; see WorkbookWriter for .xls and other names). Returns
// the path written; the empty text, with nothing written, when tsubs has
// no subject. Failures throw WorkbookError or DbError.
QString writeBlankScoreFile(const QString &path, ScoreFileKind kind);

// The description texts of frmExcelDataFormat, frmExcelDataFormatAB and
// frmExcelDataFormatDNJ, lines ended by CR LF.
QString excelDataFormatText(ScoreFileKind kind);
inline QString excelDataFormatText(bool twoPapers)
{
    return excelDataFormatText(twoPapers ? ScoreFileKind::TwoPapers : ScoreFileKind::Plain);
}
