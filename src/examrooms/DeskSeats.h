#pragma once

#include <QVector>

// The desks of a room as its layout lays them out: columns from the left,
// rows from the front (the teacher's desk). A seat sits at one desk.
struct DeskPlace {
    int column = 0; // 0 is the leftmost column
    int row = 0;    // 0 is the row next to the teacher's desk
    bool operator==(const DeskPlace &) const = default;
};

// The desks of a layout in seat order: element k is the desk of seat k + 1.
// Column by column, each from the front; in S order the odd columns (1st,
// 3rd, ...) run from the front and the even ones from their own last desk
// forwards, so that the numbers go down one column and back up the next.
// A column of 0 or fewer desks holds no seat.
QVector<DeskPlace> deskSeatOrder(const QVector<qint16> &columns, bool sOrder);

// The seat number of every desk of the grid of columns x longest column,
// [column][row]; 0 where the grid has no desk.
QVector<QVector<int>> deskSeatGrid(const QVector<qint16> &columns, bool sOrder);
