#include "StandardScores.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsExtremes.h"

#include <cmath>
#include <optional>

StandardScale StandardScale::of(const Exam &exam, const QString &field, const QVector<qint16> &leftOut, float scale,
                                float base)
{
    StandardScale z;
    z.mean = getAvgScore(exam, field, leftOut, 0);
    z.deviation = getStdDev(exam, field, leftOut, 0);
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
    const float v = std::fabs(float(scoreValue(raw.toString())));
    const float z = (v - mean) * scale / deviation + base;
    return formatNum(z, QStringLiteral("#0.0"));
}

QString storedText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Singles as they were stored: 523.5, not 523.500000.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 7);
    return value.toString();
}

bool isPlainColumn(const QString &caption)
{
    static const QStringList plain = {
        QStringLiteral("班级"), QStringLiteral("学籍号"), QStringLiteral("准考号"), QStringLiteral("报名号"),
        QStringLiteral("编号"), QStringLiteral("姓名"),   QStringLiteral("班名"),   QStringLiteral("段名"),
        QStringLiteral("班名一"), QStringLiteral("段名一"), QStringLiteral("班名二"), QStringLiteral("段名二")};
    return plain.contains(caption);
}

StandardBlocks StandardBlocks::of(int rows, int colsPerPage, double printWidth, double printHeight, int columns)
{
    StandardBlocks b;
    b.blockCount = colsPerPage < 2 ? 1 : 2;
    b.blockWidth = printWidth / b.blockCount;
    b.columnWidth = b.blockWidth / std::max(1, columns);
    b.rowsPerBlock = b.blockCount == 1 ? rows : (rows + 1) / 2;
    const double needed = (b.rowsPerBlock + 2) * 280.0;
    b.rowHeight = printHeight >= needed ? 280.0 : printHeight / (b.rowsPerBlock + 2);
    return b;
}

std::vector<int> captionColumns(const ScoreListRows &rows, const QStringList &captions)
{
    std::vector<int> at;
    for (const QString &caption : captions) {
        const QString field = getFieldOfCaption(caption);
        int index = -1;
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

namespace {

CanvasLabel &cell(CanvasSection &detail, double left, double top, double width, double height,
                  const RptTextStyle &style, const QString &caption)
{
    CanvasLabel &l = detail.addLabel();
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = height;
    l.Alignment = CanvasAlign::Center;
    l.VerticalAlignment = CanvasVAlign::Middle;
    l.Font = style.font;
    l.ForeColor = style.color;
    l.Caption = caption;
    return l;
}

CanvasLine &line(CanvasSection &detail, double x1, double y1, double x2, double y2)
{
    CanvasLine &l = detail.addLine();
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
}

void styled(CanvasLine &l, const RptLineStyle &style)
{
    l.LineStyle = CanvasLineStyle(style.style);
    l.LineWeight = style.width;
    l.LineColor = style.color;
}

} // namespace

void buildStandardScoresRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                            const StandardScoreDef &def, const Progress &progress)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    layoutScoreListFrame(rpt, s, standardSheetCode(), 1, progress);

    // The recompute and the rows it gives are one unit: a failure in either
    // leaves the stored totals and ranks as they were.
    Transaction t(gDB);
    if (s.calcAgain)
        recalcScoreListTotals(s, x, progress);
    const ScoreListRows rows = selectScoreListRows(s, x);
    const int count = int(x.selCols.size());
    const std::vector<int> at = captionColumns(rows, x.selCols);
    const std::vector<std::optional<StandardScale>> scales = standardScales(s, x.selCols, def);
    t.commit();

    const int n = int(rows.rows.size());
    if (n == 0) {
        progress.setValue(0);
        return;
    }
    const StandardBlocks b = StandardBlocks::of(n, x.colsPerPage, s.printWidth, s.printHeight, count);
    const double h = b.rowHeight;
    const double half = b.columnWidth * 0.5;
    const double bottom = (b.rowsPerBlock + 2) * h;
    CanvasSection &detail = rpt.Detail();
    const bool rules = !s.omitFrameShape;

    for (int k = 0; k < b.blockCount; ++k) {
        const double x0 = b.blockLeft(k);
        CanvasShape &frame = detail.addShape();
        frame.Left = x0;
        frame.Top = 100;
        frame.Width = b.blockWidth;
        frame.Height = bottom;
        frame.LineStyle = CanvasLineStyle(s.outerLineStyle.style);
        frame.LineWeight = s.outerLineStyle.width;
        frame.LineColor = s.outerLineStyle.color;
        for (int j = 0; j < count; ++j) {
            const double xj = x0 + j * b.columnWidth;
            if (j >= 1 && rules)
                styled(line(detail, xj, 110, xj, bottom + 90), s.innerLineStyle);
            if (scales[size_t(j)]) {
                if (rules)
                    styled(line(detail, xj + half, h + 110, xj + half, bottom + 90), s.innerLineStyle);
                cell(detail, xj, h + 100, half, h, s.dataStyle, QStringLiteral("原始"));
                cell(detail, xj + half, h + 100, half, h, s.dataStyle, QStringLiteral("标准"));
            }
            cell(detail, xj, 100, b.columnWidth, h, s.dataStyle, x.selCols[j]);
        }
        if (rules) {
            const double left = k == 0 ? 110 : b.blockWidth + 150;
            const double right = k == 0 ? b.blockWidth + 90 : 2 * b.blockWidth + 150;
            styled(line(detail, left, h + 100, right, h + 100), s.innerLineStyle);
            styled(line(detail, left, 2 * h + 100, right, 2 * h + 100), s.innerLineStyle);
        }
    }

    for (int i = 1; i <= n; ++i) {
        progress.setValue((i - 1) * 100.0 / n);
        const int k = i <= b.rowsPerBlock ? 0 : 1;
        const int r = k == 0 ? i : i - b.rowsPerBlock;
        const double x0 = b.blockLeft(k);
        if (rules) {
            const double y = (r + 2) * h + 100;
            CanvasLine &under = k == 0 ? line(detail, 110, y, b.blockWidth + 90, y)
                                       : line(detail, b.blockWidth + 150, y, 2 * b.blockWidth + 150, y);
            // The frame closes a block under its last row.
            under.Visible = !(i == b.rowsPerBlock || i == n);
        }
        const QVariantList &row = rows.rows[size_t(i - 1)];
        const double top = (r + 1) * h + 100;
        for (int j = 0; j < count; ++j) {
            const double xj = x0 + j * b.columnWidth;
            const QVariant value = at[size_t(j)] >= 0 ? row[at[size_t(j)]] : QVariant();
            const bool score = bool(scales[size_t(j)]);
            cell(detail, xj, top, score ? half : b.columnWidth, h, s.dataStyle, storedText(value));
            if (score)
                cell(detail, xj + half, top, half, h, s.dataStyle, scales[size_t(j)]->text(value));
        }
    }
    progress.setValue(0);
}
