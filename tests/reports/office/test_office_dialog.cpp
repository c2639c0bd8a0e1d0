// The education-office dialog: start state, its reactions, the check in
// its order, and an output through the frame.
#include "platform/ui/DialogKit.h"
#include "OfficeFixture.h"

#include "reports/office/frmShangJiaoRpt.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

struct OfficeDialog : OfficeFixture {
    void SetUp() override
    {
        OfficeFixture::SetUp();
        recordPreviews();
    }
    const QString note = u("1.[aa分以上]表示大于且等于该[aa分];[aa分以下]仅表示小于该[aa分]的区间\n2.参加统计的班级=");
};

TEST_F(OfficeDialog, StartState)
{
    auto d = open<frmShangJiaoRpt>(mainExam());
    EXPECT_EQ(d->windowTitle(), u("上交主管部门统计表"));
    ASSERT_EQ(d->mainTab->count(), 5);
    const char *tabs[] = {"页面", "班名", "表格", "标题注脚", "分数段定义"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d->mainTab->tabText(i), u(tabs[i]));
    EXPECT_TRUE(d->opt[1]->isChecked());
    EXPECT_EQ(d->txtWidth->text(), u("29.7"));
    EXPECT_EQ(d->txtHeight->text(), u("21"));
    EXPECT_EQ(d->txtYemeiHeight->text(), u("1.0"));
    EXPECT_EQ(d->txtYejiaoheight->text(), u("1"));
    EXPECT_TRUE(d->Optpage[1]->isChecked());
    EXPECT_TRUE(d->OptAligment[2]->isChecked());
    EXPECT_TRUE(d->checkFooter->isChecked());
    EXPECT_TRUE(d->CheckCalAgain->isChecked());
    EXPECT_FALSE(d->Checkdiscount->isChecked());
    EXPECT_TRUE(d->OptStyle[0]->isChecked());
    const QString boxes[] = {d->txtStart->text(), d->txtEnd->text(), d->txtjiange->text(),
                             d->txtSinStart->text(), d->txtSinEnd->text(), d->txtSinJiange->text()};
    EXPECT_EQ(QStringList(std::begin(boxes), std::end(boxes)), list({"300", "600", "20", "30", "140", "10"}));
    EXPECT_EQ(d->txtTianbaoDate->text(), QDate::currentDate().toString(u("yyyy年MM月dd日")));
    EXPECT_TRUE(d->txtTianBaoRen->text().isEmpty());
    EXPECT_EQ(d->txtMaintitle->text(), year + u("上学期初一年期末考上交主管部门统计表"));
    EXPECT_EQ(d->txtFooter->toPlainText(), note + u("一班+二班"));

    registerOfficeCommands();
    EXPECT_TRUE(hasCommand(u("mnu_ShongjiaoBiao")));
}

TEST_F(OfficeDialog, Reactions)
{
    auto d = open<frmShangJiaoRpt>(mainExam());
    // A class click writes the footnote on the ticked classes; none ticked
    // empties it.
    tick(d->lstCls, list({"2班"}));
    EXPECT_EQ(d->txtFooter->toPlainText(), note + u("二班"));
    tick(d->lstCls, {});
    EXPECT_TRUE(d->txtFooter->toPlainText().isEmpty());
    // The class naming writes it whatever is ticked.
    d->Optcls[1]->click();
    EXPECT_EQ(d->txtFooter->toPlainText(), note);
    tick(d->lstCls, list({"1班"}));
    EXPECT_EQ(d->txtFooter->toPlainText(), note + u("1班"));
    // A subject click ticks the recompute; a new grade leaves it.
    d->CheckCalAgain->setChecked(false);
    pick(d->cmbNj, u("初一年"));
    EXPECT_FALSE(d->CheckCalAgain->isChecked());
    tick(d->lstSubs, list({"语文"}));
    EXPECT_TRUE(d->CheckCalAgain->isChecked());
    // A new year empties the footnote.
    pick(d->CmbYear, year);
    EXPECT_TRUE(d->txtFooter->toPlainText().isEmpty());
    // The column count is read whole.
    d->txtCols->setText(u("2.7"));
    EXPECT_TRUE(takeNumberBoxes(d.get()));
    EXPECT_EQ(d->txtCols->text(), u("2"));
}

// Fixed bands of 300 to 600 would put every student of a 200-point total
// below the first band.
TEST_F(OfficeDialog, TotalBandsStartFromTheTickedSubjectsFullMarks)
{
    auto d = open<frmShangJiaoRpt>(mainExam());
    const auto bands = [&] { return QStringList{d->txtStart->text(), d->txtEnd->text(), d->txtjiange->text()}; };
    tick(d->lstSubs, list({"语文", "数学"})); // 100 points each
    EXPECT_EQ(bands(), list({"80", "160", "10"}));
    gDB.exec(u("INSERT INTO tsubdim(Subject, Year, Grade, maxs, es, liang, jige, lows) VALUES ('语文', ?, 1, 150, 135, 120, 90, 30)"),
             {year});
    tick(d->lstSubs, list({"语文", "数学", "英语", "物理"})); // 450
    EXPECT_EQ(bands(), list({"180", "360", "20"}));
    // A preview counts in those bands.
    d->CmdPreview->click();
    ASSERT_EQ(previews, 1) << ui->last();
    const QString page = shown.join(QChar(u'|')).remove(QChar(u'\r')).replace(QChar(u'\n'), QChar(u' '));
    EXPECT_TRUE(page.contains(u("|360 以上|"))) << page.toStdString();
    EXPECT_TRUE(page.contains(u("|180 以下|")));

    // Bands the user typed stay whatever is ticked after.
    d->txtjiange->setText(u("30"));
    Q_EMIT d->txtjiange->textEdited(u("30"));
    tick(d->lstSubs, list({"语文"}));
    EXPECT_EQ(bands(), list({"180", "360", "30"}));
}

TEST(OfficeBandDefaults, FortyToEightyPercentOfTheFullMark)
{
    const struct {
        float fullMark;
        std::array<float, 3> bands;
    } cases[] = {
        {750, {300, 600, 20}}, // the nine-subject grade: the old fixed values
        {250, {100, 200, 10}},
        {630, {250, 500, 20}}, // 252 and 504 to a multiple of 10
        {300, {120, 240, 10}},
        {100, {40, 80, 10}},
        {0, {300, 600, 20}}, // no full mark known
    };
    for (const auto &c : cases)
        EXPECT_EQ(shangJiaoTotalBandDefaults(c.fullMark), c.bands) << c.fullMark;
}

TEST_F(OfficeDialog, CheckInOrder)
{
    auto d = open<frmShangJiaoRpt>(mainExam());
    tick(d->lstSubs, list({"语文"}));
    // Bands typed by the user.
    for (auto [box, text] : {std::pair{d->txtStart, "300"}, std::pair{d->txtEnd, "600"}, std::pair{d->txtjiange, "20"}}) {
        box->setText(u(text));
        Q_EMIT box->textEdited(box->text());
    }
    struct Case {
        QLineEdit *box;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {d->txtStart, "", "请您输入[总分定义] 起始分!"},
        {d->txtEnd, "", "请您输入[总分定义] 终止分!"},
        {d->txtjiange, "", "请您输入[总分定义] 间隔分!"},
        {d->txtjiange, "0", "[总分定义] 间隔分必须大于0!"},
        {d->txtStart, "700", "[总分定义] 起始分不能大于终止分!"},
        {d->txtjiange, "301", "[总分定义] 间隔分不能大于终止分和起始分的差值!"},
        {d->txtjiange, "4", "[总分定义] 分数段过多(最多62段),请加大间隔分!"}, // 77 bands
        {d->txtSinStart, "", "请您输入[单科定义] 起始分!"},
        {d->txtSinEnd, "", "请您输入[单科定义] 终止分!"},
        {d->txtSinJiange, "", "请您输入[单科定义] 间隔分!"},
        {d->txtSinJiange, "0", "[单科定义] 间隔分必须大于0!"},
        {d->txtSinStart, "150", "[单科定义] 起始分不能大于终止分!"},
        {d->txtSinJiange, "111", "[单科定义] 间隔分不能大于终止分和起始分的差值!"},
        {d->txtSinJiange, "1", "[单科定义] 分数段过多(最多56段),请加大间隔分!"}, // 112 bands
    };
    for (const Case &c : cases) {
        const QString kept = c.box->text();
        c.box->setText(u(c.text));
        d->mainTab->setCurrentIndex(0);
        EXPECT_FALSE(d->checkRptSelection()) << c.message;
        EXPECT_EQ(ui->last(), u(c.message));
        EXPECT_EQ(d->mainTab->currentWidget(), d->bandTab) << c.message;
        c.box->setText(kept);
    }
    // Equal values pass: a step of exactly end - start, and as many bands
    // as a document's table holds.
    d->txtjiange->setText(u("300"));
    d->txtSinJiange->setText(u("110"));
    EXPECT_TRUE(d->checkRptSelection());
    d->txtjiange->setText(u("5")); // 62 bands
    EXPECT_TRUE(d->checkRptSelection());
    // No subject: refused without switching the tab.
    tick(d->lstSubs, {});
    d->mainTab->setCurrentIndex(0);
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请至少指定一个科目来统计！"));
    EXPECT_EQ(d->mainTab->currentIndex(), 0);
    // No class comes first.
    tick(d->lstCls, {});
    d->txtStart->setText(QString());
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您至少指定一个班级来报表.谢谢!"));
}

TEST_F(OfficeDialog, PreviewLeavesTheStoredTotals)
{
    const QList<QVariantList> before = snapshot();
    auto d = open<frmShangJiaoRpt>(mainExam());
    tick(d->lstSubs, list({"语文", "数学"}));
    d->txtTianBaoRen->setText(u("李明"));
    d->CmdPreview->click();
    ASSERT_EQ(previews, 1) << ui->last();
    EXPECT_TRUE(shown.contains(u("李明")));
    EXPECT_TRUE(shown.contains(u("200分")));
    EXPECT_EQ(previewCaption, u("送交上级主管部门统计表"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OfficeDialog, PageKindAndAFailedDocument)
{
    auto d = open<frmShangJiaoRpt>(mainExam());
    tick(d->lstSubs, list({"语文"}));
    // Landscape A4 with 1.5 cm margins, 1.0 cm header and 1 cm footer: 200
    // twips off the width, 300 and the design sections off the height.
    const RptSettings s = d->readSettings();
    EXPECT_EQ(s.page.kind, 10);
    EXPECT_NEAR(s.printWidth, (29.7 - 3) * 566.9291 - 200, 0.5);
    EXPECT_NEAR(s.printHeight, (21 - 3 - 1 - 1) * 566.9291 - 15 - 300, 0.5);

    // A document that cannot be written: the cause is told, no file, the
    // stored totals as they were.
    const QList<QVariantList> before = snapshot();
    const QString file = folder.file(u("无此文件夹/统计表.docx"));
    ui->files = {file};
    d->cmdWord->click();
    EXPECT_TRUE(ui->last().contains(u("无此文件夹"))) << ui->last();
    EXPECT_FALSE(ui->texts().contains(u("Word报表生成成功！谢谢！")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(snapshot(), before);
}
