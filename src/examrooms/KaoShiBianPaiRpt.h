#pragma once

// Menu: 考试管理 → 考场安排表(按班级分页), (按考室分页①), (按考室分页②) and 含有学生信息考试成绩空表(按考室).

#include "reports/framework/RptSettings.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <QStringList>
#include <vector>

class ReportCanvas;

// What the exam-room list dialogs hand their layouts beside the common
// settings.
struct RoomListSettings {
    int columns = 1;          // page columns, or the blocks of a blank sheet
    QString classLabel;       // the list by class: "3班" or "所有班级"
    qint32 room = 0;          // the lists by room: below 1 every room
    QString sortCaption;      // a caption of the sort list
    bool ascending = true;
    QStringList fields;       // the captions printed, in column order
    bool sOrder = false;      // seats in S order (style ②, the seating chart)
    bool useZkh = false;      // the printouts: admission numbers instead of seats
    bool chineseName = true;  // the door sign: the room in Chinese numerals
};

// The report tags of the exam-room lists.
QString roomListTag(int table, int style);

// The list by class (table 13): the students whose own grade is the exam's
// grade, of one class by the sort caption or of every class by class and
// number, bound to the detail across the page columns.
void rptKaoShiByCls(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
// The list by room, style ① (table 14): the rows of the grade's rooms, of
// one room by the sort caption or of every room by room and seat.
void rptKaoShiByKS(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
// The list by room, style ②: the list drawn cell by cell, in one column or
// in two halves, above a plan of the room's desks with their seat numbers.
void rptKaoShiByKSEx(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);
void rptKaoShiByKSExCols(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r,
                         const Progress &progress);
// The blank score sheet of one room (table 15): admission numbers and
// names in seat order under every caption, in one block or two, the rows
// squeezed so that the room stays on one page.
void rptTestScoreBlank(ReportCanvas &rpt, const RptSettings &s, const RoomListSettings &r, const Progress &progress);

// The list's row height in style ②: 280, or lower when a list of rows rows
// (caption row not counted) would leave the desk rows of the plan no height
// on a printable height ph, so that each of deskRows rows keeps 280.
double roomListRowHeight(int rows, int deskRows, double ph);
// The row height of a blank sheet of rows rows a block on a printable
// height ph: 280 while the table fits, else ph / (rows + 1) - 5.
double blankSheetRowHeight(int rows, double ph);
// The widths of a blank sheet's columns across `width`: equal while every
// caption and filled text (texts[i] of captions[i]) fits one at its size;
// else the empty columns give the filled ones the width they need.
std::vector<double> blankSheetColumns(const RptSettings &s, const QStringList &captions,
                                      const std::vector<QStringList> &texts, double width);
