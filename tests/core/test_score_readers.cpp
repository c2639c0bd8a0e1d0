#include "ExamFixture.h"
#include "core/ScoreArithmetic.h"
#include "core/ScoreText.h"
#include "core/Totals.h"

#include <QUrl>

#include <ostream>
#include <string_view>

namespace {

// Stored forms that older files, imports and other programs leave in a
// score column, each with the one value every reader takes from it; whole:
// it is one number as a whole, which conversion and composites take.
struct StoredForm {
    std::u16string_view text;
    double value;
    bool whole;
};
using namespace std::literals;
const StoredForm kForms[] = {
    {u"85"sv, 85, true},          {u"８５．５"sv, 85.5, true},  {u"7\n0"sv, 70, true},
    {u"7\t0"sv, 70, true},        {u"\u00a085"sv, 85, true},    {u"\r85"sv, 85, true},
    {u"85\u200b"sv, 85, true},    {u"&H1F"sv, 31, true},        {u"&O17"sv, 15, true},
    {u"1D1"sv, 10, true},         {u"85分"sv, 85, false},       {u"缺考"sv, 0, false},
    // Full-width forms read as their plain ones, the exponent's letter too.
    {u"85E1"sv, 850, true},       {u"８５Ｅ１"sv, 850, true},    {u"＆Ｈ１Ｆ"sv, 31, true},
    {u"８５ｅ－１"sv, 8.5, true},
    // A null character is a blank: the text reads as it does without it.
    {u"8\0" u"5"sv, 85, true},     {u"85\0"sv, 85, true},        {u"\0" u"7.5"sv, 7.5, true},
    {u"\0" u"缺考"sv, 0, false},
};

QString shown(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

using ScoreReaders = ExamFixture;

// A total, the sort in SQL, a conversion and a composite read every stored
// form as one value.
TEST_F(ScoreReaders, EveryReaderTakesOneValueFromAStoredText)
{
    int id = 0;
    for (const StoredForm &f : kForms) {
        const QString text = QString::fromUtf16(f.text.data(), qsizetype(f.text.size()));
        addRow(++id, 1, {{u("物理"), text}, {u("化学"), text}});
    }
    addRow(++id, 1, {{u("物理"), u("\u00a0\r\n")}, {u("化学"), u("\u00a0\r\n")}}); // blanks only: no score

    calcZongFen(exam(), u("总分"), {u("物理")});
    ScoreRun conversion;
    ASSERT_TRUE(calcSubScore(exam(), u("化学"), u("乘以"), 2, {}, std::nullopt, std::nullopt, &conversion));
    ASSERT_TRUE(sumSubsToSub(exam(), u("综合"), {u("物理")}, {}));

    id = 0;
    for (const StoredForm &f : kForms) {
        const QString text = QString::fromUtf16(f.text.data(), qsizetype(f.text.size()));
        SCOPED_TRACE(shown(text).toStdString());
        ++id;
        EXPECT_FLOAT_EQ(fieldOf(id, u("总分")).toFloat(), float(f.value));
        const QVariant sortValue = gDB.scalar(QStringLiteral("SELECT ") + scoreSql(u("[物理]"))
                                                  + QStringLiteral(" FROM tHSR WHERE ID=?"),
                                              {id});
        EXPECT_DOUBLE_EQ(sortValue.toDouble(), f.value);
        // A conversion doubles what it reads whole and leaves the rest.
        EXPECT_EQ(fieldOf(id, u("化学")).toString(), f.whole ? singleText(float(f.value * 2)) : text);
        // A word counts 0 in a composite, as in a total; a number followed by
        // other text is left.
        const QVariant composite = fieldOf(id, u("综合"));
        if (f.whole || !holdsDigit(text))
            EXPECT_FLOAT_EQ(composite.toFloat(), float(f.value));
        else
            EXPECT_TRUE(composite.isNull());
    }
    ++id;
    EXPECT_FLOAT_EQ(fieldOf(id, u("总分")).toFloat(), 0);
    EXPECT_TRUE(gDB.scalar(QStringLiteral("SELECT ") + scoreSql(u("[物理]")) + QStringLiteral(" FROM tHSR WHERE ID=?"),
                           {id})
                    .isNull());
    EXPECT_TRUE(fieldOf(id, u("综合")).isNull());

    // Sorted in SQL, the rows come in the order of their values, the blank
    // one apart from 0.
    std::vector<double> order;
    Statement st(gDB, QStringLiteral("SELECT [物理] FROM tHSR ORDER BY ") + scoreSql(u("[物理]"))
                          + QStringLiteral(" IS NOT NULL,") + scoreSql(u("[物理]")) + QStringLiteral(",ID"));
    while (st.step())
        order.push_back(hasScore(st.value(0)) ? scoreValue(st.value(0).toString()) : -1);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.front(), -1);
}
