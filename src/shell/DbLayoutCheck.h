#pragma once

// The parts of the layout check (layoutProblem, DbCopies.h) that judging a
// file in place uses on its own: there no upgrade can run first.

#include <QString>
#include <vector>

class Database;

namespace layoutcheck {

// A check of the file's own, on one column of a table.
struct ColumnCheck {
    QString table;
    QString column;
    QString check;
};

// layoutProblem, with the checks of the file's columns to checks when given.
QString layoutProblemOf(Database &db, const QString &path, std::vector<ColumnCheck> *checks);

// The first stored value that its column's own check refuses: a file
// written with the checks off (the standard shell's ignore_check_constraints)
// holds values the program's procedures never expect.
QString storedValueProblem(Database &db, const std::vector<ColumnCheck> &checks);

} // namespace layoutcheck
