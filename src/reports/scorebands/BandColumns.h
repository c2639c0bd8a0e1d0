#pragma once

#include <QString>
#include <QVector>
#include <utility>

// The bands of a score-band report: either equal steps below an upper mark
// down to a lower mark, or the rows of a band table (start, end) in the
// order typed; a row is the band between its two ends, whichever end was
// typed first, and the columns and rows are ordered by the bands' ends.
struct BandList {
    bool steps = true;
    float upper = 0; // 上限分
    float lower = 0; // 下限分
    float step = 0;  // 间隔分
    QVector<std::pair<float, float>> rows;

    static BandList ofSteps(float upper, float lower, float step)
    {
        BandList b;
        b.upper = upper;
        b.lower = lower;
        b.step = step;
        return b;
    }
    static BandList ofRows(QVector<std::pair<float, float>> rows)
    {
        BandList b;
        b.steps = false;
        b.rows = std::move(rows);
        return b;
    }
};

// One column of the report, highest scores first: its lower end and its
// two-line caption. A column counts the scores from its lower end up to the
// next higher lower end (bandOf in StatsCounts.h): the top column has no
// ceiling, the bottom one (lower end kBottomBand) takes everything below the
// column above it. So every score is in one column, also what the
// captions' closed ends leave between two of them ("119~" and "120").
struct BandColumn {
    float lower = 0;
    QString caption; // lines joined by CR LF
};

// The lower ends of the columns, for the counts.
QVector<float> bandLowerEnds(const QVector<BandColumn> &columns);

// The columns of a band list: a top column "以上", the bands from the
// highest down, and a bottom column "以下" named by the lowest band's lower
// end. With
// tenths the captions read "#.0#" and a step band's upper figure is 0.1
// (not 1) below the band above. A step list must have a step above 0 and
// the upper mark not below the lower.
QVector<BandColumn> bandColumns(const BandList &bands, bool tenths);

// A figure of a caption: its shortest text, or "#.0#" with tenths.
QString bandFigure(float value, bool tenths);

// The rows of the per-subject report, highest scores first. Equal steps:
// "U分以上", N = (U - L) / D rounded half to even bands of D down from U,
// "B分以下" under the lowest band B; none when U or D is not above 0. Stored
// bands, highest first whatever their order: "(e0 + 1)分以上" (with tenths
// e0 + 0.1) over the highest band's end e0, the bands, "(s)分以下" below
// the lowest band's start.
// Rows count as columns do: the "以下" row takes everything below the row
// above it.
QVector<BandColumn> subjectBandRows(const BandList &bands, bool tenths);
