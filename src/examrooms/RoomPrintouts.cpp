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
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"

#include <algorithm>
#include <cmath>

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

// The lower left of a style 1 desk label: "准考号:" (or "座位号:") and the
// number after it, from 380 to `right`.
struct DeskNumberLine {
    QString caption;
    CanvasFont font;
    double captionWidth = 0;
    double numberWidth = 0;
    bool fits = true;
    QString longest; // the widest number of the room
};

// Air between a number and the next text or rule, as the canvas keeps it.
constexpr double kNumberAir = 40;

DeskNumberLine deskNumberLine(const RptSettings &s, const RoomListSettings &r, const std::vector<QVariantList> &rows,
                              double right)
{
    DeskNumberLine line;
    line.caption = r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:");
    const int at = int(roomRowFields().indexOf(r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum")));
    const CanvasFont font = CellStyle::of(s.dataStyle).font;
    double widest = 0;
    for (const QVariantList &row : rows) {
        const QString text = roomCellText(row.value(at));
        const double w = paintedTextWidth(font, text);
        if (w > widest) {
            widest = w;
            line.longest = text;
        }
    }
    // Caption and number in one size, the largest up to the data font's at
    // which both fit; the smallest print is the least.
    const double room = right - 380;
    const double floor = std::min(font.Size, kSmallestTextPoints);
    line.font = font;
    for (double points = font.Size;; points = std::max(floor, points - 0.25)) {
        line.font.Size = points;
        line.captionWidth = paintedTextWidth(line.font, line.caption) + 10;
        const double number = line.longest.isEmpty() ? 0 : paintedTextWidth(line.font, line.longest) + 2 * kNumberAir;
        line.fits = line.captionWidth + number <= room + 0.5;
        if (line.fits || points <= floor || !(points > 0))
            break;
    }
    line.numberWidth = std::max(0.0, room - line.captionWidth);
    return line;
}

// A number that does not fit beside its caption even at the smallest print
// is refused with what the dialog offers to mend it: the seat number, which
// is short, instead of the admission number.
void checkDeskNumberLine(const RptSettings &s, const RoomListSettings &r, const std::vector<QVariantList> &rows,
                         double right)
{
    const DeskNumberLine line = deskNumberLine(s, r, rows, right);
    if (line.fits)
        return;
    QString told = QStringLiteral("桌贴左下格放不下“%1”和“%2”，最小的字号也放不下。").arg(line.caption, line.longest);
    if (r.useZkh)
        told += QStringLiteral("请不勾选“使用准考号”，改印座位号。");
    throw AppError(told);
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

SeatingChart rptKaoShiPaiLie(ReportCanvas &rpt, const RptSettings &settings, const RoomListSettings &r,
                             const Progress &progress)
{
    SeatingChart chart;
    const std::vector<QVariantList> rows = roomSeats(settings, r.room);
    QString layout = getKaoShiPaiLie(qint16(std::clamp<qint32>(r.room, -32768, 32767)), settings.schoolYear,
                                     settings.semester, settings.examType, settings.gradeName);
    QVector<qint16> columns;
    parseKaoShiPaiLie(columns, layout);
    const int longest = maxOfIntArray(columns);
    const int m = longest > 0 ? longest : 8;
    // A desk holds a line of the smallest print in its upper part (0.4 of
    // it, above the rule) and the seat number's line, centred in the part
    // below, clear of the desk's frame 140 twips above the next desk.
    const double line = std::ceil(TableRows::lowestRow(CellStyle::of(settings.dataStyle).font));
    const double deskLeast = std::max({double(kDeskRowLeast), line / 0.4, 2 * line, (line / 2 + 140) / 0.35});
    // The lectern strip above the desk rows, and at least one row of desks.
    checkPrintArea(settings, {3105, 1120 + deskLeast, QStringLiteral("讲台一栏和一排座位")});
    // Rows of desks a page cannot hold at that height continue on further
    // pages, the lectern above each.
    const int perPage = std::clamp(int(std::floor((settings.printHeight - 1120) / deskLeast)), 1, m);
    const int pages = (m + perPage - 1) / perPage;
    RptSettings s = settings;
    if (!rows.empty()) {
        chart.heading = roomHeading(r.room, roomCellText(rows.front()[at(QStringLiteral("KaoShiDiDian"))]));
        s.subTitleStyle.text = chart.heading;
    }
    addPageFrame(rpt, s, QStringLiteral("(表十六.样式①)"), progress);

    const double PW = s.printWidth;
    const int n = std::max<int>(1, columns.size());
    const double W = PW / n;
    const double H = (s.printHeight - 1120) / perPage;
    const double span = s.printHeight + 200; // the detail's stretch per page
    const CanvasTable t(rpt.Detail());
    if (pages > 1)
        tagPageCount(rpt, pages);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            t.pageBreakAt(page * span);
        t.box(PW / 2 - 1552.5, page * span + 100, 3105, 840, RuleStyle::of(s.outerLineStyle)).Shape =
            CanvasShapeType::RoundRect;
        t.cell(QStringLiteral("讲台"), PW / 2 - 1552.5, page * span + 100, 3105, 840, CellStyle::of(s.headerStyle));
    }

    const CellStyle data = CellStyle::of(s.dataStyle);
    const QVector<DeskPlace> desks = deskSeatOrder(columns, r.sOrder);
    for (int k = 0; k < desks.size(); ++k) {
        const double x0 = desks[k].column * W + 100;
        const double y0 = desks[k].row / perPage * span + desks[k].row % perPage * H + 1220;
        t.box(x0, y0, W - 140, H - 140, RuleStyle::of(s.outerLineStyle));
        // The rule under the class and number stops at the rule beside the
        // name, clear of a name that fills its half of the desk.
        t.rule(x0 + 30, y0 + 0.4 * H, x0 + 0.5 * W - 70, y0 + 0.4 * H, RuleStyle::of(s.innerLineStyle));
        t.rule(x0 + 0.5 * W - 70, y0 + 30, x0 + 0.5 * W - 70, y0 + H - 160, RuleStyle::of(s.innerLineStyle));
        if (k >= int(rows.size()))
            continue; // the rest of the room stays on the plan, empty
        const QVariantList &row = rows[size_t(k)];
        const QString cls = roomCellText(row[at(QStringLiteral("cls"))]);
        const QString num = roomCellText(row[at(QStringLiteral("num"))]);
        const QString number = r.useZkh ? roomCellText(row[at(QStringLiteral("zkh"))])
                                        : roomCellText(row[at(QStringLiteral("KSNum"))]);
        t.cell(cls.isEmpty() ? QString() : cls + QStringLiteral("班"), x0, y0, 0.25 * W - 35, 0.4 * H,
               CellStyle::of(s.dataStyle, CanvasAlign::Right));
        t.cell(num.isEmpty() ? QString() : num + QStringLiteral("号"), x0 + 0.25 * W - 35, y0, 0.25 * W - 56, 0.4 * H,
               CellStyle::of(s.dataStyle, CanvasAlign::Left));
        t.cell(number.isEmpty() ? QString()
                                : (r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:")) + number,
               x0, y0 + 0.4 * H, 0.5 * W - 70, 0.5 * H, data);
        // The name fills the desk right of its rule, up to the desk's frame.
        t.cell(roomCellText(row[at(QStringLiteral("stname"))]), x0 + 0.5 * W - 70, y0, 0.5 * W - 70, H - 140, data);
    }
    for (size_t k = size_t(desks.size()); k < rows.size(); ++k) {
        const QVariantList &row = rows[k];
        chart.withoutDesk << roomCellText(row[at(QStringLiteral("cls"))]) + QStringLiteral("班")
                                 + roomCellText(row[at(QStringLiteral("num"))]) + QStringLiteral("号 ")
                                 + roomCellText(row[at(QStringLiteral("stname"))]);
    }
    progress.setValue(0);
    return chart;
}

void rptKaoShiZheng(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    checkPrintArea(s, {5880, 3740, QStringLiteral("一张准考证")});
    addPageFrame(rpt, s, QStringLiteral("(表十七.样式①)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 5880);
    const qint16 cls = getClsFromLabel(r.classLabel);
    rpt.setRows(roomRowFields(), cls < 1 ? roomRows(s, QStringLiteral("Grade"), {}, {}, QStringLiteral("[cls],[num],"))
                                         : roomRows(s, QStringLiteral("Grade"), QStringLiteral("cls"), int(cls),
                                                    QStringLiteral("[num] ASC,")));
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
    t.cell(r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("考室座位:"), 3740, 3040, 1120, 700,
           sub(CanvasAlign::Right));
    t.field(r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), 4860, 3040, 840, 700, sub(CanvasAlign::Left));
    progress.setValue(0);
}

void rptZhuoMianTieTiao(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    checkPrintArea(s, {3920, 1220, QStringLiteral("一张桌贴")});
    const std::vector<QVariantList> rows = roomSeats(s, r.room);
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    const double innerAir = 30 + std::max(1.0, s.innerLineStyle.width) * TwipsPerLineWeight / 2;
    checkDeskNumberLine(s, r, rows, 2240 - innerAir);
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
    // The number starts where its caption ends, both in one size that holds
    // the room's longest number clear of the rule at 2240.
    const DeskNumberLine line = deskNumberLine(s, r, rows, 2240 - innerAir);
    CellStyle caption = data(CanvasAlign::Right), number = data(CanvasAlign::Center);
    caption.font = number.font = line.font;
    t.cell(line.caption, 380, 830, line.captionWidth, 390, caption);
    t.field(r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), 380 + line.captionWidth, 830,
            line.numberWidth, 390, number);
    // The name ends short of the label's frame, so that a long one shrinks
    // inside it.
    t.field(QStringLiteral("stname"), 2270, 410, 1650 - frameAir, 810, CellStyle::of(s.headerStyle));
    progress.setValue(0);
}

void rptZhuoMianTieTiaoEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                          const Progress &progress)
{
    checkPrintArea(s, {2520, 1220, QStringLiteral("一张桌贴")});
    addPageFrame(rpt, s, QStringLiteral("(表十五.样式②)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 2520);
    rpt.setRows(roomRowFields(), roomSeats(s, r.room));
    const CanvasTable t(rpt.Detail());
    t.box(280, 380, 2240, 840, RuleStyle::of(s.outerLineStyle));
    t.rule(310, 660, 2470, 660, RuleStyle::of(s.innerLineStyle));
    t.cell(r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:"), 380, 430, 1070, 250,
           CellStyle::of(s.dataStyle, CanvasAlign::Right));
    // Left-aligned after a right-aligned caption: the boxes must not overlap.
    // Both end at the label's frame.
    t.field(r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), 1450, 430, 1070, 250,
            CellStyle::of(s.dataStyle, CanvasAlign::Left));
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
