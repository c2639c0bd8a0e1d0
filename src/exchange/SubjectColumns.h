#pragma once

// Columns for the subjects of a subject mapping: every subject named on
// the system side gets its columns in the score tables, and a subject new
// to the system is registered in tsubs. Each column added is a text field
// of 10 characters named by the subject (or caption).
//
// A column is present when the table has a column of that name (letter
// case aside, as the database compares names). A name that cannot name a
// column is left out and a step that fails is skipped; both are returned as
// lines for the user ("科目名“…”不能使用：…"). A table the database lacks
// changes nothing.

#include <QString>
#include <QStringList>

// For each subject without a column in table: the column, the registration
// in tsubs, then subject & "等级" when level, subject & "1" and & "2" when
// paper. Nothing is added for a subject whose column is present.
QStringList addSubFields(const QStringList &subjects, const QString &table, bool level, bool paper);

// The same for the subject that each paper caption names (the caption
// without its last character: 语文1 -> 语文).
QStringList addSubFieldsFromPaperCaps(const QStringList &captions, const QString &table, bool level, bool paper);

// The paper columns themselves: each missing caption gets its column; a
// caption holding "1" also brings its subject's column and registration.
QStringList addPaperFields(const QStringList &captions, const QString &table);
