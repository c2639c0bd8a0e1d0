/*
 * Checks the routines that clean typed numbers, find subject names and class labels in free text,
 * map import captions to subjects and turn operator words into signs. Several hand back their
 * result through a reference argument, so the tests fill it with an old value first, to tell a
 * replaced result from an untouched one. Routines that read or write tables run on a fixture with
 * the exam database; the others are plain tests.
 */
#include "ExamFixture.h"
#include "core/ScoreError.h"

#include "core/TextRoutines.h"
#include "core/ScoreText.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <ostream>

namespace {

class TextRoutinesDbTest : public ExamFixture {
protected:

    // Gives each mapping as caption>subject:flag in the order stored. In SQL a NULL in any part
    // makes the whole text NULL, which would show here as an empty string.
    static QStringList relationRows()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(QStringLiteral(
                 "SELECT ExcelSubs || '>' || SysSubs || ':' || blnImport FROM tSubsRelation ORDER BY rowid")))
            out << r.value(0).toString();
        return out;
    }

};

} // namespace

TEST(CheckNumText, KeepsANonNegativeNumberWhileTheUserTypes)
{
    struct Case {
        const char *in;
        bool normalise;
        const char *out;
    };
    // One call takes back one bad character at the end, so "abc" becomes "ab" and not an empty
    // text. "-.5" loses its sign and gains a leading zero. Normalising also drops needless zeros,
    // as in "1.50" to "1.5", but lets the sign of "-5" stand.
    const Case cases[] = {
        {"a", false, ""},
        {"", false, ""},
        {"-", false, ""},
        {"12a", false, "12"},     // the bad keystroke is taken back
        {"-5", false, "5"},
        {"-3x", false, "3"},      // both rules in one pass
        {"0.5a", false, "0.5a"},  // second character "." leaves it alone
        {"1.2.3", false, "1.2.3"},
        {"007", false, "007"},
        {"-.5", false, "0.5"},
        {"95.5", false, "95.5"},
        {"abc", false, "ab"},
        {"007", true, "7"},
        {"1.50", true, "1.5"},
        {"-5", true, "-5"},
    };
    for (const Case &c : cases) {
        QString text = u(c.in);
        checkNumText(text, c.normalise);
        EXPECT_EQ(text, u(c.out)) << c.in << " normalise=" << c.normalise;
    }
}

TEST(CheckNumText, RepeatedChangesSettleOnATextTheyLeaveAlone)
{
    // The box calls the guard again for every change it makes itself.
    const std::pair<const char *, const char *> cases[] = {
        {"abc", ""}, {"12ab", "12"}, {"--5", ""}, {"-4.5e1x", "45"}, {"0.5ab", "0.5ab"},
    };
    for (const auto &[in, settled] : cases) {
        QString text = u(in), before;
        int rounds = 0;
        // Runs until a call changes nothing. The limit of 20 turns an endless back and forth into
        // a failure instead of a hang. "-4.5e1x" settles on 45 because 4.5e1 is 45 in exponent
        // notation.
        do {
            before = text;
            checkNumText(text);
        } while (text != before && ++rounds < 20);
        EXPECT_EQ(text, u(settled)) << in;
        EXPECT_LT(rounds, 20) << in;
    }
}

TEST(FilterArrayByText, KeepsTheNamesThatStandWholeInTheText)
{
    struct Case {
        QStringList names;
        const char *text;
        bool found;
        QStringList out;
    };
    const QStringList four = list({"语文", "数学", "英语", "物理"});
    // The result follows the order of the names, not of the text. With no match it is a list of
    // one empty string, not an empty list, and the call returns false.
    const Case cases[] = {
        {four, "语文+数学+英语", true, list({"语文", "数学", "英语"})},
        {four, "英语、物理，语文", true, list({"语文", "英语", "物理"})}, // input order
        {four, "(物理) 数学", true, list({"数学", "物理"})},
        {four, "", false, {QString()}},
        {four, "化学+生物", false, {QString()}},
        {{}, "语文", false, {QString()}},
        // A name that is only part of a longer one is not counted.
        {list({"技术", "信息技术"}), "语文+信息技术", true, list({"信息技术"})},
        {list({"数学"}), "数学A", false, {QString()}},
        // An empty element is no name.
        {list({"", "语文"}), "语文", true, list({"语文"})},
    };
    for (const Case &c : cases) {
        // The old entry must be gone even when nothing is found.
        QStringList out = list({"旧"});
        EXPECT_EQ(filterArrayByText(out, c.names, u(c.text)), c.found) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST_F(TextRoutinesDbTest, SaveSubsRelationReplacesTheMappingAsOneUnit)
{
    EXPECT_TRUE(saveSubsRelation(list({"旧", "别的"})));
    // The second save drops both earlier captions and skips the empty one. Each caption is stored
    // as its own subject with the import flag set.
    EXPECT_TRUE(saveSubsRelation(list({"语文", "", "数\"学"})));
    EXPECT_EQ(relationRows(), list({"语文>语文:1", "数\"学>数\"学:1"}));

    // A caption too long for the table fails and leaves the old mapping.
    EXPECT_THROW(saveSubsRelation({u("英语"), QString(21, QLatin1Char('x'))}), DbError);
    // 英语 came before the caption of 21 characters, yet it must not be stored either: the whole
    // save is undone.
    EXPECT_EQ(relationRows(), list({"语文>语文:1", "数\"学>数\"学:1"}));
}

TEST_F(TextRoutinesDbTest, GetSysSubOfExcelSubReadsTheFirstExactMatch)
{
    EXPECT_EQ(getSysSubOfExcelSub(u("语文")), QString()); // empty table

    const QString insert = QStringLiteral("INSERT INTO tSubsRelation(ExcelSubs, SysSubs) VALUES(?,?)");
    // Inserted directly, since saveSubsRelation maps a caption only to itself. The last case below
    // shows that 语文 is not found by being a subject; it would have to be a caption.
    gDB.exec(insert, {u("语文成绩"), u("语文")});
    gDB.exec(insert, {u("语文成绩"), u("政治")});
    gDB.exec(insert, {u("X"), u("综合")});
    gDB.exec(insert, {u("数\"学"), u("数学")});
    const std::pair<const char *, const char *> cases[] = {
        {"语文成绩", "语文"}, // the first row wins
        {"X", "综合"},
        {"x", ""},            // letter case counts
        {"数\"学", "数学"},
        {"语文", ""},
    };
    for (const auto &[caption, sys] : cases)
        EXPECT_EQ(getSysSubOfExcelSub(u(caption)), u(sys)) << caption;

    // A caption mapped to nothing is a broken mapping, reported by name.
    gDB.exec(QStringLiteral("INSERT INTO tSubsRelation(ExcelSubs) VALUES(?)"), {u("备注")});
    // A caption without a row gives an empty string, but one whose subject is NULL raises an
    // error.
    try {
        getSysSubOfExcelSub(u("备注"));
        FAIL() << "no error";
    } catch (const ScoreError &e) {
        EXPECT_TRUE(e.message().contains(u("备注"))) << e.what();
    }
}

TEST_F(TextRoutinesDbTest, GetSubsInTextFindsWholeSubjectNamesOrGivesAll)
{
    // 技术 is also the end of 信息技术, so it shows whether a name inside a longer one is wrongly
    // counted. It is added before the full list is read, which must include it.
    gDB.exec(QStringLiteral("INSERT INTO tsubs(Subject) VALUES(?)"), {u("技术")});
    QStringList all;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT Subject FROM tsubs ORDER BY Subcode")))
        all << r.value(0).toString();

    const std::pair<const char *, QStringList> cases[] = {
        {"数学+语文", list({"语文", "数学"})}, // table order
        {"信息技术", list({"信息技术"})},      // not 技术 as well
        {"技术、X", list({"X", "技术"})},
        {"没有科目", all},
        {"", all},
    };
    for (const auto &[text, expected] : cases) {
        QStringList out;
        getSubsInText(u(text), out);
        EXPECT_EQ(out, expected) << text;
    }

    // With no subjects at all the list passed in is left as it was, instead of being emptied.
    gDB.exec(QStringLiteral("DELETE FROM tsubs"));
    QStringList out = list({"旧"});
    getSubsInText(u("语文"), out);
    EXPECT_EQ(out, list({"旧"}));
}

TEST(GetClsInText, FindsWholeClassLabelsInAscendingOrder)
{
    using Classes = QVector<qint16>;
    struct Case {
        int maxCls;
        const char *text;
        Classes expected;
    };
    // The result is {0} when no label fits, including a class above the highest one given. "13班"
    // with 12 classes must not be read as class 3 by its last digit.
    const Case cases[] = {
        {12, "1班,3班", {1, 3}},
        {12, "初一年1班、3班", {1, 3}},
        {12, "12班、2班", {2, 12}},
        {12, "11班", {11}},        // not class 1
        {12, "13班", {0}},         // beyond the highest class, and not class 3
        {12, "全年段", {0}},
        {2, "3班", {0}},
        {0, "1班", {0}},
    };
    for (const Case &c : cases) {
        Classes out{9, 9};
        getClsInText(c.maxCls, u(c.text), out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(GetLikeTag, TagsScienceAndArtsClasses)
{
    struct Case {
        int cls;
        QVector<qint16> science;
        const char *tag;
    };
    // A 0 anywhere in the list, or an empty list, means no tag, even if the class itself is
    // listed, as in {0, 3}. {0} is also what getClsInText gives when it finds no class.
    const Case cases[] = {
        {3, {1, 2, 3}, "(理)"}, {4, {1, 2, 3}, "(文)"}, {0, {1, 2, 3}, "(文)"},
        {3, {0}, ""},           {3, {0, 3}, ""},        {3, {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getLikeTag(c.cls, c.science), u(c.tag)) << c.cls;
}

TEST(OpSigns, MapWordsToSigns)
{
    // The word must match exactly: 乘 gives a sign, while 乘以 belongs to getOpSignEx and gives
    // nothing here.
    const std::pair<const char *, const char *> signs[] = {
        {"加", "+"}, {"减", "-"}, {"乘", "x"}, {"除", "\u00F7"}, {"乘以", ""}, {"", ""}, {"+", ""},
    };
    for (const auto &[word, sign] : signs)
        EXPECT_EQ(getOpSign(u(word)), u(sign)) << word;

    // The phrases give the same signs with a space on each side, and the single words of getOpSign
    // give nothing.
    const std::pair<const char *, const char *> phrases[] = {
        {"加上", " + "}, {"减去", " - "}, {"乘以", " x "}, {"除以", " \u00F7 "}, {"乘", ""}, {"加", ""},
    };
    for (const auto &[phrase, sign] : phrases)
        EXPECT_EQ(getOpSignEx(u(phrase)), u(sign)) << phrase;
}
