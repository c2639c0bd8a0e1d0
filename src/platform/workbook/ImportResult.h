#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Something of a workbook that an import left out: a whole row, or one
// cell of a row that was imported otherwise.
struct ImportProblem {
    int row = 0; // sheet row
    int col = 0; // sheet column; 0 for the whole row
    QString cause;
};

// The score cells of the rows a score import wrote: values that changed
// a stored score, blank cells that cleared one, values equal to the stored
// score, and cells left as they were (listed among the skipped cells).
struct ScoreCellCounts {
    int changed = 0, cleared = 0, same = 0, kept = 0;
};

// The scores of one subject that a step changed.
struct SubjectCount {
    QString subject;
    int count = 0;
};

// What an import did, for the user to be told.
struct ImportResult {
    int rowsImported = 0;                  // data rows written to the database
    int studentsAdded = 0;                 // of them, students new to the class roll
    std::vector<ImportProblem> refused;    // rows not imported, in sheet order
    std::vector<ImportProblem> skipped;    // cells left out of imported rows
    QStringList unread;                    // rows of the file that were not read: past the last row
    QStringList notes;                     // columns not read, subjects not usable
    std::optional<ScoreCellCounts> scores; // a score import's cells
    // A two-paper import: the subject scores its sums changed, by subject.
    std::optional<std::vector<SubjectCount>> paperSums;
    // Rows written to a student whose name is not the row's, under a
    // heading that says how the rows found their students (%1: how many).
    struct {
        QString heading;
        std::vector<ImportProblem> rows;
    } otherNames;

    bool wroteNothing() const { return rowsImported == 0; }
};

// One problem as a line of the reports: "第3行B列：<cause>", or
// "第3行：<cause>" for a whole row.
QString importProblemText(const ImportProblem &problem);

// What of the file was not read or imported at all: the rows past the last
// row, then the notes of columns left out. It comes first, before any
// heading of success, so that it is not missed. Empty when nothing.
QString importOmissionsText(const ImportResult &result);

// The report shown after an import: what importOmissionsText() gives,
// then the count of rows imported (and of a score import's cells), the
// rows written to a student of another name, the rows refused and the
// cells left out,
// each with its sheet row and cause (at most maxLines of them, then how
// many more). withOmissions false leaves out the first part, for a message
// that puts it before its heading.
QString importReportText(const ImportResult &result, int maxLines = 30, bool withOmissions = true);
