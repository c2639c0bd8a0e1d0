#pragma once

#include "core/Exam.h"
#include "core/ExamRows.h" // singleText

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The options of the teaching-quality overview that the dialogs' tab
// "等级、分数段" holds, as values: the six score segments, the level names
// and the level lines of the total.

// One score segment as the overview reads it: start and end, single
// precision. A start of -1 marks a segment that is not used; the first
// segment ends with 0 (open upwards), the sixth with -2 (open downwards).
struct SegmentRow {
    float start = -1;
    float end = -1;
    bool shown = true; // "打印" ticked
    // Printed in the tables.
    bool used() const { return shown && start > -1; }
    // Given on the page, printed or not: it still bounds the others.
    bool defined() const { return start > -1; }
};
using SegmentTable = std::array<SegmentRow, 6>;

// What a segment's number boxes hold, nothing for an empty box (the end of
// the first and sixth is not read), and whether "打印" is ticked.
struct SegmentBoxes {
    std::optional<double> start;
    std::optional<double> end;
    bool print = true;
};
using SegmentBoxTable = std::array<SegmentBoxes, 6>;

// The table from the boxes: a ticked segment (or any, with allSegments)
// takes the numbers of its boxes, 0 for an empty one; any other is
// (-1, -1).
SegmentTable segmentTable(const SegmentBoxTable &boxes, bool allSegments);

// Before an output every ticked segment's bound box that is empty or 0
// gets its whole-number default: 90; 80, 89; 70, 79; 60, 69; 50, 59; 50
// (with tenthEnds the ends 89.9 ... 59.9). Unticked segments stay as typed.
void fillSegmentDefaults(SegmentBoxTable &boxes, bool tenthEnds = false);

// The overview's own options beside RptSettings.
struct QualityExtras {
    SegmentTable segments;
    bool inPoints = false;        // "启用分数标签": bounds in points, else percent of the full mark
    bool asCounts = false;        // "将百分率(%)转化为人数"
    bool fourthLevelAbove = false; // a preset other than the first chosen (the overview reads the stored name instead)
    bool withTotal = false;       // "启用总分项目"
};

// The four level names of a preset of "等级标签名称" (0 to 3; 4, "自定义",
// starts from the standard names).
QStringList levelPresetNames(int preset);

// The total's full mark and four level lines as the dialog shows them.
struct TotalDims {
    float maxs = 750, es = 675, liang = 600, jige = 450, lows = 150;
};

// ensureSubDims: the full mark is the sum of the ticked subjects' full marks
// (750 with none ticked), the lines 0.9, 0.8, 0.6 and 0.2 of it; unless
// followSubjects, each stored line of the total's tsubdim row that is not
// Null stands instead. Nothing is stored: a grade without that row gets one
// when a report or 保存 stores the boxes (storeTotalDims).
TotalDims ensureTotalDims(const QString &year, const QString &grade, const QStringList &tickedSubjects,
                          bool followSubjects);

// The boxes' numbers of saveZFDim (0 for an empty box).
struct TotalDimValues {
    double maxs = 0;
    std::array<double, 4> lines{}; // excellent, good, pass, low
};
// A full mark of 0 becomes 750, a line of 0 its share of the full mark,
// each written back into values for the boxes to show.
void completeTotalDims(TotalDimValues &values);
// Whether the total's row of the year and grade already holds the
// completed values (as singles, with its Subcode -1 and discount 1): then
// storing them changes nothing and needs no right.
bool totalDimsStored(const QString &year, const QString &grade, const TotalDimValues &values);
// Stores the completed values in the total's row (saveZongFenDim).
void storeTotalDims(const QString &year, const QString &grade, const TotalDimValues &values);
