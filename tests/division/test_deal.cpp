/*
 * Checks three steps of a division on plain values, without a database: dealing rows over classes,
 * sizing the first-progress group and numbering seats. The first two run tables of cases worked
 * out by hand. The seat test numbers one fixed set of rows under each method and sex order.
 */
#include "division/DicMol.h"

#include <gtest/gtest.h>

namespace {

QVector<qint16> classes(int n)
{
    QVector<qint16> c;
    for (int i = 1; i <= n; ++i)
        c << qint16(i);
    return c;
}

TEST(DealClsSnake, TurnsAtEitherEndAndStartsFromEither)
{
    // The class at a turn takes two rows running: 3 classes and 7 rows give 1 2 3, then 3 2 1,
    // then 1 again.
    struct Case {
        int classes, rows;
        bool fromFirst;
        QVector<qint16> expected;
    } cases[] = {
        {1, 4, true, {1, 1, 1, 1}},
        {1, 3, false, {1, 1, 1}},
        {3, 7, true, {1, 2, 3, 3, 2, 1, 1}},
        {3, 7, false, {3, 2, 1, 1, 2, 3, 3}},
        {4, 10, true, {1, 2, 3, 4, 4, 3, 2, 1, 1, 2}}, // boys
        {4, 6, false, {4, 3, 2, 1, 1, 2}},             // girls
        {4, 0, true, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dealClsSnake(classes(c.classes), c.rows, c.fromFirst), c.expected)
            << c.classes << " classes, " << c.rows << " rows";
    // A list of its own is dealt in its own order.
    EXPECT_EQ(dealClsSnake({2, 5}, 5, true), (QVector<qint16>{2, 5, 5, 2, 2}));
    EXPECT_TRUE(dealClsSnake({}, 3, true).isEmpty());
}

TEST(FirstJinduCount, RoundsHalvesToEven)
{
    // The share is rows * first / (first + other). The rows 50 and 54 work as a pair: rounding
    // halves up would fail on 12.5, and cutting them off would fail on 13.5.
    struct Case {
        int rows, first, other, k;
    } cases[] = {
        {45, 1, 3, 11}, // 11.25
        {50, 1, 3, 12}, // 12.5 -> even
        {54, 1, 3, 14}, // 13.5 -> even
        {10, 1, 2, 3},  // 3.33
        {45, 2, 3, 18}, // 18.0
        {0, 1, 3, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstJinduCount(c.rows, c.first, c.other), c.k) << c.rows << " rows";
}

TEST(NumberSeats, ByMethodAndSexOrder)
{
    const QString m = QStringLiteral("男"), f = QStringLiteral("女");
    auto run = [&](int method, bool boysFirst) {
        // Seats are written through pointers into this vector and read back in storage order, so
        // it must not grow once the pointers are taken.
        std::vector<SeatRow> rows = {{f, 90}, {m, 80}, {f, 70}, {m, 95}, {m, 80}};
        std::vector<SeatRow *> p;
        for (SeatRow &r : rows)
            p.push_back(&r);
        numberSeats(p, method, boysFirst);
        QVector<int> nums;
        for (const SeatRow &r : rows)
            nums << r.num;
        return nums;
    };
    // Equal totals (the two boys of 80) keep storage order.
    EXPECT_EQ(run(0, true), (QVector<int>{4, 2, 5, 1, 3}));
    // Method 0 numbers one sex after the other by falling total: the girls of 90 and 70 take 1 and
    // 2, then the boys of 95, 80 and 80 take 3, 4 and 5.
    EXPECT_EQ(run(0, false), (QVector<int>{1, 4, 2, 3, 5}));
    // Method 1 goes by total alone, 95, 90, 80, 80, 70, so the sex order must make no difference.
    EXPECT_EQ(run(1, true), (QVector<int>{2, 3, 5, 1, 4}));
    EXPECT_EQ(run(1, false), run(1, true));
}

} // namespace
