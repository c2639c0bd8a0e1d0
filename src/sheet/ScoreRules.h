#pragma once

#include "core/TypedScore.h"

#include <QString>

class RecordsetModel;

// The fixed columns of the score grid; subject columns follow from
// FirstSubject on.
namespace ScoreCol {
enum : int {
    Id = 0,
    Year = 1,
    Xueqi = 2,
    Testt = 3,
    Grade = 4,
    Stcode = 5,
    Bmh = 6,
    Zkh = 7,
    Cls = 8,
    Num = 9,
    Stname = 10,
    Stsex = 11,
    Like = 12,
    Stfrom = 13,
    FirstSubject = 14,
};
}

// The text of a number cell (班级, 编号, a score) while it is typed, on every
// way a text reaches the editor (keys, an input method's commit, a paste):
// full-width digits, point and minus are their ASCII forms; a text that is
// not a number becomes empty when it is one character long and its leading
// number otherwise (0 when it has none); a number is cut to 10 characters.
void filterNumCellText(QString &text);

// The exam's keys into a score-grid row: grade code, year, semester and exam
// type. False, with nothing written, while no exam type is named.
bool setGridRowExamKeys(RecordsetModel &grid, int row, const QString &year, const QString &xueqi,
                        const QString &testt, const QString &grade);

// After a cell of a score-grid row was typed: a new student typed into one
// class's rows takes that class (boundCls, 0 for none) with his number or
// name; once he has a name, a class and a number, the row takes the exam's
// keys (a message asks for the exam type while none is named). False while
// the row is not ready for them.
bool fillTypedRowKeys(RecordsetModel &grid, int row, int column, int boundCls, const QString &year,
                      const QString &xueqi, const QString &testt, const QString &grade);
