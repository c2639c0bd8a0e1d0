// The number texts of the reports.

#include "TestSupport.h"
#include "reports/framework/NumberFormat.h"

#include <cmath>
#include <limits>

TEST(NumberFormat, RoundsTheShownDecimalHalfUp)
{
    struct Case { float value; const char *pattern; const char *text; };
    const Case cases[] = {
        {100.0f / 32, "#0.00", "3.13"},   // one in 32 in percent: 3.125, not 3.12
        {0.125f, "#0.00", "0.13"},
        {2.675f, "#0.00", "2.68"},        // binary 2.67499..., shown 2.675
        {68.75f, "#0.00", "68.75"},
        {9.995f, "#0.00", "10.00"},       // the carry reaches the whole part
        {99.995f, "#0.00", "100.00"},
        {25, "#0.00", "25.00"},
        {0, "#0.00", "0.00"},
        {-0.004f, "#0.00", "0.00"},       // no "-0.00"
        {-1.005f, "#0.00", "-1.01"},      // halves away from zero
        {80, "#0.0#", "80.0"},
        {200.0f / 3, "#0.0#", "66.67"},
        {70.25f, "#0.0#", "70.25"},
        {0.0f, "#0.0", "0.0"},
        {68.75f, "#0.0", "68.8"},
        {0.5f, "###.0#", ".5"},
        {85, "###.0#", "85.0"},
        {0.5f, "##.0#", ".5"},            // the education-office averages
        {85, "##.0#", "85.0"},
        {559.45f / 6, "##.0#", "93.24"},
        {0.5f, "##0.0#", "0.5"},
        {100.0f / 32, "##0.0#", "3.13"},  // the grade's shares round as the classes' do
        {100, "##0.0#", "100.0"},
        {0, "##0.0#", "0.0"},
        {12.345f, "###.0#", "12.35"},     // deviations
        {9.999f, "###.0#", "10.0"},
        {0.456f, "###.0#", ".46"},
        {0, "###.0#", ".0"},
        {1234.5f, "#0", "1235"},
        // A running total a step off the figure it stands for prints as
        // the figure, under any number of decimals.
        {std::nextafter(92.1f, 100.0f), "#0.0####", "92.1"},
        {-std::nextafter(81.6f, 100.0f), "#0.0####", "-81.6"},
        {std::nextafter(118.95f, 0.0f), "#0.00###", "118.95"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNum(c.value, u(c.pattern)), u(c.text)) << c.value << " " << c.pattern;
}

TEST(NumberFormat, DoublesUseTheirOwnShortestForm)
{
    EXPECT_EQ(formatNum(0.125, QStringLiteral("#0.00")), QStringLiteral("0.13"));
    EXPECT_EQ(formatNum(1.005, QStringLiteral("#0.00")), QStringLiteral("1.01"));
    EXPECT_EQ(formatNum(100.0 / 3, QStringLiteral("#0.0#")), QStringLiteral("33.33"));
    EXPECT_EQ(formatNum(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("#0.00")), QString());
    EXPECT_EQ(formatNum(std::numeric_limits<float>::infinity(), QStringLiteral("#0.00")), QString());
}
