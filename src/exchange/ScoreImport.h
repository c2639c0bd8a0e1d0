#pragma once

// The score imports: one score workbook into the rows of one exam, on one
// road whose steps a layout (ImportLayout) adjusts.
// Menu: 成绩 → 导入Excel成绩, 导入Excel成绩(AB卷), 导入Excel成绩(双年级考室合编), and the import of
//   按考室成绩录入; 名单 → 学生信息名单's 导入名单.

#include "ImportLayout.h"
#include "core/Exam.h"
#include "platform/workbook/ImportResult.h"

#include "platform/ui/Progress.h"

#include <QString>

// The plain score import, the import button of 导入Excel成绩. In one
// transaction: the columns of every system subject of the mapping in tHSR,
// tHSRex (with its letter column), tABSR (with its paper columns) and tte,
// then, for every data row from row 2 to lastRow: the student's class-roll
// row (tXNCN, with a new tStu row when the roll of the year and grade has
// nobody at that class and number), the score row (tHSR) and the two-paper
// score row (tABSR) of the exam, the score rows with the scores of the
// mapped subjects (tSubsRelation). Students are found by class and number
// alone. A blank student-field cell leaves the stored value; a blank score
// cell stores no score. A score cell holding a number is stored as it reads
// whole (８５ and " 85 " as 85); one that does not ("-5", "12abc", "1e3") or
// lies above the full mark keeps the stored score and is listed; a text
// without any digit (缺考) is stored as written. A row that holds every
// value already is left as it is. Score rows the import adds take the
// student fields as the roll holds them.
//
// A subject new to the database is checked as adding a subject is checked,
// against the subjects of the captions before it too; a refused one gets no
// columns and its captions are told in the notes with the reason, as are
// subjects that could not get columns. Rows and cells that cannot be
// imported are left out and listed in the result with their sheet row and
// cause; a cell that cannot be read (an error value, a formula without a
// result) never clears a stored value. The result counts the score cells of
// the rows written (result.scores). Refused before anything is written
// (ExchangeError): an exam no window can show, a grade outside the user's
// rights, a missing sheet, a sheet of another layout, a mapping without a
// system subject. A failure of the file or the database throws
// (WorkbookError, DbError) and leaves the database as it was; so does an
// import that writes no row. The workbook file is only read.
//
// Every import below takes the same road with its own layout (ImportLayout)
// and is what its dialog's import button runs. The subjects that get
// columns are those of the mapping (two grades: in tHSR and tHSRex only),
// or those whose papers the captions of a two-paper sheet are (with any
// paper column a subject lacks); by room adds none.
ImportResult importScoresFromExcel(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                   const Progress &progress = {});

// The two-paper import: students and their tABSR rows as the plain import
// writes them, each caption from I on into the tABSR column it names (a
// subject's own column receives the sum its papers make, where they make
// one); then, in the same transaction, syncAbToThsr over the exam for the
// subjects whose columns the file brought. Rows fill the first half of the
// progress, the totals the second.
ImportResult importABScoresFromExcel(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                     const Progress &progress = {});

// Two grades sharing rooms: each row's grade from the name in column C; the
// student found by grade, class and number; the roll and tHSR written,
// never StCode or tABSR.
ImportResult importTwoNjScoresFromExcel(const QString &year, const QString &xueqi, const QString &testt,
                                        const QString &path, const QString &sheet, int lastRow,
                                        const Progress &progress = {});

// By room and seat: each row's scores into the exam and grade's score row
// whose KS and KSNum are the leading numbers of A and B; rows whose room or
// seat is blank or matches no score row are listed.
ImportResult importScoresByKSNum(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                 const Progress &progress = {});

// The student information file into the class roll of the year and grade,
// on the same road: the roll rows found by class and number are updated,
// the others added with a new tStu row holding the name; nothing else is
// written. A Boolean or a text TRUE (any case) in G makes a boarder, FALSE
// in H a student of another school; F holding 女 gives 女, else 男.
ImportResult importStsFromExcel(const QString &year, const QString &grade, const QString &path, const QString &sheet,
                                int lastRow, const Progress &progress = {});

// The system subjects of the mapping rows, in row order.
QStringList mappedSubjects();

// What the mapping rows will do in an import of the layout: the subjects
// they would add to the database, and the captions left out because their
// system subject was emptied, is deleted or is outside the user's rights;
// each in row order.
struct MappingPreview {
    QStringList newSubjects, leftOut;
};
MappingPreview previewMapping(const ImportLayout &layout);

// Why the exam cannot receive scores: a school year, semester or exam type
// that is empty or not an entry of its list (TXL, txueqi, testt), so that
// the main window could never show the rows. Empty when it can; the texts
// then take the spelling of their entries.
QString examChoiceProblem(QString &year, QString &xueqi, QString &testt);
// The same for the school year alone.
QString yearChoiceProblem(QString &year);
