/*
 * Checks two editable grids against the exam database: the class teachers held in tte and the
 * subject limits held in tsubdim. A test lays out the columns, binds the rows, types through
 * setData and commitRow, and then reads the table back with gDB, so that what was stored is judged
 * as well as what is shown. The editing rules run in the grid's beforeColUpdate hook, which the
 * tests install themselves and which may change the value on its way to the row. Refusals arrive
 * as messages that a UiRecorder collects.
 */
#include "ExamFixture.h"
#include "core/GridBinding.h"
#include "core/SubDimEdits.h"
#include "core/Subjects.h"
#include "core/TeacherGrid.h"
#include "platform/ui/Messages.h"

#include <memory>

using TeacherGridFixture = ExamFixture;

namespace {

QStringList captions(const RecordsetModel &grid)
{
    QStringList out;
    for (const GridColumn &c : grid.columns())
        out << c.caption;
    return out;
}

} // namespace

TEST_F(TeacherGridFixture, EverySubjectWithATeacherColumnGetsOneHiddenOrDeletedAlike)
{
    // Three subjects in different states: 物理 hidden, 化学 marked -1 in isNew, and 天文 just added,
    // which leaves it at isNew 1. The first two keep their teacher column; the last has none yet.
    gDB.exec(QStringLiteral("UPDATE tsubs SET iVisible=0 WHERE Subject='物理'"));
    gDB.exec(QStringLiteral("UPDATE tsubs SET isNew=-1 WHERE Subject='化学'"));
    ASSERT_TRUE(addNewSub(QStringLiteral("天文"))); // its tte column comes at the main window's close
    RecordsetModel grid;
    iniTeGridColumns(grid, 120);
    const QStringList c = captions(grid);
    ASSERT_GE(c.size(), 6);
    EXPECT_EQ(c.mid(0, 4), (QStringList{u("学年"), u("年级"), u("班级"), u("班主任")}));
    EXPECT_TRUE(c.contains(u("物理老师")));
    EXPECT_TRUE(c.contains(u("化学老师")));
    EXPECT_FALSE(c.contains(u("天文老师")));
    // Four fixed columns come first, then one for each subject whose isNew is not 1, so the count
    // follows the table and not a fixed number.
    EXPECT_EQ(c.size() - 4, gDB.scalar(QStringLiteral("SELECT count(*) FROM tsubs WHERE isNew<>1")).toInt());
    EXPECT_FALSE(grid.column(0).visible);
    EXPECT_FALSE(grid.column(1).allowSizing);
    // The data field is the bare subject name, as in tte; 老师 is added for the caption alone.
    EXPECT_EQ(grid.column(4).dataField + u("老师"), grid.column(4).caption);
    EXPECT_EQ(grid.column(4).width, 60);
}

TEST_F(TeacherGridFixture, TheGridShowsTheClassRowsOfTheYearAndGrade)
{
    const QString other = QStringLiteral("2023~2024学年");
    // Class 2 goes in before class 1, so the order checked below cannot come from insertion. The
    // class 0 row, the other year and grade 2 must all stay out, which leaves two of the five.
    for (const QVariantList &r : {QVariantList{year, 1, 2, u("王")}, QVariantList{year, 1, 1, u("李")},
                                  QVariantList{year, 1, 0, u("零班")}, QVariantList{other, 1, 1, u("旧")},
                                  QVariantList{year, 2, 1, u("初二")}})
        gDB.exec(QStringLiteral("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,?,?,?)"), r);
    RecordsetModel grid;
    iniTeGridColumns(grid, 120);
    bindTteData(year, grade, grid);
    ASSERT_EQ(grid.storedRowCount(), 2);
    EXPECT_EQ(grid.text(0, 3), u("李"));
    EXPECT_EQ(grid.text(1, 3), u("王"));
    EXPECT_EQ(captions(grid).size(), grid.columnCount()); // the layout is kept

    bindTteData(year, u("没有的年级"), grid); // unknown grade: the rows stay
    EXPECT_EQ(grid.storedRowCount(), 2);
    bindTteData(QString(), grade, grid); // no year: the same
    EXPECT_EQ(grid.storedRowCount(), 2);
}

TEST_F(TeacherGridFixture, TheClassCellBecomesAPositiveWholeNumberOrMakesThePlaceholder)
{
    struct Case {
        const char *typed;
        const char *shown;
    };
    // Halves round to the even number: 2.5 gives 2 but 3.5 gives 4. A sign is dropped, and a text
    // with no digits becomes empty.
    const Case typing[] = {{"-3", "3"}, {"2.5", "2"}, {"3.5", "4"}, {"3a", "3"}, {"a", ""}, {"-", ""},
                           {"3.", "3"}, {"3.6", "4"}, {"", ""},    {"12", "12"}};
    for (const Case &c : typing) {
        QString text = QString::fromUtf8(c.typed);
        teClassCellText(text);
        EXPECT_EQ(text, QString::fromUtf8(c.shown)) << c.typed;
    }

    gDB.exec(QStringLiteral("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,1,5,'王')"), {year});
    RecordsetModel grid;
    iniTeGridColumns(grid, 120);
    grid.allowAddNew = true;
    // The hook gets the value by reference, and editRow names the row being edited, which may be
    // the new one that has no record yet.
    grid.beforeColUpdate = [&](int col, QVariant &v, bool &) {
        if (col == 2)
            storeTeClassCell(grid, grid.editRow(), v, year, grade);
    };
    bindTteData(year, grade, grid);
    // A new row with a class gets the year and grade; one emptied becomes a
    // placeholder that the grid no longer shows.
    {
        // A sign is no class: refused by the column's name.
        UiRecorder ui;
        // teClassCellText turns "-3" into "3" while typing, but a value that reaches the cell with
        // its sign is refused, with exactly one message.
        EXPECT_FALSE(grid.setData(grid.index(1, 2), u("-3"), Qt::EditRole));
        EXPECT_EQ(ui.texts(), QStringList{u("“班级”不能是负数(填的是“-3”)，请重新输入!")});
    }
    // 王's row is row 0, so row 1 is the blank line that allowAddNew offers.
    ASSERT_TRUE(grid.setData(grid.index(1, 2), u("3"), Qt::EditRole));
    grid.setData(grid.index(1, 3), u("张"), Qt::EditRole);
    ASSERT_TRUE(grid.commitRow());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT year || '/' || Grade FROM tte WHERE cls=3")).toString(), year + u("/1"));
    // Emptying the class keeps the record: its year becomes 空白记录 and its class 0, so it no longer
    // matches the year and grade that bindTteData asks for.
    ASSERT_TRUE(grid.setData(grid.index(0, 2), QString(), Qt::EditRole));
    ASSERT_TRUE(grid.commitRow());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT year || '/' || cls FROM tte WHERE 班主任='王'")).toString(), u("空白记录/0"));
    // Without a grade chosen only the typing rule applies.
    grid.beforeColUpdate = [&](int col, QVariant &v, bool &) {
        if (col == 2)
            storeTeClassCell(grid, grid.editRow(), v, year, QString());
    };
    grid.setData(grid.index(1, 2), u("2.5"), Qt::EditRole);
    ASSERT_TRUE(grid.commitRow());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT cls FROM tte WHERE 班主任='张'")).toInt(), 2);
}

namespace {

// The limits grid wired as in use. The hook reads autoConvert and boxes through this, so a test
// can change either between two edits and the next store follows it. The boxes are percentages for
// Es, liang, Jige and lowS, in that order.
struct SubDims : ExamFixture {
    RecordsetModel grid;
    bool autoConvert = true;
    QStringList boxes{u("90"), u("80"), u("60"), u("20")};
    void SetUp() override
    {
        ExamFixture::SetUp();
        grid.setColumns(QVector<GridColumn>(9));
        iniSubDimGrid(grid);
        // The default rows must exist before subDimRows reads them into the grid.
        addSubDimDefaults(year, grade);
        grid.setRecordset(std::shared_ptr<Recordset>(subDimRows(year, grade)), true);
        grid.beforeColUpdate = [this](int col, QVariant &v, bool &) {
            convertSubDimLines(grid, grid.editRow(), col, v, autoConvert, boxes);
        };
    }
    int rowOf(const QString &subject)
    {
        for (int r = 0; r < grid.storedRowCount(); ++r)
            if (grid.text(r, 2) == subject)
                return r;
        return -1;
    }
    // Stores a text into a column of the subject's row, then its lines as stored.
    QVariantList store(const QString &subject, int col, const QString &text)
    {
        const int r = rowOf(subject);
        EXPECT_GE(r, 0);
        // The result is not checked because some tests store a text that is refused; commitRow
        // then still succeeds and the row reads back as it was.
        grid.setData(grid.index(r, col), text, Qt::EditRole);
        EXPECT_TRUE(grid.commitRow());
        return gDB.rows(QStringLiteral("SELECT discount, Maxs, Es, liang, Jige, lowS FROM tsubdim WHERE Subject=? AND year=?"),
                        {subject, year})
            .front();
    }
};

QVariantList nums(std::initializer_list<double> v)
{
    QVariantList out;
    for (double d : v)
        out << d;
    return out;
}

// Compared as floats, since the stored marks are single precision and a value such as 2.331 would
// differ from the double. A size mismatch leaves this helper but not the calling test.
void expectMarks(const QVariantList &got, const QVariantList &want, const char *what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (int i = 0; i < got.size(); ++i)
        EXPECT_FLOAT_EQ(got[i].toFloat(), want[i].toFloat()) << what << " field " << i;
}

} // namespace

TEST_F(SubDims, AStoredFullMarkSetsTheLinesToTheBoxesPercentagesWhileTicked)
{
    // 90, 80, 60 and 20 percent of 150 give 135, 120, 90 and 30.
    expectMarks(store(u("语文"), 4, u("150")), nums({1, 150, 135, 120, 90, 30}), "150");
    expectMarks(store(u("语文"), 4, u("１２０")), nums({1, 120, 108, 96, 72, 24}), "full-width");
    boxes[1].clear(); // an empty box leaves its line
    const double liang = gDB.scalar(u("SELECT liang FROM tsubdim WHERE Subject='数学' AND year=?"), {year}).toDouble();
    expectMarks(store(u("数学"), 4, u("200")), nums({1, 200, 180, liang, 120, 40}), "empty box");
    boxes = {u("85"), u("75"), u("60"), u("30")};
    expectMarks(store(u("数学"), 4, u(" 120 ")), nums({1, 120, 102, 90, 72, 36}), "other boxes");
    autoConvert = false;
    // The full mark drops to 100 while the lines stay those worked out from 120.
    expectMarks(store(u("数学"), 4, u("100")), nums({1, 100, 102, 90, 72, 36}), "unticked");
    // The coefficient may be negative, unlike the full mark and the lines, and changing it moves
    // no line.
    expectMarks(store(u("数学"), 3, u("-1")), nums({-1, 100, 102, 90, 72, 36}), "coefficient keeps its sign");
    expectMarks(store(u("数学"), 6, u("77")), nums({-1, 100, 102, 77, 72, 36}), "a line by hand");
    // A product of single-precision values keeps its decimals.
    autoConvert = true;
    // 33.3 percent of 7 is 2.331; the three empty boxes leave 77, 72 and 36 alone.
    boxes = {u("33.3"), u(""), u(""), u("")};
    expectMarks(store(u("数学"), 4, u("7")), nums({-1, 7, 2.331, 77, 72, 36}), "decimals");
}

// A number cell takes a text only when it reads whole: nothing typed is
// cleaned into another number, so no full mark (and no line from it) comes
// from "-85" or "2O0", and the message names the column.
TEST_F(SubDims, ACellThatDoesNotReadWholeIsRefusedNamingItsColumn)
{
    UiRecorder ui;
    const struct {
        int col;
        const char *typed, *told;
    } cases[] = {
        {4, "-85", "“%1”不能是负数(填的是“-85”)，请重新输入!"},
        {4, "85abc", "“%1”须填数字，“85abc”不是数字，请重新输入!"},
        {4, "2O0", "“%1”须填数字，“2O0”不是数字，请重新输入!"},
        {4, "1e3", "“%1”须填数字，“1e3”不是数字，请重新输入!"},
        {4, "分数", "“%1”须填数字，“分数”不是数字，请重新输入!"},
        {3, "0.8a", "“%1”须填数字，“0.8a”不是数字，请重新输入!"},
        {6, "-77", "“%1”不能是负数(填的是“-77”)，请重新输入!"},
    };
    // The captions are fixed here because the loop below builds its expected messages from the
    // grid's own captions.
    EXPECT_EQ(grid.column(4).caption, u("满分"));
    EXPECT_EQ(grid.column(3).caption, u("计入系数"));
    const QVariantList before =
        gDB.rows(u("SELECT discount, Maxs, Es, liang, Jige, lowS FROM tsubdim WHERE Subject='语文' AND year=?"), {year})
            .front();
    for (const auto &c : cases) {
        ui.messages.clear();
        EXPECT_EQ(store(u("语文"), c.col, u(c.typed)), before) << c.typed;
        EXPECT_EQ(ui.texts(), QStringList{u(c.told).arg(grid.column(c.col).caption)}) << c.typed;
    }
}

TEST_F(SubDims, TheDeleteQuestionNamesTheSubject)
{
    // Asking and deleting are tested with the shell's confirmDelSubDim.
    EXPECT_EQ(subDimDeleteQuestion(grid, rowOf(u("英语"))), u("您确定要删除[英语]科目的定义记录吗?"));
    // Without a row there is no subject to name, so the question is empty.
    EXPECT_EQ(subDimDeleteQuestion(grid, -1), QString());
}
