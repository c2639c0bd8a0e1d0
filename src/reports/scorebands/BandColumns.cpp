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

// A band entered upside down counts from the lower of its bounds.
BandColumn counted(float start, float end, const QString &caption)
{
    return column(std::min(start, end), caption);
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
    const float d = tenths ? 0.1f : 1.0f;
    QVector<BandColumn> out;
    float below = 0;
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
        below = l;
    } else {
        if (bands.rows.isEmpty())
            return out;
        const float e0 = bands.rows.first().second;
        out << column(e0 + d, singleText(e0 + d) + QStringLiteral("分以上"));
        for (const auto &[start, end] : bands.rows)
            out << counted(start, end, singleText(start) + QStringLiteral("～") + singleText(end) + QStringLiteral("分"));
        below = bands.rows.last().first;
    }
    out << column(kBottomBand, singleText(below) + QStringLiteral("分以下"));
    return out;
}
