#pragma once

#include "core/Deletions.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct Exam;
class ListBox;

// Desk layouts, class lists and the small room lookups that the arrangement
// methods and the room printouts share.

// The default desk layout: four columns of 7, 7, 8 and 8 seats.
QString defaultKaoShiPaiLie();

// Seats of a desk layout: the sum of its pieces (only the ASCII comma
// separates; each piece read by its leading number, full-width digits as
// digits, the running total kept whole, a half to the even side). An empty
// layout counts as "7,7,8,8".
qint32 getKaoShiSeats(const QString &layout);

// The desk columns of a layout, one count per piece from index 0. An empty
// layout becomes "7,7,8,8", in the caller's variable too. A count that does
// not fit 16 bits is 0.
void parseKaoShiPaiLie(QVector<qint16> &columns, QString &layout);

// The largest element; 0 for an empty list.
qint16 maxOfIntArray(const QVector<qint16> &values);

// The layout of one room of an exam and grade; empty when there is no such
// room or it has no layout. A database failure passes to the caller.
QString getKaoShiPaiLie(qint16 room, const QString &year, const QString &xueqi, const QString &testt,
                        const QString &grade);

// "1,2,5" -> 1, 2, 5: each piece the whole number at or below its leading
// number; an empty piece is class 0; a number beyond 16 bits is 0.
void splitClsList(const QString &text, QVector<qint16> &classes);

// "1,2,5|3,6|4" -> "1,2,5", "3,6", "4", each trimmed; a final "|" adds no
// group, an empty text is one empty group.
void splitClsFenZu(const QString &text, QStringList &groups);

// The grade's classes for its class groups, each ticked, as iniLstCls
// lists them; students without a class stored as Null are of class 0 as
// those stored with 0 are, so "0班" is listed for them too.
void iniLstBianPaiCls(ListBox &box, const QString &year, const QString &grade);

// Students of an arrangement without a room. A database failure passes to
// the caller: a count that could not be read is not "everybody seated".
qint32 countNotBianPai(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);

// The grades (in the order of their codes) and classes of the students the
// arrangement table holds rows of: a two-grade arrangement files both
// grades' students under its main grade. With filedUnder, only the rows
// filed under that exam and grade, which arranging it again replaces.
RemovedUnit arrangedStudents(const Exam *filedUnder = nullptr);

// Adds the grade and the classes of its roll in a school year: the students
// an arrangement of the grade seats and writes admission numbers back to.
void addRollClasses(RemovedUnit &unit, const QString &year, const QString &grade);

// The names of the grades the exam's rooms (tKaoShiCanShu) are used by, in
// the order of their codes; a room of no known grade names none.
QStringList roomGrades(const QString &year, const QString &xueqi, const QString &testt);

// Empties the arrangement table, every grade's rows, in one unit of work.
void clearKaoShiBianPai();

// Rooms a grade needs in a school year: its roll divided by the seats per
// room, rounded up; seats below 1 count as 30; 0 without students.
qint32 calcKaoShiNums(const QString &year, const QString &grade, qint32 seats);

// The admission number of a seat: the room with at least two digits, the
// seat with at least three (room 3 seat 7 -> "03007", 1 and 1000 -> "011000").
QString kaoShiZkh(qint32 room, qint32 seat);
