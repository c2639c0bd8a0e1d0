#include "RoomsFixture.h"

// Admission numbers: district 15, school 02, subject code, seat digits.
struct ByZkh : RoomsFixture {
    const QString scoreTestt = QStringLiteral("第一次月考");

    Exam scoreExam() const { return Exam::of(year, xueqi, scoreTestt, grade); }
    // count students of subject code bmh, seat digits from 1, IDs from first.
    void addCode(const QString &bmh, int first, int count)
    {
        Transaction t(gDB);
        for (int n = 0; n < count; ++n)
            addStudent(first + n, 1, first + n,
                       {{QStringLiteral("zkh"), QStringLiteral("1502%1%2").arg(bmh).arg(n + 1, 3, 10, QLatin1Char('0'))}});
        t.commit();
    }
    bool run(bool codesAscending = true, bool continuous = false)
    {
        return bianPaiByZkh(exam(), {.bySeat = true, .byScore = false, .seatAscending = true, .scoreAscending = true,
                                     .subjects = {}, .continuous = continuous, .seatFromZkh = true,
                                     .codesAscending = codesAscending, .scoreExam = scoreExam()});
    }
};

TEST(ZkhParts, SubjectCodeAndSeatDigits)
{
    const struct {
        QVariant zkh, num;
        bool seatFromZkh;
        const char *bmh;
        QVariant wantNum;
    } cases[] = {
        {QStringLiteral("150203045"), QVariant(), false, "03", 45},   // no number in the roll: the digits
        {QStringLiteral("150203045"), 7, false, "03", 7},             // the roll's number kept
        {QStringLiteral("150203045"), 7, true, "03", 45},             // ... unless asked
        {QStringLiteral("15020304599"), 7, true, "03", 45},           // characters after the ninth unread
        {QStringLiteral("1502037"), 7, true, "03", 7},                // too short for seat digits
        {QStringLiteral("1502037"), QVariant(), true, "03", QVariant()},
        {QStringLiteral("15020"), 7, true, "0", 7},                   // too short for a code
        {QStringLiteral(""), 7, true, "0", 7},
        {QVariant(), QVariant(), true, "0", QVariant()},              // no admission number
        {QStringLiteral("1502030ab"), 5, true, "03", 0},              // the digits' leading number
        {QStringLiteral("1502037ab"), 5, true, "03", 7},
        {QStringLiteral("1502AB001"), 5, false, "AB", 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bmhOfZkh(c.zkh), QString::fromUtf8(c.bmh)) << qPrintable(c.zkh.toString());
        EXPECT_EQ(numOfZkh(c.zkh, c.num, c.seatFromZkh), c.wantNum) << qPrintable(c.zkh.toString()) << " " << c.seatFromZkh;
    }
}

TEST_F(ByZkh, EachCodeGroupStartsInARoomOfItsOwnWithSeatOne)
{
    addCode(QStringLiteral("01"), 1, 45);
    addCode(QStringLiteral("02"), 101, 5);
    addStudent(201, 1, 201); // no admission number: code "0"
    addStudent(202, 1, 202, {{QStringLiteral("zkh"), QStringLiteral("15020")}});
    addRooms(6);
    const QString roll = dump(QStringLiteral("tXNCN"));
    ASSERT_TRUE(run(true));
    // "0" before "01": room 1, which stays the group's; 45 in rooms 2 and 3.
    EXPECT_EQ(place(201), QStringLiteral("1/1"));
    EXPECT_EQ(place(202), QStringLiteral("1/2"));
    EXPECT_EQ(place(1), QStringLiteral("2/1"));
    EXPECT_EQ(place(30), QStringLiteral("2/30"));
    EXPECT_EQ(place(31), QStringLiteral("3/1"));
    EXPECT_EQ(place(45), QStringLiteral("3/15"));
    EXPECT_EQ(place(101), QStringLiteral("4/1"));
    // The students' own numbers kept, the code stored as bmh, no room left marked.
    EXPECT_EQ(seatOf(45).zkh.toString(), QStringLiteral("150201045"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT bmh FROM tKaoShiBianPai WHERE ID=45")).toString(), QStringLiteral("01"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT num FROM tKaoShiBianPai WHERE ID=45")).toInt(), 45);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT SUM(blnUse) FROM tKaoShiCanShu")).toInt(), 0);
    EXPECT_EQ(dump(QStringLiteral("tXNCN")), roll);

    // Codes going down; continuous seats run on within a group only.
    ASSERT_TRUE(run(false, true));
    EXPECT_EQ(place(101), QStringLiteral("1/1"));
    EXPECT_EQ(place(1), QStringLiteral("2/1"));
    EXPECT_EQ(place(45), QStringLiteral("3/45"));
    EXPECT_EQ(place(201), QStringLiteral("4/1"));
}

TEST_F(ByZkh, AGroupThatFillsItsRoomsExactlyTakesTheNextRoomAsWell)
{
    addCode(QStringLiteral("01"), 1, 60);
    addCode(QStringLiteral("02"), 101, 1);
    addRooms(4);
    ASSERT_TRUE(run());
    EXPECT_EQ(place(60), QStringLiteral("2/30"));
    EXPECT_EQ(roomList(3).size(), 0);
    EXPECT_EQ(place(101), QStringLiteral("4/1"));

    // Rooms run out: the rest of the group and every later group keep none.
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu WHERE [index]>1"));
    ASSERT_TRUE(run());
    EXPECT_EQ(notSeated(), 31);
}

TEST_F(ByZkh, TheTotalDecidesBeforeTheSeatNumber)
{
    // Totals 80, 90, 90, none; seat digits 4, 3, 2, 1.
    const int totals[] = {80, 90, 90, -1};
    for (int i = 0; i < 4; ++i) {
        addStudent(i + 1, 1, i + 1, {{QStringLiteral("zkh"), QStringLiteral("15020100%1").arg(4 - i)}});
        if (totals[i] >= 0)
            gDB.exec(QStringLiteral("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,cls,语文) VALUES (?,?,?,?,1,1,?)"),
                     {i + 1, year, xueqi, scoreTestt, totals[i]});
    }
    addRoom(1);
    const QStringList subjects = {QStringLiteral("语文")};
    const auto order = [&](bool scoreAscending) {
        EXPECT_TRUE(bianPaiByZkh(exam(), {.bySeat = true, .byScore = true, .seatAscending = true,
                                          .scoreAscending = scoreAscending, .subjects = subjects, .continuous = false,
                                          .seatFromZkh = true, .codesAscending = true, .scoreExam = scoreExam()}));
        return roomList(1);
    };
    // Highest first, the tie by seat digits going up, no total last.
    EXPECT_EQ(order(false), (QList<int>{3, 2, 1, 4}));
    // Going up, no total first.
    EXPECT_EQ(order(true), (QList<int>{4, 1, 3, 2}));
}

TEST_F(ByZkh, ARoomWithoutANumberReceivesNobody)
{
    addCode(QStringLiteral("01"), 1, 3);
    addRoom(QVariant());
    addRoom(5);
    ASSERT_TRUE(run());
    EXPECT_EQ(place(1), QStringLiteral("5/1"));
    EXPECT_EQ(notSeated(), 0);
}

TEST_F(ByZkh, WithoutAFreeRoomTheMessageAndNothingChanges)
{
    addCode(QStringLiteral("01"), 1, 3);
    EXPECT_FALSE(run());
    EXPECT_EQ(ui.last(), year + xueqi + testt + grade +
                             QStringLiteral("考室参数还未设置,\r\n请您先到主界面的菜单[考试管理]->[考室参数]进行设置!"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 0);
}

TEST_F(RoomsFixture, WriteZkhToXncnGivesEachRollRowItsArrangedNumber)
{
    addClass(1, 3);
    addStudent(9, 1, 9, {{QStringLiteral("zkh"), QStringLiteral("keep")}});
    addRoom(4);
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    // Student 9 has no arrangement row, student 1002 one without a number.
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiBianPai WHERE ID=9"));
    gDB.exec(QStringLiteral("UPDATE tKaoShiBianPai SET zkh=NULL WHERE ID=1002"));
    gDB.exec(QStringLiteral("UPDATE tXNCN SET zkh='old' WHERE ID=1002"));
    EXPECT_TRUE(writeZkhToXncn(year, xueqi, testt, grade));
    const auto zkh = [](int id) { return gDB.scalar(QStringLiteral("SELECT zkh FROM tXNCN WHERE ID=?"), {id}).toString(); };
    EXPECT_EQ(zkh(1001), QStringLiteral("04001"));
    EXPECT_EQ(zkh(1003), QStringLiteral("04003"));
    EXPECT_EQ(zkh(1002), QStringLiteral("old"));
    EXPECT_EQ(zkh(9), QStringLiteral("keep"));
    EXPECT_FALSE(writeZkhToXncn(QStringLiteral("2000~2001学年"), xueqi, testt, grade));
}
