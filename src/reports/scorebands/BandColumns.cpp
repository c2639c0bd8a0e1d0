#include "BandColumns.h"

#include "core/ExamRows.h"
#include "reports/framework/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kBreak = QStringLiteral("\r\n");

BandColumn counted(float lower, float upper, const QString &caption)
{
    BandColumn c;
    // A band entered upside down still counts what lies between its bounds.
    if (lower > upper)
        std::swap(lower, upper);
    c.lower = lower;
    c.upper = upper;
    c.caption = caption;
    return c;
}

// The top column counts every score from its bound up: a weighted total
// may lie above the full mark and still belongs here, as "X分以上" says.
BandColumn top(float from, bool tenths)
{
    BandColumn c;
    c.lower = from;
    c.upper = std::numeric_limits<float>::infinity();
    c.caption = bandFigure(from, tenths) + kBreak + QStringLiteral("以上");
    return c;
}

// The bottom column counts the scores below its bound; below 0 there is
// nothing to count (a total of 0 belongs to the band starting at 0).
BandColumn bottom(float below, bool tenths)
{
    BandColumn c;
    c.lower = 0;
    c.upper = below - 0.01f;
    c.empty = c.upper < c.lower;
    c.caption = bandFigure(below, tenths) + kBreak + QStringLiteral("以下");
    return c;
}

} // namespace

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
            out << counted(lo, hi - 0.01f, bandFigure(hi - d, tenths) + QStringLiteral("~") + kBreak + bandFigure(lo, tenths));
        }
        out << bottom(l, tenths);
        return out;
    }
    if (bands.rows.isEmpty())
        return out;
    out << top(bands.rows.last().second + 1.0f, tenths);
    for (qsizetype r = bands.rows.size() - 1; r >= 0; --r) {
        const auto [start, end] = bands.rows[r];
        out << counted(start, end, bandFigure(end, tenths) + QStringLiteral("~") + kBreak + bandFigure(start, tenths));
    }
    out << bottom(bands.rows.first().first, tenths);
    return out;
}

QVector<BandColumn> subjectBandRows(const BandList &bands, bool tenths)
{
    // The highest row counts up to ten million, the lowest from 0.
    constexpr float kCeiling = 10000000.0f;
    const float d = tenths ? 0.1f : 1.0f;
    QVector<BandColumn> out;
    float below = 0;
    if (bands.steps) {
        const float u = bands.upper, l = bands.lower, s = bands.step;
        if (!(u > 0) || !(s > 0))
            return out;
        const int n = int(std::nearbyint((u - l) / s)); // halves to the even one
        out << counted(u, kCeiling, singleText(u) + QStringLiteral("分以上"));
        for (int k = 2; k <= n + 1; ++k) {
            const float a = u - float(k - 1) * s;
            const float hi = u - float(k - 2) * s;
            out << counted(a, hi - 0.001f, singleText(a) + QStringLiteral("～") + singleText(hi - d) + QStringLiteral("分"));
        }
        below = l;
    } else {
        if (bands.rows.isEmpty())
            return out;
        const float e0 = bands.rows.first().second;
        out << counted(e0 + 0.001f, kCeiling, singleText(e0 + d) + QStringLiteral("分以上"));
        for (const auto &[start, end] : bands.rows)
            out << counted(start, end, singleText(start) + QStringLiteral("～") + singleText(end) + QStringLiteral("分"));
        below = bands.rows.last().first;
    }
    BandColumn last;
    last.lower = 0;
    last.upper = std::min(below, out.last().lower) - 0.001f;
    last.empty = last.upper < last.lower;
    last.caption = singleText(below) + QStringLiteral("分以下");
    out << last;
    return out;
}
