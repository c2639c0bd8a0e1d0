// The user-defined tables' rebuilds as a teacher of 高一年 1班 and 2班 would
// run them.

#include "UdtFixture.h"
#include "WriteRightsSupport.h"

#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <QCryptographicHash>

#include <functional>

namespace {

struct UdtRights : UdtFixture {
    const QString mine = u("高一年");

    void SetUp() override
    {
        UdtFixture::SetUp();
        loginWithRights(u("李老师"), u("*42**43**44**46*+高一年+班1班+班2班+语文"));
    }
    // The dialog on the exam of a grade, 语文 and 总分 ticked.
    template <class D>
    std::unique_ptr<D> open(const QString &g)
    {
        auto d = std::make_unique<D>(Exam::of(year, u("上学期"), u("期中考"), g));
        d->Form_Load();
        d->cmbTesttype->setCurrentIndex(d->cmbTesttype->findText(u("期中考")));
        for (int i = 0; i < d->lstSubs->count(); ++i) {
            const QString item = d->lstSubs->item(i)->text();
            d->lstSubs->item(i)->setCheckState(item == u("语文") || item == u("总分") ? Qt::Checked : Qt::Unchecked);
        }
        return d;
    }
};

TEST_F(UdtRights, RebuildsOfAnotherGradeAreRefusedAndWriteNothing)
{
    // Opening a dialog sets up the grade's ranking conditions; the rebuild
    // is what is refused.
    struct Case {
        const char *what;
        std::function<std::unique_ptr<UdtDialog>()> open;
    };
    const Case cases[] = {
        {"score table", [&] { return open<frmScoreBB>(grade); }},
        {"average table recomputed", [&] { return open<frmScorePingjun>(grade); }},
        {"tracking table recomputed", [&] { return open<frmScoregenZhong>(grade); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<UdtDialog> d = c.open();
        const QByteArray before = databaseHash();
        ui->messages.clear();
        ui->fileRequests.clear();
        d->cmdExcel->click();
        EXPECT_EQ(ui->texts(), QStringList{u("用户--李老师的权限不够，请与系统管理员联系!（初一年不在其权限之内）")});
        EXPECT_TRUE(ui->fileRequests.empty());
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }
    // Without a recomputation the average table is only read: it goes on.
    auto avg = open<frmScorePingjun>(grade);
    avg->CheckCalAgain->setChecked(false);
    ui->messages.clear();
    ui->files = {folder.file(u("平均.xlsx"))};
    ui->answers = {MsgResult::No};
    avg->cmdExcel->click();
    EXPECT_EQ(ui->fileRequests.size(), 1u);
    EXPECT_TRUE(ui->texts().filter(u("权限不够")).isEmpty()) << ui->texts().join(u("\n"));
}

TEST_F(UdtRights, TheSameUserRebuildsTheTablesOfItsOwnGrade)
{
    // The fixture's classes 1 and 2 become 高一年's.
    for (const char *table : {"tHSR", "tXNCN"})
        gDB.exec(u("UPDATE [%1] SET [Grade]=?").arg(u(table)), {int(getGcode(mine))});
    for (const auto &run : std::vector<std::function<void(const QString &)>>{
             [&](const QString &path) {
                 ui->files = {path};
                 open<frmScoreBB>(mine)->cmdExcel->click();
             },
             [&](const QString &path) {
                 ui->files = {path};
                 open<frmScorePingjun>(mine)->cmdExcel->click();
             },
             [&](const QString &path) {
                 ui->files = {path};
                 open<frmScoregenZhong>(mine)->cmdExcel->click();
             }}) {
        ui->messages.clear();
        ui->answers = {MsgResult::No};
        run(folder.file(u("表%1.xlsx").arg(ui->fileRequests.size())));
        EXPECT_EQ(ui->texts(), QStringList{u("导出成功!您现在要打开Excel文件么?")});
    }
    // The grade's 语文 ranks were stored: 90 first, 0 last.
    EXPECT_EQ(column("语文排名"), (QVariantList{1, QVariant(), 2, 3}));
}

} // namespace

namespace {

// The rows of class 2, every field, as a fingerprint.
QByteArray classTwoRows()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QVariantList &r : gDB.rows(u("SELECT * FROM tHSR WHERE cls=2 ORDER BY rowid")))
        for (const QVariant &v : r)
            h.addData((v.isNull() ? QString(u("<null>")) : v.toString() + u("|")).toUtf8());
    return h.result().toHex();
}

} // namespace

// A teacher of 初一年 1班 only: the tables' totals and ranks of class 2 are
// computed and shown, but never written, and the user is told which class
// and how many rows were left as they were.
TEST_F(UdtRights, TotalsAndRanksAreWrittenOnlyInTheUsersClasses)
{
    loginWithRights(u("李老师"), u("*42**43**44**46*+初一年+班1班+语文"));
    const auto tick = [](UdtDialog &d) {
        for (int i = 0; i < d.lstSubs->count(); ++i) {
            const QString item = d.lstSubs->item(i)->text();
            d.lstSubs->item(i)->setCheckState(item == u("语文") || item == u("三科总分") ? Qt::Checked : Qt::Unchecked);
        }
    };
    struct Case {
        const char *what;
        std::function<std::unique_ptr<UdtDialog>()> open;
        int left;
    };
    const Case cases[] = {
        {"score table", [&] { return open<frmScoreBB>(grade); }, 2},
        {"average table", [&] { return open<frmScorePingjun>(grade); }, 2},
        // The current exam and the one tracked beside it, the same here.
        {"tracking table", [&] { return open<frmScoregenZhong>(grade); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.exec(u("UPDATE tHSR SET 三科总分=NULL"));
        if (gDB.hasColumn(u("tHSR"), u("语文排名")))
            gDB.exec(u("UPDATE tHSR SET 语文排名=NULL"));
        const std::unique_ptr<UdtDialog> d = c.open();
        tick(*d);
        const QByteArray before = classTwoRows();
        ui->messages.clear();
        ui->answers = {MsgResult::No};
        ui->files = {folder.file(u("%1.xlsx").arg(u(c.what)))};
        d->cmdExcel->click();
        EXPECT_EQ(
            ui->texts(),
            (QStringList{
                u("用户--李老师的权限不够，请与系统管理员联系!（2班不在其权限之内）\r\n%1行没有改动。").arg(c.left),
                u("导出成功!您现在要打开Excel文件么?")}));
        EXPECT_EQ(classTwoRows(), before);
        // Class 1's totals are stored, of the chosen 语文 alone: 甲 90, 乙 0.
        EXPECT_EQ(column("三科总分").mid(0, 2), (QVariantList{90.0, 0.0}));
    }
}

// What a run that may not write class 2 nor 数学 still gives the table:
// class 2's totals and every rank computed over the whole grade.
TEST_F(UdtRights, RowsLeftAsStoredShowWhatWasComputed)
{
    const QStringList items = list({"语文", "三科总分", "数学"});
    addSubMingciColumns(u("tHSR"), items, false);
    const QByteArray before = classTwoRows();
    UdtRecompute r{exam(), items, {0}, false, RankStyle::Competition, {true, false, false, false}};
    r.writesClass = [](int cls) { return cls == 1; };
    r.writesSubject = [](const QString &subject) { return subject == u("语文"); };
    const UdtRows data = recomputeUdtRows(r);
    EXPECT_EQ(classTwoRows(), before);
    EXPECT_EQ(data.leftAlone, 2);
    EXPECT_EQ(data.leftAloneClasses, QVector<int>{2});
    EXPECT_EQ(data.leftAloneSubjects, QStringList{u("数学")});
    // 数学 ranks: 丁 95 first, 乙 80 second, 丙 70 third.
    EXPECT_EQ(data.rows[3].rank[2], QVariant(1));
    EXPECT_EQ(data.rows[1].rank[2], QVariant(2));
    EXPECT_EQ(column("数学排名"), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));
    ASSERT_EQ(data.rows.size(), 4u);
    // 丙 and 丁 of class 2: 85.5 + 70 and 0 + 95; 语文 ranks 2 and 3 of the grade.
    EXPECT_EQ(data.rows[2].value[1], QVariant(155.5));
    EXPECT_EQ(data.rows[3].value[1], QVariant(95.0));
    EXPECT_EQ(data.rows[2].rank[0], QVariant(2));
    EXPECT_EQ(data.rows[3].rank[0], QVariant(3));
    EXPECT_EQ(column("语文排名"), (QVariantList{1, QVariant(), QVariant(), QVariant()}));
}
