#include "RoomPrintouts.h"

#include "DeskSeats.h"
#include "KaoShiPaiLie.h"
#include "RoomCanvasParts.h"

#include "core/ExamKey.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The lowest desk row of the seating chart: its frame keeps as much height
// as the 140-twip gap under it; lower rows collapse into stacked lines.
constexpr int kDeskRowLeast = 280;

int at(const QString &field)
{
    return int(roomRowFields().indexOf(field));
}

// The rows of one room of the grade's rooms, in seat order.
std::vector<QVariantList> roomSeats(const RptSettings &s, qint32 room)
{
    return roomRows(s, QStringLiteral("GradeID"), QStringLiteral("KaoShiIndex"), room, QStringLiteral("[KSNum] ASC,"));
}

// Air between a number and the next text or rule, as the canvas keeps it.
constexpr double kNumberAir = 40;

// A caption and the widest of the room's numbers after it on one line, in
// one size: the largest up to the font's at which both fit `room` twips,
// the smallest print at least. An admission number may run to 19
// characters (a letter and 18 digits), so the line is measured on the
// numbers it prints, not on a width kept for a short one.
struct NumberLine {
    QString caption;
    CanvasFont font;
    double captionWidth = 0;
    double numberWidth = 0; // the widest number with its air either side
    bool fits = true;
    int longestRow = -1; // the row of the widest number, -1 for none
    QString longest;
};

NumberLine numberLine(const QString &caption, const CanvasFont &font, const std::vector<QVariantList> &rows,
                      const QString &field, double room)
{
    NumberLine line;
    line.caption = caption;
    line.font = font;
    const int column = int(roomRowFields().indexOf(field));
    double widest = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString text = roomCellText(rows[k].value(column));
        const double w = paintedTextWidth(font, text);
        if (w > widest) {
            widest = w;
            line.longest = text;
            line.longestRow = int(k);
        }
    }
    const double floor = std::min(font.Size, kSmallestTextPoints);
    for (double points = font.Size;; points = std::max(floor, points - 0.25)) {
        line.font.Size = points;
        line.captionWidth = caption.isEmpty() ? 0 : paintedTextWidth(line.font, caption) + 10;
        line.numberWidth = line.longest.isEmpty() ? 0 : paintedTextWidth(line.font, line.longest) + 2 * kNumberAir;
        line.fits = line.captionWidth + line.numberWidth <= room + 0.5;
        if (line.fits || points <= floor || !(points > 0))
            break;
    }
    return line;
}

// The field a printout's number line shows and its caption.
QString numberField(const RoomListSettings &r)
{
    return r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum");
}

// What a number that no size fits on its line is refused with: the
// student it belongs to, and what would mend it, the seat number, which is
// short, instead of the admission number, or a shorter number. `where`
// names the printout's place for it ("考试证的“准考号:”之后").
QString numberTooLong(const NumberLine &line, const std::vector<QVariantList> &rows, bool useZkh, const QString &where)
{
    const QVariantList &row = rows[size_t(std::max(0, line.longestRow))];
    const QString student = roomCellText(row.value(at(QStringLiteral("cls")))) + QStringLiteral("班")
                            + roomCellText(row.value(at(QStringLiteral("num")))) + QStringLiteral("号")
                            + roomCellText(row.value(at(QStringLiteral("stname"))));
    const QString number = line.longest.size() > 24 ? line.longest.left(24) + QStringLiteral("…") : line.longest;
    return QStringLiteral("%1放不下%2的%3“%4”，最小的字号也放不下。%5")
        .arg(where, student, useZkh ? QStringLiteral("准考号") : QStringLiteral("座位号"), number,
             useZkh ? QStringLiteral("请不勾选“使用准考号”改印座位号，或把这个准考号改短。")
                    : QStringLiteral("请把这个座位号改短。"));
}

// On an item of a fixed size (a card, a desk label) no page setting mends it.
[[noreturn]] void refuseNumber(const NumberLine &line, const std::vector<QVariantList> &rows, bool useZkh,
                               const QString &where)
{
    throw AppError(numberTooLong(line, rows, useZkh, where));
}

// On a desk of the seating chart, which is as wide as the page shares out,
// a wider page may: the dialog tries its settings first.
[[noreturn]] void refuseNumberOnPage(const RptSettings &s, const NumberLine &line,
                                     const std::vector<QVariantList> &rows, bool useZkh, const QString &where)
{
    refuseTextTooWide(s,
                      QStringLiteral("%1%2“%3”").arg(where, useZkh ? QStringLiteral("准考号") : QStringLiteral("座位号"),
                                                    line.longest),
                      numberTooLong(line, rows, useZkh, where));
}

} // namespace

QString twoDigitRoom(qint32 room)
{
    return room < 0 ? QStringLiteral("-") + QString::number(-qint64(room)).rightJustified(2, QLatin1Char('0'))
                    : QString::number(room).rightJustified(2, QLatin1Char('0'));
}

QString roomHeading(qint32 room, const QString &place)
{
    return QStringLiteral("  第") + twoDigitRoom(room) + QStringLiteral("考场   ") + place;
}

QString withoutDeskMessage(qint32 room, const QStringList &students)
{
    return QStringLiteral("第") + QString::number(room) + QStringLiteral("考场有") + QString::number(students.size()) +
           QStringLiteral("名学生没有画入座位表（超出该考场的桌椅排列）：\n") + students.join(QLatin1Char('\n'));
}

int itemsAcross(double printWidth, double itemWidth)
{
    const double n = std::floor(printWidth / itemWidth);
    return n >= 1 ? int(std::min(n, 1000.0)) : 1;
}

namespace {

// Where a desk's number line stands: under the class and number, left of
// the name; across the desk under both; or across it with the caption above
// the number.
enum class NumberPlace { Half, Across, Stacked };

// One room's seating chart before it is laid out: its students, its desks,
// and the places the number's line fits on a desk.
struct SeatingPlan {
    RptSettings s;                   // the room's heading becomes the subtitle
    std::vector<QVariantList> rows;  // the room's students in seat order
    QVector<DeskPlace> desks;        // in seat order
    int m = 8;                       // desks in the longest column
    int columns = 1;                 // columns of desks
    double W = 0;                    // a column's width: the page's share, or less (chooseArrangement)
    double indent = 0;               // the columns' offset, centring them where narrower than the page
    QString field;                   // the number printed: seat or admission number
    QString numberCaption;           // "准考号:" or "座位号:"
    NumberLine stacked;              // the number alone across the desk
    std::vector<NumberPlace> places; // the first preferred
    double line = 0;                 // a line of the smallest print
};

// The room's students and the desks of its stored layout.
SeatingPlan readSeatingPlan(const RptSettings &settings, const RoomListSettings &r)
{
    SeatingPlan p;
    p.s = settings;
    p.rows = roomSeats(settings, r.room);
    QString layout = getKaoShiPaiLie(qint16(std::clamp<qint32>(r.room, -32768, 32767)), settings.schoolYear,
                                     settings.semester, settings.examType, settings.gradeName);
    QVector<qint16> columns;
    parseKaoShiPaiLie(columns, layout);
    const int longest = maxOfIntArray(columns);
    p.m = longest > 0 ? longest : 8;
    p.desks = deskSeatOrder(columns, r.sOrder);
    p.columns = std::max<int>(1, int(columns.size()));
    p.W = settings.printWidth / p.columns;
    return p;
}

// The students who have a desk.
std::vector<QVariantList> seatedRows(const SeatingPlan &p)
{
    return {p.rows.begin(), p.rows.begin() + std::min<qsizetype>(p.desks.size(), p.rows.size())};
}

// The number's line, "准考号:" and the number, stands under the class and
// number, left of the name. Where the room's widest number does not fit
// there at the smallest print, the line takes the desk's whole width under
// the class and the name, and where it does not fit that either, the
// caption stands above the number; none where the number alone is wider
// than a desk p.W wide. The stacked place's size is the one that holds the
// room's widest number.
void fitNumberLine(SeatingPlan &p)
{
    const std::vector<QVariantList> seated = seatedRows(p);
    const CanvasFont dataFont = CellStyle::of(p.s.dataStyle).font;
    p.places.clear();
    if (numberLine(p.numberCaption, dataFont, seated, p.field, 0.5 * p.W - 70 - kCellAir).fits)
        p.places.push_back(NumberPlace::Half);
    if (numberLine(p.numberCaption, dataFont, seated, p.field, p.W - 140 - kCellAir).fits)
        p.places.push_back(NumberPlace::Across);
    p.stacked = numberLine(QString(), dataFont, seated, p.field, p.W - 140 - kCellAir);
    if (p.stacked.fits)
        p.places.push_back(NumberPlace::Stacked);
}

// The number printed and its places on the page's desks; where the number
// alone is wider than a desk, the page is too narrow for it.
void placeNumberLine(SeatingPlan &p, const RoomListSettings &r)
{
    p.field = numberField(r);
    p.numberCaption = r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:");
    fitNumberLine(p);
    if (p.places.empty())
        refuseNumberOnPage(p.s, p.stacked, seatedRows(p), r.useZkh, QStringLiteral("座位表的桌子上"));
}

// A desk holds a line of the smallest print in its upper part (0.4 of it,
// above the rule; half of it where the number's line goes across) and the
// number's line (or its two lines), centred in the part below, clear of the
// desk's frame 140 twips above the next desk.
double deskLeast(const SeatingPlan &p, NumberPlace place)
{
    const double least = kDeskRowLeast, line = p.line;
    if (place == NumberPlace::Half)
        return std::max({least, line / 0.4, 2 * line, (line / 2 + 140) / 0.35});
    if (place == NumberPlace::Across)
        return std::max({least, 2 * line, 2 * (line + 140)});
    return std::max({least, line / 0.4, (2 * line + 140) / 0.6});
}

// The number's line at `place` and `perPage` rows of desks a page; rows past
// them continue on further pages, the lectern above each.
struct Arrangement {
    NumberPlace place;
    int perPage;
};

// Where the desks of an arrangement go, and what they are drawn with.
struct DeskGrid {
    NumberPlace place;
    int perPage;
    double H;     // a desk row's height
    double span;  // the detail's stretch per page
    bool across;  // the number's line across the desk
    double upper; // the upper part's height: class and number, and the name beside them when across
    CellStyle data;
};

// The lectern at the top of every page.
void layLecterns(ReportCanvas &canvas, const CanvasTable &t, const RptSettings &s, int pages, double span)
{
    const double PW = s.printWidth;
    if (pages > 1)
        tagPageCount(canvas, pages);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            t.pageBreakAt(page * span);
        t.box(PW / 2 - 1552.5, page * span + 100, 3105, 840, RuleStyle::of(s.outerLineStyle)).Shape =
            CanvasShapeType::RoundRect;
        t.cell(QStringLiteral("讲台"), PW / 2 - 1552.5, page * span + 100, 3105, 840, CellStyle::of(s.headerStyle));
    }
}

// A student's texts on the desk whose top left corner is (x0, y0).
void layStudent(const CanvasTable &t, const SeatingPlan &p, const DeskGrid &g, const QVariantList &row, double x0,
                double y0)
{
    const double W = p.W, H = g.H, upper = g.upper;
    const QString cls = roomCellText(row[at(QStringLiteral("cls"))]);
    const QString num = roomCellText(row[at(QStringLiteral("num"))]);
    const QString number = roomCellText(row[at(p.field)]);
    const QString clsText = cls.isEmpty() ? QString() : cls + QStringLiteral("班");
    const QString numText = num.isEmpty() ? QString() : num + QStringLiteral("号");
    const CanvasFont dataFont = CellStyle::of(p.s.dataStyle).font;
    const auto oneLine = [&](const QString &text, double width) {
        return text.isEmpty() || paintedTextWidth(dataFont, text) <= width - kCellAir + 0.5;
    };
    if (oneLine(clsText, 0.25 * W - 35) && oneLine(numText, 0.25 * W - 56)) {
        // The class ends and the number starts at the desk's quarter.
        t.cell(clsText, x0, y0, 0.25 * W - 35, upper, CellStyle::of(p.s.dataStyle, CanvasAlign::Right));
        t.cell(numText, x0 + 0.25 * W - 35, y0, 0.25 * W - 56, upper, CellStyle::of(p.s.dataStyle, CanvasAlign::Left));
    } else {
        // A class or number too wide for its quarter would wrap there, the
        // digits of both side by side ("235" over "班号"): the two go in one
        // box, which wraps them, if at all, in their order.
        t.cell(clsText + numText, x0, y0, 0.5 * W - 91, upper, CellStyle::of(p.s.dataStyle, CanvasAlign::Center));
    }
    if (g.place == NumberPlace::Stacked && !number.isEmpty()) {
        // Caption and number in the one size that holds the room's widest
        // number across the desk.
        const double half = (H - 140 - upper) / 2;
        CellStyle stackedStyle = g.data;
        stackedStyle.font = p.stacked.font;
        t.cell(p.numberCaption, x0, y0 + upper, W - 140, half, stackedStyle);
        t.cell(number, x0, y0 + upper + half, W - 140, half, stackedStyle);
    } else if (g.across) {
        t.cell(number.isEmpty() ? QString() : p.numberCaption + number, x0, y0 + upper, W - 140, H - 140 - upper,
               g.data);
    } else {
        t.cell(number.isEmpty() ? QString() : p.numberCaption + number, x0, y0 + upper, 0.5 * W - 70, 0.5 * H, g.data);
    }
    // The name fills the desk right of its rule, up to the desk's frame,
    // half a cell's air clear of both: a long name wraps into lines as wide
    // as its box, and a line flush with the box would touch the rule.
    t.cell(roomCellText(row[at(QStringLiteral("stname"))]), x0 + 0.5 * W - 70 + kCellAir / 2, y0,
           0.5 * W - 70 - kCellAir, g.across ? upper : H - 140, g.data);
}

// Desk k with its rules and, while the room has students left, its student.
void layDesk(const CanvasTable &t, const SeatingPlan &p, const DeskGrid &g, int k)
{
    const double W = p.W, H = g.H, upper = g.upper;
    const double x0 = p.desks[k].column * W + 100 + p.indent;
    const double y0 = p.desks[k].row / g.perPage * g.span + p.desks[k].row % g.perPage * H + 1220;
    t.box(x0, y0, W - 140, H - 140, RuleStyle::of(p.s.outerLineStyle));
    // The rule under the class and number stops at the rule beside the
    // name, clear of a name that fills its half of the desk; under a
    // number's line across, it runs the desk's width.
    t.rule(x0 + 30, y0 + upper, g.across ? x0 + W - 170 : x0 + 0.5 * W - 70, y0 + upper,
           RuleStyle::of(p.s.innerLineStyle));
    t.rule(x0 + 0.5 * W - 70, y0 + 30, x0 + 0.5 * W - 70, g.across ? y0 + upper : y0 + H - 160,
           RuleStyle::of(p.s.innerLineStyle));
    if (k < int(p.rows.size())) // the rest of the room stays on the plan, empty
        layStudent(t, p, g, p.rows[size_t(k)], x0, y0);
}

// The chart laid out in arrangement a.
void laySeatingChart(ReportCanvas &canvas, const SeatingPlan &p, Arrangement a, const Progress &bar)
{
    const int pages = (p.m + a.perPage - 1) / a.perPage;
    addPageFrame(canvas, p.s, QStringLiteral("(表十六.样式①)"), bar);
    const double H = (p.s.printHeight - 1120) / a.perPage;
    const double span = p.s.printHeight + 200;
    const CanvasTable t(canvas.Detail());
    layLecterns(canvas, t, p.s, pages, span);
    const DeskGrid g{.place = a.place,
                     .perPage = a.perPage,
                     .H = H,
                     .span = span,
                     .across = a.place != NumberPlace::Half,
                     .upper = a.place == NumberPlace::Across ? 0.5 * H : 0.4 * H,
                     .data = CellStyle::of(p.s.dataStyle)};
    for (int k = 0; k < p.desks.size(); ++k)
        layDesk(t, p, g, k);
}

// The arrangements in the order they are wanted: fewest pages, the rows
// shared evenly among them, the number's line in its preferred place; only
// those whose desks are high enough by deskLeast.
std::vector<Arrangement> arrangementsWanted(const SeatingPlan &p)
{
    std::vector<Arrangement> tried;
    for (int pages = 1; pages <= p.m; ++pages) {
        const int perPage = (p.m + pages - 1) / pages;
        if (pages > 1 && perPage == (p.m + pages - 2) / (pages - 1))
            continue; // as many a page as with one page fewer
        for (const NumberPlace place : p.places)
            if ((p.s.printHeight - 1120) / perPage >= deskLeast(p, place) || perPage == 1)
                tried.push_back({place, perPage});
    }
    return tried;
}

// How the chart is laid out: an arrangement, and the plan it is laid out
// with (its desks perhaps narrower than the page's share).
struct ChosenLayout {
    SeatingPlan plan;
    Arrangement arrangement;
};

// Narrower desks tried where none of the page's share holds: this many,
// each this much narrower than the one before (twips).
constexpr int kNarrowerDesks = 12;
constexpr double kNarrowerBy = 10;

// The first arrangement wanted whose pages hold as every output judges
// them. Texts are set to their boxes by their advances but judged by their
// ink too, so whether a long name or number holds is not the same for
// every desk width: a name that wraps into lines just as wide as its box
// has glyphs past it on one desk and fits a slightly narrower one (WMW to
// a line on Letter's twelve columns, WM on A4's). Where no arrangement
// holds on desks of the page's share, desks a little narrower are tried,
// centred on the page, so that a wider page is not refused where a
// narrower one prints. Where none holds, the first is laid out, and the
// page check says what it lacks.
ChosenLayout chooseArrangement(const SeatingPlan &p)
{
    const auto firstHolding = [](const SeatingPlan &plan) -> std::optional<Arrangement> {
        for (const Arrangement &a : arrangementsWanted(plan))
            if (layoutHolds(plan.s, [&](ReportCanvas &c) { laySeatingChart(c, plan, a, Progress{}); }))
                return a;
        return std::nullopt;
    };
    if (const std::optional<Arrangement> a = firstHolding(p))
        return {p, *a};
    for (int step = 1; step <= kNarrowerDesks; ++step) {
        SeatingPlan narrower = p;
        narrower.W = p.W - step * kNarrowerBy;
        if (narrower.W <= 140)
            break; // no desk inside its frame's air
        narrower.indent = (p.s.printWidth - narrower.W * p.columns) / 2;
        fitNumberLine(narrower);
        if (narrower.places.empty())
            break; // the number fits no narrower desk
        if (const std::optional<Arrangement> a = firstHolding(narrower))
            return {narrower, *a};
    }
    return {p, arrangementsWanted(p).front()};
}

// The room's students past its last desk.
QStringList studentsWithoutDesk(const SeatingPlan &p)
{
    QStringList students;
    for (size_t k = size_t(p.desks.size()); k < p.rows.size(); ++k) {
        const QVariantList &row = p.rows[k];
        students << roomCellText(row[at(QStringLiteral("cls"))]) + QStringLiteral("班")
                        + roomCellText(row[at(QStringLiteral("num"))]) + QStringLiteral("号 ")
                        + roomCellText(row[at(QStringLiteral("stname"))]);
    }
    return students;
}

} // namespace

SeatingChart rptKaoShiPaiLie(ReportCanvas &rpt, const RptSettings &settings, const RoomListSettings &r,
                             const Progress &progress)
{
    SeatingPlan plan = readSeatingPlan(settings, r);
    placeNumberLine(plan, r);
    plan.line = std::ceil(TableRows::lowestRow(CellStyle::of(settings.dataStyle).font));
    // The lectern strip above the desk rows, and at least one row of desks
    // with the number's line in the place that needs least height.
    double rowLeast = deskLeast(plan, plan.places.front());
    for (const NumberPlace place : plan.places)
        rowLeast = std::min(rowLeast, deskLeast(plan, place));
    checkPrintArea(settings, {3105, 1120 + rowLeast, QStringLiteral("讲台一栏和一排座位")});
    SeatingChart chart;
    if (!plan.rows.empty()) {
        chart.heading = roomHeading(r.room, roomCellText(plan.rows.front()[at(QStringLiteral("KaoShiDiDian"))]));
        plan.s.subTitleStyle.text = chart.heading;
    }
    const ChosenLayout chosen = chooseArrangement(plan);
    laySeatingChart(rpt, chosen.plan, chosen.arrangement, progress);
    chart.withoutDesk = studentsWithoutDesk(plan);
    progress.setValue(0);
    return chart;
}

void rptKaoShiZheng(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    checkPrintArea(s, {5880, 3740, QStringLiteral("一张准考证")});
    const qint16 cls = getClsFromLabel(r.classLabel);
    std::vector<QVariantList> rows =
        cls < 1 ? roomRows(s, QStringLiteral("Grade"), {}, {}, QStringLiteral("[cls],[num],"))
                : roomRows(s, QStringLiteral("Grade"), QStringLiteral("cls"), int(cls), QStringLiteral("[num] ASC,"));
    // The lower row: "考场:" and the room, then the number's caption and the
    // number up to the card's frame. A short number starts at 4860; a long
    // one moves the two left, as far as the room's place, and both are set
    // in the one size that holds the grade's longest number.
    const double frameAir = 30 + std::max(1.0, s.outerLineStyle.width) * TwipsPerLineWeight / 2;
    const double lineLeft = 2100, lineRight = 5880 - frameAir;
    const NumberLine line = numberLine(r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("考室座位:"),
                                       CellStyle::of(s.subTitleStyle).font, rows, numberField(r), lineRight - lineLeft);
    if (!line.fits)
        refuseNumber(line, rows, r.useZkh, QStringLiteral("考试证的“%1”之后").arg(line.caption));
    const double numberLeft = std::max(lineLeft + line.captionWidth, std::min(4860.0, lineRight - line.numberWidth));

    addPageFrame(rpt, s, QStringLiteral("(表十七.样式①)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 5880);
    rpt.setRows(roomRowFields(), std::move(rows));
    const CanvasTable t(rpt.Detail());
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle);
    const CellStyle title = CellStyle::of(s.titleStyle);
    auto data = [&](CanvasAlign a) { return CellStyle::of(s.dataStyle, a); };
    auto sub = [&](CanvasAlign a) { return CellStyle::of(s.subTitleStyle, a); };
    t.box(280, 380, 5600, 3360, outer);
    t.rule(310, 3040, 5830, 3040, RuleStyle::of(s.innerLineStyle));
    t.cell(loadSchool().name, 310, 380, 3920, 560, CellStyle::of(s.headerStyle));
    t.cell(QStringLiteral("准考证"), 310, 940, 3920, 840, title);
    t.box(4200, 744, 1316, 1680, outer);
    t.cell(getVerticalText(QStringLiteral("相片")), 4200, 660, 1316, 1400, CellStyle(title).wrapped());
    t.cell(s.gradeName, 1150, 1640, 840, 560, data(CanvasAlign::Right));
    t.field(QStringLiteral("cls"), 1990, 1640, 280, 560, data(CanvasAlign::Center));
    t.cell(QStringLiteral("班"), 2270, 1640, 280, 560, data(CanvasAlign::Left));
    t.field(QStringLiteral("num"), 2410, 1640, 560, 560, data(CanvasAlign::Center));
    t.cell(QStringLiteral("号"), 2690, 1640, 560, 560, data(CanvasAlign::Center));
    t.cell(QStringLiteral("姓名:"), 1150, 2200, 840, 560, sub(CanvasAlign::Right));
    // The name starts where "姓名:" ends: a long name filling its box would
    // otherwise print over the caption.
    t.field(QStringLiteral("stname"), 1990, 2200, 1400, 560, sub(CanvasAlign::Right));
    t.cell(QStringLiteral("考场:"), 660, 3040, 700, 700, sub(CanvasAlign::Center));
    t.field(QStringLiteral("KaoShiIndex"), 1360, 3040, 700, 700, sub(CanvasAlign::Left));
    CellStyle caption = sub(CanvasAlign::Right), number = sub(CanvasAlign::Left);
    caption.font = number.font = line.font;
    t.cell(line.caption, lineLeft, 3040, numberLeft - lineLeft, 700, caption);
    t.field(numberField(r), numberLeft, 3040, lineRight - numberLeft, 700, number);
    progress.setValue(0);
}

void rptZhuoMianTieTiao(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    checkPrintArea(s, {3920, 1220, QStringLiteral("一张桌贴")});
    const std::vector<QVariantList> rows = roomSeats(s, r.room);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    const double innerAir = 30 + std::max(1.0, s.innerLineStyle.width) * TwipsPerLineWeight / 2;
    // The number starts where its caption ends, both in one size that holds
    // the room's longest number clear of the rule at 2240.
    const double numberRight = 2240 - innerAir;
    const NumberLine line = numberLine(r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:"),
                                       CellStyle::of(s.dataStyle).font, rows, numberField(r), numberRight - 380);
    if (!line.fits)
        refuseNumber(line, rows, r.useZkh, QStringLiteral("桌贴左下格的“%1”之后").arg(line.caption));
    addPageFrame(rpt, s, QStringLiteral("(表十五.样式①)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 3920);
    rpt.setRows(roomRowFields(), rows);
    const CanvasTable t(rpt.Detail());
    auto data = [&](CanvasAlign a) { return CellStyle::of(s.dataStyle, a); };
    // The name keeps as clear of the frame's stroke as of the rule left of it.
    const double frameAir =
        30 + t.box(280, 380, 3640, 840, RuleStyle::of(s.outerLineStyle)).LineWeight * TwipsPerLineWeight / 2;
    t.rule(310, 800, 2240, 800, inner);
    t.rule(2240, 410, 2240, 1190, inner);
    t.cell(QStringLiteral("班"), 310, 410, 980, 390, data(CanvasAlign::Right));
    t.field(QStringLiteral("cls"), 310, 410, 980, 390, data(CanvasAlign::Center));
    t.cell(QStringLiteral("号"), 1290, 410, 510, 390, data(CanvasAlign::Right));
    t.field(QStringLiteral("num"), 1290, 410, 560, 390, data(CanvasAlign::Left));
    CellStyle caption = data(CanvasAlign::Right), number = data(CanvasAlign::Center);
    caption.font = number.font = line.font;
    t.cell(line.caption, 380, 830, line.captionWidth, 390, caption);
    t.field(numberField(r), 380 + line.captionWidth, 830, std::max(0.0, numberRight - 380 - line.captionWidth), 390,
            number);
    // The name ends short of the label's frame, so that a long one shrinks
    // inside it.
    t.field(QStringLiteral("stname"), 2270, 410, 1650 - frameAir, 810, CellStyle::of(s.headerStyle));
    progress.setValue(0);
}

void rptZhuoMianTieTiaoEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                          const Progress &progress)
{
    checkPrintArea(s, {2520, 1220, QStringLiteral("一张桌贴")});
    const std::vector<QVariantList> rows = roomSeats(s, r.room);
    // The caption ends at 1450 and the number follows it up to the label's
    // frame; a number too long for that moves both left, in the one size
    // that holds the room's longest number.
    const double frameAir = 30 + std::max(1.0, s.outerLineStyle.width) * TwipsPerLineWeight / 2;
    const double lineRight = 2520 - frameAir;
    const NumberLine line = numberLine(r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:"),
                                       CellStyle::of(s.dataStyle).font, rows, numberField(r), lineRight - 380);
    if (!line.fits)
        refuseNumber(line, rows, r.useZkh, QStringLiteral("桌贴上格的“%1”之后").arg(line.caption));
    const double numberLeft = std::max(380 + line.captionWidth, std::min(1450.0, lineRight - line.numberWidth));
    addPageFrame(rpt, s, QStringLiteral("(表十五.样式②)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 2520);
    rpt.setRows(roomRowFields(), rows);
    const CanvasTable t(rpt.Detail());
    t.box(280, 380, 2240, 840, RuleStyle::of(s.outerLineStyle));
    t.rule(310, 660, 2470, 660, RuleStyle::of(s.innerLineStyle));
    CellStyle caption = CellStyle::of(s.dataStyle, CanvasAlign::Right),
              number = CellStyle::of(s.dataStyle, CanvasAlign::Left);
    caption.font = number.font = line.font;
    // Left-aligned after a right-aligned caption: the boxes must not overlap.
    t.cell(line.caption, 380, 430, numberLeft - 380, 250, caption);
    t.field(numberField(r), numberLeft, 430, lineRight - numberLeft, 250, number);
    t.field(QStringLiteral("stname"), 310, 690, 2210, 530, CellStyle::of(s.headerStyle));
    progress.setValue(0);
}

QString doorSignText(qint32 room, bool chineseName)
{
    return QStringLiteral("第") + (chineseName ? getChineseNum(room) : twoDigitRoom(room)) + QStringLiteral("考场");
}

void rptKaoShiMenQian(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    // The sign is one line across the page, a line 1.2 times its size high:
    // the page must hold it whole.
    const QString text = doorSignText(r.room, r.chineseName);
    checkPrintArea(s, {paintedTextWidth(s.headerStyle.font, text), s.headerStyle.font.Size * 24.0,
                       QStringLiteral("门签的考场名“%1”").arg(text)});
    addPageFrame(rpt, s, QString(), progress, false);
    CanvasTable(rpt.Detail()).cell(text, 100, 100, s.printWidth, s.printHeight, CellStyle::of(s.headerStyle));
    progress.setValue(0);
}
