#include "DatabaseChanges.h"
#include "EntryFixture.h"

#include "entry/ScoreTools.h"
#include "entry/frmABScoreInput.h"
#include "sheet/ScoreGridColumns.h"
#include "shell/WriteRights.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <map>

namespace {

// The two-paper entry of 上学期 期中考, class 1, subject 数学 (full mark 150).
struct TwoPaper : EntryFixture {
    std::unique_ptr<frmABScoreInput> w;
    int row = -1;
    qint64 id = 0;
    void SetUp() override
    {
        EntryFixture::SetUp();
        gDB.exec(u("UPDATE tsubdim SET Maxs=150 WHERE Year=? AND Grade=1 AND Subject='数学'"), {year});
        if (scalar(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='数学'"), {year}).toInt() == 0)
            gDB.exec(u("INSERT INTO tsubdim(Year, Grade, Subject, Maxs) VALUES (?,1,'数学',150)"), {year});
    }
    void TearDown() override
    {
        w.reset();
        EntryFixture::TearDown();
    }
    void open()
    {
        w = std::make_unique<frmABScoreInput>();
        ASSERT_TRUE(pick(w->cmbgrade, grade));
        ASSERT_EQ(w->cmbcls->currentText(), u("所有班级"));
        ASSERT_TRUE(pick(w->cmbcls, u("1班")));
        ASSERT_TRUE(pick(w->cmbSub, u("数学")));
        ASSERT_EQ(w->grid->model()->storedRowCount(), 4) << w->grid->columnCount();
        row = 0;
        id = w->grid->text(row, ScoreCol::Id).toLongLong();
    }
    QString paper(int column, const QString &text)
    {
        return typeCell(w->grid, row, column, text, ScoreCol::Stname);
    }
    QString sumIn(const char *table)
    {
        w->grid->commit();
        return scoreOf(u(table), u("上学期"), u("期中考"), id, u("数学")).toString();
    }
};

TEST_F(TwoPaper, PapersAddUpInBothTablesAndBlanksStayBlank)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    EXPECT_EQ(w->gridCaption->text(), year + u("上学期期中考1班(数学)双卷式成绩录入"));
    EXPECT_EQ(w->grid->column(15).caption, u("I卷成绩"));
    EXPECT_TRUE(w->grid->column(ScoreCol::Like).visible);

    paper(15, u("45"));
    paper(16, u("40.5"));
    EXPECT_EQ(w->grid->text(row, 14), u("85.5"));
    EXPECT_EQ(sumIn("tABSR"), u("85.5"));
    EXPECT_EQ(sumIn("tHSR"), u("85.5"));
    paper(15, QString());
    EXPECT_EQ(sumIn("tHSR"), u("40.5"));
    paper(16, QString());
    EXPECT_EQ(sumIn("tABSR"), QString());
    EXPECT_EQ(sumIn("tHSR"), QString());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TwoPaper, NoScoreAboveTheFullMarkAndNoNegativePaper)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    paper(15, u("160"));
    EXPECT_EQ(ui.last(), u("您输入数学成绩大于数学的满分!"));
    EXPECT_EQ(w->grid->text(row, 15), u("0"));
    paper(15, u("-5"));
    EXPECT_EQ(w->grid->text(row, 15), u("5"));
    // 120 and 40 are each within 150, their sum is not: the paper just typed gives way.
    paper(15, u("120"));
    ui.messages.clear();
    paper(16, u("40"));
    EXPECT_EQ(ui.last(), u("您输入数学成绩大于数学的满分!"));
    EXPECT_EQ(w->grid->text(row, 16), u("0"));
    EXPECT_EQ(sumIn("tHSR"), u("120"));
}

// Nothing the window stores makes the sum pass the full mark: not where
// the other paper alone, stored before, passes it, not in a row without a
// name (whose papers are stored though no sum is made). Beside the cells
// named, the database stays as it was.
TEST_F(TwoPaper, NoPaperMakesTheSumPassTheFullMark)
{
    UiRecorder ui(UiRecorder::Strict);
    const auto cells = [&] {
        return gDB.rows(u("SELECT [数学1],[数学2],[数学] FROM tABSR WHERE ID=? AND TestT='期中考'"), {id});
    };
    // Paper II 160, stored before (by hand), over the sum 100 in both
    // tables: paper I 5 gives way, and the sum stays.
    open();
    paper(16, u("100"));
    w->grid->commit();
    gDB.exec(u("UPDATE tABSR SET [数学2]='160' WHERE ID=? AND TestT='期中考'"), {id});
    w.reset();
    open();
    const QByteArray before = databaseHash();
    paper(15, u("5"));
    EXPECT_EQ(ui.texts(), QStringList{u("您输入数学成绩大于数学的满分!")});
    EXPECT_EQ(w->grid->text(row, 15), u("0"));
    EXPECT_EQ(sumIn("tABSR"), u("100"));
    EXPECT_EQ(sumIn("tHSR"), u("100"));
    EXPECT_EQ(cells(), (std::vector<QVariantList>{{u("0"), u("160"), u("100")}}));
    gDB.exec(u("UPDATE tABSR SET [数学1]=NULL WHERE ID=? AND TestT='期中考'"), {id});
    EXPECT_EQ(databaseHash(), before);

    // The next row, without a name as an older file may hold it (the grid
    // no longer empties one): 120 and 40 are each within 150.
    const qint64 next = w->grid->text(1, ScoreCol::Id).toLongLong();
    gDB.exec(u("UPDATE tABSR SET stname='' WHERE ID=? AND TestT='期中考'"), {next});
    w.reset();
    open();
    row = 1;
    id = next;
    ASSERT_EQ(w->grid->text(row, ScoreCol::Id).toLongLong(), id);
    ASSERT_EQ(w->grid->text(row, ScoreCol::Stname), QString());
    const QByteArray nameless = databaseHash();
    ui.messages.clear();
    paper(15, u("120"));
    EXPECT_TRUE(ui.messages.empty());
    paper(16, u("40"));
    EXPECT_EQ(ui.texts(), QStringList{u("您输入数学成绩大于数学的满分!")});
    EXPECT_EQ(w->grid->text(row, 16), u("0"));
    w->grid->commit();
    EXPECT_EQ(cells(), (std::vector<QVariantList>{{u("120"), u("0"), QVariant()}}));
    gDB.exec(u("UPDATE tABSR SET [数学1]=NULL,[数学2]=NULL WHERE ID=? AND TestT='期中考'"), {id});
    EXPECT_EQ(databaseHash(), nameless);
}

// Papers typed on the new-row line before its name are summed once the row
// has its class, number and name: the new student's score is their sum.
TEST_F(TwoPaper, PapersTypedBeforeTheNameAreSummedWhenTheRowIsNamed)
{
    UiRecorder ui;
    open();
    row = w->grid->model()->storedRowCount();
    ASSERT_TRUE(w->grid->model()->isNewRowLine(row));
    paper(15, u("45"));
    paper(16, u("40"));
    typeCell(w->grid, row, ScoreCol::Cls, u("1"), ScoreCol::Stname);
    typeCell(w->grid, row, ScoreCol::Num, u("9"), ScoreCol::Stname);
    typeCell(w->grid, row, ScoreCol::Stname, u("新生"), ScoreCol::Num);
    w->grid->commit();
    const QVariant newId = scalar(u("SELECT ID FROM tXNCN WHERE StName='新生'"));
    ASSERT_FALSE(newId.isNull()) << ui.texts().join(u("\n")).toStdString();
    id = newId.toLongLong();
    EXPECT_EQ(sumIn("tABSR"), u("85"));
    EXPECT_EQ(sumIn("tHSR"), u("85"));
}

// Another copy stores both papers of the student (an import) while a paper
// is typed here: leaving the row sums the paper typed with the other as it
// now stands, in both tables, and says nothing.
TEST_F(TwoPaper, APaperIsSummedWithTheOtherAsStoredWhenTheRowIsWritten)
{
    UiRecorder ui(UiRecorder::Strict);
    const auto cells = [&] {
        return gDB.rows(u("SELECT [数学1],[数学2],[数学] FROM tABSR WHERE ID=? AND TestT='期中考'"), {id});
    };
    open();
    gDB.exec(u("UPDATE tABSR SET [数学1]='30',[数学2]='35',[数学]='65' WHERE ID=? AND TestT='期中考'"), {id});
    w.reset();
    open();
    paper(15, u("40"));
    EXPECT_EQ(w->grid->text(row, 14), u("75"));
    gDB.exec(u("UPDATE tABSR SET [数学1]='35',[数学2]='20',[数学]='55' WHERE ID=? AND TestT='期中考'"), {id});
    gDB.exec(u("UPDATE tHSR SET [数学]='55' WHERE ID=? AND XueQi='上学期' AND TestT='期中考'"), {id});
    w->grid->setCurrentCell(row + 1, 15);
    EXPECT_EQ(cells(), (std::vector<QVariantList>{{u("40"), u("20"), u("60")}}));
    EXPECT_EQ(sumIn("tHSR"), u("60"));
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();
}

// A sort with a paper still in its editor: the paper is stored, and summed,
// before the rows are ordered again.
TEST_F(TwoPaper, ASortStoresThePaperBeingTyped)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    w->grid->setCurrentCell(row, 15);
    w->grid->view()->edit(w->grid->model()->index(row, 15));
    QLineEdit *editor = w->grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar c : u("45")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    w->bindABScores(u("数学"), 1);
    EXPECT_EQ(scoreOf(u("tABSR"), u("上学期"), u("期中考"), id, u("数学1")).toString(), u("45"));
    EXPECT_EQ(sumIn("tABSR"), u("45"));
    EXPECT_EQ(sumIn("tHSR"), u("45"));
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();
}

// A class the roll cannot hold (its class field is narrower than the score
// tables') is refused as it is typed, naming the text as typed: no table
// moves, the two-paper row no more than the roll.
TEST_F(TwoPaper, AClassTheRollCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    for (const char *typed : {"40000", "1234567890"}) {
        SCOPED_TRACE(typed);
        UiRecorder ui;
        open();
        const QStringList before = databaseRows();
        typeCell(w->grid, row, ScoreCol::Cls, u(typed), ScoreCol::Stname);
        w->grid->commit();
        EXPECT_EQ(ui.texts(), QStringList{u("“班级”不能大于32767(填的是“%1”)，请重新输入!").arg(u(typed))});
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        w.reset();
    }
}

// A row is written in one unit with the student's record, his roll row and
// his score row: when any of them refuses its part, the two-paper row and
// every other table keep what they held, and the refusal is shown.
TEST_F(TwoPaper, ARowIsWrittenWithItsRecordRollAndScoreRowOrNotAtAll)
{
    const struct {
        const char *refusing;
        int column;
        const char *typed;
    } cases[] = {
        {"tXNCN", ScoreCol::Stname, "汪家新"},
        {"tStu", ScoreCol::Stname, "汪家新"},
        {"tHSR", 15, "45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusing);
        UiRecorder ui;
        open();
        for (const char *event : {"INSERT", "UPDATE"})
            gDB.exec(u("CREATE TEMP TRIGGER refuse%1 BEFORE %1 ON main.%2 BEGIN SELECT RAISE(ABORT,'refused'); END")
                         .arg(u(event), u(c.refusing)));
        const QStringList before = databaseRows();
        typeCell(w->grid, row, c.column, u(c.typed), c.column == 15 ? int(ScoreCol::Stname) : 15);
        w->grid->commit();
        for (const char *event : {"INSERT", "UPDATE"})
            gDB.exec(u("DROP TRIGGER temp.refuse%1").arg(u(event)));
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        EXPECT_EQ(ui.texts(), QStringList{u("这一行没有保存：数据不符合数据表的规则")});
        w.reset();
    }
}

TEST_F(TwoPaper, ARowStaysInTheExamItWasBoundFor)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    // The selector shows another semester, but no rows were bound for it.
    w->CmbXueqi->setCurrentIndex(w->CmbXueqi->findText(u("下学期")));
    paper(15, u("45"));
    EXPECT_EQ(sumIn("tHSR"), u("45"));
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE XueQi='下学期'")).toInt(), 0);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tABSR WHERE XueQi='下学期'")).toInt(), 0);
}

TEST_F(TwoPaper, RegenerationAsksAndSortsByValue)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    paper(15, u("45"));
    w->grid->commit();
    ui.answers = {MsgResult::No};
    w->cmdShengChengR_Click();
    EXPECT_EQ(ui.messages.back().text, u("您将重新生成初一年期中考成绩记录吗?"));
    EXPECT_EQ(scoreOf(u("tABSR"), u("上学期"), u("期中考"), id, u("数学1")).toString(), u("45"));
    ui.answers = {MsgResult::Yes};
    w->cmdShengChengR_Click();
    // The papers go; the sums come back from the score rows.
    EXPECT_TRUE(scoreOf(u("tABSR"), u("上学期"), u("期中考"), id, u("数学1")).toString().isEmpty());
    EXPECT_EQ(scoreOf(u("tABSR"), u("上学期"), u("期中考"), id, u("数学")).toString(), u("45"));
    EXPECT_EQ(w->cmbcls->currentText(), u("所有班级"));
    EXPECT_EQ(w->grid->model()->storedRowCount(), 8);

    const char *const sums[] = {"100", "85", "9"};
    for (int r = 0; r < 3; ++r)
        typeCell(w->grid, r, 14, u(sums[r]), ScoreCol::Stname);
    w->bindABScores(u("数学"), 1);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << w->grid->text(r, 14);
    EXPECT_EQ(order, (QStringList{u("100"), u("85"), u("9")}));
}

// The hint under the grid says a click on a column header brings up the
// menu; on the subject and on both papers it sorts and locks that column.
TEST_F(TwoPaper, AClickOnTheSubjectOrAPaperHeaderBringsUpTheSortAndLockMenu)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    const char *const first[] = {"30", "10", "40", "20"}, *const second[] = {"11", "33", "22", "44"};
    for (int r = 0; r < 4; ++r) {
        typeCell(w->grid, r, 15, u(first[r]), ScoreCol::Stname);
        typeCell(w->grid, r, 16, u(second[r]), ScoreCol::Stname);
    }
    w->grid->commit();
    w->show();
    QHeaderView *header = w->grid->view()->horizontalHeader();
    const auto clickHeader = [&](int column) {
        w->grid->view()->scrollTo(w->grid->model()->index(0, column));
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &e);
        }
    };
    const auto pick = [&](int column, const char *item) {
        w->ShortMenu->hide();
        clickHeader(column);
        EXPECT_TRUE(w->ShortMenu->isVisible()) << column;
        EXPECT_EQ(w->gColindex, column);
        for (QAction *a : w->ShortMenu->actions())
            if (a->text() == u(item)) {
                w->ShortMenu->hide();
                a->trigger();
                return;
            }
        ADD_FAILURE() << item;
    };
    const auto shown = [&](int column) {
        QStringList out;
        for (int r = 0; r < w->grid->model()->storedRowCount(); ++r)
            out << w->grid->text(r, column);
        return out;
    };
    for (int column : {14, 15, 16}) {
        SCOPED_TRACE(column);
        QStringList sorted = shown(column);
        std::sort(sorted.begin(), sorted.end());
        pick(column, "升序字段");
        EXPECT_EQ(shown(column), sorted);
        pick(column, "降序字段");
        std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(shown(column), sorted);

        pick(column, "锁定字段");
        EXPECT_TRUE(w->grid->column(column).locked);
        const QModelIndex cell = w->grid->model()->index(0, column);
        EXPECT_EQ(w->grid->model()->data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xC0, 0xFF, 0xFF));
        EXPECT_EQ(typeCell(w->grid, 0, column, u("12"), ScoreCol::Stname), u("<no editor>"));
        pick(column, "解锁字段");
        EXPECT_FALSE(w->grid->column(column).locked);
        EXPECT_NE(typeCell(w->grid, 0, column, w->grid->text(0, column), ScoreCol::Stname), u("<no editor>"));
    }
    w->grid->commit();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TwoPaper, DeletingAStudentIsOneStepUnderTheRule)
{
    UiRecorder ui(UiRecorder::Strict);
    open();
    w->grid->setCurrentCell(row, ScoreCol::Stname);
    const QString name = w->grid->text(row, ScoreCol::Stname);
    ui.answers = {MsgResult::No};
    w->delABScoreRecord();
    EXPECT_EQ(ui.last(), u("您确定要删除\"1班1号") + name + u("\"的本次考试成绩和本学年的学籍记录吗?"));
    EXPECT_EQ(w->grid->model()->storedRowCount(), 4);
    ui.answers = {MsgResult::Yes};
    w->delABScoreRecord();
    EXPECT_EQ(w->grid->model()->storedRowCount(), 3);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE ID=?"), {id}).toInt(), 0);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tHSR WHERE ID=? AND TestT='期中考'"), {id}).toInt(), 0);
}

// A two-paper row writes what the user changed in it and nothing else.
// 1班 1号's roll was corrected (学籍号 NEW123, the name 汪家新, sex 女)
// before the window was opened, or by another copy while it is open; his
// two-paper row of 期末考 still shows him as his score row had him (no
// 学籍号, 男). A paper typed writes the papers and the score alone; a name
// typed writes the name alone, and no score from the papers stored.
struct RosterCase {
    const char *what;
    const char *rights; // none: the administrator
    bool whileOpen;
};

struct TwoPaperRoster : TwoPaper, ::testing::WithParamInterface<RosterCase> {};

TEST_P(TwoPaperRoster, ARowWritesTheFieldTypedIntoItAlone)
{
    const RosterCase &c = GetParam();
    UiRecorder ui(UiRecorder::Strict);
    id = idOf(1, 1);
    const QString stale = scalar(u("SELECT StName FROM tXNCN WHERE ID=?"), {id}).toString();
    gDB.exec(u("UPDATE tHSR SET StCode=NULL, StSex='男' WHERE ID=?"), {id});
    const auto correct = [&] {
        gDB.exec(u("UPDATE tXNCN SET StCode='NEW123', StName='汪家新', StSex='女' WHERE ID=?"), {id});
        gDB.exec(u("UPDATE tStu SET StName='汪家新' WHERE ID=?"), {id});
    };
    if (!c.whileOpen)
        correct();
    if (c.rights)
        loginAs(u("李老师"), u(c.rights));
    w = std::make_unique<frmABScoreInput>();
    ASSERT_TRUE(pick(w->cmbgrade, grade));
    ASSERT_TRUE(pick(w->cmbTesttype, u("期末考")));
    ASSERT_TRUE(pick(w->cmbcls, u("1班")));
    ASSERT_TRUE(pick(w->cmbSub, u("数学")));
    row = 0;
    ASSERT_EQ(w->grid->text(row, ScoreCol::Id).toLongLong(), id);
    if (c.whileOpen)
        correct();
    EXPECT_EQ(w->grid->text(row, ScoreCol::Stname), stale);

    const qint64 paperRow = scalar(u("SELECT rowid FROM tABSR WHERE ID=? AND TestT='期末考'"), {id}).toLongLong();
    const qint64 scoreRow = scalar(u("SELECT rowid FROM tHSR WHERE ID=? AND TestT='期末考'"), {id}).toLongLong();
    QStringList before = databaseRows();
    paper(frmABScoreInput::Paper1Column, u("25"));
    w->grid->commit();
    EXPECT_EQ(databaseChanges(before, databaseRows()),
              cellChanges(before, {{u("tABSR"), paperRow, u("数学1"), u("25")},
                                   {u("tABSR"), paperRow, u("数学"), u("25")},
                                   {u("tHSR"), scoreRow, u("数学"), u("25")}}));

    // The score cleared since (as a plain import clears it): typing the
    // name writes the name, and the score stays cleared.
    gDB.exec(u("UPDATE tHSR SET [数学]=NULL WHERE rowid=?"), {scoreRow});
    before = databaseRows();
    typeCell(w->grid, row, ScoreCol::Stname, u("汪佳新"), ScoreCol::Num);
    w->grid->commit();
    EXPECT_EQ(databaseChanges(before, databaseRows()),
              cellChanges(before, {{u("tABSR"), paperRow, u("StName"), u("汪佳新")},
                                   {u("tHSR"), scoreRow, u("StName"), u("汪佳新")},
                                   {u("tXNCN"), scalar(u("SELECT rowid FROM tXNCN WHERE ID=? AND Year=?"), {id, year})
                                                    .toLongLong(),
                                    u("StName"), u("汪佳新")},
                                   {u("tStu"), scalar(u("SELECT rowid FROM tStu WHERE ID=?"), {id}).toLongLong(),
                                    u("StName"), u("汪佳新")}}));
    EXPECT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoPaperRoster,
                         ::testing::Values(RosterCase{"the administrator, corrected before", nullptr, false},
                                           RosterCase{"the administrator, corrected by another copy", nullptr, true},
                                           RosterCase{"a teacher of 1班's 数学", "+初一年+班1班+数学", false},
                                           RosterCase{"a teacher, corrected by another copy", "+初一年+班1班+数学",
                                                      true}),
                         [](const ::testing::TestParamInfo<RosterCase> &info) {
                             return std::string(info.param.rights ? "Teacher" : "Administrator")
                                    + (info.param.whileOpen ? "WhileOpen" : "Before");
                         });

TEST(PaperSum, Cases)
{
    const struct {
        const char *p1, *p2, *sum;
    } cases[] = {{"45", "40.5", "85.5"}, {"", "40.5", "40.5"}, {"", "", ""}, {" ", "", ""}, {"0", "", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(abPaperSum(u(c.p1), u(c.p2)), u(c.sum)) << c.p1 << "+" << c.p2;
}

} // namespace

namespace {

// The rows of the grid chosen in their record selectors, and Delete pressed.
void deleteChosen(BoundGrid *grid, const QList<int> &rows)
{
    QItemSelection chosen;
    for (int r : rows)
        chosen.select(grid->model()->index(r, 0), grid->model()->index(r, 0));
    grid->view()->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid->view(), &del);
}

} // namespace

// The Delete key takes the chosen two-paper rows as the main grid takes its
// score rows: no question, the score rows and the roll stay; a row with a
// paper under a locked column stays and is named, and so does a row holding
// a subject outside a teacher's rights.
TEST_F(TwoPaper, TheDeleteKeyTakesTheChosenRowsWithinLocksAndRights)
{
    UiRecorder ui;
    open();
    paper(frmABScoreInput::Paper1Column, u("40"));
    w->grid->commit();
    const auto rowidOf = [&](qint64 student) {
        return scalar(u("SELECT rowid FROM tABSR WHERE TestT='期中考' AND ID=?"), {student}).toLongLong();
    };
    const QString first = w->grid->text(0, ScoreCol::Stname);
    std::map<int, qint64> rowids; // by number in class 1
    for (int num = 1; num <= 4; ++num)
        rowids[num] = rowidOf(idOf(1, num));
    setGridColumnLocked(*w->grid->model(), frmABScoreInput::Paper1Column, true);
    w->grid->applyColumns();
    QStringList before = databaseRows();
    ui.messages.clear();
    deleteChosen(w->grid, {0, 1});
    EXPECT_EQ(ui.texts(), QStringList{u("数学1列已锁定，以下1名学生的成绩记录没有删除:\r\n1班1号") + first});
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList{u("- ") + rowOf(before, u("tABSR"), rowids[2])});

    // A teacher of class 1's 数学: the row with a 语文 paper stays.
    w.reset();
    gDB.exec(u("UPDATE tABSR SET [语文1]='30' WHERE TestT='期中考' AND ID=?"), {idOf(1, 3)});
    loginAs(u("李老师"), u("+初一年+班1班+数学"));
    w = std::make_unique<frmABScoreInput>();
    ASSERT_TRUE(pick(w->cmbgrade, grade));
    ASSERT_TRUE(pick(w->cmbcls, u("1班")));
    ASSERT_TRUE(pick(w->cmbSub, u("数学")));
    ASSERT_EQ(w->grid->model()->storedRowCount(), 3);
    const QString third = w->grid->text(1, ScoreCol::Stname);
    ASSERT_EQ(w->grid->text(1, ScoreCol::Num), u("3"));
    before = databaseRows();
    ui.messages.clear();
    deleteChosen(w->grid, {0, 1, 2});
    EXPECT_EQ(ui.texts(),
              QStringList{rightsRefusalText({u("语文")}) + u("\r\n以下1名学生的成绩记录没有删除:\r\n1班3号") + third});
    QStringList gone;
    for (int num : {1, 4})
        gone << u("- ") + rowOf(before, u("tABSR"), rowids[num]);
    EXPECT_EQ(databaseChanges(before, databaseRows()), gone);
}
