/*
 * Tests the two deleting dialogs, one for an exam's scores and one for whole classes, first alone
 * and then opened from the main window's menu. Alone, they get a callback that counts reloads,
 * which shows when the caller is told to read its data again. From the menu they are modal, so
 * whileShown queues the user's actions before the command is run. The checks then count rows in
 * the roll tXNCN, the scores tHSR and the student records tStu, since a deletion may touch all
 * three.
 */
#include "SheetFixture.h"

#include "platform/ui/DialogKit.h"
#include "sheet/frmDelSelCls.h"
#include "sheet/frmDelTestt.h"
#include "shell/CommandRegistry.h"

#include <QLabel>

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

struct DeleteDialogs : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    int count(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }
    // Exactly one entry must match; the assertion leaves the helper before front() is called on an
    // empty list.
    void selectTestt(frmDelTestt &d, const QString &testt)
    {
        const auto found = d.lstTestt->findItems(testt, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.front()->setSelected(true);
    }
    // Classes 3 to 5 of two students each beside 1 and 2, a roll row of
    // class 0 and one without a class, and every student's score rows of
    // this exam and of last year.
    void fiveClasses()
    {
        int id = 70000;
        for (int cls = 3; cls <= 5; ++cls)
            for (int num = 1; num <= 2; ++num) {
                // The braced list is evaluated from left to right, so ++id comes before arg(id)
                // and both carry the new number. Class 3 gets 70001 and 70002, class 4 gets 70003
                // and 70004, class 5 gets 70005 and 70006.
                gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?, 1, ?, ?, ?, ?)"),
                         {++id, cls, num, year, u("学生%1").arg(id)});
                gDB.exec(u("INSERT INTO tStu(ID, StName) VALUES (?, ?)"), {id, u("学生%1").arg(id)});
            }
        // Neither 79000 nor 79001 gets a tStu record, which is why the later checks leave these
        // two out.
        gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (79000, 1, 0, 1, ?, '零班生')"), {year});
        gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Num, Year, StName) VALUES (79001, 1, 1, ?, '无班生')"), {year});
        gDB.exec(u("INSERT INTO tHSR(ID, Grade, Cls, Num, Year, XueQi, TestT) SELECT ID, 1, Cls, Num, Year, '上学期', "
                   "'期中考' FROM tXNCN WHERE Year=? AND Grade=1"),
                 {year});
        // Only class 3 has scores in a second year, so its students must outlive the deletion of
        // their class in this one.
        gDB.exec(u("INSERT INTO tHSR(ID, Grade, Cls, Num, Year, XueQi, TestT) SELECT ID, 1, Cls, Num, '2000~2001学年', "
                   "'上学期', '期中考' FROM tXNCN WHERE Year=? AND Grade=1 AND Cls=3"),
                 {year});
    }
    // Gives the classes still on the roll as one text. A missing class reads as none and comes
    // first, because SQLite sorts Null before numbers.
    QString classesLeft()
    {
        return scalar(u("SELECT group_concat(c) FROM (SELECT DISTINCT ifnull(Cls, 'none') AS c FROM tXNCN WHERE "
                        "Year=? AND Grade=1 ORDER BY Cls)"),
                      {year})
            .toString();
    }
    // Runs act on the dialog that the command shows, while it is shown.
    template <class Dialog>
    void whileShown(const std::function<void(Dialog &)> &act)
    {
        // The timer fires once the dialog's own event loop runs, after this function has returned;
        // act is therefore captured by copy.
        QTimer::singleShot(0, [act] {
            auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
            // If the action leaves the dialog open, it is closed here, or the menu command would
            // not return.
            if (d->isVisible())
                d->close();
        });
    }
};

} // namespace

TEST_F(DeleteDialogs, AnExamIsDeletedAfterItsTypeIsChosenAndConfirmed)
{
    UiRecorder ui(UiRecorder::Strict);
    int reloads = 0;
    frmDelTestt d(year, u("上学期"), u("初一年"), [&] { ++reloads; });
    EXPECT_EQ(d.windowTitle(), u("删除考试成绩"));
    EXPECT_EQ(d.CmbXL->currentText(), year);
    EXPECT_EQ(d.cmbNj->currentText(), u("初一年"));
    EXPECT_EQ(d.lstTestt->count(), 1);
    EXPECT_TRUE(d.lstTestt->selectedItems().isEmpty());
    EXPECT_EQ(d.txttips->text(), year + u("上学期初一年"));

    d.cmddel->click();
    EXPECT_EQ(ui.texts(), list({"请指定考试类型!"}));
    selectTestt(d, u("期末考"));
    EXPECT_EQ(d.txttips->text(), year + u("上学期初一年期末考"));
    ui.answers = {MsgResult::No};
    d.cmddel->click();
    EXPECT_EQ(ui.last(), u("您确定要删除 [ ") + year + u("上学期初一年期末考 ] 吗?"));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::None);
    // Two classes of four students make 8 rows, and a No leaves all of them.
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE TestT='期末考'")), 8);

    ui.answers = {MsgResult::Yes};
    d.cmddel->click();
    EXPECT_EQ(ui.last(), u("删除成功！"));
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE TestT='期末考'")), 0);
    EXPECT_EQ(d.lstTestt->count(), 0);
    // One reload in all: the missing exam type and the answer No caused none.
    EXPECT_EQ(reloads, 1);
}

TEST_F(DeleteDialogs, NoGradeOrAnExamWithoutRowsSaysNothingMore)
{
    UiRecorder ui(UiRecorder::Strict);
    int reloads = 0;
    {
        frmDelTestt d(year, u("上学期"), QString(), [&] { ++reloads; });
        EXPECT_EQ(d.cmbNj->currentText(), QString());
        d.cmddel->click();
        EXPECT_EQ(ui.texts(), list({"请指定年级!"}));
    }
    frmDelTestt d(year, u("上学期"), u("初一年"), [&] { ++reloads; });
    selectTestt(d, u("期末考"));
    // The rows go after the dialog has listed and selected the exam, so the deletion finds nothing
    // to delete.
    gDB.exec(u("DELETE FROM tHSR WHERE TestT='期末考'")); // gone meanwhile
    ui.answers = {MsgResult::Yes};
    d.cmddel->click();
    // Two in all, because the recorder still holds the request for a grade from the first dialog.
    EXPECT_EQ(ui.messages.size(), 2u); // the question only
    EXPECT_EQ(reloads, 0);
}

TEST_F(DeleteDialogs, TheMainWindowReloadsAfterAnExamIsDeleted)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    ASSERT_EQ(w.grid->model()->storedRowCount(), 4);
    // The score is typed but its row not yet stored when the command runs; the count after the
    // deletion shows that 55 was not written back.
    typeInto(w, 0, w.grid->columnIndex(u("语文")), u("55")); // pending while the dialog opens
    whileShown<frmDelTestt>([&](frmDelTestt &d) {
        selectTestt(d, u("期末考"));
        ui.answers = {MsgResult::Yes};
        d.cmddel->click();
    });
    w.runMenuItem(u("mnu_DelScoreT"));
    EXPECT_EQ(ui.last(), u("删除成功！"));
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE TestT='期末考' AND 语文 IS NOT NULL")), 0);
    // The class list again, and the grade's rows of the exam: none.
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_EQ(w.grid->model()->storedRowCount(), 0);
}

TEST_F(DeleteDialogs, EveryClassTickedDeletesAllButClassZero)
{
    fiveClasses();
    UiRecorder ui(UiRecorder::Strict);
    int reloads = 0;
    frmDelSelCls d(year, u("初一年"), [&] { ++reloads; });
    EXPECT_EQ(d.windowTitle(), u("删除选定班级"));
    EXPECT_EQ(d.Label1->text() + d.Label2->text(), u("删除后的班级不可恢复,建议您先导出Excel文件备份."));
    // The student without a class has no entry here, while class 0 does.
    EXPECT_EQ(d.lstCls->items(), list({"0班", "1班", "2班", "3班", "4班", "5班"}));
    EXPECT_EQ(d.lstCls->ticked(), d.lstCls->items());

    ui.answers = {MsgResult::Yes};
    d.cmddel->click();
    EXPECT_EQ(ui.texts(), (QStringList{u("您确定要删除") + year + u("初一年\n0班,1班,2班,3班,4班,5班?"), u("成功删除!")}));
    // Class 0 was ticked and named in the question, yet it stays, as does the student without a
    // class.
    EXPECT_EQ(classesLeft(), u("none,0"));
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE Year=? AND Grade=1 AND ID NOT IN (79000, 79001)"), {year}), 0);
    // The other year keeps its rows, and with them the student records.
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE Year='2000~2001学年'")), 2);
    EXPECT_EQ(count(u("SELECT count(*) FROM tStu WHERE ID BETWEEN 70001 AND 70002")), 2);
    // The students of classes 4 and 5 had scores in this year only, so their records go with them.
    EXPECT_EQ(count(u("SELECT count(*) FROM tStu WHERE ID BETWEEN 70003 AND 70006")), 0);
    EXPECT_EQ(d.lstCls->items(), list({"0班"}));
    EXPECT_EQ(d.lstCls->ticked(), list({"0班"}));
    // Deleting alone doesn't reload the caller; that happens once, when the dialog is left.
    EXPECT_EQ(reloads, 0);
    d.cmdQuit->click();
    EXPECT_EQ(reloads, 1);
}

TEST_F(DeleteDialogs, TwoOfFiveClassesGo)
{
    fiveClasses();
    UiRecorder ui(UiRecorder::Strict);
    // Without a callback the dialog must still delete.
    frmDelSelCls d(year, u("初一年"), nullptr);
    d.lstCls->setTicked(list({"2班", "4班"}));
    ui.answers = {MsgResult::No};
    d.cmddel->click();
    EXPECT_EQ(ui.last(), u("您确定要删除") + year + u("初一年\n2班,4班?"));
    EXPECT_EQ(classesLeft(), u("none,0,1,2,3,4,5"));
    ui.answers = {MsgResult::Yes};
    d.cmddel->click();
    EXPECT_EQ(ui.last(), u("成功删除!"));
    // Compared with the text after No, just 2 and 4 are missing.
    EXPECT_EQ(classesLeft(), u("none,0,1,3,5"));
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE Year=? AND Grade=1 AND Cls IN (2, 4)"), {year}), 0);
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE Year=? AND Grade=1 AND Cls=3 AND TestT='期中考'"), {year}), 2);
    // Nothing names a student who is gone.
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE ID NOT IN (SELECT ID FROM tStu) AND ID NOT IN (79000, 79001)")), 0);
    // The list is filled again after the deletion with every remaining class ticked, so the choice
    // made before doesn't carry over.
    EXPECT_EQ(d.lstCls->ticked(), list({"0班", "1班", "3班", "5班"}));

    d.lstCls->setAllTicked(false);
    d.cmddel->click();
    EXPECT_EQ(ui.last(), u("请您至少选定一个班级擅除."));
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Information);
}

TEST_F(DeleteDialogs, TheMainWindowShowsNoDeletedStudentAfterwards)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    ASSERT_EQ(w.grid->model()->storedRowCount(), 4);
    // Queued before the menu command, which doesn't return until the dialog is closed.
    whileShown<frmDelSelCls>([&](frmDelSelCls &d) {
        EXPECT_EQ(d.CmbXL->currentText(), year);
        d.lstCls->setTicked(list({"2班"}));
        ui.answers = {MsgResult::Yes};
        d.cmddel->click();
        d.cmdQuit->click();
    });
    w.runMenuItem(u("mnu_DelCls"));
    EXPECT_EQ(ui.last(), u("成功删除!"));
    // The window was showing the class that is deleted, so its entry must leave the class box and
    // its four rows the grid.
    EXPECT_EQ(items(w.cmbcls), list({"1班", "所有班级"}));
    EXPECT_EQ(w.grid->model()->storedRowCount(), 0);
    EXPECT_EQ(count(u("SELECT count(*) FROM tHSR WHERE Cls=2")), 0);
}
