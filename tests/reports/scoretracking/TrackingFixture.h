#pragma once

#include "reports/scoredetail/ScoreDetailFixture.h"
#include "reports/scoretracking/ScoreTracking.h"

// The score detail fixture's exam (本次, 上学期 期末考) with two more exams
// of the grade, each with texts of its own:
//
//   上学期 期中考 (上次, ①): 语文/数学 of class 1: 45.5/49.9, 50/45, not
//     counted, no row; class 2: 60/60, 30/30, 61/70, blank/45; class 1
//     number 1 ranks 10th in its class there (5th here).
//   下学期 期末考 (③): 语文 class 1: 33, 34, 35, 36; class 2: 37, 38, 39, 40.
//   下学期 期中考 (②): no rows.
//
// Counted rows of this exam, by class and number: c1 1-4, c2 1, 3, 4.
struct TrackingFixture : ScoreDetailFixture {
    void SetUp() override
    {
        ScoreDetailFixture::SetUp();
        gDB.exec(QStringLiteral("UPDATE tHSR SET [班级名次]=5 WHERE cls=1 AND num=1"));
        copyExam(u("上学期"), u("期中考"));
        const struct {
            int cls, num;
            const char *yuwen, *shuxue;
        } before[] = {{1, 1, "45.5", "49.9"}, {1, 2, "50", "45"}, {2, 3, "61", "70"}, {2, 4, "", "45"}};
        for (const auto &b : before)
            gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]=?,[数学]=? WHERE testt='期中考' AND cls=? AND num=?"),
                     {u(b.yuwen), u(b.shuxue), b.cls, b.num});
        gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=0 WHERE testt='期中考' AND cls=1 AND num=3"));
        gDB.exec(QStringLiteral("UPDATE tHSR SET [blnTongji]=1 WHERE testt='期中考' AND cls=2 AND num=2"));
        gDB.exec(QStringLiteral("DELETE FROM tHSR WHERE testt='期中考' AND cls=1 AND num=4"));
        gDB.exec(QStringLiteral("UPDATE tHSR SET [班级名次]=10 WHERE testt='期中考' AND cls=1 AND num=1"));

        copyExam(u("下学期"), u("期末考"));
        gDB.exec(QStringLiteral("UPDATE tHSR SET [语文]=32+(cls-1)*4+num, [blnTongji]=1 WHERE xueqi='下学期'"));
    }

    // This exam's rows copied under another semester and exam type.
    static void copyExam(const QString &xueqi, const QString &testt)
    {
        gDB.exec(QStringLiteral("CREATE TEMP TABLE copied AS SELECT * FROM tHSR WHERE xueqi='上学期' AND testt='期末考'"));
        gDB.exec(QStringLiteral("UPDATE copied SET xueqi=?, testt=?"), {xueqi, testt});
        gDB.exec(QStringLiteral("INSERT INTO tHSR SELECT * FROM copied"));
        gDB.exec(QStringLiteral("DROP TABLE copied"));
    }

    static TrackedExam before() { return {u("上学期"), u("期中考")}; }
    static TrackingExtras extras(const QStringList &cols, const QVector<TrackedExam> &others = {before()})
    {
        TrackingExtras x;
        x.list.selCols = cols;
        x.list.clsScope = u("全年段");
        x.others = others;
        return x;
    }
    static QVector<TrackedExam> threeOthers()
    {
        return {before(), {u("下学期"), u("期中考")}, {u("下学期"), u("期末考")}};
    }
    // A field of one student's row in another exam.
    static QVariant storedIn(const char *testt, const char *xueqi, int cls, int num, const char *field)
    {
        return gDB.scalar(QStringLiteral("SELECT [%1] FROM tHSR WHERE xueqi=? AND testt=? AND cls=? AND num=?")
                              .arg(u(field)),
                          {u(xueqi), u(testt), cls, num});
    }
};
