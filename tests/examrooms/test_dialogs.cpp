// The room parameters, room-count and arrangement dialogs, driven as a user
// would, offscreen.

#include "QtApp.h"
#include "RoomsFixture.h"
#include "WriteRightsSupport.h"

#include "examrooms/frmCalKSNums.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/frmlstSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Fixture for the dialog tests. They set the widgets' values, click the buttons and then compare
// the recorded messages and the database. Replies to questions and file choices are put into
// ui.answers and ui.files before the click that needs them, since the click returns only when the
// whole action is over.
struct Dialogs : RoomsFixture {
    void SetUp() override
    {
        RoomsFixture::SetUp();
        // Qt needs its application object before the first widget is made, so this precedes the
        // building of a dialog in a test.
        qtApp();
    }
    // The arrangement dialog on the fixture's exam and grade.
    std::unique_ptr<frmKaoShiBianPai> arrangement(bool chooseGrade = true)
    {
        // With chooseGrade false the grade box stays as the dialog opened it, which the
        // missing-grade check relies on.
        auto d = std::make_unique<frmKaoShiBianPai>();
        pick(d->CmbYear, year);
        pick(d->CmbXueqi, xueqi);
        pick(d->cmbTesttype, testt);
        if (chooseGrade)
            pick(d->cmbNj, grade);
        return d;
    }
    std::unique_ptr<frmKaoShiCanShu> rooms()
    {
        // No grade is picked here, so a test sees the grade that the dialog chose by itself.
        auto d = std::make_unique<frmKaoShiCanShu>();
        pick(d->CmbYear, year);
        pick(d->CmbXueqi, xueqi);
        pick(d->cmbTesttype, testt);
        return d;
    }
    // The exam's rooms, every field the workbook carries.
    QString examRooms()
    {
        // One line per room, so the number of line ends is the number of rooms. NULL is written as
        // <null> to keep it apart from an empty text, and the order by number makes two dumps
        // comparable even if the rows were stored in another order.
        QString out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [index],KaoShiName,KaoShiPaiLie,KaoShiDiDian,Grade "
                                                             "FROM tKaoShiCanShu WHERE Year=? AND XueQi=? AND TestT=? "
                                                             "ORDER BY [index]"),
                                              {year, xueqi, testt})) {
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
    QStringList roomRows()
    {
        // The short form for checking number, name and layout. Unlike examRooms(), it shows NULL
        // and empty text alike.
        QStringList out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [index],KaoShiName,KaoShiPaiLie FROM tKaoShiCanShu "
                                                             "WHERE Year=? AND XueQi=? AND TestT=? ORDER BY [index]"),
                                              {year, xueqi, testt}))
            out << r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') + r[2].toString();
        return out;
    }
};

// The arrangement reads its class count and its top-N box by the one
// number rule: an empty class count is no 0, a top N that does not read
// whole is no number; each is refused by name and nothing is arranged.
TEST_F(Dialogs, TheArrangementRefusesABoxThatHoldsNoNumber)
{
    // A valid class and room are set up so that the bad box is the one reason left for a refusal.
    // The class count is tried under method 0 and the top N under method 2. 40000 is a proper
    // number but above 32767, the largest value of a signed 16-bit integer.
    addClass(1, 3);
    addRoom(1);
    auto d = arrangement();
    const struct {
        int method;
        QLineEdit *box;
        const char *typed, *told;
    } cases[] = {
        {0, d->TxtCls, "", "“班级数”不能为空，请填上数字!"},
        {0, d->TxtCls, "-85", "“班级数”不能是负数(填的是“-85”)，请重新输入!"},
        {0, d->TxtCls, "2.7", "“班级数”须填整数，“2.7”不是整数，请重新输入!"},
        {2, d->txtQianNMing, "", "“随机编排前几名”不能为空，请填上数字!"},
        {2, d->txtQianNMing, "85abc", "“随机编排前几名”须填数字，“85abc”不是数字，请重新输入!"},
        {2, d->txtQianNMing, "1e3", "“随机编排前几名”须填数字，“1e3”不是数字，请重新输入!"},
        {2, d->txtQianNMing, "40000", "“随机编排前几名”不能大于32767(填的是“40000”)，请重新输入!"},
    };
    for (const auto &c : cases) {
        d->optMethod[size_t(c.method)]->setChecked(true);
        // The good text is kept and put back after each case; otherwise a bad class count would
        // still be there when the top-N cases run and could be refused in their place.
        const QString kept = c.box->text();
        // setText() puts the whole text in at once. Typed key by key, a letter would not get this
        // far: in another test below, typing 12a leaves 12.
        c.box->setText(QString::fromUtf8(c.typed));
        // Cleared for each case so that the comparison proves exactly one message, not just that
        // the right one came last.
        ui.messages.clear();
        const QByteArray before = databaseHash();
        d->CmdBianPai->click();
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.told)}) << c.typed;
        EXPECT_EQ(databaseHash(), before) << c.typed;
        c.box->setText(kept);
    }
}

TEST_F(Dialogs, TheDefaultRunGroupsEveryClassAndInterleavesThem)
{
    // Two classes of three in one room show the order: the group 1,2 is seated by number and then
    // class, so both number 1s come first, then both number 2s. Seating class by class would give
    // 1001, 1002, 1003 instead.
    addClass(1, 3);
    addClass(2, 3);
    addRoom(1);
    auto d = arrangement();
    EXPECT_EQ(d->txtTitle->text(), year + xueqi + testt + grade + QStringLiteral("考室编排表"));
    EXPECT_EQ(d->lstCls->items(), (QStringList{QStringLiteral("1班"), QStringLiteral("2班")}));
    EXPECT_EQ(d->lstCls->ticked().size(), 2);
    EXPECT_EQ(d->TxtCls->text(), QStringLiteral("2"));
    EXPECT_TRUE(d->txtClsFenZu->text().isEmpty());
    EXPECT_EQ(d->cmbNjOne->count(), 1);
    EXPECT_EQ(d->CmbSinNj->currentText(), grade);

    // The grouping box is still empty here. The click turns the ticked classes into the group 1,2,
    // writes it into the box and takes the classes out of the list.
    d->CmdBianPai->click();
    EXPECT_EQ(d->txtClsFenZu->text(), QStringLiteral("1,2"));
    EXPECT_EQ(d->lstCls->count(), 0);
    EXPECT_EQ(roomList(1), (QList<int>{1001, 2001, 1002, 2002, 1003, 2003}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("考室编排成功!")});
    EXPECT_TRUE(d->Pro->isHidden());

    // Rooms too few: the second message, with its two lines.
    addClass(3, 40);
    // The refresh brings the new class into the dialog, and unticking the grouping lets the run
    // take the whole grade. 3 + 3 + 40 students for 30 seats leave 16 over.
    d->CmdRefresh->click();
    d->ChkClsFenZu->setChecked(false);
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("考室编排成功！但还有16个学生尚未编入考室！\r\n请您到考室参数里适当增加考室!"));
}

// The default grouping seats a student without a class as it seats one of
// class 0: "0班" is listed for him too, whether or not a student is stored
// with class 0. A grouping that leaves his class out says so, and does not
// send the user to add rooms while seats are free.
TEST_F(Dialogs, TheDefaultGroupingSeatsAStudentWithoutAClass)
{
    addClass(1, 3);
    addClass(2, 3);
    // The NULL class is the point of this student. Nobody is stored with class 0, so the 0班 in the
    // list below can come only from him.
    addStudent(9002, QVariant(), 4); // no class
    addRoom(1);
    auto d = arrangement();
    EXPECT_EQ(d->lstCls->items(), (QStringList{QStringLiteral("0班"), QStringLiteral("1班"), QStringLiteral("2班")}));
    d->CmdBianPai->click();
    EXPECT_EQ(d->txtClsFenZu->text(), QStringLiteral("0,1,2"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("考室编排成功!")});
    // Only the room part of "room/seat" is compared; which seat he gets is left open.
    EXPECT_EQ(place(9002).section(QLatin1Char('/'), 0, 0), QStringLiteral("1"));

    // Seven students fit easily into the room, so the one left over is due to the grouping. The
    // message therefore names class 0 and does not ask for more rooms.
    d->txtClsFenZu->setText(QStringLiteral("1,2"));
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("考室编排成功！但还有1个学生尚未编入考室！\r\n他们的班级（0班）不在班级分组里，"
                                        "请您把这些班级加进班级分组，或者不选班级分组!"));
    EXPECT_EQ(place(9002), QStringLiteral("-"));
}

TEST_F(Dialogs, ChecksRefuseBeforeAnythingRuns)
{
    addClass(1, 3);
    addRoom(1);
    // An arrangement is stored first, so that a refused run which had already cleared the table
    // would show up in the comparison at the end.
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    const QString before = dump(QStringLiteral("tKaoShiBianPai"));
    bool shown = false;

    // No grade.
    auto d = arrangement(false);
    QObject::connect(d->Pro, &QProgressBar::valueChanged, [&] { shown = shown || d->Pro->isVisible(); });
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请您指定年级!"));

    // Method 3 with the same grade of the same school year.
    pick(d->cmbNj, grade);
    // The grade chosen above stays in place, so the run passes the first check and reaches the
    // comparison of the two grades.
    d->optMethod[3]->click();
    pick(d->CmbNjTwo, grade);
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("同一学年下,年级一和年级二不能相同!"));

    // Method 2 with N empty: the box is named.
    d->optMethod[2]->click();
    d->txtQianNMing->setText(QString());
    d->CmdBianPai->click();
    EXPECT_TRUE(ui.last().contains(QStringLiteral("随机编排前几名"))) << qPrintable(ui.last());
    d->txtQianNMing->setText(QStringLiteral("40000"));
    d->CmdBianPai->click();
    EXPECT_TRUE(ui.last().contains(QStringLiteral("32767"))) << qPrintable(ui.last());

    // One message for each refused click: no grade, equal grades, N empty, N too large. None of
    // them was followed by a second message or by a report of success.
    EXPECT_EQ(ui.messages.size(), 4u);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(d->Pro->isHidden());
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), before);
}

TEST_F(Dialogs, TheMethodsShowTheirControls)
{
    auto d = arrangement();
    // isVisible() is true only when the parents are shown as well, so the dialog itself has to be
    // on show for the checks below.
    d->show();
    const struct {
        int method;
        bool dan, suiji, two, zkh, groups, ksh;
    } cases[] = {
        {0, false, false, false, false, true, true},
        {1, true, false, false, false, true, true},
        {2, true, true, false, false, true, true},
        {3, false, false, true, false, false, true},
        {4, false, false, false, true, false, false},
    };
    // The methods are clicked in order in one dialog, so each row also proves that the controls of
    // the method before it were hidden again. Method 4 works from numbers the students already
    // have, so the three boxes compared with ksh lose their ticks there; the other methods tick
    // them again.
    for (const auto &c : cases) {
        d->optMethod[c.method]->click();
        EXPECT_EQ(d->DanGrade->isVisible(), c.dan) << c.method;
        EXPECT_EQ(d->fraSuiji->isVisible(), c.suiji) << c.method;
        EXPECT_EQ(d->fraShuangGrade->isVisible(), c.two) << c.method;
        EXPECT_EQ(d->fraZkhMethod->isVisible(), c.zkh) << c.method;
        EXPECT_EQ(d->txtClsFenZu->isVisible(), c.groups) << c.method;
        EXPECT_EQ(d->CheckKSH->isVisible(), c.ksh) << c.method;
        EXPECT_EQ(d->CheckKSH->isChecked(), c.ksh) << c.method;
        EXPECT_EQ(d->CheckWriteZKH->isChecked(), c.ksh) << c.method;
        EXPECT_EQ(d->CheckLianXu->isChecked(), c.ksh) << c.method;
        EXPECT_TRUE(d->CheckLianXu->isVisible()) << c.method;
    }
    EXPECT_TRUE(d->CheckJianGe->isVisible()); // left as method 3 showed it

    // N is typed as a number and keeps its whole part once the box is
    // left; a negative N stays for the run's check to refuse, never made
    // positive.
    const struct {
        const char *typed, *kept;
    } texts[] = {{"12.7", "12"}, {"-5", "-5"}, {"12a", "12"}, {"a", ""}};
    for (const auto &t : texts) {
        d->txtQianNMing->clear();
        // Two stages are tested together. While typing, a letter is dropped, so 12a leaves 12 and
        // a leaves nothing. The decimal part goes only when the box loses the focus, and 12.7
        // becomes 12. The focus event is sent by hand, so the result does not depend on a window
        // having the real focus.
        typeKeys(d->txtQianNMing, QString::fromUtf8(t.typed));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d->txtQianNMing, &out);
        EXPECT_EQ(d->txtQianNMing->text(), QString::fromUtf8(t.kept)) << t.typed;
    }
    d->close();
}

TEST_F(Dialogs, MethodFourTicksTheSeatNumberWhenNeitherOrderIsTicked)
{
    // The admission numbers run against the class numbers: student 1 ends in 002 and student 2 in
    // 001. The expected order 2, 1 therefore shows that the seat part decided and not the order of
    // the roll.
    addStudent(1, 1, 1, {{QStringLiteral("zkh"), QStringLiteral("150201002")}});
    addStudent(2, 1, 2, {{QStringLiteral("zkh"), QStringLiteral("150201001")}});
    addRoom(1);
    auto d = arrangement();
    d->optMethod[4]->click();
    // With both orders unticked the run would have nothing to sort by. The click ticks the seat
    // number itself, which also enables the direction choice again.
    d->CheckZWH->setChecked(false);
    d->checkS->setChecked(false);
    EXPECT_FALSE(d->frasts->isEnabled());
    d->CheckNum->setChecked(true);
    d->CmdBianPai->click();
    EXPECT_TRUE(d->CheckZWH->isChecked());
    EXPECT_TRUE(d->frasts->isEnabled());
    EXPECT_EQ(roomList(1), (QList<int>{2, 1}));
    EXPECT_EQ(ui.last(), QStringLiteral("考室编排成功!"));
    // Method 4 neither makes nor writes back admission numbers.
    EXPECT_EQ(seatOf(2).zkh.toString(), QStringLiteral("150201001"));
}

TEST_F(Dialogs, BuildersAndTheTwoGradeRun)
{
    addClass(1, 2);
    // Two students of grade 2 share class 1 and numbers 1 and 2 with the main grade. Their IDs,
    // from 5001, tell the two grades apart.
    for (int n = 1; n <= 2; ++n)
        addStudent(5000 + n, 1, n, {{QStringLiteral("Grade"), 2}});
    addRoom(1);
    auto d = arrangement();
    // Class groups from ticked classes.
    d->lstCls->setAllTicked(false);
    d->CmdClsFZ->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请指定班级进行分组定义!"));
    // Totals.
    d->cmdZFone->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请指定科目来定义总分!"));
    ASSERT_GE(d->lstSubs->count(), 2);
    const QString first = d->lstSubs->items()[0], second = d->lstSubs->items()[1];
    // The ticked subjects are joined with + into the total's text, and the ticks are then cleared
    // so that the next total starts from an empty list.
    d->lstSubs->setTicked({first, second});
    d->cmdZFone->click();
    EXPECT_EQ(d->txtZFOne->text(), first + QLatin1Char('+') + second);
    EXPECT_TRUE(d->lstSubs->ticked().isEmpty());

    d->optMethod[3]->click();
    // The second grade's roll is that of its own school year.
    pick(d->CmbYearTwo, year);
    pick(d->CmbNjTwo, QStringLiteral("初二年"));
    // With this box ticked the grades sit in separate columns. 1001 opens the first column; 5001
    // gets seat 8, the first after a column of seven, although only two of those seven seats are
    // taken.
    d->CheckJianGe->setChecked(true);
    d->CheckWriteZKH->setChecked(true);
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("考室编排成功!"));
    EXPECT_EQ(place(1001), QStringLiteral("1/1"));
    EXPECT_EQ(place(5001), QStringLiteral("1/8"));
    // The empty second total took every subject; the write-back reached the main grade.
    EXPECT_FALSE(d->txtZFTwo->text().isEmpty());
    // Room 1, seat 1 gives 01001, written back into the roll of the main grade. 5001 has a seat as
    // well, but the second grade's roll must stay untouched.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT zkh FROM tXNCN WHERE ID=1001")).toString(), QStringLiteral("01001"));
    EXPECT_TRUE(gDB.scalar(QStringLiteral("SELECT zkh FROM tXNCN WHERE ID=5001")).isNull());
}

// Each text is cut at + and its parts are matched as whole names, so 数学 does not also pick 数学A.
// The results follow the order of the subject list and not of the text: 数学A+语文 gives 语文, 数学A. Both
// output lists are replaced on each call, so an empty text leaves an empty list.
TEST(SplitListByText, WholeNamesOnly)
{
    QStringList a, b;
    const QStringList subjects = {QStringLiteral("语文"), QStringLiteral("数学"), QStringLiteral("数学A"), QStringLiteral("英语")};
    splitListByText(a, b, QStringLiteral("数学A+语文"), QStringLiteral("数学"), subjects);
    EXPECT_EQ(a, (QStringList{QStringLiteral("语文"), QStringLiteral("数学A")}));
    EXPECT_EQ(b, QStringList{QStringLiteral("数学")});
    splitListByText(a, b, QString(), QStringLiteral("英语+数学"), subjects);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(b, (QStringList{QStringLiteral("数学"), QStringLiteral("英语")}));
}

TEST_F(Dialogs, OneClickIsOneUnitOfWork)
{
    addClass(1, 3);
    addRoom(1);
    auto d = arrangement();
    d->CheckWriteZKH->setChecked(true);
    d->CmdBianPai->click();
    ASSERT_EQ(ui.last(), QStringLiteral("考室编排成功!"));
    const QString rows = dump(QStringLiteral("tKaoShiBianPai")), roll = dump(QStringLiteral("tXNCN"));

    // The write-back fails after the arrangement was written: both stay.
    gDB.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tXNCN BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The numbering and the room number are both changed before the second run. If its rows had
    // been kept, they would name room 7 and the dump would differ; without a change, equal dumps
    // would prove nothing.
    d->CheckLianXu->setChecked(false);
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET [index]=7"));
    d->CmdBianPai->click();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    // A broken table rule must be told as such. The advice to upgrade the database belongs to a
    // missing table, which is tried at the end of this test.
    EXPECT_TRUE(ui.last().contains(QStringLiteral("数据不符合数据表的规则"))) << qPrintable(ui.last());
    EXPECT_FALSE(ui.last().contains(QStringLiteral("数据库升级")));
    EXPECT_EQ(dump(QStringLiteral("tKaoShiBianPai")), rows);
    EXPECT_EQ(dump(QStringLiteral("tXNCN")), roll);
    EXPECT_EQ(d->Pro->value(), 0);
    EXPECT_TRUE(d->Pro->isHidden());
    EXPECT_EQ(gDB.transactionDepth(), 0);

    // A file of an older layout: the upgrade message.
    gDB.exec(QStringLiteral("DROP TRIGGER refuse"));
    // The table is removed to stand for a file of an older layout; the run then meets a missing
    // table and not a refused row.
    gDB.exec(QStringLiteral("DROP TABLE tKaoShiBianPai"));
    d->CmdBianPai->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请您先到  系统菜单->数据恢复  进行数据库升级!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
}

TEST_F(Dialogs, ClearAsksAndReportsOnlyWhenDone)
{
    addClass(1, 3);
    addRoom(1);
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    auto d = arrangement();
    // After No the three rows must still be there, and the question must be the one message shown.
    ui.answers = {MsgResult::No};
    d->CmdClear->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("您确定要清空考室编排表的所有信息吗?")});
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 3);
    ui.answers = {MsgResult::Yes};
    d->CmdClear->click();
    EXPECT_EQ(ui.last(), QStringLiteral("成功清空整理考室编排表!"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 0);
    // Clearing concerns the arrangement alone; the room set up for the exam stays.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiCanShu")).toInt(), 1);

    // A failure is told, never the success.
    gDB.exec(QStringLiteral("INSERT INTO tKaoShiBianPai(ID) VALUES (1)"));
    gDB.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tKaoShiBianPai BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ui.answers = {MsgResult::Yes};
    d->CmdClear->click();
    EXPECT_NE(ui.last(), QStringLiteral("成功清空整理考室编排表!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
}

// Opened without a grade in the main window, a limited user's default
// rooms are of the first grade he holds, his to fill and apply, not the
// first grade of the school's, locked to him.
TEST_F(Dialogs, ALimitedUsersDefaultRoomsAreOfAGradeHeHolds)
{
    // The rights name one grade, 高一年, while the fixture's own grade is 初一年. A default taken from
    // the school's first grade would therefore differ from what is expected here.
    loginWithRights(QStringLiteral("李老师"), QStringLiteral("+高一年+班1班+语文"));
    auto d = rooms();
    EXPECT_EQ(d->cmbNj->currentText(), QStringLiteral("高一年"));
    // These ten rows are the dialog's proposal, so the grade in column 3 and the lock show what
    // this user could do before anything is stored.
    ASSERT_EQ(d->grid->model()->storedRowCount(), 10);
    EXPECT_EQ(d->grid->text(0, 3), QStringLiteral("高一年"));
    EXPECT_FALSE(d->grid->model()->isRowLocked(0));
}

TEST_F(Dialogs, RoomParameters)
{
    // The first opening shows ten rooms from 1; 应用 stores them.
    auto d = rooms();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("设置桌椅排列方式及考室地点"));
    EXPECT_EQ(d->gridCaption->text(), year + xueqi + testt + QStringLiteral("--考室参数"));
    // The ten rooms in the grid are a proposal: the table is still empty and gets its rows only
    // from the click on apply.
    EXPECT_TRUE(roomRows().isEmpty());
    EXPECT_EQ(d->grid->model()->storedRowCount(), 10);
    d->CmdApplyKaoShiNums->click();
    ASSERT_EQ(roomRows().size(), 10);
    EXPECT_EQ(roomRows().first(), QStringLiteral("1|第1考场|7,7,8,8"));
    EXPECT_EQ(roomRows().last(), QStringLiteral("10|第10考场|7,7,8,8"));
    EXPECT_EQ(d->grid->model()->storedRowCount(), 10);
    EXPECT_EQ(d->grid->text(0, 3), QStringLiteral("初一年"));

    // Each case starts from the rooms the one before left: ten grow to twelve, shrink to seven and
    // grow to ten again, then the ten are renumbered from 101. The last number is first + count -
    // 1, so 101 and 10 give 110.
    const struct {
        const char *count, *first;
        int rooms;
        const char *last;
    } applies[] = {{"12", "1", 12, "12|第12考场|7,7,8,8"},
                   {"7", "1", 7, "7|第7考场|7,7,8,8"},
                   {"10", "1", 10, "10|第10考场|7,7,8,8"},
                   {"10", "101", 10, "110|第110考场|7,7,8,8"}};
    for (const auto &a : applies) {
        d->CmbKaoShiNums->setEditText(QString::fromUtf8(a.count));
        d->CmbKaoShiStart->setEditText(QString::fromUtf8(a.first));
        d->CmdApplyKaoShiNums->click();
        EXPECT_EQ(roomRows().size(), a.rooms) << a.count;
        EXPECT_EQ(roomRows().last(), QString::fromUtf8(a.last)) << a.count;
        EXPECT_EQ(d->grid->model()->storedRowCount(), a.rooms);
    }
    // A count that is no whole number is refused, never taken as 0.
    const struct {
        const char *text, *message;
    } bad[] = {{"", "“考室所需总数”不能为空，请填上数字!"},
               {"-85", "“考室所需总数”不能是负数(填的是“-85”)，请重新输入!"},
               {"85abc", "“考室所需总数”须填数字，“85abc”不是数字，请重新输入!"},
               {"1e3", "“考室所需总数”须填数字，“1e3”不是数字，请重新输入!"},
               {"abc", "“考室所需总数”须填数字，“abc”不是数字，请重新输入!"}};
    for (const auto &b : bad) {
        d->CmbKaoShiNums->setEditText(QString::fromUtf8(b.text));
        // The hash covers the whole database, so a refused count may not touch the rooms or
        // another table.
        const QByteArray before = databaseHash();
        d->CmdApplyKaoShiNums->click();
        EXPECT_EQ(databaseHash(), before) << b.text;
        EXPECT_EQ(ui.last(), QString::fromUtf8(b.message));
    }

    d->CmbKaoShiNums->setEditText(QStringLiteral("10"));
    d->CmbKaoShiStart->setEditText(QStringLiteral("1a"));
    d->CmdApplyKaoShiNums->click();
    EXPECT_EQ(ui.last(), QStringLiteral("“考室起始编号”须填数字，“1a”不是数字，请重新输入!"));
    // The count is good again here and only the start is bad, yet the rooms keep the numbers from
    // 101: both boxes are read before a room is changed.
    EXPECT_EQ(roomRows().first(), QStringLiteral("101|第101考场|7,7,8,8"));
    d->CmbKaoShiStart->setEditText(QStringLiteral("101"));

    // A cleared layout becomes the default once its row is stored.
    d->grid->setCurrentCell(0, 1);
    // Column 1 is the layout. Emptying the cell is allowed; the default is filled in when the row
    // is stored, not while it is edited.
    d->grid->setValue(0, 1, QString());
    ASSERT_TRUE(d->grid->commit());
    EXPECT_EQ(roomRows().first(), QStringLiteral("101|第101考场|7,7,8,8"));
    d->grid->setValue(1, 1, QStringLiteral("8,8,8"));
    ASSERT_TRUE(d->grid->commit());
    EXPECT_EQ(roomRows()[1], QStringLiteral("102|第102考场|8,8,8"));

    // 填充 gives every room the grade.
    pick(d->cmbNj, QStringLiteral("初二年"));
    ui.answers = {MsgResult::Yes};
    d->cmdTianChong->click();
    EXPECT_EQ(ui.last(), QStringLiteral("您确定要填充所有记录吗?"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiCanShu WHERE Grade=2")).toInt(), 10);

    // Copy two rows over 考场 to 考室地点; paste them onto two others.
    d->grid->view()->selectionModel()->clear();
    // Nothing is selected now, so copying asks for a selection.
    d->mnu_Copy->trigger();
    EXPECT_EQ(ui.last(), QStringLiteral("请您选择区域进行复制!谢谢!"));
    const auto select = [&](int top, int bottom) {
        d->grid->view()->selectionModel()->select(
            QItemSelection(d->grid->model()->index(top, 0), d->grid->model()->index(bottom, 2)),
            QItemSelectionModel::ClearAndSelect);
    };
    // Room 105 gets a location because the paste below brings an empty location cell for it, and
    // the old text has to survive. The grid must be refreshed, since this change went past it.
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='一楼' WHERE [index]=105"));
    d->grid->refresh();
    // Grid rows count from 0 and rooms from 101, so rows 2 and 3 are rooms 103 and 104. The copied
    // lines end in a tab because their location is empty.
    select(2, 3);
    d->mnu_Copy->trigger();
    EXPECT_EQ(clipboardText(), QStringLiteral("第103考场\t7,7,8,8\t\r\n第104考场\t7,7,8,8\t\r\n"));
    // Four cells a line go onto rows 4 and 5, rooms 105 and 106: name, layout, an empty location
    // and the grade. The first line gives the grade by name and the second by its code 3; only the
    // code is taken, so room 105 keeps 2.
    setClipboardText(QStringLiteral("甲\t9,9\t\t初一年\r\n乙\t6\t\t3\r\n"));
    d->grid->view()->selectionModel()->select(
        QItemSelection(d->grid->model()->index(4, 0), d->grid->model()->index(5, 3)),
        QItemSelectionModel::ClearAndSelect);
    d->mnu_Paste->trigger();
    EXPECT_EQ(roomRows()[4], QStringLiteral("105|甲|9,9"));
    EXPECT_EQ(roomRows()[5], QStringLiteral("106|乙|6"));
    // A grade name the code field cannot take leaves the grade as it was.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT Grade FROM tKaoShiCanShu WHERE [index]=105")).toInt(), 2);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT Grade FROM tKaoShiCanShu WHERE [index]=106")).toInt(), 3);
    // The empty cell left the location as it was.
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT KaoShiDiDian FROM tKaoShiCanShu WHERE [index]=105")).toString(),
              QStringLiteral("一楼"));
}

TEST_F(Dialogs, RoomsTravelThroughAWorkbook)
{
    auto d = rooms();
    d->CmdApplyKaoShiNums->click(); // stores the rooms shown
    // Room 3 gets a location and a grade of its own, so that the round trip has to carry more than
    // default values.
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='二楼', Grade=5 WHERE [index]=3"));
    const QString before = examRooms();
    ASSERT_EQ(before.count(QLatin1Char('\n')), 10);
    const QString path = folder.file(QStringLiteral("考室参数表.xlsx"));
    ui.files = {path};
    ui.answers = {MsgResult::No};
    d->CmdOutPut->click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, QStringLiteral("保存Excel文件"));
    EXPECT_EQ(ui.fileRequests[0].fileName, QStringLiteral("考室参数表"));
    EXPECT_EQ(ui.last(), QStringLiteral("成功导出考室参数表!您现在打开Excel文件么?"));

    // A name typed without a suffix is the workbook the dialog names: no
    // notice of another format afterwards.
    ui.messages.clear();
    ui.files = {folder.file(QStringLiteral("考室备份"))};
    ui.answers = {MsgResult::No};
    d->CmdOutPut->click();
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("考室备份.xlsx"))));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("成功导出考室参数表!您现在打开Excel文件么?")});

    // Half of the rooms are deleted, so the import has to bring back 6 to 10; equal dumps at the
    // end would otherwise prove little.
    gDB.exec(QStringLiteral("DELETE FROM tKaoShiCanShu WHERE [index]>5"));
    ui.files = {path};
    ui.answers = {MsgResult::Yes};
    // The import opens a sheet picker that blocks click() until it is closed. The timer keeps
    // running inside the picker's own event loop, finds it as the active modal window, chooses the
    // first sheet and confirms. Without it the test would hang.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget())) {
            picker->CmbSheet->setCurrentIndex(0);
            picker->CmdOK->click();
        }
    });
    timer.start(10);
    d->CmdImport->click();
    timer.stop();
    // Titled for what it does: opening.
    EXPECT_EQ(ui.fileRequests.back().title, QStringLiteral("打开Excel文件"));
    EXPECT_FALSE(ui.fileRequests.back().save);
    EXPECT_EQ(ui.last(), QStringLiteral("成功导入 [考室参数表] 数据!"));
    EXPECT_EQ(d->grid->model()->storedRowCount(), 10);
    // The same rooms again (blnUse and the row order aside).
    EXPECT_EQ(examRooms(), before);
}

TEST_F(Dialogs, AnImportThatCannotReadItsFileNamesTheCauseAndKeepsTheRooms)
{
    auto d = rooms();
    // Nothing has been applied in this test, so the dump is empty, and the comparison at the end
    // shows that the failed import stored no room.
    const QString before = examRooms();
    const QString path = folder.file(QStringLiteral("坏文件.xlsx"));
    writeFile(path, "not a workbook");
    ui.files = {path};
    ui.answers = {MsgResult::Yes};
    d->CmdImport->click();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    for (const QString &text : ui.texts()) {
        EXPECT_NE(text, QStringLiteral("成功导入 [考室参数表] 数据!"));
        EXPECT_FALSE(text.contains(QStringLiteral("office"))) << qPrintable(text);
    }
    EXPECT_EQ(examRooms(), before);
    EXPECT_TRUE(d->Pro->isHidden());
}

TEST_F(Dialogs, RoomCount)
{
    addClass(1, 60);
    frmCalKSNums d;
    pick(d.CmbYear, year);
    // The grade and then the year are emptied in turn, with the other one set, so each message can
    // be traced to its own box.
    d.cmbNj->setCurrentIndex(-1);
    d.cmdCal->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请指定年级!"));
    pick(d.cmbNj, grade);
    d.CmbYear->setEditText(QString());
    d.cmdCal->click();
    EXPECT_EQ(ui.last(), QStringLiteral("请指定学年!"));
    pick(d.CmbYear, year);

    // Typed key by key: a letter is refused as it is typed, the rest is
    // read whole at 计算, so 25.7 is 25 seats, never 257, and -25 is refused,
    // never made 25.
    const struct {
        // shown is the text after typing, read the text after the click. 25.7 is read as 25, and
        // 60 students need 60 / 25 = 2.4, so 3 rooms. An empty box takes the default of 30, which
        // gives 2 rooms. The refused -25 stays in the box and no result appears.
        const char *typed, *shown, *read;
        int rooms; // for the 60 students
        const char *message;
    } texts[] = {{"25.7", "25.7", "25", 3, nullptr},
                 {"2a", "2", "2", 30, nullptr},
                 {"a", "", "30", 2, nullptr},
                 {"-25", "-25", "-25", 0, "“每个考室的考生数”不能是负数(填的是“-25”)，请重新输入!"}};
    for (const auto &t : texts) {
        d.txtKSSts->clear();
        d.lbltips->clear();
        ui.messages.clear();
        typeKeys(d.txtKSSts, QString::fromUtf8(t.typed));
        EXPECT_EQ(d.txtKSSts->text(), QString::fromUtf8(t.shown)) << t.typed;
        d.cmdCal->click();
        EXPECT_EQ(d.txtKSSts->text(), QString::fromUtf8(t.read)) << t.typed;
        if (t.message) {
            EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(t.message)});
            EXPECT_TRUE(d.lbltips->text().isEmpty());
        } else {
            EXPECT_TRUE(ui.messages.empty()) << t.typed;
            EXPECT_EQ(d.lbltips->text(), QStringLiteral("共需%1个考室").arg(t.rooms)) << t.typed;
        }
    }
    d.txtKSSts->clear();
    d.cmdCal->click();
    EXPECT_EQ(d.txtKSSts->text(), QStringLiteral("30"));
    EXPECT_EQ(d.lbltips->text(), QStringLiteral("共需2个考室"));
    EXPECT_FALSE(d.lbltips->isHidden());
    // A new grade hides the old result, so it cannot be taken for the new grade's. This grade has
    // no students, and the answer comes in the result line and not in a message box.
    pick(d.cmbNj, QStringLiteral("初二年"));
    EXPECT_TRUE(d.lbltips->isHidden());
    d.cmdCal->click();
    EXPECT_EQ(d.lbltips->text(), year + QStringLiteral("初二年无学生信息\r\n请您输入或导入学生信息."));

    // The result line moves neither button from under the mouse.
    pick(d.cmbNj, grade);
    d.show();
    QApplication::processEvents();
    const QPoint cal = d.cmdCal->mapTo(&d, QPoint()), quit = d.cmdQuit->mapTo(&d, QPoint());
    d.cmdCal->click();
    QApplication::processEvents();
    EXPECT_FALSE(d.lbltips->isHidden());
    EXPECT_EQ(d.cmdCal->mapTo(&d, QPoint()), cal);
    EXPECT_EQ(d.cmdQuit->mapTo(&d, QPoint()), quit);
}

TEST_F(Dialogs, ACountOfZeroAsksBeforeEveryRoomGoes)
{
    auto d = rooms();
    d->CmdApplyKaoShiNums->click(); // stores the rooms shown
    gDB.exec(QStringLiteral("UPDATE tKaoShiCanShu SET KaoShiDiDian='一楼' WHERE [index]=1"));
    const QString before = examRooms();
    ASSERT_EQ(before.count(QLatin1Char('\n')), 10);
    // One stray "-" before the 3 is no count: refused by name, nothing asked.
    d->CmbKaoShiNums->setEditText(QString());
    typeKeys(d->CmbKaoShiNums->lineEdit(), QStringLiteral("-3"));
    ui.messages.clear();
    d->CmdApplyKaoShiNums->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("“考室所需总数”不能是负数(填的是“-3”)，请重新输入!")});
    EXPECT_EQ(examRooms(), before);

    // Zero is a valid count, unlike -3, but it would delete what is stored, so the question names
    // the exam and the number of rooms at stake. No must leave both table and grid as they were.
    d->CmbKaoShiNums->setEditText(QStringLiteral("0"));
    ui.answers = {MsgResult::No};
    d->CmdApplyKaoShiNums->click();
    EXPECT_EQ(ui.last(), QStringLiteral("考室个数为0，应用后将删除") + year + xueqi + testt
                             + QStringLiteral("的全部10个考室(连同其排列方式和考室地点)。\r\n您确定要删除这些考室吗?"));
    EXPECT_EQ(ui.messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(examRooms(), before);
    EXPECT_EQ(d->grid->model()->storedRowCount(), 10);

    ui.answers = {MsgResult::Yes};
    d->CmdApplyKaoShiNums->click();
    EXPECT_TRUE(roomRows().isEmpty());
    EXPECT_EQ(d->grid->model()->storedRowCount(), 0);
    // Nothing left to delete: nothing asked.
    ui.messages.clear();
    d->CmdApplyKaoShiNums->click();
    EXPECT_TRUE(ui.messages.empty());
}

// The sheet replaces every room of the exam: a row without a number
// refuses it whole, and the rooms and the grid stay as they were.
TEST_F(Dialogs, ARoomRowWithoutANumberRefusesTheSheet)
{
    auto d = rooms();
    const QStringList before = roomRows();
    // Nothing is stored yet, but the grid shows the proposed rooms. Both counts are kept because a
    // refused import must change neither.
    const int gridBefore = d->grid->model()->storedRowCount();
    // The bad number is in the second room, which is row 3 of the sheet under the headings, in
    // column A; the message has to give that place. The good rooms 1 and 3 must not come in
    // either.
    ui.files = {roomBook(
        {{QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列"),
          QStringLiteral("考室地点"), QStringLiteral("年级")},
         {1, QStringLiteral("第1考场"), QStringLiteral("7,7,8,8"), QStringLiteral("一楼"), QStringLiteral("初一年")},
         {QStringLiteral("abc"), QStringLiteral("第2考场"), QStringLiteral("8,8"), QStringLiteral("二楼"),
          QStringLiteral("初一年")},
         {3, QStringLiteral("第3考场"), QStringLiteral("7,7"), QStringLiteral("三楼"), QStringLiteral("初一年")}})};
    ui.answers = {MsgResult::Yes};

    // What the grid shows when the message comes.
    const UiHandlers recorded = uiHandlers();
    // This handler notes how many rows the grid has at the moment a message comes, then passes the
    // message on to the recorder so that replies and ui.messages work as before. Checking only
    // after the click would miss a grid that was emptied first and refilled later.
    UiHandlers watching = recorded;
    // Starts at -1, a count no grid can have, so the comparison also fails if no message came.
    int gridRowsAtMessage = -1;
    watching.message = [&](const Message &m) {
        gridRowsAtMessage = d->grid->model()->storedRowCount();
        return recorded.message(m);
    };
    installUiHandlers(watching);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget())) {
            picker->CmbSheet->setCurrentIndex(0);
            picker->CmdOK->click();
        }
    });
    timer.start(10);
    d->CmdImport->click();
    timer.stop();
    // The recorder is put back before the test ends, because the watching handler refers to local
    // variables of this test.
    installUiHandlers(recorded);

    EXPECT_EQ(roomRows(), before);
    EXPECT_EQ(ui.last(),
              QStringLiteral("工作表“考室”中有以下数据不能导入，[考室参数表]没有导入，数据库中原有的数据保持不变：\n"
                             "第3行A列：考室编号“abc”不是数字"));
    EXPECT_EQ(gridRowsAtMessage, gridBefore);
    EXPECT_EQ(d->grid->model()->storedRowCount(), gridBefore);
}
