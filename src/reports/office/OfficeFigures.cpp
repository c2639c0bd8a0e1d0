// The figures of the education-office table, counted once per output.
#include "OfficeReport.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/Selections.h"
#include "platform/base/AppError.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsExtremes.h"

#include <cmath>

namespace {

const QString kBreak = QStringLiteral("\r\n");

} // namespace

std::array<float, 3> shangJiaoTotalBandDefaults(float fullMark)
{
    // Written as a negated comparison so that a NaN takes the fallback as well as zero and
    // negatives.
    if (!(fullMark > 0))
        return {300, 600, 20};
    // Start and end are rounded to whole tens. A full mark of 660 gives 264 and 528, so the bands
    // run from 260 to 530 in steps of 20; a full mark of 100 gives 40, 80 and steps of 10.
    const auto tens = [](double v) { return float(std::round(v / 10) * 10); };
    return {tens(fullMark * 0.4), tens(fullMark * 0.8), fullMark > 300 ? 20.0f : 10.0f};
}

// Cuts the range into bands, highest first, from start, end and interval. For 300, 600, 20 there
// are 15 + 2 = 17: 600 and above, then 580 down to 300 as lower ends, then everything below 300.
QVector<OfficeBand> shangJiaoBands(const std::array<float, 3> &definition)
{
    const float s = definition[0], e = definition[1], d = definition[2];
    // The interval is a divisor below, so zero, negatives and NaN are turned away first.
    if (!(d > 0))
        throw AppError(QStringLiteral("分数段的间隔分必须大于0!"));
    if (e < s)
        throw AppError(QStringLiteral("分数段的起始分不能大于终止分!"));
    // The two extra bands are the open ones at the top and bottom. As e is not below s, n is at
    // least 2, so the first and last band never coincide; with e equal to s they are the only two.
    const int n = int(std::floor((e - s) / d)) + 2;
    QVector<OfficeBand> bands;
    bands.reserve(n);
    for (int k = 1; k <= n; ++k) {
        OfficeBand b;
        if (k == 1) {
            b.lower = e;
            b.subjectCaption = b.totalCaption = singleText(e) + kBreak + QStringLiteral("以上");
        } else if (k == n) {
            b.lower = kBottomBand;
            b.subjectCaption = b.totalCaption = singleText(s) + kBreak + QStringLiteral("以下");
        } else {
            // Each lower end is computed afresh from the end score instead of from the previous
            // band, so rounding errors don't add up.
            b.lower = float(double(e) - (k - 1) * double(d));
            // The upper caption lies 0.1 under the band above, so the printed ranges don't
            // overlap: with end 600 and interval 20 the second band reads 599.9 to 580.
            const QString upper = singleText(float(double(e) - (k - 2) * double(d) - 0.1));
            const QString lower = singleText(b.lower);
            b.subjectCaption = upper + kBreak + QStringLiteral("～") + kBreak + lower;
            b.totalCaption = upper + QStringLiteral("~") + kBreak + lower;
        }
        bands << b;
    }
    return bands;
}

// With 5 in the band and 12 so far, style 0 gives "5", style 1 "12" and style 2 "5/12". Another
// style gives an empty cell.
QString shangJiaoBandCell(int style, qint32 count, qint32 running)
{
    switch (style) {
    case 0:
        return QString::number(count);
    case 1:
        return QString::number(running);
    case 2:
        return QString::number(count) + QLatin1Char('/') + QString::number(running);
    default:
        return QString();
    }
}

OfficeFigures countShangJiao(const RptSettings &s, const ShangJiaoExtras &x, const OfficeProgressPlan &plan,
                             const Progress &progress)
{
    const Exam exam = s.exam();
    const QVector<qint16> &out = s.unselClasses;
    OfficeFigures f;
    f.subjectBands = shangJiaoBands(x.subjectBands);
    f.totalBands = shangJiaoBands(x.totalBands);
    f.fullMark = sumSubMaxs(s.schoolYear, s.gradeName, s.subjects);

    const int n = int(s.subjects.size());
    for (int i = 0; i < n; ++i) {
        // n can't be 0 here, since the loop body runs only when there are subjects.
        progress.setValue(plan.subjectsFrom + plan.subjectsSpan * i / n);
        OfficeSubjectRow row;
        row.subject = s.subjects[i];
        const SubDim dim = getSubDim(s.schoolYear, s.gradeName, row.subject);
        const qint32 c = countScoredStudentsExcl(exam, out, row.subject);
        row.candidates = c;
        row.highest = getMaxScoreExcl(exam, row.subject, out);
        // The number of candidates divides every rate and the average, so a subject without any
        // gets "0" texts instead.
        if (c >= 1) {
            const auto rate = [&](qint32 count, const char *pattern) {
                // 30 of 40 candidates make 75 before formatting. The 100.0 keeps the division in
                // floating point.
                return formatNum(double(count) * 100.0 / c, QString::fromLatin1(pattern));
            };
            row.excellentRate = rate(countEsExcl(exam, out, row.subject, dim.es), "##0.0#");
            row.goodRate = rate(countLiangExcl(exam, out, row.subject, dim.liang), "#0.0#");
            row.passRate = rate(countJigeExcl(exam, out, row.subject, dim.jige), "#0.0#");
            row.average = formatNum(double(sumSubScoresExcl(exam, out, row.subject)) / c, QStringLiteral("##.0#"));
        } else {
            row.excellentRate = row.goodRate = row.passRate = row.average = QStringLiteral("0");
        }
        f.rows << row;
    }

    const auto lowerEnds = [](const QVector<OfficeBand> &bands) {
        QVector<float> ends;
        for (const OfficeBand &b : bands)
            ends << b.lower;
        return ends;
    };
    const auto countBands = [&] {
        const QVector<float> ends = lowerEnds(f.subjectBands);
        for (int i = 0; i < n; ++i) {
            progress.setValue(plan.bandsFrom + plan.bandsSpan * i / n);
            // Adds to rows made by the first loop, so that loop must have finished before the
            // bands are counted.
            OfficeSubjectRow &row = f.rows[i];
            row.bandCounts = countBandsExcl(exam, out, row.subject, ends);
        }
    };
    const auto countTotals = [&] {
        // Totals are counted by the same function as subjects, with 总分 as the field name.
        f.totalCounts = countBandsExcl(exam, out, QStringLiteral("总分"), lowerEnds(f.totalBands));
        const int t = int(f.totalBands.size());
        // The counting is already done at this point; the loop just moves the progress display
        // through its span.
        for (int k = 1; k <= t; ++k)
            progress.setValue(plan.totalsFrom + plan.totalsSpan * k / t);
    };
    // Each output shows its progress in the order it lays its parts out.
    if (plan.totalsFrom < plan.bandsFrom) {
        countTotals();
        countBands();
    } else {
        countBands();
        countTotals();
    }
    return f;
}
