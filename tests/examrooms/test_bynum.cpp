/*
 * Checks seating by class and number against a database holding a small grade: the tests change
 * the roll or the rooms with SQL, run the arrangement and read the written rows back. The ByNum
 * fixture has five more students than seats, so one run shows seated and unseated results
 * together. Order within a test matters, because a successful run replaces what the one before it
 * wrote and later checks build on the rows left so far. The last test uses two students instead
 * and compares the exact progress values that nine arrangement methods report.
 */
#include "RoomsFixture.h"

#include <functional>

namespace {

// The lambda keeps a reference to the vector, so the vector must outlive the Progress built from
// it.
Progress recorder(std::vector<double> &values)
{
    return Progress{{}, [&values](double v) { values.push_back(v); }};
}

} // namespace

// Room 1 has a location and room 2 has none, so one run shows both the copied and the empty field.
// With 65 students for 60 seats, the last five of class 3 stay without a place.
struct ByNum : RoomsFixture {
    // 65 students in classes of 22, 22 and 21; two rooms of 30.
    void SetUp() override
    {
        RoomsFixture::SetUp();
        addClass(1, 22);
        addClass(2, 22);
        addClass(3, 21);
        addRoom(1, QStringLiteral("7,7,8,8"), QStringLiteral("教学楼101"));
        addRoom(2);
    }
};

// IDs are class times 1000 plus number. Class 1 takes seats 1 to 22 of room 1, so 2008 is the 30th
// student and fills it, and 2009 opens room 2. 3016 is the 60th (22 + 22 + 16) and takes the last
// seat, which leaves 3017 to 3021 over.
TEST_F(ByNum, SeatsInClassAndNumberOrderUntilTheRoomsRunOut)
{
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    EXPECT_EQ(place(1001), QStringLiteral("1/1"));
    EXPECT_EQ(place(2008), QStringLiteral("1/30"));
    EXPECT_EQ(place(2009), QStringLiteral("2/1"));
    // The made number is the room in two digits followed by the seat in three: room 2, seat 1
    // gives 02001. With continuous numbering the same student has seat 31 and so 02031.
    EXPECT_EQ(seatOf(2009).zkh.toString(), QStringLiteral("02001"));
    EXPECT_EQ(place(3016), QStringLiteral("2/30"));
    for (int id = 3017; id <= 3021; ++id)
        EXPECT_EQ(place(id), QStringLiteral("-")) << id;
    EXPECT_EQ(notSeated(), 5);
    EXPECT_TRUE(ui.messages.empty());

    // With continuous numbering the seats run on into the second room.
    ASSERT_TRUE(bianPaiByNum(exam(), true, true, {}));
    EXPECT_EQ(place(2009), QStringLiteral("2/31"));
    EXPECT_EQ(seatOf(2009).zkh.toString(), QStringLiteral("02031"));
    // Still 65 rows after a second run: the first run's rows were replaced, and the five students
    // without a seat have rows too.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 65);

    // Without admission numbers the roll's stay.
    gDB.exec(QStringLiteral("UPDATE tXNCN SET zkh='A1' WHERE ID=1001"));
    ASSERT_TRUE(bianPaiByNum(exam(), true, false, {}));
    EXPECT_EQ(seatOf(1001).zkh.toString(), QStringLiteral("A1"));
    EXPECT_TRUE(seatOf(1002).zkh.isNull());
    EXPECT_EQ(place(2009), QStringLiteral("2/31"));
}

// A missing sex is written as 男 and a missing benxiao as 1, while values that are present, such as
// LiKe 0 or the sex 女 of 1008, are copied as they are. The total and the rank stay NULL, since
// this method seats by number and not by score.
TEST_F(ByNum, CopiesTheRollAndTheRoom)
{
    gDB.exec(QStringLiteral("UPDATE tXNCN SET StSex=NULL, benxiao=NULL, LiKe=0, jisu=1, StCode='C7', bmh='B7', "
                            "stfrom='外校' WHERE ID=1007"));
    gDB.exec(QStringLiteral("UPDATE tXNCN SET StSex='女' WHERE ID=1008"));
    ASSERT_TRUE(bianPaiByNum(exam(), false, false, {}));
    const auto r = gDB.rows(QStringLiteral("SELECT Year, XueQi, TestT, GradeID, Grade, cls, num, StName, StSex, benxiao, LiKe, "
                                           "jisu, StCode, bmh, stfrom, KaoShiDiDian, 总分, 年段名次 FROM tKaoShiBianPai WHERE ID=1007"));
    ASSERT_EQ(r.size(), 1u);
    const QVariantList expected = {year, xueqi, testt, 1, 1, 1, 7, QStringLiteral("学生1007"), QStringLiteral("男"), 1, 0,
                                   1, QStringLiteral("C7"), QStringLiteral("B7"), QStringLiteral("外校"),
                                   QStringLiteral("教学楼101"), QVariant(), QVariant()};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r[0][i].toString(), expected[i].toString()) << "field " << i;
    // toString() gives an empty text for NULL and for '' alike, so the loop above cannot tell them
    // apart and the total is checked for NULL on its own.
    EXPECT_TRUE(r[0][16].isNull());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT StSex FROM tKaoShiBianPai WHERE ID=1008")).toString(), QStringLiteral("女"));
    // A room without a location leaves the field empty.
    EXPECT_TRUE(gDB.scalar(QStringLiteral("SELECT KaoShiDiDian FROM tKaoShiBianPai WHERE ID=2009")).isNull());
}

// The rooms are added as 5, 2, 1 and must fill as 1, 2, 5. That gives 30 + 1 + 7 = 38 seats: 1001
// to 2008, then 2009, then 2010 to 2016. The other 27 students are left over.
TEST_F(ByNum, RoomsInNumberOrderAndTheirCapacities)
{
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu"));
    addRoom(5, QStringLiteral("7，7，8，8")); // 7 seats: a full-width comma does not separate
    addRoom(2, QStringLiteral("0"));         // no seats: still takes one student
    addRoom(1, QString());                   // no layout: 30 seats
    addRoom(QVariant(), QStringLiteral("7,7,8,8")); // no number: nobody can be found there
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    EXPECT_EQ(roomList(1).size(), 30);
    EXPECT_EQ(roomList(2), QList<int>{2009});
    EXPECT_EQ(roomList(5), (QList<int>{2010, 2011, 2012, 2013, 2014, 2015, 2016}));
    EXPECT_EQ(seatOf(2010).zkh.toString(), QStringLiteral("05001"));
    EXPECT_EQ(notSeated(), 65 - 38);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(DISTINCT zkh) FROM tKaoShiBianPai WHERE KaoShiIndex IS NOT NULL")).toInt(), 38);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE KSNum IS NOT NULL AND KaoShiIndex IS NULL")).toInt(), 0);
}

// The room check comes before the clearing: with no room for the grade the run returns false after
// one message and reports no progress. The successful run at the start is needed so that there are
// rows to lose.
TEST_F(ByNum, WithoutRoomsTheMessageAndNothingChanges)
{
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    const QString before = dump(QStringLiteral("tKaoShiBianPai"));
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET Grade=2")); // the rooms now belong to another grade
    std::vector<double> progress;
    EXPECT_FALSE(bianPaiByNum(exam(), false, true, recorder(progress)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("2024~2025学年上学期期中考初一年考室参数还未设置,\r\n"
                                                  "请您先到主界面的菜单[考试管理]->[考室参数]进行设置!"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[0].title, gstrTitle);
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), before);

    // A grade that tgrade does not hold has no rooms either.
    addRoom(9, QStringLiteral("7,7,8,8"), {}, 0);
    EXPECT_FALSE(bianPaiByNum(Exam::of(year, xueqi, testt, QStringLiteral("高五年")), false, true, {}));
    EXPECT_TRUE(ui.last().startsWith(QStringLiteral("2024~2025学年上学期期中考高五年考室参数还未设置,")));
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), before);
}

TEST_F(ByNum, ASecondRunGivesTheSameRowsAndLeavesOtherArrangements)
{
    // Another exam's and another grade's arrangement rows stay.
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(Year,XueQi,TestT,GradeID,ID,KaoShiIndex) VALUES (?,?,?,1,9,1)"),
             {year, xueqi, QStringLiteral("期末考")});
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(Year,XueQi,TestT,GradeID,ID,KaoShiIndex) VALUES (?,?,?,2,9,1)"),
             {year, xueqi, testt});
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    const QString first = gDB.rows(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai"))[0][0].toString();
    const auto rowsOf = [] {
        QString out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM tKaoShiBianPai ORDER BY GradeID, TestT, ID")))
            for (const QVariant &v : r)
                out += v.toString() + QLatin1Char('|');
        return out;
    };
    const QString once = rowsOf();
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    EXPECT_EQ(rowsOf(), once);
    EXPECT_EQ(first, QStringLiteral("67"));

    // An exam text left empty is written as it is, so the next run finds
    // the rows again instead of adding a second set.
    const Exam noSemester = Exam::of(year, QString(), testt, grade);
    // The rooms move to the empty semester too; otherwise the run would find none for this exam.
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET XueQi=''"));
    ASSERT_TRUE(bianPaiByNum(noSemester, false, true, {}));
    ASSERT_TRUE(bianPaiByNum(noSemester, false, true, {}));
    // 65 and not 130, so the second run replaced the first. NULL does not equal '' in SQL, so the
    // count also shows that the semester was stored as empty text.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai WHERE XueQi=''")).toInt(), 65);
    EXPECT_EQ(countNotBianPai(year, QString(), testt, grade), 5);
    // Takes the empty-semester rows out again, so that the final count sees just the two foreign
    // rows.
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiBianPai WHERE XueQi=''"));
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET XueQi=?"), {xueqi});

    // An empty roll clears the arrangement and succeeds.
    gDB.exec(QStringLiteral("DELETE FROM tXNCN"));
    EXPECT_TRUE(bianPaiByNum(exam(), false, true, {}));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 2);
    EXPECT_EQ(notSeated(), 0);
}

// The trigger refuses student 2015, who stands in the middle of the roll, so the run fails after
// it has begun to write. The mark set on room 2 beforehand makes the dump of the rooms show
// whether a failed run changed or cleared marks.
TEST_F(ByNum, AFailureMidwayLeavesBothTablesAsTheyWere)
{
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET blnUse=1 WHERE [index]=2")); // a mark left in the file
    gDB.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tKaoShiBianPai WHEN NEW.ID=2015 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString rows = dump(QStringLiteral("tKaoShiBianPai")), rooms = dump(QStringLiteral("tKaoShiCanShu"));
    EXPECT_THROW(bianPaiByNum(exam(), true, true, {}), DbError);
    EXPECT_THROW(bianPaiByNumFenZu(exam(), true, true, QStringLiteral("1|2,3"), {}), DbError);
    try {
        bianPaiByNum(exam(), true, true, {});
    } catch (const DbError &e) {
        EXPECT_TRUE(e.detail().contains(QStringLiteral("refused"))) << e.detail().toStdString();
    }
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), rows);
    EXPECT_EQ(dump(QStringLiteral("tKaoShiCanShu")), rooms);
    EXPECT_EQ(gDB.transactionDepth(), 0);
}

// Two students give each row loop two values: a phase from b over w reports b, then b + w/2.
// ByNum's roll runs from 30 over 70, hence 30 and 65. In ByScore the roll gives 20 and 35, and the
// totals go on from there over 50 with 35 and 60.
TEST_F(RoomsFixture, ProgressAtTheFixedPointsOfEveryMethod)
{
    addClass(1, 2);
    addRoom(1);
    const Exam e = exam();
    const QStringList subs = {QStringLiteral("语文")};
    const QString groups = QStringLiteral("1");
    const Exam second = Exam::of(year, xueqi, testt, QStringLiteral("初二年"));
    const QianNBianPai topN{
        .continuous = false, .makeZkh = true, .scoreExam = e, .subjects = subs, .n = 10, .orderText = QString()};
    const auto two = [&](bool byRank) {
        return TwoGradeBianPai{.mainScore = e, .secondScore = second, .mainSubjects = subs, .secondSubjects = subs,
                               .continuous = false, .makeZkh = true, .byRank = byRank};
    };
    const struct {
        const char *method;
        std::function<bool(const Progress &)> run;
        std::vector<double> values;
    } cases[] = {
        // room check, clearing, the roll row by row, done, end
        {"ByNum", [&](const Progress &p) { return bianPaiByNum(e, false, true, p); }, {10, 30, 30, 65, 100, 0}},
        {"ByNumFenZu", [&](const Progress &p) { return bianPaiByNumFenZu(e, false, true, groups, p); }, {10, 30, 30, 65, 100, 0}},
        // room check, the roll from 20, the totals from where the roll left over 50
        {"ByScore", [&](const Progress &p) { return bianPaiByScore(e, false, true, e, subs, p); },
         {10, 20, 20, 35, 35, 60, 100, 0}},
        // the roll from 30 to 70, the totals over 30
        {"ByScoreFenZu", [&](const Progress &p) { return bianPaiByScoreFenZu(e, false, true, e, subs, groups, p); },
         {10, 30, 30, 50, 50, 65, 100, 0}},
        {"QianN", [&](const Progress &p) { return bianPaiQianN(e, topN, p); },
         {10, 20, 20, 35, 35, 60, 100, 0}},
        {"QianNFenZu", [&](const Progress &p) { return bianPaiQianNFenZu(e, topN, groups, p); },
         {10, 20, 20, 35, 35, 60, 100, 0}},
        // room check, both rolls from 20 over 15 each (the second grade has
        // none), each grade's totals over 25
        {"TwoGradeJianGe",
         [&](const Progress &p) { return bianPaiTwoGradeJianGe(e, two(true), p); },
         {10, 20, 20, 27.5, 27.5, 40, 100, 0}},
        {"TwoGrade", [&](const Progress &p) { return bianPaiTwoGrade(e, two(false), p); },
         {10, 20, 20, 27.5, 27.5, 40, 100, 0}},
        // room check, clearing, the roll from 30 over 40, the totals over 30
        {"ByZkh",
         [&](const Progress &p) {
             return bianPaiByZkh(e,
                                 {.bySeat = true, .byScore = true, .seatAscending = true, .scoreAscending = true,
                                  .subjects = subs, .continuous = false, .seatFromZkh = false, .codesAscending = true,
                                  .scoreExam = e},
                                 p);
         },
         {10, 30, 30, 50, 50, 65, 0}},
    };
    // The values are compared exactly, which works because each expected one is a whole or a half
    // and a double holds those without rounding.
    for (const auto &c : cases) {
        std::vector<double> values;
        ASSERT_TRUE(c.run(recorder(values))) << c.method;
        EXPECT_EQ(values, c.values) << c.method;
    }
}
