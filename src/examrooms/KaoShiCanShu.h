#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The rooms of one exam (school year, semester, exam type), every grade
// together, numbered in one sequence: what the room parameters dialog does
// to them. Each change is one unit of work; a database failure throws
// DbError and leaves the rooms as they were.
// Menu: 考试管理 → 考场参数... (mnu_TestCanShuAndZhuoYi), through frmKaoShiCanShu.

// "第12考场"
QString kaoShiName(qint64 index);

struct ExamRooms {
    int count = 0;
    std::optional<qint32> firstIndex; // of the first room by number, when it has one
};
ExamRooms readExamRooms(const QString &year, const QString &xueqi, const QString &testt);

// A count that leads to a room number outside 1 to 999 throws ExamRoomError
// and writes nothing.

// Appends count rooms numbered from first, "第n考场", layout "7,7,8,8",
// for the grade gcode (0: the field's default).
void createDefaultRooms(const QString &year, const QString &xueqi, const QString &testt, qint32 count,
                        qint32 first, qint32 gcode = 0);

// Makes the exam's rooms count (dropping those of the largest numbers,
// or appending rooms of layout "7,7,8,8") and numbers them all from first
// in their order, appended rooms last. Nothing without rooms: false then.
// Rooms appended are the grade gcode's (0: the field's default).
bool applyKaoShiNums(const QString &year, const QString &xueqi, const QString &testt, qint32 count, qint32 first,
                     qint32 gcode = 0);

// Gives every room of the exam the grade code and frees it.
void fillRoomGrade(const QString &year, const QString &xueqi, const QString &testt, qint32 gcode);
