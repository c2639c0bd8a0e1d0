#include "RoomsFixture.h"

namespace {

const QString kOtherYear = QStringLiteral("2023~2024学年");

} // namespace

// Grade 1 (初一年) is the main grade, grade 2 (初二年) the second one.
struct TwoGrades : RoomsFixture {
    const QString scoreTestt = QStringLiteral("第一次月考");

    Exam mainScore() const { return Exam::of(year, xueqi, scoreTestt, grade); }
    Exam secondScore(const QString &y = {}, const QString &g = QStringLiteral("初二年")) const
    {
        return Exam::of(y.isEmpty() ? year : y, xueqi, scoreTestt, g);
    }
    // count students of a grade's roll in class 1, IDs from first.
    void addGrade(int gradeCode, int first, int count, const QString &rollYear = {})
    {
        Transaction t(gDB);
        for (int n = 0; n < count; ++n)
            addStudent(first + n, 1, n + 1,
                       {{QStringLiteral("Grade"), gradeCode}, {QStringLiteral("Year"), rollYear.isEmpty() ? year : rollYear}});
        t.commit();
    }
    bool run(bool byColumns, bool continuous = false, bool byRank = false, const Exam &second = {})
    {
        const Exam two = second.grade.isEmpty() ? secondScore() : second;
        const QStringList subjects = {QStringLiteral("语文")};
        const TwoGradeBianPai how{.mainScore = mainScore(), .secondScore = two, .mainSubjects = subjects,
                                  .secondSubjects = subjects, .continuous = continuous, .makeZkh = true,
                                  .byRank = byRank};
        return byColumns ? bianPaiTwoGradeJianGe(exam(), how) : bianPaiTwoGrade(exam(), how);
    }
    // Seat numbers of a grade's students in a room, ascending.
    QList<int> seats(int gradeCode, int room)
    {
        QList<int> out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT KSNum FROM tKaoShiBianPai WHERE Grade=? AND "
                                                             "KaoShiIndex=? ORDER BY KSNum"),
                                              {gradeCode, room}))
            out << r[0].toInt();
        return out;
    }
    int seated(int gradeCode)
    {
        return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE Grade=? AND KaoShiIndex IS NOT NULL"),
                          {gradeCode})
            .toInt();
    }
    void addScore(int id, int gradeCode, const QVariant &yw, const QString &y = {})
    {
        gDB.exec(QStringLiteral("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,cls,语文) VALUES (?,?,?,?,?,1,?)"),
                 {id, y.isEmpty() ? year : y, xueqi, scoreTestt, gradeCode, yw});
    }
};

namespace {

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

} // namespace

TEST_F(TwoGrades, EachRoomIsSplitByItsOwnColumnsOrSeats)
{
    addGrade(1, 1, 40);
    addGrade(2, 1001, 40);
    const struct {
        const char *layout;
        bool byColumns;
        int main, second;
    } cases[] = {
        {"7,7,8", true, 15, 7},    // columns 1 and 3, column 2
        {"30", true, 30, 0},       // one column: the main grade's
        {"30", false, 15, 15},     // odd and even seats
        {"8,8,8,7", false, 16, 15}, // 31 seats: the odd ones are one more
        {"7,7,8,8", true, 15, 15},
    };
    for (const auto &c : cases) {
        gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
        addRoom(1, QString::fromUtf8(c.layout));
        ASSERT_TRUE(run(c.byColumns)) << c.layout;
        EXPECT_EQ(seated(1), c.main) << c.layout << (c.byColumns ? " by columns" : " by seats");
        EXPECT_EQ(seated(2), c.second) << c.layout << (c.byColumns ? " by columns" : " by seats");
        EXPECT_EQ(notSeated(), 80 - c.main - c.second) << c.layout;
    }
    // The last case: the main grade on seats 1-7 and 15-22, the second on 8-14 and 23-30.
    EXPECT_EQ(seats(1, 1), range(1, 7) + range(15, 22));
    EXPECT_EQ(seats(2, 1), range(8, 14) + range(23, 30));
    EXPECT_EQ(seatOf(1).zkh.toString(), QStringLiteral("01001"));
    EXPECT_EQ(seatOf(1001).zkh.toString(), QStringLiteral("01008"));
    // Every row under the main grade, each with its own grade.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE GradeID=1")).toInt(), 80);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE Grade=2")).toInt(), 40);
}

TEST_F(TwoGrades, ContinuousSeatsRunOverEveryRoomAndAGradeThatRunsOutLeavesItsPlacesEmpty)
{
    addGrade(1, 1, 46);
    addGrade(2, 1001, 45);
    addRoom(1, QStringLiteral("7,7,8,8"));
    addRoom(2, QStringLiteral("8,8,8,7"));
    addRoom(3, QStringLiteral("7,7,8,8"));
    ASSERT_TRUE(run(false, true));
    // Rooms of 30 and 31 seats before it: the third room runs 62 to 91, its
    // main-grade students on the even numbers.
    QList<int> even, odd;
    for (int s = 62; s <= 90; s += 2)
        even << s;
    for (int s = 63; s <= 91; s += 2)
        odd << s;
    EXPECT_EQ(seats(1, 3), even);
    EXPECT_EQ(seats(2, 3), odd);
    EXPECT_EQ(notSeated(), 0);

    // 20 and 20 in one room of 7,7,8,8 by columns: 15 of each seated.
    gDB.exec(QStringLiteral("DELETE FROM tXNCN"));
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu WHERE [index]>1"));
    addGrade(1, 1, 20);
    addGrade(2, 1001, 20);
    ASSERT_TRUE(run(true));
    EXPECT_EQ(notSeated(), 10);

    // A main grade of 3: seats 1-3; the second grade still fills its columns.
    gDB.exec(QStringLiteral("DELETE FROM tXNCN WHERE Grade=1 AND ID>3"));
    ASSERT_TRUE(run(true));
    EXPECT_EQ(seats(1, 1), range(1, 3));
    EXPECT_EQ(seats(2, 1), range(8, 14) + range(23, 30));
}

TEST_F(TwoGrades, EachGradeIsRankedInItsOwnScoreExam)
{
    addGrade(1, 1, 3);
    addGrade(2, 1001, 3);
    // Student 1001 also has a row in the main grade's exam: it must not count.
    addScore(1, 1, 50);
    addScore(2, 1, 90);
    addScore(3, 1, 70);
    addScore(1001, 1, 100);
    addScore(1001, 2, 10);
    addScore(1002, 2, 80);
    // 1003 has no score row: it comes first in its grade's pass.
    addRoom(1, QStringLiteral("30"));
    const QString scores = dump(QStringLiteral("tHSR"));
    ASSERT_TRUE(run(false, false, true));
    EXPECT_EQ(place(2), QStringLiteral("1/1"));
    EXPECT_EQ(place(3), QStringLiteral("1/3"));
    EXPECT_EQ(place(1), QStringLiteral("1/5"));
    EXPECT_EQ(place(1003), QStringLiteral("1/2"));
    EXPECT_EQ(place(1002), QStringLiteral("1/4"));
    EXPECT_EQ(place(1001), QStringLiteral("1/6"));
    const auto totals = gDB.rows(QStringLiteral("SELECT ID, 总分, 年段名次 FROM tKaoShiBianPai ORDER BY ID"));
    EXPECT_EQ(totals[3], (QVariantList{1001, 10.0, 2}));
    EXPECT_EQ(totals[5], (QVariantList{1003, QVariant(), QVariant()}));
    EXPECT_EQ(dump(QStringLiteral("tHSR")), scores);
}

TEST_F(TwoGrades, TheSameGradeFromAnotherYearSeatsEveryStudentOnceInHisOwnPlaces)
{
    addGrade(1, 1, 10);
    addGrade(1, 101, 10, kOtherYear);
    addRoom(1);
    ASSERT_TRUE(run(false, false, false, secondScore(kOtherYear, grade)));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 20);
    EXPECT_EQ(notSeated(), 0);
    for (int id = 1; id <= 10; ++id) {
        EXPECT_EQ(seatOf(id).seat.toInt() % 2, 1) << id; // this year's roll on the odd seats
        EXPECT_EQ(seatOf(id + 100).seat.toInt() % 2, 0) << id + 100;
    }
    // Every row carries the arrangement's school year.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE Year=?"), {year}).toInt(), 20);
}

TEST_F(TwoGrades, WithoutRoomsOfTheMainGradeNothingChanges)
{
    addGrade(1, 1, 5);
    addGrade(2, 1001, 5);
    addRoom(1);
    ASSERT_TRUE(run(true));
    const QString before = dump(QStringLiteral("tKaoShiBianPai"));
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET Grade=2"));
    EXPECT_FALSE(run(true));
    EXPECT_FALSE(run(false));
    EXPECT_EQ(ui.last(), year + xueqi + testt + grade +
                             QStringLiteral("考室参数还未设置,\r\n请您先到主界面的菜单[考试管理]->[考室参数]进行设置!"));
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), before);
}

TEST_F(TwoGrades, ARoomWithoutANumberReceivesNobody)
{
    addGrade(1, 1, 20);
    addGrade(2, 1001, 20);
    addRoom(QVariant(), QStringLiteral("7,7,8,8"));
    addRoom(2, QStringLiteral("7,7,8,8"));
    for (bool byColumns : {true, false}) {
        ASSERT_TRUE(run(byColumns));
        EXPECT_EQ(roomList(2).size(), 30);
        EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE KSNum IS NOT NULL")).toInt(), 30);
        EXPECT_EQ(notSeated(), 10);
    }
}
