/*
 * Checks the arithmetic on stored scores: converting one subject by an operator and a factor, and
 * summing subjects into a composite or a total. The tests write scores as text, run the
 * calculation on the fixture's exam and compare what the database then holds. They also pin down
 * how blanks and words count, that a failed call leaves the scores as they were, and which
 * progress values are reported.
 */
#include "ExamFixture.h"
#include "core/ScoreError.h"
#include "core/ScoreArithmetic.h"
#include "core/Totals.h"

#include <ostream>

namespace {

// A null pointer gives an invalid QVariant, bound as Null, so the tables can tell Null from the
// empty text "".
QVariant text(const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

struct ArithmeticFixture : ExamFixture {
    bool convert(const char *op, float factor, const Progress &progress = {})
    {
        return calcSubScore(exam(), u("数学"), u(op), factor, progress);
    }
    bool sum(const QString &target, const QStringList &subjects, const Progress &progress = {})
    {
        return sumSubsToSub(exam(), target, subjects, progress);
    }
    // The callback holds a reference to values, so the vector must outlive the Progress.
    Progress recorder(std::vector<double> &values)
    {
        return Progress{{}, [&values](double v) { values.push_back(v); }};
    }
};

} // namespace

TEST_F(ArithmeticFixture, Conversion)
{
    // Results keep about seven significant digits: 85 / 3 becomes 28.33333, and 85 times 1.2f
    // becomes 102 with the float's tiny excess gone.
    const struct {
        const char *op;
        float factor;
        const char *before, *after;
    } cases[] = {
        {"除以", 3, "85", "28.33333"}, {"乘以", 1.2f, "85", "102"},
        {"乘以", 0.5f, "85", "42.5"},  {"乘以", 1.2f, "99.5", "119.4"},
        {"加上", 5, "85", "90"},       {"加上", 5, "缺考", "缺考"}, // no score to convert
        {"减去", 90, "85", "85"},                                   // -5 is no score
        {"加上", 5, "85分", "85分"},   {"加上", 5, "８５", "90"},
        {"加上", 5, nullptr, nullptr}, {"加上", 5, "", ""},
        {"加上", 5, "  ", "  "}, // blanks stay blank
        {"开方", 5, "85", "85"}, // no such operator: nothing changes
    };
    addRow(1, 1);
    addRow(2, 2, {{u("数学"), u("60")}}, u("期末考")); // another exam
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + (c.before ? c.before : "Null"));
        // The earlier case has overwritten the row, so each one puts its own text back first.
        gDB.exec(QStringLiteral("UPDATE tHSR SET [数学]=? WHERE ID=1"), {text(c.before)});
        // The call returns true even where it changes nothing, as with the unknown operator 开方.
        EXPECT_TRUE(convert(c.op, c.factor));
        EXPECT_EQ(fieldOf(1, u("数学")), text(c.after));
    }
    EXPECT_EQ(fieldOf(2, u("数学"), u("期末考")), u("60"));
}

TEST_F(ArithmeticFixture, ConversionFailsWholeOrNotAtAll)
{
    addRow(1, 1, {{u("数学"), u("85")}});
    addRow(2, 1, {{u("数学"), u("12345.67")}}); // times 10^6 it no longer fits ten characters
    EXPECT_THROW(convert("乘以", 1000000), ScoreError);
    EXPECT_THROW(convert("除以", 0), ScoreError);
    // Called directly because convert is tied to 数学; 书法 has no column here, so the error is a
    // DbError.
    EXPECT_THROW(calcSubScore(exam(), u("书法"), u("乘以"), 2, {}), DbError);
    // 85 times 1000000 is 85000000 and would fit, so this row keeping 85 shows that one score that
    // cannot be stored stops the conversion for the whole exam.
    EXPECT_EQ(fieldOf(1, u("数学")), u("85"));
    EXPECT_EQ(fieldOf(2, u("数学")), u("12345.67"));
}

TEST_F(ArithmeticFixture, ProgressShowsTheShareDoneAndEndsAtZero)
{
    std::vector<double> values;
    EXPECT_TRUE(convert("乘以", 2, recorder(values)));
    EXPECT_EQ(values, (std::vector<double>{100, 0})); // no rows

    for (int id = 1; id <= 4; ++id)
        addRow(id, 1, {{u("数学"), u("50")}});
    values.clear();
    EXPECT_TRUE(convert("乘以", 2, recorder(values)));
    // Four rows make steps of 100 / 4 = 25, and the closing 0 resets the display.
    EXPECT_EQ(values, (std::vector<double>{0, 25, 50, 75, 100, 0}));
    values.clear();
    EXPECT_TRUE(sum(u("综合"), {u("数学")}, recorder(values)));
    EXPECT_EQ(values, (std::vector<double>{0, 25, 50, 75, 100, 0}));
}

TEST_F(ArithmeticFixture, CompositeSubject)
{
    const QStringList listed = {u("物理"), u("化学"), u("生物")};
    const struct {
        const char *wuli, *huaxue, *shengwu, *zonghe;
    } cases[] = {
        {"85.5", "90", nullptr, "175.5"},
        {"80", "缺考", "  ", "80"},          // a word adds 0; a blank adds nothing
        {nullptr, "", " ", nullptr},         // nothing but blanks: blank, not 0
        {"缺考", nullptr, nullptr, "0"},
    };
    int id = 0;
    // 综合 starts as 1 so that the third case, all blanks, must clear an old value to Null and not
    // merely leave the column alone.
    for (const auto &c : cases)
        addRow(++id, 1, {{listed[0], text(c.wuli)}, {listed[1], text(c.huaxue)}, {listed[2], text(c.shengwu)},
                         {u("综合"), u("1")}});
    addRow(9, 1, {{u("物理"), u("50")}}, u("期末考"));

    // The empty name added at the end is skipped; it neither fails the call nor changes a sum.
    EXPECT_TRUE(sum(u("综合"), QStringList(listed) << QString()));
    id = 0;
    for (const auto &c : cases)
        EXPECT_EQ(fieldOf(++id, u("综合")), text(c.zonghe)) << id;
    EXPECT_TRUE(fieldOf(9, u("综合"), u("期末考")).isNull());

    // The target may be one of the listed subjects: its old score takes part.
    EXPECT_TRUE(sum(u("物理"), {u("物理"), u("化学")}));
    // Student 1 has 85.5 and 90; clearing the target before reading it would give 90 instead of
    // 175.5.
    EXPECT_EQ(fieldOf(1, u("物理")), u("175.5"));
}

// A total and a composite of the same two scores read each stored text
// alike: a text the number rule reads whole (an older file's full-width
// "１２" among them) counts its value in both, a word counts 0.
TEST_F(ArithmeticFixture, ATotalAndACompositeReadAStoredTextAlike)
{
    const struct {
        const char *wuli, *huaxue;
        float both;
    } cases[] = {
        {"１２", "80", 92}, {"８５．５", "10", 95.5}, {" 85 ", "缺考", 85}, {"　１２　", "1", 13}, {"70", "60", 130},
    };
    int id = 0;
    for (const auto &c : cases)
        addRow(++id, 1, {{u("物理"), u(c.wuli)}, {u("化学"), u(c.huaxue)}});
    const QStringList parts = {u("物理"), u("化学")};
    calcZongFen(exam(), u("总分"), parts);
    EXPECT_TRUE(sum(u("综合"), parts));
    id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wuli);
        ++id;
        // Compared as numbers, so the check does not depend on the form in which each column
        // stores its value.
        EXPECT_FLOAT_EQ(fieldOf(id, u("总分")).toFloat(), c.both);
        EXPECT_FLOAT_EQ(fieldOf(id, u("综合")).toFloat(), c.both);
    }
}

TEST_F(ArithmeticFixture, CompositeChecksItsColumnsFirst)
{
    addRow(1, 1, {{u("物理"), u("80")}, {u("综合"), u("7")}});
    // One good subject does not save the call: the missing 书法 column is an error, not a score of
    // 0.
    EXPECT_THROW(sum(u("综合"), {u("物理"), u("书法")}), DbError);
    EXPECT_THROW(sum(u("书法"), {u("物理")}), DbError);
    // With only an empty name, no subject is left to sum, which is a ScoreError.
    EXPECT_THROW(sum(u("综合"), {QString()}), ScoreError);
    // A sum that wrote before checking its columns would have replaced this 7.
    EXPECT_EQ(fieldOf(1, u("综合")), u("7"));
    EXPECT_EQ(fieldOf(1, u("物理")), u("80"));
}
