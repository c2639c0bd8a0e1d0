#pragma once

// Subjects added or deleted since the main window opened are only marked in
// tsubs (isNew 1 or -1); their score columns are made or dropped here, when
// the main window closes, after its grid has let go of its rows.

// Drops the columns of every subject marked deleted from tHSR, tte and
// tABSR (its score, paper-one and paper-two columns) and deletes its tsubs
// row. Only the subject's own columns go: a fixed field or a column of
// another subject of the same name stays. A column that is missing, or that
// cannot be dropped, is passed over; the subject's row goes all the same.
void dropDeletedSubColumns();

// Adds the columns of every subject marked new: tHSR text(10), tte
// text(20), tABSR three text(20) columns; then clears its mark. A column
// that is there already counts as made. A subject whose columns would be
// fixed fields or another subject's is passed over and keeps its mark. Any
// other failure ends the pass: the subject keeps its mark, and it and the
// subjects after it wait for the next close.
void addNewSubColumns();
