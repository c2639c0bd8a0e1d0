#include "BandColumns.h"

#include "core/ExamRows.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsCounts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kBreak = QStringLiteral("\r\n");

BandColumn column(float lower, const QString &caption)
{
    BandColumn c;
    c.lower = lower;
    c.caption = caption;
    return c;
}

// The top column counts every score from its bound up: a weighted total
// may lie above the full mark and still belongs here, as "X分以上" says.
BandColumn top(float from, bool tenths)
{
    return column(from, bandFigure(from, tenths) + kBreak + QStringLiteral("以上"));
}

BandColumn bottom(float below, bool tenths)
{
    return column(kBottomBand, bandFigure(below, tenths) + kBreak + QStringLiteral("以下"));
}

// The stored bands as (low, high), lowest first: a row's two ends make one
// band whichever was typed first, and the bands are ordered by their ends
// whatever order the rows were typed in.
QVector<std::pair<float, float>> lowestFirst(QVector<std::pair<float, float>> rows)
{
    for (auto &[start, end] : rows)
        if (start > end)
            std::swap(start, end);
    std::stable_sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

QVector<float> bandLowerEnds(const QVector<BandColumn> &columns)
{
    QVector<float> ends;
    ends.reserve(columns.size());
    for (const BandColumn &c : columns)
        ends << c.lower;
    return ends;
}

QString bandFigure(float value, bool tenths)
{
    return tenths ? formatNum(value, QStringLiteral("#.0#")) : singleText(value);
}

QVector<BandColumn> bandColumns(const BandList &bands, bool tenths)
{
    QVector<BandColumn> out;
    if (bands.steps) {
        const float u = bands.upper, l = bands.lower, s = bands.step;
        const int b = std::abs(int(std::floor((u - l) / s)) + 2);
        const float d = tenths ? 0.1f : 1.0f;
        out << top(u, tenths);
        for (int k = 0; k < b - 2; ++k) {
            const float hi = u - float(k) * s;
            const float lo = u - float(k + 1) * s;
            out << column(lo, bandFigure(hi - d, tenths) + QStringLiteral("~") + kBreak + bandFigure(lo, tenths));
        }
        // The bottom column takes what the lowest band leaves below it,
        // which is not the lower mark when the steps do not reach it.
        out << bottom(out.last().lower, tenths);
        return out;
    }
    if (bands.rows.isEmpty())
        return out;
    const QVector<std::pair<float, float>> rows = lowestFirst(bands.rows);
    out << top(rows.last().second + 1.0f, tenths);
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        const auto [start, end] = rows[r];
        out << column(start, bandFigure(end, tenths) + QStringLiteral("~") + kBreak + bandFigure(start, tenths));
    }
    out << bottom(out.last().lower, tenths);
    return out;
}

QVector<BandColumn> subjectBandRows(const BandList &bands, bool tenths)
{
    const float d = tenths ? 0.1f : 1.0f;
    QVector<BandColumn> out;
    if (bands.steps) {
        const float u = bands.upper, l = bands.lower, s = bands.step;
        if (!(u > 0) || !(s > 0))
            return out;
        const int n = int(std::nearbyint((u - l) / s)); // halves to the even one
        out << column(u, singleText(u) + QStringLiteral("分以上"));
        for (int k = 2; k <= n + 1; ++k) {
            const float a = u - float(k - 1) * s;
            const float hi = u - float(k - 2) * s;
            out << column(a, singleText(a) + QStringLiteral("～") + singleText(hi - d) + QStringLiteral("分"));
        }
    } else {
        if (bands.rows.isEmpty())
            return out;
        QVector<std::pair<float, float>> rows = lowestFirst(bands.rows);
        std::reverse(rows.begin(), rows.end());
        const float e0 = rows.first().second;
        out << column(e0 + d, singleText(e0 + d) + QStringLiteral("分以上"));
        for (const auto &[start, end] : rows)
            out << column(start, singleText(start) + QStringLiteral("～") + singleText(end) + QStringLiteral("分"));
    }
    // "以下" the lower end of the lowest band, which takes what is above it.
    out << column(kBottomBand, singleText(out.last().lower) + QStringLiteral("分以下"));
    return out;
}
