// The canvas layouts of the ranking reports: the top-N blocks, the
// both-ends table and the rank bands.
#include "RankingFigures.h"
#include "RankingReport.h"

#include "core/ExamRows.h"
#include "core/SchoolRecord.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "platform/db/Database.h"
#include "reports/framework/NumberFormat.h"

namespace {

// Titles, the date on the subtitle's band, the footnote and the page tag:
// the same on the three reports.
void pageFrame(ReportCanvas &rpt, const RptSettings &s, const QString &tag)
{
    layoutPageTitles(rpt, s, tag, 0, s.printWidth);
}

} // namespace

void buildZFQianNRpt(ReportCanvas &rpt, const RptSettings &s, const TopNSettings &t, const Progress &progress)
{
    progress.setValue(5);
    // One state of the file for every figure; nothing is written.
    Transaction unit(gDB);
    const auto working = workingTotalOf(s, t.rankStyle, s.useDiscount);
    pageFrame(rpt, s, QStringLiteral("(表五.样式①)共 1 页"));
    progress.setValue(10);

    const double PW = s.printWidth;
    const int nN = int(t.limits.size()), nSubs = int(s.subjects.size()), nCls = int(s.classes.size());
    const double BH = s.printHeight / nN;
    const double RH = BH / (nSubs + 4);
    const double CW = PW / (nCls + 4);
    const double C = double(nN) * (nSubs + 1) * (nCls + 1);
    const bool lines = !s.omitFrameShape;
    const CanvasTable table(rpt.Detail());
    // The figures keep the canvas's own font, as they always have.
    const CellStyle data = CellStyle::of(s.dataStyle), figures;
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle), inner = RuleStyle::of(s.innerLineStyle);
    double cells = 0;
    for (int i = 0; i < nN; ++i) {
        const int N = t.limits[i];
        const double T = i * BH + 100;
        table.box(100, T, PW, BH - RH, outer);
        table.cell(topNCaption(N), 100, T, PW, RH, data);
        const QVector<TopNRow> rows = topNBlock(s, t, N);
        for (int j = 0; j <= nSubs + 2; ++j) {
            if (j >= 1 && lines)
                table.rule(110, T + j * RH, PW + 80, T + j * RH, inner);
            if (j > nSubs)
                continue;
            const TopNRow &row = rows[j];
            const double Y = T + (j + 2) * RH;
            table.cell(row.caption, 110, Y, CW, RH, data);
            table.cell(singleText(row.lowest), 110 + CW, Y, CW, RH, figures);
            table.cell(singleText(row.highest), 110 + 2 * CW, Y, CW, RH, figures);
            for (int k = 1; k <= nCls + 1; ++k) {
                cells += 1;
                progress.setValue(cells * 90 / (C + 1) + 10);
                const qint32 v = k <= nCls ? row.counts[k - 1] : row.sum;
                table.cell(QString::number(v), 110 + (k + 2) * CW, Y, CW, RH, figures);
            }
        }
        for (int c = 0; c <= nCls + 3; ++c) {
            if (c <= nCls + 2 && lines)
                table.rule(110 + (c + 1) * CW, T + RH, 110 + (c + 1) * CW, T + BH - RH - 20, inner);
            const QString caption = c == 0          ? QStringLiteral("科目")
                                    : c == 1        ? QStringLiteral("最低分")
                                    : c == 2        ? QStringLiteral("最高分")
                                    : c == nCls + 3 ? QStringLiteral("年段")
                                                    : rankClassLabel(s.classes[c - 3], s.chineseClsName);
            table.cell(caption, 100 + c * CW, T + RH, CW, RH, data);
        }
    }
    unit.commit();
    progress.setValue(0);
}

void buildLiangDuanFBRpt(ReportCanvas &rpt, const RptSettings &s, const BothEndsSettings &b,
                         const Progress &progress)
{
    Transaction unit(gDB);
    const QVector<BothEndsColumn> columns = bothEndsColumns(s, b);
    const double PW = s.printWidth, PH = s.printHeight;
    const int n = int(s.subjects.size());
    const int rows = b.first + b.last + 1;
    const double colW = PW / (n + 2);
    // Rows shrink so that the table stays on the page.
    const double rowH = rows * 280.0 > PH ? PH / rows : 280.0;
    pageFrame(rpt, s, QStringLiteral("(表二十九.样式①)共 1 页"));
    progress.setValue(10);
    const CanvasTable t(rpt.Detail());
    const CellStyle data = CellStyle::of(s.dataStyle, CanvasAlign::Center, CanvasVAlign::Bottom);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    t.box(100, 100, PW, rows * rowH, RuleStyle::of(s.outerLineStyle));
    progress.setValue(100);
    for (int j = 0; j <= n + 1; ++j) {
        const QString head = j == 0 ? QStringLiteral("名次") : columns[j - 1].caption;
        t.cell(head, j * colW + 100, 100, colW, rowH, data);
        if (j >= 1)
            t.rule(j * colW + 100, 120, j * colW + 100, rows * rowH + 80, inner);
        else
            for (int i = 1; i < rows; ++i)
                t.rule(120, i * rowH + 100, PW + 70, i * rowH + 100, inner);
        for (int i = 1; i < rows; ++i) {
            QString caption;
            if (j == 0)
                caption = bothEndsRowLabel(i, b.first, b.last);
            else if (i <= b.first)
                caption = columns[j - 1].top[i - 1];
            else
                caption = columns[j - 1].bottom[b.first + b.last - i];
            t.cell(caption, j * colW + 100, i * rowH + 100, colW, rowH, data);
        }
    }
    unit.commit();
    progress.setValue(0);
}

void buildMingciDetailRpt(ReportCanvas &rpt, const RptSettings &s, const RankBandSettings &b,
                          const Progress &progress)
{
    Transaction unit(gDB);
    const QVector<RankBand> bands = rankBands(s, b);
    const double W = s.printWidth, H = s.printHeight;
    const int n = int(bands.size()), c = int(s.classes.size());
    const double r = (n + 2) * 280.0 > H ? H / (n + 2) : 280.0;
    const double w = W / (c + 3);
    pageFrame(rpt, s, QStringLiteral("(表三十.样式①)共 1 页"));
    progress.setValue(10);
    const CanvasTable t(rpt.Detail());
    const CellStyle data = CellStyle::of(s.dataStyle);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    t.box(100, 100, W, r * (n + 1), RuleStyle::of(s.outerLineStyle));

    QVector<qint32> gradeCounts(n, 0);
    qint32 gradeRunning = 0;
    for (int j = 1; j <= c + 3; ++j) {
        progress.setValue(10 + 90.0 * j / (c + 3));
        if (j < c + 3)
            t.rule(j * w + 115, 115, j * w + 115, 115 + r * (n + 1) - 30, inner);
        if (j == 1)
            for (int k = 1; k <= n; ++k)
                t.rule(115, k * r + 100, W + 85, k * r + 100, inner);
        const QString head = j == 1       ? QStringLiteral("名次段")
                             : j == 2     ? QStringLiteral("段均分")
                             : j == c + 3 ? QStringLiteral("年级")
                                          : rankClassLabel(s.classes[j - 3], false);
        t.cell(head, (j - 1) * w + 100, 100, w, r, data);
        qint32 running = 0;
        for (int k = 1; k <= n; ++k) {
            const RankBand &band = bands[k - 1];
            QString caption;
            if (j == 1) {
                caption = QString::number(band.low) + QLatin1Char('-') + QString::number(band.high);
            } else if (j == 2) {
                caption = formatNum(band.average, QStringLiteral("##0.0"));
            } else if (j < c + 3) {
                const qint32 x = band.counts[j - 3];
                gradeCounts[k - 1] += x;
                running += x;
                caption = countText(x, running);
            } else {
                gradeRunning += gradeCounts[k - 1];
                caption = countText(gradeCounts[k - 1], gradeRunning);
            }
            t.cell(caption, (j - 1) * w + 100, k * r + 100, w, r, data);
        }
    }
    unit.commit();
    progress.setValue(0);
}
