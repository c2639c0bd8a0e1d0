#include "RoomsFixture.h"

TEST(KaoShiLayouts, SeatsOfLayouts)
{
    const struct {
        const char *layout;
        qint32 seats;
    } cases[] = {
        {"7,7,8,8", 30},
        {"", 30},         // an empty layout is the default one
        {"7,7,8,8,", 30}, // a final comma opens no piece
        {" 7 , 7 ", 14},
        {"7,,8", 15},        // an empty piece adds nothing
        {"7，7，8，8", 7},   // a full-width comma is no separator
        {"７,７,８,８", 30}, // full-width digits are digits, as the check reads them
        {"７，７", 7},
        {"abc", 0},
        {" ", 0},
        {"0", 0},
        {"7.5,7.5", 16}, // the total is kept whole, halves to even: 8, then 15.5 -> 16
        {"6.5", 6},
        {"99999999999,5", 5}, // a piece that cannot fit the total is passed over
    };
    for (const auto &c : cases)
        EXPECT_EQ(getKaoShiSeats(u(c.layout)), c.seats) << c.layout;
}

TEST(KaoShiLayouts, DeskColumnsAndLongestColumn)
{
    const struct {
        const char *layout;
        QVector<qint16> columns;
        qint16 longest;
    } cases[] = {
        {"6,8,", {6, 8}, 8},      {",7", {0, 7}, 7},      {"7,,8", {7, 0, 8}, 8},
        {"abc", {0}, 0},          {"2.5,3.5", {2, 4}, 4}, // halves to the even neighbour
        {"40000,-3", {0, -3}, 0},                         // beyond 16 bits gives 0
        {"-3,-1", {-3, -1}, -1},  {"７,８", {7, 8}, 8},
    };
    for (const auto &c : cases) {
        QString layout = u(c.layout);
        QVector<qint16> columns = {99};
        parseKaoShiPaiLie(columns, layout);
        EXPECT_EQ(columns, c.columns) << c.layout;
        EXPECT_EQ(layout, u(c.layout));
        EXPECT_EQ(maxOfIntArray(columns), c.longest) << c.layout;
    }
    // An empty layout becomes the default one in the caller's variable too.
    QString empty;
    QVector<qint16> columns;
    parseKaoShiPaiLie(columns, empty);
    EXPECT_EQ(columns, (QVector<qint16>{7, 7, 8, 8}));
    EXPECT_EQ(empty, QStringLiteral("7,7,8,8"));
    EXPECT_EQ(maxOfIntArray({5}), 5);
    EXPECT_EQ(maxOfIntArray({}), 0);
}

TEST(KaoShiLayouts, ClassListsAndGroups)
{
    const struct {
        const char *text;
        QVector<qint16> classes;
    } lists[] = {
        {" 1 , 2 , 5 ", {1, 2, 5}}, {"1,2,", {1, 2}}, {"", {0}},       {"3a", {3}},
        {"2.9", {2}},               {"1，2", {1}},    {"40000", {0}}, {"-2.5", {-3}},
        {"1,,2", {1, 0, 2}},
    };
    for (const auto &c : lists) {
        QVector<qint16> classes = {99};
        splitClsList(u(c.text), classes);
        EXPECT_EQ(classes, c.classes) << c.text;
    }
    const struct {
        const char *text;
        QStringList groups;
    } groups[] = {
        {"1,2,5|3,6|4", list({"1,2,5", "3,6", "4"})},
        {"1,2 | 3", list({"1,2", "3"})},
        {"1,2|", list({"1,2"})},
        {"", list({""})},
        {"1,2||3", list({"1,2", "", "3"})},
    };
    for (const auto &c : groups) {
        QStringList out = {QStringLiteral("x")};
        splitClsFenZu(u(c.text), out);
        EXPECT_EQ(out, c.groups) << c.text;
    }
    // A class goes with the last group that lists it, once.
    EXPECT_EQ(bianPaiGroups(QStringLiteral("1,2|2,3")), (std::vector<QVector<qint16>>{{1}, {2, 3}}));
    EXPECT_EQ(bianPaiGroups(QStringLiteral("1,1,2|3|")), (std::vector<QVector<qint16>>{{1, 2}, {3}}));
    EXPECT_EQ(bianPaiGroups(QStringLiteral("1|1")), (std::vector<QVector<qint16>>{{}, {1}}));
}

TEST(KaoShiLayouts, AdmissionNumbers)
{
    const struct {
        qint32 room, seat;
        const char *zkh;
    } cases[] = {
        {3, 7, "03007"}, {12, 30, "12030"}, {105, 1, "105001"}, {1, 1000, "011000"}, {12, 105, "12105"}, {0, 0, "00000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kaoShiZkh(c.room, c.seat), u(c.zkh));
}

using KaoShiLookups = RoomsFixture;

TEST_F(KaoShiLookups, LayoutOfARoom)
{
    addRoom(1, QStringLiteral("6,6"));
    addRoom(2, QString());
    addRoom(3, QStringLiteral("5,5"), {}, 2); // another grade's room
    EXPECT_EQ(getKaoShiPaiLie(1, year, xueqi, testt, grade), QStringLiteral("6,6"));
    EXPECT_EQ(getKaoShiPaiLie(2, year, xueqi, testt, grade), QString());
    EXPECT_EQ(getKaoShiPaiLie(3, year, xueqi, testt, grade), QString());
    EXPECT_EQ(getKaoShiPaiLie(1, year, xueqi, QStringLiteral("期末考"), grade), QString());
    EXPECT_EQ(getKaoShiPaiLie(3, year, xueqi, testt, QStringLiteral("初二年")), QStringLiteral("5,5"));
}

TEST_F(KaoShiLookups, RoomsAGradeNeeds)
{
    const struct {
        int students, seats, rooms;
    } cases[] = {
        {60, 30, 2}, {61, 30, 3}, {1, 30, 1}, {0, 30, 0}, {60, 0, 2}, {61, 0, 3}, {60, -5, 2}, {60, 7, 9},
    };
    for (const auto &c : cases) {
        Transaction t(gDB);
        gDB.exec(QStringLiteral("DELETE FROM tXNCN"));
        for (int i = 1; i <= c.students; ++i)
            addStudent(i, 1, i);
        t.commit();
        EXPECT_EQ(calcKaoShiNums(year, grade, c.seats), c.rooms) << c.students << " students, " << c.seats << " seats";
    }
    // Another year's or grade's roll does not count.
    EXPECT_EQ(calcKaoShiNums(QStringLiteral("2023~2024学年"), grade, 30), 0);
    EXPECT_EQ(calcKaoShiNums(year, QStringLiteral("初二年"), 30), 0);
    EXPECT_EQ(calcKaoShiNums(year, QStringLiteral("没有的年级"), 30), 0);
}

TEST_F(KaoShiLookups, StudentsWithoutARoom)
{
    addClass(1, 3);
    addRoom(1, QStringLiteral("2"));
    EXPECT_EQ(notSeated(), 0);
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    EXPECT_EQ(notSeated(), 1);
    EXPECT_EQ(countNotBianPai(year, xueqi, testt, QStringLiteral("初二年")), 0);
    // A count that cannot be read is no "everybody has a room".
    gDB.exec(QStringLiteral("DROP TABLE tKaoShiBianPai"));
    EXPECT_THROW(countNotBianPai(year, xueqi, testt, grade), DbError);
}
