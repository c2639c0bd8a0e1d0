#pragma once

#include <QString>
#include <functional>

// The question asked before a student's records are deleted from the score
// grid: 您确定要删除"3班12号王明"的成绩记录吗? (class and number only when
// the row holds them).
QString delRecordQuestion(const QString &cls, const QString &num, const QString &name);

// Deletes the student's class-roll rows and two-paper score rows (every year
// and exam), then the current score row through deleteScoreRow, then the
// student record unless a score row of another exam still names the student.
// All in one transaction: when deleteScoreRow returns false nothing is
// deleted, and false is returned. An ID below 1 names no student: only the
// score row goes. Database errors roll back and rise to the caller.
bool deleteStudentRecords(qint32 id, const std::function<bool()> &deleteScoreRow);
