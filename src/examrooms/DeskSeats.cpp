/*
 * Turns a list of column lengths into the order in which the desks are numbered, and inverts that
 * order into a grid of seat numbers.
 */
#include "DeskSeats.h"

#include <algorithm>

QVector<DeskPlace> deskSeatOrder(const QVector<qint16> &columns, bool sOrder)
{
    QVector<DeskPlace> order;
    for (int c = 0; c < columns.size(); ++c) {
        const int len = std::max<int>(0, columns[c]);
        // The second, fourth, ... column from the left runs backwards in S order.
        const bool backwards = sOrder && c % 2 == 1;
        // For 7,7,8,8 in S order, seat 7 is the last desk of column 0, seat 8 the last desk of
        // column 1 and seat 14 its front desk.
        for (int i = 0; i < len; ++i)
            order.push_back({c, backwards ? len - 1 - i : i});
    }
    return order;
}

QVector<QVector<int>> deskSeatGrid(const QVector<qint16> &columns, bool sOrder)
{
    int rows = 0;
    for (qint16 len : columns)
        rows = std::max<int>(rows, len);
    QVector<QVector<int>> grid(columns.size(), QVector<int>(rows, 0));
    const QVector<DeskPlace> order = deskSeatOrder(columns, sOrder);
    for (int k = 0; k < order.size(); ++k)
        grid[order[k].column][order[k].row] = k + 1;
    return grid;
}
