/*
 * Drives score entry by exam room, both through genKSScoreRows directly and through the
 * frmScoreInputByKS window. The fixture seats two classes for one exam, generation turns those
 * seats into tHSR rows, and the window then lists the rooms, binds a room's rows to its grid and
 * stores what is typed there. Rows must be generated before a room can be chosen, so each test
 * that opens a room generates first. Messages are caught by a UiRecorder, and results are read
 * back from the grid or the database.
 */
#include "DatabaseChanges.h"
#include "EntryFixture.h"

#include "entry/ScoreByRoom.h"
#include "entry/frmScoreInputByKS.h"
#include "shell/WriteRights.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Class 1 in room 1 (seats 1 to 4), class 2's first three in room 2, its
// fourth arranged without a room; all for 上学期 期中考, which has no score
// rows yet.
struct ByRoom : EntryFixture {
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (int cls = 1; cls <= 2; ++cls)
            for (int num = 1; num <= 4; ++num) {
                // An empty QVariant is bound as Null, so this student has a seat number but no
                // room.
                const QVariant room = cls == 2 && num == 4 ? QVariant() : QVariant(cls);
                // Seats run against class numbers: number 1 gets seat 5 - 1 = 4, number 4 gets
                // seat 1. A mix-up of Num and KSNum therefore shows in the results.
                gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex, KSNum, Year, Xueqi, testt, Grade, Cls, Num, ID, stName, zkh) "
                           "SELECT ?, ?, Year, '上学期', '期中考', Grade, cls, num, ID, StName, '' FROM tXNCN "
                           "WHERE Year=? AND Grade=1 AND cls=? AND num=?"),
                         {room, 5 - num, year, cls, num});
            }
    }
    QVariant roomRow(qint64 id, const char *field) { return scoreOf(u("tHSR"), u("上学期"), u("期中考"), id, u(field)); }
    int examRows()
    {
        return scalar(u("SELECT count(*) FROM tHSR WHERE Year=? AND XueQi='上学期' AND TestT='期中考'"), {year}).toInt();
    }
};

TEST_F(ByRoom, GenerationMakesRowsOnceAndKeepsTypedScores)
{
    UiRecorder ui(UiRecorder::Strict);
    ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    EXPECT_EQ(examRows(), 8);
    const qint64 first = idOf(1, 1);
    EXPECT_EQ(roomRow(first, "KS").toInt(), 1);
    EXPECT_EQ(roomRow(first, "KSNum").toInt(), 4);
    EXPECT_EQ(roomRow(first, "StName").toString(),
              scalar(u("SELECT StName FROM tXNCN WHERE ID=?"), {first}).toString());
    EXPECT_TRUE(roomRow(idOf(2, 4), "KS").isNull()); // arranged without a room

    setScore(u("上学期"), u("期中考"), first, u("数学"), u("77"));
    // Room 9 is written to the score row alone; the arrangement still holds Null for this student,
    // so a second generation has nothing to replace it with.
    gDB.exec(u("UPDATE tHSR SET KS=9 WHERE ID=? AND TestT='期中考'"), {idOf(2, 4)});
    ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    EXPECT_EQ(examRows(), 8);
    EXPECT_EQ(roomRow(first, "数学").toString(), u("77"));
    EXPECT_EQ(roomRow(idOf(2, 4), "KS").toInt(), 9); // no room in the arrangement keeps its own
    EXPECT_TRUE(ui.messages.empty());
    // Room 9 exists only in tHSR, so its presence here shows that the list comes from the score
    // rows and not from the arrangement.
    EXPECT_EQ(ksRoomNumbers(Exam::of(year, u("上学期"), u("期中考"), grade)), (QStringList{u("1"), u("2"), u("9")}));
}

TEST_F(ByRoom, RefusalsAndFailuresWithTheirTexts)
{
    UiRecorder ui(UiRecorder::Strict);
    EXPECT_FALSE(genKSScoreRows(year, u("上学期"), u("期中考"), QString(), {}));
    EXPECT_EQ(ui.last(), u("请您选择年级!"));
    // SetUp seats 期中考 only, so 期末考 has no arrangement to generate from.
    EXPECT_FALSE(genKSScoreRows(year, u("上学期"), u("期末考"), grade, {}));
    EXPECT_EQ(ui.last(), year + u("上学期期末考初一年考室还未编排!\n请到菜单 考试管理->考场编排进行编排!"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information);

    // A failure part-way leaves no row behind; its cause is told, not the upgrade.
    gDB.exec(u("CREATE TRIGGER refuse BEFORE UPDATE OF KS ON tHSR WHEN NEW.KS=2 BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
    // The trigger aborts only when KS becomes 2, the room of class 2's first three students; the
    // rows of class 1 alone would not set it off. Finding 0 rows afterwards means the whole run
    // was undone, not just the refused update.
    EXPECT_FALSE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    EXPECT_TRUE(ui.last().contains(u("数据不符合数据表的规则"))) << ui.last().toStdString();
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(examRows(), 0);

    // The trigger names KS and would also refuse the next run, so it goes before the column does.
    gDB.exec(u("DROP TRIGGER refuse"));
    gDB.dropColumn(u("tHSR"), u("KS"));
    EXPECT_FALSE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    EXPECT_EQ(ui.last(), u("请您先升级数据库!菜单[系统]->[数据恢复]->[升级]便可!"));
}

TEST_F(ByRoom, WindowGeneratesListsRoomsAndSortsByValue)
{
    UiRecorder ui(UiRecorder::Strict);
    frmScoreInputByKS w;
    EXPECT_EQ(w.windowTitle(), u("按考室座位号进行成绩录入"));
    EXPECT_EQ(w.CmbYear->currentText(), year);
    EXPECT_EQ(w.cmbgrade->currentIndex(), -1);
    EXPECT_FALSE(w.CmdImport->isEnabled()); // until the exchange installs its hook
    w.CmdShengCheng_Click();
    EXPECT_EQ(ui.last(), u("请您选择年级!"));

    ASSERT_TRUE(pick(w.cmbgrade, grade));
    // Choosing the grade lists the rooms of existing score rows, and there are none until
    // generation has run.
    EXPECT_EQ(w.cmbKS->count(), 0);
    w.cmbKS_Click();
    EXPECT_EQ(ui.last(), u("请您先按[生成]按纽以便生成相应成绩记录!"));
    w.CmdShengCheng_Click();
    EXPECT_EQ(ui.last(), u("成功操作!接下来您可以成绩录入!"));
    // The student without a room adds no entry of his own; he is reached only through 所有考室.
    EXPECT_EQ(items(w.cmbKS), (QStringList{u("1"), u("2"), u("所有考室")}));
    EXPECT_EQ(w.cmbKS->currentIndex(), -1);

    ASSERT_TRUE(pick(w.cmbKS, u("1")));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年第1考室成绩录入"));
    BoundGrid *g = w.grid;
    ASSERT_EQ(g->model()->rowCount(), 4);
    EXPECT_EQ(g->column(5).caption, u("考场"));
    EXPECT_TRUE(g->column(6).locked);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(g->text(r, 6), QString::number(r + 1));

    const int math = g->columnIndex(u("数学"));
    ASSERT_GE(math, 7);
    // Row r is seat r + 1, so seat 3 gets 9 and seats 2 and 4 tie at 85. Sorted as text, 100 would
    // come first and 9 last, which tells the two orders apart.
    const char *const scores[] = {"100", "85", "9", "85"};
    for (int r = 0; r < 4; ++r)
        typeCell(g, r, math, u(scores[r]), 6);
    // Stores the last typed cell before the grid is bound again in another order.
    g->commit();
    w.bindKSScoresOrdered(u("数学"), 0);
    QStringList order;
    for (int r = 0; r < 4; ++r)
        order << g->text(r, math) + u("@") + g->text(r, 6);
    // By value, equal scores in seat order.
    EXPECT_EQ(order, (QStringList{u("9@3"), u("85@2"), u("85@4"), u("100@1")}));

    ASSERT_TRUE(pick(w.cmbKS, u("所有考室")));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年所有考室成绩录入"));
    // 4 students in room 1, 3 in room 2 and the one without a room.
    EXPECT_EQ(g->model()->rowCount(), 8);
    EXPECT_EQ(g->text(0, 5), QString()); // the student without a room first
}

TEST_F(ByRoom, ScoreAboveFullMarkAndHooks)
{
    UiRecorder ui(UiRecorder::Strict);
    gDB.exec(u("UPDATE tsubdim SET Maxs=100 WHERE Subject='数学'"));
    ASSERT_TRUE(genKSScoreRows(year, u("上学期"), u("期中考"), grade, {}));
    QStringList exported;
    // Set before the window is built, since the button is expected to be enabled as soon as the
    // window exists.
    frmScoreInputByKS::exportHook = [&](frmScoreInputByKS &, const QString &path, const QStringList &subjects) {
        exported << path << subjects.join(u(","));
    };
    frmScoreInputByKS w;
    EXPECT_TRUE(w.CmdOutPut->isEnabled());
    w.CmdOutPut_Click();
    EXPECT_EQ(ui.last(), u("请指定年级!"));
    ASSERT_TRUE(pick(w.cmbgrade, grade));
    ASSERT_TRUE(pick(w.cmbKS, u("2")));
    const int math = w.grid->columnIndex(u("数学"));
    // The letter is dropped and the digit stays.
    EXPECT_EQ(typeCell(w.grid, 0, math, u("1a"), 6), u("1"));
    // One above the full mark of 100 set at the start: the message appears and the cell falls back
    // to 0.
    typeCell(w.grid, 0, math, u("101"), 6);
    EXPECT_EQ(ui.last(), u("您输入数学成绩大于数学的满分!"));
    EXPECT_EQ(w.grid->text(0, math), u("0"));

    // The chosen name has no extension; the hook is expected to receive it with .xlsx added.
    ui.files = {folder.file(u("按考室"))};
    w.CmdOutPut_Click();
    ASSERT_EQ(exported.size(), 2);
    EXPECT_EQ(exported[0], folder.file(u("按考室.xlsx")));
    EXPECT_TRUE(exported[1].startsWith(u("政治,语文")));
    // The hook is static and its lambda refers to the local list, so it must not outlive this
    // test.
    frmScoreInputByKS::exportHook = nullptr;
}

} // namespace

// The Delete key on chosen seats takes the score rows of a teacher's class
// and no other: the rows of class 2 stay and the refusal names the class.
TEST_F(ByRoom, TheDeleteKeyTakesOnlyTheScoreRowsWithinTheRights)
{
    UiRecorder ui;
    {
        frmScoreInputByKS admin;
        ASSERT_TRUE(pick(admin.cmbgrade, grade));
        admin.CmdShengCheng_Click();
    }
    loginAs(u("李老师"), u("+初一年+班1班+数学"));
    frmScoreInputByKS w;
    ASSERT_TRUE(pick(w.cmbgrade, grade));
    ASSERT_TRUE(pick(w.cmbKS, u("所有考室")));
    RecordsetModel *m = w.grid->model();
    ASSERT_EQ(m->storedRowCount(), 8);
    const QString rows = u("SELECT rowid FROM tHSR WHERE TestT='期中考' AND cls=%1 ORDER BY rowid");
    // Taken before the deletion, because the text of the rows expected to go can be built only
    // while they exist.
    const QStringList before = databaseRows();
    QStringList gone;
    for (const QVariantList &r : gDB.rows(rows.arg(1)))
        gone << u("- ") + rowOf(before, u("tHSR"), r[0].toLongLong());
    ASSERT_EQ(gone.size(), 4);
    // Drops the messages of the administrator's generation, so the count below covers the deletion
    // alone.
    ui.messages.clear();
    w.grid->view()->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(7, 0)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w.grid->view(), &del);
    // Compares the whole database, so a change in another table or to a class 2 row fails here
    // too.
    EXPECT_EQ(databaseChanges(before, databaseRows()), gone);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.last().startsWith(rightsRefusalText({u("2班")}) + u("\r\n以下4名学生的成绩记录没有删除:")))
        << ui.last().toStdString();
    EXPECT_EQ(m->storedRowCount(), 4);
}
