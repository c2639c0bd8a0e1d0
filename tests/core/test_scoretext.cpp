#include "TestSupport.h"
#include "core/ScoreText.h"
#include "platform/ui/NumberRule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ScoreText, ValueIsTheLeadingNumber)
{
    const struct { const char *text; double value; } cases[] = {
        {"85", 85},
        {"85分", 85},
        {"缺考", 0},          // no leading number: counts as 0
        {"", 0},
        {" 8 5", 85},         // blanks are skipped anywhere, even inside the number
        {"\t9\n0", 90},       // so are tabs and line feeds
        {"1E2", 100},
        {"1D2", 100},         // D is an exponent too
        {"2.5e-1", 0.25},
        {"1E", 1},            // an exponent without digits is not read
        {"1E00", 1},
        {"&H1F", 31},
        {"&h1f", 31},
        {"&O17", 15},
        {"&O19", 1},          // 9 is no octal digit
        {"&X1", 0},
        {"-3.5x", -3.5},
        {"+7", 7},
        {"- 4", -4},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},       // one decimal point only
        {"-", 0},
        {".", 0},
        {"-0", 0},
        {"1,000", 1},         // no thousands separators
        {"９０", 90},         // full-width forms read as the number rule reads them
        {"－８５．５", -85.5},
        {"　１２　", 12},     // a full-width blank is a blank
        {"８５分", 85},
        {"1E400", 0},         // beyond any score: no number
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(scoreValue(u(c.text)), c.value) << c.text;
    EXPECT_FALSE(std::signbit(scoreValue(u("-0"))));
}

TEST(ScoreText, NumericMeansTheWholeTextIsOneNumber)
{
    const struct { const char *text; bool numeric; } cases[] = {
        {"12", true},   {" 12 ", true}, {"-3", true},   {"+3", true},     {"2.5", true},
        {".5", true},   {"5.", true},   {"1e3", true},  {"1E-3", true},   {"1D2", true},
        {"", false},    {" ", false},   {"-", false},   {".", false},     {"-.", false},
        {"12a", false}, {"1 2", false}, {"1e", false},  {"1.2.3", false}, {"&H1F", false},
        {"缺考", false}, {"1,000", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNumericText(u(c.text)), c.numeric) << c.text;
}

// Every reader of a stored score reads a full-width text as its plain twin:
// totals and ranks (scoreValue), the readers that take only a whole number
// (wholeScore: the overall evaluation) and the composites (the number rule).
TEST(ScoreText, StoredFullWidthTextReadsAsItsPlainTwinByEveryReader)
{
    const struct {
        const char *stored, *twin;
        double value;
        bool whole; // one number as a whole
    } cases[] = {
        {"１２", "12", 12, true},
        {"８５．５", "85.5", 85.5, true},
        {"８５。５", "85.5", 85.5, true},
        {"－３", "-3", -3, true},
        {"＋１２", "+12", 12, true},
        {"　１２　", " 12 ", 12, true},
        {" 12 ", " 12 ", 12, true},
        {"缺考", "缺考", 0, false}, // counts 0 in a total, adds nothing elsewhere
        {"１２分", "12分", 12, false},
    };
    const auto numberRule = [](const char *text) {
        const NumberReading r = readNumberText(u(text), u("成绩"), NumberForm::Decimal, NumberForm::Signed);
        return r.state == NumberReading::Number ? std::optional<double>(r.value) : std::nullopt;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        for (const char *text : {c.stored, c.twin}) {
            EXPECT_DOUBLE_EQ(scoreValue(u(text)), c.value) << text;
            EXPECT_EQ(wholeScore(u(text)), c.whole ? std::optional<double>(c.value) : std::nullopt) << text;
            EXPECT_EQ(numberRule(text), c.whole ? std::optional<double>(c.value) : std::nullopt) << text;
        }
    }
    EXPECT_EQ(wholeScore(u("")), std::nullopt);
    EXPECT_EQ(wholeScore(u("　")), std::nullopt);
    EXPECT_EQ(numberrule::plainText(u("＋１２．５－")), u("+12.5-"));
}

// One reading of every stored form, whichever reader asks: its value (a
// total, a rank, the sort, a conversion), whether it is one number as a
// whole (the overall evaluation and the composites take only those) and
// the decimals it is written with (the differences a report prints).
TEST(ScoreText, EveryStoredFormHasOneReading)
{
    const struct {
        const char16_t *text;
        bool present;
        double value;
        int decimals;
        bool whole;
    } cases[] = {
        {u"85", true, 85, 0, true},
        {u"85.5", true, 85.5, 1, true},
        {u"８５．５", true, 85.5, 1, true},     // full-width digits and point
        {u"85.50分", true, 85.5, 2, false},
        {u"7\n0", true, 70, 0, true},          // a line feed inside is a blank
        {u"7\t0", true, 70, 0, true},
        {u"7 0", true, 70, 0, true},
        {u"\u00a085", true, 85, 0, true},      // a no-break space
        {u"\r85", true, 85, 0, true},          // a return
        {u"85\u200b", true, 85, 0, true},      // a zero-width space
        {u"\u000185", true, 85, 0, true},      // any control character
        {u"\u3000８５\u3000", true, 85, 0, true},
        {u"\u316485\u2800", true, 85, 0, true}, // a Hangul filler, the blank Braille pattern
        {u"&H1F", true, 31, 0, true},
        {u"&o17", true, 15, 0, true},
        {u"&H", true, 0, 0, false},
        {u"1D1", true, 10, 0, true},
        {u"8.55E1", true, 85.5, 1, true},
        {u"1E", true, 1, 0, false},             // a letter after the number
        {u"1E400", true, 0, 0, false},          // too large for any score
        {u"-3", true, -3, 0, true},
        {u"缺考", true, 0, 0, false},
        {u"", false, 0, 0, false},
        {u"\u00a0\r\n\u200b", false, 0, 0, false},
        {u"\u115F\u1160\u3164\uFFA0\u2800", false, 0, 0, false}, // they print as nothing
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().constData());
        const ScoreReading r = readScore(text);
        EXPECT_EQ(r.present, c.present);
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_EQ(r.decimals, c.decimals);
        EXPECT_EQ(r.whole, c.whole);
        EXPECT_DOUBLE_EQ(scoreValue(text), c.value);
        EXPECT_EQ(hasScore(text), c.present);
        EXPECT_EQ(hasScore(QVariant(text)), c.present);
        EXPECT_EQ(wholeScore(text), c.whole ? std::optional<double>(c.value) : std::nullopt);
    }
}

// What a report prints for a stored form, and what an import stores for a
// file's cell of that form: the number it reads as, or the text as it is.
TEST(ScoreText, AFormPrintsAndIsStoredAsTheNumberItReads)
{
    const struct {
        const char16_t *text;
        const char16_t *printed;
        const char16_t *stored; // none: not whole
    } cases[] = {
        {u"85", u"85", u"85"},
        {u"８．５Ｅ１", u"85", u"85"},
        {u"&H1F", u"31", u"31"},
        {u"1D1", u"10", u"10"},
        {u"7\n0", u"70", u"70"},
        {u"85.0", u"85", u"85.0"},
        {u"85.50", u"85.5", u"85.50"},
        {u"－３", u"-3", u"-3"},
        {u"92.1", u"92.1", u"92.1"},
        {u"1e-2", u"0.01", u"0.01"},
        {u"缺考", u"缺考", nullptr},
        {u"85分", u"85分", nullptr},
        {u"", u"", nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().constData());
        EXPECT_EQ(printedScore(text), QString::fromUtf16(c.printed));
        EXPECT_EQ(printedScore(QVariant(text)), QVariant(QString::fromUtf16(c.printed)));
        const ScoreReading r = readScore(text);
        EXPECT_EQ(r.whole, c.stored != nullptr);
        if (c.stored) {
            EXPECT_EQ(storedScoreText(r), QString::fromUtf16(c.stored));
        }
    }
    // Null stays null; a number prints as its text does.
    EXPECT_TRUE(printedScore(QVariant()).isNull());
    EXPECT_EQ(printedScore(QVariant(85.5)), QVariant(u("85.5")));
}

TEST(ScoreText, BlankOrNullIsNoScore)
{
    EXPECT_FALSE(hasScore(QVariant()));
    EXPECT_FALSE(hasScore(QVariant(u(""))));
    EXPECT_FALSE(hasScore(QVariant(u("  \t"))));
    EXPECT_FALSE(hasScore(u("　"))); // an ideographic blank
    EXPECT_TRUE(hasScore(QVariant(u("缺考")))); // a text reads as 0 and counts
    EXPECT_TRUE(hasScore(QVariant(0)));
    EXPECT_TRUE(hasScore(u(" 0 ")));
}

} // namespace

// A single prints with at most seven significant digits: the running sums
// of weighted scores end one binary step off the decimal they stand for
// (118.950005), and the reader is to see the decimal.
TEST(ScoreText, SinglesPrintTheirDecimal)
{
    auto above = [](float f) { return std::nextafter(f, 1e9f); };
    struct Case {
        float value;
        const char *shown;
    };
    const Case cases[] = {
        {above(118.95f), "118.95"}, {above(279.55f), "279.55"}, {above(250.0f), "250"},
        {above(92.1f), "92.1"},     {std::nextafter(92.1f, 0.f), "92.1"},
        {523.5f, "523.5"},          {0.1f, "0.1"},             {-0.5f, "-0.5"},
        {0.0f, "0"},                {-0.0f, "0"},              {0.00001f, "0.00001"},
        {1234.567f, "1234.567"},    {16777216.0f, "16777220"}, {1234567.0f, "1234567"},
        {-1e-9f, "-0.000000001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(singleText(c.value), QString::fromLatin1(c.shown)) << c.shown;
}
