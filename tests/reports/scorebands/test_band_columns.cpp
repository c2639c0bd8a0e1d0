// Band columns, captions and counted ranges; the checks and defaults of
// the step boxes; the grid's typing and cell checks. No database.
#include "TestSupport.h"
#include "reports/framework/StatsCounts.h"
#include "reports/scorebands/BandChecks.h"
#include "reports/scorebands/BandColumns.h"
#include "reports/scorebands/BandTable.h"

#include <cmath>

namespace {

// Works on a copy, because QString::replace changes the string in place and the column is const.
// The line break of a caption shows as "|", so a two-line heading fits one literal such as
// "599~|580".
QString caption(const BandColumn &c)
{
    return QString(c.caption).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

// The caption of the column a score is counted in.
QString holding(const QVector<BandColumn> &columns, float score)
{
    // The lower ends stand in the order of the columns, so the index bandOf returns also picks the
    // column. A negative index means no band holds the score and must not reach columns[b]; it
    // gives an empty string, which matches no expected caption.
    const int b = bandOf(score, bandLowerEnds(columns));
    return b < 0 ? QString() : caption(columns[b]);
}

} // namespace

// Limits 600 and 300 with step 20 give 15 steps plus the two open outer columns, 17 in all.
// Precision changes the captions only, not where a score is counted.
TEST(BandColumns, StepFormCaptionsAndColumnsInBothPrecisions)
{
    const auto whole = bandColumns(BandList::ofSteps(600, 300, 20), false);
    ASSERT_EQ(whole.size(), 17);
    EXPECT_EQ(caption(whole[0]), u("600|以上"));
    EXPECT_EQ(caption(whole[1]), u("599~|580"));
    EXPECT_EQ(caption(whole[2]), u("579~|560"));
    EXPECT_EQ(caption(whole[15]), u("319~|300"));
    EXPECT_EQ(caption(whole[16]), u("300|以下"));
    // A score between two whole-number captions goes to the lower band: 599.5 is under 600, so
    // "599~580" takes it. A score equal to a lower end belongs to that band, so 300 is in
    // "319~300" although the bottom caption names 300 too.
    const std::pair<float, const char *> held[] = {
        {1e7f, "600|以上"}, {600, "600|以上"}, {599.5f, "599~|580"}, {579.5f, "579~|560"},
        {300, "319~|300"}, {299.99f, "300|以下"}, {0, "300|以下"}, {-3, "300|以下"},
    };
    for (const auto &[score, column] : held)
        EXPECT_EQ(holding(whole, score), u(column)) << score;

    const auto tenths = bandColumns(BandList::ofSteps(600, 300, 20), true);
    EXPECT_EQ(caption(tenths[0]), u("600.0|以上"));
    EXPECT_EQ(caption(tenths[1]), u("599.9~|580.0"));
    EXPECT_EQ(caption(tenths[16]), u("300.0|以下"));
    // Equal lower ends mean that switching between whole and tenths never moves a student to
    // another column.
    EXPECT_EQ(bandLowerEnds(tenths), bandLowerEnds(whole));
}

TEST(BandColumns, SpanNotAMultipleOfTheStepCountsInTheBottomColumn)
{
    // U 600, L 305, S 10: B = Int(29.5) + 2; the last band is "319~|310" and
    // the bottom column "310|以下" takes everything below 310.
    const auto c = bandColumns(BandList::ofSteps(600, 305, 10), false);
    ASSERT_EQ(c.size(), 31);
    EXPECT_EQ(caption(c[29]), u("319~|310"));
    EXPECT_EQ(holding(c, 310), u("319~|310"));
    EXPECT_EQ(holding(c, 309.99f), u("310|以下"));
    EXPECT_EQ(holding(c, 307), u("310|以下"));
    // 600 down to 300 by 40: the steps stop at 320, and so does the
    // caption of the bottom column that takes 300 to 319.9.
    const auto by40 = bandColumns(BandList::ofSteps(600, 300, 40), false);
    // 300 / 40 is 7.5, cut to 7 steps, plus the two outer columns. Column 7 therefore starts at
    // 600 - 7 × 40 = 320.
    ASSERT_EQ(by40.size(), 9);
    EXPECT_EQ(caption(by40[7]), u("359~|320"));
    EXPECT_EQ(caption(by40[8]), u("320|以下"));
    EXPECT_EQ(holding(by40, 319.9f), u("320|以下"));
    EXPECT_EQ(holding(by40, 300), u("320|以下"));
    EXPECT_EQ(holding(by40, 320), u("359~|320"));
    EXPECT_EQ(holding(c, 319.5f), u("319~|310"));
}

// The top column opens one whole point above the highest row, 609 + 1 = 610, and the bottom one
// lies below the lowest row's start, 550. Three rows thus give five columns.
TEST(BandColumns, GridFormHighestRowFirst)
{
    const auto c = bandColumns(BandList::ofRows({{550, 569}, {570, 589}, {590, 609}}), false);
    ASSERT_EQ(c.size(), 5);
    const QStringList captions = {u("610|以上"), u("609~|590"), u("589~|570"), u("569~|550"), u("550|以下")};
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(caption(c[j]), captions[j]);
    // What lies between two integer bands counts in the lower one.
    const std::pair<float, const char *> held[] = {
        {610, "610|以上"}, {609.5f, "609~|590"}, {589.5f, "589~|570"}, {569.5f, "569~|550"},
        {550, "569~|550"}, {549.99f, "550|以下"},
    };
    for (const auto &[score, column] : held)
        EXPECT_EQ(holding(c, score), u(column)) << score;
    // Typed highest first, or in no order, the columns are the same.
    for (const auto &typed : {QVector<std::pair<float, float>>{{590, 609}, {570, 589}, {550, 569}},
                              QVector<std::pair<float, float>>{{570, 589}, {590, 609}, {550, 569}}}) {
        // The order of typing must not matter, since the columns are laid out from the highest
        // band down and counted by their lower ends.
        const auto sorted = bandColumns(BandList::ofRows(typed), false);
        ASSERT_EQ(sorted.size(), 5);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(caption(sorted[j]), captions[j]);
        EXPECT_EQ(bandLowerEnds(sorted), bandLowerEnds(c));
    }
    // The tenths bands of the report, typed highest first.
    const auto tenthBands = bandColumns(
        BandList::ofRows({{400, 450}, {300, 399.9f}, {200, 299.9f}, {0, 199.9f}}), true);
    QStringList shown;
    for (const BandColumn &b : tenthBands)
        shown << caption(b);
    // In tenths a zero bound prints as ".0", without a leading digit, where the whole-number form
    // prints "0".
    EXPECT_EQ(shown.join(u(":")), u("451.0|以上:450.0~|400.0:399.9~|300.0:299.9~|200.0:199.9~|.0:.0|以下"));
    // "+ 1" holds with tenths too.
    EXPECT_EQ(caption(bandColumns(BandList::ofRows({{550, 569}}), true)[0]), u("570.0|以上"));
}

TEST(BandColumns, ARowIsTheSameBandWhicheverEndIsTypedFirst)
{
    using Rows = QVector<std::pair<float, float>>;
    // One set of bands typed twice, with the ends of some or all rows swapped in highFirst. Both
    // forms must give the same captions and lower ends, and each score in held is looked up in
    // both.
    struct Case {
        const char *name;
        Rows lowFirst, highFirst;
        bool tenths;
        const char *captions;
        std::vector<std::pair<float, const char *>> held;
    };
    const Case cases[] = {
        {"one band",
         Rows{{580, 600}},
         Rows{{600, 580}},
         false,
         "601|以上:600~|580:580|以下",
         {{601, "601|以上"}, {600.5f, "600~|580"}, {590, "600~|580"}, {579, "580|以下"}}},
        {"the total bands, highest row first",
         Rows{{400, 450}, {300, 399.9f}, {200, 299.9f}, {0, 199.9f}},
         Rows{{450, 400}, {399.9f, 300}, {299.9f, 200}, {199.9f, 0}},
         true,
         "451.0|以上:450.0~|400.0:399.9~|300.0:299.9~|200.0:199.9~|.0:.0|以下",
         {{439.5f, "450.0~|400.0"}, {443, "450.0~|400.0"}, {451, "451.0|以上"}, {399.95f, "399.9~|300.0"}}},
        {"mixed, in no order",
         Rows{{20, 39}, {0, 19}, {40, 59}},
         Rows{{39, 20}, {0, 19}, {59, 40}},
         false,
         "60|以上:59~|40:39~|20:19~|0:0|以下",
         {{59.5f, "59~|40"}, {0, "19~|0"}, {-1, "0|以下"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto low = bandColumns(BandList::ofRows(c.lowFirst), c.tenths);
        const auto high = bandColumns(BandList::ofRows(c.highFirst), c.tenths);
        QStringList shown;
        for (const BandColumn &b : high)
            shown << caption(b);
        EXPECT_EQ(shown.join(u(":")), u(c.captions));
        // Stops the test here if the sizes differ, since the loop below indexes both lists by the
        // size of the first.
        ASSERT_EQ(low.size(), high.size());
        for (qsizetype j = 0; j < low.size(); ++j)
            EXPECT_EQ(caption(low[j]), caption(high[j]));
        EXPECT_EQ(bandLowerEnds(low), bandLowerEnds(high));
        for (const auto &[score, column] : c.held) {
            EXPECT_EQ(holding(high, score), u(column)) << score;
            EXPECT_EQ(holding(low, score), u(column)) << score;
        }
    }
}

TEST(BandColumns, TopColumnHasNoCeilingAndBottomBelowZeroTakesOnlyNegatives)
{
    // The top column counts everything from its bound up, whatever the full
    // mark.
    const auto steps = bandColumns(BandList::ofSteps(800, 700, 50), false);
    EXPECT_FLOAT_EQ(steps[0].lower, 800);
    EXPECT_EQ(holding(steps, 1e9f), u("800|以上"));
    // A total of 0 belongs to the band starting at 0, not to "0 以下".
    const auto zero = bandColumns(BandList::ofRows({{0, 19}, {20, 39}}), false);
    EXPECT_EQ(caption(zero.last()), u("0|以下"));
    EXPECT_EQ(holding(zero, 0), u("19~|0"));
    // The bottom column has no floor: -1 still finds a column instead of coming back as no band.
    EXPECT_EQ(holding(zero, -1), u("0|以下"));
    // Equal limits: only the two outer columns.
    const auto equal = bandColumns(BandList::ofSteps(300, 300, 20), false);
    // A span of 0 holds no steps, so 0 + 2 columns remain.
    ASSERT_EQ(equal.size(), 2);
    EXPECT_EQ(caption(equal[0]), u("300|以上"));
    EXPECT_EQ(caption(equal[1]), u("300|以下"));
    EXPECT_EQ(holding(equal, 299.9f), u("300|以下"));
}

TEST(BandChecks, DefaultsFromTheFullMarkSum)
{
    // The expected lower limit is the sum less 200 for 210, 400 and 750, less 100 for 101 and less
    // 80 for 100. For 20 the box stays empty, and checkStepBoxes refuses that until a limit is
    // typed.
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
    // box counts the boxes from 0 as upper, lower, step; -1 with an empty message means accepted.
    // Each refused row has a single fault, so the table does not fix which of two faults is
    // reported first. Equal limits pass, matching the two-column table above.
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

// A half goes to the even neighbour: 6.5 gives 6 but 7.5 gives 8. An empty box means 6, while a
// typed 0 stays 0.
TEST(BandChecks, TopCountsWholeWithHalvesToEven)
{
    EXPECT_EQ(topCountOf(u("6.5")), 6);
    EXPECT_EQ(topCountOf(u("7.5")), 8);
    EXPECT_EQ(topCountOf(u("2.5")), 2);
    EXPECT_EQ(topCountOf(u("3.5")), 4);
    EXPECT_EQ(topCountOf(QString()), 6);
    EXPECT_EQ(topCountOf(u("0")), 0);
}

TEST(BandGridChecks, TypingAndCellChecks)
{
    QVariant read = 95.5, empty;
    // The call works on the variant passed to it, so the checks below read the variables
    // themselves. A number keeps its fraction and an empty cell counts as 0.
    bandCellValue(read);
    bandCellValue(empty);
    EXPECT_DOUBLE_EQ(read.toDouble(), 95.5);
    EXPECT_DOUBLE_EQ(empty.toDouble(), 0);
    // The question joins the two limits with the full-width "～", unlike the "~" of the column
    // captions.
    EXPECT_EQ(bandDeleteQuestion(u("100"), u("119")), u("您确定要删除\"100～119\"这个记录吗?"));
}
