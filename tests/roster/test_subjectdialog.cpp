/*
 * Drives the dialog that adds, deletes and ticks subjects through its own widgets, then checks
 * messages, database and main window. The first three tests build the dialog directly; the last
 * four open it from the main window's menu and follow the restart that a new subject brings. A
 * modal dialog blocks the call that opens it, so those tests queue their clicks with zero timers
 * beforehand, and the timers fire inside the dialog's event loop. Start-up hooks and menu commands
 * are shared by the whole process, so the fixture resets what the tests replace.
 */
#include "sheet/SheetFixture.h"

#include "platform/ui/DialogKit.h"
#include "roster/addOrDelSub.h"
#include "shell/CommandRegistry.h"
#include "shell/RestartWait.h"
#include "shell/Startup.h"
#include "shell/frmSysSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

struct SubjectDialog : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
        registerSubjectCommands();
    }
    void TearDown() override
    {
        installStartupHooks({});
        // One test registers a lambda here that captures its locals by reference; left in place,
        // it would refer to variables that are gone.
        registerCommand(u("mnu_SysSet"), nullptr);
        SheetFixture::TearDown();
    }
    void add(addOrDelSub &d, const QString &name)
    {
        d.txtSub->setText(name);
        // Goes through the button, so the name passes the same checks as one typed by a user.
        d.cmdAdd->click();
    }
    // The start-up as the program has it, without a login to ask.
    void realStartup()
    {
        // A restart runs these hooks again; the last one creates the main window that the tests
        // then find in place of the old one.
        installStartupHooks({{}, [] { return true; }, [] { showMainWindow(); }});
    }
};

} // namespace

TEST_F(SubjectDialog, OpensOnTheLastSubjectAndRefusesWhatCannotBeASubject)
{
    UiRecorder ui(UiRecorder::Strict);
    addOrDelSub d;
    EXPECT_EQ(d.windowTitle(), u("增加或删除科目"));
    ASSERT_GT(d.lstSubs->count(), 0);
    const QString last = d.lstSubs->item(d.lstSubs->count() - 1)->text();
    EXPECT_EQ(d.txtSub->text(), last);
    // Ticked: shown in the score grid.
    EXPECT_TRUE(d.lstSubs->items().contains(u("音乐")));
    // The list holds hidden subjects too: 音乐 is an item, but it has no tick.
    EXPECT_FALSE(d.lstSubs->ticked().contains(u("音乐")));
    EXPECT_TRUE(d.lstSubs->ticked().contains(u("语文")));
    d.cmdAdd->click();
    // Names are trimmed before they are compared, so "  总分 " is reported as [总分]. The request for
    // input comes only for a truly empty field, which is why three blanks give no message while ""
    // gives one.
    const struct {
        const char *typed;
        const char *says; // empty: nothing said
    } cases[] = {
        {"", "请您输入科目以便增加!"},
        {"总分", "[总分]为内置字段,不能作为科目请您输入其他新科目以便增加!"},
        {"  总分 ", "[总分]为内置字段,不能作为科目请您输入其他新科目以便增加!"},
        {" 数学", "[数学]科目已经存在,请您输入新科目以便增加!"},
        {"   ", ""}, // blanks: dropped by the registration, silently
    };
    for (const auto &c : cases) {
        ui.messages.clear();
        add(d, u(c.typed));
        // An empty says has a zero first character, so the expected list is empty, not a list with
        // one empty string.
        EXPECT_EQ(ui.texts(), *c.says ? list({c.says}) : QStringList()) << c.typed;
    }
    ui.messages.clear();
    add(d, u("班主任")); // would share the head teacher's column of tte
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.last().contains(u("班主任")) && ui.last().contains(u("任课教师表"))) << ui.last().toStdString();
    EXPECT_FALSE(ui.last().contains(u("成功")));
    // A refusal has to leave no row behind, whichever message was shown.
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tsubs WHERE Subject IN ('班主任', '总分')")).toInt(), 0);
    EXPECT_FALSE(restartAsked());
}

TEST_F(SubjectDialog, DeletingMarksTheSubjectAndTakesItsColumnOff)
{
    UiRecorder ui(UiRecorder::Strict);
    showMainWindow();
    frmmain *w = frmmain::instance();
    addOrDelSub d(w);
    // With nothing selected there is no subject to delete, so the click asks for a choice and no
    // confirmation follows.
    d.lstSubs->clearSelection();
    d.cmdDel->click();
    EXPECT_EQ(ui.texts(), list({"请您从已有的科目中选择确定要删除的的单元!谢谢!"}));
    const auto found = d.lstSubs->findItems(u("物理"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    d.lstSubs->setCurrentItem(found.front());
    EXPECT_EQ(d.txtSub->text(), u("物理"));
    // The answer must be queued before the click, because the confirmation is asked while the
    // click is still running.
    ui.answers = {MsgResult::Yes};
    d.cmdDel->click();
    // The messages were not cleared, so index 0 is still the request to choose and index 1 is the
    // confirmation.
    EXPECT_EQ(ui.texts().at(1), u("您确定要删除[物理]吗?(不可恢复)"));
    // Deleting keeps the row and marks it with -1. A missing row would read as 0 here, so the
    // check also proves the row is still there.
    EXPECT_EQ(scalar(u("SELECT isNew FROM tsubs WHERE Subject='物理'")).toInt(), -1);
    EXPECT_EQ(w->grid->columnIndex(u("物理")), -1);
    EXPECT_FALSE(d.lstSubs->items().contains(u("物理")));

    // Added again in the same run: its row is still there, nothing is said.
    ui.messages.clear();
    add(d, u("物理"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(restartAsked());
}

TEST_F(SubjectDialog, ApplyStoresTheTicksAndLaysTheGridOut)
{
    UiRecorder ui(UiRecorder::Strict);
    showMainWindow();
    frmmain *w = frmmain::instance();
    ASSERT_TRUE(w->choose(w->cmbgrade, u("初一年")));
    ASSERT_TRUE(w->choose(w->cmbcls, u("1班")));
    addOrDelSub d(w);
    // Starts from the full list, not the ticked one, so every subject except 历史 ends up ticked, 音乐
    // included.
    QStringList ticks = d.lstSubs->items();
    ticks.removeAll(u("历史"));
    d.lstSubs->setTicked(ticks);
    EXPECT_EQ(scalar(u("SELECT iVisible FROM tsubs WHERE Subject='历史'")).toInt(), 1); // only 应用 stores
    d.cmdSave->click();
    EXPECT_EQ(scalar(u("SELECT iVisible FROM tsubs WHERE Subject='历史'")).toInt(), 0);
    EXPECT_EQ(w->grid->columnIndex(u("历史")), -1);
    EXPECT_GE(w->grid->columnIndex(u("地理")), ScoreCol::FirstSubject);
    // The class chosen above still has its four rows after the columns were laid out anew.
    EXPECT_EQ(w->grid->model()->storedRowCount(), 4);

    const int height = d.sizeHint().height();
    d.cmdHelp->click();
    // The test never shows the dialog, so isVisible() would be false either way; isHidden() tells
    // whether the frame itself was hidden.
    EXPECT_FALSE(d.helpFrame->isHidden());
    EXPECT_EQ(d.cmdHelp->text(), u("隐藏"));
    EXPECT_GT(d.sizeHint().height(), height);
    d.cmdHelp->click();
    EXPECT_EQ(d.cmdHelp->text(), u("帮助"));
    EXPECT_TRUE(ui.messages.empty());
}

// 增加 of the menu: the success, then the restart once the dialog has
// closed; the new main window has the subject's column.
TEST_F(SubjectDialog, AnAdditionRestartsWithTheNewColumns)
{
    UiRecorder ui;
    realStartup();
    showMainWindow();
    // A QPointer turns null when its window is destroyed, so the comparison after the restart
    // never touches a dangling pointer.
    QPointer<frmmain> old = frmmain::instance();
    bool closedFirst = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<addOrDelSub *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // When the dialog finishes, the old window must still be the current one and the database
        // open, which shows that the restart has not begun.
        QObject::connect(d, &QDialog::finished, [&] { closedFirst = frmmain::instance() == old && gDB.isOpen(); });
        add(*d, u("班级"));
    });
    old->runMenuItem(u("mnu_AddSubs"));
    EXPECT_EQ(ui.texts(), list({"[班级]科目添加成功!您要重新启动程序后\n才能对新增的科目录入成绩!"}));
    EXPECT_TRUE(closedFirst);
    frmmain *now = frmmain::instance();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(gDB.isOpen());
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("班级")));
    EXPECT_TRUE(gDB.hasColumn(u("tABSR"), u("班级2")));
    EXPECT_GE(now->grid->columnIndex(u("班级")), ScoreCol::FirstSubject);
    // The request has been used up by the restart; left standing, it could ask for another.
    EXPECT_FALSE(restartAsked());
}

// The settings dialog opens the subject dialog through the registry: the
// restart waits for both to close, the opener's own closing first.
TEST_F(SubjectDialog, AnAdditionFromAnotherDialogWaitsForItToClose)
{
    UiRecorder ui;
    realStartup();
    showMainWindow();
    QPointer<frmmain> old = frmmain::instance();
    QStringList steps;
    registerCommand(u("mnu_SysSet"), [&] {
        // A stand-in opener that writes a row as it closes.
        struct Opener : QDialog {
            QStringList &steps;
            explicit Opener(QStringList &s) : steps(s) {}
            void closeEvent(QCloseEvent *e) override
            {
                // This insert needs an open database, so the row counted at the end shows that the
                // opener closed before the restart took the connection down.
                gDB.exec(u("INSERT INTO testt(Tname) VALUES ('月考')"));
                steps << u("opener closed, window %1").arg(frmmain::instance() ? u("there") : u("gone"));
                QDialog::closeEvent(e);
            }
        } opener(steps);
        QTimer::singleShot(0, [&] {
            // Queued before runCommand, which blocks until the subject dialog closes. The outer
            // timer runs in the opener's loop, this one in the subject dialog's.
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<addOrDelSub *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                add(*d, u("书法"));
                steps << u("added");
            });
            runCommand(u("mnu_AddSubject"));
            steps << u("subject dialog closed");
        });
        opener.exec();
        steps << u("opener returned");
    });
    old->runMenuItem(u("mnu_SysSet"));
    // The opener closes while the click on add is still running, hence its entry before "added".
    // The nested calls then return from the inside out: subject dialog first, opener last.
    EXPECT_EQ(steps, list({"opener closed, window there", "added", "subject dialog closed", "opener returned"}));
    frmmain *now = frmmain::instance();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(gDB.hasColumn(u("tte"), u("书法")));
    EXPECT_GE(now->grid->columnIndex(u("书法")), ScoreCol::FirstSubject);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM testt WHERE Tname='月考'")).toInt(), 1);
}

// 增加 of the settings dialog: the restart waits until that dialog has
// closed, and its closing writes the row still being typed there.
TEST_F(SubjectDialog, TheSettingsDialogsAdditionRestartsAfterItsRowsAreWritten)
{
    UiRecorder ui;
    realStartup();
    showMainWindow();
    QPointer<frmmain> old = frmmain::instance();
    bool closedFirst = false;
    QTimer::singleShot(0, [&] {
        auto *s = qobject_cast<frmSysSet *>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->CmdAddSub->isEnabled());
        QObject::connect(s, &QDialog::finished, [&] { closedFirst = frmmain::instance() == old && gDB.isOpen(); });
        s->tabsys->setCurrentIndex(frmSysSet::TesttPage);
        QTimer::singleShot(0, [s, this] {
            auto *d = qobject_cast<addOrDelSub *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            // Typed on the settings page while the subject dialog is open.
            BoundGrid *g = s->gridTestt;
            const int line = g->model()->storedRowCount();
            g->setCurrentCell(line, 0);
            // Only the model is changed here; the test makes no call to store the row, so finding
            // it later shows that closing the dialog wrote it.
            g->model()->setData(g->model()->index(line, 0), u("周练"), Qt::EditRole);
            add(*d, u("书法"));
        });
        s->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
        s->CmdAddSub->click();
    });
    old->runMenuItem(u("mnu_SysSet"));
    EXPECT_TRUE(closedFirst);
    frmmain *now = frmmain::instance();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old.data());
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("书法")));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM testt WHERE Tname='周练'")).toInt(), 1);
}

// 增加 pressed in the subject dialog of the settings' limits page, then
// 返回: no subject is added and nothing is stored, the limits the page
// shows included. An added subject stores them as the program restarts.
TEST_F(SubjectDialog, TheLimitsShownAreStoredOnlyWithAnAddedSubject)
{
    UiRecorder ui;
    realStartup();
    showMainWindow();
    // With the table emptied, rows found at the end can only have been stored during the test.
    gDB.exec(u("DELETE FROM tsubdim"));
    // Backing out goes first because it must change nothing; after the adding pass 书法 would
    // already exist.
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "a subject added" : "backed out");
        const QByteArray before = databaseHash();
        int shown = 0;
        QTimer::singleShot(0, [&] {
            auto *s = qobject_cast<frmSysSet *>(QApplication::activeModalWidget());
            ASSERT_NE(s, nullptr);
            s->tabsys->setCurrentIndex(frmSysSet::SubDimPage);
            for (QComboBox *box : {s->CmbXL, s->cmbNj})
                if (box->currentText().isEmpty() && box->count() > 0) {
                    box->setCurrentIndex(0);
                    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by
                    // the user, so it is sent by hand.
                    Q_EMIT box->activated(0);
                }
            shown = s->GridSubsDim->model()->rowCount();
            QTimer::singleShot(0, [&] {
                auto *d = qobject_cast<addOrDelSub *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                d->cmdAdd->click(); // the subject it opens on is there already
                if (adding)
                    add(*d, u("书法"));
                else
                    d->quit->click();
            });
            s->CmdAddSub->click();
            // After backing out the settings dialog is still open and has to be dismissed, or
            // runMenuItem would not return. After an addition it may already have been closed for
            // the restart.
            if (s->isVisible())
                s->reject();
        });
        frmmain::instance()->runMenuItem(u("mnu_SysSet"));
        // If the page showed no limits, the count below would pass with 0 >= 0 and prove nothing.
        EXPECT_GT(shown, 0);
        if (adding) {
            EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("书法")));
            EXPECT_GE(scalar(u("SELECT count(*) FROM tsubdim")).toInt(), shown);
        } else {
            // The hash covers the database as a whole, so a write to some other table would show
            // up as well.
            EXPECT_EQ(databaseHash(), before);
        }
    }
}
