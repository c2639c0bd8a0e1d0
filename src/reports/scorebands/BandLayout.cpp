// The canvas layout of the score-band reports.
#include "BandFigures.h"
#include "BandReport.h"
#include "BandTable.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"

namespace {

// The cells and inner rules of a band table.
struct Table {
    CanvasTable table;
    const RptSettings &s;
    bool lines;
    bool capFont = true; // the total-score table draws a font above 20 points at 10

    CanvasLabel &label(const QString &caption, double left, double top, double width, double height,
                       const RptTextStyle &style, CanvasAlign align = CanvasAlign::Center,
                       CanvasVAlign valign = CanvasVAlign::Middle)
    {
        CellStyle cell = CellStyle::of(style, align, valign);
        if (capFont && cell.font.Size > 20)
            cell.font.Size = 10;
        return table.cell(caption, left, top, width, height, cell);
    }
    void line(double x1, double y1, double x2, double y2, const QString &name = QString())
    {
        if (lines)
            table.rule(x1, y1, x2, y2, RuleStyle::styleAndColour(s.innerLineStyle), name);
    }
};

// Title, subtitle with the date, footnote and page tag of a one-page band
// report.
void layPageParts(ReportCanvas &rpt, const RptSettings &s, const QString &pageTag)
{
    layoutPageTitles(rpt, s, pageTag, 0, s.printWidth);
}

} // namespace

QString bandTitleText(bool singleSubject, float fullMark)
{
    return (singleSubject ? QStringLiteral("分数段人数分布情况(单科满分为:") : QStringLiteral("分数段人数分布情况(总分为:"))
           + singleText(fullMark) + QStringLiteral("分)");
}

QString bandPageTag(bool singleSubject, bool style2)
{
    if (singleSubject)
        return QStringLiteral("(表二十五.样式①)共 1 页");
    return style2 ? QStringLiteral("(表六.样式②)共 1 页") : QStringLiteral("(表六.样式①)共 1 页");
}

QString bandClassLabel(int cls, bool chinese)
{
    return (chinese ? getChineseNum(cls) : QString::number(cls)) + QStringLiteral("班");
}

void buildFenShuduanRpt(ReportCanvas &rpt, const RptSettings &s, const BandSettings &b, const Progress &progress)
{
    const double PW = s.printWidth, PH = s.printHeight;
    layPageParts(rpt, s, bandPageTag(b.singleSubject, b.style2));

    // 4. The values counted (a recount is a working value of this output).
    const Exam exam = s.exam();
    const BandCounter counter(exam, bandFieldOf(s, b));
    progress.setValue(2);

    // 5. Measures.
    const QVector<BandColumn> columns = bandColumns(b.bands, b.tenths);
    const int C = int(s.classes.size());
    const int B = int(columns.size());
    const int X = b.clsX, N = b.gradeX;
    const double hU = (0.4 * PH - 1680) / C;
    const double hL = (0.6 * PH - 1680) / C;
    const double wB = (PW - 1035) / B;
    const double wX = X > 0 ? (PW - 1035) / X : 0;
    const double wN = N > 0 ? (PW - 1035) / N : 0;
    const float F = sumSubMaxs(s.schoolYear, s.gradeName, s.subjects);
    const double upper = 0.4 * PH;

    // 6. Frame and fixed lines.
    Table t{CanvasTable(rpt.Detail()), s, !s.omitFrameShape};
    if (t.lines)
        addFrameShape(rpt, s);
    t.line(1150, 380, PW + 85, 380, QStringLiteral("lneTop"));
    t.line(115, 940, PW + 85, 940, QStringLiteral("lneTop2"));
    t.line(115, upper - 320, PW + 85, upper - 320);
    t.line(115, upper + 100, PW + 85, upper + 100, QStringLiteral("middleLine"));
    t.line(115, PH - 1580, PW + 85, PH - 1580, QStringLiteral("bottomLine"));
    t.line(115, 100, 1150, 940, QStringLiteral("xieLine"));
    t.line(1135, 110, 1135, PH + 85, QStringLiteral("lneleft"));
    t.line(472.6, upper + 100, 472.6, PH + 85, QStringLiteral("lneinnerleft"));

    // 7. Fixed captions.
    const RptTextStyle &head = s.headerStyle;
    t.label(QStringLiteral("项目"), 100, 100, 1014.3, 280, head, CanvasAlign::Right);
    t.label(QStringLiteral("班级"), 115, 660, 931.5, 280, head, CanvasAlign::Left);
    t.label(QStringLiteral("小计"), 100, upper - 740, 1035, 420, head);
    t.label(QStringLiteral("累计"), 115, upper - 320, 931.5, 420, head);
    t.label(getVerticalText(QStringLiteral("班级前") + getChineseNum(X) + QStringLiteral("名")), 115, upper + 100,
            372.6, 0.6 * PH - 1680, head);
    t.label(getVerticalText(QStringLiteral("年级前") + getChineseNum(N) + QStringLiteral("名")), 115, PH - 1580,
            372.6, 1680, head, CanvasAlign::Center, CanvasVAlign::Top);
    t.label(getVerticalText(QStringLiteral("姓名")), 632.5, PH - 1580, 372.6, 1680, head);
    progress.setValue(5);

    // 8. Row lines and class labels.
    for (int i = 0; i < C; ++i) {
        progress.setValue(5 + 10.0 * i / C);
        const QString name = bandClassLabel(s.classes[i], s.chineseClsName);
        t.line(115, 940 + (i + 1) * hU, PW + 85, 940 + (i + 1) * hU);
        t.label(name, 115, 940 + i * hU, 1035, hU, head);
        t.line(487.6, upper + 100 + (i + 1) * hL, PW + 85, upper + 100 + (i + 1) * hL);
        t.label(name, 487.6, upper + 100 + i * hL, 683.1, hL, head);
    }

    // 9. Title cell.
    t.label(bandTitleText(b.singleSubject, F), 1135, 115, PW - 1035, 280, head);

    // 10. Counts and the class's names.
    const RptTextStyle &data = s.dataStyle;
    QVector<qint32> sums(B, 0);
    for (int i = 0; i < C; ++i) {
        progress.setValue(15 + 85.0 * i / C);
        if (i == 0) {
            for (int j = 0; j < B; ++j)
                t.label(columns[j].caption, 1135 + j * wB, 380, wB, 560, head);
            for (int j = 1; j < B; ++j)
                t.line(1135 + j * wB, 380, 1135 + j * wB, upper + 100);
            for (int j = 1; j < X; ++j)
                t.line(1135 + j * wX, upper + 100, 1135 + j * wX, PH - 1580);
            for (int j = 1; j < N; ++j)
                t.line(1135 + j * wN, PH - 1580, 1135 + j * wN, PH + 100);
        }
        const QVector<qint32> counts = counter.counts(s.classes[i], columns);
        qint32 running = 0;
        for (int j = 0; j < B; ++j) {
            running += counts[j];
            sums[j] += counts[j];
            const QString text = b.style2 ? QStringLiteral("%1/%2").arg(counts[j]).arg(running)
                                          : QString::number(counts[j]);
            t.label(text, 1135 + j * wB, 940 + i * hU, wB, hU, data);
        }
        if (X > 0) {
            const QStringList names = counter.topNames(s.classes[i], X, s.unselClasses, false);
            for (int k = 0; k < X; ++k)
                t.label(names[k], 1135 + k * wX, upper + 100 + i * hL, wX, hL, data);
        }
    }

    // 11. Subtotals and running totals.
    qint32 total = 0;
    for (int j = 0; j < B; ++j) {
        total += sums[j];
        t.label(QString::number(sums[j]), 1135 + j * wB, upper - 740, wB, 420, data);
        t.label(QString::number(total), 1135 + j * wB, upper - 320, wB, 420, data);
    }

    // 12. The grade's names.
    if (N > 0) {
        const QStringList names = counter.topNames(0, N, s.unselClasses, b.classSuffix);
        for (int k = 0; k < N; ++k)
            t.label(names[k], 1135 + k * wN, PH - 1580, wN, 1680, data);
    }
    progress.setValue(0);
}

QVector<BandColumn> eachSubRowsOf(const EachSubSettings &e, const QString &subject)
{
    return subjectBandRows(e.dengCha ? e.steps : BandList::ofRows(getSinSubShuduanEx(subject)), e.tenths);
}

void buildEachSubFenBuRpt(ReportCanvas &rpt, const RptSettings &s, const EachSubSettings &e, const Progress &progress)
{
    const double PW = s.printWidth, PH = s.printHeight;
    layPageParts(rpt, s, QStringLiteral("(表二十七.样式①)共 1 页"));

    const int n = int(s.classes.size()), m = int(s.subjects.size());
    if (n == 0 || m == 0)
        return; // the dialog's check asks for both
    const double W = (PW - 280 - 1242) / (n + 1);
    const double S = (PH - 560) / m;
    const double X0 = 1622;
    const Exam exam = s.exam();

    Table t{CanvasTable(rpt.Detail()), s, !s.omitFrameShape, false};
    if (t.lines)
        addFrameShape(rpt, s);
    t.line(120, 660, PW + 80, 660);
    t.line(1642, 380, PW + 80, 380);
    t.line(400, 120, 400, PH + 80);
    t.line(1642, 120, 1642, PH + 80);

    const RptTextStyle &data = s.dataStyle;
    t.label(getVerticalText(QStringLiteral("科目")), 130, 50, 280, 560, data, CanvasAlign::Center, CanvasVAlign::Bottom);
    t.label(QStringLiteral("分数段"), 380, 100, 1242, 560, data);

    for (int i = 0; i < m; ++i) {
        progress.setValue(m == 1 ? 100.0 : 100.0 * i / m);
        const QString &subject = s.subjects[i];
        const QVector<BandColumn> rows = eachSubRowsOf(e, subject);
        const int r = int(rows.size());
        const SubjectBandCounts counts = subjectBandCounts(exam, subject, s.classes, rows);
        const double top = 660 + i * S;
        t.line(120, top, PW + 80, top);
        t.label(getVerticalText(subject), 130, top, 280, S, data);
        if (i == 0) {
            for (int j = 0; j <= n; ++j) {
                const double x = X0 + j * W;
                if (j >= 1)
                    t.line(x, 120, x, PH + 100);
                t.line(x + W / 2, 400, x + W / 2, PH + 80);
                t.label(j == n ? QStringLiteral("合计") : bandClassLabel(s.classes[j], s.chineseClsName), x, 100, W,
                        280, data);
                t.label(QStringLiteral("小计"), x, 380, W / 2, 280, data);
                t.label(QStringLiteral("累计"), x + W / 2, 380, W / 2, 280, data);
            }
        }
        if (r == 0)
            continue;
        const double R = S / r;
        for (int k = 0; k < r; ++k) {
            const double y = top + k * R;
            if (k < r - 1)
                t.line(400, y + R, PW + 80, y + R);
            t.label(rows[k].caption, 400, y, 1242, R, data);
            for (int j = 0; j <= n; ++j) {
                t.label(QString::number(counts.counts[k][j]), X0 + j * W, y, W / 2, R, data);
                t.label(QString::number(counts.running[k][j]), X0 + j * W + W / 2, y, W / 2, R, data);
            }
        }
    }
    progress.setValue(0);
}
