#include "RoomsFixture.h"
#include "examrooms/ExamRoomError.h"

namespace {
const QStringList kSubjects = {QStringLiteral("语文"), QStringLiteral("数学")};
}

struct ByScore : RoomsFixture {
    const QString scoreTestt = QStringLiteral("第一次月考");
    Exam scoreExam() const { return Exam::of(year, xueqi, scoreTestt, grade); }

    // A score row of the score exam, with the stored total and rank set to
    // values the arrangement must neither use nor change.
    void addScore(int id, const QVariant &cls, const QVariant &yw, const QVariant &sx, const QVariantMap &more = {})
    {
        QStringList cols = {QStringLiteral("ID"), QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"),
                            QStringLiteral("Grade"), QStringLiteral("cls"), QStringLiteral("语文"), QStringLiteral("数学"),
                            QStringLiteral("总分"), QStringLiteral("年段名次")};
        QVariantList values = {id, year, xueqi, scoreTestt, 1, cls, yw, sx, 999, 77};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            const int at = cols.indexOf(it.key());
            if (at >= 0)
                values[at] = it.value();
            else
                cols << it.key(), values << it.value();
        }
        QStringList marks;
        for (QString &c : cols)
            c = QLatin1Char('[') + c + QLatin1Char(']'), marks << QStringLiteral("?");
        gDB.exec(QStringLiteral("INSERT INTO tHSR(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    QVariantList totalAndRank(int id)
    {
        const auto r = gDB.rows(QStringLiteral("SELECT 总分, 年段名次 FROM tKaoShiBianPai WHERE ID=?"), {id});
        return r.empty() ? QVariantList() : r[0];
    }
};

TEST_F(ByScore, SeatsByRankOfThePlainTotalWithTheUnrankedFirst)
{
    for (int n = 1; n <= 6; ++n)
        addStudent(n, 1, n);
    addScore(1, 1, QStringLiteral("140"), QStringLiteral("140"));   // 280, rank 4
    addScore(2, 1, QStringLiteral("150"), QStringLiteral("150"));   // 300, rank 1
    addScore(3, 1, QStringLiteral("145"), QStringLiteral("145"));   // 290, rank 2
    addScore(4, 1, QStringLiteral("200"), QStringLiteral("90"));    // 290, rank 2
    addScore(6, 1, QStringLiteral("缺考"), QStringLiteral(" "));     // 0: "缺考" counts 0, a blank adds nothing
    // Student 5 has no score row.
    addScore(7, 1, QStringLiteral("300"), QStringLiteral("300"), {{QStringLiteral("TestT"), testt}}); // another exam
    addRoom(1);
    const QString scoresBefore = dump(QStringLiteral("tHSR"));
    // A total field, an empty name and a subject without a score column add nothing.
    const QStringList subjects = QStringList(kSubjects) << QStringLiteral("总分") << QString() << QStringLiteral("没有的科目");
    ASSERT_TRUE(bianPaiByScore(exam(), false, true, scoreExam(), subjects, {}));

    EXPECT_EQ(totalAndRank(2), (QVariantList{300.0, 1}));
    EXPECT_EQ(totalAndRank(3), (QVariantList{290.0, 2}));
    EXPECT_EQ(totalAndRank(4), (QVariantList{290.0, 2}));
    EXPECT_EQ(totalAndRank(1), (QVariantList{280.0, 4}));
    EXPECT_EQ(totalAndRank(6), (QVariantList{0.0, 5}));
    EXPECT_TRUE(totalAndRank(5)[0].isNull());
    EXPECT_TRUE(totalAndRank(5)[1].isNull());
    // The student without a score row sits before rank 1; equal ranks in the roll's order.
    EXPECT_EQ(roomList(1), (QList<int>{5, 2, 3, 4, 1, 6}));
    // The score rows keep their stored totals and ranks.
    EXPECT_EQ(dump(QStringLiteral("tHSR")), scoresBefore);
}

TEST_F(ByScore, RowsLeftOutOfTheRankingKeepTheirRank)
{
    for (int n = 1; n <= 5; ++n)
        addStudent(n, 1, n);
    addScore(1, 1, QStringLiteral("90"), QStringLiteral("90"), {{QStringLiteral("benxiao"), 1}});
    addScore(2, 1, QStringLiteral("80"), QStringLiteral("80"), {{QStringLiteral("benxiao"), 0}, {QStringLiteral("年段名次"), 9}});
    addScore(3, QVariant(), QStringLiteral("99"), QStringLiteral("99"), {{QStringLiteral("年段名次"), 3}}); // no class
    addScore(4, 0, QStringLiteral("98"), QStringLiteral("98"), {{QStringLiteral("年段名次"), QVariant()}});  // class 0, no rank
    addScore(5, 1, QStringLiteral("70"), QStringLiteral("70"), {{QStringLiteral("benxiao"), 1}});
    addScore(5, 1, QStringLiteral("10"), QStringLiteral("10")); // a second row of ID 5: the first one counts
    addRoom(1);
    // The scope a report dialog left behind does not narrow the ranking:
    // the other-school student 2 is ranked with the rest.
    gbytStsfanWei = 1;
    ASSERT_TRUE(bianPaiByScore(exam(), false, false, scoreExam(), kSubjects, {}));
    EXPECT_EQ(gbytStsfanWei, 1);
    EXPECT_EQ(totalAndRank(1), (QVariantList{180.0, 1}));
    EXPECT_EQ(totalAndRank(2), (QVariantList{160.0, 2}));
    EXPECT_EQ(totalAndRank(3), (QVariantList{198.0, 3}));
    EXPECT_EQ(totalAndRank(4)[0], QVariant(196.0));
    EXPECT_TRUE(totalAndRank(4)[1].isNull());
    EXPECT_EQ(totalAndRank(5), (QVariantList{140.0, 3}));
    EXPECT_EQ(roomList(1), (QList<int>{4, 1, 2, 3, 5}));
}

TEST_F(ByScore, GroupsSeatTheirMembersByRank)
{
    for (int c = 1; c <= 2; ++c)
        for (int n = 1; n <= 3; ++n) {
            addStudent(c * 1000 + n, c, n);
            if (n > 1) // number 1 of each class has no score row
                addScore(c * 1000 + n, c, QString::number(50 + c * 10 + n), QStringLiteral("0"));
        }
    addRooms(3);
    ASSERT_TRUE(bianPaiByScoreFenZu(exam(), false, true, scoreExam(), kSubjects, QStringLiteral("2|1"), {}));
    EXPECT_EQ(roomList(1), (QList<int>{2001, 2003, 2002}));
    EXPECT_EQ(roomList(2), (QList<int>{1001, 1003, 1002}));
    EXPECT_EQ(totalAndRank(2003), (QVariantList{73.0, 1}));
}

struct TopN : ByScore {
    // 130 ranked students (student k has rank k), one without a score row;
    // five rooms of 30.
    void SetUp() override
    {
        ByScore::SetUp();
        Transaction t(gDB);
        for (int k = 1; k <= 130; ++k) {
            const int cls = (k - 1) % 3 + 1;
            // Names in the reverse of rank order.
            addStudent(k, cls, k, {{QStringLiteral("StName"), QStringLiteral("名%1").arg(1000 - k)}});
            addScore(k, cls, QString::number(300 - k), QStringLiteral("0"));
        }
        addStudent(500, 1, 500);
        t.commit();
        addRooms(5);
    }
    // Rank n or better first, the rest in order; admission numbers made.
    QianNBianPai topN(qint16 n, const QString &order) const
    {
        return {.continuous = false, .makeZkh = true, .scoreExam = scoreExam(), .subjects = kSubjects, .n = n,
                .orderText = order};
    }
};

TEST_F(TopN, TheFirstNByRankThenTheRestInTheChosenOrder)
{
    const QString scoresBefore = dump(QStringLiteral("tHSR"));
    ASSERT_TRUE(bianPaiQianN(exam(), topN(100, QString())));
    EXPECT_EQ(place(1), QStringLiteral("1/1"));
    EXPECT_EQ(place(31), QStringLiteral("2/1"));
    EXPECT_EQ(place(100), QStringLiteral("4/10"));
    // The rest by name: the last rank has the first name; room 4 goes on at seat 11.
    EXPECT_EQ(place(130), QStringLiteral("4/11"));
    EXPECT_EQ(place(101), QStringLiteral("5/10"));
    EXPECT_EQ(place(500), QStringLiteral("-"));
    EXPECT_EQ(notSeated(), 1);
    EXPECT_EQ(dump(QStringLiteral("tHSR")), scoresBefore);

    // N = 0: everybody ranked in the chosen order from the first seat.
    ASSERT_TRUE(bianPaiQianN(exam(), topN(0, QStringLiteral(" cls,num "))));
    EXPECT_EQ(roomList(1).mid(0, 3), (QList<int>{1, 4, 7}));
    EXPECT_EQ(place(2), QStringLiteral("2/15"));
    EXPECT_EQ(notSeated(), 1);
}

TEST_F(TopN, OnlyTheFiveOrdersAreAccepted)
{
    ASSERT_TRUE(bianPaiQianN(exam(), topN(100, QStringLiteral(" num "))));
    const QString before = dump(QStringLiteral("tKaoShiBianPai"));
    for (const char *order : {"stName; DROP TABLE tXNCN", "[年段名次] desc", " STNAME ", "cls"})
        EXPECT_THROW(bianPaiQianN(exam(), topN(100, u(order))), ExamRoomError) << order;
    EXPECT_THROW(bianPaiQianNFenZu(exam(), topN(100, QStringLiteral("x")), QStringLiteral("1")),
                 ExamRoomError);
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), before);
    EXPECT_TRUE(ui.messages.empty());
    const struct {
        const char *order;
        int first; // who takes the first seat of the rest
    } orders[] = {{" stName ", 130}, {" cls ", 4}, {" num ", 3}, {" cls,num ", 4}, {"stname, cls,num ", 130}};
    for (const auto &o : orders) {
        ASSERT_TRUE(bianPaiQianN(exam(), topN(2, u(o.order))));
        EXPECT_EQ(place(o.first), QStringLiteral("1/3")) << o.order;
    }
}

TEST_F(TopN, GroupsBeginInRoomsOfTheirOwn)
{
    ASSERT_TRUE(bianPaiQianNFenZu(exam(), topN(10, QStringLiteral(" num ")), QStringLiteral("1|2,3")));
    // Group 1 (class 1: ranks 1, 4, 7 ...): its four among the first 10 by
    // rank, then the rest by number, all in rooms 1 and 2.
    EXPECT_EQ(roomList(1).mid(0, 5), (QList<int>{1, 4, 7, 10, 13}));
    EXPECT_EQ(roomList(2).size(), 44 - 30);
    // Group 2 starts in room 3 at seat 1.
    EXPECT_EQ(place(2), QStringLiteral("3/1"));
    EXPECT_EQ(place(500), QStringLiteral("-"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT SUM(blnUse) FROM tKaoShiCanShu")).toInt(), 0);
    EXPECT_EQ(notSeated(), 1);
}
