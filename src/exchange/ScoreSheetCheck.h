#pragma once

// Whether a sheet is laid out as the import reads it, before any row is
// read: the import finds the student's fields by position, so a sheet of
// another layout would put scores into names and names into codes.

#include "ImportLayout.h"

#include "platform/workbook/Sheet.h"

#include <QString>

// Empty when the sheet may be read. Otherwise, for the user, why not: a
// caption of a fixed column that names a subject or another fixed column
// (of any layout), captions found in a later row than row 1 (a title
// above them), or a name column holding numbers in most of rows 2 to
// lastRow; with the captions expected, those found, and the menu item of
// the layout's blank file. Captions that word a fixed column otherwise
// (班别, 学号) pass.
QString sheetLayoutProblem(const Sheet &sheet, const QString &sheetName, const ImportLayout &layout, int lastRow);

// A text quoted in a message: at most 40 characters, a longer one cut
// with "…".
QString shortText(const QString &text);
