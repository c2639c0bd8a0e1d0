/*
 * Turns the numbers typed for score segments and total lines into the values a quality report
 * works with, and reads and writes the total's row in tsubdim. The segment functions touch just
 * the arrays handed to them, while the total's functions go to the database. When the boxes are to
 * be stored, completeTotalDims comes first, because totalDimsStored and storeTotalDims take the
 * values as they are and fill no gaps.
 */
#include "QualityOptions.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

SegmentTable segmentTable(const SegmentBoxTable &boxes, bool allSegments)
{
    SegmentTable table;
    for (int i = 0; i < 6; ++i) {
        const SegmentBoxes &b = boxes[size_t(i)];
        const bool shown = b.print || allSegments;
        // An unprinted segment with a start still bounds its neighbours, so
        // its scores count in no printed segment; an empty one stays (-1, -1).
        if (!shown && !b.start)
            continue;
        SegmentRow &row = table[size_t(i)];
        // An empty start becomes 0, not -1, so a ticked segment with empty boxes still counts as
        // used and defined.
        row.start = float(b.start.value_or(0));
        row.end = i == 0 ? 0.0f : i == 5 ? -2.0f : float(b.end.value_or(0));
        row.shown = shown;
    }
    return table;
}

void fillSegmentDefaults(SegmentBoxTable &boxes, bool tenthEnds)
{
    static const double starts[6] = {90, 80, 70, 60, 50, 50};
    static const double wholeEnds[6] = {0, 89, 79, 69, 59, 0};
    static const double tenths[6] = {0, 89.9, 79.9, 69.9, 59.9, 0};
    const double *ends = tenthEnds ? tenths : wholeEnds;
    for (int i = 0; i < 6; ++i) {
        SegmentBoxes &b = boxes[size_t(i)];
        if (!b.print)
            continue;
        if (b.start.value_or(0) == 0)
            b.start = starts[i];
        // A 0 in the ends table marks the first and sixth segments, which have no end to fill. A
        // ticked second segment with both boxes empty becomes 80 to 89, or 80 to 89.9 with
        // tenthEnds.
        if (ends[i] != 0 && b.end.value_or(0) == 0)
            b.end = ends[i];
    }
}

QStringList levelPresetNames(int preset)
{
    switch (preset) {
    case 1:
        return {QStringLiteral("重点本科"), QStringLiteral("普通本科"), QStringLiteral("省专"), QStringLiteral("地专")};
    case 2:
        return {QStringLiteral("本一"), QStringLiteral("本二"), QStringLiteral("本三"), QStringLiteral("专科")};
    case 3:
        return {QStringLiteral("A等"), QStringLiteral("B等"), QStringLiteral("C等"), QStringLiteral("D等")};
    default:
        return {QStringLiteral("优秀"), QStringLiteral("良好"), QStringLiteral("及格"), QStringLiteral("低分")};
    }
}

TotalDims ensureTotalDims(const QString &year, const QString &grade, const QStringList &tickedSubjects,
                          bool followSubjects)
{
    const qint16 gcode = getGcode(grade);
    const QString total = QStringLiteral("总分");
    TotalDims d;
    if (!tickedSubjects.isEmpty()) {
        d.maxs = 0;
        for (const QString &s : tickedSubjects)
            d.maxs += getSubDim(year, grade, s).maxs;
    }
    d.es = d.maxs * 0.9f;
    d.liang = d.maxs * 0.8f;
    d.jige = d.maxs * 0.6f;
    d.lows = d.maxs * 0.2f;

    const auto rows = gDB.rows(QStringLiteral("SELECT [Es],[liang],[Jige],[lowS] FROM [tsubdim] "
                                              "WHERE [Year]=? AND [Grade]=? AND [Subject]=? ORDER BY rowid LIMIT 1"),
                               {year, int(gcode), total});
    // A grade without the total's row shows these; the first report stores them.
    if (!rows.empty() && !followSubjects) {
        // A Null column leaves the computed share in place: with a full mark of 300, a Null [Es]
        // keeps 270. The full mark is not read from the row.
        float *lines[4] = {&d.es, &d.liang, &d.jige, &d.lows};
        for (int k = 0; k < 4; ++k)
            if (!rows[0].value(k).isNull())
                *lines[k] = float(rows[0].value(k).toDouble());
    }
    return d;
}

void completeTotalDims(TotalDimValues &values)
{
    static const double shares[4] = {0.9, 0.8, 0.6, 0.2};
    if (values.maxs == 0)
        values.maxs = 750;
    // The full mark has to be settled before this loop, since the shares are taken from it: 0
    // first becomes 750, and an empty pass line then becomes 450.
    for (int k = 0; k < 4; ++k)
        if (values.lines[size_t(k)] == 0)
            values.lines[size_t(k)] = values.maxs * shares[k];
}

bool totalDimsStored(const QString &year, const QString &grade, const TotalDimValues &values)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [Maxs],[Es],[liang],[Jige],[lowS],[Subcode],[discount] FROM [tsubdim] "
                                              "WHERE [Year]=? AND [Grade]=? AND [Subject]=? ORDER BY rowid LIMIT 1"),
                               {year, int(getGcode(grade)), QStringLiteral("总分")});
    if (rows.empty())
        return false;
    const QVariantList &r = rows.front();
    const double wanted[7] = {values.maxs, values.lines[0], values.lines[1], values.lines[2], values.lines[3], -1, 1};
    // Both sides are narrowed to float because storeTotalDims writes floats; compared as doubles,
    // a typed 89.9 would differ from its own stored value. A Null column counts as a difference.
    for (int k = 0; k < 7; ++k)
        if (r.value(k).isNull() || float(r.value(k).toDouble()) != float(wanted[k]))
            return false;
    return true;
}

void storeTotalDims(const QString &year, const QString &grade, const TotalDimValues &values)
{
    const auto &l = values.lines;
    saveZongFenDim(year, grade, float(values.maxs), float(l[0]), float(l[1]), float(l[2]), float(l[3]));
}
