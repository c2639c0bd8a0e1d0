// The class top-X apply and its dialog.
#include "ScoreDetailFixture.h"

#include "WriteRightsSupport.h"
#include "core/StatsRange.h"
#include "reports/scoredetail/ClassTopX.h"
#include "reports/scoredetail/frmclsx.h"

#include "platform/grid/BoundGrid.h"
#include "platform/grid/RecordsetModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <map>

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
    QVector<qint16> listed = {1, 2};
    QVector<qint16> topXListedClasses() const override { return listed; }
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

// The three kinds of teacher on an exam whose score rows so far hold only
// classes 1 and 2, while the caller lists the roll's classes 1 to 4 and
// class 3 has a limit stored already (9).
struct ClassTopXRights : ClassTopX {
    struct Teacher {
        const char *name, *rights;
    };
    // Two classes of the grade; every class of it; two grades, one class
    // and two subjects. Empty: the administrator.
    static constexpr Teacher li{"李老师", "+初一年+班1班+班2班+语文"};
    static constexpr Teacher wang{"王老师", "+初一年+班1班+班2班+班3班+班4班+语文"};
    static constexpr Teacher zhao{"赵老师", "+初一年+高二年+班1班+语文+数学"};
    static constexpr Teacher admin{"", ""};

    void SetUp() override
    {
        ClassTopX::SetUp();
        caller.listed = {1, 2, 3, 4};
        gDB.exec(u("DELETE FROM tClsx"));
        iniClsx(caller.exam, {3});
        gDB.exec(u("UPDATE tClsx SET clsx=9"));
    }
    static void login(const Teacher &t)
    {
        if (*t.name)
            loginWithRights(u(t.name), u(t.rights));
    }
    // The school as made, for the next case.
    void restart()
    {
        gstrAuthority.clear();
        TearDown();
        SetUp();
    }
    // A dialog as the caller opens it, its rows shown.
    std::unique_ptr<frmclsx> shown()
    {
        auto d = std::make_unique<frmclsx>(caller);
        d->Form_Load();
        d->CmbYear->setText(year);
        d->CmbXueqi->setText(u("上学期"));
        d->cmbTesttype->setText(u("期末考"));
        d->cmbNj->setText(u("初一年"));
        d->cmdAdd_Click();
        return d;
    }
    static int rowOf(const frmclsx &d, int cls)
    {
        const int col = d.grid->columnIndex(u("cls"));
        for (int r = 0; r < d.grid->model()->rowCount(); ++r)
            if (d.grid->model()->value(r, col).toInt() == cls)
                return r;
        return -1;
    }
    // Every stored limit, by class.
    static std::map<int, int> limits()
    {
        std::map<int, int> out;
        for (const QVariantList &r : gDB.rows(u("SELECT cls, clsx FROM tClsx")))
            out[r[0].toInt()] = r[1].toInt();
        return out;
    }
};

// The grid shows the stored limits of other classes locked and only the
// user's own classes as new rows; 应用 asks every class it ranks, the
// listed ones without score rows too, and otherwise stores exactly the rows
// the grid shows.
TEST_F(ClassTopXRights, TheGridAndApplyStayInsideTheRights)
{
    const struct {
        Teacher who;
        std::vector<int> shownClasses, lockedClasses;
        const char *message;
        std::map<int, int> stored; // limits by class after 应用
    } cases[] = {
        {li, {3, 1, 2}, {3}, "用户--李老师的权限不够，请与系统管理员联系!（3班、4班不在其权限之内）", {{3, 9}}},
        {wang, {3, 1, 2, 4}, {}, "成功设置！接下来您可以进行报表了。", {{1, 30}, {2, 30}, {3, 9}, {4, 30}}},
        {zhao, {3, 1}, {3}, "用户--赵老师的权限不够，请与系统管理员联系!（2班、3班、4班不在其权限之内）", {{3, 9}}},
        {admin, {3, 1, 2, 4}, {}, "成功设置！接下来您可以进行报表了。", {{1, 30}, {2, 30}, {3, 9}, {4, 30}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(*c.who.name ? c.who.name : "管理员");
        login(c.who);
        const QString before = QString::fromLatin1(databaseHash());
        const auto d = shown();
        std::vector<int> classes, locked;
        const int clsCol = d->grid->columnIndex(u("cls")), limitCol = d->grid->columnIndex(u("clsx"));
        for (int r = 0; r < d->grid->model()->rowCount(); ++r) {
            const int cls = d->grid->model()->value(r, clsCol).toInt();
            classes.push_back(cls);
            const bool isLocked = d->grid->model()->isRowLocked(r);
            EXPECT_EQ(bool(d->grid->model()->flags(d->grid->model()->index(r, limitCol)) & Qt::ItemIsEditable),
                      !isLocked)
                << cls;
            if (isLocked)
                locked.push_back(cls);
        }
        EXPECT_EQ(classes, c.shownClasses);
        EXPECT_EQ(locked, c.lockedClasses);
        EXPECT_EQ(QString::fromLatin1(databaseHash()), before) << "showing stores nothing";

        ui->messages.clear();
        d->CmdApply_Click();
        EXPECT_EQ(ui->texts(), QStringList{u(c.message)});
        EXPECT_EQ(limits(), c.stored);
        if (c.stored.size() == 1) {
            EXPECT_EQ(QString::fromLatin1(databaseHash()), before) << "a refusal changes nothing";
        }
        d->reject();
        restart();
    }
}

// Leaving with Esc or 返回 stores the limit being typed in the user's own
// class, with the other new rows of the user's classes; a limit typed into
// a row outside (the editor cannot open there; set as a paste would) is
// refused with the class named and stored nowhere.
TEST_F(ClassTopXRights, LeavingStoresOnlyTheUsersOwnLimits)
{
    enum Leave { Esc, Quit };
    const struct {
        Teacher who;
        int cls, limit; // typed before leaving
        Leave leave;
        QStringList messages;
        std::map<int, int> stored;
    } cases[] = {
        {li, 1, 7, Esc, {}, {{1, 7}, {2, 30}, {3, 9}}},
        {li, 1, 7, Quit, {}, {{1, 7}, {2, 30}, {3, 9}}},
        {zhao, 1, 7, Quit, {}, {{1, 7}, {3, 9}}},
        {li, 3, 8, Esc, {u("用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）")}, {{3, 9}}},
        {li, 3, 8, Quit, {u("用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）")}, {{3, 9}}},
        {admin, 3, 8, Esc, {}, {{1, 30}, {2, 30}, {3, 8}, {4, 30}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (*c.who.name ? c.who.name : "管理员") << " class " << c.cls
                                        << (c.leave == Esc ? " Esc" : " 返回"));
        login(c.who);
        const QString before = QString::fromLatin1(databaseHash());
        {
            const auto d = shown();
            ui->messages.clear();
            const int row = rowOf(*d, c.cls);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(d->grid->setValue(row, d->grid->columnIndex(u("clsx")), c.limit));
            if (c.leave == Esc)
                d->reject();
            else
                d->cmdQuit->click();
        }
        EXPECT_EQ(ui->texts(), c.messages);
        EXPECT_EQ(limits(), c.stored);
        if (c.stored.size() == 1) {
            EXPECT_EQ(QString::fromLatin1(databaseHash()), before);
        }
        restart();
    }
}

// 应用 without 显示 stores the limits of the listed classes, as 显示 would
// show them, so that the flags follow them rather than the fallback.
TEST_F(ClassTopX, ApplyWithoutShowingStoresTheLimitsShown)
{
    gDB.exec(u("DELETE FROM tClsx"));
    frmclsx d(caller);
    d.Form_Load();
    d.CmbYear->setText(year);
    d.CmbXueqi->setText(u("上学期"));
    d.cmbTesttype->setText(u("期末考"));
    d.cmbNj->setText(u("初一年"));
    d.CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表了。"));
    EXPECT_EQ(gDB.scalar(u("SELECT group_concat(cls) FROM (SELECT cls FROM tClsx ORDER BY cls)")).toString(), u("1,2"));
}

} // namespace
