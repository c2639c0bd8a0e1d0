#pragma once

// The score cells of an imported row: checked against the full marks,
// counted against the scores stored before, and taken into the values the
// row writes.

#include "FieldValue.h"
#include "ImportFieldPositions.h"
#include "ScoreSheetReader.h"

#include "core/TypedScore.h"

#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace importrows {

// A hash of the short texts of cells, looked up once a cell: cheaper than
// the keyed hash of QHash, which guards tables that outlive a file.
struct ShortTextHash {
    size_t operator()(const QString &text) const noexcept
    {
        quint64 h = 14695981039346656037ull; // FNV-1a
        for (const QChar c : text)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return size_t(h);
    }
};

// The full marks of one grade's subjects. A sheet repeats a few hundred
// score texts over thousands of cells: the value of each text's stored
// form, which is what the full mark is checked against, is worked out once.
class FullMarkCheck {
public:
    FullMarkCheck(const QString &year, const QString &grade) : m_marks(year, grade) {}

    // A score of a subject's column above the subject's full mark: listed,
    // and the stored score left as it was. False for any other score.
    bool keeps(const ScoreColumn &column, const QString &score, int row, ImportResult &report);

private:
    // Read when the column's first score is checked.
    float fullMark(const ScoreColumn &column);

    SubjectFullMarks m_marks;
    std::vector<std::optional<float>> m_fullMarks; // by sheet column
    // Score text -> the value of its stored form; none for an empty one.
    std::unordered_map<QString, std::optional<double>, ShortTextHash> m_values;
};

// Whether a score given restates the stored one: the same text, or the same
// number in another form ("35.0", "３５" over "35"), read as every score is
// read. Writing it would change no score, only its form.
bool sameScore(const Value &given, const Value &stored);

// Whether a stored score is none: null, or a text of blanks only (a NUL
// among them), as every report reads it.
bool isNoScore(const Value &stored);

// One score cell of an imported row into the counts: written (a blank as a
// null text) or left out (none), against the score stored before. A blank
// over no score is the same as it was, as a restated score is: every cell
// of the row is counted once.
inline void countScoreCell(ScoreCellCounts &counts, const Value &stored, const std::optional<QString> &written)
{
    if (!written)
        ++counts.kept;
    else if (written->isNull())
        ++(isNoScore(stored) ? counts.same : counts.cleared);
    else if (sameScore(Value::of(*written), stored))
        ++counts.same;
    else
        ++counts.changed;
}

// What a cell of a two-paper row is, beside the sums its papers make.
enum class PaperCell : unsigned char {
    Given,    // a cell of the row, as any other
    NotGiven, // no part of the row at all: neither counted nor written
    Restated, // a subject's own cell that restates its score as it stands:
              // counted with the scores that are the same, not written
};

// The score cells a row writes (cells, by sheet column: none for a cell
// left out, a null text for a blank) into values from kFieldCount on. A
// cell that keeps(column, text) holds back is left out; each cell is
// counted against stored(column), the score before the import. A cell that
// restates the stored score (sameScore), or a blank over no score (isNoScore), is not
// written: the stored text stays. Cells of a two-paper row are as
// paperCells (by sheet column) marks them. The fields of the cells written.
template <typename Keeps, typename Stored>
Mask takeScoreCells(const std::vector<std::optional<QString>> &cells, Keeps keeps, Stored stored,
                    ScoreCellCounts &counts, std::vector<Value> &values,
                    const std::vector<PaperCell> *paperCells = nullptr)
{
    Mask written;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (const PaperCell c = paperCells && i < paperCells->size() ? (*paperCells)[i] : PaperCell::Given;
            c != PaperCell::Given) {
            if (c == PaperCell::Restated)
                ++counts.same;
            continue;
        }
        const std::optional<QString> &cell = cells[i];
        const bool held = cell && keeps(i, *cell);
        const Value &before = stored(i);
        countScoreCell(counts, before, held ? std::nullopt : cell);
        if (!cell || held)
            continue;
        const Value value = cell->isNull() ? Value() : Value::of(*cell);
        if (value.isNull() ? isNoScore(before) : sameScore(value, before))
            continue;
        values[kFieldCount + i] = value;
        written.set(kFieldCount + i);
    }
    return written;
}

} // namespace importrows
