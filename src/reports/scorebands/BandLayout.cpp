// The canvas layout of the score-band reports.
#include "BandFigures.h"
#include "BandReport.h"
#include "BandTable.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"

#include <algorithm>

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
    // A text between rules above and below: no larger than keeps its glyphs
    // clear of them; one set from the top of its cell stands off the rule
    // there by that clearance.
    CanvasLabel &ruled(const QString &caption, double left, double top, double width, double height,
                       const RptTextStyle &style, CanvasAlign align = CanvasAlign::Center,
                       CanvasVAlign valign = CanvasVAlign::Middle)
    {
        CanvasLabel &l = label(caption, left, top, width, height, style, align, valign);
        if (!lines)
            return l;
        l.Font = clearOfRules(l.Font, int(caption.count(QLatin1Char('\n'))) + 1, height);
        if (valign == CanvasVAlign::Top) {
            const double inset = (paintedBoxHeight(l.Font) - paintedLineHeight(l.Font)) / 2;
            l.Top += inset;
            l.Height -= inset;
        }
        return l;
    }
    // Names between rules: set smaller to keep each to its line, as the
    // canvas does, wrapped only below the smallest size, and no larger than
    // keeps their lines clear of the rules.
    CanvasLabel &names(const QString &text, double left, double top, double width, double height)
    {
        CanvasLabel &l = label(text, left, top, width, height, s.dataStyle);
        l.ListLines = true;
        if (!lines || text.isEmpty())
            return l;
        l.Font = narrowedTo(l.Font, text, width);
        int count = 0;
        for (const QString &line : linesOf(text))
            count += paintedLineCount(l.Font, line, width);
        l.Font = clearOfRules(l.Font, count, height);
        return l;
    }
    // A band's caption, one figure to a line: no wider than leaves air to the
    // rules and to the caption beside it, a quarter em at least (about a
    // space) at a large size.
    CanvasLabel &caption(const QString &text, double left, double top, double width, double height)
    {
        CanvasLabel &l = ruled(text, left, top, width, height, s.headerStyle);
        const double air = std::max(kCellAir, l.Font.Size * TwipsPerPoint / 4);
        l.Font = narrowedTo(l.Font, text, width - air);
        return l;
    }
    static QStringList linesOf(const QString &text)
    {
        return QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    }
    // The font, down to the smallest size, at which every line of the text
    // is no wider than `width`.
    static CanvasFont narrowedTo(CanvasFont f, const QString &text, double width)
    {
        const double floor = std::min(f.Size, kSmallestTextPoints);
        const QStringList parts = linesOf(text);
        const auto widest = [&] {
            double w = 0;
            for (const QString &line : parts)
                w = std::max(w, paintedTextWidth(f, line));
            return w;
        };
        while (f.Size > floor && widest() > width)
            f.Size = std::max(floor, f.Size - 0.25);
        return f;
    }
};

// The class labels' boxes: each between its rules (the row heads end at
// the rule at 1135), so that a long label shrinks inside its own cell.
constexpr double kUpperLabelWidth = 1135 - 115;
constexpr double kLowerLabelWidth = 1135 - 487.6;

// The grade's row of names is 1680 twips high while its names fit.
constexpr double kGradeRow = 1680;

// The names behind one of the grade's highest values (ties on lines of their
// own, the value last) in a cell of the given size: as they stand while
// they fit at the cell's size; else as many to a line as the width holds,
// at the largest size at which they fit; and when even the smallest size is
// too tall (more ties than a page holds), the first lines and "…等N人".
ListInCell namesInCell(const QString &names, const CanvasFont &font, double width, double height)
{
    QStringList lines = names.split(QStringLiteral("\r\n"));
    const WholeText asTheyStand = WholeText::of(font, names, width, height);
    if (lines.size() < 2 || (asTheyStand.font.Size == font.Size && !asTheyStand.wrapped))
        return {names, font, false};
    const QString value = lines.takeLast();
    const qsizetype count = lines.size();
    ListInCell out = ListInCell::of(lines, QStringLiteral(" "), font, width, height, value);
    if (TableRows::lowestCell(out.font, out.text, width) <= height)
        return out;
    QStringList packed = out.text.split(QStringLiteral("\r\n"));
    packed.removeLast();
    const auto withValue = [&](QStringList l) { return (l << value).join(QStringLiteral("\r\n")); };
    for (qsizetype keep = packed.size(); keep > 1 && TableRows::lowestCell(out.font, out.text, width) > height; --keep)
        out.text = withValue(packed.mid(0, keep - 2) << QStringLiteral("…等%1人").arg(count));
    return out;
}

// The height the names need in a cell of that width: one to a line, or as
// many to a line as the width holds where that is lower, at the smallest
// size.
double namesNeed(const QString &names, const CanvasFont &font, double width)
{
    const double asTheyStand = TableRows::lowestCell(font, names, width);
    QStringList lines = names.split(QStringLiteral("\r\n"));
    if (lines.size() < 2)
        return asTheyStand;
    const QString value = lines.takeLast();
    return std::min(asTheyStand,
                    TableRows::lowestCell(font, ListInCell::of(lines, QStringLiteral(" "), font, width, 0, value).text,
                                          width));
}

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

namespace {

// A text style's font as the band tables set it: above 20 points at 10.
CanvasFont cappedFont(const RptTextStyle &style)
{
    CellStyle cell = CellStyle::of(style);
    if (cell.font.Size > 20)
        cell.font.Size = 10;
    return cell.font;
}

// The figures of the band report: every class's counts in each band and
// its top names, the grade's sums and its top names.
struct BandFigures {
    QVector<BandColumn> columns;
    QStringList labels;
    QVector<QVector<qint32>> counts;
    QVector<QStringList> names;
    QVector<qint32> sums;
    QStringList gradeNames;

    static BandFigures of(const RptSettings &s, const BandSettings &b, const BandCounter &counter,
                          const Progress &progress)
    {
        BandFigures f;
        f.columns = bandColumns(b.bands, b.tenths);
        const int C = int(s.classes.size()), B = int(f.columns.size());
        progress.setValue(5);
        for (int i = 0; i < C; ++i) {
            progress.setValue(5 + 10.0 * i / C);
            f.labels << bandClassLabel(s.classes[i], s.chineseClsName);
        }
        f.sums.fill(0, B);
        for (int i = 0; i < C; ++i) {
            progress.setValue(15 + 85.0 * i / C);
            f.counts << counter.counts(s.classes[i], f.columns);
            for (int j = 0; j < B; ++j)
                f.sums[j] += f.counts[i][j];
            f.names << (b.clsX > 0 ? counter.topNames(s.classes[i], b.clsX, s.unselClasses, false) : QStringList());
        }
        if (b.gradeX > 0)
            f.gradeNames = counter.topNames(0, b.gradeX, s.unselClasses, b.classSuffix);
        return f;
    }
};

// The band report laid out on the detail, a page at a time: the band
// table in the upper 0.4 of the printable height, the class's names below
// it and the grade's names at the foot.
class BandSheet {
public:
    BandSheet(ReportCanvas &rpt, const RptSettings &s, const BandSettings &b, const BandFigures &f)
        : m_rpt(rpt), s(s), b(b), f(f), t{CanvasTable(rpt.Detail()), s, !s.omitFrameShape}, PW(s.printWidth),
          PH(s.printHeight), upper(0.4 * PH), C(int(s.classes.size())), B(int(f.columns.size())), X(b.clsX),
          N(b.gradeX), wB((PW - 1035) / B), wX(X > 0 ? (PW - 1035) / X : 0), wN(N > 0 ? (PW - 1035) / N : 0),
          F(sumSubMaxs(s.schoolYear, s.gradeName, s.subjects))
    {
        paginate();
    }

    int pages() const { return classPages + (gradePage ? 1 : 0); }

    void layOut()
    {
        for (int page = 0; page < classPages; ++page)
            layClassPage(page);
        if (gradePage)
            layGradePage();
    }

private:
    // Classes per page: all of them, unless their rows would come out
    // lower than their texts at the smallest size (a grade of many
    // classes); then the table continues on further pages, its headings,
    // sums and the grade's names on each. The grade's row grows to hold its
    // names (many ties); one that would leave the classes' names less than
    // half the lower part goes on a page of its own after them.
    void paginate()
    {
        const CanvasFont head = cappedFont(s.headerStyle), data = cappedFont(s.dataStyle);
        RowsNeed upperNeed, lowerNeed;
        for (int i = 0; i < C; ++i) {
            upperNeed.note(head, f.labels[i], kUpperLabelWidth);
            lowerNeed.note(head, f.labels[i], kLowerLabelWidth);
            qint32 running = 0;
            for (int j = 0; j < B; ++j) {
                running += f.counts[i][j];
                upperNeed.note(data, QStringLiteral("%1/%2").arg(f.counts[i][j]).arg(running), wB);
            }
            for (const QString &name : f.names[i])
                lowerNeed.note(data, name, wX);
        }
        gradeRow = kGradeRow;
        for (int k = 0; k < N; ++k)
            gradeRow = std::max(gradeRow, namesNeed(f.gradeNames[k], data, wN));
        gradePage = gradeRow > kGradeRow && gradeRow > 0.3 * PH;
        if (gradePage)
            gradeRow = 0;
        lowerRows = 0.6 * PH - gradeRow;
        perPage = C;
        if (C > 0 && ((upper - 1680) / C + 0.5 < upperNeed.least || lowerRows / C + 0.5 < lowerNeed.least))
            perPage = std::clamp(std::min(int((upper - 1680) / std::max(1.0, upperNeed.least)),
                                          int(lowerRows / std::max(1.0, lowerNeed.least))),
                                 1, C);
        classPages = C > 0 ? (C + perPage - 1) / perPage : 1;
        hU = (0.4 * PH - 1680) / perPage;
        hL = lowerRows / perPage;
        gradeTop = PH + 100 - gradeRow;
    }

    // The page of classes [page × perPage, …) from the detail's y.
    void layClassPage(int page)
    {
        const double y = page * span;
        const bool first = page == 0;
        const auto name = [first](const char *n) { return first ? QString::fromLatin1(n) : QString(); };
        const RptTextStyle &head = s.headerStyle;
        const RptTextStyle &data = s.dataStyle;
        if (!first)
            t.table.pageBreakAt(y);

        // Frame and fixed lines.
        if (t.lines) {
            if (first)
                addFrameShape(m_rpt, s);
            else
                frameAt(y);
        }
        t.line(1150, y + 380, PW + 85, y + 380, name("lneTop"));
        t.line(115, y + 940, PW + 85, y + 940, name("lneTop2"));
        t.line(115, y + upper - 320, PW + 85, y + upper - 320);
        t.line(115, y + upper + 100, PW + 85, y + upper + 100, name("middleLine"));
        if (!gradePage)
            t.line(115, y + gradeTop, PW + 85, y + gradeTop, name("bottomLine"));
        t.line(115, y + 100, 1150, y + 940, name("xieLine"));
        t.line(1135, y + 110, 1135, y + PH + 85, name("lneleft"));
        t.line(472.6, y + upper + 100, 472.6, y + PH + 85, name("lneinnerleft"));

        // Fixed captions.
        t.label(QStringLiteral("项目"), 100, y + 100, 1014.3, 280, head, CanvasAlign::Right);
        t.label(QStringLiteral("班级"), 115, y + 660, 931.5, 280, head, CanvasAlign::Left);
        t.label(QStringLiteral("小计"), 100, y + upper - 740, 1035, 420, head);
        t.label(QStringLiteral("累计"), 115, y + upper - 320, 931.5, 420, head);
        t.label(getVerticalText(QStringLiteral("班级前") + getChineseNum(X) + QStringLiteral("名")), 115, y + upper + 100,
                372.6, lowerRows, head);

        // Row lines and class labels.
        const int from = page * perPage, to = std::min(C, from + perPage);
        for (int i = from; i < to; ++i) {
            const int r = i - from;
            t.line(115, y + 940 + (r + 1) * hU, PW + 85, y + 940 + (r + 1) * hU);
            t.ruled(f.labels[i], 115, y + 940 + r * hU, kUpperLabelWidth, hU, head);
            t.line(487.6, y + upper + 100 + (r + 1) * hL, PW + 85, y + upper + 100 + (r + 1) * hL);
            t.ruled(f.labels[i], 487.6, y + upper + 100 + r * hL, kLowerLabelWidth, hL, head);
        }

        // Title cell, between the frame and the rule under it.
        t.ruled(bandTitleText(b.singleSubject, F), 1135, y + 100, PW - 1035, 280, head);

        // Band captions, column lines, counts and the class's names.
        if (C > 0) {
            for (int j = 0; j < B; ++j)
                t.caption(f.columns[j].caption, 1135 + j * wB, y + 380, wB, 560);
            for (int j = 1; j < B; ++j)
                t.line(1135 + j * wB, y + 380, 1135 + j * wB, y + upper + 100);
            for (int j = 1; j < X; ++j)
                t.line(1135 + j * wX, y + upper + 100, 1135 + j * wX, y + upper + 100 + lowerRows);
        }
        for (int i = from; i < to; ++i) {
            const int r = i - from;
            qint32 running = 0;
            for (int j = 0; j < B; ++j) {
                running += f.counts[i][j];
                const QString text = b.style2 ? QStringLiteral("%1/%2").arg(f.counts[i][j]).arg(running)
                                              : QString::number(f.counts[i][j]);
                t.ruled(text, 1135 + j * wB, y + 940 + r * hU, wB, hU, data);
            }
            for (int k = 0; k < X; ++k)
                t.names(f.names[i][k], 1135 + k * wX, y + upper + 100 + r * hL, wX, hL);
        }

        // Subtotals and running totals of the grade.
        qint32 total = 0;
        for (int j = 0; j < B; ++j) {
            total += f.sums[j];
            t.label(QString::number(f.sums[j]), 1135 + j * wB, y + upper - 740, wB, 420, data);
            t.label(QString::number(total), 1135 + j * wB, y + upper - 320, wB, 420, data);
        }

        if (!gradePage)
            layGradeRow(y + gradeTop, gradeRow);
    }

    // The grade's names alone on the last page, in its frame.
    void layGradePage()
    {
        const double y = classPages * span;
        t.table.pageBreakAt(y);
        if (t.lines)
            frameAt(y);
        t.line(1135, y + 110, 1135, y + PH + 85);
        t.line(472.6, y + 110, 472.6, y + PH + 85);
        layGradeRow(y + 100, PH);
    }

    // The grade's row of names from `top`, `height` high.
    void layGradeRow(double top, double height)
    {
        const RptTextStyle &head = s.headerStyle;
        t.ruled(getVerticalText(QStringLiteral("年级前") + getChineseNum(N) + QStringLiteral("名")), 115, top, 372.6,
                height, head, CanvasAlign::Center, CanvasVAlign::Top);
        t.ruled(getVerticalText(QStringLiteral("姓名")), 632.5, top, 372.6, height, head);
        for (int j = 1; j < N && C > 0; ++j)
            t.line(1135 + j * wN, top, 1135 + j * wN, top + height);
        for (int k = 0; k < N; ++k) {
            const ListInCell names = namesInCell(f.gradeNames[k], cappedFont(s.dataStyle), wN, height);
            CellStyle cell = CellStyle::of(s.dataStyle);
            cell.font = names.font;
            t.table.cell(names.text, 1135 + k * wN, top, wN, height, cell.wrapped(names.wrapped)).ListLines = true;
        }
    }

    // The frame of a further page, solid.
    void frameAt(double y)
    {
        RptLineStyle frame = s.outerLineStyle;
        frame.style = 1;
        t.table.box(100, y + 100, PW, PH, RuleStyle::of(frame));
    }

    ReportCanvas &m_rpt;
    const RptSettings &s;
    const BandSettings &b;
    const BandFigures &f;
    Table t;
    const double PW, PH, upper;
    const int C, B, X, N;
    const double wB, wX, wN;
    const float F;
    const double span = PH + 200; // the detail's stretch per page

    int perPage = 0, classPages = 1;
    bool gradePage = false;
    double gradeRow = 0, lowerRows = 0, hU = 0, hL = 0;
    double gradeTop = 0; // on the page, when the grade's row is at its foot
};

} // namespace

void buildFenShuduanRpt(ReportCanvas &rpt, const RptSettings &s, const BandSettings &b, const Progress &progress)
{
    layPageParts(rpt, s, bandPageTag(b.singleSubject, b.style2));
    // The values counted (a recount is a working value of this output).
    const BandCounter counter(s.exam(), bandFieldOf(s, b));
    progress.setValue(2);
    const BandFigures figures = BandFigures::of(s, b, counter, progress);
    BandSheet sheet(rpt, s, b, figures);
    tagPageCount(rpt, sheet.pages());
    sheet.layOut();
    progress.setValue(0);
}

QVector<BandColumn> eachSubRowsOf(const EachSubSettings &e, const QString &subject)
{
    return subjectBandRows(e.dengCha ? e.steps : BandList::ofRows(getSinSubShuduanEx(subject)), e.tenths);
}

namespace {

// The class columns of the per-subject report start at the rule right of
// the band captions, so that 小计 shrunk to its half-column never runs
// across that rule.
constexpr double kClassesLeft = 1642;
// The subjects' column of the table of every subject: its names between the
// frame and the rule right of them, so that a name leaning on its right
// (a slanted face) stays clear of that rule.
constexpr double kSubjectRule = 400;
constexpr double kSubjectCellWidth = kSubjectRule - 130;

// Every subject's rows, highest scores first, and its counts in them by
// class and in all.
struct SubjectBlocks {
    QVector<QVector<BandColumn>> rowsOf;
    QVector<SubjectBandCounts> countsOf;

    static SubjectBlocks of(const RptSettings &s, const EachSubSettings &e, const Progress &progress)
    {
        SubjectBlocks out;
        const Exam exam = s.exam();
        const int m = int(s.subjects.size());
        for (int i = 0; i < m; ++i) {
            progress.setValue(m == 1 ? 100.0 : 100.0 * i / m);
            out.rowsOf << eachSubRowsOf(e, s.subjects[i]);
            out.countsOf << subjectBandCounts(exam, s.subjects[i], s.classes, out.rowsOf[i]);
        }
        return out;
    }

    // Each count and running count of row k of subject i, with the class
    // column it stands in (the classes, then 合计).
    template <class Visit> void forEachCount(int i, int k, Visit visit) const
    {
        for (int j = 0; j < int(countsOf[i].counts[k].size()); ++j)
            visit(j, QString::number(countsOf[i].counts[k][j]), QString::number(countsOf[i].running[k][j]));
    }
};

// How wide a class's column is: its share of the page, unless its counts
// would be narrower than their texts at the smallest size; then the table
// continues on further pages by columns, the captions on each.
TableColumns eachSubColumns(const RptSettings &s, const SubjectBlocks &blocks)
{
    const int n = int(s.classes.size());
    ColumnsNeed wide;
    for (const QString &caption : {QStringLiteral("小计"), QStringLiteral("累计")})
        wide.note(s.dataStyle.font, caption, 0.5);
    for (int j = 0; j < n; ++j)
        wide.note(s.dataStyle.font, bandClassLabel(s.classes[j], s.chineseClsName));
    for (int i = 0; i < int(blocks.rowsOf.size()); ++i)
        for (int k = 0; k < int(blocks.rowsOf[i].size()); ++k)
            blocks.forEachCount(i, k, [&](int, const QString &count, const QString &running) {
                wide.note(s.dataStyle.font, count, 0.5);
                wide.note(s.dataStyle.font, running, 0.5);
            });
    const double PW = s.printWidth;
    return TableColumns::fit(n + 1, (PW + 100 - kClassesLeft) / (n + 1), kClassesLeft - 100, PW, wide.least);
}

// How many subjects a page holds: all of them, unless a subject's rows
// would come out lower than their texts at the smallest size; then the
// subjects go fewer to a page under the headings repeated. W: a class's
// column.
int subjectsPerPage(const RptSettings &s, const SubjectBlocks &blocks, double W)
{
    const double PH = s.printHeight;
    const int m = int(s.subjects.size());
    double most = 0; // the height the neediest subject's block asks for
    bool tooLow = false;
    for (int i = 0; i < m; ++i) {
        const int r = int(blocks.rowsOf[i].size());
        if (r == 0)
            continue;
        RowsNeed need;
        need.note(s.dataStyle.font, getVerticalText(s.subjects[i]), kSubjectCellWidth, r);
        for (int k = 0; k < r; ++k) {
            need.note(s.dataStyle.font, blocks.rowsOf[i][k].caption, 1242);
            blocks.forEachCount(i, k, [&](int, const QString &count, const QString &running) {
                need.note(s.dataStyle.font, count, W / 2);
                need.note(s.dataStyle.font, running, W / 2);
            });
        }
        most = std::max(most, need.least * r);
        tooLow = tooLow || (PH - 560) / m / r + 0.5 < need.least;
    }
    return tooLow ? std::clamp(int((PH - 560) / most), 1, m) : m;
}

// The frame, the fixed rules and the corner's captions, on a table TW wide.
void layEachSubFrame(ReportCanvas &rpt, Table &t, const RptSettings &s, double TW)
{
    const double PH = s.printHeight;
    if (t.lines) {
        addFrameShape(rpt, s);
        rpt.Detail().shape(QStringLiteral("ShapeWaiKuang"))->Width = TW;
    }
    t.line(120, 660, TW + 80, 660);
    t.line(1642, 380, TW + 80, 380);
    t.line(kSubjectRule, 120, kSubjectRule, PH + 80);
    t.line(1642, 120, 1642, PH + 80);
    t.label(getVerticalText(QStringLiteral("科目")), 130, 50, kSubjectCellWidth, 560, s.dataStyle, CanvasAlign::Center,
            CanvasVAlign::Bottom);
    t.label(QStringLiteral("分数段"), 380, 100, 1242, 560, s.dataStyle);
}

// A column per class and one for 合计, W wide, each its 小计 and 累计.
void layClassHeadings(Table &t, const RptSettings &s, double W)
{
    const double PH = s.printHeight;
    const int n = int(s.classes.size());
    for (int j = 0; j <= n; ++j) {
        const double x = kClassesLeft + j * W;
        if (j >= 1)
            t.line(x, 120, x, PH + 100);
        t.line(x + W / 2, 400, x + W / 2, PH + 80);
        // Between the class's rules, with air beside it.
        const QString label = j == n ? QStringLiteral("合计") : bandClassLabel(s.classes[j], s.chineseClsName);
        CanvasLabel &heading = t.label(label, x, 100, W, 280, s.dataStyle);
        heading.Font = clearOfRules(heading.Font, label, W, 280);
        t.label(QStringLiteral("小计"), x, 380, W / 2, 280, s.dataStyle);
        t.label(QStringLiteral("累计"), x + W / 2, 380, W / 2, 280, s.dataStyle);
    }
}

// Subject i's rows from `top` in a block S high, on a table TW wide.
void laySubjectRows(Table &t, const RptSettings &s, const SubjectBlocks &blocks, int i, double top, double S, double W,
                    double TW)
{
    const QVector<BandColumn> &rows = blocks.rowsOf[i];
    const int r = int(rows.size());
    if (r == 0)
        return;
    const double R = S / r;
    for (int k = 0; k < r; ++k) {
        const double y = top + k * R;
        if (k < r - 1)
            t.line(400, y + R, TW + 80, y + R);
        t.ruled(rows[k].caption, 400, y, 1242, R, s.dataStyle);
        blocks.forEachCount(i, k, [&](int j, const QString &count, const QString &running) {
            t.ruled(count, kClassesLeft + j * W, y, W / 2, R, s.dataStyle);
            t.ruled(running, kClassesLeft + j * W + W / 2, y, W / 2, R, s.dataStyle);
        });
    }
}

} // namespace

void buildEachSubFenBuRpt(ReportCanvas &rpt, const RptSettings &s, const EachSubSettings &e, const Progress &progress)
{
    const double PW = s.printWidth, PH = s.printHeight;
    layPageParts(rpt, s, QStringLiteral("(表二十七.样式①)共 1 页"));

    const int n = int(s.classes.size()), m = int(s.subjects.size());
    if (n == 0 || m == 0)
        return; // the dialog's check asks for both
    const SubjectBlocks blocks = SubjectBlocks::of(s, e, progress);
    const TableColumns cols = eachSubColumns(s, blocks);
    const double W = cols.width;
    const double TW = cols.pages > 1 ? kClassesLeft - 100 + (n + 1) * W : PW; // the table's width
    const int perPage = subjectsPerPage(s, blocks, W);
    const int pages = (m + perPage - 1) / perPage;
    const double S = (PH - 560) / perPage;
    const double span = PH + 200; // the detail's stretch per page

    Table t{CanvasTable(rpt.Detail()), s, !s.omitFrameShape, false};
    layEachSubFrame(rpt, t, s, TW);
    for (int i = 0; i < m; ++i) {
        const double top = i / perPage * span + 660 + i % perPage * S;
        t.line(120, top, TW + 80, top);
        t.ruled(getVerticalText(s.subjects[i]), 130, top, kSubjectCellWidth, S, s.dataStyle);
        if (i == 0)
            layClassHeadings(t, s, W);
        laySubjectRows(t, s, blocks, i, top, S, W, TW);
    }
    // The frame and headings of the first page on each further one.
    for (int p = 1; p < pages; ++p) {
        t.table.repeatLower(p * span, [&](const CanvasControl &c) {
            const double top = CanvasTable::extent(c).first;
            return top < 660 - 0.5;
        });
        t.table.pageBreakAt(p * span);
    }
    tagPageCount(rpt, pages);
    if (cols.pages > 1)
        tagPageTotal(rpt,
                     continueByColumns(rpt.Detail(), cols, {kClassesLeft, kClassesLeft + (n + 1) * W, pages * span}));
    progress.setValue(0);
}
