/*
 * Checks divisions by stream, science (LiKe 1) and arts (LiKe 0), in which each stream is ranked
 * by its own subjects and dealt over its own classes. Wenli supplies source rows whose two
 * subjects can rank a student differently, plus small query helpers. Swap builds on it with a
 * ready division in classes 3, 5 and 7 and tests the exchange of two class labels. Expected
 * classes follow from the zigzag dealing or from a stream's first-class share.
 */
#include "DivisionFixture.h"
#include "division/DivisionError.h"

#include <QMap>

namespace {

struct Wenli : DivisionFixture {
    // A source row of a stream: 数学 is the science total, 语文 the arts
    // total, 英语 in neither.
    void addStudent(int id, bool like, const QString &sex, double math, double chinese)
    {
        addScore(id, sex, chinese,
                 {{"数学", QString::number(math)}, {"LiKe", like ? 1 : 0}, {"bs", like ? 1 : 0}, {"英语", "77"}});
    }
    DicOptions wenliOptions()
    {
        // The two subject lists are the totals of science and arts. 英语 is only in allSubjects, so
        // it must be copied to the division rows without counting in either total.
        DicOptions o = options();
        o.subjects = {QStringLiteral("数学")};
        o.subjectsEx = {QStringLiteral("语文")};
        o.allSubjects = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("英语")};
        return o;
    }
    QMap<int, int> classById()
    {
        QMap<int, int> out;
        // A NULL class is reported as 0, so a student without a class fails any comparison with a
        // real class number.
        for (const auto &r : gDB.rows(QStringLiteral("SELECT [ID],[cls] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                                      {year, g}))
            out[r[0].toInt()] = r[1].isNull() ? 0 : r[1].toInt();
        return out;
    }
    int count(const QString &sql, const QVariantList &p = {}) { return gDB.scalar(sql, p).toInt(); }
};

TEST_F(Wenli, BalanceDealsEachStreamOverItsOwnClassesByItsOwnTotal)
{
    {
        Transaction t(gDB);
        // Science students rank by 数学 alone: their 语文 runs the other way
        // and would turn the order round if it counted.
        for (int i = 0; i < 8; ++i)
            addStudent(1 + i, true, QStringLiteral("男"), 100 - i, 10 * i);
        for (int i = 0; i < 6; ++i)
            addStudent(11 + i, true, QStringLiteral("女"), 90 - i, 10 * i);
        for (int i = 0; i < 5; ++i)
            addStudent(21 + i, false, QStringLiteral("男"), 10 * i, 100 - i);
        for (int i = 0; i < 4; ++i)
            addStudent(31 + i, false, QStringLiteral("女"), 10 * i, 90 - i);
        // The roll's stream is the old one; the run takes the source's.
        addRoll(21, {{"LiKe", 1}, {"bs", 1}, {"jisu", 1}});
        t.commit();
    }
    DicOutcome out;
    // The zigzag runs over positions in a stream's class list, not over class numbers: science
    // boys go 1 3 5, 5 3 1, 1 3, and arts girls start at the far end with 4 2, 2 4.
    ASSERT_TRUE(wenliBalanceDic(year, grade, source, wenliOptions(), {1, 3, 5}, {2, 4}, {}, &out));
    EXPECT_EQ(out.dealt, 23);

    const QMap<int, int> cls = classById();
    struct Group {
        int firstId;
        QVector<int> classes;
    } const groups[] = {{1, {1, 3, 5, 5, 3, 1, 1, 3}}, {11, {5, 3, 1, 1, 3, 5}}, {21, {2, 4, 4, 2, 2}}, {31, {4, 2, 2, 4}}};
    for (const Group &gr : groups)
        for (int i = 0; i < gr.classes.size(); ++i)
            EXPECT_EQ(cls.value(gr.firstId + i), gr.classes[i]) << "ID " << gr.firstId + i;
    EXPECT_EQ(cls.size(), 23);
    // Seats in every class 1 to 5, boys first.
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(count(QStringLiteral("SELECT MAX([num])=COUNT(*) FROM [tXNCN] WHERE [cls]=?"), {c}), 1) << c;
    EXPECT_EQ(count(QStringLiteral("SELECT [num] FROM [tXNCN] WHERE [ID]=1")), 1);

    const auto dict = gDB.rows(QStringLiteral("SELECT [subs],[subsEX],[LikeClss],[WenkeClss],[DicT] FROM [TdicT]"));
    ASSERT_EQ(dict.size(), 1u);
    // Each list is stored as one string with a plus sign before every entry, and class numbers get
    // the suffix 班.
    EXPECT_EQ(dict[0], (QVariantList{"+数学", "+语文", "+1班+3班+5班", "+2班+4班", "文理分班"}));

    // The division rows carry the stream, bs, every subject and the stream's
    // total; the source exam keeps its own total.
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT [LiKe],[bs],[英语],[总分] FROM [tHSR] WHERE [TestT]='分班成绩' AND [ID] IN "
                                      "(1,21) ORDER BY [ID]")),
              (std::vector<QVariantList>{{1, 1, "77", 100.0}, {0, 0, "77", 100.0}}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [TestT]='期末考' AND [总分]=999")), 23);
    // The roll takes LiKe and bs from the division rows, the rest from the old roll.
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT [LiKe],[bs],[jisu] FROM [tXNCN] WHERE [ID]=21")),
              (std::vector<QVariantList>{{0, 0, 1}}));
}

TEST_F(Wenli, TwoSpeedPutsEachStreamsBestIntoItsFirstClasses)
{
    {
        Transaction t(gDB);
        // IDs 1..90 science, 101..150 arts; sexes alternate; the best have
        // the lowest IDs within a stream, scattered in storage order.
        for (int i = 0; i < 90; ++i) {
            // As 37 and 90 share no factor, i * 37 % 90 takes each value from 0 to 89 once. Every
            // ID from 1 to 90 is thus used once but stored out of rank order; 17 and 50 do the
            // same for the arts IDs.
            const int id = 1 + (i * 37) % 90;
            addStudent(id, true, i % 2 ? QStringLiteral("女") : QStringLiteral("男"), 200 - id, id);
        }
        for (int i = 0; i < 50; ++i) {
            const int id = 101 + (i * 17) % 50;
            addStudent(id, false, i % 3 ? QStringLiteral("女") : QStringLiteral("男"), id, 300 - id);
        }
        t.commit();
    }
    ASSERT_TRUE(wenliProgressDic(year, grade, source, wenliOptions(), {.likeFirst = {1}, .likeOther = {2, 3}, .wenkeFirst = {4}, .wenkeOther = {5}}));
    const QMap<int, int> cls = classById();
    ASSERT_EQ(cls.size(), 140);
    for (auto it = cls.cbegin(); it != cls.cend(); ++it) {
        const int id = it.key();
        // One of three science classes is a first class, so 90 / 3 = 30 students go to class 1.
        // One of two arts classes takes 50 / 2 = 25, IDs 101 to 125. The 0 marks the other science
        // students, who may be in class 2 or 3.
        const int want = id <= 30 ? 1 : id <= 90 ? 0 : id <= 125 ? 4 : 5;
        if (want)
            EXPECT_EQ(it.value(), want) << "ID " << id;
        else
            EXPECT_TRUE(it.value() == 2 || it.value() == 3) << "ID " << id;
    }
    // 30 from science and 25 from arts.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [First]=1")), 55);
    const auto dict = gDB.rows(QStringLiteral("SELECT [LikeClss],[WenkeClss],[FirstClss],[DicT] FROM [TdicT]"));
    // The class lists of a stream hold its first and other classes together; FirstClss stays NULL.
    EXPECT_EQ(dict[0], (QVariantList{"+1班+2班+3班", "+4班+5班", QVariant(), "文理分班"}));
}

TEST_F(Wenli, TheFirstProgressCountOfAStreamHalvesToEven)
{
    // With one first class of two the share is half the rows: 25 gives 12.5 and must become 12, 27
    // gives 13.5 and must become 14. Both are needed, since rounding halves up would give 13 for
    // the first and cutting them off would give 13 for the second.
    for (const auto &[rows, k] : {std::pair{25, 12}, {27, 14}}) {
        // Removes the source rows and the division rows of the previous pass, so that the second
        // count starts from its own 27 science rows.
        gDB.exec(QStringLiteral("DELETE FROM [tHSR]"));
        {
            Transaction t(gDB);
            for (int i = 0; i < rows; ++i)
                addStudent(1 + i, true, QStringLiteral("男"), 100 - i, 0);
            addStudent(100, false, QStringLiteral("女"), 0, 50);
            addStudent(101, false, QStringLiteral("女"), 0, 40);
            t.commit();
        }
        ASSERT_TRUE(wenliProgressDic(year, grade, source, wenliOptions(), {.likeFirst = {1}, .likeOther = {2}, .wenkeFirst = {3}, .wenkeOther = {4}}));
        // The first count shows that the best k students are all in class 1, the one after it that
        // nobody else is.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1 AND [First]=1 AND [ID]<=?"), {k}),
                  k)
            << rows;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1")), k) << rows;
    }
}

TEST_F(Wenli, NoStudentIsDealtIntoClassZero)
{
    {
        Transaction t(gDB);
        addStudent(1, true, QStringLiteral("男"), 90, 0);
        addStudent(2, false, QStringLiteral("女"), 0, 90);
        addRoll(1, {{"cls", 2}, {"num", 1}});
        t.commit();
    }
    const QStringList before = dump(QStringLiteral("tXNCN"));
    // Every class science leaves no arts class; a stream all first-progress
    // leaves its other students none.
    EXPECT_THROW(wenliBalanceDic(year, grade, source, wenliOptions(), {1, 2}, {}), DivisionError);
    EXPECT_THROW(wenliProgressDic(year, grade, source, wenliOptions(), {.likeFirst = {1}, .likeOther = {}, .wenkeFirst = {3}, .wenkeOther = {4}}), DivisionError);
    EXPECT_THROW(wenliProgressDic(year, grade, source, wenliOptions(), {.likeFirst = {1}, .likeOther = {2}, .wenkeFirst = {3, 4}, .wenkeOther = {}}), DivisionError);
    EXPECT_EQ(dump(QStringLiteral("tXNCN")), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [cls]=0")), 0);
}

TEST_F(Wenli, AGradeOfThirtyScienceClassesRecordsItsParameters)
{
    addStudent(1, true, QStringLiteral("男"), 90, 0);
    addStudent(2, false, QStringLiteral("女"), 0, 90);
    QVector<qint16> like, wenke;
    for (qint16 c = 1; c <= 60; ++c)
        (c <= 30 ? like : wenke) << c;
    DicOptions o = wenliOptions();
    ASSERT_TRUE(wenliBalanceDic(year, grade, source, o, like, wenke));
    DicTLists lists;
    EXPECT_EQ(readDicT(year, grade, lists), QStringLiteral("文理分班"));
    // Classes 1 to 9 take 3 characters each (+1班) and 10 to 30 take 4 (+10班): 9 × 3 + 21 × 4 =
    // 111. The whole list must be stored and read back uncut, though only one science student was
    // dealt.
    EXPECT_EQ(lists.likeClss.size(), 111);
    EXPECT_TRUE(lists.likeClss.endsWith(QStringLiteral("+29班+30班")));
    EXPECT_TRUE(lists.wenkeClss.startsWith(QStringLiteral("+31班+32班")));
}

struct Swap : Wenli {
    void SetUp() override
    {
        Wenli::SetUp();
        Transaction t(gDB);
        for (int id = 1; id <= 6; ++id) {
            // IDs 1 and 2 are in class 3, 3 and 4 in class 7, 5 and 6 in class 5. Class 5 takes no
            // part in the swaps and shows that other classes are left alone.
            const int cls = id <= 2 ? 3 : id <= 4 ? 7 : 5;
            addRoll(id, {{"cls", cls}, {"num", id}});
            insert(QStringLiteral("tHSR"), {{"Year", year}, {"Grade", g}, {"XueQi", "上学期"}, {"TestT", "分班成绩"},
                                            {"ID", id}, {"cls", cls}, {"num", id}});
        }
        // Another exam of the same year and grade, the backup and TdicT.
        insert(QStringLiteral("tHSR"), {{"Year", year}, {"Grade", g}, {"XueQi", "上学期"}, {"TestT", "期中考"},
                                        {"ID", 1}, {"cls", 3}});
        insert(QStringLiteral("backUptXNCN"), {{"Year", year}, {"Grade", g}, {"ID", 1}, {"cls", 3}});
        saveDicT(year, grade,
                 {.year = souYear, .xueqi = QStringLiteral("下学期"), .grade = souGrade, .testt = QStringLiteral("期末考")},
                 {.subs = QStringLiteral("+语文"), .subsEx = {}, .likeClss = {}, .wenkeClss = {}}, false);
        t.commit();
    }
    // All four tables as one list, so a single comparison covers the rows that should change and
    // those that should not.
    QStringList state()
    {
        QStringList out;
        for (const char *table : {"tXNCN", "tHSR", "backUptXNCN", "TdicT"})
            out << dump(QString::fromUtf8(table));
        return out;
    }
};

TEST_F(Swap, ExchangesTheRollAndDivisionRowsOfTwoClassesAndBackAgain)
{
    const QStringList first = state();
    swapClsLabels(year, grade, 3, 7);
    // The students keep their seats and only the class label moves. Both labels must change
    // together: turning 3 into 7 first and then 7 into 3 would put all four students into class 3.
    EXPECT_EQ(roll(), QStringList({"1:7:1", "2:7:2", "3:3:3", "4:3:4", "5:5:5", "6:5:6"}));
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT [ID],[cls],[num] FROM [tHSR] WHERE [TestT]='分班成绩' ORDER BY [ID]")),
              (std::vector<QVariantList>{{1, 7, 1}, {2, 7, 2}, {3, 3, 3}, {4, 3, 4}, {5, 5, 5}, {6, 5, 6}}));
    EXPECT_EQ(count(QStringLiteral("SELECT [cls] FROM [tHSR] WHERE [TestT]='期中考'")), 3);
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList{"1:3:"});
    // Swapping the same pair again undoes the swap, so the complete state must equal the first
    // one.
    swapClsLabels(year, grade, 3, 7);
    EXPECT_EQ(state(), first);
}

TEST_F(Swap, ASwapThatFailsChangesNothing)
{
    const QStringList first = state();
    // The trigger lets changes to the roll through and refuses the update of tHSR. ABORT takes
    // back only the statement that fails, so an earlier roll update disappears only if the swap
    // runs both in one transaction.
    gDB.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tHSR BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(swapClsLabels(year, grade, 3, 7), DbError);
    gDB.exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(state(), first);
}

} // namespace
