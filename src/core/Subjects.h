#pragma once

#include "db/ColumnOwners.h"
#include "db/ScoreSchema.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// The subject list tsubs and the subject limits tsubdim. Subjects are not
// added to or dropped from the score tables here: isNew records the change
// (1 added, -1 deleted) and the main window applies it when it closes.

// Registers a new subject (trimmed), shown and marked added. False for an
// empty name or one that tsubs holds already; a name that cannot name score
// columns throws DbError with the reason.
bool addNewSub(const QString &subject);

// Every column a subject has (ScoreSchema::subjectColumns).
QVector<SubjectColumn> subjectColumns(const QString &subject);

// Why a name cannot be a subject, empty when it can: not a usable column
// name, one of the engine's names of the row key, longer than tsubs holds,
// or one of the columns it makes (ColumnOwners::ofSubject: its score,
// teacher, paper and letter columns, the rank, average and teacher columns
// the user-defined tables make for it, its exam columns of the student
// cards) is a fixed field, a column of a total of chosen subjects or of
// another subject: of the score tables' own subjects, of tsubs, or of
// alsoNew, the names accepted earlier in the same run. Of two subjects of
// tsubs that would share a column the earlier has it, so a subject that
// tsubs holds is checked against those before it only. Then the columns the
// file really holds: one that the file has in another type, or as another
// name's column, is refused too. The reason names the column and its
// owner. Every door that adds a subject asks this.
QString subjectNameProblem(const QString &name, const QStringList &alsoNew = {});

// Why the column is not the subject's own to make or drop: a fixed field of
// its table, or a column of another subject (of the score tables' own
// subjects, or of tsubs before it); empty when it is the subject's.
QString subjectColumnProblem(const SubjectColumn &column, const QString &subject);

// Why a table may not make or write these columns for the subject: one of
// them is a fixed field, a total's, or the column of any other subject of
// the file, named with its owner. Every step that adds a column for a
// subject on demand (ranks, averages, teachers, letters, exam columns) asks
// this first; empty when all of them are the subject's.
QString subjectColumnsRefusal(const QString &subject, const QVector<OwnedColumn> &columns);

// Marks the subject deleted (isNew -1); nothing when tsubs has no such row.
void setSubIsNew(const QString &subject);

// The subjects that lists offer: those of tsubs not marked deleted, in
// table order. A deleted subject loses its columns when the main window
// closes, so nothing may be typed, converted or exported into it.
QStringList subjectsInUse();
// The subjects marked deleted, in table order.
QStringList deletedSubjects();

// Makes sure the year and grade have a limits row for every subject of
// tsubs (理综 and 文综 out of 300, the others out of 100) and for 总分 (750,
// subject code -1). Nothing when the grade is unknown or the year empty.
void addSubDimDefaults(const QString &year, const QString &grade);
// The fields that tell the limits rows apart: school year, grade, subject.
QStringList subDimKey();
// All limits rows of the year and grade for the subject-limit grid, 总分
// first. Null when the grade is unknown or the year empty: the grid keeps
// the rows it shows.
std::unique_ptr<Recordset> subDimRows(const QString &year, const QString &grade);

// Adds the limits row of the year, grade and subject with the default lines
// of the full mark, unless it exists (an existing row keeps its own lines).
void addSubDimDefault(const QString &subject, const QString &year, qint16 gcode, qint32 fullMark, qint16 subcode);
