/*
 * Turns counts, sums and segment bounds into the figures and captions of the quality tables.
 * Segment counts come from countBandsInCls, given the lower ends of the defined segments; rates
 * and averages share one number pattern and one answer for a zero divisor.
 */
#include "OverviewTexts.h"
#include "TableCells.h"

#include "core/ExamRows.h"
#include "core/Selections.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/SegmentEnds.h"
#include "reports/framework/StatsCounts.h"

namespace {

const QString kRate = QStringLiteral("#0.00");

} // namespace

QVector<qint32> segmentCounts(const Exam &exam, int cls, const QString &field, const SegmentTable &segments,
                              bool inPoints, float maxs)
{
    // Both lists grow together, one entry per defined segment, so index g of the counts finds its
    // own flag even after an undefined segment was skipped.
    QVector<float> ends;
    QVector<bool> printed;
    for (size_t g = 0; g < segments.size(); ++g)
        if (segments[g].defined()) {
            ends << segmentLowerEnd(singleText(segments[g].start), segments[g].end == -2, inPoints, maxs);
            printed << segments[g].shown;
        }
    const QVector<qint32> all = countBandsInCls(exam, cls, field, ends);
    QVector<qint32> out;
    for (qsizetype g = 0; g < all.size(); ++g)
        if (printed[g])
            out << all[g];
    return out;
}

QString segmentCaption(const QString &startText, const QString &endText, bool inPoints)
{
    const QString unit = inPoints ? QStringLiteral("分") : QStringLiteral("%");
    // toFloat gives 0 for an empty or unreadable text, so a segment without an end is captioned as
    // open above.
    const float end = endText.toFloat();
    return end == 0    ? startText + unit + QStringLiteral("以上")
           : end == -2 ? startText + unit + QStringLiteral("以下")
                       : startText + QStringLiteral("～") + endText + unit;
}

QString overviewClassLabel(int cls, bool chinese)
{
    return (chinese ? getChineseNum(cls) : QString::number(cls)) + QStringLiteral("班");
}

QString overviewRate(qint64 count, qint64 divisor)
{
    if (divisor == 0)
        return formatNum(0.0, kRate);
    // The product is formed in 64 bits before checked32 takes it; 3 of 32 is 300 / 32 = 9.375,
    // written "9.38".
    return formatNum(double(checked32(count * 100)) / double(divisor), kRate);
}

QString overviewAverage(float sum, qint64 divisor)
{
    if (divisor == 0)
        return formatNum(0.0, kRate);
    return formatNum(double(sum) / double(divisor), kRate);
}
