#include "RoomsFixture.h"

namespace {

QList<int> ids(std::initializer_list<int> list)
{
    return QList<int>(list);
}

} // namespace

using Groups = RoomsFixture;

TEST_F(Groups, EachGroupBeginsInARoomOfItsOwn)
{
    for (int c = 1; c <= 4; ++c)
        addClass(c, 20);
    addRooms(6);
    // Marks left in the file by an unfinished run take no room away.
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET blnUse=1"));
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, true, QStringLiteral("1,2|3,4"), {}));
    EXPECT_TRUE(ui.messages.empty());
    // Group 1 interleaves its classes by number and ends in room 2.
    EXPECT_EQ(roomList(1).mid(0, 4), ids({1001, 2001, 1002, 2002}));
    EXPECT_EQ(roomList(2).size(), 10);
    EXPECT_EQ(roomList(2).last(), 2020);
    // Group 2 begins in room 3 although room 2 has seats left.
    EXPECT_EQ(roomList(3).mid(0, 2), ids({3001, 4001}));
    EXPECT_EQ(seatOf(3001).zkh.toString(), QStringLiteral("03001"));
    EXPECT_EQ(roomList(4).size(), 10);
    EXPECT_TRUE(roomList(5).isEmpty());
    EXPECT_EQ(notSeated(), 0);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT SUM(blnUse) FROM tKaoShiCanShu")).toInt(), 0);

    // With continuous numbering the seats run on across rooms and groups.
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), true, true, QStringLiteral("1,2|3,4"), {}));
    EXPECT_EQ(place(2020), QStringLiteral("2/40"));
    EXPECT_EQ(place(3001), QStringLiteral("3/41"));
    EXPECT_EQ(seatOf(3001).zkh.toString(), QStringLiteral("03041"));
}

TEST_F(Groups, AGroupTakesExactlyTheClassesItLists)
{
    for (int c : {1, 2, 3, 5})
        addClass(c, 20);
    addStudent(9001, 0, 1);          // class 0: in no group
    addStudent(9002, QVariant(), 1); // no class
    addRooms(6);
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, true, QStringLiteral("1,2|3,5"), {}));
    // No seats of class 5 left empty in group 1's rooms.
    EXPECT_EQ(roomList(1).size(), 30);
    EXPECT_EQ(roomList(2).size(), 10);
    for (int id : roomList(1) + roomList(2))
        EXPECT_LT(id, 3000);
    EXPECT_EQ(roomList(3).mid(0, 2), ids({3001, 5001}));
    EXPECT_EQ(roomList(4).size(), 10);
    EXPECT_EQ(place(9001), QStringLiteral("-"));
    EXPECT_EQ(place(9002), QStringLiteral("-"));
    EXPECT_EQ(notSeated(), 2);
}

TEST_F(Groups, AClassListedTwiceGoesWithTheLastGroupAndAClassInNoneStaysOut)
{
    for (int c = 1; c <= 4; ++c)
        addClass(c, 20);
    addRooms(6);
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, false, QStringLiteral("1,2|2,3"), {}));
    EXPECT_EQ(roomList(1).size(), 20); // class 1 alone
    EXPECT_EQ(roomList(1).first(), 1001);
    EXPECT_EQ(roomList(2).mid(0, 2), ids({2001, 3001}));
    EXPECT_EQ(roomList(3).size(), 10);
    EXPECT_EQ(place(4001), QStringLiteral("-"));
    EXPECT_EQ(notSeated(), 20);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 80);
}

TEST_F(Groups, TheRoomAfterAnExactFillAndAnEmptyGroupEachTakeARoom)
{
    addClass(1, 30);
    addClass(2, 5);
    addClass(3, 5);
    addRooms(6);
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, true, QStringLiteral("1||2|3"), {}));
    EXPECT_EQ(roomList(1).size(), 30);
    EXPECT_TRUE(roomList(2).isEmpty()); // where group 1 stopped after filling room 1
    EXPECT_TRUE(roomList(3).isEmpty()); // the empty group's room
    EXPECT_EQ(roomList(4), ids({2001, 2002, 2003, 2004, 2005}));
    EXPECT_EQ(roomList(5).first(), 3001);
    EXPECT_EQ(place(3001), QStringLiteral("5/1"));
}

TEST_F(Groups, RoomsTooFewForAllGroups)
{
    for (int c = 1; c <= 3; ++c)
        addClass(c, 20);
    addRooms(2);
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiPaiLie='5,5,5'")); // 15 seats
    ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, true, QStringLiteral("1|2|3"), {}));
    EXPECT_EQ(roomList(1).size(), 15);
    EXPECT_EQ(roomList(2).size(), 5); // class 1's last five
    EXPECT_EQ(notSeated(), 40);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT SUM(blnUse) FROM tKaoShiCanShu")).toInt(), 0);
}

// A student without a class is of class 0 whether his class is stored as
// Null or as 0: the group that lists 0 seats both, wherever it stands, and
// a grouping without 0 leaves both, as it leaves a class it does not list.
TEST_F(Groups, AStudentWithoutAClassIsInClassZerosGroupStoredEitherWay)
{
    addClass(1, 5);
    addStudent(9001, 0, 1);          // class 0
    addStudent(9002, QVariant(), 2); // no class
    addRooms(3);
    const struct {
        const char *groups;
        const char *place; // room of 1001, 9001 and 9002
    } cases[] = {
        {"0,1", "1 1 1"},
        {"1|0", "1 2 2"},
        {"0|1", "2 1 1"},
        {"1", "1 - -"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups);
        ASSERT_TRUE(bianPaiByNumFenZu(exam(), false, false, QString::fromUtf8(c.groups), {}));
        QStringList rooms;
        for (int id : {1001, 9001, 9002})
            rooms << place(id).section(QLatin1Char('/'), 0, 0);
        EXPECT_EQ(rooms.join(QLatin1Char(' ')), QString::fromUtf8(c.place));
    }
}

// What the arrangement says when students have no room names each cause
// with its own remedy: classes no group lists are named (a student without
// a class, Null or 0, as 0班), and only the students the rooms ran out for
// are told to add rooms.
TEST_F(Groups, TheReportNamesWhyStudentsHaveNoRoom)
{
    addClass(1, 30);
    addClass(2, 30);
    addClass(3, 2);
    addStudent(9002, QVariant(), 1);
    addRoom(1); // 30 seats
    const QString head = QStringLiteral("考室编排成功！但还有%1个学生尚未编入考室！\r\n");
    const QString outside = QStringLiteral("的班级（%1）不在班级分组里，请您把这些班级加进班级分组，或者不选班级分组!");
    const struct {
        const char *groups; // null: no groups
        QString told;
    } cases[] = {
        {"0,1,2,3", head.arg(33) + QStringLiteral("请您到考室参数里适当增加考室!")},
        {"1", head.arg(33) + QStringLiteral("他们") + outside.arg(QStringLiteral("0班、2班、3班"))},
        {"1|2", head.arg(33) + QStringLiteral("其中3个学生") + outside.arg(QStringLiteral("0班、3班"))
                    + QStringLiteral("\r\n其中30个学生没有空余的考室，请您到考室参数里适当增加考室!")},
        {nullptr, head.arg(33) + QStringLiteral("请您到考室参数里适当增加考室!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups ? c.groups : "不分组");
        const QString groups = c.groups ? QString::fromUtf8(c.groups) : QString();
        ASSERT_TRUE(c.groups ? bianPaiByNumFenZu(exam(), false, false, groups, {})
                             : bianPaiByNum(exam(), false, false, {}));
        EXPECT_EQ(bianPaiDoneMessage(exam(), c.groups ? &groups : nullptr, false), c.told);
    }
    addRoom(2);
    addRoom(3);
    ASSERT_TRUE(bianPaiByNum(exam(), false, false, {}));
    EXPECT_EQ(bianPaiDoneMessage(exam(), nullptr, false), QStringLiteral("考室编排成功!"));
}
