// Band columns, captions and counted ranges; the checks and defaults of
// the step boxes; the grid's typing and cell checks. No database.
#include "TestSupport.h"
#include "reports/scorebands/BandChecks.h"
#include "reports/scorebands/BandColumns.h"
#include "reports/scorebands/BandTable.h"

#include <cmath>

namespace {

QString caption(const BandColumn &c)
{
    return QString(c.caption).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

} // namespace

TEST(BandColumns, StepFormCaptionsAndRangesInBothPrecisions)
{
    const auto whole = bandColumns(BandList::ofSteps(600, 300, 20), false);
    ASSERT_EQ(whole.size(), 17);
    EXPECT_EQ(caption(whole[0]), u("600|以上"));
    EXPECT_EQ(caption(whole[1]), u("599~|580"));
    EXPECT_EQ(caption(whole[2]), u("579~|560"));
    EXPECT_EQ(caption(whole[15]), u("319~|300"));
    EXPECT_EQ(caption(whole[16]), u("300|以下"));
    // 599.5 in the second column, 300 in the second-to-last, 299.5 in the last.
    EXPECT_TRUE(whole[1].lower <= 599.5f && 599.5f <= whole[1].upper);
    EXPECT_TRUE(whole[15].lower <= 300.0f && 300.0f <= whole[15].upper);
    EXPECT_TRUE(whole[16].lower <= 299.5f && 299.5f <= whole[16].upper);
    EXPECT_FLOAT_EQ(whole[16].upper, 299.99f);

    const auto tenths = bandColumns(BandList::ofSteps(600, 300, 20), true);
    EXPECT_EQ(caption(tenths[0]), u("600.0|以上"));
    EXPECT_EQ(caption(tenths[1]), u("599.9~|580.0"));
    EXPECT_EQ(caption(tenths[16]), u("300.0|以下"));
    for (int j = 0; j < 17; ++j) {
        EXPECT_EQ(tenths[j].lower, whole[j].lower) << j;
        EXPECT_EQ(tenths[j].upper, whole[j].upper) << j;
    }
}

TEST(BandColumns, SpanNotAMultipleOfTheStepLeavesAGap)
{
    // U 600, L 305, S 10: B = Int(29.5) + 2; the last band is 310..319.99 and
    // the bottom column stops at 304.99, so 305..309.99 is in no column.
    const auto c = bandColumns(BandList::ofSteps(600, 305, 10), false);
    ASSERT_EQ(c.size(), 31);
    EXPECT_FLOAT_EQ(c[29].lower, 310);
    EXPECT_FLOAT_EQ(c[29].upper, 319.99f);
    EXPECT_FLOAT_EQ(c[30].upper, 304.99f);
    for (const BandColumn &col : c)
        EXPECT_FALSE(col.lower <= 307.0f && 307.0f <= col.upper) << caption(col).toStdString();
}

TEST(BandColumns, GridFormHighestRowFirst)
{
    const auto c = bandColumns(BandList::ofRows({{550, 569}, {570, 589}, {590, 609}}), false);
    ASSERT_EQ(c.size(), 5);
    const QStringList captions = {u("610|以上"), u("609~|590"), u("589~|570"), u("569~|550"), u("550|以下")};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(caption(c[j]), captions[j]);
    EXPECT_FLOAT_EQ(c[0].lower, 610);
    EXPECT_FLOAT_EQ(c[4].upper, 549.99f);
    // Integer bands leave the fractions between them out: 569.5 nowhere.
    for (const BandColumn &col : c)
        EXPECT_FALSE(col.lower <= 569.5f && 569.5f <= col.upper);
    // "+ 1" holds with tenths too.
    EXPECT_EQ(caption(bandColumns(BandList::ofRows({{550, 569}}), true)[0]), u("570.0|以上"));
}

TEST(BandColumns, ReversedRowCountsBetweenItsBoundsAndShowsThemAsStored)
{
    const auto c = bandColumns(BandList::ofRows({{600, 580}}), false);
    EXPECT_EQ(caption(c[1]), u("580~|600"));
    EXPECT_FLOAT_EQ(c[1].lower, 580);
    EXPECT_FLOAT_EQ(c[1].upper, 600);
}

TEST(BandColumns, TopColumnHasNoCeilingAndBottomBelowZeroCountsNothing)
{
    // The top column counts everything from its bound up, whatever the full
    // mark: never swapped into F .. U.
    const auto steps = bandColumns(BandList::ofSteps(800, 700, 50), false);
    EXPECT_FLOAT_EQ(steps[0].lower, 800);
    EXPECT_TRUE(std::isinf(steps[0].upper));
    // A bottom band "0 以下" holds nothing, not the totals of 0 a second time.
    const auto zero = bandColumns(BandList::ofRows({{0, 19}, {20, 39}}), false);
    EXPECT_EQ(caption(zero.last()), u("0|以下"));
    EXPECT_TRUE(zero.last().empty);
    // Equal limits: only the two outer columns.
    const auto equal = bandColumns(BandList::ofSteps(300, 300, 20), false);
    ASSERT_EQ(equal.size(), 2);
    EXPECT_EQ(caption(equal[0]), u("300|以上"));
    EXPECT_EQ(caption(equal[1]), u("300|以下"));
}

TEST(BandChecks, DefaultsFromTheFullMarkSum)
{
    struct Case {
        float sum;
        const char *upper, *lower;
    } cases[] = {{400, "400", "200"}, {100, "100", "20"}, {101, "101", "1"}, {210, "210", "10"}, {20, "20", ""},
                 {750, "750", "550"}};
    for (const Case &c : cases) {
        const StepDefaults d = stepDefaults(c.sum);
        EXPECT_EQ(d.upper, u(c.upper)) << c.sum;
        EXPECT_EQ(d.lower, u(c.lower)) << c.sum;
        EXPECT_EQ(d.step, u("20"));
    }
}

TEST(BandChecks, StepBoxesRefusedNamingTheBox)
{
    struct Case {
        const char *upper, *lower, *step;
        int box;
        const char *message;
    } cases[] = {
        {"20", "", "20", 1, "请您输入下限分!"},
        {"6o0", "300", "20", 0, "上限分须是一个数字,请您重新输入!"},
        {"600", "300", "0", 2, "间隔分须大于0,请您重新输入!"},
        {"300", "600", "20", 0, "上限分不能小于下限分,请您重新输入!"},
        {"600", "300", "", 2, "请您输入间隔分!"},
        {"600", "300", "20", -1, ""},
        {"300", "300", "20", -1, ""},
    };
    for (const Case &c : cases) {
        const StepCheck r = checkStepBoxes(u(c.upper), u(c.lower), u(c.step));
        EXPECT_EQ(r.badBox, c.box) << c.upper << " " << c.lower << " " << c.step;
        EXPECT_EQ(r.message, u(c.message));
    }
}

TEST(BandChecks, TopCountsWholeWithHalvesToEven)
{
    const std::pair<const char *, const char *> typed[] = {{"6.5", "6"}, {"7.5", "8"}, {"-3", "3"}, {"", ""}, {"12", "12"}};
    for (const auto &[in, out] : typed) {
        QString text = u(in);
        wholeNumberText(text);
        EXPECT_EQ(text, u(out)) << in;
    }
    EXPECT_EQ(topCountOf(u("2.5")), 2);
    EXPECT_EQ(topCountOf(u("3.5")), 4);
    EXPECT_EQ(topCountOf(QString()), 6);
    EXPECT_EQ(topCountOf(u("0")), 0);
}

TEST(BandGridChecks, TypingAndCellChecks)
{
    const std::pair<const char *, const char *> typed[] = {{"a", ""}, {"12a", "12"}, {"-", ""}, {"ab", "0"},
                                                            {"-15", "-15"}, {"", ""}, {"95.5", "95.5"}};
    for (const auto &[in, out] : typed) {
        QString text = u(in);
        bandTypingText(text);
        EXPECT_EQ(text, u(out)) << in;
    }
    QVariant negative = u("-15"), empty = QString();
    bandCellValue(negative);
    bandCellValue(empty);
    EXPECT_DOUBLE_EQ(negative.toDouble(), 15);
    EXPECT_DOUBLE_EQ(empty.toDouble(), 0);
    EXPECT_EQ(bandDeleteQuestion(u("100"), u("119")), u("您确定要删除\"100～119\"这个记录吗?"));
}
