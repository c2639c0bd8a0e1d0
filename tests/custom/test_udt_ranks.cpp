// Totals, ranking conditions, ranks and averages of the user-defined tables.
#include "UdtFixture.h"

namespace {

QVariantList ints(std::initializer_list<QVariant> values)
{
    return QVariantList(values);
}

const QVariant kNone;

struct UdtRanks : UdtFixture {
    void SetUp() override
    {
        UdtFixture::SetUp();
        iniPMTJTJ(grade, false);
    }
    UdtRows recompute(const QStringList &items, bool bulianxu = true, QVector<qint16> leftOut = {0})
    {
        return recomputeUdtRows({exam(), items, leftOut, false, bulianxu ? RankStyle::Competition : RankStyle::Dense, {true, false, false, false}});
    }
    static QVariantList normalized(const QVariantList &v)
    {
        QVariantList out;
        for (const QVariant &x : v)
            out << (x.isNull() ? QVariant() : QVariant(x.toDouble()));
        return out;
    }
};

} // namespace

TEST_F(UdtRanks, TotalsAreStoredAndEveryItemRankedByItsCondition)
{
    addSubMingciColumns(u("tHSR"), list({"语文", "数学", "三科总分", "总分"}), false);
    const struct {
        int chinese, maths, three;     // conditions
        bool bulianxu;
        const char *tieChinese;        // 丙's 语文, to make a tie with 甲
        QVariantList chineseRanks, mathsRanks, threeRanks;
    } cases[] = {
        // The whole grade; a blank has no rank.
        {0, 0, 0, true, "85.5", ints({1, kNone, 2, 3}), ints({kNone, 2, 3, 1}), ints({3, 4, 1, 2})},
        // Ties in both styles.
        {0, 0, 0, true, "90", ints({1, kNone, 1, 3}), ints({kNone, 2, 3, 1}), ints({3, 4, 1, 2})},
        {0, 0, 0, false, "90", ints({1, kNone, 1, 2}), ints({kNone, 2, 3, 1}), ints({3, 4, 1, 2})},
        // Each stream apart; each source category apart, Null and "" one group.
        {1, 1, 2, true, "85.5", ints({1, kNone, 2, 1}), ints({kNone, 2, 1, 1}), ints({2, 2, 1, 1})},
        // Any other condition leaves the rank column as it is.
        {3, 0, 0, true, "85.5", ints({55, 55, 55, 55}), ints({kNone, 2, 3, 1}), ints({3, 4, 1, 2})},
    };
    for (const auto &c : cases) {
        gDB.exec(u("UPDATE tHSR SET [语文排名]=55, [数学排名]=55, [三科排名]=55"));
        gDB.exec(u("UPDATE tHSR SET [语文]=? WHERE stname=?"), {u(c.tieChinese), u("丙")});
        setCondition(grade, "语文", c.chinese);
        setCondition(grade, "数学", c.maths);
        setCondition(grade, "三科总分", c.three);
        const UdtRows rows = recompute(list({"语文", "数学", "三科总分", "总分"}), c.bulianxu);
        EXPECT_EQ(normalized(column("语文排名")), normalized(c.chineseRanks)) << c.chinese << c.bulianxu;
        EXPECT_EQ(normalized(column("数学排名")), normalized(c.mathsRanks)) << c.maths;
        EXPECT_EQ(normalized(column("三科排名")), normalized(c.threeRanks)) << c.three;
        // The default three-subject total over the chosen items only (英语 is none).
        EXPECT_EQ(normalized(column("三科总分")),
                  normalized(ints({90, 80, u(c.tieChinese).toDouble() + 70, 95})));
        // "总分" is the plain sum in memory; its rank follows its condition.
        ASSERT_EQ(rows.rows.size(), 4u);
        EXPECT_EQ(rows.rows[0].value[3].toDouble(), 90);
        EXPECT_EQ(rows.rows[1].value[3].toDouble(), 80);
        EXPECT_EQ(rows.rows[1].rank[3].toInt(), 4);
    }
    // The stored total, the working column and the grade rank are untouched.
    EXPECT_EQ(column("总分"), ints({999.0, 999.0, 999.0, 999.0}));
    EXPECT_EQ(column("总分一"), ints({888.0, 888.0, 888.0, 888.0}));
    EXPECT_EQ(column("年段名次"), ints({77, 77, 77, 77}));
}

TEST_F(UdtRanks, LeftOutClassesKeepTheirRanksAndTheFlagDoesNotNarrowTheRanking)
{
    addSubMingciColumns(u("tHSR"), list({"数学"}), false);
    gDB.exec(u("UPDATE tHSR SET [数学排名]=55"));
    gDB.exec(u("UPDATE tHSR SET blnTongji=0 WHERE cls=1 AND num=2"));
    recompute(list({"数学"}), true, {2});
    EXPECT_EQ(normalized(column("数学排名")), normalized(ints({kNone, 1, 55, 55})));
}

TEST_F(UdtRanks, TotalDefinitionsMatchWholeNames)
{
    // "数" is a subject of its own: part of "数学" but not named by the text.
    gDB.exec(u("INSERT INTO tsubs(Subject) VALUES (?)"), {u("数")});
    storeNTotalTexts(grade, {u("语文+数学+英语"), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(getNSubs(3, grade, list({"数", "数学", "语文"})), list({"数学", "语文"}));
    // A Null field reads empty; another grade without a row has the defaults.
    EXPECT_EQ(loadNTotalTexts(grade)[0], u("语文+数学+英语"));
    EXPECT_EQ(loadNTotalTexts(u("初二年"))[3], u("语文+数学+英语+综合+X+化学"));
    EXPECT_EQ(getNSubs(4, u("初二年"), list({"语文"})), list({"语文", "数学", "英语", "综合"}));
    // The refusals, first failing total first.
    EXPECT_EQ(nTotalRefusal({true, true, true, true}, {3, 3, 5, 6}), u("您指定科目数不足四科无法求【四科总分】！"));
    EXPECT_EQ(nTotalRefusal({false, false, true, false}, {0, 0, 6, 0}), u("您指定科目数不足五科无法求【五科总分】！"));
    EXPECT_EQ(nTotalRefusal({false, true, true, true}, {0, 4, 5, 6}), QString());
}

TEST_F(UdtRanks, ConditionRowsAreMadeOnceAndAnewOnRequest)
{
    const auto rows = [&] {
        QStringList out;
        for (const auto &r : gDB.rows(u("SELECT Subject, tiaojian, blnTj FROM tPMTJTJ WHERE Grade=? ORDER BY rowid"),
                                      {int(getGcode(grade))}))
            out << r.value(0).toString() + u("/") + r.value(1).toString() + r.value(2).toString();
        return out;
    };
    const QStringList first = rows();
    ASSERT_GT(first.size(), 5);
    EXPECT_EQ(first.first(), u("政治/01"));
    EXPECT_EQ(first.mid(first.size() - 5), list({"三科总分/01", "四科总分/01", "五科总分/01", "六科总分/01", "总分/01"}));
    setCondition(grade, "语文", 2);
    gDB.exec(u("INSERT INTO tsubs(Subject) VALUES (?)"), {u("心理")});
    iniPMTJTJ(grade, false); // kept
    EXPECT_EQ(rows().size(), first.size());
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 2);
    iniPMTJTJ(grade, true); // anew, with the new subject
    EXPECT_EQ(rows().size(), first.size() + 1);
    EXPECT_EQ(getPMTJTJ(grade, u("语文")), 0);
    const int before = gDB.scalar(u("SELECT count(*) FROM tPMTJTJ")).toInt();
    iniPMTJTJ(QString(), true);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tPMTJTJ")).toInt(), before);
}

TEST_F(UdtRanks, AveragesLeaveBlanksOutAndFollowTheGroup)
{
    UdtRows data = recompute(list({"语文", "数学"}));
    auto chinese = [](const UdtRow &r) { return r.number[0]; };
    auto maths = [](const UdtRow &r) { return r.number[1]; };
    const struct {
        UdtAverageGroup group;
        bool ofMaths;
        float average;
    } cases[] = {
        {{1, 0, true, {}}, false, 90},            // 乙's blank left out
        {{2, 0, true, {}}, false, 42.75f},        // 丁's 0 counted
        {{0, 0, true, {}}, true, float(245.0 / 3)},
        {{0, 1, true, {}}, true, 70},             // the 理科 group: 甲 blank, 丙 70
        {{0, 2, true, u("A")}, true, 95},         // source A: 甲 blank, 丁 95
        {{0, 2, true, QString()}, true, 75},      // Null and "" together: 80, 70
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(udtAverage(data.rows, {0}, c.group, c.ofMaths ? std::function(maths) : std::function(chinese)),
                        c.average)
            << c.group.cls << c.group.condition;
    // Uncounted rows are left out; nothing left gives 0.
    for (UdtRow &r : data.rows)
        r.counted = r.cls.toInt() == 2;
    EXPECT_FLOAT_EQ(udtAverage(data.rows, {0}, {1, 0, true, {}}, chinese), 0);
    EXPECT_FLOAT_EQ(udtAverage(data.rows, {2}, {0, 0, true, {}}, chinese), 0);
}

// The same scores stored in full-width forms, one with a plus in front,
// give the same totals, ranks and averages as their plain texts.
TEST_F(UdtRanks, FullWidthScoresGiveThePlainTotalsRanksAndAverages)
{
    addSubMingciColumns(u("tHSR"), list({"语文", "数学", "三科总分"}), false);
    const QStringList items = list({"语文", "数学", "三科总分", "总分"});
    const auto outcome = [&] {
        const UdtRows data = recompute(items);
        QStringList out;
        for (const UdtRow &r : data.rows)
            for (size_t k = 0; k < size_t(items.size()); ++k)
                out << u("%1 %2: %3 #%4")
                           .arg(r.name.toString(), items[int(k)],
                                r.number[k] ? QString::number(double(*r.number[k])) : u("-"), r.rank[k].toString());
        for (int k = 0; k < 2; ++k) {
            const auto value = [k](const UdtRow &r) { return r.number[size_t(k)]; };
            out << QString::number(double(udtAverage(data.rows, {0}, {0, 0, true, {}}, value)));
            for (const auto &[cls, average] : udtClassAverages(data.rows, value))
                out << u("%1班 %2").arg(cls).arg(double(average));
        }
        for (const char *f : {"语文排名", "数学排名", "三科排名"})
            for (const QVariant &v : column(f))
                out << v.toString();
        return out;
    };
    const auto store = [&](const char *chinese, const char *maths, const char *name) {
        gDB.exec(u("UPDATE tHSR SET [语文]=?, [数学]=? WHERE stname=?"), {u(chinese), u(maths), u(name)});
    };
    store("+90", "12", "甲");
    store("85.5", "+70", "丙");
    const QStringList plain = outcome();
    store("＋９０", "１２", "甲");
    store("８５．５", "＋７０", "丙");
    EXPECT_EQ(outcome(), plain);
    // The plus reads as no sign at all.
    store("90", "12", "甲");
    store("85.5", "70", "丙");
    EXPECT_EQ(outcome(), plain);
}

TEST_F(UdtRanks, RankAndTeacherColumnsAreAddedOnce)
{
    gDB.exec(u("INSERT INTO tsubs(Subject) VALUES (?)"), {u("心理")});
    for (int run = 0; run < 2; ++run) {
        addSubMingciColumns(u("tavgpm"), list({"心理", "语文", "总分", "三科总分"}), true);
        addSubMingciColumns(u("tHSR"), list({"心理"}), false);
    }
    for (const char *c : {"心理", "心理排名", "心理老师", "语文排名", "语文老师"})
        EXPECT_TRUE(gDB.hasColumn(u("tavgpm"), u(c))) << c;
    EXPECT_FALSE(gDB.hasColumn(u("tavgpm"), u("总分排名")));
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("心理排名")));
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("心理老师")));
}
