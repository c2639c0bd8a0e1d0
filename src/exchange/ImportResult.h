#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Something of a workbook that an import left out: a whole row, or one
// cell of a row that was imported otherwise.
struct ImportProblem {
    int row = 0; // sheet row
    int col = 0; // sheet column; 0 for the whole row
    QString cause;
};

// What an import did, for the user to be told.
struct ImportResult {
    int rowsImported = 0;                  // data rows written to the database
    int studentsAdded = 0;                 // of them, students new to the class roll
    std::vector<ImportProblem> refused;    // rows not imported, in sheet order
    std::vector<ImportProblem> skipped;    // cells left out of imported rows
    QStringList notes;                     // columns not read, subjects not usable, rows past the last row

    bool wroteNothing() const { return rowsImported == 0; }
};

// The report shown after an import: the count of rows imported, then the
// rows refused and the cells left out, each with its sheet row and cause
// (at most maxLines of them, then how many more), then the notes.
QString importReportText(const ImportResult &result, int maxLines = 30);
