#pragma once

// The workbooks written from the database: score exports, blank score files
// listing the students of a class roll or of an exam's room arrangement,
// the export by room and seat, and the student information files. Each
// reads its rows first and writes nothing when there is none; each writes
// one new sheet (into a new workbook or one more sheet of an existing
// .xlsx, see WorkbookWriter for .xls and other names) and moves the
// progress from 0 to 100 while writing rows. Failures throw WorkbookError,
// DbError or ExchangeError (a subject without its columns, refused before
// anything is written).
// Menu: 成绩 → 导出Excel成绩, 导出Excel成绩(AB卷), 空白Excel成绩文件(包含学生信息),
//   空白Excel成绩文件AB卷(含学生信息); 考试管理 → 含有学生信息Excel成绩空表(按考室); 名单 → 学生信息名单's 导出名单; the
//   export of 成绩 → 按考室成绩录入.

#include "core/Exam.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class WorkbookWriter;

// What a writer did: the path written (empty: nothing written, no row) and
// the rows it left out because they could not be written (the students of
// an arrangement without a room or seat).
struct ExportOutcome {
    QString written;
    int rows = 0;
    int leftOut = 0;
};

// The cells every writer writes the same way. Null or blank writes nothing.
namespace ExportCell {
// Class, number, room and seat.
void number(WorkbookWriter &book, int row, int col, const QVariant &value);
// Identifiers and names, also when they look like numbers (03007).
void text(WorkbookWriter &book, int row, int col, const QVariant &value);
// A score: a number when its text reads back the same (95, 85.5), else the
// text (缺考, 090).
void score(WorkbookWriter &book, int row, int col, const QVariant &value);
// 寄宿, 本校学籍: TRUE or FALSE.
void boolean(WorkbookWriter &book, int row, int col, const QVariant &value);
// The stream word of LiKe: 理科 for True, 文科 for False and for Null.
QString stream(const QVariant &like);
} // namespace ExportCell

// The student columns A to H of a score file from a row whose first eight
// values are cls, num, StCode, zkh, StName, StSex, LiKe, stfrom.
// withSource false leaves H empty (the two-paper blank file). firstCol
// moves the eight columns to the right (2: B to I).
void writeStudentColumns(WorkbookWriter &book, int row, const QVariantList &values, bool withSource = true,
                         int firstCol = 1);

// The score rows of the exam (tHSR; twoPapers: tABSR and the papers s1, s2
// of each subject side by side), less the classes left out (leftOutCls: the
// unticked classes, or the single 0 for none), by class then number.
ExportOutcome writeScoreExport(const QString &path, const Exam &exam, const QVector<qint16> &leftOutCls,
                               const QStringList &subjects, bool twoPapers, const Progress &progress = {});

// The class roll of the year and grade less the classes left out, by class
// then number, with an empty column per subject (twoPapers: two, and H
// left empty).
ExportOutcome writeBlankWithStudents(const QString &path, const QString &year, const QString &grade,
                                     const QVector<qint16> &leftOutCls, const QStringList &subjects,
                                     bool twoPapers, const Progress &progress = {});

// The arrangement of the exam (tKaoShiBianPai of the grade's rooms) less
// the rooms left out, by room and seat: 准考号 made of room and seat, in
// two-grade mode C holding each student's grade, and the notes below.
ExportOutcome writeBlankByRoom(const QString &path, const Exam &exam, const QVector<qint16> &leftOutRooms,
                               const QStringList &subjects, const Progress &progress = {});

// The score rows of the exam as room, seat and one column per subject, by
// room and seat.
ExportOutcome writeScoresByRoom(const QString &path, const Exam &exam, const QStringList &subjects,
                                const Progress &progress = {});

// The student information file: the class roll of the year and grade (one
// class when cls is above 0), by class and number.
ExportOutcome writeStudentFile(const QString &path, const QString &year, const QString &grade, int cls,
                               const Progress &progress = {});
// Its caption row alone; nothing while tsubs holds no subject.
ExportOutcome writeBlankStudentFile(const QString &path);

// The ten captions of the student information file.
QStringList studentFileCaptions();
// The admission number of a room and seat: 03007, 12115, 100001.
QString roomSeatNumber(qint64 room, qint64 seat);
// The description of the student information file, lines ended by CR LF.
QString excelStsFormatText();
