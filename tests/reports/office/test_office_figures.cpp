// The bands of a definition and the figures of the education-office table.
#include "OfficeFixture.h"

#include "core/ExamRows.h"
#include "platform/base/AppError.h"
#include "reports/framework/StatsCounts.h"

#include <gtest/gtest.h>

namespace {

QVector<qint32> allBands(const OfficeFigures &f, int row) { return f.rows[row].bandCounts; }

OfficeFigures figures(const RptSettings &s, const ShangJiaoExtras &x = {})
{
    return countShangJiao(s, x, {10, 30, 70, 30, 40, 30}, Progress{});
}

} // namespace

TEST(OfficeBands, DefaultDefinitionsAndUnevenSteps)
{
    const QVector<OfficeBand> total = shangJiaoBands({300, 600, 20});
    ASSERT_EQ(total.size(), 17);
    EXPECT_EQ(total[0].totalCaption, u("600\r\n以上"));
    EXPECT_EQ(total[1].totalCaption, u("599.9~\r\n580"));
    EXPECT_EQ(total[15].totalCaption, u("319.9~\r\n300"));
    EXPECT_EQ(total[16].totalCaption, u("300\r\n以下"));
    EXPECT_FLOAT_EQ(total[0].lower, 600);
    EXPECT_FLOAT_EQ(total[15].lower, 300);
    EXPECT_EQ(total[16].lower, kBottomBand);

    const QVector<OfficeBand> subject = shangJiaoBands({30, 140, 10});
    ASSERT_EQ(subject.size(), 13);
    EXPECT_EQ(subject[0].subjectCaption, u("140\r\n以上"));
    EXPECT_EQ(subject[1].subjectCaption, u("139.9\r\n～\r\n130"));
    EXPECT_EQ(subject[11].subjectCaption, u("39.9\r\n～\r\n30"));
    EXPECT_EQ(subject[12].subjectCaption, u("30\r\n以下"));

    // A step that does not divide the range: the lowest middle band starts
    // above the start, and the bottom band takes what lies below it.
    const QVector<OfficeBand> uneven = shangJiaoBands({30, 140, 20});
    ASSERT_EQ(uneven.size(), 7);
    EXPECT_FLOAT_EQ(uneven[5].lower, 40);
    EXPECT_EQ(uneven[5].subjectCaption, u("59.9\r\n～\r\n40"));
    EXPECT_EQ(uneven[6].lower, kBottomBand);
    EXPECT_EQ(uneven[6].subjectCaption, u("30\r\n以下"));
    EXPECT_EQ(shangJiaoBands({300, 600, 40}).size(), 9);
    EXPECT_FLOAT_EQ(shangJiaoBands({300, 600, 40})[7].lower, 320);

    // A zero step or an end below the start never divides by zero.
    EXPECT_THROW(shangJiaoBands({30, 140, 0}), AppError);
    EXPECT_THROW(shangJiaoBands({140, 30, 10}), AppError);
}

TEST(OfficeBands, CellStyles)
{
    EXPECT_EQ(shangJiaoBandCell(0, 12, 57), u("12"));
    EXPECT_EQ(shangJiaoBandCell(1, 12, 57), u("57"));
    EXPECT_EQ(shangJiaoBandCell(2, 12, 57), u("12/57"));
}

struct OfficeFigureTest : OfficeFixture {};

TEST_F(OfficeFigureTest, SubjectRowsAndBandEdges)
{
    const OfficeFigures f = figures(settings());
    EXPECT_FLOAT_EQ(f.fullMark, 400);
    ASSERT_EQ(f.rows.size(), 4);

    struct Row {
        const char *subject;
        int candidates;
        const char *highest, *average, *pass, *good, *excellent;
    };
    const Row expected[] = {
        {"语文", 6, "140", "93.24", "66.67", "66.67", "66.67"},
        {"数学", 1, "0.5", ".5", "0.0", "0.0", "0.0"},   // an average below 1 has no leading zero
        {"英语", 0, "0", "0", "0", "0", "0"},             // nobody sat
        {"物理", 7, "100", "100.0", "100.0", "100.0", "100.0"}, // the uncounted 50 plays no part
    };
    for (int i = 0; i < 4; ++i) {
        const OfficeSubjectRow &r = f.rows[i];
        const Row &e = expected[i];
        EXPECT_EQ(r.subject, u(e.subject));
        EXPECT_EQ(r.candidates, e.candidates) << e.subject;
        EXPECT_EQ(singleText(r.highest), u(e.highest)) << e.subject;
        EXPECT_EQ(r.average, u(e.average)) << e.subject;
        EXPECT_EQ(r.passRate, u(e.pass)) << e.subject;
        EXPECT_EQ(r.goodRate, u(e.good)) << e.subject;
        EXPECT_EQ(r.excellentRate, u(e.excellent)) << e.subject;
    }
    // 140 only in the top band, 130 and 139.95 (between "139.9" and "140")
    // in the second, 90 in the sixth, 30 in the twelfth only, 29.5 in the last.
    EXPECT_EQ(allBands(f, 0), (QVector<qint32>{1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
    // The stored totals: 600 at the top, 300 and 310 in 300~319.9, the
    // rest (299.9 included) below 300; row 6 is not counted.
    QVector<qint32> totals(17, 0);
    totals[0] = 1, totals[15] = 2, totals[16] = 4;
    EXPECT_EQ(f.totalCounts, totals);
}

TEST_F(OfficeFigureTest, EveryScoreInOneBandWhateverTheStep)
{
    // Totals 600, 300, 310, 319.9 | 299.9, 599.95, (50), 20.
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=319.9 WHERE rowid=?"), {rowids[3]});
    gDB.exec(QStringLiteral("UPDATE tHSR SET [总分]=599.95 WHERE rowid=?"), {rowids[5]});
    ShangJiaoExtras x;
    x.totalBands = {300, 600, 40};   // 600以上, 599.9~560, ..., 359.9~320, 300以下
    x.subjectBands = {30, 140, 20};  // 140以上, 139.9～120, ..., 59.9～40, 30以下
    const OfficeFigures f = figures(settings(), x);
    // 300 to 319.9 lie below the lowest step "359.9~320": in "300以下".
    EXPECT_EQ(f.totalCounts, (QVector<qint32>{1, 1, 0, 0, 0, 0, 0, 0, 5}));
    // 140 | 139.95, 130 | 90 | 30, 29.5 below the lowest step "59.9～40".
    EXPECT_EQ(allBands(f, 0), (QVector<qint32>{1, 2, 0, 1, 0, 0, 2}));
    for (int i = 0; i < f.rows.size(); ++i) {
        qint32 sum = 0;
        for (qint32 c : f.rows[i].bandCounts)
            sum += c;
        EXPECT_EQ(sum, f.rows[i].candidates) << f.rows[i].subject.toStdString();
    }
    qint32 totals = 0;
    for (qint32 c : f.totalCounts)
        totals += c;
    EXPECT_EQ(totals, 7);
}

TEST_F(OfficeFigureTest, UntickedClassesAreLeftOut)
{
    RptSettings s = settings();
    s.classes = {1};
    s.unselClasses = {2};
    const OfficeFigures f = figures(s);
    EXPECT_EQ(f.rows[0].candidates, 4);
    EXPECT_EQ(f.rows[0].excellentRate, u("75.0"));
    EXPECT_EQ(f.rows[0].average, u("109.99"));
    EXPECT_EQ(f.rows[1].candidates, 0);
    EXPECT_EQ(f.rows[1].average, u("0"));
    QVector<qint32> totals(17, 0);
    totals[0] = 1, totals[15] = 2, totals[16] = 1;
    EXPECT_EQ(f.totalCounts, totals);

    // A class that the list does not show is counted.
    gDB.exec(QStringLiteral("UPDATE tHSR SET cls=9 WHERE rowid=?"), {rowids[4]});
    EXPECT_EQ(figures(s).rows[0].candidates, 5);
}
