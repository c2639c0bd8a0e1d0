#pragma once

// The papers of a two-paper sheet, checked row by row before they are
// written, as the sums they will make.

#include "ImportScoreCells.h"
#include "ScoreSheetReader.h"

#include "core/Exam.h"
#include "core/TypedScore.h"
#include "platform/db/Schema.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

class PaperSumCheck {
public:
    // The papers stored in the exam's two-paper rows (tABSR) of the
    // subjects whose columns the sheet has.
    PaperSumCheck(const Exam &exam, const ScoreSheet &sheet);

    // The score cells of row r as they are written (by sheet column, as
    // ScoreSheetRow::scores gives them). Left as stored (none), each listed
    // in report: every cell of a subject whose papers would then add up
    // above its full mark, or one of whose paper cells is refused while
    // that paper holds nothing (the sum would be the other paper alone); a
    // subject's own score cell above its full mark, when no sum is made.
    // Where the row brings a paper (a value other than the stored one's,
    // or a blank over a stored one) and the papers after it make a sum,
    // the subject's own cell receives it (what the sums will write over
    // the cell), and a score of the file that differs from it is listed;
    // without a paper the row brings, the own cell is the score, but a
    // blank own cell beside the subject's papers gives nothing (marked
    // NotGiven in paperCells, by sheet column), one that restates the score
    // as it stands is marked Restated, and one other than the stored
    // score and than the sum the papers make is listed and left out, as is
    // any own cell over a score cleared since the papers were summed.
    // Throws DbError when the limits cannot be read.
    std::vector<std::optional<QString>> cells(const ScoreSheetRow &r, ImportResult &report,
                                              std::vector<importrows::PaperCell> &paperCells);

private:
    struct Subject {
        QString name;
        int paper[2] = {-1, -1}; // its sheet columns, by index
        int own = -1;
        std::optional<FieldDef> ownField; // in tABSR
    };
    // As stored, per subject: its two papers and its own column.
    struct StoredPapers {
        qint64 rowid = 0;
        QStringList papers;
        bool scoreRow = false; // the student has a score row in the exam
    };
    const ScoreSheet &m_sheet;
    const qint64 m_grade;
    std::vector<Subject> m_subjects;
    // By student (grade, class and number, as the import keys them).
    QHash<qint64, StoredPapers> m_stored;
    SubjectFullMarks m_marks;

    struct RowCells; // one row's cells as they will be written
    struct Papers;   // what a subject's papers hold after a row
    static Papers papersAfter(const Subject &s, std::size_t k, const QStringList &stored, const ScoreSheetRow &r);
    void takeSum(const Subject &s, const QString &sum, RowCells &row);
    static bool ownBesidePapers(const Subject &s, const Papers &p, std::size_t k, const StoredPapers &stored,
                                RowCells &row);
    void checkSubject(const Subject &s, std::size_t k, const StoredPapers &stored, RowCells &row);
};
