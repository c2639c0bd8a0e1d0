#pragma once

#include "platform/grid/GridClipboard.h"
#include "platform/grid/RecordsetModel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class WriteRights;

// The procedures behind the student list editor: the roster grid's
// columns, its binding, the class count and list, the rules of the 班级 and
// 编号 cells, what follows a changed cell, and deleting a student.

namespace StsCol {
enum : int { Cls = 0, Num, Stname, Stsex, Benxiao, Jisu, Stfrom, StCode, Zkh, Bmh, XpAddress, Year, Grade, Id, Like,
             Count };
}

// Lays out the fifteen columns of the roster grid; pixelsPerCm sizes them.
void iniStsGridColumns(RecordsetModel &grid, double pixelsPerCm);

// Binds the grid (columns kept) to the roll of the year and grade: one
// class ordered by number, or the whole grade ordered by class and number
// for a group label; ordered by sortField (descending when asked) instead
// when one is given. False, with the grid left as it was, when the class
// label gives 0 or the grade is unknown, or when the file refuses the rows
// typed (told).
bool bindStsRoster(RecordsetModel &grid, const QString &year, const QString &grade, const QString &classLabel,
                   const QString &sortField = QString(), bool descending = false);

// The grid caption: year, grade, class label and "学生名单".
QString stsGridCaption(const QString &year, const QString &grade, const QString &classLabel);

// The class list of a count: 1班 to N班 (N the whole part), then "所有班级";
// only "所有班级" for 0 or a count past 32767; nothing for an empty box.
QStringList stsClassLabels(const QString &countText);

// A 班级 or 编号 cell being stored: a text that is not a number becomes the
// class of the class label (班级) or 0 (编号) when empty, and its leading
// number otherwise ("3班" -> 3, "abc" -> 0).
void stsNumCellValue(int column, QVariant &value, const QString &classLabel);

// After a cell of the row changed: an empty 班级 takes the class label's
// class when 编号 or 姓名 changed; a row with a name, a class and a number
// takes the year and grade. Its name record waits for the row (saveStsRow).
void afterStsCellChange(RecordsetModel &grid, int row, int column, const QString &year, const QString &grade,
                        const QString &classLabel);
// The two halves of it: an empty 班级 takes cls when 编号 or 姓名 changed;
// a row with a name that rollRowRefusal lets pass takes the year and the
// grade code.
void fillStsClassCell(RecordsetModel &grid, int row, int column, int cls);
void stampStsRow(RecordsetModel &grid, int row, const QString &year, const QString &grade);

// A roll row being stored (writeRow writes it), in one unit with its name
// record: a new student's tStu row, whose ID goes into the row first, or
// an edited name into every row that carries it (saveGridStName).
void saveStsRow(RecordsetModel &grid, int row, const std::function<void()> &writeRow);
// Makes saveStsRow the grid's writer of its rows.
void installStsRowWriter(RecordsetModel &grid);

// "您确定要删除"3班12号N"记录吗?" (class and number only where the row has them).
QString stsDeleteQuestion(const QString &cls, const QString &num, const QString &name);

// Empty when rights cover everything deleting the student of a roll row of
// grade removes (deleteRosterStudent): the row's classes and every grade,
// class and subject of the student's score and two-paper rows, in every
// exam; else the refusal naming the rest, as the score grid's 删除记录.
QString rosterStudentRefusal(const WriteRights &rights, const QString &grade, const QVector<int> &classes, qint32 id);

// Deletes a student from the roll in one transaction: the student's score
// and two-paper rows of every exam, the roll row (deleteRollRow, false
// undoes everything), then the student record unless another roll row still
// names the student. An ID below 1 names no student: only the roll row goes.
bool deleteRosterStudent(qint32 id, const std::function<bool()> &deleteRollRow);

// What a paste may write in the roster grid: not the hidden year, grade
// and ID, nor into 姓名 a name of blanks only or one the user cannot give in
// every row that carries it (such a cell keeps its name and is added to
// noName: "3班5号张三 姓名：没有姓名", "3班5号张三 姓名：姓名没有改，仍是…").
PasteRules stsPasteRules(const RecordsetModel &grid, QStringList *noName = nullptr);
