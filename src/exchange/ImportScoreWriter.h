#pragma once

// The writer of the plain, two-paper, two-grade and student-file imports:
// each sheet row into the roll and the exam's score rows, found by grade,
// class and number.

#include "ImportKeys.h"
#include "ImportScoreCells.h"
#include "ImportLayout.h"
#include "PaperSumCheck.h"
#include "TableWriter.h"

#include "core/Exam.h"

#include <map>

namespace importrows {

// A roll row: the student's ID, and the carried fields where a new score
// row may take them.
struct RollRow {
    qint64 rowid = 0;
    qint64 id = 0;
    std::optional<Carried> student;
    // The fields the layout writes as stored (the others null), by
    // position, when read: a row that holds what the sheet gives is not
    // written again.
    std::optional<std::array<Value, kFieldCount>> stored;

    bool holds(const Mask &mask, const std::vector<Value> &values) const
    {
        if (!stored)
            return false;
        for (int f = 0; f < kFieldCount; ++f)
            if (mask.test(size_t(f)) && !(*stored)[size_t(f)].sameAs(values[size_t(f)]))
                return false;
        return true;
    }
    void wrote(const Mask &mask, const std::vector<Value> &values)
    {
        if (stored)
            for (int f = 0; f < kFieldCount; ++f)
                if (mask.test(size_t(f)))
                    (*stored)[size_t(f)] = values[size_t(f)];
    }
};

// A score row of the exam as the import found it: what an update compares
// with.
struct StoredScoreRow {
    qint64 rowid = 0;
    Value id;
    bool keyAsStored = false;  // cls and num hold the whole numbers (or no class) that found the row
    bool examAsStored = false; // the exam's fields hold these very texts and grade code
    std::vector<Value> scores; // per sheet column, as stored before the import
    // The name, then the carried fields, as stored, until the import
    // writes the row: a row that holds every value an
    // update gives is not written again.
    std::optional<std::array<Value, 1 + kCarriedCount>> student;

    // Whether the fields of mask hold values already; read, the scores of
    // the sheet columns in known.
    bool holds(const Mask &mask, const std::vector<Value> &values, const Mask &known) const
    {
        if (!student)
            return false;
        return mask.allOf([&](std::size_t f) {
            const Value &value = values[f];
            if (f >= size_t(kFieldCount))
                return known.test(f) && scores[f - size_t(kFieldCount)].sameAs(value);
            if (f == size_t(StName))
                return (*student)[0].sameAs(value);
            // The fields that find the row are in an update only when they differ.
            return f >= size_t(kCarried) && f < size_t(Jisu) && (*student)[1 + f - size_t(kCarried)].sameAs(value);
        });
    }
};

// The carried fields of a table, none where it has no such field.
using CarriedFields = std::array<std::optional<FieldDef>, kCarriedCount>;

class ScoreWriter {
public:
    ScoreWriter(const ImportLayout &layout, const Exam &exam, const ScoreSheet &sheet);

    const ScoreCellCounts &counts() const { return m_counts; }
    // Of a two-paper sheet: the tABSR rows written, by rowid, each with the
    // score columns whose stored value the import changed there and the
    // student fields the sheet gave, and the sheet's paper columns.
    QHash<qint64, Mask> takePaperRows() { return std::move(m_paperRows); }
    const Mask &paperColumns() const { return m_papers; }
    // Of a two-paper sheet: the updates of its tABSR rows, by rowid, left
    // to the sums, which write each row once with its sums (none where the
    // sums' columns would not fit beside the sheet's); their positions are
    // those of fieldNames(sheet).
    QHash<qint64, DeferredUpdate> takePaperUpdates() { return m_absrTable.takeDeferred(); }

    // False when the row cannot be written (told in report).
    bool write(const ScoreSheetRow &r, ImportResult &report);
    // Why no row of r's place can be written: it holds two students (in the
    // roll or among the exam's score rows). Empty when it can.
    QString sharedPlace(const ScoreSheetRow &r) const;
    // After the last row: the names corrected reach every copy of them.
    void finish();

private:
    // The exam's score rows and the roll of one grade.
    void load(const Exam &exam, qint64 grade);
    void loadScoreRows(const Exam &exam, qint64 grade);
    void loadRoll(const Exam &exam, qint64 grade);

    // The student's roll row after the sheet's row (m_values): updated, or
    // added where there was none; kept as it is with keepsRoster.
    RollRow &writeRoll(RollRow *roll, qint64 key, qint64 id, const ScoreSheetRow &r, const Carried &given,
                       Mask givenMask, bool keepsRoster);
    // The score cells the row writes, into m_values; those kept are listed.
    Mask takeScores(const ScoreSheetRow &r, qint64 grade, qint64 key, ImportResult &report);

    bool lacksScoreRow(qint64 key) const;
    QString carriedList() const;
    Carried carriedOf(const Statement &st, int first);
    Carried readRoll(qint64 rowid);
    // The student's name as the file corrects it, for every table that
    // carries it (renameStudents, at finish).
    void renameStudent(qint64 id, const QString &name);
    Value storedScore(qint64 key, std::size_t column) const;
    void setCarried(const Carried &v);
    void writeScoreRow(TableWriter &table, QHash<qint64, StoredScoreRow> &rows, const CarriedFields &fields,
                       const Mask &read, qint64 key, Mask scores, const Carried &given, Mask studentFields,
                       const std::optional<Carried> &student, const QHash<qint64, StoredScoreRow> *scoresOf);
    FullMarkCheck &fullMarks(qint64 grade);

    const ImportLayout &m_layout;
    const ScoreSheet &m_sheet;
    qint64 m_examGrade = 0;
    QString m_year;
    std::map<qint64, FullMarkCheck> m_fullMarks;
    std::optional<PaperSumCheck> m_paperSums;
    Mask m_papers; // the sheet's paper columns, in a two-paper sheet
    QHash<qint64, Mask> m_paperRows;
    TableWriter m_stu, m_rollTable, m_hsrTable, m_absrTable;
    QHash<qint64, RollRow> m_roll;
    QHash<qint64, StoredScoreRow> m_hsr, m_absr;
    SharedPlaces m_rollShared, m_hsrShared, m_absrShared;
    Mask m_hsrSubjects, m_absrSubjects;
    Mask m_hsrRead, m_absrRead; // the score columns read of each table's rows
    Mask m_rollCarried;         // the carried fields the roll has
    Mask m_rollHas;             // of jisu and xpAddress, those the roll has
    Mask m_rollWritten;         // the roll's fields the layout writes
    CarriedFields m_hsrCarried, m_absrCarried;
    std::unique_ptr<Statement> m_readRoll;
    QHash<qint64, QString> m_renamed;
    // Students whose name the user may not correct everywhere it stands,
    // with the places outside his rights that carry it.
    QHash<qint64, QStringList> m_namesOutside;
    TextPool m_texts;
    ScoreCellCounts m_counts;
    std::vector<Value> m_values; // the fields of the row being written, by position
};

} // namespace importrows
