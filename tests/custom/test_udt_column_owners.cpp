// A file made before names were checked may hold two names whose columns
// meet (书法排名 beside 书法, 三科 beside 三科总分, 语文老师 beside the average
// table's teacher column of 语文). Every door of the user-defined tables
// that adds a rank, average or teacher column refuses the table, naming the
// column and its owner, before anything is written.
#include "UdtFixture.h"

#include "DatabaseChanges.h"
#include "core/ScoreError.h"
#include "core/SubjectColumns.h"
#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "platform/ui/DialogKit.h"

#include <QListWidget>
#include <QPushButton>

namespace {

struct UdtColumnOwners : UdtFixture {
    // Registers the names as an older file holds them, each with its score
    // columns and a score for every student, without asking whose columns
    // they take.
    static void registerUnchecked(const QStringList &subjects)
    {
        for (const QString &s : subjects) {
            gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES (?,1,0)"), {s});
            for (const char *table : {"tHSR", "tABSR", "tte"})
                addSubjectColumn(u(table), s, 10);
            gDB.exec(u("UPDATE tHSR SET [%1]=cast(num*10 AS TEXT)").arg(s));
        }
    }
    template <class D>
    std::unique_ptr<D> open()
    {
        auto d = std::make_unique<D>(exam());
        d->Form_Load();
        return d;
    }
    static void tick(TickList *list, const QStringList &names)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
};

struct TableCase {
    const char *subjects; // registered in this order, "+" between
    const char *item;     // the subject ranked
    const char *table;
    bool teacherColumns;
    const char *why;
};

const TableCase kTables[] = {
    {"书法排名+书法", "书法", "tHSR", false, "“书法”的名次不能保存：成绩表的字段“书法排名”已属于科目“书法排名”"},
    {"书法+书法排名", "书法", "tHSR", false, "“书法”的名次不能保存：成绩表的字段“书法排名”已属于科目“书法排名”"},
    {"书法排名+书法", "书法", "tABSR", false, "“书法”的名次不能保存：AB卷成绩表的字段“书法排名”已属于科目“书法排名”"},
    {"三科", "三科", "tHSR", false, "“三科”的名次不能保存：成绩表的字段“三科排名”已属于“三科总分”"},
    {"三科", "三科", "tavgpm", true, "“三科”的名次不能保存：平均分排名表的字段“三科排名”已属于“三科总分”"},
    {"语文老师", "语文", "tavgpm", true, "“语文”的名次不能保存：平均分排名表的字段“语文老师”已属于科目“语文老师”"},
    {"语文老师", "语文老师", "tavgpm", false, "“语文老师”的名次不能保存：平均分排名表的字段“语文老师”已属于科目“语文”"},
};

} // namespace

TEST_F(UdtColumnOwners, ARankColumnThatStandsForAnotherIsRefusedAndNothingAdded)
{
    for (const TableCase &c : kTables) {
        SCOPED_TRACE(std::string(c.subjects) + " / " + c.table);
        if (&c != kTables) {
            TearDown();
            SetUp();
        }
        registerUnchecked(u(c.subjects).split(u("+")));
        const QStringList items{u("数学"), u(c.item), u("总分")};
        EXPECT_EQ(udtColumnsRefusal(u(c.table), items, c.teacherColumns), u(c.why));
        const QStringList before = databaseRows();
        try {
            addSubMingciColumns(u(c.table), items, c.teacherColumns);
            ADD_FAILURE() << "added";
        } catch (const ScoreError &e) {
            EXPECT_EQ(e.message(), u(c.why));
        }
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        // The other subjects of the table are not held up by it.
        EXPECT_EQ(udtColumnsRefusal(u(c.table), {u("数学"), u("总分"), u("三科总分")}, c.teacherColumns), QString());
    }
}

// Through the three dialogs' output buttons: told before the file name is
// asked, and not even the totals' subjects are stored.
TEST_F(UdtColumnOwners, EveryOutputRefusesBeforeItWritesAnything)
{
    registerUnchecked({u("书法排名"), u("书法"), u("三科"), u("语文老师")});
    struct Door {
        const char *item;
        std::function<std::unique_ptr<UdtDialog>()> open;
        const char *why;
    };
    const Door doors[] = {
        {"书法", [&] { return std::unique_ptr<UdtDialog>(open<frmScoreBB>()); },
         "成绩表的字段“书法排名”已属于科目“书法排名”"},
        {"三科", [&] { return std::unique_ptr<UdtDialog>(open<frmScoregenZhong>()); },
         "成绩表的字段“三科排名”已属于“三科总分”"},
        // The average table adds its teacher columns too.
        {"语文", [&] { return std::unique_ptr<UdtDialog>(open<frmScorePingjun>()); },
         "平均分排名表的字段“语文老师”已属于科目“语文老师”"},
    };
    for (const Door &door : doors) {
        SCOPED_TRACE(door.item);
        auto d = door.open();
        tick(d->lstSubs, {u("数学"), u(door.item), u("总分")});
        ui->messages.clear();
        ui->files = {folder.file(u("表.xlsx"))};
        const QStringList before = databaseRows();
        d->cmdExcel->click();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].icon, MsgIcon::Error);
        EXPECT_TRUE(ui->last().contains(u(door.why))) << ui->last();
        EXPECT_TRUE(ui->fileRequests.empty());
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    }
}
