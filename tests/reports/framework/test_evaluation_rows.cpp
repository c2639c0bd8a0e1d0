// The rows of the weighted evaluation value shared by the evaluation dialogs.

#include "QtApp.h"
#include "TestSupport.h"

#include "reports/framework/EvaluationFormula.h"
#include "reports/framework/EvaluationRows.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Drives a five-row weighted-formula widget through its public controls and checks the text it
// builds and the signals it raises. A fixture connects a recorder before filling the combo boxes,
// so start-up selections land in the same event list as later edits. Tests clear that list before
// a step they want to observe alone. Weights pass through two stages: takeNumberBoxes accepts or
// refuses the typed text, then normaliseWeights rewrites what was accepted. The expected formula
// here has no title, so each test puts its own in front.
const char kDefaultFormula[] = "=(1.0x平均分)+(200x优秀率)+(150x良好率)+(100x及格率)+(-50x低分率)";

// The connected lambdas capture this, so an instance has to stay where it was built; the tests
// keep it as a local.
struct Started {
    EvaluationRows rows;
    QStringList events; // the signals in order, "w0", "o2", "i1", "j"
    // The comma expression runs qtApp() before the rows are constructed, because Qt needs an
    // application object before any widget exists.
    Started(const char *name, EvaluationRows::Order order) : rows((qtApp(), u(name)), order)
    {
        QObject::connect(&rows, &EvaluationRows::weightChanged, [this](int i) { events << QStringLiteral("w%1").arg(i); });
        QObject::connect(&rows, &EvaluationRows::operatorClicked, [this](int i) { events << QStringLiteral("o%1").arg(i); });
        QObject::connect(&rows, &EvaluationRows::itemClicked, [this](int i) { events << QStringLiteral("i%1").arg(i); });
        QObject::connect(&rows, &EvaluationRows::jiaoChaClicked, [this] { events << QStringLiteral("j"); });
        // Filling comes after the connections; the other way round, the start-up clicks would be
        // missed. Operators go first, so the item clicks end the list.
        rows.iniCmbOperator();
        rows.iniCmbItem();
    }
};

} // namespace

// The weights are number boxes with a sign: a text a box cannot take whole
// is refused with the box's name and kept as typed; the output check then
// gives empty boxes their row's default and numbers their shortest text.
TEST(EvaluationRows, WeightsFollowTheOneNumberRule)
{
    UiRecorder ui;
    Started s("教师评估值", EvaluationRows::Order::WeightFirst);
    EvaluationRows &r = s.rows;
    const struct { const char *typed; int row; const char *expected; } taken[] = {
        {"", 0, "1"}, {"", 1, "200"}, {"", 2, "150"}, {"", 3, "100"}, {"", 4, "-50"},
        {"1.0", 0, "1"}, {"0200", 1, "200"}, {"-50", 4, "-50"},
        {"0.25", 3, "0.25"}, {"-0", 1, "0"}, {" 7.50", 2, "7.5"},
    };
    for (const auto &c : taken) {
        r.txtVal[size_t(c.row)]->setText(u(c.typed));
        ASSERT_TRUE(takeNumberBoxes(&r)) << c.typed;
        // Row 1 shows both rules: an empty box becomes its default 200, while "0200" just loses
        // its leading zero. "-0" comes out without its sign.
        r.normaliseWeights();
        EXPECT_EQ(r.txtVal[size_t(c.row)]->text(), u(c.expected)) << c.typed << " row " << c.row;
    }
    // Rows count from 0 but the messages count from ①, so row 2 is refused as ③. The last case has
    // a letter O between its digits.
    const struct { const char *typed; int row; const char *refusal; } refused[] = {
        {"abc", 2, "“教师评估值第③项的系数”须填数字，“abc”不是数字，请重新输入!"},
        {"12abc", 0, "“教师评估值第①项的系数”须填数字，“12abc”不是数字，请重新输入!"},
        {"2O0", 1, "“教师评估值第②项的系数”须填数字，“2O0”不是数字，请重新输入!"},
    };
    for (const auto &c : refused) {
        r.txtVal[size_t(c.row)]->setText(u(c.typed));
        EXPECT_FALSE(takeNumberBoxes(&r)) << c.typed;
        EXPECT_EQ(ui.last(), u(c.refusal));
        r.normaliseWeights();
        EXPECT_EQ(r.txtVal[size_t(c.row)]->text(), u(c.typed));
        // A number goes back in so that the next refusal can come only from the next case's box.
        r.txtVal[size_t(c.row)]->setText(u("1"));
    }
}

TEST(EvaluationRows, StartsOnTheDefaultFormulaWithTheClicksADialogSees)
{
    Started s("教师评估值", EvaluationRows::Order::WeightFirst);
    EvaluationRows &r = s.rows;
    EXPECT_EQ(r.txttips->text(), u("教师评估值") + u(kDefaultFormula));
    EXPECT_EQ(r.frame->title(), u("教师评估值=① + ② + ③ + ④ + ⑤"));
    EXPECT_EQ(r.showPingGuFormula(), r.txttips->text());
    // Start-up selections raise the clicks as the user's would; the last of
    // each row is the row's own.
    EXPECT_EQ(s.events.filter(QStringLiteral("o")).last(), u("o4"));
    EXPECT_EQ(s.events.last(), u("i4"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r.CmbOperator[size_t(i)]->currentText(), u("乘"));
        EXPECT_EQ(r.cmbitem[size_t(i)]->currentText(), evaluation::itemCaptions()[i]);
        EXPECT_EQ(r.CmbOperator[size_t(i)]->count(), 4);
    }
    const QVector<PingGuRow> rows = r.rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[4].weight, u("-50"));
    EXPECT_EQ(rows[4].op, u("乘"));
    EXPECT_EQ(rows[4].item, u("低分率"));

    // Each change names its row and the formula follows.
    s.events.clear();
    // Index 3 is the division entry, so row 2 turns from (150x良好率) into (150÷良好率).
    r.CmbOperator[2]->setCurrentIndex(3);
    r.cmbitem[1]->setCurrentIndex(0);
    // An emptied weight leaves its term standing without a number, (x及格率), until normaliseWeights
    // fills in the default.
    r.txtVal[3]->setText(QString());
    EXPECT_EQ(s.events, list({"o2", "i1", "w3"}));
    EXPECT_EQ(r.txttips->text(), u("教师评估值=(1.0x平均分)+(200x平均分)+(150÷良好率)+(x及格率)+(-50x低分率)"));

    // The output check: only boxes that change are rewritten and raise.
    s.events.clear();
    r.txtVal[1]->setText(u("0200"));
    // Setting the text raises w1 by itself; clearing again leaves only what normaliseWeights
    // raises.
    s.events.clear();
    r.normaliseWeights();
    // Row 0 goes from 1.0 to 1, row 1 from 0200 to 200 and row 3 from empty to 100. Rows 2 and 4
    // already hold their shortest text and stay silent.
    EXPECT_EQ(s.events, list({"w0", "w1", "w3"}));
    EXPECT_EQ(r.txttips->text(), u("教师评估值=(1x平均分)+(200x平均分)+(150÷良好率)+(100x及格率)+(-50x低分率)"));
    s.events.clear();
    r.normaliseWeights();
    EXPECT_TRUE(s.events.isEmpty());
}

TEST(EvaluationRows, CrossCountingBoxNoteAndFootnote)
{
    Started s("班主任评估值", EvaluationRows::Order::ItemFirst);
    EvaluationRows &r = s.rows;
    EXPECT_EQ(r.txttips->text(), u("班主任评估值") + u(kDefaultFormula));
    EXPECT_EQ(r.CheckJiaoCha->text(), u("交叉统计"));
    EXPECT_TRUE(r.cross());
    EXPECT_EQ(r.lblDengjiTongJi->text(), u("2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段"));
    // The item stands first in a row here.
    auto *grid = static_cast<QGridLayout *>(r.frame->layout());
    int row, col, rs, cs;
    grid->getItemPosition(grid->indexOf(r.cmbitem[0]), &row, &col, &rs, &cs);
    int wRow, wCol;
    grid->getItemPosition(grid->indexOf(r.txtVal[0]), &wRow, &wCol, &rs, &cs);
    EXPECT_EQ(row, wRow);
    EXPECT_LT(col, wCol);

    // The box starts ticked, so the first click unticks it; the states must stay in this order.
    const struct { bool ticked; const char *note, *footnote; } states[] = {
        {false, "2.其它等级均是分段统计(小计),如:良好段则不包含了优秀段,及格段则不包含了优良段",
         "1.等级为分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段\r\n2.班主任评估值"},
        {true, "2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段",
         "1.等级为交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段\r\n2.班主任评估值"},
    };
    for (const auto &st : states) {
        s.events.clear();
        r.CheckJiaoCha->click();
        EXPECT_EQ(r.CheckJiaoCha->isChecked(), st.ticked);
        EXPECT_EQ(s.events, list({"j"}));
        EXPECT_EQ(r.lblDengjiTongJi->text(), u(st.note));
        // No row is edited in this test, so the footnote's second line still carries the default
        // formula, 1.0 included.
        EXPECT_EQ(r.threeLineFootnote(u("一班+二班")),
                  u(st.footnote) + u(kDefaultFormula) + u("\r\n3.参加统计的班级=一班+二班"));
    }
}
