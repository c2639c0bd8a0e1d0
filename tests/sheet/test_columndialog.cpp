/*
 * Checks the dialog that orders, shows and hides the score grid's columns, by working its list and
 * reading the grid behind it. The dialog lists the columns from ScoreCol::Stcode on and changes
 * the grid only when CmdApply is clicked; the five columns before that are outside its reach.
 * Column commands of the main window act on the column in gColindex, so the tests set it before
 * each of them. Applying also lifts locks the user has set, but not those that come from the
 * user's rights.
 */
#include "SheetFixture.h"

#include "platform/ui/DialogKit.h"
#include "sheet/frmDisplayFieldsex.h"
#include "shell/CommandRegistry.h"

#include <QLabel>
#include <QPushButton>

namespace {

struct ColumnDialogTest : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        // runMenuItem calls commands by name, so they are registered before a window is built.
        registerSheetCommands();
    }
    // Captions in column index order, not in the order shown; this equals the dialog's list only
    // while no column has been moved.
    static QStringList captionsFrom(frmmain &w, int first)
    {
        QStringList out;
        for (int i = first; i < w.grid->columnCount(); ++i)
            out << w.grid->column(i).caption;
        return out;
    }
};

} // namespace

TEST_F(ColumnDialogTest, ListsFromStudentCodeOnAndAppliesOrderAndTicks)
{
    UiRecorder ui(UiRecorder::Strict);
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    const int math = w.grid->columnIndex(u("数学"));
    w.gColindex = qint16(math);
    w.runMenuItem(u("kHideFields")); // offered again, unticked
    w.gColindex = ScoreCol::Stname;
    w.runMenuItem(u("mnu_lockFlds"));

    frmDisplayFieldsex d(w);
    EXPECT_EQ(d.windowTitle(), u("显示/隐藏字段"));
    EXPECT_EQ(d.SkinLabel1->text(), u("要显示的字段请打勾:"));
    EXPECT_EQ(d.noteLabel->text(), u("没有打勾的字段将不显示"));
    EXPECT_EQ(d.lstFields->items(), captionsFrom(w, ScoreCol::Stcode));
    EXPECT_FALSE(d.lstFields->ticked().contains(u("数学")));
    EXPECT_FALSE(d.lstFields->ticked().contains(u("学籍号")));
    EXPECT_TRUE(d.lstFields->ticked().contains(u("姓名")));

    // 姓名 to the top, then 应用: directly behind the five leading columns.
    d.lstFields->setCurrentRow(d.lstFields->items().indexOf(u("姓名")));
    for (int i = 0; i < 8; ++i)
        d.CmdUp->click();
    EXPECT_EQ(d.lstFields->items().first(), u("姓名"));
    ASSERT_EQ(d.lstFields->selectedItems().size(), 1); // the highlight moved with it
    EXPECT_EQ(d.lstFields->selectedItems().front()->text(), u("姓名"));
    d.lstFields->setTicked(d.lstFields->ticked() << u("数学"));
    // 返回 without 应用 changes nothing.
    {
        frmDisplayFieldsex other(w);
        other.lstFields->setAllTicked(false);
        other.cmdQuit->click();
        EXPECT_FALSE(w.grid->view()->isColumnHidden(ScoreCol::Num));
    }
    // Written past the grid, so that finding this name in it afterwards proves that applying read
    // the rows again.
    gDB.exec(u("UPDATE tHSR SET stname='改过的名字' WHERE TestT='期中考' AND cls=1 AND num=1"));
    d.CmdApply->click();
    // The leading columns take places 0 to 4, so the top of the list is place 5.
    EXPECT_EQ(w.grid->displayIndex(ScoreCol::Stname), 5);
    EXPECT_FALSE(w.grid->view()->isColumnHidden(math));
    EXPECT_FALSE(w.grid->column(math).locked);
    EXPECT_FALSE(w.grid->column(ScoreCol::Stname).locked); // 应用 unlocks what it lists
    EXPECT_EQ(w.grid->text(0, ScoreCol::Stname), u("改过的名字")); // rows read again
    EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);

    // Nothing ticked: every column from the sixth on is hidden, fixed; the
    // five leading ones stay as they were.
    QList<bool> leading;
    // Noted before applying, as some leading columns may be hidden already and must stay just so.
    for (int i = 0; i < ScoreCol::Stcode; ++i)
        leading << w.grid->view()->isColumnHidden(i);
    d.lstFields->setAllTicked(false);
    d.CmdApply->click();
    for (int i = ScoreCol::Stcode; i < w.grid->columnCount(); ++i) {
        EXPECT_TRUE(w.grid->view()->isColumnHidden(i)) << i;
        EXPECT_FALSE(w.grid->column(i).allowSizing) << i;
    }
    for (int i = 0; i < ScoreCol::Stcode; ++i)
        EXPECT_EQ(w.grid->view()->isColumnHidden(i), leading[i]) << i;
    d.lstFields->setAllTicked(true);
    d.CmdApply->click();
    EXPECT_TRUE(w.grid->column(ScoreCol::Stname).allowSizing);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ColumnDialogTest, ASubjectLockedByRightsStaysLocked)
{
    UiRecorder ui(UiRecorder::Strict);
    // The rights name 语文 but not 数学, so the lock on 数学 comes from the login.
    loginAs(u("钱老师"), u("*14*+初一年+班1班+语文"));
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    const int math = w.grid->columnIndex(u("数学"));
    const int chinese = w.grid->columnIndex(u("语文"));
    // 语文 is locked by the user's own command, to set it against the lock by rights: the same click
    // on CmdApply must lift one and keep the other.
    w.gColindex = qint16(chinese);
    w.mnu_lockFlds_Click();
    frmDisplayFieldsex d(w);
    EXPECT_FALSE(d.lstFields->ticked().contains(u("数学")));
    d.lstFields->setAllTicked(true);
    d.CmdApply->click();
    EXPECT_FALSE(w.grid->view()->isColumnHidden(math));
    EXPECT_TRUE(w.grid->column(math).locked);
    // The column's flag alone could mislead; the model itself must refuse to edit the cell.
    EXPECT_FALSE(w.grid->model()->flags(w.grid->model()->index(0, math)) & Qt::ItemIsEditable);
    EXPECT_FALSE(w.grid->column(chinese).locked);
}
