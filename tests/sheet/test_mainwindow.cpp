#include "SheetFixture.h"
#include "FixtureKey.h"

#include "shell/CommandRegistry.h"
#include "sheet/StudentRecords.h"
#include "shell/frmSysSet.h"
#include "core/Exam.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

struct MainWindow : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    // The rows the grid shows: class and number of each.
    QStringList shownRows(frmmain &w)
    {
        QStringList out;
        RecordsetModel *m = w.grid->model();
        for (int r = 0; r < m->storedRowCount(); ++r)
            out << m->text(r, ScoreCol::Cls) + u("-") + m->text(r, ScoreCol::Num);
        return out;
    }
    QString score(int cls, int num, const QString &subject, const QString &testt = u("期中考"))
    {
        return scalar(QStringLiteral("SELECT [%1] FROM tHSR WHERE Year=? AND Grade=1 AND XueQi='上学期' AND TestT=? "
                                     "AND cls=? AND num=?")
                          .arg(subject),
                      {year, testt, cls, num})
            .toString();
    }
    // Picks grade 初一年 and a class.
    void pickClass(frmmain &w, const QString &cls)
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, cls));
    }
};

} // namespace

TEST_F(MainWindow, StartsOnTheCurrentYearWithNoGradeAndNoRows)
{
    UiRecorder ui;
    frmmain w;
    EXPECT_EQ(w.windowTitle(), u("中学TallyraZ2008---数据库位置( ") + QDir::toNativeSeparators(dbPath) + u(")"));
    EXPECT_EQ(w.cmbgrade->currentText(), QString());
    EXPECT_EQ(w.cmbgrade->count(), 12);
    EXPECT_EQ(w.CmbYear->currentText(), year);
    EXPECT_EQ(w.CmbXueqi->currentText(), u("上学期"));
    EXPECT_EQ(w.cmbTesttype->currentText(), u("期中考"));
    EXPECT_EQ(items(w.cmbcls), list({"所有班级"}));
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_EQ(w.grid->model()->storedRowCount(), 0);
    EXPECT_TRUE(ui.messages.empty());

    // The student columns that show, then the shown subjects.
    QStringList shown;
    for (int i = 0; i < w.grid->columnCount(); ++i)
        if (!w.grid->view()->isColumnHidden(i))
            shown << w.grid->column(i).caption;
    EXPECT_EQ(shown, list({"准考号", "班级", "编号", "姓名", "政治", "语文", "数学", "英语", "物理", "化学", "历史", "地理",
                           "生物", "理综", "文综", "信息技术", "X", "综合"}));
    EXPECT_EQ(w.grid->column(ScoreCol::Like).valueItems.value(0).second, u("理科"));
}

TEST_F(MainWindow, PickingAClassCreatesItsRowsAndShowsThemByNumber)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    EXPECT_EQ(items(w.cmbcls), list({"1班", "2班", "所有班级"}));
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_TRUE(shownRows(w).isEmpty()); // the whole grade creates nothing

    gDB.exec(u("UPDATE tXNCN SET Num=5 WHERE Cls=2 AND Num=1"));
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    EXPECT_EQ(shownRows(w), list({"2-2", "2-3", "2-4", "2-5"}));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年2班成绩编辑"));

    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("所有班级")));
    // The class picked before refreshed its rows of this exam from the roll.
    EXPECT_EQ(shownRows(w), list({"1-1", "1-2", "1-3", "1-4", "2-2", "2-3", "2-4", "2-5"}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(w.choose(w.cmbcls, u("7班")));
}

// 0班, listed where the roll has a class-0 row, shows the students without
// a class, stored with none or with 0, by number, and sorts them alone.
TEST_F(MainWindow, ClassZeroShowsTheStudentsWithoutAClass)
{
    UiRecorder ui;
    {
        frmmain w;
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("2班"))); // makes the class's rows
    }
    for (const char *table : {"tXNCN", "tHSR"}) {
        gDB.exec(u("UPDATE %1 SET cls=NULL WHERE Grade=1 AND cls=2 AND num=3").arg(u(table)));
        gDB.exec(u("UPDATE %1 SET cls=0 WHERE Grade=1 AND cls=2 AND num=2").arg(u(table)));
    }
    gDB.exec(u("UPDATE tHSR SET [语文]='60' WHERE Grade=1 AND cls=0"));
    gDB.exec(u("UPDATE tHSR SET [语文]='90' WHERE Grade=1 AND cls IS NULL"));
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("0班")));
    EXPECT_EQ(shownRows(w), list({"0-2", "-3"}));
    w.sortGridByField(u("语文"), 1);
    EXPECT_EQ(shownRows(w), list({"-3", "0-2"}));
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("|")).toStdString();
}

TEST_F(MainWindow, TypedScoresFollowTheStoreRulesAndAreWrittenWhenTheRowIsLeft)
{
    UiRecorder ui;
    frmmain w;
    pickClass(w, u("1班"));
    const int chinese = w.grid->columnIndex(u("语文"));
    const int math = w.grid->columnIndex(u("数学"));

    EXPECT_EQ(typeInto(w, 0, chinese, u("9a")), u("9"));
    EXPECT_EQ(typeInto(w, 0, math, u("151")), u("151"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.last(), u("您输入数学成绩大于数学的满分!"));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.messages[0].title, u("中学TallyraZ2008"));
    EXPECT_EQ(w.grid->text(0, math), u("0"));
    EXPECT_EQ(score(1, 1, u("语文")), QString()); // the row is still being typed

    w.grid->setCurrentCell(1, chinese); // the cursor leaves the row
    EXPECT_EQ(score(1, 1, u("语文")), u("9"));
    EXPECT_EQ(score(1, 1, u("数学")), u("0"));

    // A pasted negative score is stored as its absolute value; the full mark
    // itself passes.
    w.grid->model()->setData(w.grid->model()->index(1, chinese), u("-85"), Qt::EditRole);
    typeInto(w, 1, math, u("150"));
    EXPECT_EQ(ui.messages.size(), 1u);
    // Nothing typed is lost when the class changes.
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    EXPECT_EQ(score(1, 2, u("语文")), u("85"));
    EXPECT_EQ(score(1, 2, u("数学")), u("150"));
}

// A typed score is no change of the roll: nothing is written until the row
// is left, so another copy of the program writes meanwhile without waiting,
// and the roll row stays as it was.
TEST_F(MainWindow, ATypedScoreWritesNoRollRow)
{
    UiRecorder ui;
    frmmain w;
    pickClass(w, u("1班"));
    const int chinese = w.grid->columnIndex(u("语文"));
    const auto roll = gDB.rows(u("SELECT * FROM tXNCN ORDER BY rowid"));
    const qint64 changes = gDB.totalChanges();
    typeInto(w, 0, chinese, u("88"));
    EXPECT_EQ(gDB.totalChanges(), changes);

    Database other;
    other.setBusyTimeout(0);
    other.open(gDB.path(), FixtureKey::key());
    EXPECT_NO_THROW(other.exec(u("UPDATE tXNCN SET StName=StName WHERE rowid=(SELECT min(rowid) FROM tXNCN)")));
    other.close();

    w.grid->setCurrentCell(1, chinese); // the cursor leaves the row
    EXPECT_EQ(score(1, 1, u("语文")), u("88"));
    EXPECT_EQ(gDB.rows(u("SELECT * FROM tXNCN ORDER BY rowid")), roll);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindow, ANameTypedIntoTheNewRowMakesAStudent)
{
    UiRecorder ui;
    frmmain w;
    pickClass(w, u("1班"));
    RecordsetModel *m = w.grid->model();
    const int row = m->rowCount() - 1; // the new-row line
    typeInto(w, row, ScoreCol::Num, u("9"));
    typeInto(w, row, ScoreCol::Stname, u("插班生"));
    // The student's record and roll row are made with the score row.
    w.grid->commit();
    const qint32 id = m->text(row, ScoreCol::Id).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(m->text(row, ScoreCol::Cls), u("1"));
    EXPECT_EQ(scalar(u("SELECT Cls || ':' || Num FROM tXNCN WHERE ID=? AND Year=? AND Grade=1"), {id, year}).toString(),
              u("1:9"));
    w.close();
    EXPECT_FALSE(gDB.isOpen());
    gDB.open(dbPath, FixtureKey::key());
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE ID=? AND Year=? AND Grade=1 AND XueQi='上学期' AND TestT='期中考' "
                       "AND cls=1 AND num=9 AND stname='插班生'"),
                     {id, year})
                  .toInt(),
              1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindow, EmptyClassAndNumberTakeTheClassShownAndZero)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    gDB.exec(u("UPDATE tHSR SET cls=NULL WHERE TestT='期末考' AND cls=2 AND num=4"));
    w.grid->refresh();
    int target = -1;
    for (int r = 0; r < w.grid->model()->storedRowCount(); ++r)
        if (w.grid->text(r, ScoreCol::Cls).isEmpty())
            target = r;
    ASSERT_GE(target, 0);
    typeInto(w, target, ScoreCol::Num, QString());
    EXPECT_EQ(w.grid->text(target, ScoreCol::Num), u("0"));
    // 所有班级 has no one class to give: the class stays empty (it was -1,
    // a class no list shows). The student keeps his stored class, none,
    // as one of class 0 keeps his; the number given is no whole one of at
    // least 1, and the row is not stored with it.
    EXPECT_EQ(w.grid->text(target, ScoreCol::Cls), QString());
    w.grid->setCurrentCell(target == 0 ? 1 : 0, ScoreCol::Num);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE cls<1 OR num<1")).toInt(), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, u("请您输入编号(正整数),当前记录才能被自动保存"));
}

// A student typed into the new-row line of the list of every class gets no
// class of -1: the row waits for a class, is refused without one, and is
// stored with the class and number typed.
TEST_F(MainWindow, ANewStudentInTheListOfEveryClassNeedsAClass)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("所有班级")));
    RecordsetModel *m = w.grid->model();
    const auto students = [this] {
        return std::make_pair(scalar(u("SELECT count(*) FROM tHSR")).toInt(),
                              scalar(u("SELECT count(*) FROM tXNCN")).toInt());
    };
    const auto before = students();
    int row = m->rowCount() - 1;
    typeInto(w, row, ScoreCol::Stname, u("插班生"));
    EXPECT_NE(m->text(row, ScoreCol::Cls), u("-1"));
    w.grid->setCurrentCell(m->rowCount() - 1, ScoreCol::Stname); // the cursor leaves the row
    EXPECT_EQ(students(), before);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE Cls<1")).toInt(), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, u("请您输入班级(正整数),当前记录才能被自动保存"));

    row = m->rowCount() - 1;
    typeInto(w, row, ScoreCol::Cls, u("2"));
    typeInto(w, row, ScoreCol::Num, u("5"));
    typeInto(w, row, ScoreCol::Stname, u("插班生"));
    w.grid->setCurrentCell(m->rowCount() - 1, ScoreCol::Stname);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE StName='插班生' AND cls=2")).toInt(), 1);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN x JOIN tHSR h ON h.ID=x.ID AND h.Year=x.Year "
                       "WHERE h.StName='插班生' AND x.Cls=2"))
                  .toInt(),
              1);
}

TEST_F(MainWindow, ExitAppliesSubjectChangesAndDeletesPlaceholderRows)
{
    UiRecorder ui;
    gDB.exec(u("INSERT INTO tsubs(Subject, iVisible, isNew) VALUES ('书法', 1, 1)"));
    gDB.addColumn(u("tHSR"), FieldDef::text(u("书法"), 10, true)); // already there
    gDB.exec(u("UPDATE tsubs SET isNew=-1 WHERE Subject='生物'"));
    gDB.exec(u("INSERT INTO tHSR(ID, Year) VALUES (0, '空白记录')"));
    {
        frmmain w;
        // A deleted subject is not offered for typing.
        EXPECT_EQ(w.grid->columnIndex(u("生物")), -1);
        ui.answers = {MsgResult::No};
        w.runMenuItem(u("mnu_logoff"));
        EXPECT_EQ(ui.last(), u("您确定要退出系统吗？"));
        EXPECT_EQ(ui.messages.back().icon, MsgIcon::None);
        EXPECT_TRUE(gDB.isOpen());
        ui.answers = {MsgResult::Yes};
        w.runMenuItem(u("mnu_logoff"));
        EXPECT_FALSE(gDB.isOpen());
    }
    gDB.open(dbPath, FixtureKey::key());
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE Year='空白记录'")).toInt(), 0);
    EXPECT_TRUE(gDB.hasColumn(u("tABSR"), u("书法2")));
    EXPECT_TRUE(gDB.hasColumn(u("tte"), u("书法")));
    EXPECT_EQ(scalar(u("SELECT isNew FROM tsubs WHERE Subject='书法'")).toInt(), 0);
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("生物")));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tsubs WHERE Subject='生物'")).toInt(), 0);
}

// The school's file deleted while the program has it, before anything was
// saved: 退出系统 keeps the last copy and names it once, with what the
// copy holds said as it is.
TEST_F(MainWindow, ExitNamesTheLastCopyOfADeletedFileOnce)
{
    UiRecorder ui;
    Database::setLetGoHook([](const QString &words) { msgError(words); });
    gDB.exec(u("INSERT INTO tHSR(ID, Year) VALUES (0, '空白记录')"));
    {
        frmmain w;
        ASSERT_TRUE(QFile::remove(dbPath));
        ui.answers = {MsgResult::Yes};
        w.runMenuItem(u("mnu_logoff"));
        EXPECT_FALSE(gDB.isOpen());
    }
    Database::setLetGoHook(nullptr);
    const QStringList kept =
        QDir(QFileInfo(dbPath).absolutePath())
            .entryList({QFileInfo(dbPath).completeBaseName() + u("（被删除的文件*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString named = QDir::toNativeSeparators(QFileInfo(dbPath).absoluteDir().filePath(kept.first()));
    const QString said = ui.texts().join(u("\n"));
    EXPECT_EQ(said.count(named), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(u("文件被删除时的数据已原样另存为“") + named + u("”"))) << said.toStdString();
    EXPECT_FALSE(said.contains(u("保存的修改已另存为"))) << said.toStdString();
}

TEST_F(MainWindow, ARefusedPickLeavesTheExamTheGridShows)
{
    UiRecorder ui;
    loginAs(u("张老师"), u("*19*+初一年+班1班+语文"));
    frmmain w;
    EXPECT_TRUE(ui.messages.empty());
    // Only the subjects granted can be typed.
    EXPECT_FALSE(w.grid->column(w.grid->columnIndex(u("语文"))).locked);
    EXPECT_TRUE(w.grid->column(w.grid->columnIndex(u("数学"))).locked);
    EXPECT_FALSE(w.grid->column(w.grid->columnIndex(u("数学"))).visible);

    pickClass(w, u("1班"));
    ASSERT_EQ(w.grid->model()->storedRowCount(), 4);
    ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
    EXPECT_EQ(ui.last(), u("用户--张老师的权限不够，请与系统管理员联系!（2班不在其权限之内）"));
    EXPECT_EQ(w.cmbcls->currentText(), u("1班"));
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初二年")));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.last(), u("用户--张老师的权限不够，请与系统管理员联系!（初二年不在其权限之内）"));
    EXPECT_EQ(w.cmbgrade->currentText(), u("初一年"));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年1班成绩编辑"));

    // A student typed now belongs to the exam and class the grid shows.
    RecordsetModel *m = w.grid->model();
    const int row = m->rowCount() - 1;
    typeInto(w, row, ScoreCol::Num, u("5"));
    typeInto(w, row, ScoreCol::Stname, u("新生"));
    typeInto(w, row, w.grid->columnIndex(u("语文")), u("88"));
    w.grid->setCurrentCell(0, ScoreCol::Stname);
    EXPECT_EQ(scalar(u("SELECT Grade || ':' || cls || ':' || TestT || ':' || 语文 FROM tHSR WHERE stname='新生'")).toString(),
              u("1:1:期中考:88"));
}

TEST_F(MainWindow, TheClassRefreshKeepsTheClass)
{
    UiRecorder ui;
    frmmain w;
    pickClass(w, u("2班"));
    const qint32 id = 90000;
    gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?, 1, 3, 1, ?, '转学生')"), {id, year});
    w.mnu_Refresh_Click();
    EXPECT_EQ(items(w.cmbcls), list({"1班", "2班", "3班", "所有班级"}));
    EXPECT_EQ(w.cmbcls->currentText(), u("2班"));
    EXPECT_EQ(w.gridCaption->text(), year + u("上学期期中考初一年2班成绩编辑"));
    EXPECT_EQ(w.grid->model()->storedRowCount(), 4);

    // A class gone from the rolls leaves the whole grade shown.
    gDB.exec(u("DELETE FROM tXNCN WHERE Cls=2"));
    w.mnu_Refresh_Click();
    EXPECT_EQ(w.cmbcls->currentText(), u("所有班级"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindow, DeletingARecordTakesThisExamAndThisYearsRollOnly)
{
    UiRecorder ui;
    frmmain w;
    pickClass(w, u("1班"));
    RecordsetModel *m = w.grid->model();
    const QString name = m->text(0, ScoreCol::Stname);
    const qint32 id = m->text(0, ScoreCol::Id).toInt();
    // The student's roll, score and two-paper rows of last year, and a
    // two-paper row of this exam.
    const QString lastYear = u("2000~2001学年");
    gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?, 1, 1, 1, ?, ?)"), {id, lastYear, name});
    gDB.exec(u("INSERT INTO tHSR(ID, Year, XueQi, TestT, Grade, Cls, Num, StName) VALUES (?, ?, '上学期', '期中考', 1, 1, 1, ?)"),
             {id, lastYear, name});
    gDB.exec(u("INSERT INTO tABSR(ID, Year, XueQi, TestT, Grade) VALUES (?, ?, '上学期', '期中考', 1)"), {id, lastYear});
    gDB.exec(u("INSERT INTO tABSR(ID, Year, XueQi, TestT, Grade) VALUES (?, ?, '上学期', '期中考', 1)"), {id, year});
    const auto count = [&](const char *table, const QString &where, const QVariantList &more = {}) {
        return scalar(u("SELECT count(*) FROM ") + u(table) + u(" WHERE ID=? AND ") + where, QVariantList{id} + more)
            .toInt();
    };
    w.grid->setCurrentCell(0, ScoreCol::Stname);

    ui.answers = {MsgResult::No};
    w.runMenuItem(u("mnu_kDeleRecord"));
    EXPECT_EQ(ui.last(), u("您确定要删除\"1班1号") + name + u("\"的本次考试成绩和本学年的学籍记录吗?"));
    EXPECT_EQ(m->storedRowCount(), 4);

    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_DelRecord"));
    EXPECT_EQ(m->storedRowCount(), 3);
    // This year: the roll row, this exam's score and two-paper rows go.
    EXPECT_EQ(count("tXNCN", u("Year=?"), {year}), 0);
    EXPECT_EQ(count("tHSR", u("Year=? AND TestT='期中考'"), {year}), 0);
    EXPECT_EQ(count("tABSR", u("Year=?"), {year}), 0);
    // Another exam of this year and every row of last year stay, and with
    // them the record that names the student.
    EXPECT_EQ(count("tHSR", u("Year=? AND TestT='期末考'"), {year}), 1);
    EXPECT_EQ(count("tXNCN", u("Year=?"), {lastYear}), 1);
    EXPECT_EQ(count("tHSR", u("Year=?"), {lastYear}), 1);
    EXPECT_EQ(count("tABSR", u("Year=?"), {lastYear}), 1);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tStu WHERE Id=?"), {id}).toInt(), 1);

    // A student without rows elsewhere loses the record with the last row.
    const qint32 next = m->text(0, ScoreCol::Id).toInt();
    gDB.exec(u("DELETE FROM tHSR WHERE ID=? AND TestT='期末考'"), {next});
    w.grid->setCurrentCell(0, ScoreCol::Stname);
    ui.answers = {MsgResult::Yes};
    w.runMenuItem(u("mnu_DelRecord"));
    EXPECT_EQ(m->storedRowCount(), 2);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tStu WHERE Id=?"), {next}).toInt(), 0);
}

TEST_F(MainWindow, ARecordThatCannotGoLeavesTheStudentAsHeWas)
{
    const qint32 id = scalar(u("SELECT min(ID) FROM tXNCN")).toInt();
    gDB.exec(u("DELETE FROM tHSR WHERE ID=?"), {id});
    const auto rowsOf = [&] {
        QList<int> n;
        for (const char *t : {"tXNCN", "tABSR", "tStu"})
            n << scalar(u("SELECT count(*) FROM ") + u(t) + u(" WHERE ID=?"), {id}).toInt();
        return n;
    };
    const QList<int> before = rowsOf();
    ASSERT_EQ(before.first(), 1);
    const Exam exam = Exam::of(year, u("上学期"), u("期中考"), u("初一年"));
    EXPECT_FALSE(deleteStudentRecords(id, exam, [] { return false; }));
    EXPECT_EQ(rowsOf(), before);
    EXPECT_TRUE(deleteStudentRecords(id, exam, [] { return true; }));
    EXPECT_EQ(rowsOf(), (QList<int>{0, 0, 0}));
}

TEST_F(MainWindow, MenusShowEveryItemAndEnableWhatIsRegistered)
{
    registerSheetCommands();
    frmmain w;
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, list({"文件(&F)", "名单(&M)", "编辑(&E)", "成绩(&N)", "成绩明细表(&B)", "综合报表(&P)", "分班(&D)",
                         "考试管理(&A)", "系统(&S)", "帮助(&H)"}));
    int items = 0;
    for (const MenuDef &menu : mainMenus()) {
        for (const MenuItemDef &item : menu.items) {
            if (item.isSeparator())
                continue;
            ++items;
            QAction *a = w.menuAction(item.name);
            ASSERT_NE(a, nullptr) << item.name.toStdString();
            EXPECT_EQ(a->text(), item.caption);
            EXPECT_EQ(a->isVisible(), !item.hidden) << item.name.toStdString();
            if (!item.hidden) {
                EXPECT_EQ(a->isEnabled(), hasCommand(item.command())) << item.name.toStdString();
            }
        }
    }
    EXPECT_EQ(items, 122);
    EXPECT_EQ(w.menuAction(u("mnu_Refresh"))->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(w.menuAction(u("mnu_new"))->isEnabled());
    EXPECT_TRUE(w.menuAction(u("mnu_Refreshcls"))->isEnabled());   // runs mnu_Refresh
    EXPECT_TRUE(w.menuAction(u("mnu_Copy"))->isEnabled());         // the grid's own tool
    EXPECT_FALSE(w.menuAction(u("mnu_JiaoXueZhiLiangGenZong"))->isEnabled()); // no command registered here
    EXPECT_FALSE(w.menuAction(u("mnu_output"))->isVisible());

    // The toolbar: eleven buttons with their tooltips.
    QStringList tips;
    for (int i = 1; i <= 11; ++i)
        tips << w.toolButton(i)->toolTip();
    EXPECT_EQ(tips, list({"新建数据库", "打开数据库", "保存数据库", "复制选定区域", "粘贴选定区域", "打印教学质量一览表",
                          "改变回车时光标跳转的方向", "删除当前记录", "语音校对", "生成成绩记录", "查找"}));
    EXPECT_TRUE(w.toolButton(7)->isEnabled());
    EXPECT_FALSE(w.toolButton(6)->isEnabled());
    w.runToolButton(7);
    EXPECT_EQ(w.grid->enterDirection, BoundGrid::EnterDirection::Right);
    w.runToolButton(7);
    EXPECT_EQ(w.grid->enterDirection, BoundGrid::EnterDirection::Down);
}

TEST_F(MainWindow, ACommandAsksItsRightFirst)
{
    UiRecorder ui;
    int ran = 0;
    registerCommand(u("mnu_DelCls"), [&ran] { ++ran; });
    loginAs(u("李老师"), u("*19*+初一年"));
    frmmain w;
    w.runMenuItem(u("mnu_DelCls")); // needs *20*
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(ui.texts(), list({"用户--李老师的权限不够，请与系统管理员联系!"}));
    {
        const AsAdministrator admin;
        gDB.exec(u("UPDATE [User] SET AdditionalAuthority='*19**20*+初一年' WHERE UN='李老师'"));
    }
    gstrAuthority = u("*19**20*+初一年");
    w.runMenuItem(u("mnu_DelCls"));
    EXPECT_EQ(ran, 1);
    registerCommand(u("mnu_DelCls"), nullptr);
}

TEST_F(MainWindow, HidingAColumnTakesItFromViewAndFromTyping)
{
    frmmain w;
    pickClass(w, u("1班"));
    const int math = w.grid->columnIndex(u("数学"));
    w.gColindex = qint16(math);
    registerSheetCommands();
    w.runMenuItem(u("kHideFields"));
    EXPECT_TRUE(w.grid->view()->isColumnHidden(math));
    EXPECT_TRUE(w.grid->column(math).locked);
    EXPECT_FALSE(w.grid->model()->flags(w.grid->model()->index(0, math)) & Qt::ItemIsEditable);
}

TEST_F(MainWindow, NamesHoldingQuotesWorkLikeAnyOther)
{
    UiRecorder ui;
    gDB.exec(u("INSERT INTO tGrade(Grade) VALUES ('初\"一\"年')"));
    const int gcode = getGcode(u("初\"一\"年"));
    ASSERT_GT(gcode, 0);
    gDB.exec(u("INSERT INTO testt(Tname) VALUES ('期\"中\"考')"));
    for (int num = 1; num <= 2; ++num)
        gDB.exec(u("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?, ?, 1, ?, ?, ?)"),
                 {80000 + num, gcode, num, year, u("学生%1").arg(num)});
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初\"一\"年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期\"中\"考")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    EXPECT_EQ(shownRows(w), list({"1-1", "1-2"}));
    typeInto(w, 0, w.grid->columnIndex(u("语文")), u("66"));
    w.grid->setCurrentCell(1, ScoreCol::Stname);
    EXPECT_EQ(scalar(u("SELECT 语文 FROM tHSR WHERE Grade=? AND TestT=? AND num=1"), {gcode, u("期\"中\"考")}).toString(),
              u("66"));
    EXPECT_TRUE(ui.messages.empty());
}

// On a screen of 1366×768 the window of 1180×760 hid its status bar and the
// grid's lower scroll bar behind the task bar.
TEST_F(MainWindow, OpensWithinTheScreen)
{
    UiRecorder ui;
    showMainWindow();
    frmmain *w = frmmain::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMaximized());
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << screen.width() << "x" << screen.height() << " screen, "
                                                     << w->frameGeometry().width() << "x"
                                                     << w->frameGeometry().height() << " window";
    EXPECT_TRUE(w->rect().contains(w->StatusBar1->geometry()));
}

// 系统参数 opens on the window's year and grade; a grade renamed there and
// refreshed stays the window's grade under its new name, and the rows typed
// next still belong to it.
TEST_F(MainWindow, TheSettingsDialogOpensOnTheWindowsExamAndRefillsItsGrades)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.menuAction(u("mnu_SysSet"))->isEnabled());
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmSysSet *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen << d->CmbXL->currentText() << d->cmbNj->currentText();
        d->tabsys->setCurrentIndex(frmSysSet::GradePage);
        RecordsetModel *m = d->GridNJ->model();
        d->GridNJ->setCurrentCell(0, 1);
        m->setData(m->index(0, 1), u("七年级"), Qt::EditRole);
        d->CmdRefrsh->click();
        d->close();
    });
    w.runMenuItem(u("mnu_SysSet"));
    EXPECT_EQ(seen, (QStringList{year, u("初一年")}));
    EXPECT_EQ(w.cmbgrade->currentText(), u("七年级"));
    EXPECT_EQ(w.cmbgrade->itemText(0), u("七年级"));
    EXPECT_EQ(w.boundExam().grade, u("七年级"));
    EXPECT_TRUE(w.gridCaption->text().contains(u("七年级")));
    EXPECT_EQ(ui.texts(), list({"刷新成功!"}));
}
