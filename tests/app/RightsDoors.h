#pragma once

// The doors the rights table drives, one function each (a Driver, or one
// made for a command), and what they share: choosing in a box, typing into
// a grid as a user does, a grid's new-row line, a workbook to import.

#include "RightsDrivers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class BoundGrid;
class QComboBox;

namespace rightsdoors {

// Picks an item of a box as the user does; false when it is not listed.
bool pickItem(QComboBox *box, const QString &text);
QStringList itemsOf(const QComboBox *box);
// The subjects of the file, 总分 aside.
QStringList subjects();
// The first sheet of every sheet picker that opens while run runs.
void pickingFirstSheet(const std::function<void()> &run);
// A cell typed as the user types it; a locked cell opens no editor.
void typeCell(BoundGrid *grid, int row, int column, const QString &text);
// Every stored row typed into, in each column given, each row left as a
// user leaves it; by the columns' indexes or their fields.
void typeEveryRowAt(BoundGrid *grid, const QList<int> &columns, const QString &text);
void typeEveryRow(BoundGrid *grid, const QStringList &fields, const QString &text);
// The columns of a grid that hold a subject's score.
QList<int> subjectColumns(BoundGrid *grid);
// The new-row line of a roll-keyed grid: a name alone, then a student of class 3.
void typeNewRows(BoundGrid *grid);
// A workbook of one sheet, "成绩", holding rows from row 1 on.
QString workbook(RightsTable &t, const QString &name, const std::vector<QVariantList> &rows);

// The grids and entry windows (RightsGridDoors.cpp).
void pasteOverEveryScore(RightsTable &, const QString &grade);
Driver fillEveryScore(const char *command);
void fillEverySubject(RightsTable &, const QString &grade);
void replaceEveryScore(RightsTable &, const QString &grade);
void deleteSubjectColumns(RightsTable &, const QString &grade);
void deleteEveryRow(RightsTable &, const QString &grade);
void regenerateRows(RightsTable &, const QString &grade);
Driver divisionEntry(const char *command);
void mainGridNewRows(RightsTable &, const QString &grade);
void showEveryClass(RightsTable &, const QString &grade);
void deleteEveryClass(RightsTable &, const QString &grade);
void deleteTheExam(RightsTable &, const QString &grade);
void deleteSubjects(RightsTable &, const QString &grade);
void rollNewRows(RightsTable &, const QString &grade);
void deleteEveryStudent(RightsTable &, const QString &grade);
void writeEveryTeacher(RightsTable &, const QString &grade);
void typeEveryLimit(RightsTable &, const QString &grade);
void makeTwoPaperRows(RightsTable &, const QString &grade);
void typeEveryPaper(RightsTable &, const QString &grade);
void twoPaperNewRows(RightsTable &, const QString &grade);
void copyRowsToTwoPapers(RightsTable &, const QString &grade);
void arrangeByNumber(RightsTable &, const QString &grade);
void arrangeAndMakeRoomRows(RightsTable &, const QString &grade);
void typeByRoom(RightsTable &, const QString &grade);
void convertEverySubject(RightsTable &, const QString &grade);
void composeEverySubject(RightsTable &, const QString &grade);
void typeEveryWeight(RightsTable &, const QString &grade);
void copyTheExamToTheSecondTerm(RightsTable &, const QString &grade);
void evaluate(RightsTable &, const QString &grade);
void importScores(RightsTable &, const QString &grade);
void importTwoPapers(RightsTable &, const QString &grade);
void importTwoGrades(RightsTable &, const QString &grade);
void importByRoom(RightsTable &, const QString &grade);

// Division, the exam rooms and 系统参数 (RightsDialogDoors.cpp).
void balanceDivision(RightsTable &, const QString &grade);
void platformNewRows(RightsTable &, const QString &grade);
void streamDivision(RightsTable &, const QString &grade);
void addTheNextYear(RightsTable &, const QString &grade);
void promote(RightsTable &, const QString &grade);
void arrangeAndClear(RightsTable &, const QString &grade);
void setRooms(RightsTable &, const QString &grade);
void writeSettings(RightsTable &, const QString &grade);
void renameTheSchool(RightsTable &, const QString &grade);
void writeExamTypes(RightsTable &, const QString &grade);
void importExamTypes(RightsTable &, const QString &grade);
void reimportLimitsAndTeachers(RightsTable &, const QString &grade);
void renameGrades(RightsTable &, const QString &grade);
void deleteAUser(RightsTable &, const QString &grade);
void addAnotherUser(RightsTable &, const QString &grade);

} // namespace rightsdoors
