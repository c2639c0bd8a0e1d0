#pragma once

// The plain score file: row 1 holds captions, each later row one student.
// Columns A to H are the student's fields, found by position; from column I
// on each column is one subject, found by its caption.

#include "platform/workbook/Cell.h"

#include <QString>
#include <QStringList>

namespace ScoreFile {

constexpr int kCls = 1;       // A 班级
constexpr int kNum = 2;       // B 编号
constexpr int kStCode = 3;    // C 学籍号
constexpr int kZkh = 4;       // D 准考号
constexpr int kName = 5;      // E 姓名
constexpr int kSex = 6;       // F 性别
constexpr int kStream = 7;    // G 文理科
constexpr int kFrom = 8;      // H 类别来源
constexpr int kFirstSubject = 9;    // I
constexpr int kLastCaption = 29;    // AC: captions are taken from I to AC
constexpr int kCaptionCount = kLastCaption - kFirstSubject + 1; // 21
constexpr int kFirstDataRow = 2;
constexpr int kDefaultLastRow = 1000;

// The captions of columns A to H as the program writes them.
QStringList fixedCaptions();

// The stored sex of a non-blank cell text: "女" when it holds 女, else "男".
QString sexOf(const QString &text);
// The stored stream of a non-blank cell text: arts (false) when it holds 文.
bool likeOf(const QString &text);

// The whole number that a class or number cell holds: a number cell, or a
// text the cell editor reads as one number ("12", " 3 ", "12.0", a
// full-width "１２"). False for a blank cell, a fraction, a text the editor
// refuses ("1e2", "&H10") or one such as "3班" that a student cannot be
// found by.
bool wholeNumberOf(const Cell &cell, qint64 &value);

// The last sheet row an import reads, from the text of its rows box: the
// number it holds, rounded, when above 0; otherwise kDefaultLastRow.
int lastRowOf(const QString &rowsText);

} // namespace ScoreFile
