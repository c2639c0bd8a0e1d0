#pragma once

#include <QString>

// The school record: the one row of School. The name is required; the
// school code, district name and district code may be empty.
struct SchoolRecord {
    QString region;      // 区县名称
    QString regionCode;  // 区县代码
    QString name;        // 学校名称
    QString code;        // 学校代码
};

// The stored record; a Null field, or a missing row, reads as empty.
SchoolRecord loadSchool();

// Writes the record into the first row of School (added when the table is
// empty); empty texts are stored as Null. False, with nothing written, when
// the name is empty. Database errors rise to the caller.
bool saveSchool(const SchoolRecord &school);
