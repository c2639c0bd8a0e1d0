/*
 * Drives a ReportDialogFrame through its own widgets and click handlers, with the fixture standing
 * in for the user. A test gets a dialog from open(), changes it with pick() and tick() or by
 * setting a widget and calling its handler, and then reads back widget texts, the messages
 * collected in ui, or rows in gDB. Answers to font and colour dialogs are queued in ui before the
 * handler that asks for them runs, with std::nullopt meaning cancelled. The selectors at the top
 * of the dialog decide the composed title, the class list and the statistics range that is loaded,
 * so many checks change a selector and look at what follows from it.
 */
#include "platform/ui/DialogKit.h"
#include "FrameFixture.h"
#include "WriteRightsSupport.h"

#include "core/StatsRange.h"
#include "platform/canvas/ReportCanvas.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using Frame = ReportDialogFrame;

TEST_F(FrameFixture, StartsOnTheMainWindowsExam)
{
    auto d = open();
    EXPECT_EQ(d->CmbYear->currentText(), year);
    EXPECT_EQ(d->CmbXueqi->currentText(), u("上学期"));
    EXPECT_EQ(d->cmbTesttype->currentText(), u("期末考"));
    EXPECT_EQ(d->cmbNj->currentText(), u("初一年"));
    EXPECT_EQ(d->lstCls->items(), list({"1班", "2班"}));
    // A new dialog opens with all the grade's classes ticked and no subject ticked, so tests that
    // need an output or a stored range tick subjects themselves.
    EXPECT_EQ(d->lstCls->ticked(), list({"1班", "2班"}));
    EXPECT_EQ(d->lblClssTitle->text(), u("一班+二班"));
    EXPECT_TRUE(d->lstSubs->ticked().isEmpty());
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年上学期期末考教学质量一览表"));
    EXPECT_EQ(d->txtTitle->text(), d->txtMaintitle->text());
    EXPECT_TRUE(d->CheckCalAgain->isChecked());

    // The page: A4 portrait, size boxes locked.
    EXPECT_EQ(d->cmbZhiZhangType->currentText(), u("A4(21.0 x 29.7厘米)"));
    EXPECT_EQ(d->cmbZhiZhangType->itemText(0), u("16开(18.4 x 26.0厘米)"));
    EXPECT_EQ(d->cmbZhiZhangType->itemText(d->cmbZhiZhangType->count() - 1), u("用户自定义版面"));
    EXPECT_EQ(d->cmbZhiZhangType->count(), 28);
    EXPECT_EQ(d->txtWidth->text(), u("21"));
    EXPECT_EQ(d->txtHeight->text(), u("29.7"));
    EXPECT_TRUE(d->opt[0]->isChecked());
    EXPECT_FALSE(d->txtWidth->isEnabled());
    EXPECT_EQ(d->cmbZhiZhangType->property("Tag").toString(), u("9"));

    // The range of an exam with none stored, and no printer: no message.
    EXPECT_TRUE(d->OptFanWei[0]->isChecked());
    EXPECT_TRUE(d->optStudents[0]->isChecked());
    EXPECT_EQ(d->txtZongFen->text(), u("300"));
    EXPECT_EQ(d->txtNjQianJiming->text(), u("240"));
    EXPECT_TRUE(d->blnMingciBulianxu->isHidden());
    EXPECT_TRUE(d->cmdClsQianJiming->isHidden());
    EXPECT_TRUE(ui->messages.empty()) << ui->last();

    QStringList tabs;
    for (int i = 0; i < d->mainTab->count(); ++i)
        tabs << d->mainTab->tabText(i);
    EXPECT_EQ(tabs, list({"页面", "班名", "表格", "标题注脚", "统计范围"}));
    // No document writer: the button says so instead of pretending.
    EXPECT_FALSE(d->cmdWord->isEnabled());
    EXPECT_EQ(d->cmdWord->toolTip(), u("该报表的Word文档尚未提供"));
}

TEST_F(FrameFixture, EmptyMainSelectorsPresetNothing)
{
    // With four empty names there is no grade to look classes up for, so the class list and the
    // title made from it stay empty. The year box alone still shows an entry.
    auto d = open<>(Exam{QString(), QString(), QString(), QString()});
    EXPECT_FALSE(d->CmbYear->currentText().isEmpty()); // the filler's choice
    EXPECT_EQ(d->cmbNj->currentIndex(), -1);
    EXPECT_EQ(d->lstCls->count(), 0);
    EXPECT_TRUE(d->lblClssTitle->text().isEmpty());
}

TEST_F(FrameFixture, SelectorsRecomposeTheTitleAndReloadTheRange)
{
    auto d = open();
    // Another exam of the grade has a stored range.
    Exam other = mainExam();
    other.xueqi = u("下学期");
    // The exam is built again from its four names after the edit, so that it is the 下学期 exam as a
    // whole that keys the stored range, not a changed copy of the main window's.
    other = Exam::of(other.year, other.xueqi, other.testt, other.grade);
    // The four values come back in the checks below: range 2 ticks OptFanWei[2], scope 1 ticks
    // optStudents[1], and 350 and 100 fill the total and grade rank boxes.
    saveTongjifanWei(other, 2, 1, 350, 100);

    // A title typed by hand lasts only until a selector changes: the pick below composes it again
    // from year, grade, term and exam, and 手写标题 is gone.
    d->txtMaintitle->setText(u("手写标题"));
    tick(d->lstCls, {u("1班")});
    pick(d->CmbXueqi, u("下学期"));
    EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年下学期期末考教学质量一览表"));
    EXPECT_EQ(d->lstCls->ticked(), list({"1班"})); // the class list stays
    EXPECT_TRUE(d->OptFanWei[2]->isChecked());
    EXPECT_TRUE(d->optStudents[1]->isChecked());
    EXPECT_EQ(d->txtZongFen->text(), u("350"));
    EXPECT_EQ(d->txtNjQianJiming->text(), u("100"));
    EXPECT_FALSE(d->blnMingciBulianxu->isHidden());

    // The first exam has nothing stored, so going back to it must return to range 0 and not keep
    // the 2 loaded for the other term.
    pick(d->CmbXueqi, u("上学期"));
    EXPECT_TRUE(d->OptFanWei[0]->isChecked());

    // A grade chosen again refills and re-ticks the classes.
    d->CheckCalAgain->setChecked(false);
    // The grade shown is already 初一年, so the choice has to act although the text does not change.
    // CheckCalAgain was cleared just before so that its tick can only come from this pick.
    pick(d->cmbNj, u("初一年"));
    EXPECT_EQ(d->lstCls->ticked(), list({"1班", "2班"}));
    EXPECT_TRUE(d->CheckCalAgain->isChecked());
}

TEST_F(FrameFixture, PaperAndOrientation)
{
    auto d = open();
    struct Case {
        const char *paper;
        int orientation; // -1: as the paper opens
        const char *width, *height;
        bool landscape, enabled;
    };
    // The rows run on one dialog, so each also shows that nothing is left over from the row
    // before: the custom page opens in portrait with 0 x 0 right after 8开 in landscape. Width and
    // height are those of the turned page, so A3 gives 42 x 29.7 in landscape and 29.7 x 42 in
    // portrait.
    const Case cases[] = {
        {"A3(29.7 x 42.0厘米)", -1, "42", "29.7", true, false},
        {"A3(29.7 x 42.0厘米)", 0, "29.7", "42", false, false},
        {"B5(18.2 x 25.7厘米)", -1, "25.7", "18.2", true, false},
        {"8开(26.0 x 36.8厘米)", -1, "36.8", "26", true, false},
        {"用户自定义版面", -1, "0", "0", false, true},
        {"用户自定义版面", 1, "0", "0", true, true},
        {"A4(21.0 x 29.7厘米)", 1, "29.7", "21", true, false},
    };
    for (const Case &c : cases) {
        pick(d->cmbZhiZhangType, u(c.paper));
        if (c.orientation >= 0) {
            d->opt[c.orientation]->setChecked(true);
            // setChecked() does not emit clicked(), so the handler is called by hand to do what a
            // real click would.
            d->opt_Click(c.orientation);
        }
        EXPECT_EQ(d->txtWidth->text(), u(c.width)) << c.paper;
        EXPECT_EQ(d->txtHeight->text(), u(c.height)) << c.paper;
        EXPECT_EQ(d->opt[1]->isChecked(), c.landscape) << c.paper;
        // Exactly one of the two orientation pictures shows at a time, and it must agree with the
        // option button.
        EXPECT_EQ(d->picHeng->isHidden(), !c.landscape) << c.paper;
        EXPECT_EQ(d->PicZong->isHidden(), c.landscape) << c.paper;
        EXPECT_EQ(d->txtWidth->isEnabled(), c.enabled) << c.paper;
    }
}

TEST_F(FrameFixture, NumberBoxesAndMarginLines)
{
    auto d = open();
    // Typed key by key and then left: a letter is refused as it is typed, a
    // whole-number box keeps the whole part, a sign stays for the output to
    // refuse, never dropped.
    const struct {
        const char *typed, *left, *rank;
    } typed[] = {{"-2", "-2", "-2"}, {"12a", "12", "12"}, {"a", "", ""}, {"2.25", "2.25", "2"}};
    QFocusEvent leave(QEvent::FocusOut);
    // Both boxes get the same keys, and the focus-out event is what makes the rank box drop its
    // fraction. Merely refusing the point would turn 2.25 into 225; the expected rank is 2, while
    // the margin keeps 2.25.
    for (const auto &t : typed) {
        for (QLineEdit *box : {d->txtLeft, d->txtNjQianJiming}) {
            box->clear();
            typeKeys(box, u(t.typed));
            QApplication::sendEvent(box, &leave);
        }
        EXPECT_EQ(d->txtLeft->text(), u(t.left)) << t.typed;
        EXPECT_EQ(d->txtNjQianJiming->text(), u(t.rank)) << t.typed;
    }

    // An output reads the boxes first: a margin of -2 stops it with a
    // message naming the box.
    recordPreviews();
    d->txtNjQianJiming->setText(u("240"));
    d->txtLeft->setText(u("-2"));
    // No subject is ticked at this point, yet the message is about the margin: the number boxes
    // are read before the missing subjects are complained of.
    d->CmdPreview_Click();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(ui->last(), u("“左边距”不能是负数(填的是“-2”)，请重新输入!"));
    d->txtLeft->setText(u("1.5"));
    const std::pair<QLineEdit *, QFrame *> margins[] = {
        {d->txtLeft, d->lneleft}, {d->txtRight, d->lneRight}, {d->txtTop, d->lneTop}, {d->txtBottom, d->lneBottom}};
    // A margin's guide line shows only while its own box has the focus. The events live on the
    // stack because sendEvent() delivers them at once and does not take ownership.
    for (const auto &[box, line] : margins) {
        EXPECT_TRUE(line->isHidden());
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
        EXPECT_FALSE(line->isHidden());
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
        EXPECT_TRUE(line->isHidden());
    }
}

TEST_F(FrameFixture, FontsColoursAndLines)
{
    auto d = open();
    const QString designText = d->txtbiaotou->text();
    const RptTextStyle design = d->textStyle(d->txtbiaotou);

    // A cancelled font dialog changes nothing.
    ui->fonts.push_back(std::nullopt);
    d->cmdBiaoTou_Click();
    EXPECT_EQ(d->txtbiaotou->text(), designText);
    EXPECT_EQ(d->textStyle(d->txtbiaotou).font, design.font);

    struct Case {
        bool bold, italic, underline, strike;
        const char *style;
    };
    // The style words are joined without trimming: each word after 粗体 brings its own leading
    // space, so italic alone reads 字型( 斜体) with the space kept. 正常 appears only when none of the
    // four flags is set.
    const Case cases[] = {
        {false, false, false, false, "正常"},
        {true, true, false, false, "粗体 斜体"},
        {false, true, false, false, " 斜体"},
        {true, false, true, true, "粗体 下划线 删除线"},
    };
    for (const Case &c : cases) {
        FontChoice f;
        f.name = u("楷体");
        f.size = 10.5;
        f.bold = c.bold;
        f.italic = c.italic;
        f.underline = c.underline;
        f.strikethrough = c.strike;
        f.color = Qt::red;
        // The answer has to be queued before the click, since the handler opens the font dialog
        // and takes it during the call.
        ui->fonts.push_back(f);
        d->cmdBiaoTou_Click();
        EXPECT_EQ(d->txtbiaotou->text(), u("字体(楷体),字号(10.5号),字型(") + u(c.style) + u(")"));
        const RptTextStyle s = d->textStyle(d->txtbiaotou);
        EXPECT_EQ(s.font.Name, u("楷体"));
        EXPECT_EQ(s.font.Bold, c.bold);
        EXPECT_EQ(s.color, QColor(Qt::red));
    }
    // The titles keep their text; the dialog opens on the box's font.
    d->txtMaintitle->setText(u("标题"));
    FontChoice big;
    big.name = u("黑体");
    big.size = 16;
    ui->fonts.push_back(big);
    d->cmdTitleFont_Click();
    EXPECT_EQ(ui->fontRequests.back().name, u("黑体"));
    // The request holds the font the title had before the choice, 黑体 at 12; the 16 answered by the
    // dialog shows up only in the box's style afterwards.
    EXPECT_EQ(ui->fontRequests.back().size, 12);
    EXPECT_EQ(d->txtMaintitle->text(), u("标题"));
    EXPECT_EQ(d->textStyle(d->txtMaintitle).font.Size, 16);

    // Line samples.
    d->checkneiLne->setChecked(true);
    d->checkneiLne_Click();
    for (LineSample *l : d->lneNei)
        EXPECT_EQ(l->BorderStyle, 3);
    d->checkneiLne->setChecked(false);
    d->checkneiLne_Click();
    EXPECT_EQ(d->lneNei[5]->BorderStyle, 1);
    d->checkWaiLne->setChecked(true);
    d->checkWaiLne_Click();
    for (LineSample *l : d->LneWai)
        EXPECT_EQ(l->BorderWidth, 2);
    // A cancelled colour dialog leaves the inner lines in the black they opened with.
    ui->colors.push_back(std::nullopt);
    d->cmdInnerLine_Click();
    EXPECT_EQ(d->lneNei[0]->BorderColor, QColor(Qt::black));
    ui->colors.push_back(QColor(Qt::blue));
    d->cmdWaiKuang_Click();
    for (LineSample *l : d->LneWai)
        EXPECT_EQ(l->BorderColor, QColor(Qt::blue));
    // Inner and outer lines keep separate colours, so the blue just given to LneWai must not reach
    // lneNei.
    EXPECT_EQ(d->lneNei[0]->BorderColor, QColor(Qt::black));
}

TEST_F(FrameFixture, ClassAndSubjectTitles)
{
    auto d = open();
    tick(d->lstCls, {});
    EXPECT_EQ(d->lblClssTitle->text(), QString());
    tick(d->lstCls, {u("2班")});
    EXPECT_EQ(d->lblClssTitle->text(), u("二班"));
    // Optcls changes how class names are written, and the title of classes already ticked is
    // composed again at once: 2班 reads 二班 under the first option and 2班 under the second.
    d->Optcls[1]->setChecked(true);
    d->Optcls_Click(1);
    EXPECT_EQ(d->lblClssTitle->text(), u("2班"));
    EXPECT_FALSE(d->PicAlb->isHidden());
    EXPECT_TRUE(d->picChinese->isHidden());

    // Cleared first, so that the tick found at the end can only come from the change of subjects.
    d->CheckCalAgain->setChecked(false);
    tick(d->lstSubs, {u("语文"), u("英语")});
    EXPECT_EQ(d->txtSubsTitle->text(), u("语文+英语"));
    EXPECT_TRUE(d->CheckCalAgain->isChecked());
}

// The subject order is stored per grade and read by every dialog after.
TEST_F(FrameFixture, SubjectOrderPerGrade)
{
    // Kept outside the inner block because that block destroys the first dialog. The second one
    // can then know the new order only from the database.
    QStringList moved;
    {
        auto d = open();
        const QStringList all = d->lstSubs->items();
        // The swap below needs two entries, so the test stops here if the fixture offers too few
        // subjects.
        ASSERT_GE(all.size(), 3);
        // Without a current item nothing moves and nothing is stored.
        d->lstSubs->setCurrentRow(-1);
        d->CmdDown_Click();
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM ZFOT")).toInt(), 0);

        tick(d->lstSubs, {all[0]});
        d->lstSubs->setCurrentRow(0);
        // Moving a subject down exchanges it with the next one and carries its tick and the
        // current row along: row 0 becomes row 1, still ticked. The order is stored by the move
        // itself, without a separate save.
        d->CmdDown_Click();
        moved = all;
        moved.swapItemsAt(0, 1);
        EXPECT_EQ(d->lstSubs->items(), moved);
        EXPECT_EQ(d->lstSubs->ticked(), QStringList{all[0]});
        EXPECT_EQ(d->lstSubs->currentRow(), 1);
        EXPECT_EQ(d->txtSubsTitle->text(), all[0]);
    }
    // The order is kept as one text with the subject names joined by plus signs, in the row of the
    // grade, which is 1 for 初一年.
    EXPECT_EQ(gDB.scalar(u("SELECT SubOrder FROM ZFOT WHERE Grade=1")).toString(), moved.join(u'+'));
    auto again = open();
    EXPECT_EQ(again->lstSubs->items(), moved);
    // Refreshing gives up the stored order for the list in this dialog.
    again->cmdrefreshSubs_Click();
    EXPECT_NE(again->lstSubs->items(), moved);
}

TEST_F(FrameFixture, RefusalsInTheirExactWords)
{
    auto d = open();
    // Output without classes, then without subjects.
    tick(d->lstCls, {});
    d->CmdPreview_Click();
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));
    tick(d->lstCls, {u("1班")});
    d->cmdExcel_Click();
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));
    // The refusal comes before any file name is asked for.
    EXPECT_TRUE(ui->fileRequests.empty());

    // Apply.
    d->OptFanWei[1]->setChecked(true);
    // Ranges 1 and 2 both need a subject but refuse in different words, because range 1 speaks of
    // the total to be calculated from the subjects.
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目进行计算总分!"));
    d->OptFanWei[2]->setChecked(true);
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM SetTongjifanWei")).toInt(), 0);

    // "定义".
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, {u("语文")});
    // The checks run in a fixed order, subject first, then grade, then classes, so each step below
    // mends one cause to reach the next message.
    d->cmbNj->setCurrentIndex(-1);
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选定年级!"));
    d->cmbNj->setCurrentIndex(0);
    // Emptied after the grade is set, since choosing a grade can fill the list again; this leaves
    // a grade without classes.
    d->lstCls->clear();
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
    for (const Message &m : ui->messages) {
        EXPECT_EQ(m.icon, MsgIcon::Information) << m.text;
        EXPECT_EQ(m.buttons, MsgButtons::Ok) << m.text;
    }
}

// Apply and the stored range follow the dialog's own exam, not the main
// window's.
TEST_F(FrameFixture, ApplyUsesTheDialogsExam)
{
    auto d = open();
    // Only the dialog moves to 下学期. The single stored row checked below must belong to that term
    // and none to the main window's 上学期.
    pick(d->CmbXueqi, u("下学期"));
    tick(d->lstSubs, {u("语文"), u("数学")});
    d->OptFanWei[0]->setChecked(true);
    d->optStudents[1]->setChecked(true);
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    const Exam dialogs = Exam::of(year, u("下学期"), u("期末考"), u("初一年"));
    EXPECT_EQ(getTongjifanWei(dialogs).scope, 1);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM SetTongjifanWei")).toInt(), 1);
    // The global follows the scope chosen in optStudents, here 1, and not the range, which is 0 in
    // this test.
    EXPECT_EQ(gbytStsfanWei, 1);
}

// 应用 reads only the box its range reads, by the one number rule: a text
// that box cannot take is refused by name and nothing is stored; the box
// the range does not read keeps the value stored; the grade rank rounds
// half to even.
TEST_F(FrameFixture, ApplyReadsOnlyTheBoxOfItsRange)
{
    auto d = open();
    const Exam exam = Exam::of(year, u("上学期"), u("期末考"), u("初一年"));
    saveTongjifanWei(exam, 0, 0, 350, 100);
    d->loadTongjifanWei();
    tick(d->lstSubs, {u("语文"), u("数学")});
    // The rows run in order against one stored record, so the expected values carry over: once
    // 241.5 has stored 242, the next rows that read only the total still expect 242. Rounding half
    // to even gives 240 for 240.5 and 242 for 241.5. Full-width digits and surrounding spaces are
    // accepted, while an exponent such as 1e3 is refused.
    const struct {
        int range;
        const char *zongFen, *mingci;
        const char *told; // the refusal; nullptr: applied
        float storedZongFen;
        qint32 storedMingci;
    } cases[] = {
        {1, "-85", "100", "“总分大于”不能是负数(填的是“-85”)，请重新输入!", 350, 100},
        {1, "85abc", "100", "“总分大于”须填数字，“85abc”不是数字，请重新输入!", 350, 100},
        {1, "abc", "100", "“总分大于”须填数字，“abc”不是数字，请重新输入!", 350, 100},
        {1, "1e3", "100", "“总分大于”须填数字，“1e3”不是数字，请重新输入!", 350, 100},
        {1, "", "100", "“总分大于”不能为空，请填上数字!", 350, 100},
        {2, "350", "-85", "“年段前几名”不能是负数(填的是“-85”)，请重新输入!", 350, 100},
        {2, "350", "85abc", "“年段前几名”须填数字，“85abc”不是数字，请重新输入!", 350, 100},
        {2, "350", "1e3", "“年段前几名”须填数字，“1e3”不是数字，请重新输入!", 350, 100},
        {2, "350", "", "“年段前几名”不能为空，请填上数字!", 350, 100},
        // The box the range does not read keeps what is stored.
        {0, "85abc", "100", nullptr, 350, 100},
        {2, "85abc", "240.5", nullptr, 350, 240},
        {2, "", "241.5", nullptr, 350, 242},
        {1, "８５", "abc", nullptr, 85, 242},
        {1, " 300.5 ", "-1", nullptr, 300.5f, 242},
        {2, "1e3", "８５", nullptr, 300.5f, 85},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zongFen) + " / " + c.mingci);
        ui->messages.clear();
        d->OptFanWei[size_t(c.range)]->setChecked(true);
        d->txtZongFen->setText(u(c.zongFen));
        d->txtNjQianJiming->setText(u(c.mingci));
        // The hash covers the whole database, so a refused value is shown to have changed nothing
        // at all, not just to be absent from the range.
        const QByteArray before = databaseHash();
        d->CmdApply_Click();
        if (c.told) {
            EXPECT_EQ(ui->texts(), list({c.told}));
            EXPECT_EQ(databaseHash(), before);
        } else {
            EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
            EXPECT_EQ(getTongjifanWei(exam).range, c.range);
        }
        EXPECT_EQ(getTongjifanWei(exam).zongFen, c.storedZongFen);
        EXPECT_EQ(getTongjifanWei(exam).njMingci, c.storedMingci);
        // Loads the stored values again, so text that was refused or left unread does not stay in
        // the dialog for the next row.
        d->loadTongjifanWei();
    }
}

TEST_F(FrameFixture, DefineOpensTheClassTopXDialogForThisDialog)
{
    auto d = open();
    ClassTopXCaller *called = nullptr;
    Exam seen;
    // The lambda captures locals by reference, so the opener must be taken out again before the
    // test ends; the empty one set after the click does that. The exam is copied during the call,
    // and the caller is kept only as an address to compare.
    setClassTopXOpener([&](ClassTopXCaller &caller, QWidget *) {
        called = &caller;
        seen = caller.topXExam();
    });
    d->OptFanWei[3]->setChecked(true);
    d->OptFanWei_Click(3);
    EXPECT_FALSE(d->cmdClsQianJiming->isHidden());
    tick(d->lstSubs, {u("数学")});
    tick(d->lstCls, {u("2班")});
    d->cmdClsQianJiming_Click();
    setClassTopXOpener({});
    // The dialog passes itself as the caller. The cast compares the two as ClassTopXCaller, since
    // a base class part may lie at another address than the whole object.
    EXPECT_EQ(called, static_cast<ClassTopXCaller *>(d.get()));
    EXPECT_EQ(seen.xueqi, u("上学期"));
    // Listed classes are all those in the list, ticked or not, and the unselected ones are those
    // without a tick: with 2班 ticked that gives 1 and 2, and then 1. The extra parentheses keep
    // the commas of the braces from splitting the macro's arguments.
    EXPECT_EQ(d->topXListedClasses(), (QVector<qint16>{1, 2}));
    EXPECT_EQ(d->topXUnselClasses(), (QVector<qint16>{1}));
    EXPECT_EQ(d->topXSubjects(), list({"数学"}));
    EXPECT_EQ(d->topXRange(), 3);
    // Opening it writes nothing: the class top-X dialog holds its limits.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tClsx")).toInt(), 0);
}

// At its default size every caption shows whole; each tab is grabbed to PNG
// (into TALLYRA_SCREENSHOTS when set) for a person to look at.
TEST_F(FrameFixture, EveryTabShowsItsTextsWhole)
{
    auto d = open();
    d->setWindowTitle(u("报表设置--教学质量一览表(交叉统计)"));
    // The dialog has to be shown, because isVisible() is false for children of a hidden window and
    // the loop below would then measure nothing.
    d->show();
    d->adjustSize();
    const QString shots = qEnvironmentVariable("TALLYRA_SCREENSHOTS");
    for (int i = 0; i < d->mainTab->count(); ++i) {
        // Only the current tab's widgets are visible, so each tab is brought to the front and its
        // pending layout events are handled before sizes are read.
        d->mainTab->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget *tab = d->mainTab->widget(i);
        for (QWidget *w : tab->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            // Only button captions and one-line labels are measured. Labels that wrap or hold a
            // picture leave the text empty and are passed over.
            QString text;
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                text = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap() && l->pixmap().isNull())
                text = l->text();
            if (text.isEmpty())
                continue;
            // minimumSizeHint() is the room the widget needs for its caption in the current font,
            // so a smaller width or height means the text is cut off.
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << d->mainTab->tabText(i) << ": " << text;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << d->mainTab->tabText(i) << ": " << text;
        }
        if (!shots.isEmpty())
            d->grab().save(QDir(shots).filePath(QStringLiteral("frame-tab%1.png").arg(i + 1)));
    }
}
