#pragma once

#include <QString>
#include <functional>

struct Exam;
class WriteRights;

// The question asked before a student's records are deleted from the score
// grid, naming what goes: 您确定要删除"3班12号王明"的本次考试成绩和本学年的
// 学籍记录吗? (class and number only when the row holds them).
QString delRecordQuestion(const QString &cls, const QString &num, const QString &name);

// Why the user may not delete what deleteStudentRecords (or, for a
// two-paper row, deletePaperStudentRecords) takes of the student in the
// exam, in the rights' words, naming the students without a class where the
// row has none (its class text empty, 0 or below); empty when he may. Asked
// before delRecordQuestion, so that no one confirms what cannot be done.
QString delRecordRefusal(const WriteRights &rights, qint32 id, const Exam &exam, const QString &cls);

// Deletes what the student has in this exam and school year: the two-paper
// rows of the exam and the class-roll row of its year and grade, then the
// current score row through deleteScoreRow, then the student record when no
// row of any year names the student any more. Other exams and years keep
// their rows. All in one transaction: when deleteScoreRow returns false
// nothing is deleted, and false is returned. An ID below 1 names no
// student: only the score row goes. Database errors roll back and rise to
// the caller.
bool deleteStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteScoreRow);

// The same from a grid of two-paper rows, which does not show the score
// row: the exam's score row of the ID goes in its place. deleteGridRow is
// called only when the ID names no student.
bool deletePaperStudentRecords(qint32 id, const Exam &exam, const std::function<bool()> &deleteGridRow);
