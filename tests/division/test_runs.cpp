/*
 * Runs whole class divisions against a database and checks what they leave in the roll tXNCN, its
 * backup backUptXNCN, the score table tHSR and the parameter table TdicT. The tests write source
 * scores, old roll rows or both, start a run, and compare the tables with values worked out by
 * hand. The expected classes rest on one rule: boys and girls are dealt in separate zigzags that
 * start from opposite ends of the class list. Roll rows are compared as ID:class:seat strings in
 * which an empty part stands for NULL.
 */
#include "DivisionFixture.h"
#include "division/DivisionError.h"

namespace {

using Runs = DivisionFixture;

// Ten boys 100..91 and six girls 90..85, IDs 1..10 and 11..16.
void tenBoysSixGirls(DivisionFixture &f)
{
    // Within each sex the score falls as the ID rises, and the last boy (91) still beats the best
    // girl (90), so ranking all sixteen by total gives plain ID order.
    Transaction t(gDB);
    for (int i = 0; i < 10; ++i)
        f.addScore(1 + i, QStringLiteral("男"), 100 - i);
    for (int i = 0; i < 6; ++i)
        f.addScore(11 + i, QStringLiteral("女"), 90 - i);
    t.commit();
}

TEST_F(Runs, BalanceDealsBoysFromTheFirstClassAndGirlsFromTheLast)
{
    tenBoysSixGirls(*this);
    // This old roll row must survive only in the backup: the run gives student 1 a new class and
    // seat, and 9:9 is looked up in backUptXNCN below.
    addRoll(1, {{"cls", 9}, {"num", 9}});
    DicOutcome out;
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 4, {}, &out));
    EXPECT_EQ(out.dealt, 16);
    EXPECT_EQ(out.unreached, 0);

    QMap<int, int> cls;
    for (const auto &r : gDB.rows(QStringLiteral("SELECT [ID],[cls] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                                  {year, g}))
        cls[r[0].toInt()] = r[1].toInt();
    // A zigzag turns round at the end of the list, so the end class gets two students in a row:
    // boys go 1 2 3 4, then 4 3 2 1, then 1 2. Girls do the same starting from class 4. The
    // classes end up with 5, 5, 3 and 3 students.
    const QVector<int> boys = {1, 2, 3, 4, 4, 3, 2, 1, 1, 2}, girls = {4, 3, 2, 1, 1, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cls[1 + i], boys[i]) << "boy " << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cls[11 + i], girls[i]) << "girl " << i;
    // The map is keyed by ID, so 16 entries mean that the old roll row of student 1 was merged
    // with the dealt one and no stranger came in.
    EXPECT_EQ(cls.size(), 16);

    // Class 1 holds boys 1, 8, 9 and girls 14, 15: boys first, each by total.
    EXPECT_EQ(gDB.rows(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [cls]=1 ORDER BY [num]")).size(), 5u);
    QStringList seats;
    for (const auto &r : gDB.rows(QStringLiteral("SELECT [ID],[num] FROM [tXNCN] WHERE [cls]=1 ORDER BY [num]")))
        seats << r[0].toString() + QLatin1Char('@') + r[1].toString();
    EXPECT_EQ(seats, QStringList({"1@1", "8@2", "9@3", "14@4", "15@5"}));

    // The old roll is the backup; the division rows carry the run's total;
    // the source exam's total is untouched.
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList{"1:9:9"});
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]='上学期' "
                                        "AND [TestT]='分班成绩' AND [总分]=100 AND [ID]=1 AND [cls]=1 AND [num]=1"),
                         {year, g})
                  .toInt(),
              1);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tHSR] WHERE [TestT]='期末考' AND [总分]=999")).toInt(),
              16);
    const auto dict = gDB.rows(QStringLiteral("SELECT [DesYear],[DesGrade],[DicT],[SouYear],[SouGrade],[SouXueQi],"
                                              "[SouTestt],[subs],[subsEX],[LikeClss],[WenkeClss] FROM [TdicT]"));
    ASSERT_EQ(dict.size(), 1u);
    // A division without streams leaves the second subject list and both class lists NULL, not
    // empty strings.
    EXPECT_EQ(dict[0], (QVariantList{year, g, QStringLiteral("通用分班"), souYear, getGcode(souGrade),
                                     QStringLiteral("下学期"), QStringLiteral("期末考"), QStringLiteral("+语文+数学"),
                                     QVariant(), QVariant(), QVariant()}));
    DicTLists lists;
    EXPECT_EQ(readDicT(year, grade, lists), QStringLiteral("通用分班"));
    EXPECT_EQ(lists.subs, QStringLiteral("+语文+数学"));
    // The same lists object is passed again on purpose: a year without a TdicT row must clear what
    // the previous call filled in, not just return an empty name.
    EXPECT_EQ(readDicT(souYear, grade, lists), QString());
    EXPECT_TRUE(lists.subs.isEmpty());

    // A second run keeps one TdicT row.
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 4));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")).toInt(), 1);
}

TEST_F(Runs, SeatsFollowTheSeatMethod)
{
    {
        Transaction t(gDB);
        addScore(1, QStringLiteral("女"), 90);
        addScore(2, QStringLiteral("男"), 80);
        addScore(3, QStringLiteral("女"), 70);
        addScore(4, QStringLiteral("男"), 95);
        t.commit();
    }
    // With one class, only the seats can differ. By total the order is 4 (boy, 95), 1 (girl, 90),
    // 2 (boy, 80), 3 (girl, 70). Method 0 seats one sex after the other, so boys first gives 4, 2,
    // 1, 3 and girls first 1, 3, 4, 2. Method 1 seats by total alone and mixes the sexes.
    struct Case {
        int method;
        bool boysFirst;
        QStringList roll;
    } cases[] = {
        {0, true, {"1:1:3", "2:1:2", "3:1:4", "4:1:1"}},
        {0, false, {"1:1:1", "2:1:4", "3:1:2", "4:1:3"}},
        {1, true, {"1:1:2", "2:1:3", "3:1:4", "4:1:1"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(balanceDic(year, grade, source, options(c.method, c.boysFirst), 1));
        EXPECT_EQ(roll(), c.roll) << c.method << c.boysFirst;
    }
}

TEST_F(Runs, OtherSchoolAndUnknownSexAreCopiedButNotDealtUnlessAsked)
{
    {
        Transaction t(gDB);
        addScore(1, QStringLiteral("男"), 90);
        addScore(2, QStringLiteral("男"), 80, {{"benXiao", 0}});
        addScore(3, QStringLiteral("女"), 70);
        addScore(4, QStringLiteral("未"), 60);
        t.commit();
    }
    // The run counts the students it left without a class, for its message.
    DicOutcome out;
    // The third option decides whether students with benXiao 0 take part. Here student 2 stays out
    // for that reason and student 4 for an unknown sex; both keep a roll row with NULL class and
    // seat and are counted in unplaced, not in unreached, because they do have source rows.
    ASSERT_TRUE(balanceDic(year, grade, source, options(0, true, false), 2, {}, &out));
    EXPECT_EQ(roll(), QStringList({"1:1:1", "2::", "3:2:1", "4::"}));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [benxiao] FROM [tXNCN] WHERE [ID]=2")).toInt(), 0);
    EXPECT_EQ(out.dealt, 2);
    EXPECT_EQ(out.unreached, 0);
    EXPECT_EQ(out.unplaced, 2);

    ASSERT_TRUE(balanceDic(year, grade, source, options(0, true, true), 2, {}, &out));
    // Student 2 is now the second boy and goes to class 2, where girl 3 also starts, so she takes
    // seat 2 behind him. An unknown sex still belongs to neither zigzag, which leaves student 4
    // unplaced under either setting.
    EXPECT_EQ(roll(), QStringList({"1:1:1", "2:2:1", "3:2:2", "4::"}));
    EXPECT_EQ(out.unplaced, 1);
}

TEST_F(Runs, TheDivisionSetAsItsOwnSourceIsDealtAgainInPlace)
{
    tenBoysSixGirls(*this);
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 4));
    // The highest rowid is kept to show that dealing the division set again adds no rows above
    // those the first run made.
    const qint64 before = gDB.scalar(QStringLiteral("SELECT MAX(rowid) FROM [tHSR]")).toLongLong();
    // Only 数学 now: boy 10 scores best.
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [数学]=[ID] WHERE [TestT]='分班成绩'"));
    const DicSource own{year, QStringLiteral("上学期"), grade, QStringLiteral("分班成绩")};
    DicOptions o = options();
    o.subjects = {QStringLiteral("数学")};
    ASSERT_TRUE(balanceDic(year, grade, own, o, 2));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT MAX(rowid) FROM [tHSR]")).toLongLong(), before);
    // The total has to be the new one, 10, not the 91 of the first run. SQLite writes a REAL as
    // text with its decimal part, hence 10.0.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [cls]||':'||[num]||':'||[总分] FROM [tHSR] WHERE [ID]=10 AND "
                                        "[TestT]='分班成绩'"))
                  .toString(),
              QStringLiteral("1:1:10.0"));
    EXPECT_EQ(roll().size(), 16);
}

TEST_F(Runs, NoStudentLeavesTheRollAndRollFieldsAreKept)
{
    tenBoysSixGirls(*this);
    // Student 1 has roll-only fields; 50, typed in since, has no source row.
    addRoll(1, {{"cls", 3}, {"num", 7}, {"jisu", 1}, {"xpAddress", "p/1.jpg"}, {"LiKe", 0}, {"StJB", "团员"}});
    addRoll(50, {{"cls", 2}, {"num", 4}, {"jisu", 1}, {"StName", "转入生"}});
    DicOutcome out;
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 4, {}, &out));
    // Student 50 is in the roll but not in the source exam, which is what unreached counts.
    EXPECT_EQ(out.unreached, 1);
    const auto one = gDB.rows(QStringLiteral("SELECT [jisu],[xpAddress],[LiKe],[StJB],[cls] FROM [tXNCN] WHERE [ID]=1"));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (QVariantList{1, QStringLiteral("p/1.jpg"), 0, QStringLiteral("团员"), 1}));
    const auto kept = gDB.rows(QStringLiteral("SELECT [jisu],[StName],[cls],[num],[Year],[Grade] FROM [tXNCN] "
                                              "WHERE [ID]=50"));
    ASSERT_EQ(kept.size(), 1u);
    // A student the run can't reach keeps the personal fields but loses class and seat, since the
    // old class 2 and seat 4 mean nothing among the newly dealt classes.
    EXPECT_EQ(kept[0], (QVariantList{1, QStringLiteral("转入生"), QVariant(), QVariant(), year, g}));
    EXPECT_EQ(roll().size(), 17);
}

TEST_F(Runs, AFailedRunLeavesEveryTableAsItWas)
{
    tenBoysSixGirls(*this);
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 4));
    // Added after the first run so that the roll and its backup differ in one more row; a failed
    // run that had already copied the roll over the backup would show up in the comparison.
    addRoll(60, {{"cls", 1}});
    const QStringList tables = {"tXNCN", "backUptXNCN", "tHSR", "TdicT"};
    QMap<QString, QStringList> before;
    for (const QString &t : tables)
        before[t] = dump(t);
    // The progress callback serves as the point of failure: it throws once the reported value
    // reaches the limit. The four limits stop the run early, midway, late and at its last report,
    // so even at 100 its writes must still be revocable.
    for (double at : {5.0, 40.0, 70.0, 100.0}) {
        Progress p;
        p.value = [at](double v) {
            if (v >= at)
                throw DbError(QStringLiteral("磁盘已满"));
        };
        // Seat method, subject and number of classes all differ from the first run, so any row
        // left behind by a failed run would differ from the snapshot.
        DicOptions o = options(1);
        o.subjects = {QStringLiteral("数学")};
        EXPECT_THROW(balanceDic(year, grade, source, o, 3, p), DbError) << at;
        EXPECT_THROW(progressDic(year, grade, source, o, {1}, {2, 3}, p), DbError) << at;
        for (const QString &t : tables)
            EXPECT_EQ(dump(t), before[t]) << t.toStdString() << " at " << at;
    }
    // An unknown subject fails before anything is written.
    DicOptions bad = options();
    bad.subjects = {QStringLiteral("天文")};
    EXPECT_THROW(balanceDic(year, grade, source, bad, 3), DbError);
    for (const QString &t : tables)
        EXPECT_EQ(dump(t), before[t]) << t.toStdString();
}

TEST_F(Runs, EmptyClassListsAreRefusedWithNothingChanged)
{
    tenBoysSixGirls(*this);
    addRoll(1, {{"cls", 3}});
    const QStringList tables = {"tXNCN", "backUptXNCN", "tHSR", "TdicT"};
    QMap<QString, QStringList> before;
    for (const QString &t : tables)
        before[t] = dump(t);
    // A missing class list is a DivisionError, unlike the database failures above. For progressDic
    // both lists are needed, so each is left empty once while the other is filled.
    EXPECT_THROW(balanceDic(year, grade, source, options(), 0), DivisionError);
    EXPECT_THROW(progressDic(year, grade, source, options(), {1, 2}, {}, {}), DivisionError);
    EXPECT_THROW(progressDic(year, grade, source, options(), {}, {1, 2}, {}), DivisionError);
    for (const QString &t : tables)
        EXPECT_EQ(dump(t), before[t]) << t.toStdString();
}

TEST_F(Runs, TwoSpeedPutsTheBestIntoTheFirstClasses)
{
    tenBoysSixGirls(*this);
    // 16 rows, first classes {2}, others {1, 3, 4}: K = 4 (boys 1..4).
    DicOutcome out;
    // The first classes take their share of all rows by total, whatever the sex: one class of four
    // gives 16 × 1 / 4 = 4 students. These are boys 1 to 4 (100 to 97), as no girl has more than
    // 90. The others are dealt over 1, 3, 4 in zigzags.
    ASSERT_TRUE(progressDic(year, grade, source, options(), {2}, {1, 3, 4}, {}, &out));
    QMap<int, QPair<int, int>> r;
    for (const auto &row : gDB.rows(QStringLiteral("SELECT [ID],[cls],[First] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                                    {year, g}))
        r[row[0].toInt()] = {row[1].toInt(), row[2].toInt()};
    for (int id = 1; id <= 16; ++id)
        EXPECT_EQ(r[id].second, id <= 4 ? 1 : 0) << id;
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(r[id].first, 2) << id;
    // Other boys from the first other class, girls from the last.
    EXPECT_EQ(r[5].first, 1);
    EXPECT_EQ(r[6].first, 3);
    EXPECT_EQ(r[11].first, 4);
    EXPECT_EQ(r[12].first, 3);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [DicT] FROM [TdicT]")).toString(), QStringLiteral("通用分班"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [num] IS NULL")).toInt(), 0);
}

TEST_F(Runs, RenumberingOneClassLeavesAHandChangeInAnotherAlone)
{
    tenBoysSixGirls(*this);
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 2));
    // By hand: student 2 (class 2) gets seat 30 in the roll.
    gDB.exec(QStringLiteral("UPDATE [tXNCN] SET [num]=30 WHERE [ID]=2"));
    // In an ID:class:seat string only the class has a colon on both sides, so this filter picks
    // class 2 and never an ID or a seat of 2.
    const QStringList classTwo = roll().filter(QStringLiteral(":2:"));
    // Class 1, girls first: girls 12, 13, 16, then boys 1, 4, 5, 8, 9.
    EXPECT_EQ(renumberSeats(year, grade, {1}, 0, false), 8);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [num] FROM [tXNCN] WHERE [ID]=2")).toInt(), 30);
    EXPECT_EQ(roll().filter(QStringLiteral(":2:")), classTwo);
    QStringList seats;
    for (const auto &r : gDB.rows(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [cls]=1 ORDER BY [num]")))
        seats << r[0].toString();
    EXPECT_EQ(seats, QStringList({"12", "13", "16", "1", "4", "5", "8", "9"}));
    // A year and grade without division rows: nothing changes.
    EXPECT_EQ(renumberSeats(souYear, grade, {1}, 0, true), 0);
}

TEST_F(Runs, EveryStudentOfTheRollIsThereAfterASourceWithoutRows)
{
    addRoll(1, {{"cls", 1}, {"num", 1}});
    addRoll(2, {{"cls", 1}, {"num", 2}});
    DicOutcome out;
    // A source without rows is no error for a division: the run succeeds, reaches nobody, and
    // clears class and seat of both students, whose old places remain in the backup.
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 3, {}, &out));
    EXPECT_EQ(out.unreached, 2);
    EXPECT_EQ(roll(), QStringList({"1::", "2::"}));
    EXPECT_EQ(roll(QStringLiteral("backUptXNCN")), QStringList({"1:1:1", "2:1:2"}));
}

} // namespace
