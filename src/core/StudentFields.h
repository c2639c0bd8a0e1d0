#pragma once

// The student fields that a score row (tHSR, tABSR) carries from the class
// roll (tXNCN): every copy of a student into a score row (the rows a class
// shows, the rows an import adds, the two-paper totals) writes these.

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

// Name, class and number first: the row that finds the student gives them.
inline constexpr std::array<const char *, 12> kStudentFields{"StName", "cls",  "num", "StCode", "bmh",     "zkh",
                                                             "StSex",  "LiKe", "bs",  "First",  "benxiao", "stfrom"};

// The position of a field in kStudentFields; -1 for any other name.
constexpr int studentFieldIndex(std::string_view name)
{
    for (int i = 0; i < int(kStudentFields.size()); ++i)
        if (name == kStudentFields[size_t(i)])
            return i;
    return -1;
}

// kStudentFields as names.
inline QStringList studentFieldNames()
{
    QStringList names;
    for (const char *f : kStudentFields)
        names << QString::fromLatin1(f);
    return names;
}
