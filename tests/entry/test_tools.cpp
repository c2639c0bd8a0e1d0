/*
 * Drives the conversion, composite and weighted-evaluation dialogs through their own controls and
 * checks both what they tell the user and what they write to tHSR. A test puts scores straight
 * into the table, fills the dialog's boxes, queues the reply to the coming question in ui.answers,
 * calls the click handler, then reads messages and scores back. The reply has to be queued before
 * the click, because the handler asks its question and acts on the answer within that one call.
 * The fixtures build on one another: Tools supplies class 1 and the exam, and those derived from
 * it add a second class with a full mark of 150, or a second term's exam to weigh against the
 * first.
 */
#include "EntryFixture.h"
#include "QtApp.h"

#include "entry/FrmZHScoreCal.h"
#include "entry/ScoreTools.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreZongPingSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Setup and default reads use this term, but chooseExam never picks it: the tests count on the
// dialogs opening on 上学期, and the expected messages would differ if they did not.
const QString kXueqi = QStringLiteral("上学期");
const QString kTestt = QStringLiteral("期末考");

// ids[i] is the student numbered i + 1, so a list given to setColumn or returned by column reads
// in the order of the class numbers.
struct Tools : EntryFixture {
    // Class 1's four students.
    std::vector<qint64> ids;
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (int num = 1; num <= 4; ++num)
            ids.push_back(idOf(1, num));
    }
    // Sets the first students only, as many as there are values: the others keep what they had.
    // More than four values would run past the end of ids.
    void setColumn(const QString &field, const std::vector<QVariant> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            setScore(kXueqi, kTestt, ids[i], field, values[i]);
    }
    // NULL and an empty text both come back as an empty string here, so a comparison with
    // QString() means blank, not NULL in particular.
    QStringList column(const QString &field, const QString &xueqi = kXueqi, const QString &testt = kTestt)
    {
        QStringList out;
        for (qint64 id : ids)
            out << scoreOf(u("tHSR"), xueqi, testt, id, field).toString();
        return out;
    }
    // Empties the subjects in every row of the exam, the other class's too.
    void clearColumns(const QStringList &fields)
    {
        // A column name cannot be a bound parameter, so it is put into the text in brackets; the
        // year, term and exam are bound.
        for (const QString &f : fields)
            gDB.exec(u("UPDATE tHSR SET [%1]=NULL WHERE Year=? AND XueQi=? AND TestT=?").arg(f), {year, kXueqi, kTestt});
    }
    // A template because the dialogs share only the names of these two boxes. A failed ASSERT in
    // here ends this helper alone, and the calling test goes on.
    template <typename Dialog>
    void chooseExam(Dialog &d)
    {
        ASSERT_TRUE(pick(d.cmbNj, grade));
        ASSERT_TRUE(pick(d.cmbTesttype, kTestt));
    }
    // 政治 = 语文 + 数学 through the composite dialog, its question answered yes.
    void composePoliticsOfChineseAndMaths(UiRecorder &ui)
    {
        // Each call opens a fresh dialog, so no choice carries over from an earlier one. The
        // outcome is left in ui for the caller to check.
        FrmZHScoreCal d;
        chooseExam(d);
        ASSERT_TRUE(pick(d.cmbSub, u("政治")));
        // The composite opens with three operands; choosing 2 takes the third list out of the sum,
        // so it may stay empty.
        ASSERT_TRUE(pick(d.CmbSubSum, u("2")));
        ASSERT_TRUE(pick(d.cmbSubEx[0], u("语文")));
        ASSERT_TRUE(pick(d.cmbSubEx[1], u("数学")));
        ui.answers = {MsgResult::Yes};
        d.cmbCal_Click();
    }
};

TEST_F(Tools, ConversionAddsToScoresAndKeepsBlanks)
{
    UiRecorder ui(UiRecorder::Strict);
    // One student per kind of text: 85 + 5 = 90, a blank stays blank rather than becoming 5, abc
    // is left alone, and 070 is read as 70 and stored as 75.
    setColumn(u("数学"), {u("85"), QString(), u("abc"), u("070")});
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("数学")));
    ASSERT_TRUE(pick(d.CmbOperator, u("加上")));
    d.txtDiscount->setText(u("5"));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    EXPECT_EQ(ui.messages[0].text, u("您将进行以下的换算,您确定要换算吗?\n数学=数学 + 5"));
    // Only the start is compared, because the count and the list of scores that are not numbers
    // follow it.
    EXPECT_TRUE(ui.last().startsWith(year + kXueqi + kTestt + grade + u("数学 成绩换算成功!共换算")))
        << ui.last().toStdString();
    EXPECT_EQ(column(u("数学")), (QStringList{u("90"), QString(), u("abc"), u("75")}));
}

TEST_F(Tools, ConversionFactorBoxAndInputChecks)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreCal d;
    EXPECT_EQ(d.txtDiscount->text(), u("1.0"));
    d.txtDiscount->clear();
    // typeKeys sends single keys through the box's filter, while setText goes round it. That is
    // how the later loop can put abc into a box that refuses letters.
    typeKeys(d.txtDiscount, u("-2a"));
    EXPECT_EQ(d.txtDiscount->text(), u("-2")); // the letter refused, the sign kept
    EXPECT_EQ(d.txtDiscount->statusTip(), u("“换算系数”只能输入数字，刚才按的键没有输入"));
    // The box still holds -2, yet the message is about the grade: the missing grade is reported
    // ahead of the bad factor.
    d.cmdCal_Click();
    EXPECT_EQ(ui.last(), u("请指定年级!"));
    chooseExam(d);
    // A factor that is no number is refused before anything is asked: "-2"
    // is not taken as 2, nor a word as 1.
    for (const char *bad : {"-2", "abc"}) {
        d.txtDiscount->setText(u(bad));
        // Cleared each round so that one message means one refusal; a question on top of it would
        // make two.
        ui.messages.clear();
        d.cmdCal_Click();
        EXPECT_EQ(ui.texts().size(), 1) << bad;
        EXPECT_TRUE(ui.last().startsWith(u("“换算系数”"))) << bad;
        EXPECT_EQ(d.txtDiscount->text(), u(bad));
    }
    // An empty factor is not refused: it counts as 1 and is written back into the box. Subject and
    // operator were never picked, so the question shows the dialog's own choices, 政治 and x.
    d.txtDiscount->setText(QString());
    ui.answers = {MsgResult::No};
    d.cmdCal_Click();
    EXPECT_EQ(d.txtDiscount->text(), u("1"));
    EXPECT_EQ(ui.last(), u("您将进行以下的换算,您确定要换算吗?\n政治=政治 x 1"));
}

TEST_F(Tools, ConversionOrCompositeThatFailsReportsItsCause)
{
    UiRecorder ui(UiRecorder::Strict);
    // A subject on the list whose score column is not there yet.
    gDB.exec(u("INSERT INTO tsubs(Subject, iVisible, isNew) VALUES ('书法', 1, 1)"));
    // A real score in the operand column, so that the composite below can fail only for its
    // target, and the last check can show that the operand was not touched.
    setColumn(u("数学"), {u("85")});
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("书法")));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_FALSE(ui.last().contains(u("成功")));

    // The composite meets the same missing column, now as the target on the left, while its
    // operand 数学 exists.
    FrmZHScoreCal z;
    chooseExam(z);
    ASSERT_TRUE(pick(z.cmbSub, u("书法")));
    ASSERT_TRUE(pick(z.CmbSubSum, u("1")));
    ASSERT_TRUE(pick(z.cmbSubEx[0], u("数学")));
    ui.answers = {MsgResult::Yes};
    z.cmbCal_Click();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_FALSE(ui.last().contains(u("成功")));
    EXPECT_EQ(column(u("数学"))[0], u("85"));
}

TEST_F(Tools, CompositeSumsTheShownOperands)
{
    UiRecorder ui(UiRecorder::Strict);
    clearColumns({u("语文"), u("数学"), u("英语")});
    // Student 1 gets 50 + 30.5 = 80.5, with the blank 数学 adding nothing. Student 2 has no part at
    // all and must stay blank, not 0. Student 3 gets 7 from a single part.
    setColumn(u("语文"), {u("50"), QString(), QString()});
    setColumn(u("英语"), {u("30.5"), QString(), u("7")});
    FrmZHScoreCal d;
    EXPECT_EQ(d.CmbSubSum->currentText(), u("3"));
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("政治")));
    ASSERT_TRUE(pick(d.cmbSubEx[0], u("语文")));
    ASSERT_TRUE(pick(d.cmbSubEx[1], u("数学")));
    ASSERT_TRUE(pick(d.cmbSubEx[2], u("英语")));
    ui.answers = {MsgResult::Yes};
    d.cmbCal_Click();
    EXPECT_EQ(ui.messages[0].text, u("您将进行以下的换算,您确定要换算吗?\n政治=语文+数学+英语"));
    EXPECT_EQ(ui.last(), year + kXueqi + grade + kTestt + u("政治 成绩计算成功!"));
    EXPECT_EQ(column(u("政治")).mid(0, 3), (QStringList{u("80.5"), QString(), u("7")}));

    // Going from three operands to one hides the second list with its label, and the question must
    // then name 语文 alone although the hidden lists still have their subjects chosen.
    ASSERT_TRUE(pick(d.CmbSubSum, u("1")));
    EXPECT_TRUE(d.cmbSubEx[1]->isHidden());
    EXPECT_TRUE(d.Label1[1]->isHidden());
    ui.answers = {MsgResult::No};
    d.cmbCal_Click();
    EXPECT_EQ(ui.last(), u("您将进行以下的换算,您确定要换算吗?\n政治=语文"));
}

TEST_F(Tools, CompositeOpensWithNothingChosenAndRefusesATargetAmongItsOperands)
{
    UiRecorder ui(UiRecorder::Strict);
    setColumn(u("政治"), {u("60"), u("70")});
    setColumn(u("语文"), {u("80"), u("90")});
    FrmZHScoreCal d;
    EXPECT_EQ(d.cmbSub->currentText(), QString());
    for (QComboBox *operand : d.cmbSubEx)
        EXPECT_EQ(operand->currentText(), QString());
    chooseExam(d);
    // Clicked with nothing chosen, then with the target alone: the target is asked for first, the
    // operands after it.
    d.cmbCal_Click();
    EXPECT_EQ(ui.last(), u("请指定要左边的科目!"));
    ASSERT_TRUE(pick(d.cmbSub, u("政治")));
    d.cmbCal_Click();
    EXPECT_EQ(ui.last(), u("请指定右边的第1"));

    // The target as any one of the operands: refused before the question
    // (strict: a question would throw), nothing written.
    const QByteArray before = databaseHash();
    // Each round puts the target in one place and the usual subjects in the others: with at = 1
    // the operands are 语文, 政治, 英语.
    for (int at = 0; at < 3; ++at) {
        const QStringList operands = {u("语文"), u("数学"), u("英语")};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(pick(d.cmbSubEx[i], i == at ? u("政治") : operands[i]));
        ui.messages.clear();
        d.cmbCal_Click();
        ASSERT_EQ(ui.messages.size(), 1u) << at;
        EXPECT_EQ(ui.last(), u("左边的科目政治不能同时是右边相加的科目!\n请另选左边或右边的科目.")) << at;
    }
    // A hidden operand list does not count.
    ASSERT_TRUE(pick(d.CmbSubSum, u("2")));
    // The third list still holds 政治 from the last round. It is hidden now, so the dialog must get
    // as far as the question instead of refusing.
    ASSERT_TRUE(pick(d.cmbSubEx[0], u("语文")));
    ASSERT_TRUE(pick(d.cmbSubEx[1], u("数学")));
    ui.answers = {MsgResult::No};
    d.cmbCal_Click();
    EXPECT_EQ(ui.last(), u("您将进行以下的换算,您确定要换算吗?\n政治=语文+数学"));
    // Neither the refusals nor the answer No may write, so one hash taken before them covers them
    // all.
    EXPECT_EQ(databaseHash(), before);
}

TEST_F(Tools, CompositeKeepsSumsAboveTheFullMarkOutAndNamesTheirRows)
{
    UiRecorder ui(UiRecorder::Strict);
    // 政治 has no limits row: its full mark is 100.
    clearColumns({u("语文"), u("数学")});
    // The sums are 80 + 30 = 110, 50 + 20 = 70, 100 + 0.5 = 100.5 and 60 + 40 = 100. Students 1
    // and 3 show that a refused sum leaves an old score, or a blank, as it was.
    setColumn(u("政治"), {u("55"), u("66"), QString(), u("77")});
    setColumn(u("语文"), {u("80"), u("50"), u("100"), u("60")});
    setColumn(u("数学"), {u("30"), u("20"), u("0.5"), u("40")});
    composePoliticsOfChineseAndMaths(ui);
    // 110 and 100.5 stay out, 100 (the full mark itself) goes in.
    EXPECT_EQ(column(u("政治")), (QStringList{u("55"), u("70"), QString(), u("100")}));
    const auto name = [&](int num) { return scoreOf(u("tHSR"), kXueqi, kTestt, ids[size_t(num - 1)], u("StName")).toString(); };
    // The whole message is compared. The other class had its operands emptied above, so none of
    // its rows can turn up in the list.
    EXPECT_EQ(ui.last(), year + kXueqi + grade + kTestt + u("政治 成绩计算成功!\n以下学生的计算结果大于政治的满分100,没有保存(原成绩不变):\n")
                             + u("1班 1号 ") + name(1) + u(" 110\n1班 3号 ") + name(3) + u(" 100.5"));
}

// Both tools read each stored score whole by the number rule. A score
// that does not read so is no number to compute with, a result below 0 or
// above the full mark no score to store: each such row keeps its score and
// is named. Everything else in the database stays as it was.
struct ToolsOnEveryClass : Tools {
    // A default QVariant stands for a blank, both as the value stored and as the result expected.
    const QVariant V;
    // A marker in the expected column, not a score: a row carrying it must still hold what was
    // stored before the run.
    const QVariant kKept = u("<kept>");
    // Index k stands for class k / 4 + 1 and number k % 4 + 1, so k = 6 is class 2, number 3.
    // Tests with eight cases give each student one.
    std::vector<qint64> all; // classes 1 and 2, numbers 1 to 4

    void SetUp() override
    {
        Tools::SetUp();
        for (int cls = 1; cls <= 2; ++cls)
            for (int num = 1; num <= 4; ++num)
                all.push_back(idOf(cls, num));
        // Removed before it is inserted, so that 数学 has exactly one limits row, with 150, whatever
        // the template held.
        gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='数学'"), {year});
        gDB.exec(u("INSERT INTO tsubdim(Year,Grade,Subject,Maxs) VALUES (?,1,'数学',150)"), {year});
    }
    QVariant score(size_t k, const QString &field) { return scoreOf(u("tHSR"), kXueqi, kTestt, all[k], field); }
    void set(size_t k, const QString &field, const QVariant &value) { setScore(kXueqi, kTestt, all[k], field, value); }
    // "1班 3号 <name> " of student k.
    QString who(size_t k)
    {
        // Builds the start of a line in the tools' lists, ending in a space so that the score can
        // follow directly.
        return u("%1班 %2号 %3 ").arg(k < 4 ? 1 : 2).arg(k % 4 + 1).arg(score(k, u("StName")).toString());
    }
};

TEST_F(ToolsOnEveryClass, ConversionConvertsOnlyScoresAndCountsThem)
{
    UiRecorder ui(UiRecorder::Strict);
    // The factor is 1.1: 85 gives 93.5, 140 gives 154 and is over 150, 100 gives 110. Three scores
    // are converted, those of k = 0, 1 and 7; the blank is neither counted nor named.
    const struct {
        const char *what;
        QVariant stored, after;
    } cases[] = {
        {"a number", u("85"), u("93.5")},
        {"full-width digits", u("８５"), u("93.5")},
        {"the absence mark", u("缺考"), kKept},
        {"154 above the full mark", u("140"), kKept},
        {"a negative", u("-5"), kKept},
        {"digits and letters", u("12abc"), kKept},
        {"blank", V, V},
        {"within the full mark", u("100"), u("110")},
    };
    for (size_t k = 0; k < all.size(); ++k)
        set(k, u("数学"), cases[k].stored);
    // Taken once the cases are stored, so it describes the state the loop below restores.
    const QByteArray before = databaseHash();
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("数学")));
    ASSERT_TRUE(pick(d.CmbOperator, u("乘以")));
    d.txtDiscount->setText(u("1.1"));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    // The rows are grouped by reason, and each group has its own heading: not a number, below 0,
    // then result above the full mark. Within a group they follow class and number.
    EXPECT_EQ(ui.last(), year + kXueqi + kTestt + grade + u("数学 成绩换算成功!共换算3个成绩。\n")
                             + u("以下学生的数学成绩不是数字,没有换算(原成绩不变):\n") + who(2) + u("缺考\n") + who(5)
                             + u("12abc\n")
                             // A stored negative is a number, below 0.
                             + u("以下学生的数学成绩小于0,没有换算(原成绩不变):\n") + who(4) + u("-5\n")
                             + u("以下学生的换算结果大于数学的满分150,没有保存(原成绩不变):\n") + who(3) + u("154"));
    // Each score is put back after its check. If the hash then matches, the conversion changed
    // nothing but these scores.
    for (size_t k = 0; k < all.size(); ++k) {
        EXPECT_EQ(score(k, u("数学")), cases[k].after == kKept ? cases[k].stored : cases[k].after) << cases[k].what;
        set(k, u("数学"), cases[k].stored);
    }
    EXPECT_EQ(databaseHash(), before);

    // Below 0 is no score either; a full-width negative stored reads as one.
    set(0, u("数学"), u("93.5"));
    set(1, u("数学"), u("－５"));
    // Minus 95: 93.5 gives -1.5 and is refused, 140 gives 45, 100 gives 5. －５ and -5 are already
    // below 0, so they are not converted at all. That leaves two converted scores.
    ASSERT_TRUE(pick(d.CmbOperator, u("减去")));
    d.txtDiscount->setText(u("95"));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    EXPECT_TRUE(ui.last().contains(u("共换算2个成绩。"))) << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("以下学生的换算结果小于0,没有保存(原成绩不变):\n") + who(0) + u("-1.5")))
        << ui.last().toStdString();
    EXPECT_TRUE(ui.last().contains(u("以下学生的数学成绩小于0,没有换算(原成绩不变):\n") + who(1) + u("－５\n") + who(4)
                                   + u("-5\n")))
        << ui.last().toStdString();
    EXPECT_EQ(score(1, u("数学")), QVariant(u("－５")));
    EXPECT_EQ(score(0, u("数学")), QVariant(u("93.5")));
    EXPECT_EQ(score(7, u("数学")), QVariant(u("5")));
}

// The count is of the scores the database shows changed: times 1 keeps
// every score but one whose stored text reads as another (８５ becomes 85).
TEST_F(ToolsOnEveryClass, ConversionCountsOnlyTheScoresItChanged)
{
    UiRecorder ui(UiRecorder::Strict);
    const struct {
        const char *op, *factor;
        int changed;
    } runs[] = {{"乘以", "1", 1}, {"除以", "1", 1}, {"乘以", "2", 2}, {"减去", "0.5", 4}};
    // Times 2, both forms of 85 give 170 and are refused, 0 stays 0, and only 70.5 and 60 change:
    // two. Minus 0.5, 0 would fall below 0, while 85, ８５, 70.5 and 60 change: four.
    const QVariant stored[] = {u("85"), u("８５"), u("缺考"), u("70.5"), V, u("0"), u("12abc"), u("60")};
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("数学")));
    for (const auto &run : runs) {
        SCOPED_TRACE(run.op + std::string(run.factor));
        // Every run starts from the same scores; otherwise ８５ would already be 85 after the first
        // run and the second would change nothing.
        for (size_t k = 0; k < all.size(); ++k)
            set(k, u("数学"), stored[k]);
        // Ordering by rowid pairs the rows of the two reads. All columns are read, so a change
        // outside 数学 would add to the count and fail the test.
        const std::vector<QVariantList> before = gDB.rows(u("SELECT rowid,* FROM tHSR ORDER BY rowid"));
        ASSERT_TRUE(pick(d.CmbOperator, u(run.op)));
        d.txtDiscount->setText(u(run.factor));
        ui.answers = {MsgResult::Yes};
        d.cmdCal_Click();
        const std::vector<QVariantList> after = gDB.rows(u("SELECT rowid,* FROM tHSR ORDER BY rowid"));
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (size_t r = 0; r < before.size(); ++r)
            for (int c = 0; c < before[r].size(); ++c)
                changed += before[r][c] != after[r][c] ? 1 : 0;
        EXPECT_EQ(changed, run.changed);
        EXPECT_TRUE(ui.last().contains(u("共换算%1个成绩。").arg(run.changed))) << ui.last().toStdString();
    }
}

TEST_F(ToolsOnEveryClass, CompositeReadsItsPartsWholeAndLeavesARowWithAPartThatDoesNot)
{
    UiRecorder ui(UiRecorder::Strict);
    // The last case would come to 17, a valid score, but one negative part is enough to leave the
    // row alone. 缺考 is no score to convert, yet as a part it counts 0, so 0 + 60 is stored.
    const struct {
        const char *what;
        QVariant chinese, maths, after;
    } cases[] = {
        {"full-width digits", u("１２"), u("30"), u("42")},
        {"a negative", u("-5"), V, kKept},
        {"digits and letters", u("12abc"), u("30"), kKept},
        {"the absence mark counts 0, as in a total", u("缺考"), u("60"), u("60")},
        {"110 above the full mark", u("60"), u("50"), kKept},
        {"nothing", V, V, V},
        {"a full-width second part", u("80"), u("５"), u("85")},
        {"a negative second part", u("20"), u("-3"), kKept},
    };
    for (size_t k = 0; k < all.size(); ++k) {
        set(k, u("语文"), cases[k].chinese);
        set(k, u("数学"), cases[k].maths);
        set(k, u("政治"), u("1"));
    }
    // Every 政治 holds 1 at this point, a value none of the sums gives, so a kept row can be told
    // from a written one and from a blanked one.
    const QByteArray before = databaseHash();
    composePoliticsOfChineseAndMaths(ui);
    // Here the text names the offending part with its subject, since a row has two parts; a sum
    // that is too large is given as the number itself.
    EXPECT_EQ(ui.last(), year + kXueqi + grade + kTestt + u("政治 成绩计算成功!\n")
                             + u("以下学生相加的成绩不是数字,没有计算(原成绩不变):\n") + who(2) + u("语文“12abc”\n")
                             + u("以下学生相加的成绩小于0,没有计算(原成绩不变):\n") + who(1) + u("语文“-5”\n")
                             + who(7) + u("数学“-3”\n")
                             + u("以下学生的计算结果大于政治的满分100,没有保存(原成绩不变):\n") + who(4) + u("110"));
    for (size_t k = 0; k < all.size(); ++k) {
        // A row with no parts at all loses its old 1 and becomes blank, unlike the refused rows,
        // which keep it.
        EXPECT_EQ(score(k, u("政治")), cases[k].after == kKept ? QVariant(u("1")) : cases[k].after) << cases[k].what;
        set(k, u("政治"), u("1"));
    }
    EXPECT_EQ(databaseHash(), before);
    // A student without a class is named by his number, not as "0班".
    gDB.exec(u("UPDATE tHSR SET cls=NULL WHERE ID=?"), {all[7]});
    // A new baseline is needed, because removing the class has itself changed the database.
    const QByteArray classless = databaseHash();
    composePoliticsOfChineseAndMaths(ui);
    // Student 7 is class 2, number 4. Without a class he now heads the list of parts below 0,
    // ahead of 1班 2号, and his line starts at the number.
    EXPECT_TRUE(ui.last().contains(u("(原成绩不变):\n4号 ") + score(7, u("StName")).toString() + u(" 数学“-3”\n")))
        << ui.last().toStdString();
    EXPECT_FALSE(ui.last().contains(u("0班"))) << ui.last().toStdString();
    for (size_t k = 0; k < all.size(); ++k)
        set(k, u("政治"), u("1"));
    EXPECT_EQ(databaseHash(), classless);
}

TEST(CompositeText, ALongListOfRowsAboveTheFullMarkIsCut)
{
    QStringList rows;
    for (int i = 1; i <= 25; ++i)
        rows << u("1班 %1号 某 120").arg(i);
    const QStringList lines = zhAboveFullMarkText(u("综合"), 150, rows).split(u'\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], u("以下学生的计算结果大于综合的满分150,没有保存(原成绩不变):"));
    EXPECT_EQ(lines[20], u("1班 20号 某 120"));
    EXPECT_EQ(lines[21], u("……共25人"));
}

// Sources ① 上学期 期末考 and ② 下学期 期末考 at 30 % and 70 % for 数学.
struct Evaluation : Tools {
    const QString target = QStringLiteral("学期总评成绩");
    void SetUp() override
    {
        Tools::SetUp();
        // Copies who sat the exam but none of the scores, so in 下学期 a student has a 数学 score only
        // if a test gives him one.
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, cls, num, ID, StName) "
                   "SELECT Year, '下学期', TestT, Grade, cls, num, ID, StName FROM tHSR WHERE Year=? AND XueQi=? AND TestT=?"),
                 {year, kXueqi, kTestt});
        // Student 1 has a score in both sources, student 2 in the first alone, student 3 in
        // neither.
        setColumn(u("数学"), {u("80"), u("80"), QString()});
        setScore(u("下学期"), kTestt, ids[0], u("数学"), u("90"));
    }
    void openOn(frmScoreZongPingSet &d)
    {
        ASSERT_TRUE(pick(d.cmbgrade, grade));
        // Ticked before its term is picked, because the boxes of a source that is not ticked are
        // disabled.
        d.CheckSouS[1]->setChecked(true);
        ASSERT_TRUE(pick(d.CmbSouXueqi[1], u("下学期")));
        // Not picked but expected: the exam box of the second source must already stand on 期末考.
        EXPECT_EQ(d.cmbSouTesttype[1]->currentText(), kTestt);
        d.CheckSouS[2]->setChecked(false);
        d.CheckSouS[3]->setChecked(false);
        // Typed, which stores the weights shown with the row.
        for (int r = 0; r < d.grid->model()->storedRowCount(); ++r)
            if (d.grid->text(r, 2) == u("数学")) {
                ASSERT_TRUE(d.grid->setValue(r, d.grid->columnIndex(u("Score1")), 30));
                ASSERT_TRUE(d.grid->setValue(r, d.grid->columnIndex(u("Score2")), 70));
            }
        ASSERT_TRUE(d.grid->commit());
        // Reads the weights from the table rather than the grid, which proves that the commit
        // stored 30 and 70.
        ASSERT_EQ(scalar(u("SELECT Score1 + Score2 FROM TSubBLInZP WHERE Year=? AND Sub='数学'"), {year}).toInt(), 100);
    }
};

TEST_F(Evaluation, WeightedSumsBlankWithoutScores)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreZongPingSet d;
    EXPECT_EQ(d.cmbDesTesttype->currentText(), target);
    // One source at the start, not the same exam four times.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.CheckSouS[i]->isChecked(), i == 0) << i;
        EXPECT_EQ(d.CmbSouXueqi[i]->isEnabled(), i == 0) << i;
        EXPECT_EQ(d.cmbSouTesttype[i]->isEnabled(), i == 0) << i;
    }
    openOn(d);
    // Nobody typed a weight for 语文: an untouched subject has 25 for each source it is asked about
    // here, even one that is not ticked.
    EXPECT_EQ(scalar(u("SELECT Score3 FROM TSubBLInZP WHERE Year=? AND Sub='语文'"), {year}).toInt(), 25);
    ui.answers = {MsgResult::Yes};
    d.CmdHeCheng_Click();
    // Only the ticked sources are listed, each under its own circled number, and the target is
    // named in full because its scores will be replaced.
    EXPECT_EQ(ui.messages[0].text,
              u("您做了以下选择,您确定要合成成绩吗(目标成绩会被取代)?\n合成的目标成绩为:") + year + grade + kXueqi + u("[")
                  + target + u("]\n源成绩数据为:成绩①(上学期期末考);成绩②(下学期期末考);\n"));
    EXPECT_EQ(ui.last(), u("成功的合成:") + year + kXueqi + grade + target + u("\n接下来您可以到主界面对该成绩进行各种报表!"));
    // Student 1: 80 x 30 % + 90 x 70 % = 24 + 63 = 87. Student 2 gets 80 x 30 % = 24: the missing
    // source adds nothing and the weights are not scaled up. Student 3 stays blank.
    EXPECT_EQ(column(u("数学"), kXueqi, target).mid(0, 3), (QStringList{u("87"), u("24"), QString()}));
}

// A weight cell reads what is typed by the one number rule, never rewriting
// it as it is typed: a text that is no percentage is refused naming its
// column and leaves the stored weight; empty or 0 stores 25.
TEST_F(Evaluation, AWeightCellIsReadWholeOrRefusedByItsColumn)
{
    UiRecorder ui;
    frmScoreZongPingSet d;
    openOn(d);
    RecordsetModel *m = d.grid->model();
    const int col = m->columnIndex(u("Score1"));
    int row = -1;
    for (int r = 0; r < m->storedRowCount(); ++r)
        if (m->text(r, 2) == u("数学"))
            row = r;
    ASSERT_GE(row, 0);
    const auto weight = [&] { return scalar(u("SELECT Score1 FROM TSubBLInZP WHERE Year=? AND Sub='数学'"), {year}); };
    const struct {
        const char *typed;
        double stored;    // after the row is stored
        const char *told; // the refusal, naming the column
    } cases[] = {
        {"abc", 30, "“成绩① %”须填数字，“abc”不是数字，请重新输入!"},
        {"2O0", 30, "“成绩① %”须填数字，“2O0”不是数字，请重新输入!"},
        {"1e3", 30, "“成绩① %”须填数字，“1e3”不是数字，请重新输入!"},
        {"-5", 30, "“成绩① %”不能是负数(填的是“-5”)，请重新输入!"},
        {"150", 30, "“成绩① %”不能大于100(填的是“150”)，请重新输入!"},
        {"８５", 85, nullptr},
        {" 40.5 ", 40.5, nullptr},
        {"", 25, nullptr},
        {"0", 25, nullptr},
    };
    for (const auto &c : cases) {
        // Written behind the model's back, so the refresh is needed before typing; otherwise the
        // model would still show the weight left by the case before.
        gDB.exec(u("UPDATE TSubBLInZP SET Score1=30 WHERE Year=? AND Sub='数学'"), {year});
        m->refresh();
        ui.messages.clear();
        const bool taken = m->setData(m->index(row, col), u(c.typed), Qt::EditRole);
        EXPECT_EQ(taken, c.told == nullptr) << c.typed;
        // Committed after a refusal too: a refused text must not reach the table by way of the
        // row's commit.
        d.grid->commit();
        EXPECT_EQ(weight().toDouble(), c.stored) << c.typed;
        EXPECT_EQ(ui.texts(), c.told ? QStringList{u(c.told)} : QStringList()) << c.typed;
    }
}

TEST_F(Evaluation, TargetAmongItsSourcesIsRefusedBeforeTheQuestion)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreZongPingSet d;
    openOn(d);
    // 上学期 期末考 is also source ①, so the target would be overwritten by a sum it is part of.
    ASSERT_TRUE(pick(d.cmbDesTesttype, kTestt));
    const QStringList before = column(u("数学"));
    d.CmdHeCheng_Click(); // strict: a question would throw
    // Exactly one message, so openOn must have been silent and no question may follow the error.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(column(u("数学")), before);
}

TEST(EvaluationText, WeightCellsAndThreeSourcesOnTwoLines)
{
    EXPECT_EQ(weightStoredValue(QVariant()).toInt(), 25);
    EXPECT_EQ(weightStoredValue(0.0).toInt(), 25);
    EXPECT_EQ(weightStoredValue(30.0).toDouble(), 30.0);

    ZongPingSources sources;
    // Source ② is left empty. The others keep their own numbers ①, ③ and ④ instead of being
    // counted anew, and the line breaks after the second one listed.
    sources[0] = {u("上学期"), u("期中考")};
    sources[2] = {u("上学期"), u("期末考")};
    sources[3] = {u("下学期"), u("期中考")};
    EXPECT_TRUE(zongPingQuestion(u("Y"), u("G"), u("下学期"), u("学期总评成绩"), sources)
                    .endsWith(u("源成绩数据为:成绩①(上学期期中考);成绩③(上学期期末考);\n成绩④(下学期期中考);")));
}

} // namespace
