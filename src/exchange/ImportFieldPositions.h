#pragma once

// The fields the import's writers write, by position, and the sets of them
// a row writes.

#include "FieldMask.h"
#include "FieldValue.h"
#include "ScoreSheetReader.h"

#include "core/StudentFields.h"

#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

namespace importrows {

// The fields the import writes, in the order it writes them; the subjects
// of the sheet follow from kFieldCount on. The student fields that score
// rows carry from the roll (kStudentFields) stand from kStudent on, in
// that order. The roll has no XueQi or TestT; jisu and xpAddress go into
// the roll only.
enum : int { ID, Year, XueQi, TestT, Grade, kStudent };
constexpr int studentField(std::string_view name)
{
    return kStudent + studentFieldIndex(name);
}
constexpr int StName = studentField("StName"), Cls = studentField("cls"), Num = studentField("num"),
              StCode = studentField("StCode"), Zkh = studentField("zkh"), StSex = studentField("StSex"),
              LiKe = studentField("LiKe"), Benxiao = studentField("benxiao"), Stfrom = studentField("stfrom");
constexpr int Jisu = kStudent + int(kStudentFields.size()), XpAddress = Jisu + 1, kFieldCount = XpAddress + 1;
// Name, class and number find the student's rows; the fields after them
// are carried: a new score row takes them as the roll holds them.
static_assert(StName == kStudent && Cls == StName + 1 && Num == Cls + 1);
constexpr int kCarried = Num + 1, kCarriedCount = Jisu - kCarried;
using Carried = std::array<Value, kCarriedCount>;

QString fieldName(int field);

// Which fields a row writes, by position.
using Mask = FieldMask<kFieldCount + kMaxScoreColumns>;
inline Mask bit(int field)
{
    return Mask().set(size_t(field));
}
inline Mask bits(int first, int last)
{
    Mask m;
    for (int f = first; f <= last; ++f)
        m.set(size_t(f));
    return m;
}

// The field names of a writer: the import's fields, then the subjects.
QStringList fieldNames(const QStringList &subjects);
QStringList fieldNames(const ScoreSheet &sheet);

// The sheet's score columns as a select list of a table: a column the table
// lacks reads as null.
QString storedScoreList(const ScoreSheet &sheet, bool ScoreColumn::*in);

} // namespace importrows
