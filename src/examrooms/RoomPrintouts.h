#pragma once

#include "KaoShiBianPaiRpt.h"

#include <QStringList>

// The printouts of an exam-room arrangement: seating charts, desk labels,
// door signs and admission cards. Each lays out the room page frame, then
// its own content, on a canvas whose page is set up.
// Menu: 考试管理 → 考场安排表(按桌面排列), 考场桌面贴条①/②, 打印考场门签 and 打印考试证表(按班级).

// What a seating chart tells its dialog: the room heading it printed as the
// subtitle (empty for a room without students) and the students it had no
// desk for, one "3班12号 姓名" each.
struct SeatingChart {
    QString heading;
    QStringList withoutDesk;
};

// The room's students (by GradeID) at the desks of its layout in seat order,
// plain or S; every desk of the layout drawn, empty after the last student.
SeatingChart rptKaoShiPaiLie(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                             const Progress &progress);
// The message that names the students a chart had no desk for.
QString withoutDeskMessage(qint32 room, const QStringList &students);
// "  第07考场   实验楼302".
QString roomHeading(qint32 room, const QString &place);
// The room number with at least two digits: 5 gives "05".
QString twoDigitRoom(qint32 room);

// Items across a page: the whole number of widths that the printable width
// holds, at least 1.
int itemsAcross(double printWidth, double itemWidth);

// One admission card per student of the grade's own Grade (one class by
// number, or every class by class and number).
void rptKaoShiZheng(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
// Desk labels of one room in seat order: style 1 with class and number,
// style 2 with the seat (or admission number) and the name.
void rptZhuoMianTieTiao(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
void rptZhuoMianTieTiaoEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                          const Progress &progress);
// The door sign: "第" + room + "考场" across the page; no database read.
void rptKaoShiMenQian(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
QString doorSignText(qint32 room, bool chineseName);
