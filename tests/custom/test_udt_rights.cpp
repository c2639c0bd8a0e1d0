// The user-defined tables' rebuilds as a teacher of 高一年 1班 and 2班 would
// run them.

#include "UdtFixture.h"
#include "WriteRightsSupport.h"

#include "custom/frmScoreBB.h"
#include "custom/frmScorePingjun.h"
#include "custom/frmScoregenZhong.h"
#include "core/ExamKey.h"
#include "core/References.h"
#include "core/Subjects.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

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
    // The grade's 三科总分 subjects are its own settings: changed, they are
    // refused before the table is made.
    avg = open<frmScorePingjun>(grade);
    avg->CheckCalAgain->setChecked(false);
    const QString shown = avg->txt[0]->text();
    QListWidget &three = *avg->List[0];
    ASSERT_GT(three.count(), 3);
    three.clearSelection();
    for (int i = three.count() - 3; i < three.count(); ++i)
        three.item(i)->setSelected(true);
    avg->CheZF[0]->setChecked(true);
    ASSERT_NE(avg->txt[0]->text(), shown);
    const QByteArray before = databaseHash();
    ui->messages.clear();
    ui->fileRequests.clear();
    avg->cmdExcel->click();
    EXPECT_EQ(ui->texts(), QStringList{u("用户--李老师的权限不够，请与系统管理员联系!（初一年不在其权限之内）")});
    EXPECT_TRUE(ui->fileRequests.empty());
    EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
}

TEST_F(UdtRights, TheSameUserRebuildsTheTablesOfItsOwnGrade)
{
    // The fixture's classes 1 and 2 become 高一年's.
    {
        const AsAdministrator admin;
        for (const char *table : {"tHSR", "tXNCN"})
            gDB.exec(u("UPDATE [%1] SET [Grade]=?").arg(u(table)), {int(getGcode(mine))});
    }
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
        {
            const AsAdministrator admin;
            gDB.exec(u("UPDATE tHSR SET 三科总分=NULL"));
            if (gDB.hasColumn(u("tHSR"), u("语文排名")))
                gDB.exec(u("UPDATE tHSR SET 语文排名=NULL"));
        }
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
    // The writer's questions are those of a teacher of 初一年 1班 语文.
    loginWithRights(u("李老师"), u("*42**43**44**46*+初一年+班1班+语文"));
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

namespace {

// The ranking conditions of 高一年 and 初一年, set by the administrator
// (语文 2, 数学 1, 总分 1, 三科总分 2), as the teachers of a grade find them.
struct UdtConditionRights : UdtFixture {
    struct Teacher {
        const char *name, *rights;
    };
    // Two classes and one subject; the whole grade and one subject; two
    // grades, one class and two subjects; a teacher of 总分 alone; a
    // teacher of the grade who holds no item. Empty: the administrator.
    static constexpr Teacher li{"李老师", "+高一年+班1班+班2班+语文"};
    static constexpr Teacher wang{"王老师", "+高一年+班1班+班2班+班3班+语文"};
    static constexpr Teacher zhao{"赵老师", "+高一年+高二年+班1班+语文+数学"};
    static constexpr Teacher qian{"钱老师", "+高一年+班1班+总分"};
    static constexpr Teacher sun{"孙老师", "+高一年+班1班"};
    static constexpr Teacher admin{"", ""};
    const QString senior = u("高一年");

    void SetUp() override
    {
        UdtFixture::SetUp();
        for (const QString &g : {senior, grade}) {
            iniPMTJTJ(g, false);
            setCondition(g, "语文", 2);
            setCondition(g, "数学", 1);
            setCondition(g, "总分", 1);
            setCondition(g, "三科总分", 2);
        }
    }
    static void login(const Teacher &t)
    {
        if (*t.name)
            loginWithRights(u(t.name), u(t.rights));
    }
    void restart()
    {
        TearDown();
        SetUp();
    }
    std::unique_ptr<frmScoreBB> open(const QString &g)
    {
        auto d = std::make_unique<frmScoreBB>(Exam::of(year, u("上学期"), u("期中考"), g));
        d->Form_Load();
        return d;
    }
    // Every condition row as "grade item condition", in stored order.
    static QStringList conditions()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT Grade, Subject, tiaojian FROM tPMTJTJ ORDER BY rowid")))
            out << getGradeName(r[0].toInt()) + u(" ") + r[1].toString() + u(" ") + r[2].toString();
        return out;
    }
    static QStringList ofGrade(const QStringList &rows, const QString &g)
    {
        return rows.filter(QRegularExpression(u("^") + g + u(" ")));
    }
    // The subjects of the school, but those given.
    static QStringList subjectsBut(const QStringList &held)
    {
        QStringList out;
        for (const QString &s : subjectsInUse())
            if (!held.contains(s))
                out << s;
        return out;
    }
};

// 刷新 makes anew only the conditions of the user's own items (a total's
// row is 总分's) and names the rest; a grade outside, or a grade where the
// user holds no item, is refused before the question, nothing written.
TEST_F(UdtConditionRights, RefreshRewritesOnlyTheUsersOwnConditions)
{
    const QString question = u(" 您确定要重新生成统计条件吗?"), done = u("成功生成统计条件！");
    const QStringList totals = list({"三科总分", "四科总分", "五科总分", "六科总分"});
    const int seniorRows = int(subjectsInUse().size()) + 5;
    const auto leftText = [&](const char *who, const QStringList &outside, int rows) {
        return u("用户--%1的权限不够，请与系统管理员联系!（%2不在其权限之内）\r\n%3行没有改动。")
            .arg(u(who), outside.join(u("、")))
            .arg(rows);
    };
    const struct {
        const char *what;
        Teacher who;
        QString grade;
        QStringList held; // the items made anew; none: nothing written
        QStringList messages;
    } cases[] = {
        {"two classes", li, senior, list({"语文"}),
         {question, leftText("李老师", subjectsBut({u("语文")}) << u("总分"), seniorRows - 1), done}},
        {"whole grade", wang, senior, list({"语文"}),
         {question, leftText("王老师", subjectsBut({u("语文")}) << u("总分"), seniorRows - 1), done}},
        {"two grades", zhao, senior, list({"语文", "数学"}),
         {question, leftText("赵老师", subjectsBut(list({"语文", "数学"})) << u("总分"), seniorRows - 2), done}},
        {"totals", qian, senior, QStringList(totals) << u("总分"),
         {question, leftText("钱老师", subjectsInUse(), seniorRows - 5), done}},
        {"another grade", li, grade, {}, {u("用户--李老师的权限不够，请与系统管理员联系!（初一年不在其权限之内）")}},
        {"no item", sun, senior, {},
         {u("用户--孙老师的权限不够，请与系统管理员联系!（%1不在其权限之内）")
              .arg((subjectsInUse() << u("总分")).join(u("、")))}},
        {"administrator", admin, senior, QStringList(subjectsInUse()) << totals << u("总分"), {question, done}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        login(c.who);
        const QStringList before = conditions();
        const QByteArray hash = databaseHash();
        {
            const auto d = open(c.grade);
            ui->messages.clear();
            ui->answers = {MsgResult::Yes};
            d->CmdRefresh->click();
            EXPECT_EQ(ui->texts(), c.messages);
        }
        if (c.held.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(hash));
            restart();
            continue;
        }
        // The other grade as it was; the grade's rows of other items as
        // they were, in their order; the user's items made anew, at 0.
        const QStringList after = conditions();
        EXPECT_EQ(ofGrade(after, grade), ofGrade(before, grade));
        QStringList kept, made;
        for (const QString &row : ofGrade(before, c.grade))
            if (!c.held.contains(row.section(u(" "), 1, 1)))
                kept << row;
        for (const QString &row : ofGrade(after, c.grade))
            if (c.held.contains(row.section(u(" "), 1, 1)))
                made << row;
            else
                EXPECT_TRUE(kept.contains(row)) << row;
        EXPECT_EQ(ofGrade(after, c.grade).size(), kept.size() + made.size());
        EXPECT_EQ(made.size(), c.held.size());
        for (const QString &row : made)
            EXPECT_TRUE(row.endsWith(u(" 0"))) << row;
        restart();
    }
}

// The condition grid shows the rows of other items locked and refuses a
// write to them with the subject named (保存 stores nothing of theirs); a
// row of the user's own items is stored.
TEST_F(UdtConditionRights, TheGridWritesOnlyTheUsersOwnConditions)
{
    const QStringList totals = list({"三科总分", "四科总分", "五科总分", "六科总分", "总分"});
    const QStringList every = QStringList(subjectsInUse()) << totals;
    const struct {
        Teacher who;
        const char *item;
        QStringList editable; // the grid's items open to edits
        QStringList messages;
        int stored; // the item's condition afterwards
    } cases[] = {
        {li, "数学", list({"语文"}), {u("用户--李老师的权限不够，请与系统管理员联系!（数学不在其权限之内）"), u("保存成功！")}, 1},
        {li, "三科总分", list({"语文"}), {u("用户--李老师的权限不够，请与系统管理员联系!（总分不在其权限之内）"), u("保存成功！")}, 2},
        {li, "语文", list({"语文"}), {u("保存成功！")}, 0},
        {zhao, "数学", list({"语文", "数学"}), {u("保存成功！")}, 0},
        {qian, "三科总分", totals, {u("保存成功！")}, 0},
        {admin, "数学", every, {u("保存成功！")}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (*c.who.name ? c.who.name : "管理员") << " " << c.item);
        login(c.who);
        const auto d = open(senior);
        RecordsetModel &model = *d->grid->model();
        const int itemCol = d->grid->columnIndex(u("subject")), conditionCol = d->grid->columnIndex(u("tiaojian"));
        QStringList items, editable;
        int row = -1;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString item = model.value(r, itemCol).toString();
            items << item;
            const bool canEdit = model.flags(model.index(r, conditionCol)) & Qt::ItemIsEditable;
            EXPECT_EQ(canEdit, !model.isRowLocked(r)) << item;
            if (canEdit)
                editable << item;
            if (item == u(c.item))
                row = r;
        }
        EXPECT_EQ(items, every) << "every stored row is shown";
        EXPECT_EQ(editable, c.editable);
        ASSERT_GE(row, 0);
        ui->messages.clear();
        // Set as a paste would, past the locked row's editor.
        ASSERT_TRUE(model.setValue(row, conditionCol, 0));
        d->grid->commit();
        d->cmdSave->click();
        EXPECT_EQ(ui->texts(), c.messages);
        EXPECT_EQ(getPMTJTJ(senior, u(c.item)), c.stored);
        EXPECT_EQ(ofGrade(conditions(), grade).size(), every.size()) << "初一年 untouched";
        d->reject();
        restart();
    }
}

// Where a grade has no conditions yet, the defaults a teacher's 保存 or
// output stores are those of the user's own items alone; the rest are
// neither shown nor stored.
TEST_F(UdtConditionRights, DefaultsAreStoredOnlyForTheUsersOwnItems)
{
    const QStringList totals = list({"三科总分", "四科总分", "五科总分", "六科总分", "总分"});
    const struct {
        Teacher who;
        QStringList items; // shown and stored
    } cases[] = {
        {li, list({"语文"})},
        {zhao, list({"语文", "数学"})},
        {qian, totals},
        {admin, QStringList(subjectsInUse()) << totals},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(*c.who.name ? c.who.name : "管理员");
        gDB.exec(u("DELETE FROM tPMTJTJ WHERE Grade=?"), {int(getGcode(senior))});
        login(c.who);
        const auto d = open(senior);
        QStringList shown;
        for (int r = 0; r < d->grid->model()->rowCount(); ++r)
            shown << d->grid->model()->value(r, d->grid->columnIndex(u("subject"))).toString();
        EXPECT_EQ(shown, c.items);
        EXPECT_TRUE(ofGrade(conditions(), senior).isEmpty()) << "showing stores nothing";
        ui->messages.clear();
        d->cmdSave->click();
        EXPECT_EQ(ui->texts(), QStringList{u("保存成功！")});
        QStringList stored;
        for (const QString &row : ofGrade(conditions(), senior))
            stored << row.section(u(" "), 1, 1);
        EXPECT_EQ(stored, c.items);
        d->reject();
        restart();
    }
}

} // namespace
