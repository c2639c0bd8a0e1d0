#pragma once

#include "core/Exam.h"
#include "platform/ui/ListBox.h"

#include <QString>

// The item that stands for every room, and for every class.
QString allRoomsItem();
QString allClassesItem();

// Fills a room list with the rooms of an exam's arrangement of a grade
// (GradeID), ascending, rows without a room left out; "所有考室" after them
// when allRooms; the first item current. A database failure passes on with
// the list left empty.
void iniLstKaoShi(ListBox &list, const Exam &exam, bool allRooms);

// The room as a title names it: "所有考室" stays; otherwise "第", the number
// in Chinese (1 to 23) or as typed, and "考场". Empty for an empty item.
// Whether any student of the exam has a room; what an output says when none has.
bool hasArrangement(const Exam &exam);
QString noArrangementText(const Exam &exam);

QString roomTitlePart(const QString &item, bool chineseName);
// The class as a title names it: "所有班级" stays; a class label as the
// reports' class part names it.
QString classListTitlePart(const QString &item, bool chineseName);

// A "每页栏数" as the checks before an output leave it.
struct ColumnsCheck {
    QString text;     // what the box shows afterwards
    QString refusal;  // a message when the count cannot be used
};
// zeroAs: what an empty, zero or non-numeric count becomes; atMost: the
// largest count the output takes (a larger one is lowered to it when
// capped, refused otherwise).
ColumnsCheck checkColumnsText(const QString &text, int zeroAs, int atMost, bool capped);
