#pragma once

#include "reports/framework/RptSettings.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// What the exam-room layouts share: the rows of an arrangement and how a
// cell prints their values.

// The fields of an arrangement row that the layouts print, in the order the
// rows carry them.
const QStringList &roomRowFields();
// The field of a caption, only when it is one of those fields: a sort key
// is never a text the caller made up. Empty otherwise.
QString roomRowField(const QString &caption);

// The rows of an exam; gradeField is Grade (the student's own grade) or
// GradeID (the grade whose rooms were filled); filterField, when given,
// must equal filterValue; order is a list of "[field] ASC," pieces that
// the row's storage order follows.
std::vector<QVariantList> roomRows(const RptSettings &s, const QString &gradeField, const QString &filterField,
                                   const QVariant &filterValue, const QString &order);

// A value as a cell prints it: empty for Null.
QString roomCellText(const QVariant &v);
