/*
 * Applies a statistics range to a small exam in the test database and reads back everything the
 * call writes. A request names a range, a scope, subjects and left-out classes; applyStatsRange
 * turns it into blnTongji flags, grade ranks for the 年段 range, one stored settings row and the
 * global gbytStsfanWei. The first test checks these results for each kind of range, the second
 * that a refusal or an error leaves them untouched. The signed-in user and gbytStsfanWei are
 * globals, so the tests set them before relying on them.
 */
#include "core/ExamFixture.h"
#include "core/StatsRange.h"
#include "platform/db/DbError.h"
#include "reports/framework/StatsApply.h"
#include "db/Globals.h"
#include "shell/Users.h"

namespace {

// Four students of 初一年, classes 1 and 2, totals over 语文 of 95, 90, 90
// and 80; students 1 and 3 are of this school. Every flag starts False so
// that a write shows.
struct ApplyFixture : ExamFixture {
    void SetUp() override
    {
        ExamFixture::SetUp();
        gstrUser = builtinUserName(); // the stored range is the administrator's to write
        const struct { int id, cls; const char *score; int benxiao; } rows[] = {
            {1, 1, "95", 1}, {2, 1, "90", 0}, {3, 2, "90", 1}, {4, 2, "80", 0}};
        for (const auto &r : rows)
            addRow(r.id, r.cls,
                   {{u("语文"), u(r.score)}, {u("benxiao"), r.benxiao}, {u("blnTongji"), 0}, {u("总分"), 0}});
    }
    void TearDown() override
    {
        // gstrUser outlives the fixture, so it is cleared to keep later tests from running as the
        // administrator.
        gstrUser.clear();
        ExamFixture::TearDown();
    }
    // Gives the field for students 1 to 4 in that order, with Null as -1 so that an unranked row
    // differs from a 0.
    QList<int> column(const QString &field)
    {
        QList<int> out;
        for (int id = 1; id <= 4; ++id) {
            const QVariant v = fieldOf(id, field);
            out << (v.isNull() ? -1 : v.toInt());
        }
        return out;
    }
    // Both limits are filled in whatever the range: zongFen serves range 1 and njMingci range 2.
    // Class 0 matches none of the fixture's classes, so by default nobody is left out.
    StatsApplyRequest request(int range, int scope, QStringList subjects = {u("语文")})
    {
        StatsApplyRequest r;
        r.range = range;
        r.scope = scope;
        r.zongFen = 90;
        r.njMingci = 2;
        r.subjects = subjects;
        r.unselClasses = {0};
        return r;
    }
    int storedRows() { return gDB.scalar(u("SELECT count(*) FROM SetTongjifanWei")).toInt(); }
};

} // namespace

TEST_F(ApplyFixture, EachRangeAndScope)
{
    struct Case {
        const char *what;
        int range, scope;
        // True selects competition ranking, where a tie leaves a gap; false selects dense ranking.
        bool bulianxu;
        QVector<qint16> unselected;
        QList<int> flags, gradeRanks; // -1: Null
    };
    // Totals 95, 90, 90, 80 rank 1, 2, 2, 4 or 1, 2, 2, 3. The limit of 2 keeps the first three
    // students either way, so only the rank column tells the styles apart. Without class 2 just 95
    // and 90 are ranked, and students 3 and 4 stay Null.
    const Case cases[] = {
        {"全部范围, 全部考生", 0, 0, true, {0}, {1, 1, 1, 1}, {-1, -1, -1, -1}},
        {"全部范围, 本校学籍", 0, 1, true, {0}, {1, 0, 1, 0}, {-1, -1, -1, -1}},
        {"全部范围, 外校学籍", 0, 2, true, {0}, {0, 1, 0, 1}, {-1, -1, -1, -1}},
        {"总分大于 90 counts 90 itself", 1, 0, true, {0}, {1, 1, 1, 0}, {-1, -1, -1, -1}},
        {"总分大于 90 within 本校学籍", 1, 1, true, {0}, {1, 0, 1, 0}, {-1, -1, -1, -1}},
        {"年段前 2, 名次不连续: 1, 2, 2, 4", 2, 0, true, {0}, {1, 1, 1, 0}, {1, 2, 2, 4}},
        {"年段前 2, consecutive: 1, 2, 2, 3", 2, 0, false, {0}, {1, 1, 1, 0}, {1, 2, 2, 3}},
        {"年段前 2 without class 2: its rows are not ranked", 2, 0, true, {2}, {1, 1, 0, 0}, {1, 2, -1, -1}},
        {"班级前X名: the flags by scope only", 3, 1, true, {0}, {1, 0, 1, 0}, {-1, -1, -1, -1}},
    };
    for (const Case &c : cases) {
        // Flags and ranks of the previous case would otherwise remain, and the Null ranks expected
        // of ranges 0, 1 and 3 could not be checked.
        gDB.exec(u("UPDATE tHSR SET blnTongji=0, 年段名次=NULL"));
        StatsApplyRequest r = request(c.range, c.scope);
        r.rankStyle = c.bulianxu ? RankStyle::Competition : RankStyle::Dense;
        r.unselClasses = c.unselected;
        const StatsApplyResult result = applyStatsRange(exam(), r);
        EXPECT_TRUE(result.applied) << c.what;
        EXPECT_EQ(result.message, u("成功设置！接下来您可以进行报表.")) << c.what;
        EXPECT_EQ(column(u("blnTongji")), c.flags) << c.what;
        EXPECT_EQ(column(u("年段名次")), c.gradeRanks) << c.what;
        // The settings are read back through getTongjifanWei, so storing and loading are checked
        // together.
        const TongjiFanWei stored = getTongjifanWei(exam());
        EXPECT_EQ(stored.range, c.range) << c.what;
        EXPECT_EQ(stored.scope, c.scope) << c.what;
        EXPECT_EQ(gbytStsfanWei, c.scope) << c.what;
    }
    // Nine applies for the same exam leave a single row: each replaces the settings of the one
    // before.
    EXPECT_EQ(storedRows(), 1);
}

// A refused or failed Apply leaves the database as it was.
TEST_F(ApplyFixture, RefusalsAndFailuresWriteNothing)
{
    struct Case {
        int range;
        QStringList subjects;
        const char *message;
    };
    const Case cases[] = {
        {1, {}, "请您选择科目进行计算总分!"},
        {2, {}, "请您选择科目!"},
        {3, {}, "请您选择科目!"},
    };
    // The global may still hold the scope of an earlier test. The requests below ask for scope 1,
    // so a stray write would show against this 0.
    gbytStsfanWei = 0;
    for (const Case &c : cases) {
        const StatsApplyResult result = applyStatsRange(exam(), request(c.range, 1, c.subjects));
        EXPECT_FALSE(result.applied);
        EXPECT_EQ(result.message, u(c.message));
    }
    // Nothing is reset between the refusals, so one look after the loop covers all three.
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(column(u("blnTongji")), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(gbytStsfanWei, 0);

    // A subject without a column fails after the range was stored: all of
    // it is taken back.
    EXPECT_THROW(applyStatsRange(exam(), request(1, 1, {u("无此科")})), DbError);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(column(u("blnTongji")), (QList<int>{0, 0, 0, 0}));
    // SetUp stored every 总分 as 0, so noughts here show that no computed total was left behind.
    EXPECT_EQ(column(u("总分")), (QList<int>{0, 0, 0, 0}));
}
