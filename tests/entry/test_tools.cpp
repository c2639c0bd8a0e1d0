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

const QString kXueqi = QStringLiteral("上学期");
const QString kTestt = QStringLiteral("期末考");

struct Tools : EntryFixture {
    // Class 1's four students.
    std::vector<qint64> ids;
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (int num = 1; num <= 4; ++num)
            ids.push_back(idOf(1, num));
    }
    void setColumn(const QString &field, const std::vector<QVariant> &values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            setScore(kXueqi, kTestt, ids[i], field, values[i]);
    }
    QStringList column(const QString &field, const QString &xueqi = kXueqi, const QString &testt = kTestt)
    {
        QStringList out;
        for (qint64 id : ids)
            out << scoreOf(u("tHSR"), xueqi, testt, id, field).toString();
        return out;
    }
    template <typename Dialog>
    void chooseExam(Dialog &d)
    {
        ASSERT_TRUE(pick(d.cmbNj, grade));
        ASSERT_TRUE(pick(d.cmbTesttype, kTestt));
    }
};

TEST_F(Tools, ConversionAddsToScoresAndKeepsBlanks)
{
    UiRecorder ui(UiRecorder::Strict);
    setColumn(u("数学"), {u("85"), QString(), u("abc"), u("070")});
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("数学")));
    ASSERT_TRUE(pick(d.CmbOperator, u("加上")));
    d.txtDiscount->setText(u("5"));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    EXPECT_EQ(ui.messages[0].text, u("您将进行以下的换算,您确定要换算吗?\n数学=数学 + 5"));
    EXPECT_EQ(ui.last(), year + kXueqi + kTestt + grade + u("数学 成绩换算成功!"));
    EXPECT_EQ(column(u("数学")), (QStringList{u("90"), QString(), u("5"), u("75")}));
}

TEST_F(Tools, ConversionFactorBoxAndInputChecks)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreCal d;
    EXPECT_EQ(d.txtDiscount->text(), u("1.0"));
    d.txtDiscount->clear();
    typeKeys(d.txtDiscount, u("-2a"));
    EXPECT_EQ(d.txtDiscount->text(), u("-2")); // the letter refused, the sign kept
    EXPECT_EQ(d.txtDiscount->statusTip(), u("“换算系数”只能输入数字，刚才按的键没有输入"));
    d.cmdCal_Click();
    EXPECT_EQ(ui.last(), u("请指定年级!"));
    chooseExam(d);
    // A factor that is no number is refused before anything is asked: "-2"
    // is not taken as 2, nor a word as 1.
    for (const char *bad : {"-2", "abc"}) {
        d.txtDiscount->setText(u(bad));
        ui.messages.clear();
        d.cmdCal_Click();
        EXPECT_EQ(ui.texts().size(), 1) << bad;
        EXPECT_TRUE(ui.last().startsWith(u("“换算系数”"))) << bad;
        EXPECT_EQ(d.txtDiscount->text(), u(bad));
    }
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
    setColumn(u("数学"), {u("85")});
    frmScoreCal d;
    chooseExam(d);
    ASSERT_TRUE(pick(d.cmbSub, u("书法")));
    ui.answers = {MsgResult::Yes};
    d.cmdCal_Click();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_FALSE(ui.last().contains(u("成功")));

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
    setColumn(u("语文"), {u("80"), QString(), QString()});
    setColumn(u("数学"), {QString(), QString(), QString()});
    setColumn(u("英语"), {u("70.5"), QString(), u("7")});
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
    EXPECT_EQ(column(u("政治")).mid(0, 3), (QStringList{u("150.5"), QString(), u("7")}));

    ASSERT_TRUE(pick(d.CmbSubSum, u("1")));
    EXPECT_TRUE(d.cmbSubEx[1]->isHidden());
    EXPECT_TRUE(d.Label1[1]->isHidden());
    ui.answers = {MsgResult::No};
    d.cmbCal_Click();
    EXPECT_EQ(ui.last(), u("您将进行以下的换算,您确定要换算吗?\n政治=语文"));
}

// Sources ① 上学期 期末考 and ② 下学期 期末考 at 30 % and 70 % for 数学.
struct Evaluation : Tools {
    const QString target = QStringLiteral("学期总评成绩");
    void SetUp() override
    {
        Tools::SetUp();
        gDB.exec(u("INSERT INTO tHSR(Year, XueQi, TestT, Grade, cls, num, ID, StName) "
                   "SELECT Year, '下学期', TestT, Grade, cls, num, ID, StName FROM tHSR WHERE Year=? AND XueQi=? AND TestT=?"),
                 {year, kXueqi, kTestt});
        setColumn(u("数学"), {u("80"), u("80"), QString()});
        setScore(u("下学期"), kTestt, ids[0], u("数学"), u("90"));
    }
    void openOn(frmScoreZongPingSet &d)
    {
        ASSERT_TRUE(pick(d.cmbgrade, grade));
        ASSERT_TRUE(pick(d.CmbSouXueqi[1], u("下学期")));
        EXPECT_EQ(d.cmbSouTesttype[1]->currentText(), kTestt);
        d.CheckSouS[2]->setChecked(false);
        d.CheckSouS[3]->setChecked(false);
        gDB.exec(u("UPDATE TSubBLInZP SET Score1=30, Score2=70 WHERE Year=? AND Sub='数学'"), {year});
        d.grid->model()->refresh();
    }
};

TEST_F(Evaluation, WeightedSumsBlankWithoutScores)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreZongPingSet d;
    EXPECT_EQ(d.cmbDesTesttype->currentText(), target);
    EXPECT_TRUE(d.CheckSouS[0]->isChecked());
    openOn(d);
    EXPECT_EQ(scalar(u("SELECT Score3 FROM TSubBLInZP WHERE Year=? AND Sub='语文'"), {year}).toInt(), 25);
    ui.answers = {MsgResult::Yes};
    d.CmdHeCheng_Click();
    EXPECT_EQ(ui.messages[0].text,
              u("您做了以下选择,您确定要合成成绩吗(目标成绩会被取代)?\n合成的目标成绩为:") + year + grade + kXueqi + u("[")
                  + target + u("]\n源成绩数据为:成绩①(上学期期末考);成绩②(下学期期末考);\n"));
    EXPECT_EQ(ui.last(), u("成功的合成:") + year + kXueqi + grade + target + u("\n接下来您可以到主界面对该成绩进行各种报表!"));
    EXPECT_EQ(column(u("数学"), kXueqi, target).mid(0, 3), (QStringList{u("87"), u("24"), QString()}));
}

TEST_F(Evaluation, TargetAmongItsSourcesIsRefusedBeforeTheQuestion)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreZongPingSet d;
    openOn(d);
    ASSERT_TRUE(pick(d.cmbDesTesttype, kTestt));
    const QStringList before = column(u("数学"));
    d.CmdHeCheng_Click(); // strict: a question would throw
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(column(u("数学")), before);
}

TEST(EvaluationText, WeightCellsAndThreeSourcesOnTwoLines)
{
    const struct {
        const char *typed, *shown;
    } typing[] = {{"150", "15"}, {"80", "80"}, {"8.", "8."}, {"abc", "0"}, {"", ""}};
    for (const auto &c : typing) {
        QString text = u(c.typed);
        filterWeightText(text);
        EXPECT_EQ(text, u(c.shown)) << c.typed;
    }
    EXPECT_EQ(weightStoredValue(QString()).toInt(), 25);
    EXPECT_EQ(weightStoredValue(u("0")).toInt(), 25);
    EXPECT_EQ(weightStoredValue(u("30")).toString(), u("30"));

    ZongPingSources sources;
    sources[0] = {u("上学期"), u("期中考")};
    sources[2] = {u("上学期"), u("期末考")};
    sources[3] = {u("下学期"), u("期中考")};
    EXPECT_TRUE(zongPingQuestion(u("Y"), u("G"), u("下学期"), u("学期总评成绩"), sources)
                    .endsWith(u("源成绩数据为:成绩①(上学期期中考);成绩③(上学期期末考);\n成绩④(下学期期中考);")));
}

} // namespace
