// The class top-X apply and its dialog.
#include "ScoreDetailFixture.h"

#include "WriteRightsSupport.h"
#include "core/StatsRange.h"
#include "reports/scoredetail/ClassTopX.h"
#include "reports/scoredetail/frmclsx.h"

#include "platform/grid/BoundGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// A report dialog as the class top-X dialog sees it.
struct Caller : ClassTopXCaller {
    Exam exam;
    int scope = 0;
    int range = 3;
    QStringList subjects = list({"语文", "数学"});
    QVector<qint16> unsel = {0};
    bool bulianxu = true;

    Exam topXExam() const override { return exam; }
    int topXScope() const override { return scope; }
    int topXRange() const override { return range; }
    float topXThreshold() const override { return 250; }
    qint32 topXRankLimit() const override { return 100; }
    QStringList topXSubjects() const override { return subjects; }
    QVector<qint16> topXListedClasses() const override { return {1, 2}; }
    QVector<qint16> topXUnselClasses() const override { return unsel; }
    RankStyle rankStyle() const override { return bulianxu ? RankStyle::Competition : RankStyle::Dense; }
};

struct ClassTopX : ScoreDetailFixture {
    Caller caller;

    void SetUp() override
    {
        ScoreDetailFixture::SetUp();
        caller.exam = Exam::of(year, u("上学期"), u("期末考"), u("初一年"));
        gDB.exec(QStringLiteral("UPDATE tHSR SET benxiao=1"));
        iniClsx(caller.exam, {1, 2});
        gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=3 WHERE cls=1"));
        gDB.exec(QStringLiteral("UPDATE tClsx SET clsx=5 WHERE cls=2"));
    }
    static std::vector<int> flags(int cls) { return ofClass(cls, "blnTongji"); }
};

TEST_F(ClassTopX, EachClassCountsItsBestInEitherRankStyle)
{
    const struct {
        bool bulianxu;
        QVector<qint16> unsel;
        std::vector<int> class1;
    } cases[] = {
        {true, {0}, {1, 1, 1, 0}},  // ranks 1, 2, 2, 4 against the limit 3
        {false, {0}, {1, 1, 1, 1}}, // ranks 1, 2, 2, 3
        {true, {2}, {1, 1, 1, 0}},  // an unticked class is ranked and flagged too
    };
    for (const auto &c : cases) {
        gDB.exec(QStringLiteral("UPDATE tHSR SET blnTongji=0, [班级名次]=NULL"));
        caller.bulianxu = c.bulianxu;
        caller.unsel = c.unsel;
        std::vector<double> progress;
        EXPECT_EQ(applyClsxScope(caller, {{}, [&](double v) { progress.push_back(v); }}),
                  u("成功设置！接下来您可以进行报表了。"));
        EXPECT_EQ(flags(1), c.class1) << c.bulianxu;
        EXPECT_EQ(flags(2), (std::vector<int>{1, 1, 1, 1}));
        // Progress only goes forward, reaches the end, and is cleared.
        ASSERT_GE(progress.size(), 2u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
        EXPECT_EQ(progress[progress.size() - 2], 100);
        EXPECT_EQ(progress.back(), 0);
    }
    EXPECT_EQ(stored(1, 3, "总分").toDouble(), 90) << "the plain total of the subjects";
}

TEST_F(ClassTopX, RanksAndFlagsInTheCallersScopeAndStoresItsRange)
{
    gbytStsfanWei = 0; // the scope of an earlier Apply does not count
    gDB.exec(QStringLiteral("UPDATE tHSR SET benxiao=0 WHERE cls=1 AND num=1"));
    caller.scope = 1;
    caller.range = 0;
    applyClsxScope(caller, {});
    // Without 1 the class ranks 90, 90, 80 as 1, 1, 3.
    EXPECT_EQ(flags(1), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(stored(1, 2, "班级名次").toInt(), 1);
    const TongjiFanWei stored = getTongjifanWei(caller.exam);
    EXPECT_EQ(stored.range, 0);
    EXPECT_EQ(stored.scope, 1);
    EXPECT_EQ(stored.zongFen, 250);
    EXPECT_EQ(stored.njMingci, 100);
}

TEST_F(ClassTopX, DialogShowsAndStoresTheLimits)
{
    frmclsx d(caller);
    d.Form_Load();
    EXPECT_EQ(d.gridCaption->text(), u("班级前X名定义表"));
    EXPECT_EQ(d.grid->model()->rowCount(), 0);
    d.CmbYear->setText(year);
    d.CmbXueqi->setText(u("上学期"));
    d.cmbTesttype->setText(u("期末考"));
    d.cmbNj->setText(u("初一年"));

    d.cmdAdd_Click();
    EXPECT_EQ(d.gridCaption->text(), u("初一年班级前X名定义表"));
    EXPECT_EQ(d.lbltips->text(), year + u("上学期期末考"));
    ASSERT_EQ(d.grid->model()->rowCount(), 2);
    for (int c = 0; c < d.grid->columnCount(); ++c) {
        const GridColumn &col = d.grid->column(c);
        EXPECT_EQ(col.visible, col.caption == u("班级") || col.caption == u("班级前X名")) << col.caption;
        EXPECT_EQ(col.locked, col.caption != u("班级前X名")) << col.caption;
    }
    const int limit = d.grid->columnIndex(u("clsx"));
    ASSERT_TRUE(d.grid->setValue(0, limit, 2));
    d.grid->commit();
    EXPECT_EQ(getClsx(caller.exam, 1), 2);

    d.CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表了。"));
    EXPECT_EQ(flags(1), (std::vector<int>{1, 1, 1, 0})) << "ranks 1, 2, 2, 4 against 2";
}

// The limits of classes that have none are shown at 30 and held: leaving
// stores nothing, an edited limit stores them with it, 应用 stores them
// with the range, and a failed 应用 stores neither.
TEST_F(ClassTopX, TheDialogHoldsNewLimitsUntilTheUserActs)
{
    enum Act { Leave, Edit, Apply, FailedApply };
    const struct {
        Act act;
        int rows; // of tClsx afterwards
        int secondsLimit;
    } cases[] = {
        {Leave, 0, 30},
        {Edit, 2, 4},
        {Apply, 2, 30},
        {FailedApply, 0, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.act));
        gDB.exec(u("DELETE FROM tClsx"));
        caller.subjects = c.act == FailedApply ? list({"语文", "书法"}) : list({"语文", "数学"});
        const QByteArray before = databaseHash();
        {
            frmclsx d(caller);
            d.Form_Load();
            d.CmbYear->setText(year);
            d.CmbXueqi->setText(u("上学期"));
            d.cmbTesttype->setText(u("期末考"));
            d.cmbNj->setText(u("初一年"));
            d.cmdAdd_Click();
            ASSERT_EQ(d.grid->model()->rowCount(), 2);
            const int limit = d.grid->columnIndex(u("clsx"));
            EXPECT_EQ(d.grid->model()->value(1, limit).toInt(), 30);
            EXPECT_EQ(databaseHash(), before) << "showing them stores nothing";
            if (c.act == Edit) {
                ASSERT_TRUE(d.grid->setValue(1, limit, 4));
                d.grid->commit();
            }
            if (c.act == Apply || c.act == FailedApply)
                d.CmdApply_Click();
            d.reject();
        }
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tClsx")).toInt(), c.rows);
        EXPECT_EQ(getClsx(caller.exam, 2), c.secondsLimit);
        if (c.act == Leave || c.act == FailedApply) {
            EXPECT_EQ(databaseHash(), before);
        }
    }
}

} // namespace
