#pragma once

#include "core/Exam.h"

#include <QVector>
#include <functional>

class ListBox;
class QComboBox;

// The exam in hand, for every dialog with exam or grade selectors of its
// own: they open on what the main window shows.

// The main window's year, semester, exam type and grade; empty texts
// without a main window.
Exam mainExam();

// A dialog's own selectors, any of them null.
struct ExamPickers {
    ListBox *year = nullptr;
    ListBox *xueqi = nullptr;
    ListBox *grade = nullptr;
    ListBox *testt = nullptr;
};

// Chooses exam's texts in the selectors, as a user's picks, in the order
// year, semester, grade, exam type (the types offered may hang on the
// others). An empty text, or one a selector does not offer, leaves that
// selector as it is.
void pickExam(const ExamPickers &boxes, const Exam &exam);
// The same with the main window's exam.
void pickMainExam(const ExamPickers &boxes);

// A plain selector and what a user's pick in it runs (nothing when empty).
struct PickedBox {
    QComboBox *box = nullptr;
    std::function<void()> picked = {};
};
struct ExamBoxes {
    PickedBox year, xueqi, grade, testt;
};
void pickExam(const ExamBoxes &boxes, const Exam &exam);
void pickMainExam(const ExamBoxes &boxes);

// Up to n other exams of exam's year and grade that have score rows, to set
// beside it: the latest ones before it, else the latest after it; in time
// order, the latest last: semesters in the order of their list, the exams
// of a semester in the order their scores came in. Empty when no other
// exam has scores.
QVector<Exam> latestOtherExams(const Exam &exam, int n = 1);

// Up to n other exams of exam's year and grade that have score rows, to set
// beside it where there are several places: the latest ones before it in
// time order, then, for the places left, the ones after it in time order.
// Never exam itself; fewer than n when there are not so many.
QVector<Exam> furtherExams(const Exam &exam, int n);
