#pragma once

// The writer of the import by room and seat.

#include "ImportKeys.h"
#include "ImportScoreCells.h"
#include "TableWriter.h"

#include "core/Exam.h"
#include "shell/WriteRights.h"

namespace importrows {

// By room and seat: each row's scores into the exam's score row that holds
// its room (KS) and seat (KSNum); nothing else is written.
class RoomWriter {
public:
    RoomWriter(const Exam &exam, const ScoreSheet &sheet);

    bool write(const ScoreSheetRow &r, ImportResult &report);
    // Why no row of r's seat can be written: two students hold it.
    QString sharedPlace(const ScoreSheetRow &r) const;

    const ScoreCellCounts &counts() const { return m_counts; }

private:
    const ScoreSheet &m_sheet;
    TableWriter m_table;
    QHash<qint64, qint64> m_rows;               // room and seat -> row key
    SharedPlaces m_shared;
    QHash<qint64, std::vector<Value>> m_stored; // room and seat -> the scores of the sheet's columns
    ScoreCellCounts m_counts;
    QHash<qint64, int> m_clsOf; // room and seat -> the row's class
    QHash<qint64, QString> m_nameOf; // room and seat -> the row's student name
    TextPool m_texts;
    const WriteRights m_rights;
    Mask m_subjects;
    std::vector<Value> m_values;
    QString m_grade;
    FullMarkCheck m_fullMarks;
};

} // namespace importrows
