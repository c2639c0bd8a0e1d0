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

// A field of the bound rows placed in the detail.
CanvasField &boundField(CanvasSection &sec, double left, double top, double width, double height,
                        const QString &field, const RptTextStyle &style, int alignment)
{
    CanvasField &f = sec.addField();
    f.Left = left;
    f.Top = top;
    f.Width = width;
    f.Height = height;
    f.Alignment = CanvasAlign(alignment);
    f.VerticalAlignment = CanvasVAlign::Middle;
    dressLabel(f, style);
    f.DataField = field;
    return f;
}

// The rows of one room of the grade's rooms, in seat order.
std::vector<QVariantList> roomSeats(const RptSettings &s, qint32 room)
{
    return roomRows(s, QStringLiteral("GradeID"), QStringLiteral("KaoShiIndex"), room, QStringLiteral("[KSNum] ASC,"));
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
    // The lectern strip above the desk rows.
    checkPrintArea(settings, {3105, 1120 + m * kDeskRowLeast,
                              QStringLiteral("讲台一栏和%1排座位").arg(m)});
    RptSettings s = settings;
    if (!rows.empty()) {
        chart.heading = roomHeading(r.room, roomCellText(rows.front()[at(QStringLiteral("KaoShiDiDian"))]));
        s.subTitleStyle.text = chart.heading;
    }
    addPageFrame(rpt, s, QStringLiteral("(表十六.样式①)"), progress);

    const double PW = s.printWidth;
    const int n = std::max<int>(1, columns.size());
    const double W = PW / n;
    const double H = (s.printHeight - 1120) / m;
    CanvasSection &d = rpt.Detail();

    roomFrame(d, PW / 2 - 1552.5, 100, 3105, 840, s.outerLineStyle, true);
    addCell(d, QStringLiteral("讲台"), PW / 2 - 1552.5, 100, 3105, 840, s.headerStyle);

    const QVector<DeskPlace> desks = deskSeatOrder(columns, r.sOrder);
    for (int k = 0; k < desks.size(); ++k) {
        const double x0 = desks[k].column * W + 100;
        const double y0 = desks[k].row * H + 1220;
        roomFrame(d, x0, y0, W - 140, H - 140, s.outerLineStyle);
        addRule(d, x0 + 30, y0 + 0.4 * H, x0 + 0.5 * W - 50, y0 + 0.4 * H, &s.innerLineStyle);
        addRule(d, x0 + 0.5 * W - 70, y0 + 30, x0 + 0.5 * W - 70, y0 + H - 160, &s.innerLineStyle);
        if (k >= int(rows.size()))
            continue; // the rest of the room stays on the plan, empty
        const QVariantList &row = rows[size_t(k)];
        const QString cls = roomCellText(row[at(QStringLiteral("cls"))]);
        const QString num = roomCellText(row[at(QStringLiteral("num"))]);
        const QString number = r.useZkh ? roomCellText(row[at(QStringLiteral("zkh"))])
                                        : roomCellText(row[at(QStringLiteral("KSNum"))]);
        addCell(d, cls.isEmpty() ? QString() : cls + QStringLiteral("班"), x0, y0, 0.25 * W - 35, 0.4 * H, s.dataStyle,
                CanvasAlign::Right);
        addCell(d, num.isEmpty() ? QString() : num + QStringLiteral("号"), x0 + 0.25 * W - 35, y0, 0.25 * W - 56,
                0.4 * H, s.dataStyle, CanvasAlign::Left);
        addCell(d,
                number.isEmpty() ? QString()
                                 : (r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:")) + number,
                x0, y0 + 0.4 * H, 0.5 * W - 70, 0.5 * H, s.dataStyle);
        addCell(d, roomCellText(row[at(QStringLiteral("stname"))]), x0 + 0.5 * W, y0, 0.5 * W - 70, H - 140,
                s.dataStyle);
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
    CanvasSection &d = rpt.Detail();
    roomFrame(d, 280, 380, 5600, 3360, s.outerLineStyle);
    addRule(d, 310, 3040, 5830, 3040, &s.innerLineStyle);
    addCell(d, loadSchool().name, 310, 380, 3920, 560, s.headerStyle);
    addCell(d, QStringLiteral("准考证"), 310, 940, 3920, 840, s.titleStyle);
    roomFrame(d, 4200, 744, 1316, 1680, s.outerLineStyle);
    addCell(d, getVerticalText(QStringLiteral("相片")), 4200, 660, 1316, 1400, s.titleStyle).WordWrap = true;
    addCell(d, s.gradeName, 1150, 1640, 840, 560, s.dataStyle, CanvasAlign::Right);
    boundField(d, 1990, 1640, 280, 560, QStringLiteral("cls"), s.dataStyle, 2);
    addCell(d, QStringLiteral("班"), 2270, 1640, 280, 560, s.dataStyle, CanvasAlign::Left);
    boundField(d, 2410, 1640, 560, 560, QStringLiteral("num"), s.dataStyle, 2);
    addCell(d, QStringLiteral("号"), 2690, 1640, 560, 560, s.dataStyle, CanvasAlign::Center);
    addCell(d, QStringLiteral("姓名:"), 1150, 2200, 840, 560, s.subTitleStyle, CanvasAlign::Right);
    // The name starts where "姓名:" ends: a long name filling its box would
    // otherwise print over the caption.
    boundField(d, 1990, 2200, 1400, 560, QStringLiteral("stname"), s.subTitleStyle, 1);
    addCell(d, QStringLiteral("考场:"), 660, 3040, 700, 700, s.subTitleStyle, CanvasAlign::Center);
    boundField(d, 1360, 3040, 700, 700, QStringLiteral("KaoShiIndex"), s.subTitleStyle, 0);
    addCell(d, r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("考室座位:"), 3740, 3040, 1120, 700,
            s.subTitleStyle, CanvasAlign::Right);
    boundField(d, 4860, 3040, 840, 700, r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), s.subTitleStyle, 0);
    progress.setValue(0);
}

void rptZhuoMianTieTiao(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress)
{
    checkPrintArea(s, {3920, 1220, QStringLiteral("一张桌贴")});
    addPageFrame(rpt, s, QStringLiteral("(表十五.样式①)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 3920);
    rpt.setRows(roomRowFields(), roomSeats(s, r.room));
    CanvasSection &d = rpt.Detail();
    roomFrame(d, 280, 380, 3640, 840, s.outerLineStyle);
    addRule(d, 310, 800, 2240, 800, &s.innerLineStyle);
    addRule(d, 2240, 410, 2240, 1190, &s.innerLineStyle);
    addCell(d, QStringLiteral("班"), 310, 410, 980, 390, s.dataStyle, CanvasAlign::Right);
    boundField(d, 310, 410, 980, 390, QStringLiteral("cls"), s.dataStyle, 2);
    addCell(d, QStringLiteral("号"), 1290, 410, 510, 390, s.dataStyle, CanvasAlign::Right);
    boundField(d, 1290, 410, 560, 390, QStringLiteral("num"), s.dataStyle, 0);
    addCell(d, r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:"), 380, 830, 930, 390, s.dataStyle,
            CanvasAlign::Right);
    boundField(d, 1010, 830, 980, 390, r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), s.dataStyle, 2);
    boundField(d, 2270, 410, 1680, 810, QStringLiteral("stname"), s.headerStyle, 2);
    progress.setValue(0);
}

void rptZhuoMianTieTiaoEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                          const Progress &progress)
{
    checkPrintArea(s, {2520, 1220, QStringLiteral("一张桌贴")});
    addPageFrame(rpt, s, QStringLiteral("(表十五.样式②)"), progress);
    rpt.Detail().ColumnCount = itemsAcross(s.printWidth, 2520);
    rpt.setRows(roomRowFields(), roomSeats(s, r.room));
    CanvasSection &d = rpt.Detail();
    roomFrame(d, 280, 380, 2240, 840, s.outerLineStyle);
    addRule(d, 310, 660, 2470, 660, &s.innerLineStyle);
    addCell(d, r.useZkh ? QStringLiteral("准考号:") : QStringLiteral("座位号:"), 380, 430, 1070, 250, s.dataStyle,
            CanvasAlign::Right);
    // Left-aligned after a right-aligned caption: the boxes must not overlap.
    boundField(d, 1450, 430, 1100, 250, r.useZkh ? QStringLiteral("zkh") : QStringLiteral("KSNum"), s.dataStyle, 0);
    boundField(d, 310, 690, 2240, 530, QStringLiteral("stname"), s.headerStyle, 2);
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
    CanvasLabel &sign = rpt.Detail().addLabel();
    sign.Left = 100;
    sign.Top = 100;
    sign.Width = s.printWidth;
    sign.Height = s.printHeight;
    sign.Alignment = CanvasAlign::Center;
    sign.VerticalAlignment = CanvasVAlign::Middle;
    sign.Font = s.headerStyle.font;
    sign.ForeColor = s.headerStyle.color;
    sign.Caption = text;
    progress.setValue(0);
}
