// The three dialogs: start values from a main window showing the second
// exam type, titles, checks in their order, the class scope, what they hand
// the layouts, and the outputs with "重新计算" and the refill of the card
// table.
#include "platform/ui/DialogKit.h"
#include "CardsFixture.h"
#include "FollowMends.h"
#include "PaperSweep.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/canvas/PageCheck.h"
#include "reports/cards/CardCommands.h"
#include "reports/cards/frmBlankScoreRpt.h"
#include "reports/cards/frmMoreScoreRpt.h"
#include "reports/cards/frmSinScoreRpt.h"
#include "reports/framework/ReportPage.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

struct CardDialogs : CardsFixture {
    // The most subjects a blank sheet is asked for here.
    static QStringList seventeenSubjects()
    {
        QStringList out;
        for (const char *s : {"政治", "语文", "数学", "英语", "物理", "化学", "历史", "地理", "生物", "音乐", "美术",
                              "体育", "信息技术", "通用技术", "心理健康", "综合实践", "书法"})
            out << u(s);
        return out;
    }
    const ReportCanvas *shown = nullptr;
    QStringList shownTexts;
    std::vector<QVariantList> shownRows;
    QStringList shownColumns;
    int previews = 0;

    void SetUp() override
    {
        CardsFixture::SetUp();
        // Classes 3 and 25 in the roll of 初一年, and a second grade.
        const qint16 g = getGcode(u("初一年"));
        for (int cls : {3, 25})
            gDB.exec(u("INSERT INTO tXNCN([year],[grade],[cls],[num],[ID],[stname]) VALUES(?,?,?,1,?,?)"),
                     {year, int(g), cls, 80000 + cls, u("新生%1").arg(cls)});
        gDB.exec(u("INSERT INTO tXNCN([year],[grade],[cls],[num],[ID],[stname]) VALUES(?,?,4,1,89999,'初二生')"),
                 {year, int(getGcode(u("初二年")))});
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            ++previews;
            shownTexts.clear();
            for (const CanvasPage &p : r.run().pages)
                for (const PageItem &item : p.items)
                    if (item.kind == PageItemKind::Text)
                        shownTexts << item.text;
            shownColumns = r.rows() ? r.rows()->columns : QStringList();
            shownRows = r.rows() ? r.rows()->rows : std::vector<QVariantList>();
        });
    }
    // The main window on the second exam type of testt.
    Exam shownExam() const { return {year, u("上学期"), u("期末考"), u("初一年")}; }
    QVariant shownValue(const QString &stname, const QString &column) const
    {
        const int name = int(shownColumns.indexOf(u("stname")));
        const int c = int(shownColumns.indexOf(column));
        for (const QVariantList &row : shownRows)
            if (row[name].toString() == stname)
                return c >= 0 ? row[c] : QVariant();
        return QVariant(u("<no row>"));
    }
};

TEST_F(CardDialogs, StartValues)
{
    auto blank = open<frmBlankScoreRpt>(shownExam());
    auto sin = open<frmSinScoreRpt>(shownExam());
    auto more = open<frmMoreScoreRpt>(shownExam());

    struct Case {
        ReportDialogFrame *d;
        const char *caption, *tag;
        QStringList tabs;
        const char *footer, *top, *paper, *width, *height, *cols;
        bool colsEditable, progress;
    } const cases[] = {
        {blank.get(), "空白学生成绩表", "8", list({"页面设置", "班级名称", "数据表格", "标题注脚"}), "0.5", "1.5",
         "A4(21.0 x 29.7厘米)", "21", "29.7", "2", true, false},
        {sin.get(), "学生单次成绩报送单", "24", list({"页面设置", "班级名称", "数据表格", "标题注脚"}), "1.5", "1",
         "B5(18.2 x 25.7厘米)", "18.2", "25.7", "1", false, true},
        {more.get(), "学生多次成绩报送单", "26", list({"页面", "班名", "表格", "标题注脚", "更多考试类型"}), "1.5",
         "1", "A4(21.0 x 29.7厘米)", "21", "29.7", "1", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        ReportDialogFrame &d = *c.d;
        EXPECT_EQ(d.windowTitle(), u(c.caption));
        EXPECT_EQ(d.Tag, u(c.tag));
        QStringList tabs;
        for (int i = 0; i < d.mainTab->count(); ++i)
            tabs << d.mainTab->tabText(i);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(d.txtYejiaoheight->text(), u(c.footer));
        EXPECT_EQ(d.txtTop->text(), u(c.top));
        EXPECT_EQ(d.txtBottom->text(), u(c.top));
        EXPECT_EQ(d.cmbZhiZhangType->currentText(), u(c.paper));
        EXPECT_TRUE(d.opt[0]->isChecked());
        EXPECT_EQ(d.txtWidth->text(), u(c.width));
        EXPECT_EQ(d.txtHeight->text(), u(c.height));
        EXPECT_EQ(d.txtCols->text(), u(c.cols));
        EXPECT_EQ(d.txtCols->isReadOnly(), !c.colsEditable);
        EXPECT_EQ(d.parts().progressBar, c.progress);
        EXPECT_FALSE(d.parts().statsRangeTab);
        EXPECT_TRUE(d.cmdWord->isHidden());
        EXPECT_TRUE(d.lblClssTitle->isHidden());
        EXPECT_TRUE(d.txtSubsTitle->isHidden());
        EXPECT_EQ(d.txtTitle->objectName(), u("txtTips"));
        EXPECT_EQ(d.txtFooter->toPlainText(), QString());
        EXPECT_EQ(d.txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
        EXPECT_EQ(d.txtData->text(), u("字体(宋体),字号(9号),字型(正常)"));
        EXPECT_EQ(d.start.heightDeduction, 200);
        EXPECT_FALSE(d.start.titleBeforeSaved) << "nothing in front of 成功保存在 and 保存在";
        EXPECT_EQ(d.CmbYear->currentText(), year);
        EXPECT_EQ(d.cmbNj->currentText(), u("初一年"));
        // The subject list: every subject in table order, none ticked.
        EXPECT_EQ(d.lstSubs->items().first(), u("政治"));
        EXPECT_TRUE(d.lstSubs->ticked().isEmpty());
    }
    EXPECT_EQ(blank->textStyle(blank->txtMaintitle).font, (CanvasFont{u("宋体"), 12}));
    EXPECT_EQ(sin->textStyle(sin->txtbiaotou).font, (CanvasFont{u("宋体"), 15}));
    EXPECT_EQ(sin->textStyle(sin->txtData).font, (CanvasFont{u("宋体"), 10.5}));
    EXPECT_EQ(more->textStyle(more->txtData).font, CanvasFont{});
    EXPECT_EQ(more->textStyle(more->txtFuTitle).font, (CanvasFont{u("宋体"), 12}));
    EXPECT_EQ(blank->CmdPreview->text(), u("打印报表"));
    EXPECT_EQ(blank->CmdSaveAS->toolTip(), u("转化为网页报表"));
    EXPECT_EQ(blank->lstSubs->toolTip(), u("科目字段列表"));
    EXPECT_EQ(blank->lstClsSingle->count(), 4);
    EXPECT_EQ(blank->selectedClass(), u("25班")) << "the last class is current";
    EXPECT_EQ(blank->txtMaintitle->text(), year + u("初一年25班成绩表"));

    for (CardDialog *d : {static_cast<CardDialog *>(sin.get()), static_cast<CardDialog *>(more.get())}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        EXPECT_TRUE(d->CheckCalAgain->isChecked());
        EXPECT_TRUE(d->checkWaiLne->isChecked());
        EXPECT_EQ(d->txtBang->text(), u("3"));
        EXPECT_EQ(d->LneWai[0]->BorderWidth, 3);
        EXPECT_EQ(d->Pro->objectName(), u("Pro"));
        EXPECT_EQ(d->lstCls->ticked(), list({"1班", "2班", "3班", "25班"}));
        EXPECT_EQ(d->cmbcls->currentText(), u("1班"));
        EXPECT_EQ(d->cmbcls->count(), 9);
        EXPECT_EQ(d->CmbXueqi->currentText(), u("上学期"));
    }
    // Both cards start on the main window's exam; with no other exam of
    // scores, the multi card's further exams start empty and unticked,
    // never on the main exam itself.
    EXPECT_EQ(sin->cmbTesttype->currentText(), u("期末考"));
    EXPECT_EQ(sin->txtMaintitle->text(), year + u("上学期期末考初一年一班成绩报送单"));
    EXPECT_EQ(more->cmbTesttype->currentText(), u("期末考"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(more->CmbXueqiN[size_t(i)]->currentText(), QString());
        EXPECT_EQ(more->cmbTesttypeN[size_t(i)]->currentText(), QString());
        EXPECT_FALSE(more->ChecktestN[size_t(i)]->isChecked());
    }
    EXPECT_EQ(more->txtMaintitle->text(), year + u("初一年一班多次成绩报送单"));

    // Each menu item opens its own dialog.
    registerCardCommands();
    const struct {
        const char *item, *title, *tag;
    } items[] = {{"mnu_BlankScore", "空白学生成绩表", "8"},
                 {"mnu_SinScoreBaoSong", "学生单次成绩报送单", "24"},
                 {"mnu_MoreScoreBaoSong", "学生多次成绩报送单", "26"}};
    for (const auto &c : items) {
        QString title, tag;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<ReportDialogFrame *>(QApplication::activeModalWidget())) {
                title = d->windowTitle();
                tag = d->Tag;
                d->close();
            }
        });
        runCommand(u(c.item));
        EXPECT_EQ(title, u(c.title)) << c.item;
        EXPECT_EQ(tag, u(c.tag)) << c.item;
    }
}

TEST_F(CardDialogs, BlankSheetTitlesChecksAndWhatTheLayoutGets)
{
    auto d = open<frmBlankScoreRpt>(shownExam());
    struct Title {
        const char *cls;
        bool chinese;
        const char *title;
    } const titles[] = {
        {"3班", true, "初一年三班成绩表"},
        {"3班", false, "初一年3班成绩表"},
        {"25班", true, "初一年25班成绩表"}, // no numeral above 23
    };
    for (const Title &t : titles) {
        d->lstClsSingle->findItems(u(t.cls), Qt::MatchExactly).first()->setSelected(true);
        d->Optcls[t.chinese ? 0 : 1]->click();
        EXPECT_EQ(d->txtMaintitle->text(), year + u(t.title));
        EXPECT_EQ(d->txtTips->text(), d->txtMaintitle->text());
    }
    d->Optcls[0]->click();

    // The checks in order.
    d->lstClsSingle->clearSelection();
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级.谢谢!"));
    d->lstClsSingle->item(0)->setSelected(true);
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您至少要指定一个科目字段来报表(须打勾)!"));
    tick(d->lstSubs, list({"语文", "数学"}));
    for (const char *typed : {"0", "3", "7", ""}) {
        d->txtCols->setText(u(typed));
        EXPECT_TRUE(d->checkRptSelection()) << typed;
        EXPECT_EQ(d->txtCols->text(), u("2")) << typed;
    }
    d->txtCols->setText(u("1.9"));
    EXPECT_EQ(d->txtCols->text(), u("1.9")) << "as typed until read";
    EXPECT_TRUE(takeNumberBoxes(d.get()) && d->checkRptSelection());
    EXPECT_EQ(d->txtCols->text(), u("1"));

    // "↑" moves 数学 above 语文 and stores nothing.
    const QVariant order = gDB.scalar(u("SELECT COUNT(*) FROM ZFOT"));
    d->lstSubs->setCurrentRow(d->lstSubs->items().indexOf(u("数学")));
    while (d->lstSubs->items().indexOf(u("数学")) > d->lstSubs->items().indexOf(u("语文")))
        d->CmdUp_Click();
    EXPECT_EQ(d->captions(), list({"编号", "姓名", "性别", "数学", "语文"}));
    EXPECT_EQ(gDB.scalar(u("SELECT COUNT(*) FROM ZFOT")), order);
    const BlankScoreExtras x = d->blankScoreExtras();
    EXPECT_EQ(x.cls, 1);
    EXPECT_EQ(x.cols, 1);

    // A grade change keeps the subjects and their ticks.
    pick(d->cmbNj, u("初二年"));
    EXPECT_EQ(d->lstClsSingle->count(), 1);
    EXPECT_EQ(d->lstSubs->ticked(), list({"数学", "语文"}));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初二年四班成绩表"));

    d->CmdPreview_Click();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(shownTexts.contains(u("初二生")));
    EXPECT_TRUE(shownTexts.contains(u("(表八.样式①)")));
}

TEST_F(CardDialogs, CardTitlesScopeAndChecks)
{
    auto sin = open<frmSinScoreRpt>(shownExam());
    auto more = open<frmMoreScoreRpt>(shownExam());
    const QString sinFront = year + u("上学期期末考初一年");
    const QString moreFront = year + u("初一年");
    struct Case {
        const char *scope;
        bool chinese;
        const char *part;
        int value;
    } const cases[] = {
        {"3班", true, "三班", 3},       {"3班", false, "3班", 3},     {"25班", true, "25班", 25},
        {"全年段", true, "全年段", -1}, {"理科班", false, "理科班", -1}, {"第二进度", true, "第二进度", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scope);
        for (CardDialog *d : {static_cast<CardDialog *>(sin.get()), static_cast<CardDialog *>(more.get())}) {
            d->Optcls[c.chinese ? 0 : 1]->click();
            pick(d->cmbcls, u(c.scope));
            EXPECT_EQ(d->classValue(), c.value);
        }
        EXPECT_EQ(sin->txtMaintitle->text(), sinFront + u(c.part) + u("成绩报送单"));
        EXPECT_EQ(more->txtMaintitle->text(), moreFront + u(c.part) + u("多次成绩报送单"));
    }

    for (CardDialog *d : {static_cast<CardDialog *>(sin.get()), static_cast<CardDialog *>(more.get())}) {
        SCOPED_TRACE(d->windowTitle().toStdString());
        // Unticking a class rebuilds the scope on its first item and ticks
        // "重新计算" again.
        d->CheckCalAgain->setChecked(false);
        tick(d->lstCls, list({"2班", "25班"}));
        QStringList scope;
        for (int i = 0; i < d->cmbcls->count(); ++i)
            scope << d->cmbcls->itemText(i);
        EXPECT_EQ(scope, list({"2班", "25班", "全年段", "文科班", "理科班", "第一进度", "第二进度"}));
        EXPECT_EQ(d->cmbcls->currentText(), u("2班"));
        EXPECT_TRUE(d->CheckCalAgain->isChecked());
        EXPECT_EQ(d->tickedClasses(), (QVector<qint16>{2, 25}));
        EXPECT_EQ(d->untickedClasses(), (QVector<qint16>{1, 3}));

        EXPECT_FALSE(d->checkRptSelection());
        EXPECT_EQ(ui->last(), u("请您选定科目!"));
        d->CheckCalAgain->setChecked(false);
        tick(d->lstSubs, list({"语文"}));
        EXPECT_FALSE(d->CheckCalAgain->isChecked()) << "a subject tick sets off nothing";
        tick(d->lstCls, {});
        EXPECT_FALSE(d->checkRptSelection());
        EXPECT_EQ(ui->last(), u("请您至少指定一个班级来报表.谢谢!"));
        tick(d->lstCls, list({"1班"}));
        tick(d->lstSubs, list({"总分", "数学", "语文"}));
        EXPECT_TRUE(d->checkRptSelection());
        EXPECT_EQ(d->cardSubjects(), list({"语文", "数学"})) << "list order, without 总分";
    }

    const SinScoreExtras x = sin->sinScoreExtras();
    EXPECT_EQ(x.cls, 1);
    EXPECT_TRUE(x.calcAgain);
    EXPECT_EQ(x.ticked, (QVector<qint16>{1}));
    EXPECT_EQ(x.unticked, (QVector<qint16>{2, 3, 25}));

    // The multi card's exam table: an extra exam without an exam type is
    // unticked by the check, an unticked one is two empty texts.
    for (int i : {0, 1, 2}) {
        pick(more->CmbXueqiN[size_t(i)], i == 2 ? u("下学期") : u("上学期"));
        pick(more->cmbTesttypeN[size_t(i)], u("期末考"));
        more->ChecktestN[size_t(i)]->setChecked(true);
    }
    more->cmbTesttypeN[1]->setCurrentIndex(-1);
    EXPECT_TRUE(more->checkRptSelection());
    EXPECT_FALSE(more->ChecktestN[1]->isChecked());
    EXPECT_EQ(more->examTable(), (CardExams{CardExam{u("上学期"), u("期末考")}, CardExam{},
                                            CardExam{u("下学期"), u("期末考")}, CardExam{u("上学期"), u("期末考")}}));
    EXPECT_EQ(more->moreScoreExtras().cls, 1);
    EXPECT_EQ(more->moreSrRequest().subjects, list({"语文", "数学"}));
}

TEST_F(CardDialogs, SingleCardPreviewShowsWorkingValuesAndStoresNothing)
{
    auto d = open<frmSinScoreRpt>(shownExam());
    pick(d->cmbTesttype, u("期末考"));
    tick(d->lstSubs, list({"语文", "数学"}));
    pick(d->cmbcls, u("全年段"));
    const auto before = snapshot();
    d->CmdPreview_Click();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shownValue(name(2), u("总分")).toFloat(), 150.0f);
    EXPECT_EQ(shownValue(name(2), u("年段名次")).toInt(), 1);
    EXPECT_EQ(shownValue(name(0), u("年段名次")).toInt(), 5);
    EXPECT_EQ(shownValue(name(6), u("班级名次")).toInt(), 4);
    EXPECT_TRUE(shownTexts.contains(u("150")));
    EXPECT_TRUE(d->CheckCalAgain->isChecked()) << "the single card never unticks it";
    EXPECT_EQ(snapshot(), before);

    // Unticked, the stored values.
    d->CheckCalAgain->setChecked(false);
    d->CmdPreview_Click();
    EXPECT_EQ(shownValue(name(2), u("总分")).toFloat(), 998.0f);

    // The outer frame follows "磅".
    d->txtBang->setText(u("4.6"));
    EXPECT_EQ(d->readSettings().outerLineStyle.width, 5);
}

TEST_F(CardDialogs, MultiCardRefillsWhenItsExamsChange)
{
    copyExam(u("上学期"), u("期中考"));
    const QVector<qint64> last = copyExam(u("下学期"), u("期末考"));
    gDB.exec(u("UPDATE tHSR SET [语文]='11' WHERE rowid=?"), {last[0]});

    auto d = open<frmMoreScoreRpt>(shownExam());
    // The further exams open on the other exams with scores in time order
    // (上学期期中考's rows came in after this exam's); the place left over
    // is empty and unticked.
    const QStringList opened = {d->CmbXueqiN[0]->currentText() + d->cmbTesttypeN[0]->currentText(),
                                d->CmbXueqiN[1]->currentText() + d->cmbTesttypeN[1]->currentText(),
                                d->CmbXueqiN[2]->currentText() + d->cmbTesttypeN[2]->currentText()};
    EXPECT_EQ(opened, list({"上学期期中考", "下学期期末考", ""}));
    EXPECT_TRUE(d->ChecktestN[0]->isChecked() && d->ChecktestN[1]->isChecked());
    EXPECT_FALSE(d->ChecktestN[2]->isChecked());
    tick(d->lstSubs, list({"语文", "数学"}));
    d->CheckCalAgain->setChecked(false); // a table never filled is filled all the same
    pick(d->CmbXueqiN[1], u("上学期"));
    pick(d->cmbTesttypeN[1], u("期中考"));
    const auto before = snapshot();
    d->CmdPreview_Click();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(shownValue(name(0), u("语文2")).toString(), u("90"));
    EXPECT_FALSE(d->CheckCalAgain->isChecked());

    // ② becomes 下学期期末考; "重新计算" untouched: the ② line shows its values.
    pick(d->CmbXueqiN[1], u("下学期"));
    pick(d->cmbTesttypeN[1], u("期末考"));
    d->CmdPreview_Click();
    EXPECT_EQ(shownValue(name(0), u("语文2")).toString(), u("11"));
    EXPECT_TRUE(shownTexts.contains(u("下学期期末考")));
    EXPECT_TRUE(shownTexts.contains(u("11")));

    // Nothing changed: no refill (a hand-made change of the table shows).
    gDB.exec(u("UPDATE MoreSR SET [语文2]='7' WHERE [stname]=?"), {name(0)});
    d->CmdPreview_Click();
    EXPECT_EQ(shownValue(name(0), u("语文2")).toString(), u("7"));
    EXPECT_EQ(snapshot(), before);

    // A failed refill leaves the box ticked and shows nothing.
    tick(d->lstSubs, list({"语文", "数学", "综合"}));
    gDB.exec(u("UPDATE tHSR SET [综合]='123'"));
    gDB.rebuildTable(u("MoreSR"), [] {
        std::vector<FieldDef> fields = gDB.columns(u("MoreSR"));
        fields.push_back(FieldDef::text(u("综合4"), 2, true));
        return fields;
    }());
    d->CheckCalAgain->setChecked(true);
    d->CmdPreview_Click();
    EXPECT_EQ(previews, 3);
    EXPECT_TRUE(d->CheckCalAgain->isChecked());
    EXPECT_TRUE(ui->last().contains(u("报表没有生成"))) << ui->last().toStdString();
}

// The cards rank every student: a scope that another dialog applied changes
// no card, and a student of another school gets a fresh rank, not the one
// stored before.
TEST_F(CardDialogs, CardsRankEveryStudentWhateverScopeAnotherDialogLeft)
{
    // Rows 2 (150, first) and 5 (145) belong to another school.
    gDB.exec(u("UPDATE tHSR SET [benxiao]=0 WHERE rowid IN (?,?)"), {rowids[2], rowids[5]});
    gbytStsfanWei = 0;
    auto single = open<frmSinScoreRpt>(shownExam());
    auto more = open<frmMoreScoreRpt>(shownExam());
    const struct {
        const char *what;
        CardDialog *dialog;
        QCheckBox *recompute;
        QString gradeRank, classRank;
    } cards[] = {
        {"single card", single.get(), single->CheckCalAgain, u("年段名次"), u("班级名次")},
        {"multi card", more.get(), more->CheckCalAgain, moreSrGradeRankColumn(4), moreSrClassRankColumn(4)},
    };
    auto ranks = [&](const QString &grade, const QString &cls) {
        QStringList out;
        for (int i = 0; i < 8; ++i)
            out << name(i) + u(":") + shownValue(name(i), grade).toString() + u("/")
                       + shownValue(name(i), cls).toString();
        return out;
    };
    for (const auto &c : cards) {
        pick(c.dialog->cmbTesttype, u("期末考"));
        tick(c.dialog->lstSubs, list({"语文", "数学"}));
        pick(c.dialog->cmbcls, u("全年段"));
    }

    QStringList before[2];
    for (int k = 0; k < 2; ++k) {
        cards[k].recompute->setChecked(true);
        cards[k].dialog->CmdPreview_Click();
        ASSERT_EQ(previews, k + 1) << ui->last().toStdString();
        before[k] = ranks(cards[k].gradeRank, cards[k].classRank);
    }
    // Sums 140 140 150 150 | 150 145 40 115 over the whole grade.
    EXPECT_EQ(before[0], before[1]);
    EXPECT_TRUE(before[0].contains(name(2) + u(":1/1"))) << before[0].join(u(" ")).toStdString();
    EXPECT_TRUE(before[0].contains(name(5) + u(":4/2"))) << before[0].join(u(" ")).toStdString();
    EXPECT_TRUE(before[0].contains(name(0) + u(":5/3"))) << before[0].join(u(" ")).toStdString();

    // Another report dialog applies 本校学籍.
    auto other = open();
    other->optStudents[1]->setChecked(true);
    other->OptFanWei[0]->setChecked(true);
    other->CmdApply_Click();
    ASSERT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    ASSERT_EQ(gbytStsfanWei, 1);

    for (int k = 0; k < 2; ++k) {
        cards[k].recompute->setChecked(true);
        cards[k].dialog->CmdPreview_Click();
        EXPECT_EQ(ranks(cards[k].gradeRank, cards[k].classRank), before[k]) << cards[k].what;
    }
    EXPECT_EQ(gbytStsfanWei, 1) << "the cards leave it as it was";
    gbytStsfanWei = 0;
}

// The single card's frame is 5880 twips wide on every paper. On a paper
// narrower than that between its margins (the envelopes upright at the
// dialog's own margins, 8开 and Envelope C4 turned with wide sides) the
// card ran past the paper's edge and was saved anyway; now 预览 and 另存
// refuse it as the multi-exam card refuses a page too narrow for it, and
// write nothing. Where either card is shown or saved, nothing on its pages
// prints past the margins.
TEST_F(CardDialogs, CardsWiderThanThePageAreRefusedAtEveryButton)
{
    struct Case {
        const char *paper;
        bool landscape;
        const char *sides; // nullptr keeps the dialog's own
        bool singleFits;
    } const cases[] = {
        {"Envelope C6(11.4 x 16.2厘米)", false, nullptr, false},
        {"Envelope C65(11.4 x 22.9厘米)", false, nullptr, false},
        {"Envelope DL(11.0 x 22.0厘米)", false, nullptr, false},
        {"Envelope(11.0 x 23.0厘米)", false, nullptr, false},
        {"8开(26.0 x 36.8厘米)", true, "13.6", false},
        {"Envelope C4(22.9 x 32.4厘米)", true, "12.5", false},
        {"B5(18.2 x 25.7厘米)", false, nullptr, true},
        {"A4(21.0 x 29.7厘米)", true, "1.5", true},
        // The page count's line is narrower than on A4, yet holds it.
        {"A5(14.8 x 21.0厘米)", false, nullptr, true},
    };
    std::string faults;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        faults = pagecheck::faultText(pagecheck::pastMargins(pages)) + pagecheck::checkPages(pages).fault;
    });
    auto single = open<frmSinScoreRpt>(shownExam());
    auto more = open<frmMoreScoreRpt>(shownExam());
    for (ReportDialogFrame *d : {static_cast<ReportDialogFrame *>(single.get()),
                                 static_cast<ReportDialogFrame *>(more.get())}) {
        const bool isSingle = d == single.get();
        pick(d->cmbTesttype, u("期末考"));
        tick(d->lstSubs, list({"语文", "数学"}));
        for (const Case &c : cases) {
            const std::string who = std::string(isSingle ? "single " : "multi ") + c.paper;
            pick(d->cmbZhiZhangType, QString::fromUtf8(c.paper));
            d->opt[c.landscape ? 1 : 0]->click();
            if (c.sides) {
                d->txtLeft->setText(QString::fromUtf8(c.sides));
                d->txtRight->setText(QString::fromUtf8(c.sides));
            }
            const QString out = folder.file(u("输出"));
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            ui->messages.clear();
            faults = "not shown";
            d->CmdPreview_Click();
            const QString previewSaid = ui->last();
            const bool shown = faults != "not shown";
            EXPECT_EQ(faults, shown ? "" : "not shown") << who;
            if (isSingle) {
                EXPECT_EQ(shown, c.singleFits) << who << ": " << previewSaid.toStdString();
            }
            if (!shown) {
                EXPECT_TRUE(previewSaid.startsWith(u("报表没有生成：纸张的可打印")) && previewSaid.contains(u("边距")))
                    << who << ": " << previewSaid.toStdString();
            }
            if (isSingle && !c.singleFits) {
                EXPECT_TRUE(previewSaid.contains(u("纸张的可打印宽度太窄")) && previewSaid.contains(u("一张成绩报送单")))
                    << who << ": " << previewSaid.toStdString();
            }
            ui->messages.clear();
            ui->files = {QDir(out).filePath(u("报送单"))};
            ui->filters = {3};
            d->CmdSaveAS_Click();
            const QStringList written = QDir(out).entryList(QDir::Files);
            if (shown) {
                EXPECT_TRUE(ui->last().contains(u("成功保存在"))) << who << ": " << ui->last().toStdString();
                EXPECT_EQ(written.size(), 1) << who;
            } else {
                EXPECT_EQ(ui->last(), previewSaid) << who;
                EXPECT_TRUE(written.isEmpty()) << who;
            }
            if (c.sides) {
                d->txtLeft->setText(u("1.5"));
                d->txtRight->setText(u("1.5"));
            }
        }
    }
}

// A score stored as a text of ten characters (what a teacher typed for a
// student's absence, say) prints whole on both cards at their dialogs' own
// defaults, nine subjects ticked: set smaller within its box on the single
// card, on two lines of a grown exam line on the multi-exam card.
TEST_F(CardDialogs, TenCharacterStoredScoresPrintAtTheDefaults)
{
    const QString ten = u("一二三四五六七八九十");
    gDB.exec(u("UPDATE tHSR SET [语文]=?, [数学]=?"), {ten, ten});
    std::string faults;
    QStringList texts;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        const CanvasPages &pages = r.run();
        faults = pagecheck::faultText(pagecheck::pastMargins(pages)) + pagecheck::checkPages(pages).fault;
        for (const CanvasPage &page : pages.pages)
            for (const PageItem &item : page.items)
                texts << item.text;
    });
    auto single = open<frmSinScoreRpt>(shownExam());
    auto more = open<frmMoreScoreRpt>(shownExam());
    for (ReportDialogFrame *d : {static_cast<ReportDialogFrame *>(single.get()),
                                 static_cast<ReportDialogFrame *>(more.get())}) {
        const std::string who = d == single.get() ? "single" : "multi";
        pick(d->cmbTesttype, u("期末考"));
        for (int i = 0; i < d->lstSubs->count() && i < 9; ++i)
            d->lstSubs->item(i)->setCheckState(Qt::Checked);
        faults = "not shown";
        texts.clear();
        ui->messages.clear();
        d->CmdPreview_Click();
        EXPECT_EQ(faults, "") << who << ": " << ui->texts().join(u("|")).toStdString();
        EXPECT_TRUE(texts.contains(ten)) << who;
    }
}

// The blank sheet on every paper the dialog offers, at its defaults, with 3,
// 9 and 17 subjects: it prints, or its refusal names only changes of the
// dialog that each print it when followed.
TEST_F(CardDialogs, EveryMendTheBlankSheetNamesPrintsIt)
{
    auto d = open<frmBlankScoreRpt>(shownExam());
    const QStringList subjects = seventeenSubjects();
    d->lstSubs->setItems(subjects);
    d->lstClsSingle->item(0)->setSelected(true);
    const int papers = d->cmbZhiZhangType->count();
    const std::vector<QLineEdit *> boxes = {d->txtLeft, d->txtRight, d->txtTop, d->txtBottom, d->txtYemeiHeight,
                                            d->txtYejiaoheight, d->txtCols};
    QStringList defaults;
    for (QLineEdit *box : boxes)
        defaults << box->text();
    int refused = 0, followed = 0;
    for (const int count : {3, 9, 17}) {
        for (int trial = 0; trial < papers + 1; ++trial) {
            // A paper of the user's own: a tall narrow one typed in, and
            // (the last trial) sizes left at 0, where the page falls back to A4.
            const int paper = trial < papers ? trial : d->cmbZhiZhangType->findText(u("用户自定义版面"));
            ASSERT_GE(paper, 0);
            const bool ownSize = d->cmbZhiZhangType->itemText(paper) == u("用户自定义版面");
            const QString width = trial < papers ? u("18") : u("0"), height = trial < papers ? u("30") : u("0");
            const auto setUp = [&] {
                d->lstSubs->setTicked(subjects.mid(0, count));
                d->cmbZhiZhangType->setCurrentIndex(paper);
                d->cmbZhiZhangType_Click();
                for (size_t b = 0; b < boxes.size(); ++b)
                    boxes[b]->setText(defaults[qsizetype(b)]);
                if (ownSize) {
                    d->txtWidth->setText(width);
                    d->txtHeight->setText(height);
                }
            };
            const std::string trace = d->cmbZhiZhangType->itemText(paper).toStdString() + " " + width.toStdString()
                                      + "x" + height.toStdString() + " / " + std::to_string(count);
            SCOPED_TRACE(trace);
            setUp();
            previews = 0;
            d->CmdPreview_Click();
            if (previews == 1)
                continue;
            ++refused;
            const QString told = ui->last();
            EXPECT_FALSE(told.contains(u("少选几个科目"))) << told.toStdString();
            bool together = false;
            const QStringList mends = mendsOf(told, together);
            for (qsizetype which = 0; which < (together ? 1 : mends.size()); ++which) {
                setUp();
                followMends(*d, together ? mends : QStringList{mends[which]});
                ++followed;
                previews = 0;
                d->CmdPreview_Click();
                EXPECT_EQ(previews, 1) << told.toStdString() << " / mend " << which << ": " << ui->last().toStdString();
            }
        }
    }
    // Two lists of 17 subjects do not fit A4 portrait; some mends were followed.
    EXPECT_GT(refused, 0);
    EXPECT_GT(followed, 0);
}

// The blank sheet of 17 subjects on every paper, either way up, at margins
// from none to 5 cm: it prints on every page at least as large as one it
// prints on, and what a refusal names prints when followed. A page whose
// margins leave nothing falls back to A4 and says so in its refusal too.
TEST_F(CardDialogs, TheBlankSheetPrintsOnEveryLargerPage)
{
    auto d = open<frmBlankScoreRpt>(shownExam());
    const QStringList subjects = seventeenSubjects();
    d->lstSubs->setItems(subjects);
    d->lstSubs->setTicked(subjects);
    d->lstClsSingle->item(0)->setSelected(true);
    const PreviewTold told = [&](bool &fellBack) {
        previews = 0;
        ui->messages.clear();
        d->CmdPreview_Click();
        fellBack = ui->texts().join(u("|")).contains(pageFallbackText());
        return previews == 1 ? QString() : ui->texts().join(u("|"));
    };

    const std::vector<PaperCase> cases = sweepPapers(*d, {u("0"), u("0.5"), u("1.5"), u("5")}, told);
    expectLargerPagesPrint(cases);

    PaperCase envelope;
    envelope.paper = u("Envelope(11.0 x 23.0厘米)");
    envelope.way = 1;
    envelope.margin = u("5");
    setPaperCase(*d, envelope);
    envelope.told = told(envelope.fellBack);
    EXPECT_TRUE(envelope.told.contains(pageFallbackText())) << envelope.told.toStdString();
    expectNamedMendsPrint(*d, {envelope}, told);
    expectNamedMendsPrint(*d, cases, told);
}
