// The seat numbers of a desk layout, plain and in S order, as the room
// plans print them.
#include "examrooms/DeskSeats.h"
#include "examrooms/KaoShiPaiLie.h"

#include <gtest/gtest.h>

namespace {

// The grid column by column: "1 2 3 . | ..." with "." for a place without a desk.
std::string grid(QString layout, bool sOrder)
{
    QVector<qint16> columns;
    parseKaoShiPaiLie(columns, layout);
    std::string out;
    for (const QVector<int> &col : deskSeatGrid(columns, sOrder)) {
        if (!out.empty())
            out += "| ";
        for (int seat : col)
            out += (seat > 0 ? std::to_string(seat) : std::string(".")) + " ";
    }
    return out;
}

} // namespace

TEST(DeskSeats, PlainAndSOrderGrids)
{
    struct Case {
        const char *layout;
        bool sOrder;
        const char *expected;
    } cases[] = {
        {"7,7,8,8", false, "1 2 3 4 5 6 7 . | 8 9 10 11 12 13 14 . | 15 16 17 18 19 20 21 22 | 23 24 25 26 27 28 29 30 "},
        // Even columns start from their own last desk: 8 sits at row 7, not row 8.
        {"7,7,8,8", true, "1 2 3 4 5 6 7 . | 14 13 12 11 10 9 8 . | 15 16 17 18 19 20 21 22 | 30 29 28 27 26 25 24 23 "},
        {"8,6", true, "1 2 3 4 5 6 7 8 | 14 13 12 11 10 9 . . "},
        {"1,,2", false, "1 . | . . | 2 3 "},
        {"", false, "1 2 3 4 5 6 7 . | 8 9 10 11 12 13 14 . | 15 16 17 18 19 20 21 22 | 23 24 25 26 27 28 29 30 "},
        {"0", true, ""}, // one column without desks: no row at all
    };
    for (const Case &c : cases)
        EXPECT_EQ(grid(QString::fromUtf8(c.layout), c.sOrder), c.expected) << c.layout << " S " << c.sOrder;
}

TEST(DeskSeats, SeatOrderPlacesTheKthStudentAtTheKthDesk)
{
    const QVector<qint16> columns = {6, 7};
    const QVector<DeskPlace> order = deskSeatOrder(columns, true);
    ASSERT_EQ(order.size(), 13);
    EXPECT_EQ(order[6], (DeskPlace{1, 6}));  // seat 7: second column, its last desk
    EXPECT_EQ(order[12], (DeskPlace{1, 0})); // seat 13: second column, the front
    const QVector<DeskPlace> fiveSeven = deskSeatOrder({7, 5}, true);
    EXPECT_EQ(fiveSeven[7], (DeskPlace{1, 4})); // seat 8 at row 5 of a column of 5
    EXPECT_EQ(deskSeatOrder({-3, 2}, false), (QVector<DeskPlace>{{1, 0}, {1, 1}}));
}
