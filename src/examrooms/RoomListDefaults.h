#pragma once

#include <QString>
#include <QStringList>

// The field and sort lists of the exam-room dialogs, and the footnote of
// the lists by room.
QStringList classListFields();  // the list by class: fields and sort keys alike
QStringList roomListFields();   // the lists by room
QStringList roomListSortKeys();
QString gradeCodeLegend();
// The four exam texts a default title starts with: year, semester, exam type, grade.
QString roomTitleBase(const QString &year, const QString &xueqi, const QString &testt, const QString &grade);
