#pragma once

#include <QString>

// The question asked before a student's records are deleted from the score
// grid: 您确定要删除"3班12号王明"的成绩记录吗? (class and number only when
// the row holds them).
QString delRecordQuestion(const QString &cls, const QString &num, const QString &name);

// Deletes the student's class-roll rows, two-paper score rows and name
// record (every year and exam). Nothing for an ID below 1, which names no
// student. Database errors rise to the caller.
void deleteStudentRecords(qint32 id);
