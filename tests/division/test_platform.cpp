/*
 * Drives the division windows as a user would and checks both what they say and what lands in the
 * tables. The fixture seeds a roll and a source exam; a test opens the platform window, and the
 * dialogs built on it take their texts and counts from it and make it reload after a successful
 * run. Replies are set in ui.answers before the click that asks, and ui.messages keeps what was
 * told, with the question second to last once a run has succeeded. Dialogs are locals of a test,
 * so they go before TearDown drops the platform.
 */
#include "DivisionFixture.h"
#include "QtApp.h"

#include "division/DicTexts.h"
#include "division/frmBalanceDic.h"
#include "division/frmChangeClsLbl.h"
#include "division/frmGeneraldic.h"
#include "division/frmNumAgain.h"
#include "division/frmProgressDic.h"
#include "division/frmWenliDic.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The platform on the fixture's destination and source: a roll of three
// classes (IDs 1 to 16 spread over them) and the source exam of the same
// sixteen students, boys 1..10 and girls 11..16.
struct Platform : DivisionFixture {
    UiRecorder ui;
    // Held by pointer so that open can choose the kind and TearDown can destroy the window at a
    // set moment.
    std::unique_ptr<frmGeneraldic> platform;

    void SetUp() override
    {
        // The base opens gDB, which the inserts below need, and the application object has to
        // exist before any widget is made.
        DivisionFixture::SetUp();
        qtApp();
        Transaction t(gDB);
        // Boys 1..10 get 100 down to 91 and girls 11..16 get 90 down to 85, so a lower ID means a
        // higher total throughout. Later checks such as [ID]<=4 for the best four rest on this.
        for (int i = 0; i < 10; ++i)
            addScore(1 + i, QStringLiteral("男"), 100 - i);
        for (int i = 0; i < 6; ++i)
            addScore(11 + i, QStringLiteral("女"), 90 - i);
        // The remainder spreads the IDs: class 1 gets 3, 6, 9, 12, 15, class 2 gets 1, 4, 7, 10,
        // 13, 16 and class 3 gets 2, 5, 8, 11, 14. The seat equals the ID, so seat order is ID
        // order.
        for (int id = 1; id <= 16; ++id)
            addRoll(id, {{"cls", 1 + id % 3}, {"num", id}});
        t.commit();
    }
    void TearDown() override
    {
        // The window works on gDB and even deletes rows when it is closed, so it goes before the
        // base closes the database.
        platform.reset();
        DivisionFixture::TearDown();
    }

    // Picks an entry as the user does (the box's click handler runs).
    static void pick(QComboBox *box, const QString &text)
    {
        // A missing entry ends this helper alone; the test runs on with the old choice and usually
        // fails again further down.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }
    void open(frmGeneraldic::Kind kind = frmGeneraldic::Kind::General)
    {
        // A second call replaces the window. The roll is shown once both the year and the grade
        // are picked.
        platform = std::make_unique<frmGeneraldic>(kind);
        pick(platform->CmbXL, year);
        pick(platform->cmbNj, grade);
    }
    void chooseSource(const DicSource &s)
    {
        // The exam is picked last, after the year, term and grade it belongs to.
        pick(platform->CmbSouXL, s.year);
        pick(platform->CmbXueqi, s.xueqi);
        pick(platform->CmbSouNJ, s.grade);
        pick(platform->CmbTestt, s.testt);
    }
    RecordsetModel &model() { return *platform->grid->model(); }
    QStringList classes() const
    {
        QStringList out;
        for (int i = 0; i < platform->lstClss->count(); ++i)
            out << platform->lstClss->item(i)->text();
        return out;
    }
    // A label that is not in the list gives -1, which leaves the list without a current row.
    void pickClass(const QString &label) { platform->lstClss->setCurrentRow(classes().indexOf(label)); }
    // Replaces the ticks as a whole: names left out lose theirs, and an empty list clears them
    // all.
    static void tick(TickList *list, const QStringList &names) { list->setTicked(names); }
    // Reads the first value of any query as a number, so it also serves to fetch an ID; a null
    // comes back as 0.
    int count(const QString &sql, const QVariantList &p = {}) { return gDB.scalar(sql, p).toInt(); }
};

TEST_F(Platform, ShowsTheRollOfTheDestinationClassByClass)
{
    open();
    EXPECT_EQ(platform->windowTitle(), QStringLiteral("通用分班"));
    EXPECT_EQ(platform->cmdChangCls->toolTip(), QStringLiteral("交换班级标签"));
    EXPECT_TRUE(platform->cmdChangCls->isEnabled());
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("3"));
    EXPECT_EQ(classes(), QStringList({"1班", "2班", "3班", "所有班级"}));
    EXPECT_EQ(platform->gridCaption->text(), year + grade + QStringLiteral("1班学生名单"));
    // Class 1 by seat: IDs 3, 6, 9, 12, 15.
    ASSERT_EQ(model().storedRowCount(), 5);
    // Column 13 is the hidden ID, which identifies the student of a line without relying on the
    // name.
    EXPECT_EQ(model().text(0, 13), QStringLiteral("3"));
    EXPECT_EQ(model().text(4, 13), QStringLiteral("15"));
    // Fourteen columns, the last three hidden.
    const QStringList captions = {"班级", "座号", "姓名", "性别", "本校学籍", "寄宿", "类别来源", "学籍号", "准考号",
                                  "报名号", "相片地址"};
    ASSERT_EQ(platform->grid->columnCount(), 14);
    for (int c = 0; c < 14; ++c) {
        EXPECT_EQ(model().column(c).visible, c < 11) << c;
        if (c < 11) {
            EXPECT_EQ(model().column(c).caption, captions[c]);
        }
    }
    EXPECT_EQ(model().column(13).dataField, QStringLiteral("ID"));

    pickClass(QStringLiteral("所有班级"));
    ASSERT_EQ(model().storedRowCount(), 16);
    // The last line belongs to class 3, as the full list runs class by class.
    EXPECT_EQ(model().text(15, 0), QStringLiteral("3"));
    EXPECT_EQ(platform->gridCaption->text(), year + grade + QStringLiteral("所有班级学生名单"));
    // Letters are refused as they are typed; a count that is no number
    // empties the list; the grid keeps its rows.
    platform->txtClss->clear();
    // Keys are sent one by one because setText would bypass the check made while typing.
    typeKeys(platform->txtClss, QStringLiteral("ab"));
    EXPECT_EQ(platform->txtClss->text(), QString());
    EXPECT_TRUE(classes().isEmpty());
    EXPECT_EQ(model().storedRowCount(), 16);

    // Hiding a column from its heading's menu; the sort items do nothing.
    platform->headerColumn = 2;
    // The handler takes its column from headerColumn, set just above in place of a click on the
    // heading.
    platform->mnu_Hidefield_Click();
    EXPECT_FALSE(model().column(2).visible);
    QStringList items;
    for (QAction *a : platform->pop_menu->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({"升序排列", "降序排列", "", "隐藏字段", "显示字段"}));
}

TEST_F(Platform, TheArtsAndScienceKindDiffersInCaptionButtonOrderAndTip)
{
    open(frmGeneraldic::Kind::Wenli);
    EXPECT_EQ(platform->windowTitle(), QStringLiteral("文理分班"));
    EXPECT_TRUE(platform->cmdChangCls->toolTip().isEmpty());
    EXPECT_EQ(platform->cmdRestore->objectName(), QStringLiteral("CmdRestoreScore"));
    QStringList order;
    // The order is read from the layout that holds cmdQuit. Each item there has to be a push
    // button, since the result of the cast is used at once.
    auto *row = platform->cmdQuit->parentWidget()->layout();
    for (int i = 0; i < row->count(); ++i)
        order << qobject_cast<QPushButton *>(row->itemAt(i)->widget())->text();
    EXPECT_EQ(order, QStringList({"平衡分班", "进度分班", "班级调整", "恢复备份", "重新编号", "返回系统"}));
}

TEST_F(Platform, RefusesADivisionUntilTheSourceIsRight)
{
    open();
    struct Case {
        DicSource source; // empty fields are left unchosen
        QString message;
    } cases[] = {
        {{}, QStringLiteral("请选定源年级!")},
        // The grade has scores, of 下学期: the exam is what is missing.
        {{souYear, QStringLiteral("上学期"), souGrade, {}},
         QStringLiteral("请您选定源成绩数据！\r\n") + souYear + QStringLiteral("上学期") + souGrade
             + QStringLiteral("没有成绩,请另选源学年或源学期.")},
        {{year, QStringLiteral("下学期"), grade, {}}, grade + QStringLiteral("的成绩数据还未输入！您要输入或导入该年级的成绩.")},
        {source, QString()},
    };
    for (const Case &c : cases) {
        // The first case has no grade and picks nothing, so it must stay first: the boxes keep
        // their choices from one case to the next.
        if (!c.source.grade.isEmpty()) {
            pick(platform->CmbSouXL, c.source.year);
            pick(platform->CmbXueqi, c.source.xueqi);
            pick(platform->CmbSouNJ, c.source.grade);
        }
        // Cleared for each case, so that a case expecting no message cannot pass or fail on the
        // one before it.
        ui.messages.clear();
        EXPECT_EQ(platform->checkDicInput(), c.message.isEmpty());
        EXPECT_EQ(ui.last(), c.message);
    }
    // The loop never picks an exam, yet the title ends with 期末考: the platform has settled on the
    // exam by itself once year, term and grade matched.
    EXPECT_EQ(platform->fraSouDataCaption->title(),
              QStringLiteral("源成绩数据：") + souYear + QStringLiteral("下学期") + souGrade + QStringLiteral("期末考"));

    // The destination's own year and grade: only its division rows serve.
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 3));
    // The division just run left 分班成绩 rows for the destination under 上学期. This adds a 期末考 beside
    // them, so both types can be picked for the same year and grade.
    addScore(40, QStringLiteral("男"), 50, {{"Year", year}, {"Grade", g}, {"XueQi", QStringLiteral("上学期")}});
    pick(platform->CmbSouXL, year);
    pick(platform->CmbXueqi, QStringLiteral("上学期"));
    pick(platform->CmbSouNJ, grade);
    pick(platform->CmbTestt, QStringLiteral("期末考"));
    EXPECT_FALSE(platform->checkDicInput());
    EXPECT_EQ(ui.last(), QStringLiteral("在同一学年下 \"源年级\" 和 \"目的年级\" 相同时,\r\n源成绩类型应为 \"分班成绩\" 才能分班."));
    // Nothing but the exam type changes here, which shows that the type alone decided the refusal
    // above.
    pick(platform->CmbTestt, QStringLiteral("分班成绩"));
    EXPECT_TRUE(platform->checkDicInput());
}

TEST_F(Platform, ANewRowTakesTheClassYearGradeAndAStudentID)
{
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN]"));
    addRoll(1, {{"cls", 2}, {"num", 1}});
    open();
    // One roll row in class 2 gives a count of 2, so the count follows the highest class number
    // and not how many classes have students.
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("2"));
    pickClass(QStringLiteral("2班"));
    platform->grid_OnAddNew();
    EXPECT_TRUE(ui.messages.empty());
    // The line after the stored rows is the one for a new row. The class is not typed here; the
    // check below finds the picked class 2 filled in.
    int line = model().storedRowCount();
    ASSERT_TRUE(model().setData(model().index(line, 1), 5, Qt::EditRole));
    ASSERT_TRUE(model().setData(model().index(line, 2), QStringLiteral("新同学"), Qt::EditRole));
    ASSERT_TRUE(model().commitRow());
    const auto r = gDB.rows(QStringLiteral("SELECT [Year],[Grade],[cls],[ID] FROM [tXNCN] WHERE [StName]='新同学'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toString(), year);
    EXPECT_EQ(r[0][1].toInt(), g);
    EXPECT_EQ(r[0][2].toInt(), 2);
    // Saving the roll row also writes a student record, and both carry the same ID.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [stname] FROM [tStu] WHERE [Id]=?"), {r[0][3]}).toString(),
              QStringLiteral("新同学"));

    // Under "所有班级" the class is left for the user to type; without it
    // neither the roll row nor the student's record is written.
    pickClass(QStringLiteral("所有班级"));
    line = model().storedRowCount();
    // Counted before the refused row, so that a student record left behind by it would show.
    const int students = count(QStringLiteral("SELECT COUNT(*) FROM [tStu]"));
    ASSERT_TRUE(model().setData(model().index(line, 1), 7, Qt::EditRole));
    ASSERT_TRUE(model().setData(model().index(line, 2), QStringLiteral("插班生"), Qt::EditRole));
    EXPECT_FALSE(model().commitRow());
    EXPECT_EQ(ui.last(), QStringLiteral("请您输入班级(正整数),当前记录才能被自动保存"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [StName]='插班生'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tStu]")), students);
    // The line is worked out again and all fields typed anew, so the row does not rest on anything
    // kept from the refused one.
    line = model().storedRowCount();
    ASSERT_TRUE(model().setData(model().index(line, 0), 3, Qt::EditRole));
    ASSERT_TRUE(model().setData(model().index(line, 1), 7, Qt::EditRole));
    ASSERT_TRUE(model().setData(model().index(line, 2), QStringLiteral("插班生"), Qt::EditRole));
    ASSERT_TRUE(model().commitRow());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [StName]='插班生' AND [cls]=3 AND [num]=7")), 1);

    // A new row without a grade or a class count is only told about.
    platform->txtClss->setText(QString());
    platform->show();
    // The new-row line is the last one of the model and is not among the stored rows.
    const int newLine = model().rowCount() - 1;
    ASSERT_TRUE(model().isNewRowLine(newLine));
    platform->grid->setCurrentCell(newLine, 2);
    // Editing through the view, where earlier steps called the handler directly, shows that
    // starting to type is what brings up the message.
    platform->grid->view()->edit(model().index(newLine, 2));
    // Lets anything the edit has queued run before the message is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.last(), QStringLiteral("请您输入班级总数!"));
    platform->cmbNj->setCurrentIndex(-1);
    platform->grid_OnAddNew();
    EXPECT_EQ(ui.last(), QStringLiteral("请您选择年级!"));

    // Closing deletes the rows still without a year.
    addRoll(90, {{"Year", QStringLiteral("空白记录")}});
    // addRoll has just put in a row with 空白记录 as its year; this marker is what closing the window
    // goes by.
    platform->reject();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]='空白记录'")), 0);
}

TEST_F(Platform, RestoreAsksAndBringsBackTheRollOfBeforeTheDivision)
{
    open();
    ui.answers = {MsgResult::Yes};
    platform->cmdRestore_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("系统中没有存储分班前最近一次的学生信息,\r\n您无法通过该方法进行恢复!\r\n"
                                        "(但您可通过菜单\"系统\"－>\"高级功能\"里实现)"));
    // Taken before any division, when nothing is there to restore yet. The division below is run
    // by a direct call, so the copy for the restore comes from balanceDic and not from a dialog.
    const QStringList before = roll();
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 2));
    ASSERT_NE(roll(), before);

    ui.answers = {MsgResult::No};
    platform->cmdRestore_Click();
    // After a No the question is the last message; no result follows it.
    EXPECT_EQ(ui.messages.back().text, restoreQuestion(year, grade));
    EXPECT_NE(roll(), before);
    ui.answers = {MsgResult::Yes};
    platform->cmdRestore_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("您以经成功恢复 [ 2024~2025学年初二年] \r\n分班前最近一次的学生信息!"));
    EXPECT_EQ(roll(), before);
    // The division had made two classes; the count is back at three because the window reloads
    // after the restore.
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("3"));

    platform->cmbNj->setCurrentIndex(-1);
    platform->cmdRestore_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("请您指定目的年级以便恢复分班前最近一次的学生信息"));
}

TEST_F(Platform, BalanceDialogCleansItsCountAndRunsWithTheTextsTheUserSees)
{
    // With no roll the platform has no class count to pass on, which brings out the dialog's own
    // default of 10.
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN]"));
    open();
    chooseSource(source);
    frmBalanceDic dialog(*platform);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("平衡分班"));
    EXPECT_EQ(dialog.txtClss->text(), QStringLiteral("10")); // the platform has none
    EXPECT_EQ(dialog.lblFenbantips->text(), year + grade + QStringLiteral("平衡分班"));
    EXPECT_EQ(dialog.lblSouTips->text(), QStringLiteral("分班的源成绩数据为:") + souYear + QStringLiteral("下学期") + souGrade
                                             + QStringLiteral("期末考"));
    // Typed key by key and then left: the whole part of a number; a
    // negative count stays for the run to refuse, never made positive.
    for (const auto &[typed, kept] : {std::pair{"12a", "12"}, {"3.9", "3"}, {"-2.5", "-2.5"}, {"x", ""}}) {
        dialog.txtClss->clear();
        typeKeys(dialog.txtClss, QString::fromUtf8(typed));
        // The dialog is never shown and cannot lose the focus by itself, so the event that sets
        // off the cleaning is sent by hand.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(dialog.txtClss, &out);
        EXPECT_EQ(dialog.txtClss->text(), QString::fromUtf8(kept)) << typed;
    }
    // Method 1 numbers by total alone, so the choice of which sex comes first has no meaning and
    // is disabled.
    dialog.seat.optMethod[1]->setChecked(true);
    EXPECT_FALSE(dialog.seat.frmSex->isEnabled());
    dialog.seat.optMethod[0]->setChecked(true);
    EXPECT_TRUE(dialog.seat.frmSex->isEnabled());

    // No subject; then a count of 0: refused before the question, nothing
    // written, not even the parameters.
    dialog.CmdDic_Click();
    // The count is empty at this point, left so by the last typed case, and yet the missing
    // subject is what gets told.
    EXPECT_EQ(ui.last(), QStringLiteral("请选定科目以便求总分!"));
    tick(dialog.lstSubs, {QStringLiteral("语文"), QStringLiteral("数学")});
    EXPECT_EQ(dialog.lblZF->text(), QStringLiteral("总分为=语文+数学"));
    dialog.txtClss->setText(QStringLiteral("0"));
    ui.messages.clear();
    dialog.CmdDic_Click();
    // Exactly one message means that the question was not asked before the refusal.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.last(), QStringLiteral("班级总数至少为1,请您重新输入班级总数!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);
    dialog.txtClss->setText(QStringLiteral("-2"));
    ui.messages.clear();
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("“班级总数”不能是负数(填的是“-2”)，请重新输入!")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);

    // An empty count runs as 10; No changes nothing.
    dialog.txtClss->setText(QString());
    ui.answers = {MsgResult::No};
    dialog.CmdDic_Click();
    // The 10 is written into the box before the question, so it stays there even though the answer
    // was No.
    EXPECT_EQ(dialog.txtClss->text(), QStringLiteral("10"));
    EXPECT_EQ(ui.last(), QStringLiteral("您将对2024~2025学年初二年进行平衡分班,\r\n 该操作将用新的分班的信息取代旧信息!\r\n"
                                        "您确定要分班？\r\n(如果分班失败您可以按<恢复按钮>恢复)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);

    dialog.txtClss->setText(QStringLiteral("4"));
    ui.answers = {MsgResult::Yes};
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("2024~2025学年初二年平衡分班成功操作！成绩数据存在:\r\n"
                                        "<2024~2025学年初二年 上学期 分班成绩>."));
    // The platform shows the new roll.
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("4"));
    EXPECT_EQ(model().storedRowCount(), count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1")));
    // The roll was emptied at the start, so its sixteen rows were all built from the source
    // scores.
    EXPECT_EQ(roll().size(), 16);
}

TEST_F(Platform, AFailedRunSaysWhyAndChangesNothing)
{
    // 天文 is added to the list of subjects and nowhere else. It can be ticked, but the test gives
    // no student a mark in it, and the run has to fail after the question.
    gDB.exec(QStringLiteral("INSERT INTO [tsubs]([Subject],[iVisible],[isNew]) VALUES ('天文',1,0)"));
    open();
    chooseSource(source);
    // The full dump is kept, not just class and seat, so that a change to any column or to the row
    // order would be noticed.
    const QStringList before = dump(QStringLiteral("tXNCN"));
    frmBalanceDic dialog(*platform);
    tick(dialog.lstSubs, {QStringLiteral("天文")});
    ui.answers = {MsgResult::Yes};
    dialog.CmdDic_Click();
    EXPECT_TRUE(ui.last().startsWith(QStringLiteral("分班失败，数据没有任何改动。\r\n原因：")));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    // Nothing was changed, so the message must not send the user to the restore button.
    EXPECT_FALSE(ui.last().contains(QStringLiteral("恢复")));
    EXPECT_EQ(dump(QStringLiteral("tXNCN")), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);
}

TEST_F(Platform, TwoSpeedDialogNeedsAFirstClassAndAnOtherOne)
{
    open();
    chooseSource(source);
    frmProgressDic dialog(*platform);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("进度分班(双进度班)"));
    EXPECT_EQ(dialog.lblFenbantips->text(), year + grade + QStringLiteral("进度分班(双进度)"));
    EXPECT_EQ(dialog.txtClss->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.lstClss->items(), QStringList({"1班", "2班", "3班"}));
    tick(dialog.lstSubs, {QStringLiteral("语文")});
    tick(dialog.lstClss, {QStringLiteral("1班")});
    // A change of the count lists the classes again, unticked.
    dialog.txtClss->setText(QStringLiteral("4"));
    // Listing the classes again drops the tick set on 1班, and the next run is refused for want of
    // a first class.
    EXPECT_EQ(dialog.lstClss->items(), QStringList({"1班", "2班", "3班", "4班"}));
    EXPECT_TRUE(dialog.lstClss->ticked().isEmpty());
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("请指定第一进度班!(打勾)."));
    // With every class ticked none is left for the second group, so the run is refused from this
    // side too.
    dialog.lstClss->setAllTicked(true);
    ui.messages.clear();
    dialog.CmdDic_Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.last(), QStringLiteral("请至少留一个班级不打勾,作为第二进度班!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);

    // Class 2 and not class 1 is ticked, so the check below fails if the first group simply goes
    // to the first class.
    tick(dialog.lstClss, {QStringLiteral("2班")});
    ui.answers = {MsgResult::Yes};
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text,
              QStringLiteral("您将对2024~2025学年初二年进行双进度分班,\r\n 该操作将用新的分班的信息取代旧信息!\r\n"
                             "您确定要分班?\r\n(如果分班失败您可以按<恢复按钮>恢复)"));
    EXPECT_EQ(ui.last(), QStringLiteral("2024~2025学年初二年进度分班成功操作！成绩数据存在:\r\n"
                                        "<2024~2025学年初二年 上学期 分班成绩>."));
    // 16 of 4 classes, one first: the best four (boys 1..4) in class 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=2 AND [ID]<=4 AND [First]=1")), 4);
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("4"));
}

TEST_F(Platform, RenumberingRefusesThenNumbersAndReloadsItsOpener)
{
    ASSERT_TRUE(balanceDic(year, grade, source, options(), 2));
    open();
    frmNumAgain dialog(platform.get());
    // The opener marks itself by this tag. Here "2" goes with a General platform, while the label
    // swap further down reloads a Wenli one under the same value.
    dialog.Tag = QStringLiteral("2");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("重新编号"));
    // No grade at first: the list is empty.
    EXPECT_TRUE(dialog.lstClss->items().isEmpty());
    dialog.cmdNumAgain_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("请选定年级!"));
    pick(dialog.CmbXL, year);
    pick(dialog.cmbNj, grade);
    // Picking the grade lists its classes with all of them ticked, so the ticks have to be taken
    // away to reach the next refusal.
    EXPECT_EQ(dialog.lstClss->ticked(), QStringList({"1班", "2班"}));
    dialog.lstClss->setAllTicked(false);
    dialog.cmdNumAgain_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("请选定班级!"));

    // Seat 30 by hand in the roll; the platform shows class 1.
    gDB.exec(QStringLiteral("UPDATE [tXNCN] SET [num]=30 WHERE [ID]=1"));
    tick(dialog.lstClss, {QStringLiteral("1班")});
    // The division seated boys first; asking for girls first makes the new numbers differ from the
    // old ones.
    dialog.seat.optSex[1]->setChecked(true); // girls first
    ui.answers = {MsgResult::Yes};
    dialog.cmdNumAgain_Click();
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text, QStringLiteral("您确定要重新编号么?"));
    EXPECT_EQ(ui.last(), QStringLiteral("重新编号成功操作!"));
    // Class 1's first seat is now its best girl (student 12).
    EXPECT_EQ(count(QStringLiteral("SELECT [ID] FROM [tXNCN] WHERE [cls]=1 AND [num]=1")), 12);
    // The platform was opened before the renumbering, so finding student 12 on its first line
    // proves the reload.
    EXPECT_EQ(model().text(0, 13), QStringLiteral("12"));
}

// The fixture's students in two streams: IDs 1..5 and 11..13 science,
// 6..10 and 14..16 arts.
void splitStreams()
{
    // LiKe is 1 for science and 0 for arts. Each stream gets five boys and three girls, eight
    // students, which the checks on class sizes use. Only the source scores are marked, not the
    // roll.
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [LiKe]=CASE WHEN [ID] IN (6,7,8,9,10,14,15,16) THEN 0 ELSE 1 END"));
}

TEST_F(Platform, ArtsAndScienceBalanceRefusesInOrderThenRuns)
{
    splitStreams();
    // Without a roll the dialog falls back to ten classes, as its class list shows below.
    gDB.exec(QStringLiteral("DELETE FROM [tXNCN]"));
    open(frmGeneraldic::Kind::Wenli);
    chooseSource(source);
    frmWenliBalanceDic dialog(*platform);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文理平衡分班"));
    EXPECT_EQ(dialog.lblFenbantips->text(), year + grade + QStringLiteral("文理平衡分班"));
    EXPECT_EQ(dialog.lstClss->items().size(), 10);
    tick(dialog.lstLikeSubs, {QStringLiteral("语文"), QStringLiteral("数学")});
    EXPECT_EQ(dialog.lblLikeZF->text(), QStringLiteral("理科总分=语文+数学"));

    // The refusals, each before the question and with nothing written.
    struct Step {
        // Each step changes the ticks left by the one before, so the steps must keep this order:
        // arts subjects missing, science subjects missing, no science class, and then no arts
        // class.
        std::function<void()> before;
        QString text;
        MsgIcon icon;
    } const steps[] = {
        {[] {}, QStringLiteral("请选定 '文科科目' 以便求 '文科总分'!"), MsgIcon::Information},
        {[&] {
             tick(dialog.lstLikeSubs, {});
             tick(dialog.lstWenkeSubs, {QStringLiteral("语文")});
         },
         QStringLiteral("请指定 '理科科目' 以便求 '理科总分'"), MsgIcon::None},
        {[&] { tick(dialog.lstLikeSubs, {QStringLiteral("语文")}); }, QStringLiteral("请指定 理科班！(打勾的为 理科班)"),
         MsgIcon::Information},
        {[&] { dialog.lstClss->setAllTicked(true); }, wenliNoArtsClassText(), MsgIcon::Information},
    };
    for (const Step &s : steps) {
        s.before();
        ui.messages.clear();
        dialog.CmdDic_Click();
        // One message and no more: the refusal, without a question before it.
        ASSERT_EQ(ui.messages.size(), 1u) << s.text.toStdString();
        EXPECT_EQ(ui.last(), s.text);
        EXPECT_EQ(ui.messages.back().icon, s.icon);
        EXPECT_EQ(ui.messages.back().buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(ui.messages.back().title, messageTitle());
    EXPECT_EQ(dialog.lblWenkeZF->text(), QStringLiteral("文科总分=语文"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);
    // A change of the count takes the ticks away.
    dialog.txtClss->setText(QStringLiteral("3"));
    EXPECT_EQ(dialog.lstClss->items(), QStringList({"1班", "2班", "3班"}));
    EXPECT_TRUE(dialog.lstClss->ticked().isEmpty());

    // Ticked classes are science and the rest are arts, so 1 and 3 leave class 2 to the arts
    // stream.
    tick(dialog.lstClss, {QStringLiteral("1班"), QStringLiteral("3班")});
    ui.answers = {MsgResult::Yes};
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text,
              QStringLiteral("您将对2024~2025学年初二年进行文理平衡分班,\r\n 该操作将用新的分班的信息取代旧信息!\r\n"
                             "您确定要分班!\r\n(如果分班失败您可以按<恢复按钮>恢复)"));
    EXPECT_EQ(ui.last(), QStringLiteral("2024~2025学年初二年文理平衡分班成功操作！成绩数据存在:\r\n"
                                        "<2024~2025学年初二年 上学期 分班成绩>."));
    // All eight arts students have to be in class 2, and the eight science students share classes
    // 1 and 3, so neither stream may leak into the other's classes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=2 AND [LiKe]=0")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls] IN (1,3) AND [LiKe]=1")), 8);
    // The one ticked subject is stored with a plus sign in front.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [subsEX] FROM [TdicT]")).toString(), QStringLiteral("+语文"));
    // The platform shows the new roll.
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("3"));
}

TEST_F(Platform, ArtsAndScienceTwoSpeedRebuildsItsFirstListsOnAClick)
{
    splitStreams();
    open(frmGeneraldic::Kind::Wenli);
    chooseSource(source);
    frmWenliProgressDic dialog(*platform);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文理进度分班(双进度)"));
    // The three classes come from the roll, which this test keeps.
    EXPECT_EQ(dialog.lstClss->items(), QStringList({"1班", "2班", "3班"}));
    EXPECT_EQ(dialog.lstLikeFirstCls->count(), 0);
    tick(dialog.lstLikeSubs, {QStringLiteral("语文")});
    tick(dialog.lstWenkeSubs, {QStringLiteral("语文")});
    tick(dialog.lstClss, {QStringLiteral("2班")});
    // The tick splits the classes: ticked ones are offered as first-progress classes for science,
    // the others for arts.
    EXPECT_EQ(dialog.lstLikeFirstCls->items(), QStringList({"2班"}));
    EXPECT_EQ(dialog.lstWenkeFirstcls->items(), QStringList({"1班", "3班"}));
    tick(dialog.lstWenkeFirstcls, {QStringLiteral("3班")});
    // Another tick clears the first-progress ticks; a new count does not
    // touch the first-progress lists.
    tick(dialog.lstClss, {QStringLiteral("1班"), QStringLiteral("2班")});
    // The new tick moves 1班 from the arts list to the science list, and 3班 loses the tick it was
    // given above.
    EXPECT_EQ(dialog.lstLikeFirstCls->items(), QStringList({"1班", "2班"}));
    EXPECT_TRUE(dialog.lstWenkeFirstcls->ticked().isEmpty());
    dialog.txtClss->setText(QStringLiteral("4"));
    EXPECT_EQ(dialog.lstLikeFirstCls->items(), QStringList({"1班", "2班"}));
    // The new count emptied the ticks of the class list. Ticking again rebuilds both
    // first-progress lists for four classes, with 3班 and 4班 on the arts side.
    tick(dialog.lstClss, {QStringLiteral("1班"), QStringLiteral("2班")});

    // The entries build on each other's ticks and must stay in order. wenliAllFirstText takes true
    // for science and false for arts.
    const std::pair<std::function<void()>, QString> refusals[] = {
        {[] {}, QStringLiteral("请至少指定一个理科第一进度班！")},
        {[&] { tick(dialog.lstLikeFirstCls, {QStringLiteral("1班")}); }, QStringLiteral("请至少指定一个文科第一进度班！")},
        {[&] { dialog.lstWenkeFirstcls->setAllTicked(true); }, wenliAllFirstText(false)},
        {[&] {
             // The arts side is put right first, so that the science side is the only thing left
             // to refuse.
             tick(dialog.lstWenkeFirstcls, {QStringLiteral("3班")});
             dialog.lstLikeFirstCls->setAllTicked(true);
         },
         wenliAllFirstText(true)},
    };
    for (const auto &[before, text] : refusals) {
        before();
        ui.messages.clear();
        dialog.CmdDic_Click();
        ASSERT_EQ(ui.messages.size(), 1u) << text.toStdString();
        EXPECT_EQ(ui.last(), text);
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    }
    // Every class science: no arts class to make first-progress.
    dialog.lstClss->setAllTicked(true);
    // Science is given a valid first class again, which leaves the empty arts list as the reason
    // for the refusal.
    tick(dialog.lstLikeFirstCls, {QStringLiteral("1班")});
    EXPECT_EQ(dialog.lstWenkeFirstcls->count(), 0);
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("请至少指定一个文科第一进度班！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [TdicT]")), 0);

    // Changing the class ticks clears the first-progress ticks, so these are set after the classes
    // and not before.
    tick(dialog.lstClss, {QStringLiteral("1班"), QStringLiteral("2班")});
    tick(dialog.lstLikeFirstCls, {QStringLiteral("2班")});
    tick(dialog.lstWenkeFirstcls, {QStringLiteral("4班")});
    ui.answers = {MsgResult::Yes};
    dialog.CmdDic_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("2024~2025学年初二年文理进度分班(双进度)成功操作！成绩数据存在:\r\n"
                                        "<2024~2025学年初二年 上学期 分班成绩>."));
    // Eight science students, half of them first-progress in class 2: the
    // best four by 语文, boys 1..4.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=2 AND [First]=1 AND [ID]<=4")), 4);
    // Eight arts students over two classes, one of them first-progress, put 8 * 1 / (1 + 1) = 4
    // into class 4.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=4 AND [First]=1 AND [LiKe]=0")), 4);
    EXPECT_EQ(platform->txtClss->text(), QStringLiteral("4"));
}

TEST_F(Platform, TheLabelSwapIsPreparedByItsOpenerAndReloadsItByTag)
{
    open(frmGeneraldic::Kind::Wenli);
    pickClass(QStringLiteral("1班"));
    frmChangeClsLbl dialog(platform.get());
    // The platform fills in the caption, the year and both class boxes, so the dialog cannot be
    // used before this call.
    platform->showChangeClsLbl(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("交换班级标签--") + year + grade);
    EXPECT_EQ(dialog.fraCaption->title(), grade);
    EXPECT_EQ(dialog.txtXL->text(), year);
    // isHidden is true only for a widget hidden on purpose. Asking isVisible would prove nothing
    // for a child of a dialog that is not on screen.
    EXPECT_TRUE(dialog.txtXL->isHidden());
    EXPECT_EQ(dialog.cmbSouCls->count(), 3);
    EXPECT_EQ(dialog.cmbDesCls->itemText(2), QStringLiteral("3班"));
    EXPECT_TRUE(dialog.cmbSouCls->currentText().isEmpty());

    // Empty or equal choices: nothing at all.
    dialog.CmdChange_Click();
    // The same class on both sides counts as no choice, so not even the question appears.
    dialog.cmbSouCls->setCurrentIndex(0);
    dialog.cmbDesCls->setCurrentIndex(0);
    dialog.CmdChange_Click();
    EXPECT_TRUE(ui.messages.empty());

    // Class 1 holds IDs 3, 6, 9, 12, 15; tag "1" reloads no arts/science platform.
    const auto grid = [&] { return model().storedRowCount(); };
    // Index 0 is class 1 and index 1 is class 2. Student 3 starts in class 1 and shows by its
    // class whether a swap took place.
    dialog.cmbDesCls->setCurrentIndex(1);
    dialog.Tag = QStringLiteral("1");
    ui.answers = {MsgResult::No};
    dialog.CmdChange_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("您确定要调整班级的标签?"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::None);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1 AND [ID]=3")), 1);
    ui.answers = {MsgResult::Yes};
    dialog.CmdChange_Click();
    EXPECT_EQ(ui.last(), QStringLiteral("班级标签调整成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=2 AND [ID]=3")), 1);
    // After the swap class 1 has the six students of the old class 2, so a reload would show 6
    // here and not 5.
    EXPECT_EQ(grid(), 5); // the old class 1 still shown
    // The choices are still the same, so a second swap undoes the first, and student 3 is expected
    // back in class 1.
    dialog.Tag = QStringLiteral("2");
    ui.answers = {MsgResult::Yes};
    dialog.CmdChange_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1 AND [ID]=3")), 1);
    platform->lstClss->setCurrentRow(1);
    // The grid is compared with the table, where class 2 has its six students again, so stale rows
    // from before the swap would show.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=2")), grid());

    // A failure is told with its cause, and the dialog stays.
    gDB.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON tXNCN BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger makes any update of the roll fail, so the run breaks inside the database after
    // the user has agreed.
    ui.answers = {MsgResult::Yes};
    dialog.CmdChange_Click();
    EXPECT_TRUE(ui.last().startsWith(QStringLiteral("班级标签调整失败，数据没有任何改动。")));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    gDB.exec(QStringLiteral("DROP TRIGGER refuse"));
    // A swap that had gone through would have moved student 3 to class 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [cls]=1 AND [ID]=3")), 1);
}

} // namespace
