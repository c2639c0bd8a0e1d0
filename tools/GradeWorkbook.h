#pragma once

#include <QString>
#include <QStringList>

// The roll of a grade (from gDB) as a plain score workbook with new scores:
// the student fields in A to H, one column per subject from I, a "缺考" now
// and then. One sheet, "成绩". Returns the path written. Another seed gives
// other scores.
// The other layouts of the same students: two papers per subject (captions
// subject & "1" and & "2"), the grade's name in C, or by room (A room =
// class, B seat = number, scores from C).
enum class GradeFile { Plain, TwoPapers, TwoGrades, ByRoom };
QString writeGradeWorkbook(const QString &path, const QString &year, const QString &grade,
                           const QStringList &subjects, quint32 seed = 7, GradeFile kind = GradeFile::Plain);
