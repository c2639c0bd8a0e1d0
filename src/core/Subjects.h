#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

// The subject list tsubs and the subject limits tsubdim. Subjects are not
// added to or dropped from the score tables here: isNew records the change
// (1 added, -1 deleted) and the main window applies it when it closes.

// Registers a new subject (trimmed), shown and marked added. False for an
// empty name or one that tsubs holds already; a name that cannot name score
// columns throws DbError with the reason.
bool addNewSub(const QString &subject);
// Why a name cannot be a subject's column name, empty when it can.
QString subjectNameProblem(const QString &name);

// Marks the subject deleted (isNew -1); nothing when tsubs has no such row.
void setSubIsNew(const QString &subject);

// Makes sure the year and grade have a limits row for every subject of
// tsubs (理综 and 文综 out of 300, the others out of 100) and for 总分 (750,
// subject code -1), then returns all limits rows of the year and grade for the
// subject-limit grid, 总分 first. Null, with nothing added, when the grade is
// unknown or the year empty: the grid keeps the rows it shows.
std::unique_ptr<Recordset> fillSubDims(const QString &year, const QString &grade);

// Adds the limits row of the year, grade and subject with the default lines
// of the full mark, unless it exists (an existing row keeps its own lines).
void addSubDimDefault(const QString &subject, const QString &year, qint16 gcode, qint32 fullMark, qint16 subcode);
