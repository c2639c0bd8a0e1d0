/*
 * Works out standard scores for the chosen columns and lays them out beside the raw ones.
 * buildStandardScoresRpt reads the rows and the scales inside one transaction, then turns them
 * into text cells in memory and hands these to the block layout. Scales, column positions, block
 * columns and the texts of a row are all indexed by the position in x.selCols, so each must keep
 * its length and order. A plain column carries one text per cell, a score column two.
 */
#include "StandardScores.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/StatsExtremes.h"

#include <cmath>
#include <optional>

StandardScale StandardScale::of(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, float scale,
                                float base)
{
    StandardScale z;
    // Mean and deviation take the same field and left-out classes, so that both describe the same
    // rows.
    z.mean = getAvgScore(exam, field, leftOut, 0);
    z.deviation = getStdDev(exam, field, leftOut, 0);
    // text() divides by the deviation, so zero must not leave this method.
    if (z.deviation == 0)
        z.deviation = 1;
    z.scale = scale;
    z.base = base;
    return z;
}

QString StandardScale::text(const QVariant &raw) const
{
    if (!hasScore(raw))
        return QString();
    // The sign is dropped before scaling: with mean 70, deviation 10, scale 100 and base 500, both
    // 85 and -85 give (85 - 70) * 100 / 10 + 500 = 650.0.
    const float v = std::fabs(float(scoreValue(raw.toString())));
    const float z = (v - mean) * scale / deviation + base;
    return formatNum(z, QStringLiteral("#0.0"));
}

QString storedText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Score fields are singles, also a total worked out in memory: 92.1,
    // never the running sum's 92.10001.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return singleText(float(value.toDouble()));
    return value.toString();
}

QString scoreText(const QVariant &value)
{
    // Only text goes through printedScore; numbers take the single-precision path of storedText.
    if (value.typeId() != QMetaType::QString)
        return storedText(value);
    return printedScore(value.toString());
}

QString columnText(const QString &caption, const QVariant &value)
{
    return isPlainColumn(caption) ? storedText(value) : scoreText(value);
}

bool isPlainColumn(const QString &caption)
{
    // The match is exact, and a caption not listed here counts as a score column, which gives it a
    // scale and a second text. A new roster or rank caption therefore has to be added.
    static const QStringList plain = {
        QStringLiteral("班级"), QStringLiteral("学籍号"), QStringLiteral("准考号"), QStringLiteral("报名号"),
        QStringLiteral("编号"), QStringLiteral("姓名"),   QStringLiteral("班名"),   QStringLiteral("段名"),
        QStringLiteral("班名一"), QStringLiteral("段名一"), QStringLiteral("班名二"), QStringLiteral("段名二")};
    return plain.contains(caption);
}

std::vector<int> captionColumns(const ScoreListRows &rows, const QStringList &captions)
{
    std::vector<int> at;
    for (const QString &caption : captions) {
        const QString field = getFieldOfCaption(caption);
        int index = -1;
        // The search stops at the first match. Captions that stand for the same field share one
        // index, since the rows hold each field once.
        for (int k = 0; k < rows.columns.size() && index < 0; ++k)
            if (rows.columns[k].compare(field, Qt::CaseInsensitive) == 0)
                index = k;
        at.push_back(index);
    }
    return at;
}

std::vector<std::optional<StandardScale>> standardScales(const RptSettings &s, const QStringList &captions,
                                                         const StandardScoreDef &def)
{
    std::vector<std::optional<StandardScale>> scales;
    for (const QString &caption : captions) {
        // The empty entry keeps the scales aligned with the captions.
        if (isPlainColumn(caption))
            scales.emplace_back();
        else
            scales.emplace_back(StandardScale::of(s.exam(), caption, s.unselClasses, def.scale, def.base));
    }
    return scales;
}

QString standardSheetCode()
{
    return QStringLiteral("(表十八.样式①)");
}

void buildStandardScoresRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                            const StandardScoreDef &def, const Progress &progress)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    // The frame is laid with one page column; x.colsPerPage goes to layBlockSheet instead.
    layoutScoreListFrame(rpt, s, standardSheetCode(), 1, progress);

    // The rows and the standard scores of one state of the file, with the
    // working totals and ranks of this sheet.
    Transaction t(gDB);
    const WorkingScores working = s.calcAgain ? scoreListWorking(s, x, progress) : WorkingScores();
    const ScoreListRows rows = selectScoreListRows(s, x, QStringLiteral("tHSR"), working);
    const int count = int(x.selCols.size());
    const std::vector<int> at = captionColumns(rows, x.selCols);
    std::vector<std::optional<StandardScale>> scales;
    {
        // The name is needed although only its lifetime counts: the statistics read the working
        // totals while this vector lives, so it must outlast standardScales.
        const auto totals = workingTotalFields(s.exam(), working);
        scales = standardScales(s, x.selCols, def);
    }
    t.commit();

    std::vector<BlockColumn> columns;
    for (int j = 0; j < count; ++j) {
        BlockColumn c{x.selCols[j], {}};
        // The cell loop below tests the same scale before adding its second text, so headings and
        // texts match in number.
        if (scales[size_t(j)])
            c.parts = QStringList{QStringLiteral("原始"), QStringLiteral("标准")};
        columns.push_back(std::move(c));
    }
    std::vector<BlockRow> cells;
    cells.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        BlockRow texts;
        texts.reserve(size_t(count));
        for (int j = 0; j < count; ++j) {
            // A caption without a selected column gets a null value and so an empty raw text.
            const QVariant value = at[size_t(j)] >= 0 ? row[at[size_t(j)]] : QVariant();
            QStringList cell{columnText(x.selCols[j], value)};
            if (scales[size_t(j)])
                cell << scales[size_t(j)]->text(value);
            texts.push_back(std::move(cell));
        }
        cells.push_back(std::move(texts));
    }
    // The rules under the rows keep the canvas's default line.
    const BlockSheetStyle style{s.dataStyle, s.outerLineStyle, s.innerLineStyle, std::nullopt, s.omitFrameShape};
    layBlockSheet(rpt.Detail(), columns, cells, {.colsPerPage = x.colsPerPage, .printWidth = s.printWidth, .printHeight = s.printHeight},
                  style, progress);
    progress.setValue(0);
}
