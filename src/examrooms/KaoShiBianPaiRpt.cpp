#include "KaoShiBianPaiRpt.h"

#include "DeskSeats.h"
#include "KaoShiPaiLie.h"
#include "RoomCanvasParts.h"

#include "core/ExamKey.h"
#include "core/Selections.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"

#include <algorithm>

namespace {

QString sortOrder(const RoomListSettings &r)
{
    const QString field = roomRowField(r.sortCaption);
    if (field.isEmpty())
        return QString();
    return QLatin1Char('[') + field + (r.ascending ? QStringLiteral("] ASC,") : QStringLiteral("] DESC,"));
}

// The widths of style ②'s list columns, which share `total`: equal while
// every caption and value fits its column at its own size (values in cells
// `inset` narrower). Otherwise a long name would be set small and wrapped
// beside numbers that leave most of their columns empty: each column then
// takes what its widest text needs, and the rest (or the lack) is shared in
// proportion.
std::vector<double> listColumnWidths(const RptSettings &s, const QStringList &captions,
                                     const std::vector<QVariantList> &rows, const QVector<int> &columnOf,
                                     double total, double inset)
{
    const int n = int(captions.size());
    const double equal = total / std::max(1, n);
    // Room to spare either side of a text.
    constexpr double kMargin = 60;
    std::vector<double> need(size_t(n), 0);
    bool fits = true;
    for (int i = 0; i < n; ++i) {
        double widest = paintedTextWidth(s.headerStyle.font, captions[i]);
        if (columnOf[i] >= 0)
            for (const QVariantList &row : rows)
                widest = std::max(widest, paintedTextWidth(s.dataStyle.font, roomCellText(row[columnOf[i]])) + inset);
        need[size_t(i)] = widest + kMargin;
        fits = fits && widest <= equal;
    }
    if (fits)
        return std::vector<double>(size_t(n), equal);
    double sum = 0;
    for (double w : need)
        sum += w;
    std::vector<double> widths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        widths[size_t(i)] = sum <= total ? need[size_t(i)] + (total - sum) / n : need[size_t(i)] * total / sum;
    return widths;
}

// What a column of a blank sheet needs across: its caption and, in a filled
// column, its longest text, each kCellAir narrower than the cell between its
// rules (a filled cell also stands 5 inside them), as the cells set them.
double blankColumnNeed(const RptSettings &s, const QString &caption, const QStringList &texts, double points)
{
    CanvasFont head = s.headerStyle.font, data = s.dataStyle.font;
    head.Size = std::min(head.Size, points);
    data.Size = std::min(data.Size, points);
    double need = readerTextWidth(head, caption) + kCellAir + 1;
    for (const QString &text : texts)
        need = std::max(need, readerTextWidth(data, text) + kCellAir + 11);
    return need;
}

// Whether a list's columns hold its captions and every value `width` across
// with each text at the smallest print, measured as a blank sheet measures
// its columns.
bool listHoldsAtSmallest(const RptSettings &s, const QStringList &captions, const std::vector<QVariantList> &rows,
                         const QVector<int> &columnOf, double width)
{
    const double floor = std::min({s.headerStyle.font.Size, s.dataStyle.font.Size, kSmallestTextPoints});
    double sum = 0;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QStringList texts;
        if (columnOf[i] >= 0)
            for (const QVariantList &row : rows)
                texts << roomCellText(row[columnOf[i]]);
        sum += blankColumnNeed(s, captions[i], texts, floor);
    }
    return sum <= width;
}

// The bound list shared by the lists by class and by room ①.
void boundList(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const QString &tag,
               std::vector<QVariantList> rows, const Progress &progress)
{
    const double PW = s.printWidth;
    checkPrintArea(s, {0, 300, QStringLiteral("一行名单")});
    addPageFrame(rpt, s, tag, progress);
    const int columns = std::max(1, r.columns);
    rpt.Detail().ColumnCount = columns;

    const double W = PW / columns;
    // The columns share each list's width as style ② shares it: equal while
    // every caption and value fits, else each as wide as its widest text
    // (an admission or student number of 19 characters) needs.
    QVector<int> columnOf;
    for (const QString &caption : r.fields)
        columnOf << int(roomRowFields().indexOf(roomRowField(caption)));
    const std::vector<double> fw = listColumnWidths(s, r.fields, rows, columnOf, W, 0);
    std::vector<double> fx(fw.size() + 1, 0);
    for (size_t i = 0; i < fw.size(); ++i)
        fx[i + 1] = fx[i] + fw[i];
    const double captionTop = s.headerHeight * TwipsPerCm;
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle);
    const CanvasTable head(rpt.PageHeader()), body(rpt.Detail());
    head.rule(20, captionTop + 270, PW, captionTop + 270, outer);
    CanvasTable(rpt.PageFooter()).rule(20, 0, PW, 0, outer);
    progress.setValue(80);
    const CellStyle caption = CellStyle::of(s.headerStyle);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < r.fields.size(); ++i)
            head.cell(r.fields[i], j * W + fx[size_t(i)] + 50, captionTop, fw[size_t(i)], 280, caption);
    progress.setValue(100);

    rpt.setRows(roomRowFields(), std::move(rows));
    const CellStyle value = CellStyle::of(s.dataStyle);
    for (int i = 0; i < r.fields.size(); ++i)
        body.field(roomRowField(r.fields[i]), fx[size_t(i)], 10, fw[size_t(i)], 280, value);
    body.rule(100, 300, W - 80, 300, RuleStyle::of(s.innerLineStyle));
    progress.setValue(0);
}

// Style ②: the list above the plan of the room.
void diagramList(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, bool inHalves,
                 const Progress &progress)
{
    const double PW = s.printWidth;
    const double PH = s.printHeight;
    const std::vector<QVariantList> rows =
        r.room < 1 ? roomRows(s, QStringLiteral("GradeID"), {}, {}, QStringLiteral("[KaoShiIndex],[KSNum],"))
                   : roomRows(s, QStringLiteral("GradeID"), QStringLiteral("KaoShiIndex"), r.room, sortOrder(r));
    QString layout = getKaoShiPaiLie(qint16(std::clamp<qint32>(r.room, -32768, 32767)), s.schoolYear, s.semester,
                                     s.examType, s.gradeName);
    QVector<qint16> desks;
    parseKaoShiPaiLie(desks, layout);
    const int R = maxOfIntArray(desks);

    QVector<int> columnOf;
    for (const QString &caption : r.fields)
        columnOf << int(roomRowFields().indexOf(roomRowField(caption)));
    // Halves too narrow for the room's texts at the smallest print (two
    // numbers of 19 characters beside a long name) give way to one list
    // across the page, as a seating chart's number line goes across its
    // desk where half of it is too narrow.
    const bool halves =
        inHalves && listHoldsAtSmallest(s, r.fields, rows, columnOf, s.printWidth * 0.5 - 50);
    const int n = int(rows.size());
    const int listRows = halves ? (n + 1) / 2 : n;
    // The plan's lectern strip, the list's caption row and every desk row
    // at least one line of the smallest print (6 points): below that the
    // plan collapses into stacked lines.
    checkPrintArea(s, {0, 840 + (1 + std::max(1, R)) * 120.0,
                       QStringLiteral("名单的标题行和考场平面图（讲台和%1排座位）").arg(std::max(1, R))});
    addPageFrame(rpt, s, roomListTag(14, 2), progress);
    const int columns = inHalves ? 1 : std::max(1, r.columns);
    if (!halves)
        rpt.Detail().ColumnCount = columns;

    // Each half fills its own frame, half the width less the 100 between
    // the frames: its cells, captions and rules start at the frame's left.
    const double HW = n > 0 ? PW * 0.5 : 0;
    const std::vector<double> fw = listColumnWidths(s, r.fields, rows, columnOf,
                                                    halves ? HW - 50 : PW / columns, halves ? 10 : 0);
    // Each column's left edge from its list's.
    std::vector<double> fx(fw.size() + 1, 0);
    for (size_t i = 0; i < fw.size(); ++i)
        fx[i + 1] = fx[i] + fw[i];
    const double rh = n > 0 ? roomListRowHeight(listRows, R, PH) : 280;
    const double LW = n > 0 ? PW : 0;
    const CanvasTable t(rpt.Detail());
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle), inner = RuleStyle::of(s.innerLineStyle);
    const CellStyle caption = CellStyle::of(s.headerStyle).betweenRules(),
                    data = CellStyle::of(s.dataStyle).betweenRules();

    // Each half (or the one list): its left edge for rules, cells and
    // captions, and the ends of its row rules.
    struct Block {
        double cells, ruleFrom, ruleTo;
    };
    const std::vector<Block> blocks =
        halves ? std::vector<Block>{{100, 115, HW + 30}, {HW + 150, HW + 170, 2 * HW + 85}}
               : std::vector<Block>{{100, 115, LW + 85}};
    // Rows [from, from + count) under the captions, from y down in rows of
    // h; the list's height.
    auto list = [&](int from, int count, double y, double h) {
        const int inFirst = halves ? (count + 1) / 2 : count;
        const double height = count > 0 ? (inFirst + 1) * h : 0;
        if (halves) {
            t.box(100, y + 100, HW - 50, height, outer);
            t.box(HW + 150, y + 100, HW - 50, height, outer);
        } else {
            t.box(100, y + 100, LW, height, outer);
        }
        for (const Block &b : blocks) {
            t.rule(b.ruleFrom, y + 100 + h, b.ruleTo, y + 100 + h, inner);
            for (int i = 0; i < r.fields.size(); ++i) {
                if (i >= 1)
                    t.rule(b.cells + fx[i], y + 115, b.cells + fx[i], y + height + 85, inner);
                t.cell(r.fields[i], b.cells + fx[i], y + 100, fw[i], h, caption);
            }
        }
        for (int k = 0; k < count; ++k) {
            const bool right = halves && k >= inFirst;
            const Block &b = blocks[right ? 1 : 0];
            const int row = right ? k - inFirst : k;
            const double top = y + 100 + (row + 1) * h;
            for (int i = 0; i < r.fields.size(); ++i) {
                const int at = columnOf[i];
                t.cell(at < 0 ? QString() : roomCellText(rows[size_t(from + k)][at]), b.cells + fx[i], top,
                       halves ? fw[i] - 10 : fw[i], h, data);
            }
            t.rule(b.ruleFrom, top, b.ruleTo, top, inner);
        }
        return height;
    };
    // The plan under a list of height LH, from y down: the outline, the
    // divider, the teacher's desk and the seats.
    auto plan = [&](double y, double LH) {
        t.box(PW * 0.2 + 100, y + LH + 240, PW * 0.6, PH - LH - 280, outer);
        t.rule(PW * 0.3 + 100, y + LH + 800, PW * 0.7 + 100, y + LH + 800, inner);
        t.box(PW * 0.4 + 100, y + LH + 380, PW * 0.2, 280, RuleStyle::of(s.innerLineStyle));
        t.cell(QStringLiteral("讲台"), PW * 0.4 + 100, y + LH + 380, PW * 0.2, 280, data);
        if (R > 0 && !desks.isEmpty()) {
            const double DW = PW * 0.4 / desks.size();
            const double DH = (PH - LH - 840) / R;
            const QVector<QVector<int>> seats = deskSeatGrid(desks, r.sOrder);
            for (int c = 0; c < seats.size(); ++c)
                for (int row = 0; row < R; ++row) {
                    const int seat = seats[c][row];
                    t.cell(seat > 0 ? QString::number(seat) : QString(), PW * 0.3 + 100 + c * DW,
                           y + LH + 800 + row * DH, DW, DH, data);
                }
        }
    };

    const double lowest = TableRows::lowestRow(s.dataStyle.font);
    const TableRows fit = TableRows::fit(listRows, rh, lowest, PH, s.dataStyle.font);
    if (fit.pages == 1) {
        plan(0, list(0, n, 0, rh));
        progress.setValue(0);
        return;
    }
    // List rows lower than a line of the smallest print: the list keeps
    // rows of that line and continues on further pages, its captions
    // repeated; the plan follows its last rows, or takes a page of its own
    // where they leave it less than 280 twips a desk row.
    const int perPage = (halves ? 2 : 1) * fit.rowsPerPage;
    const double stride = PH + 200;
    int page = 0;
    double LH = 0;
    for (int from = 0; from < n; from += perPage, ++page) {
        if (page > 0)
            t.pageBreakAt(page * stride);
        LH = list(from, std::min(perPage, n - from), page * stride, fit.rowHeight);
    }
    --page;
    if (LH + 840 + 280.0 * std::max(1, R) > PH) {
        ++page;
        t.pageBreakAt(page * stride);
        LH = 0;
    }
    plan(page * stride, LH);
    progress.setValue(0);
}

} // namespace

QString roomListTag(int table, int style)
{
    return QStringLiteral("(表") + getChineseNum(table) + QStringLiteral(".样式")
           + (style == 1 ? QStringLiteral("①") : QStringLiteral("②")) + QLatin1Char(')');
}

double roomListRowHeight(int rows, int deskRows, double ph)
{
    const double listHeight = (rows + 1) * 280.0;
    if (listHeight + 840 < ph)
        return 280;
    // The list gives way until every desk row keeps 280 twips. Where the
    // desk rows alone need more than the page, list rows and desk rows
    // share it alike: the list never vanishes.
    const double h = (ph - 840 - 280.0 * std::max(1, deskRows)) / (rows + 1);
    if (h > 0)
        return h;
    return std::max(0.0, (ph - 840) / (rows + 1 + std::max(1, deskRows)));
}


std::vector<double> blankSheetColumns(const RptSettings &s, const QStringList &captions,
                                      const std::vector<QStringList> &texts, double width)
{
    const size_t n = std::max<size_t>(1, size_t(captions.size()));
    std::vector<double> widths(n, width / double(n));
    if (captions.isEmpty())
        return widths;
    std::vector<double> full(n), least(n);
    double sumFull = 0, sumLeast = 0, widest = 0;
    const double floor = std::min({s.headerStyle.font.Size, s.dataStyle.font.Size, kSmallestTextPoints});
    for (size_t i = 0; i < n; ++i) {
        full[i] = blankColumnNeed(s, captions[qsizetype(i)], texts[i], 1e9);
        least[i] = blankColumnNeed(s, captions[qsizetype(i)], texts[i], floor);
        sumFull += full[i];
        sumLeast += least[i];
        widest = std::max(widest, full[i]);
    }
    // Equal columns while every text fits one at its own size; else the
    // empty columns give the filled ones what they need, every column's
    // texts at their size when the width holds them all, or all set smaller
    // by the same share down to the smallest print.
    if (widest <= width / double(n) || sumLeast > width)
        return widths;
    if (sumFull <= width) {
        for (size_t i = 0; i < n; ++i)
            widths[i] = full[i] + (width - sumFull) / double(n);
        return widths;
    }
    const double share = sumFull > sumLeast ? (width - sumLeast) / (sumFull - sumLeast) : 0;
    for (size_t i = 0; i < n; ++i)
        widths[i] = least[i] + share * (full[i] - least[i]);
    return widths;
}

double blankSheetRowHeight(int rows, double ph)
{
    const double table = (rows + 1) * 280.0;
    return ph - 20 > table ? 280 : std::max(0.0, ph / (rows + 1) - 5);
}

void rptKaoShiByCls(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    const qint16 cls = getClsFromLabel(r.classLabel);
    std::vector<QVariantList> rows =
        cls < 1 ? roomRows(s, QStringLiteral("Grade"), {}, {}, QStringLiteral("[cls],[num],"))
                : roomRows(s, QStringLiteral("Grade"), QStringLiteral("cls"), int(cls), sortOrder(r));
    boundList(rpt, s, r, roomListTag(13, 1), std::move(rows), progress);
}

void rptKaoShiByKS(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    std::vector<QVariantList> rows =
        r.room < 1 ? roomRows(s, QStringLiteral("GradeID"), {}, {}, QStringLiteral("[KaoShiIndex],[KSNum],"))
                   : roomRows(s, QStringLiteral("GradeID"), QStringLiteral("KaoShiIndex"), r.room, sortOrder(r));
    boundList(rpt, s, r, roomListTag(14, 1), std::move(rows), progress);
}

void rptKaoShiByKSEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    diagramList(rpt, s, r, false, progress);
}

void rptKaoShiByKSExCols(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                         const Progress &progress)
{
    diagramList(rpt, s, r, true, progress);
}

void rptTestScoreBlank(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    const double PW = s.printWidth;
    addPageFrame(rpt, s, roomListTag(15, 1), progress);

    const int blocks = std::clamp(r.columns, 1, 2);
    const double u = blocks == 2 ? PW * 0.5 : PW;
    const auto blockLeft = [u](int k) { return k == 0 ? 100.0 : u + 150; };
    const std::vector<QVariantList> rows =
        roomRows(s, QStringLiteral("GradeID"), QStringLiteral("KaoShiIndex"), r.room, QStringLiteral("[KSNum] ASC,"));
    const int N = int(rows.size());
    const int R = blocks == 2 ? (N + 1) / 2 : N;
    const double rh = blankSheetRowHeight(R, s.printHeight);
    const CanvasTable t(rpt.Detail());
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle), inner = RuleStyle::of(s.innerLineStyle);
    const int zkh = int(roomRowFields().indexOf(QStringLiteral("zkh")));
    const int name = int(roomRowFields().indexOf(QStringLiteral("stname")));

    // Which field each caption fills, and the texts it holds.
    std::vector<int> filled;
    std::vector<QStringList> texts;
    for (const QString &caption : r.fields) {
        const QString field = getFieldOfCaption(caption);
        const int at = field == QStringLiteral("zkh") ? zkh : field == QStringLiteral("stname") ? name : -1;
        filled.push_back(at);
        QStringList column;
        if (at >= 0)
            for (const QVariantList &row : rows)
                column << roomCellText(row.value(at));
        texts.push_back(column);
    }
    // The columns share each block's frame, so that no caption or name
    // reaches across it; the empty ones give width to those that hold text.
    const std::vector<double> widths = blankSheetColumns(s, r.fields, texts, u - 50);
    std::vector<double> at(widths.size() + 1, 0.0);
    for (size_t i = 0; i < widths.size(); ++i)
        at[i + 1] = at[i] + widths[i];

    // Rows [from, from + count) under the captions, from y down in rows of h.
    auto sheet = [&](int from, int count, double y, double h) {
        // Every row is ruled: its texts no larger than keeps them clear.
        const CellStyle head = CellStyle::of(s.headerStyle), data = CellStyle::of(s.dataStyle);
        const int inFirst = blocks == 2 ? (count + 1) / 2 : count;
        const double TH = (inFirst + 1) * h;
        for (int k = 0; k < blocks; ++k) {
            const double left = blockLeft(k);
            t.box(left, y + 100, u - 50, TH, outer);
            for (int i = 0; i < r.fields.size(); ++i) {
                if (i >= 1)
                    t.rule(left + at[size_t(i)], y + 115, left + at[size_t(i)], y + TH + 85, inner);
                CellStyle caption = head;
                caption.font = clearOfRules(head.font, r.fields[i], widths[size_t(i)], h);
                t.cell(r.fields[i], left + at[size_t(i)], y + 100, widths[size_t(i)], h, caption);
            }
        }
        for (int k = 0; k < count; ++k) {
            const bool right = blocks == 2 && k >= inFirst;
            const int g = right ? k - inFirst : k;
            const double left = blockLeft(right ? 1 : 0);
            const double top = y + (g + 1) * h + 100;
            for (int i = 0; i < r.fields.size(); ++i) {
                if (filled[size_t(i)] < 0)
                    continue;
                const QString text = roomCellText(rows[size_t(from + k)][filled[size_t(i)]]);
                const double w = widths[size_t(i)] - 10;
                CellStyle cell = data;
                cell.font = clearOfRules(data.font, text, w, h);
                t.cell(text, left + at[size_t(i)] + 5, top, w, h, cell);
            }
            t.rule(left + 15, top, left + u - 65, top, inner);
        }
    };

    // Rows lower than their texts at the smallest print (a long name in a
    // narrow column takes two lines) keep the height those need and the
    // sheet continues on further pages, its captions repeated.
    RowsNeed need;
    need.least = TableRows::lowestRow(s.dataStyle.font);
    for (int i = 0; i < r.fields.size(); ++i) {
        need.note(s.headerStyle.font, r.fields[i], widths[size_t(i)]);
        for (const QString &text : texts[size_t(i)])
            need.note(s.dataStyle.font, text, widths[size_t(i)] - 10);
    }
    const TableRows fit = TableRows::fitTo(R, rh, need.least, s.printHeight, need.least);
    const int perPage = fit.pages == 1 ? std::max(1, N) : blocks * fit.rowsPerPage;
    const double stride = s.printHeight + 200;
    for (int from = 0, page = 0; from < std::max(1, N); from += perPage, ++page) {
        if (page > 0)
            t.pageBreakAt(page * stride);
        sheet(from, std::min(perPage, N - from), page * stride, fit.rowHeight);
    }
    progress.setValue(0);
}
