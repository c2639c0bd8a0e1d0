/*
 * Turns the texts of the dialogs' boxes into the numbers the overview counts with, and supplies
 * defaults where a box gives none. Segment boxes become a table of six rows; the lines of the
 * total subject are worked out from a maximum, read from tsubdim, or checked and saved. A box
 * whose number reads as 0 counts as not filled in, in the segment defaults and in the total's
 * boxes alike.
 */
#include "QualityOptions.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportPage.h"

#include <cmath>

SegmentTable segmentTable(const SegmentBoxTable &boxes, bool allSegments)
{
    SegmentTable table;
    for (int i = 0; i < 6; ++i) {
        const SegmentBoxes &b = boxes[size_t(i)];
        const bool shown = b.print || allSegments;
        // An unprinted segment with a start still bounds its neighbours, so
        // its scores count in no printed segment; an empty one stays (-1, -1).
        if (!shown && b.start.trimmed().isEmpty())
            continue;
        SegmentRow &row = table[size_t(i)];
        row.start = dialogNumber(b.start);
        // The first and last rows take fixed end values, so whatever their end boxes hold is
        // ignored; only the four rows between read theirs.
        row.end = i == 0 ? 0.0f : i == 5 ? -2.0f : dialogNumber(b.end);
        row.shown = shown;
    }
    return table;
}

// Fills only the printed rows, and in them only boxes that read as 0, so a typed 0 is replaced as
// well. A null entry means the row has no default end. The second row, left blank, becomes 80 to
// 89, or 80 to 89.9 with tenthEnds.
void fillSegmentDefaults(SegmentBoxTable &boxes, bool tenthEnds)
{
    static const char16_t *const starts[6] = {u"90", u"80", u"70", u"60", u"50", u"50"};
    static const char16_t *const wholeEnds[6] = {nullptr, u"89", u"79", u"69", u"59", nullptr};
    static const char16_t *const tenths[6] = {nullptr, u"89.9", u"79.9", u"69.9", u"59.9", nullptr};
    const char16_t *const *ends = tenthEnds ? tenths : wholeEnds;
    for (int i = 0; i < 6; ++i) {
        SegmentBoxes &b = boxes[size_t(i)];
        if (!b.print)
            continue;
        if (dialogNumber(b.start) == 0)
            b.start = QString::fromUtf16(starts[i]);
        if (ends[i] && dialogNumber(b.end) == 0)
            b.end = QString::fromUtf16(ends[i]);
    }
}

// Names run from the highest level to the lowest; a preset outside 1 to 3 gets the default set.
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

// The maximum is the sum over the ticked subjects, or the one TotalDims starts with when none is
// ticked. Maxima of 150, 150 and 120 give 420, and so lines of about 378, 336, 252 and 84.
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
        // Stored lines replace the computed ones singly: a null column keeps its share of the
        // maximum. The maximum itself is not read from the row.
        float *lines[4] = {&d.es, &d.liang, &d.jige, &d.lows};
        for (int k = 0; k < 4; ++k)
            if (!rows[0].value(k).isNull())
                *lines[k] = float(rows[0].value(k).toDouble());
    }
    return d;
}

namespace {

// The value of a box of the total: 0 for an empty box or one without a
// leading number (it then gets its default); a box that starts with a
// number but is no number as a whole is refused.
float totalBoxValue(const QString &text, const QString &caption)
{
    const QString t = text.trimmed();
    if (dialogNumber(t) == 0)
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw AppError(caption + QStringLiteral("“") + text + QStringLiteral("”不是数字，请改正后再保存。"));
    // The sign is dropped, so -90 is returned as 90.
    return float(std::fabs(v));
}

} // namespace

// Returns false for an empty grade, with nothing checked or saved. Defaults are written back into
// texts, so the caller sees the values that were saved.
bool saveTotalDims(const QString &year, const QString &grade, TotalDimTexts &texts)
{
    if (grade.isEmpty())
        return false;
    static const char16_t *const captions[4] = {u"总分的优秀分", u"总分的良好分", u"总分的及格分", u"总分的低分线"};
    static const double shares[4] = {0.9, 0.8, 0.6, 0.2};
    // Everything is checked before a box is changed or a row stored.
    float maxs = totalBoxValue(texts.maxs, QStringLiteral("总分的满分"));
    float lines[4];
    for (int k = 0; k < 4; ++k)
        lines[k] = totalBoxValue(texts.lines[size_t(k)], QString::fromUtf16(captions[k]));
    if (maxs == 0) {
        maxs = 750;
        texts.maxs = QStringLiteral("750");
    }
    for (int k = 0; k < 4; ++k) {
        if (lines[k] != 0)
            continue;
        // Based on the maximum settled just above, so a blank form gets 750 and lines of 675, 600,
        // 450 and 150. Fifteen significant digits keep binary rounding noise of the product out of
        // the text.
        const double v = double(maxs) * shares[k];
        texts.lines[size_t(k)] = QString::number(v, 'g', 15);
        lines[k] = float(v);
    }
    saveZongFenDim(year, grade, maxs, lines[0], lines[1], lines[2], lines[3]);
    return true;
}
