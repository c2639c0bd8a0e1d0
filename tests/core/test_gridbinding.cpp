/*
 * Checks how the score grid and the subject limit grid are filled from the database. The score
 * tests put a roll into tXNCN, set five selector texts and call loadScoresToGrid, then compare the
 * rows generated in tHSR with what the grid shows. The last test needs no roll: it lays out the
 * tsubdim grid and reads the level names back from tABCDETable.
 */
#include "ExamFixture.h"
#include "core/GridBinding.h"

namespace {

struct Selectors {
    MemoryListBox year, grade, cls, xueqi, testt;
    Selectors(const QString &y, const QString &g, const QString &c, const QString &x, const QString &t)
    {
        year.setText(y);
        grade.setText(g);
        cls.setText(c);
        xueqi.setText(x);
        testt.setText(t);
    }
};

struct BindingFixture : ExamFixture {
    RecordsetModel grid;
    void SetUp() override
    {
        // The base set-up runs first because the inserts below need the database it prepares.
        ExamFixture::SetUp();
        // A roll of two classes: class 2 has students 1 and 2, class 1 student 3.
        const int rolls[][3] = {{1, 2, 2}, {2, 2, 1}, {3, 1, 1}};
        // Each entry is ID, class, number. In class 2 the numbers run against the IDs, so sorting
        // by number gives 学生2 before 学生1 and cannot be mistaken for insertion order.
        for (const auto &r : rolls)
            gDB.exec(QStringLiteral("INSERT INTO tXNCN(ID, Grade, Cls, Num, Year, StName) VALUES (?,1,?,?,?,?)"),
                     {r[0], r[1], r[2], year, QStringLiteral("学生%1").arg(r[0])});
    }
    // Reads one column from the grid, top to bottom, so a comparison covers the order of the rows
    // as well as their content.
    QStringList shown(const char *field)
    {
        QStringList out;
        const int col = grid.columnIndex(QString::fromUtf8(field));
        for (int r = 0; r < grid.storedRowCount(); ++r)
            out << grid.text(r, col);
        return out;
    }
    // Counts without any filter, so a row generated for a wrong class or exam shows up too.
    int scoreRows() { return gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt(); }
};

} // namespace

TEST_F(BindingFixture, OneClassIsGeneratedAndShownByNumber)
{
    Selectors s(year, grade, QStringLiteral("2班"), xueqi, testt);
    // The window follows the selectors rather than a snapshot: later setText calls on s.cls change
    // what the next load does, so s must outlive w.
    ScoreGridWindow w{grid, s.year, s.grade, s.cls, s.xueqi, s.testt};
    loadScoresToGrid(w, {}, false);
    EXPECT_EQ(scoreRows(), 2);
    EXPECT_EQ(shown("stname"), (QStringList{QStringLiteral("学生2"), QStringLiteral("学生1")}));

    // The whole grade: nothing generated, ordered by class then number.
    s.cls.setText(QStringLiteral("所有班级"));
    loadScoresToGrid(w, {}, false);
    EXPECT_EQ(scoreRows(), 2);
    EXPECT_EQ(shown("stname"), (QStringList{QStringLiteral("学生2"), QStringLiteral("学生1")}));
    // Generating for the grade creates the missing class.
    s.cls.setText(QStringLiteral("2班"));
    // The flag outweighs the chosen class 2: student 3 of class 1 gets the third row, and the grid
    // lists the whole grade, class 1 first.
    loadScoresToGrid(w, {}, true);
    EXPECT_EQ(scoreRows(), 3);
    EXPECT_EQ(shown("stname"), (QStringList{QStringLiteral("学生3"), QStringLiteral("学生2"), QStringLiteral("学生1")}));
}

TEST_F(BindingFixture, AnIncompleteExamLeavesTheGridClosed)
{
    struct Case { QString grade, cls, xueqi, testt; };
    const Case cases[] = {
        {grade, QString(), xueqi, testt},                  // no class chosen
        {QStringLiteral("无此年级"), QStringLiteral("1班"), xueqi, testt},
        {grade, QStringLiteral("1班"), QString(), testt},
        {grade, QStringLiteral("1班"), xueqi, QString()},
    };
    // Grid and database are shared by the four cases, so a row left by one would fail the next.
    for (const Case &c : cases) {
        Selectors s(year, c.grade, c.cls, c.xueqi, c.testt);
        ScoreGridWindow w{grid, s.year, s.grade, s.cls, s.xueqi, s.testt};
        loadScoresToGrid(w, {}, false);
        EXPECT_EQ(grid.rowCount(), 0);
        EXPECT_EQ(scoreRows(), 0);
    }
}

TEST_F(ExamFixture, SubjectLimitGridShowsTheLevelNames)
{
    RecordsetModel grid;
    grid.setRecordset(std::make_shared<Recordset>(gDB, QStringLiteral("select * from tsubdim")));
    grid.column(0).width = 100;
    gDB.exec(QStringLiteral("UPDATE tABCDETable SET Name='A等' WHERE code=1"));
    gDB.exec(QStringLiteral("UPDATE tABCDETable SET Name=NULL WHERE code=3"));
    iniSubDimGrid(grid);
    iniSubDimGrid(grid); // twice: the same layout
    // The positions follow the column order of tsubdim, since the query selects every column.
    // Columns 5 and 6 take the names of levels 1 and 2.
    EXPECT_EQ(grid.column(2).caption, QStringLiteral("科目"));
    EXPECT_TRUE(grid.column(2).locked);
    EXPECT_FALSE(grid.column(0).visible);
    EXPECT_EQ(grid.column(4).width, 80);
    EXPECT_EQ(grid.column(5).caption, QStringLiteral("A等"));
    EXPECT_EQ(grid.column(6).caption, QStringLiteral("良好"));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("政治"));

    QString label = QStringLiteral("旧");
    setDengjiLabel(label, 1);
    EXPECT_EQ(label, QStringLiteral("A等"));
    setDengjiLabel(label, 3); // emptied: the default is shown and stored
    EXPECT_EQ(label, QStringLiteral("及格"));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT Name FROM tABCDETable WHERE code=3")).toString(), QStringLiteral("及格"));
    // A text that is no level name shows that an unknown code leaves the label alone.
    label = QStringLiteral("不变");
    setDengjiLabel(label, 9); // no such level
    EXPECT_EQ(label, QStringLiteral("不变"));
}
