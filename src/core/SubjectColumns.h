#pragma once

// The score columns of subjects: made when a subject comes (the main
// window's exit pass, the score import) and dropped when it goes. Each
// caller keeps its own size rule: the exit pass gives each column the size
// of its table's subject columns (subjectColumns), the import makes every
// column it adds Text(10).

#include <QString>
#include <QStringList>

// Adds a text column of size characters named column to table, accepting
// the empty text as the score tables' own columns do; nothing when the table
// has a column of that name already (letter case aside). True when added.
// A database failure throws DbError.
bool addSubjectColumn(const QString &table, const QString &column, int size);

// ---- the main window's exit pass --------------------------------------------
// Subjects added or deleted since the main window opened are only marked in
// tsubs (isNew 1 or -1); their score columns are made or dropped when the
// main window closes, after its grid has let go of its rows.

// Drops the columns of every subject marked deleted from tHSR, tte and
// tABSR (its score, paper-one and paper-two columns) and deletes its tsubs
// row, each subject in one unit. Only the subject's own columns go: a fixed
// field or a column of another subject of the same name stays. A column that
// is missing is passed over; one that cannot be dropped leaves that
// subject's columns and mark as they were, for the next close.
void dropDeletedSubColumns();

// Adds the columns of every subject marked new: tHSR text(10), tte
// text(20), tABSR three text(20) columns; then clears its mark, each subject
// in one unit (its columns and mark change together or not at all). A column
// that is there already counts as made. A subject whose columns would be
// fixed fields or another subject's is passed over and keeps its mark. Any
// other failure ends the pass: the subject keeps its mark, and it and the
// subjects after it wait for the next close.
void addNewSubColumns();

// The whole exit pass (the two above) as one unit of work.
void applySubjectChanges();

// ---- the import's subject columns -------------------------------------------
// Every subject named on the system side of a subject mapping gets its
// columns in one score table, and a subject new to the system is registered
// in tsubs. Each column added is a text field of size characters named by
// the subject (or caption).
//
// A column is present when the table has a column of that name (letter
// case aside, as the database compares names). A name that cannot name a
// column is left out and a step that fails is skipped; both are returned as
// lines for the user ("科目名“…”不能使用：…"). A table the database lacks
// changes nothing.

// The size of the columns the import adds.
inline constexpr int kImportedSubjectColumnSize = 10;

// For each subject without a column in table: the column, the registration
// in tsubs, then subject & "等级" when level, subject & "1" and & "2" when
// paper. Nothing is added for a subject whose column is present.
QStringList addSubFields(const QStringList &subjects, const QString &table, bool level, bool paper,
                         int size = kImportedSubjectColumnSize);

// The same for the subject that each paper caption names (the caption
// without its last character: 语文1 -> 语文).
QStringList addSubFieldsFromPaperCaps(const QStringList &captions, const QString &table, bool level, bool paper,
                                      int size = kImportedSubjectColumnSize);

// The paper columns themselves: each missing caption gets its column; a
// caption holding "1" also brings its subject's column and registration.
QStringList addPaperFields(const QStringList &captions, const QString &table,
                           int size = kImportedSubjectColumnSize);
