#pragma once

#include "Exam.h"
#include "ScoreText.h" // singleText
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

// The WHERE condition that selects the score rows of one exam, with its
// values bound: year, semester, exam type and the code of the grade name.
struct ExamRows {
    explicit ExamRows(const Exam &exam);

    QString where;        // "[year]=? AND [xueqi]=? AND [testt]=? AND [grade]=?"
    QVariantList params;
    qint16 gcode = 0;

    // Appends "AND <condition>" with its values.
    ExamRows &and_(const QString &condition, const QVariantList &values = {});
    // Limits the rows to those classes; a class below 1 among them stands
    // for the students without a class (a class that is Null, 0 or below).
    // No class given is no row.
    ExamRows &inClasses(const QList<int> &classes);
    // Leaves out the rows of those classes (a class list's unticked ones);
    // a class below 1 among them leaves out the students without a class.
    // No class given leaves out none.
    ExamRows &outsideClasses(const QVector<qint16> &leftOut);
};

// The class lists of every dialog show the students without a class as
// 0班: one class, whether a row stores none, 0 or less. These are the
// conditions on a row's [cls] that every class filter builds, with their
// values appended to values.
// Rows of the classes given (a class below 1: the students without a
// class); "0" for none.
QString classesCondition(const QList<int> &classes, QVariantList &values);
// A left-out list that leaves nothing out: empty, or the (0) of a list with
// every class ticked, 0班 among them (getUnSelCls).
bool leavesNoClassOut(const QVector<qint16> &leftOut);
// Rows outside the classes given; "1" where leavesNoClassOut.
QString outsideClassesCondition(const QVector<qint16> &leftOut, QVariantList &values);
// The class a row is listed under: 0 for none or below 1.
int listedClass(const QVariant &cls);
// A row without a class: none stored, 0 or below. Such a row is ranked
// neither with the grade nor with a class, and holds no rank of either.
bool withoutClass(const std::optional<int> &cls);
// The same question of a row's [cls] in a statement.
QString withoutClassCondition();
