// The education-office table on the report canvas: one page where the page
// holds it, every cell a label placed in the Detail section.
#include "OfficeReport.h"

#include "core/ExamRows.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"
#include "platform/canvas/CanvasPainter.h"

#include <algorithm>

namespace {

struct Cells {
    CanvasTable table;
    const RptSettings &s;
    double dy = 0; // the page's offset on the detail

    // A cell centred both ways; caption cells draw a font above 20 points
    // at 10, data cells at 9.
    void caption(const QString &text, double left, double top, double width, double height)
    {
        cell(text, left, top, width, height, s.headerStyle, 10);
    }
    void data(const QString &text, double left, double top, double width, double height)
    {
        cell(text, left, top, width, height, s.dataStyle, 9);
    }
    void cell(const QString &text, double left, double top, double width, double height, const RptTextStyle &style,
              double cappedSize)
    {
        CellStyle c = CellStyle::of(style);
        if (c.font.Size > 20)
            c.font.Size = cappedSize;
        table.cell(text, left, top + dy, width, height, c);
    }
    // Only the first page's lines keep their names.
    void line(double x1, double y1, double x2, double y2, const QString &name = QString())
    {
        table.rule(x1, y1 + dy, x2, y2 + dy, RuleStyle::styleAndColour(s.innerLineStyle), dy > 0 ? QString() : name);
    }
};

const QString kFillerCaption = QStringLiteral("填报人"), kDateCaption = QStringLiteral("填报日期");

QString styleTag(int style)
{
    switch (style) {
    case 1:
        return QStringLiteral("(表十.样式②累计) 共 1 页");
    case 2:
        return QStringLiteral("(表十.样式③小计/累计) 共 1 页");
    default:
        return QStringLiteral("(表十.样式①小计) 共 1 页");
    }
}

// The pages the band columns take and the form's width: the printable
// width or, without a page width, more.
struct BandColumns {
    int pages = 1;
    double width = 0;
};

// How many pages the band columns take: as wide as their captions and counts
// at the smallest size; where the page cannot hold them all, the form
// continues on further pages by band columns, the subjects, their
// statistics and the filler row on every page. A page that cannot hold one
// band column beside the fixed ones is refused. A sheet or a text file has
// no page width: its form is one page as wide as all its band columns need.
BandColumns officeBandColumns(const RptSettings &s, const ShangJiaoExtras &x, const OfficeFigures &f)
{
    const double W = s.printWidth;
    const int Ns = int(f.subjectBands.size()), Nt = int(f.totalBands.size());
    const CanvasFont dataFont = CellStyle::of(s.dataStyle).font;
    ColumnsNeed subjectNeed, totalNeed;
    for (const OfficeBand &band : f.subjectBands)
        subjectNeed.note(dataFont, band.subjectCaption);
    for (const OfficeSubjectRow &row : f.rows) {
        qint32 sum = 0;
        for (int k = 0; k < Ns; ++k) {
            sum += row.bandCounts[k];
            subjectNeed.note(dataFont, shangJiaoBandCell(x.style, row.bandCounts[k], sum));
        }
    }
    qint32 all = 0;
    for (int k = 0; k < Nt; ++k) {
        all += f.totalCounts[k];
        totalNeed.note(dataFont, f.totalBands[k].totalCaption);
        totalNeed.note(dataFont, QString::number(all));
    }
    checkPrintArea(s, {std::max(5400 + subjectNeed.least, 1800 + totalNeed.least), 0,
                       QStringLiteral("表格两侧的栏目和一个分数段")});
    const auto pagesFor = [](int count, double room, double least) {
        const int fit = least > 0 ? std::max(1, int(room / least)) : std::max(1, count);
        return (count + fit - 1) / fit;
    };
    if (NoPageWidth::active())
        return {1, std::max({W, 5400 + Ns * subjectNeed.least, 1800 + Nt * totalNeed.least})};
    return {std::max({1, pagesFor(Ns, W - 5400, subjectNeed.least), pagesFor(Nt, W - 1800, totalNeed.least)}), W};
}

// The filler row: 学校, the school, 填报人, the filler's name, 填报日期 and
// the date share the width; the school's and the name's boxes take what the
// four fixed ones leave, 0.4 and 0.6 of the width less 4800 (the name's box
// 3600 less). On a page under 10,800 twips that left the name's box no width
// and 填报人 over 填报日期: there, and wherever the name's box is too narrow
// for the name, it takes what it needs from the school's box, at most half
// of the two unless the school needs less. On a narrower page still (B5
// upright) the boxes of 填报人 and 填报日期 give up what their captions do
// not need, so that the school and the name print in boxes of their own size.
struct FillerRow {
    QString school;
    double fillerCaptionW = 1800, dateCaptionW = 1800;
    double nameWidth = 0, filler = 0, dateCaptionLeft = 0;
};

FillerRow fillerRow(const RptSettings &s, const QString &tianBaoRen)
{
    const double W = s.printWidth;
    CellStyle captionStyle = CellStyle::of(s.headerStyle);
    if (captionStyle.font.Size > 20)
        captionStyle.font.Size = 10;
    FillerRow r;
    r.school = loadSchool().name;
    const auto textWidth = [&](const QString &text) {
        return text.isEmpty() ? 0.0 : paintedTextWidth(captionStyle.font, text) + 60;
    };
    const double wanted = textWidth(tianBaoRen), schoolWanted = textWidth(r.school);
    double room = W - 4800 - r.fillerCaptionW - r.dateCaptionW;
    if (room < schoolWanted + wanted) {
        const double spare1 = std::max(0.0, 1800 - textWidth(kFillerCaption) - 60);
        const double spare2 = std::max(0.0, 1800 - textWidth(kDateCaption) - 60);
        const double take = std::min(spare1 + spare2, schoolWanted + wanted - std::max(0.0, room));
        if (take > 0) {
            r.fillerCaptionW -= take * spare1 / (spare1 + spare2);
            r.dateCaptionW -= take * spare2 / (spare1 + spare2);
        }
        room = W - 4800 - r.fillerCaptionW - r.dateCaptionW;
    }
    room = std::max(0.0, room);
    r.nameWidth = 0.6 * (W - 4800) - 3600;
    if (r.fillerCaptionW < 1800 || r.nameWidth < wanted || r.nameWidth < 0)
        r.nameWidth = std::min(std::max(wanted, 0.0), std::max(room / 2, room - schoolWanted));
    r.filler = room - r.nameWidth;
    r.dateCaptionLeft = W - 2900 - r.dateCaptionW;
    return r;
}

// The frame's rules, the filler row, the header block, the total block's
// captions and the grade column: what every page of the form prints.
void layFixedParts(Cells &t, const RptSettings &s, const ShangJiaoExtras &x, const OfficeFigures &f, const FillerRow &r)
{
    const double W = s.printWidth, H = s.printHeight;
    t.line(115, 660, W + 85, 660, QStringLiteral("lneTop"));
    t.line(115, 1780, W + 85, 1780, QStringLiteral("lne2Top"));
    t.line(2515, 1080, W - 2900, 1080, QStringLiteral("lne3Top"));
    t.line(115, H - 1020, W + 85, H - 1020, QStringLiteral("bottomline"));
    t.line(715, H - 180, W + 85, H - 180);
    t.line(715, H - 460, W + 85, H - 460);
    t.line(715, 660, 715, H + 100);
    t.line(1915, 100, 1915, H + 100);
    t.line(2515, 660, 2515, H - 1020);
    t.line(W - 2900, 100, W - 2900, H - 1020);
    for (int i = 4; i >= 1; --i)
        t.line(W + 100 - 600 * i, 660, W + 100 - 600 * i, H - 1020);
    t.line(r.filler + 1900, 100, r.filler + 1900, 660);
    t.line(r.filler + 1900 + r.fillerCaptionW, 100, r.filler + 1900 + r.fillerCaptionW, 660);
    t.line(r.dateCaptionLeft, 100, r.dateCaptionLeft, 660);

    // The filler row.
    t.caption(QStringLiteral("学校"), 100, 100, 1800, 560);
    t.caption(r.school, 1900, 100, r.filler, 560);
    t.caption(kFillerCaption, r.filler + 1900, 100, r.fillerCaptionW, 560);
    t.caption(x.tianBaoRen, r.filler + 1900 + r.fillerCaptionW, 100, r.nameWidth, 560);
    t.caption(kDateCaption, r.dateCaptionLeft, 100, r.dateCaptionW, 560);
    t.caption(x.tianBaoDate, W - 2900, 100, 3000, 560);

    // The header block.
    const auto vertical = [&](const char16_t *text, double left, double top, double width, double height) {
        t.caption(getVerticalText(QString::fromUtf16(text)), left, top, width, height);
    };
    vertical(u"年  级", 100, 560, 600, 1120);
    vertical(u"统考科目", 700, 560, 1200, 1120);
    vertical(u"统考人数", 1900, 560, 600, 1120);
    t.caption(QStringLiteral("分数段分布人数"), 2500, 660, W - 5400, 420);
    vertical(u"最高分", W - 2900, 560, 600, 1120);
    vertical(u"平均分", W - 2300, 560, 600, 1120);
    vertical(u"及格率", W - 1700, 560, 600, 1120);
    vertical(u"优良率", W - 1100, 560, 600, 1120);
    vertical(u"优秀率", W - 500, 560, 600, 1120);
    vertical(u"总 分", 100, H - 1120, 600, 1120);

    // The total block's captions and the grade column.
    t.data(singleText(f.fullMark) + QStringLiteral("分"), 700, H - 1020, 1200, 560);
    t.data(QStringLiteral("小计"), 700, H - 460, 1200, 280);
    t.data(QStringLiteral("累计"), 700, H - 180, 1200, 280);
    // The grade stands down its column where the rows leave it the height,
    // else across it.
    const QString grade = getVerticalText(s.gradeName);
    CellStyle gradeStyle = CellStyle::of(s.headerStyle);
    if (gradeStyle.font.Size > 20)
        gradeStyle.font.Size = 10;
    if (TableRows::lowestCell(gradeStyle.font, grade, 600) <= H - 2800) {
        t.caption(grade, 100, 1780, 600, H - 2800);
    } else {
        gradeStyle.font = clearOfRules(gradeStyle.font, s.gradeName, 600, H - 2800);
        t.table.cell(s.gradeName, 100, 1780 + t.dy, 600, H - 2800, gradeStyle);
    }
}

} // namespace

void buildShangJiaoRpt(ReportCanvas &rpt, const RptSettings &page, const ShangJiaoExtras &x, const Progress &progress)
{
    layoutPageTitles(rpt, page, styleTag(x.style), 0, page.printWidth);

    progress.setValue(10);
    const OfficeFigures f = countShangJiao(page, x, {10, 30, 70, 30, 40, 30}, progress);
    const int n = int(f.rows.size());
    const int Ns = int(f.subjectBands.size()), Nt = int(f.totalBands.size());
    const BandColumns bands = officeBandColumns(page, x, f);
    const int bandPages = bands.pages;
    // The form as wide as its band columns make it.
    RptSettings s = page;
    s.printWidth = bands.width;
    const double W = s.printWidth, H = s.printHeight;
    // The subjects share the rows' part of the page; where their rows would
    // be lower than their texts need, they continue on further pages, each
    // printing the whole form around its rows.
    RowsNeed need;
    CellStyle dataStyle = CellStyle::of(s.dataStyle);
    if (dataStyle.font.Size > 20)
        dataStyle.font.Size = 9;
    for (const OfficeSubjectRow &row : f.rows) {
        need.note(dataStyle.font, row.subject, 1200);
        need.note(dataStyle.font, QString::number(row.candidates), 600);
        for (const QString &stat :
             {row.excellentRate, row.goodRate, row.passRate, row.average, singleText(row.highest)})
            need.note(dataStyle.font, stat, 600);
        const double bandWidth = (W - 5400) / std::max(1, (Ns + bandPages - 1) / bandPages);
        qint32 sum = 0;
        for (int k = 0; k < Ns; ++k) {
            sum += row.bandCounts[k];
            need.note(dataStyle.font, shangJiaoBandCell(x.style, row.bandCounts[k], sum), bandWidth);
        }
    }
    const TableRows fit = TableRows::fitTo(n, n > 0 ? (H - 2800) / n : 0, 0, H - 2800, need.least);
    const int rowPages = fit.pages, perPage = std::max(1, fit.rowsPerPage);
    const double rowH = n > 0 ? (H - 2800) / std::min(n, perPage) : 0;
    const int pages = bandPages * rowPages;
    // The bands dealt evenly over the pages of bands: page p holds [first(p), first(p + 1)).
    const auto first = [bandPages](int count, int p) { return count * p / bandPages; };
    const double span = H + 200; // the detail's stretch per page
    tagPageCount(rpt, pages);

    // The frame and the fixed lines.
    addFrameShape(rpt, s);
    const CanvasShape *frame = rpt.Detail().shape(QStringLiteral("ShapeWaiKuang"));

    Cells t{CanvasTable(rpt.Detail()), s};
    const FillerRow filler = fillerRow(s, x.tianBaoRen);
    // Each page of band columns prints the whole form around its bands.
    for (int page = 0; page < pages; ++page) {
        const int p = page / rowPages;
        // The subjects of this page.
        const int r0 = page % rowPages * perPage, rEnd = std::min(n, r0 + perPage);
        t.dy = page * span;
        if (page > 0) {
            t.table.pageBreakAt(t.dy);
            if (frame) {
                CanvasShape &copy = rpt.Detail().addShape() = *frame;
                copy.Name.clear();
                copy.Top += t.dy;
            }
        }
        layFixedParts(t, s, x, f, filler);

        // A row per subject: name, candidates and the five statistics.
        for (int i = r0; i < rEnd; ++i) {
            const OfficeSubjectRow &row = f.rows[i];
            const double top = 1780 + (i - r0) * rowH;
            t.data(row.subject, 715, top, 1200, rowH);
            t.line(715, top, W + 85, top);
            t.data(QString::number(row.candidates), 1915, top, 600, rowH);
            const QString stats[] = {row.excellentRate, row.goodRate, row.passRate, row.average,
                                     singleText(row.highest)};
            for (int j = 1; j <= 5; ++j)
                t.data(stats[j - 1], W + 100 - 600 * j, top, 600, rowH);
        }

        // The band columns stand between their rules, 15 twips right of their
        // share, the last one ending at the frame or the statistics' rule, so
        // that a caption shrunk to its cell never reaches across a rule.
        const int s0 = first(Ns, p), sEnd = first(Ns, p + 1), t0 = first(Nt, p), tEnd = first(Nt, p + 1);
        const double Ws = (W - 5400) / std::max(1, sEnd - s0), Wt = (W - 1800) / std::max(1, tEnd - t0);
        const auto subjectBandLeft = [&](int k) { return (k - 1 - s0) * Ws + 2515; };
        const auto subjectBandWidth = [&](int k) { return k == sEnd ? Ws - 15 : Ws; };
        const auto totalBandLeft = [&](int k) { return (k - 1 - t0) * Wt + 1915; };
        const auto totalBandWidth = [&](int k) { return k == tEnd ? Wt - 15 : Wt; };

        // The subject band columns.
        for (int k = s0 + 1; k <= sEnd; ++k) {
            if (k >= s0 + 2)
                t.line(subjectBandLeft(k), 1080, subjectBandLeft(k), H - 1020);
            t.data(f.subjectBands[k - 1].subjectCaption, subjectBandLeft(k), 1080, subjectBandWidth(k), 700);
        }

        // The total block: per band and running, whatever the style.
        qint32 running = 0;
        for (int k = 1; k <= tEnd; ++k) {
            const qint32 count = f.totalCounts[k - 1];
            running += count;
            if (k <= t0)
                continue;
            const double left = totalBandLeft(k), width = totalBandWidth(k);
            if (k >= t0 + 2)
                t.line(left, H - 1020, left, H + 100);
            t.data(f.totalBands[k - 1].totalCaption, left, H - 1020, width, 560);
            t.data(QString::number(count), left, H - 460, width, 280);
            t.data(QString::number(running), left, H - 180, width, 280);
        }

        // The subjects' band counts in the chosen style.
        for (int i = r0; i < rEnd; ++i) {
            const OfficeSubjectRow &row = f.rows[i];
            const double top = 1780 + (i - r0) * rowH;
            qint32 sum = 0;
            for (int k = 1; k <= sEnd; ++k) {
                sum += row.bandCounts[k - 1];
                if (k > s0)
                    t.data(shangJiaoBandCell(x.style, row.bandCounts[k - 1], sum), subjectBandLeft(k), top,
                           subjectBandWidth(k), rowH);
            }
        }
    }
    progress.setValue(0);
}
