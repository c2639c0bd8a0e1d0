// The teacher evaluation dialog on the small generated school: its pages,
// the formula and footnote, the selection check and the outputs.
#include "platform/ui/DialogKit.h"
#include "reports/framework/FrameFixture.h"

#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/EvaluationRows.h"
#include "reports/framework/QualityLevelsTab.h"
#include "reports/teacher_eval/frmJiaoShiPingGuRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The footnote and tips text of a freshly opened dialog. The first weight still reads "1.0" here;
// once the selection check has run, the same weight reads "1", so this constant only fits text
// produced before an output.
const char kFormula[] = "教师评估值=(1.0x平均分)+(200x优秀率)+(150x良好率)+(100x及格率)+(-50x低分率)";

// Each test opens its own dialog on the main exam and drives the real widgets, then reads back the
// widgets' texts, the last message held by ui, or the database.
struct EvalDialog : FrameFixture {

    void SetUp() override
    {
        // The base fixture is set up first, because recordPreviews and every openEval build on it.
        FrameFixture::SetUp();
        recordPreviews();
    }
    std::unique_ptr<frmJiaoShiPingGuRpt> openEval() { return open<frmJiaoShiPingGuRpt>(mainExam()); }
    // Captions come in tab order, so comparing with a list checks the order of the pages as well
    // as their names.
    static QStringList tabs(const QTabWidget *t)
    {
        QStringList out;
        for (int i = 0; i < t->count(); ++i)
            out << t->tabText(i);
        return out;
    }
    // Counts the whole table without a filter, so one row left behind by an output is enough to
    // fail a test that expects 0.
    int scratchRows() { return gDB.scalar(u("SELECT COUNT(*) FROM tePingGuBiao")).toInt(); }
};

} // namespace

TEST_F(EvalDialog, OpensOnTheDefaultFormulaWithItsPages)
{
    auto d = openEval();
    EXPECT_EQ(d->windowTitle(), u("教师教学评估表"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年上学期期末考教师教学质量评估表"));
    EXPECT_EQ(tabs(d->mainTab), list({"页面", "班名", "表格", "标题注脚", "统计范围", "等级、分数段"}));
    QualityLevelsTab &t = *d->levelsTab;
    EXPECT_EQ(tabs(t.SSTab2), list({"等级标签名称", "单科分数段", "教师评估值公式", "高级定义"}));
    // No total, no "定义"; the six "打印" boxes hidden and ticked.
    EXPECT_TRUE(t.CmdSet->isHidden());
    for (QCheckBox *b : t.checkSubFenShuDuanPrint) {
        EXPECT_TRUE(b->isHidden());
        EXPECT_TRUE(b->isChecked());
    }
    EXPECT_EQ(d->evalRows->txttips->text(), u(kFormula));
    // With both classes ticked and the counting box in its starting state, the footnote has two
    // lines: the formula, then the class names joined by "+".
    EXPECT_EQ(d->txtFooter->toPlainText(), u("1.") + u(kFormula) + u("\n2.一班+二班"));
    EXPECT_TRUE(d->evalRows->CheckJiaoCha->isChecked());
    // The two counting controls are reached through evalRows, yet their place in the widget tree
    // is the first page of the level tabs.
    EXPECT_TRUE(t.SSTab2->widget(0)->isAncestorOf(d->evalRows->CheckJiaoCha));
    EXPECT_TRUE(t.SSTab2->widget(0)->isAncestorOf(d->evalRows->lblDengjiTongJi));
    EXPECT_EQ(d->txtBiaoZhun->text(), u("100"));
    EXPECT_EQ(d->txtBiaozhunJifen->text(), u("500"));
    EXPECT_TRUE(d->OptStyle[0]->isChecked());
    EXPECT_TRUE(d->checkFooter->isChecked());
    // isHidden tells whether the widget itself was hidden; isVisible would also be false for any
    // widget of a dialog that is not on screen.
    EXPECT_TRUE(d->checkQuekaoSts->isHidden());

    // Kind 11 on A4 with 1.5 cm margins: 200 twips off both sizes.
    const RptSettings rs = d->readSettings();
    EXPECT_EQ(rs.page.kind, 11);
    // The width is 21 cm less two margins of 1.5 cm, so 18 cm in twips, less 200.
    EXPECT_NEAR(rs.printWidth, 18 * TwipsPerCm - 200, 0.01);
    // 29.7 cm less both margins leaves 26.7 cm. The settings' header and footer heights are in
    // centimetres and are taken off before the conversion, while the canvas sections' heights are
    // already in twips and are taken off after it.
    EXPECT_NEAR(rs.printHeight,
                (26.7 - rs.headerHeight - rs.footerHeight) * TwipsPerCm
                    - (rpt().PageHeader().Height + rpt().PageFooter().Height) - 200,
                0.01);

    const SegmentTable segments = t.getFenShuDuan(false);
    const float bounds[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(segments[size_t(i)].start, bounds[i][0]) << i;
        EXPECT_EQ(segments[size_t(i)].end, bounds[i][1]) << i;
    }
}

TEST_F(EvalDialog, FootnoteFollowsClassesTheCountingFormAndTheRows)
{
    auto d = openEval();
    EvaluationRows &r = *d->evalRows;
    const struct { bool tick; const char *first, *note; } forms[] = {
        {true, "1.等级为交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段",
         "2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段"},
        {false, "1.等级为分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段",
         "2.其它等级均是分段统计(小计),如:良好段则不包含了优秀段,及格段则不包含了优良段"},
    };
    for (const auto &f : forms) {
        // A click toggles the box, so it is clicked only when its state differs. The first form
        // matches the starting state and needs no click; the second does.
        if (r.CheckJiaoCha->isChecked() != f.tick)
            r.CheckJiaoCha->click();
        EXPECT_EQ(r.lblDengjiTongJi->text(), u(f.note));
        // Unticking the second class has the footnote written anew in three lines: the counting
        // form, the formula and the classes, now introduced by "参加统计的班级=".
        d->lstCls->item(1)->setCheckState(Qt::Unchecked); // a class click
        EXPECT_EQ(d->txtFooter->toPlainText(), u(f.first) + u("\n2.") + u(kFormula) + u("\n3.参加统计的班级=一班"));
        // Ticking the class again gives the next form the same starting point, so its own untick
        // is again a real change.
        d->lstCls->item(1)->setCheckState(Qt::Checked);
    }
    // A row's change gives the two lines back.
    r.cmbitem[4]->setCurrentIndex(0);
    // The fifth row now takes the average score but keeps its weight, hence "-50x平均分". The
    // counting line is gone although the box is still unticked from the loop.
    EXPECT_EQ(d->txtFooter->toPlainText(),
              u("1.教师评估值=(1.0x平均分)+(200x优秀率)+(150x良好率)+(100x及格率)+(-50x平均分)\n2.一班+二班"));
}

TEST_F(EvalDialog, TheCheckRefusesAndNormalises)
{
    auto d = openEval();
    // With neither classes nor subjects ticked, the message is about the classes; ticking one
    // class brings up the subjects' message.
    d->lstCls->item(0)->setCheckState(Qt::Unchecked);
    d->lstCls->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));
    d->lstCls->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));
    tick(d->lstSubs, list({"语文"}));

    QualityLevelsTab &t = *d->levelsTab;
    // Weights are rewritten as plain numbers ("0200" becomes 200) and an empty one returns to its
    // default, 150 for the third. A weight of zero is kept, while a zero in the first segment's
    // start or in txtBiaoZhun gives way to the default, 90 or 100.
    const struct { QLineEdit *box; const char *typed, *after; } cases[] = {
        {d->evalRows->txtVal[0], "1.0", "1"},   {d->evalRows->txtVal[1], "0200", "200"},
        {d->evalRows->txtVal[2], "", "150"},    {d->evalRows->txtVal[3], "0.0", "0"},
        {d->evalRows->txtVal[4], "-50", "-50"}, {t.txtOneStart, "0", "90"},
        {t.txtTwoEnd, "", "89.9"},              {t.txtFiveStart, "", "50"},
        {d->txtBiaoZhun, "0", "100"},           {d->txtBiaozhunJifen, "", "500"},
    };
    // All boxes are filled before the one check, so a single call has to put every one of them
    // right.
    for (const auto &c : cases)
        c.box->setText(u(c.typed));
    ASSERT_TRUE(d->checkRptSelection());
    for (const auto &c : cases)
        EXPECT_EQ(c.box->text(), u(c.after)) << c.typed;
    // The rewritten weights wrote the two-line footnote (the box keeps its
    // lines apart by line feeds).
    EXPECT_EQ(d->txtFooter->toPlainText(),
              u("1.教师评估值=(1x平均分)+(200x优秀率)+(150x良好率)+(0x及格率)+(-50x低分率)\n2.一班"));
    // A weight that is no number is refused by its name, never read as 0.
    d->evalRows->txtVal[3]->setText(u("abc"));
    // The boxes are read directly here, without the class and subject checks. On refusal the typed
    // text stays in the box for the user to correct.
    EXPECT_FALSE(takeNumberBoxes(d.get()));
    EXPECT_EQ(ui->last(), u("“教师评估值第④项的系数”须填数字，“abc”不是数字，请重新输入!"));
    EXPECT_EQ(d->evalRows->txtVal[3]->text(), u("abc"));
}

TEST_F(EvalDialog, PreviewAndDocumentLeaveNoScratchRow)
{
    auto d = openEval();
    tick(d->lstSubs, list({"语文", "数学"}));
    d->CmdPreview->click();
    // contains on a string list matches a whole caption, so the page count and style must be
    // exact; the filter further down looks for a part of a caption.
    EXPECT_TRUE(shown.contains(u("(表十一.样式①小计)共 1 页"))) << shown.join(u(" | "));
    EXPECT_TRUE(shown.contains(u("全年级")));
    // The first output rewrote "1.0" and with it the footnote.
    EXPECT_TRUE(shown.filter(u("1.教师评估值=(1x平均分)+(200x优秀率)")).size() == 1) << shown.join(u(" | "));
    EXPECT_EQ(scratchRows(), 0);

    // The file name is queued before the click, as the answer to the dialog's question where to
    // save.
    ui->files.push_back(folder.file(u("评估.docx")));
    d->cmdWord->click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_FALSE(readFile(folder.file(u("评估.docx"))).isEmpty());
    // The count is taken after each output separately, so a row left by the preview cannot be
    // hidden by the document's run.
    EXPECT_EQ(scratchRows(), 0);
}

TEST_F(EvalDialog, ClassTopXRefusalsAndLevelPresets)
{
    auto d = openEval();
    d->OptFanWei[3]->click();
    // The handler is called directly. Each step below removes the cause of the previous refusal or
    // adds a new one, so the order of the steps matters.
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, list({"语文"}));
    d->lstCls->clear();
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
    d->cmbNj->setCurrentIndex(-1);
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请选择一个年级来进行定义!"));

    QualityLevelsTab &t = *d->levelsTab;
    t.OptLabelName[2]->click();
    QStringList names;
    // getABCDENames is not given the dialog, so the click on the preset alone must already have
    // put the names in force. It replaces the list's contents: the same list is reused below and
    // still has four names.
    getABCDENames(names);
    EXPECT_EQ(names, list({"本一", "本二", "本三", "专科"}));
    t.OptLabelName[4]->click();
    getABCDENames(names);
    EXPECT_EQ(names, list({"优秀", "良好", "及格", "低分"}));
    EXPECT_FALSE(t.frameDimSelf->isHidden());
    // The typed name is applied with CmdSaveClslbl; the names are read again afterwards to show
    // that it took effect beyond the text box.
    t.TxtA->setText(u("甲等"));
    t.CmdSaveClslbl->click();
    EXPECT_EQ(ui->last(), u("应用成功!谢谢!"));
    getABCDENames(names);
    EXPECT_EQ(names[0], u("甲等"));
}
