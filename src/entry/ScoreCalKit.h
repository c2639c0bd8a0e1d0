#pragma once

#include "core/Exam.h"

#include <QList>
#include <QString>
#include <optional>

class PickBox;
class QComboBox;
class QHBoxLayout;
class QWidget;

// What the conversion and the composite share.
// The exam selectors filled and set to the main window's year, semester,
// grade and exam type where it has them; gradeBox offers only the grades
// the user may write.
void iniExamSelectors(PickBox &year, PickBox &xueqi, PickBox &testt, PickBox &grade, QComboBox *gradeBox);
// The classes of the exam's rows that the user may write (0: its students
// without a class), and in outside the refusal naming the others, the
// students without a class among them; nullopt when the user may write
// every row.
std::optional<QList<int>> writableClasses(const Exam &exam, QString &outside);
// The exam checks, in their order, each with its message.
bool checkExamInput(const QComboBox *year, const QComboBox *grade, const QComboBox *xueqi, const QComboBox *testt);
// What is being typed in the main window belongs to the scores before a run.
void commitMainRow();
QHBoxLayout *examRow(QWidget *parent, QComboBox *year, QComboBox *xueqi, QComboBox *testt, QComboBox *grade);
