// The score import: a small workbook with the cases that matter, read back
// from the database; the same file again; an .xls with formula and boolean
// cells; damaged files.

#include "ExchangeFixture.h"
#include "WorkbookFixtures.h"

#include "core/Selections.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

const QVariant V; // a blank cell

Row captionRow(std::initializer_list<QVariant> subjects)
{
    Row r{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("文理科"), u("类别来源")};
    r.insert(r.end(), subjects);
    return r;
}

struct ImportTest : ExchangeFixture {
    qint64 zhang = 0, zhao = 0;
    QString book;

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        zhang = addStudent(u("张三"), 1, 1);
        zhao = addStudent(u("赵六"), 2, 1, u("女"), false);
        addRow(int(zhang), 1, {{u("num"), 1}, {u("stname"), u("张三")}, {u("语文"), u("60")}, {u("英语"), u("77")}});
        addRow(int(zhao), 2,
               {{u("num"), 1}, {u("stname"), u("赵六")}, {u("stsex"), u("女")}, {u("LiKe"), 0}, {u("数学"), u("66")}});
        // I 语文, J 数学成绩 (renamed to 数学 in the mapping), K without a
        // caption, L 书法 (a subject new to the database).
        book = writeBook(folder.file(u("成绩.xlsx")),
                         {captionRow({u("语文"), u("数学成绩"), V, u("书法")}),
                          {1, 1, u("S001"), V, u("张三"), u("女生"), u("文科"), V, 95, 88.5, 999, u("优")},
                          {1, 2, V, V, u("李四"), V, V, u("借读"), u("缺考"), V, V, 90},
                          {V, 3, V, V, u("王五"), V, V, V, 80},
                          {1, 4, V, V, V, V, V, V, 70},
                          {1, 1, V, V, u("张三"), V, V, V, 50}, // the same student again
                          {},
                          {-2, 1, u("S201"), V, u("赵六"), u("M"), u("理"), V, 77, V},
                          {u("3班"), 1, V, V, u("钱七"), V, V, V, 66}});
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
        gDB.exec(u("UPDATE tSubsRelation SET SysSubs=? WHERE ExcelSubs=?"), {u("数学"), u("数学成绩")});
    }

    ImportResult import(int lastRow = 1000)
    {
        return importScoresFromExcel(Exam::of(year, xueqi, testt, grade), book, u("成绩"), lastRow);
    }
};

} // namespace

TEST_F(ImportTest, WritesTheRollAndBothScoreRowsOfEveryGoodRow)
{
    const int students = count(u("tStu"));
    const ImportResult r = import();

    EXPECT_EQ(r.rowsImported, 3);
    EXPECT_EQ(r.studentsAdded, 1);
    EXPECT_EQ(count(u("tStu")), students + 1);
    EXPECT_EQ(gDB.scalar(u("SELECT StName FROM tStu ORDER BY Id DESC LIMIT 1")).toString(), u("李四"));
    const qint64 li = gDB.scalar(u("SELECT max(Id) FROM tStu")).toLongLong();

    struct Case {
        int cls, num;
        const char *field;
        QVariant expected; // null: no value
    };
    const Case cases[] = {
        // A student of the roll: found by class and number, his fields as
        // the roll holds them (the sheet's 学籍号, sex and stream are not
        // his), a subject the sheet lacks (英语) kept.
        {1, 1, "ID", zhang},      {1, 1, "stname", u("张三")}, {1, 1, "StCode", QVariant()},
        {1, 1, "stsex", u("男")}, {1, 1, "LiKe", 1},           {1, 1, "语文", u("95")},
        {1, 1, "数学", u("88.5")}, // the renamed caption
        {1, 1, "书法", u("优")},   {1, 1, "英语", u("77")},
        // A student new to the roll: blank cells give the defaults, "缺考"
        // is stored as it stands, a blank score is no score.
        {1, 2, "ID", li},         {1, 2, "stsex", u("男")},    {1, 2, "LiKe", 1},
        {1, 2, "stFrom", u("借读")}, {1, 2, "语文", u("缺考")}, {1, 2, "数学", QVariant()},
        {1, 2, "书法", u("90")},
        // Class -2 is looked up as class 2, where it is stored; the blank
        // score cell clears the stored score.
        {2, 1, "ID", zhao},       {2, 1, "stsex", u("女")},    {2, 1, "LiKe", 0},
        {2, 1, "语文", u("77")},   {2, 1, "数学", QVariant()},
    };
    for (const QString &table : {u("tHSR"), u("tABSR")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((table + u(" %1-%2 ").arg(c.cls).arg(c.num) + u(c.field)).toStdString());
            const QVariant got = scoreField(table, c.cls, c.num, u(c.field));
            if (table == u("tABSR") && u(c.field) == u("英语"))
                continue; // the two-paper row is new: nothing to keep
            if (c.expected.isNull())
                EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            else
                EXPECT_EQ(got.toString(), c.expected.toString());
        }
    }
    EXPECT_EQ(rollField(1, 1, u("StSex")).toString(), u("男"));
    EXPECT_TRUE(rollField(1, 1, u("StCode")).isNull());
    EXPECT_EQ(rollField(1, 2, u("ID")).toLongLong(), li);
    EXPECT_EQ(rollField(1, 2, u("stfrom")).toString(), u("借读"));
    EXPECT_TRUE(rollField(2, 1, u("StCode")).isNull());
    EXPECT_EQ(rollField(2, 1, u("StSex")).toString(), u("女"));

    // Refused rows become nobody: no class 1 student for the blank class,
    // no second 张三, nothing of 钱七.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tXNCN WHERE StName=?"), {u("张三")}).toInt(), 1);
    for (const char *name : {"王五", "钱七"})
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tXNCN WHERE StName=?"), {u(name)}).toInt(), 0) << name;
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE TestT=?"), {testt}).toInt(), 3);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tABSR WHERE TestT=?"), {testt}).toInt(), 3);

    std::vector<std::pair<int, QString>> refused;
    for (const ImportProblem &p : r.refused)
        refused.emplace_back(p.row, p.cause);
    const std::vector<std::pair<int, QString>> expected{
        {4, u("班级（A列）为空，无法确定是哪一个学生")},
        {5, u("没有姓名（E列）")},
        {6, u("班级1、编号1与第2行相同，同一个学生不能导入两次")},
        {9, u("班级（A列）“3班”不是整数，无法确定是哪一个学生")},
    };
    EXPECT_EQ(refused, expected);
    EXPECT_TRUE(r.skipped.empty());

    // Rows are written without the engine's field checks: every row must
    // still pass them (an update checks the whole row).
    for (const char *table : {"tStu", "tXNCN", "tHSR", "tABSR"})
        EXPECT_NO_THROW(gDB.exec(u("UPDATE [%1] SET rowid=rowid").arg(u(table)))) << table;
}

TEST_F(ImportTest, NewSubjectsGetTheirColumnsInEveryScoreTable)
{
    import();
    for (const auto &[table, column] : std::vector<std::pair<const char *, const char *>>{
             {"tHSR", "书法"}, {"tHSRex", "书法"}, {"tHSRex", "书法等级"}, {"tABSR", "书法"},
             {"tABSR", "书法1"}, {"tABSR", "书法2"}, {"tte", "书法"}})
        EXPECT_TRUE(gDB.hasColumn(u(table), u(column))) << table << " " << column;
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u("书法")}).toInt(), 1);
    // The caption before the rename names no subject and gets no column.
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("数学成绩")));
}

TEST_F(ImportTest, ImportingTheSameFileAgainChangesNothing)
{
    const QByteArray file = readFile(book);
    import();
    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR"), u("tsubs"), u("tSubsRelation")};
    std::vector<std::vector<QVariantList>> before;
    for (const QString &t : tables)
        before.push_back(dump(t));
    const ImportResult again = import();
    EXPECT_EQ(again.rowsImported, 3);
    EXPECT_EQ(again.studentsAdded, 0);
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(dump(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    // The user's file is only read.
    EXPECT_EQ(readFile(book), file);
}

TEST_F(ImportTest, TheLastRowEndsTheDataAndWhatIsNotReadIsToldFirst)
{
    const ImportResult r = import(3);
    EXPECT_EQ(r.rowsImported, 2);
    EXPECT_TRUE(r.refused.empty());
    // Rows 4 to 9 hold data, but for the empty row 8.
    const QStringList unread{u("工作表第4行至第9行还有5行数据，在指定的最大行数3之后，没有读取，也没有导入。"),
                             u("如需导入这些行，请把最大行数改为9或更大，再导入一次。")};
    EXPECT_EQ(r.unread, unread);
    // The report starts with them, before the count of rows imported.
    const QString report = importReportText(r);
    EXPECT_TRUE(report.startsWith(unread.join(u'\n'))) << report.toStdString();
    EXPECT_GT(report.indexOf(u("共导入2行数据")), unread.join(u'\n').size());
    EXPECT_EQ(import(8).unread, (QStringList{u("工作表第9行还有数据，在指定的最大行数8之后，没有读取，也没有导入。"),
                                             u("如需导入这些行，请把最大行数改为9或更大，再导入一次。")}));
    EXPECT_TRUE(import(9).unread.isEmpty());
    EXPECT_EQ(import(1).rowsImported, 0);
}

TEST_F(ImportTest, AFailureLeavesTheDatabaseAsItWas)
{
    const std::vector<QVariantList> hsr = dump(u("tHSR"));
    const int subjects = count(u("tsubs"));
    // The file is gone by the time the user presses the button.
    QFile::remove(book);
    try {
        import();
        FAIL() << "no error";
    } catch (const WorkbookError &e) {
        EXPECT_TRUE(e.message().contains(book)) << e.message().toStdString();
    }
    EXPECT_EQ(dump(u("tHSR")), hsr);
    // Not even the new subject's columns stay.
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("书法")));
    EXPECT_EQ(count(u("tsubs")), subjects);
}

TEST_F(ImportTest, AnUnknownGradeOrSheetWritesNothing)
{
    const std::vector<QVariantList> roll = dump(u("tXNCN"));
    EXPECT_THROW(importScoresFromExcel(Exam::of(year, xueqi, testt, u("研一年")), book, u("成绩"), 1000),
                 ExchangeError);
    EXPECT_THROW(importScoresFromExcel(Exam::of(year, xueqi, testt, grade), book, u("Sheet9"), 1000), ExchangeError);
    EXPECT_EQ(dump(u("tXNCN")), roll);
}

// An exam that no selector of the main window lists would hold rows that
// the user can never reach: nothing of it is written.
TEST_F(ImportTest, AnExamOutsideTheListsIsRefusedNamingTheBox)
{
    const std::vector<QVariantList> roll = dump(u("tXNCN"));
    const int subjects = count(u("tsubs"));
    struct Case {
        QString year, xueqi, testt;
        const char *message;
    };
    const Case cases[] = {
        {u("2024学年"), xueqi, testt, "学年“2024学年”不在学年列表中，成绩没有导入。请从列表中选择学年。"},
        {year, u("第三学期"), testt, "学期“第三学期”不在学期列表中，成绩没有导入。请从列表中选择学期。"},
        {year, xueqi, u("期中考试"),
         "考试类型“期中考试”不在考试类型列表中，成绩没有导入。请从列表中选择考试类型，或先在系统设置中添加这个考试类型。"},
        {year, QString(21, QLatin1Char('x')), testt,
         "学期“xxxxxxxxxxxxxxxxxxxxx”不在学期列表中，成绩没有导入。请从列表中选择学期。"},
        {year, xueqi, u(" "), "请指定考试类型。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            importScoresFromExcel(Exam::of(c.year, c.xueqi, c.testt, grade), book, u("成绩"), 1000);
            ADD_FAILURE() << "imported";
        } catch (const ExchangeError &e) {
            EXPECT_EQ(e.message(), u(c.message));
        }
    }
    EXPECT_EQ(dump(u("tXNCN")), roll);
    EXPECT_EQ(count(u("tHSR")), 2);
    EXPECT_EQ(count(u("tsubs")), subjects);
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("书法")));
    // An entry typed in another letter case is the entry.
    gDB.exec(u("INSERT INTO testt(Tname) VALUES ('Test A')"));
    EXPECT_EQ(importScoresFromExcel(Exam::of(year, xueqi, u("test a"), grade), book, u("成绩"), 1000).rowsImported, 3);
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE TestT=? COLLATE BINARY"), {u("Test A")}).toInt(), 3);
}

// ---------------------------------------------------------------- cells

using CellRulesTest = ExchangeFixture;

TEST_F(CellRulesTest, SexStreamAndStudentFieldsFollowTheirCells)
{
    // A student the file adds (乙) takes sex and stream as his cells read
    // ("女" or "文" anywhere); blank cells give the roll's defaults. A
    // student on the roll (甲, stored as 女 and 文科 with a code) keeps
    // them whatever the cells say, and his new score rows take them.
    struct Case {
        QVariant sex, stream;
        const char *addedSex;
        int addedLike;
    };
    const Case cases[] = {
        {u("女生"), u("文科"), "女", 0}, {u(" 女"), u("偏文"), "女", 0}, {u("M"), u("理"), "男", 1},
        {u("男生"), u("x"), "男", 1},   {1, 1, "男", 1},               {V, V, "男", 1}, // blank: the defaults
    };
    for (const Case &c : cases) {
        for (const char *table : {"tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM [%1]").arg(u(table)));
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName,StSex,LiKe,StCode) VALUES (7,?,1,1,1,?,?,0,?)"),
                 {year, u("甲"), u("女"), u("C7")});
        const QString path = writeBook(folder.file(u("c.xlsx")), {captionRow({u("语文")}),
                                                                  {1, 1, V, V, u("甲"), c.sex, c.stream, V, 80},
                                                                  {1, 2, V, V, u("乙"), c.sex, c.stream, V, 80}});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
        importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
        SCOPED_TRACE(c.sex.toString().toStdString() + "/" + c.stream.toString().toStdString());
        EXPECT_EQ(rollField(1, 1, u("StSex")).toString(), u("女"));
        EXPECT_EQ(rollField(1, 1, u("LiKe")).toInt(), 0);
        EXPECT_EQ(rollField(1, 1, u("StCode")).toString(), u("C7"));
        EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("stsex")).toString(), u("女"));
        EXPECT_EQ(scoreField(u("tABSR"), 1, 1, u("StCode")).toString(), u("C7"));
        EXPECT_EQ(rollField(1, 2, u("StSex")).toString(), u(c.addedSex));
        EXPECT_EQ(rollField(1, 2, u("LiKe")).toInt(), c.addedLike);
        EXPECT_EQ(scoreField(u("tHSR"), 1, 2, u("stsex")).toString(), u(c.addedSex));
        EXPECT_EQ(scoreField(u("tHSR"), 1, 2, u("LiKe")).toInt(), c.addedLike);
        QFile::remove(path);
    }
}

TEST_F(CellRulesTest, CellsAFieldCannotHoldAreLeftOutAndListed)
{
    const qint64 id = addStudent(u("甲"), 1, 1);
    const QString longCode = QString(101, QLatin1Char('7'));
    const QString path = writeBook(folder.file(u("c.xlsx")),
                                   {captionRow({u("语文"), u("数学")}),
                                    {1, 1, longCode, V, u("甲"), V, V, V, u("12345678901"), 1.0 / 3},
                                    {1, 2, V, V, QString(51, QChar(0x4E59)), V, V, V, 80}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 1);
    ASSERT_EQ(r.skipped.size(), 3u);
    EXPECT_EQ(r.skipped[0].col, 3);
    EXPECT_EQ(r.skipped[1].cause, u("语文成绩“12345678901”超过10个字符，没有导入"));
    EXPECT_EQ(r.skipped[2].col, 10);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].row, 3);
    // The rest of the row is written.
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("ID")).toLongLong(), id);
    EXPECT_TRUE(scoreField(u("tHSR"), 1, 1, u("语文")).isNull());
    EXPECT_TRUE(rollField(1, 1, u("StCode")).isNull());
}

// A score above the subject's full mark leaves the stored score as it was
// and is listed; the rest of the row is written.
TEST_F(CellRulesTest, AScoreAboveTheFullMarkKeepsTheStoredOne)
{
    addStudent(u("甲"), 1, 1);
    const Exam exam = Exam::of(year, xueqi, testt, grade);
    const double above = getSubDim(year, grade, u("语文")).maxs + 50;
    const QString first = writeBook(folder.file(u("a.xlsx")), {captionRow({u("语文"), u("数学")}),
                                                               {1, 1, V, V, u("甲"), V, V, V, 88, 70}});
    storeSubjectMapping(WorkbookReader::open(first), u("成绩"));
    importScoresFromExcel(exam, first, u("成绩"), 1000);
    const QString second = writeBook(folder.file(u("b.xlsx")), {captionRow({u("语文"), u("数学")}),
                                                                {1, 1, V, V, u("甲"), V, V, V, above, 90}});
    const ImportResult r = importScoresFromExcel(exam, second, u("成绩"), 1000);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("88"));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("数学")).toString(), u("90"));
    // A cell, not the row: listed among the cells.
    EXPECT_TRUE(r.refused.empty());
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].row, 2);
    EXPECT_EQ(r.skipped[0].col, 9);
    EXPECT_EQ(r.skipped[0].cause, u("语文成绩“%1”大于语文的满分，原来的成绩保持不变").arg(above));
}

// A stored row whose every cell in the file is refused has nothing to
// write: a second import of the same file (plain or two-paper after a
// plain one) reports the same cells and changes nothing, instead of
// failing the whole file.
TEST_F(CellRulesTest, ARowWithEveryCellRefusedWritesNothingTheSecondTime)
{
    const Exam exam = Exam::of(year, xueqi, testt, grade);
    for (const QVariant &text : {QVariant(-5), QVariant(u("1e2")), QVariant(u("８５Ｅ１"))}) {
        SCOPED_TRACE(text.toString().toStdString());
        gDB.exec(u("DELETE FROM tHSR"));
        gDB.exec(u("DELETE FROM tABSR"));
        gDB.exec(u("DELETE FROM tXNCN"));
        gDB.exec(u("DELETE FROM tStu"));
        const QString path = writeBook(folder.file(u("refused.xlsx")),
                                       {captionRow({u("语文")}), {1, 1, V, V, u("张三"), V, V, V, text}});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
        const ImportResult first = importScoresFromExcel(exam, path, u("成绩"), 1000);
        ASSERT_EQ(first.skipped.size(), 1u);
        const auto before = dump(u("tHSR"));
        ImportResult again;
        ASSERT_NO_THROW(again = importScoresFromExcel(exam, path, u("成绩"), 1000));
        EXPECT_EQ(again.rowsImported, first.rowsImported);
        ASSERT_EQ(again.skipped.size(), 1u);
        EXPECT_EQ(again.skipped[0].cause, first.skipped[0].cause);
        EXPECT_EQ(dump(u("tHSR")), before);
    }
}

TEST_F(CellRulesTest, ARollRowWithoutAStudentIdIsRefused)
{
    gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (0,?,1,5,5,?)"), {year, u("无号")});
    const QString path = writeBook(folder.file(u("c.xlsx")), {captionRow({u("语文")}), {5, 5, V, V, u("无号"), V, V, V, 90}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 0);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].cause, u("花名册中5班5号的学生没有学生ID，无法导入"));
    EXPECT_EQ(count(u("tHSR")), 0);
}

TEST_F(CellRulesTest, CaptionsMapToSubjectsWhereTheyStand)
{
    // Captions in I, K and M with gaps; K maps to a field that is no subject,
    // M to the same subject as I (the right-hand column is read).
    const QString path = writeBook(folder.file(u("c.xlsx")),
                                   {captionRow({u("语文"), V, u("总分"), V, u("语文B")}),
                                    {1, 1, V, V, u("甲"), V, V, V, 70, 1, 500, 2, 71}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    gDB.exec(u("UPDATE tSubsRelation SET SysSubs=? WHERE ExcelSubs=?"), {u("语文"), u("语文B")});
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("71"));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("总分")).toDouble(), 0.0);
    EXPECT_EQ(r.notes,
              (QStringList{u("K列“总分”对应的新科目“总分”不能增加（成绩表中已有同名的字段“总分”），这一列没有导入。"),
                           u("I列和M列都对应科目“语文”，只导入右边的M列。")}));
}

// ---------------------------------------------------------------- .xls

TEST_F(CellRulesTest, AnXlsFileGivesFormulaResultsAndBooleans)
{
    BiffWriter w;
    w.addSheet(u("Sheet1"));
    const QStringList captions{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"),
                               u("性别"), u("文理科"), u("类别来源"), u("语文"), u("数学")};
    for (int c = 0; c < captions.size(); ++c)
        w.label(0, 1, c + 1, captions[c]);
    w.number(0, 2, 1, 3);
    w.number(0, 2, 2, 7);
    w.label(0, 2, 5, u("陈七"));
    // =IF(...,"女","男") with its cached text, TRUE in the stream column, a
    // sum's cached 130 and a FALSE as scores: the FALSE is no score.
    w.formula(0, 2, 6, BiffWriter::specialResult(0, 0));
    w.string(0, u("女"));
    w.boolErr(0, 2, 7, 1, false);
    w.formula(0, 2, 9, BiffWriter::numberBytes(130));
    w.formula(0, 2, 10, BiffWriter::specialResult(1, 0));
    const QString path = folder.file(u("成绩.xls"));
    writeOle2(path, {{u("Workbook"), w.stream()}});

    storeSubjectMapping(WorkbookReader::open(path), u("Sheet1"));
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("Sheet1"), 1000);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("stname")).toString(), u("陈七"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("stsex")).toString(), u("女"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("LiKe")).toInt(), 1);
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("语文")).toString(), u("130"));
    EXPECT_TRUE(scoreField(u("tABSR"), 3, 7, u("数学")).isNull());
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(importProblemText(r.skipped[0]), u("第2行J列：数学成绩是逻辑值FALSE，不是成绩，没有导入"));
}

// A cell of NULs only (as some programs write an emptied .xls cell) is a
// blank under the one reading of scores: in a column that holds scores it
// clears the stored one, counted as cleared; a column of nothing else is
// left out, and no score becomes a text of NULs.
TEST_F(CellRulesTest, AnXlsCellOfNulsIsBlank)
{
    const auto book = [&](const QString &name, const QVariant &chinese7, const QVariant &chinese8,
                          const QVariant &maths) {
        BiffWriter w;
        w.addSheet(u("Sheet1"));
        const QStringList captions{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"),
                                   u("性别"), u("文理科"), u("类别来源"), u("语文"), u("数学")};
        for (int c = 0; c < captions.size(); ++c)
            w.label(0, 1, c + 1, captions[c]);
        int row = 2;
        for (const auto &[num, stname, chinese] : {std::tuple{7, "陈七", chinese7}, std::tuple{8, "王八", chinese8}}) {
            w.number(0, row, 1, 3);
            w.number(0, row, 2, num);
            w.label(0, row, 5, u(stname));
            for (const auto &[col, value] : {std::pair{9, chinese}, std::pair{10, maths}}) {
                if (value.typeId() == QMetaType::Double)
                    w.number(0, row, col, value.toDouble());
                else
                    w.label(0, row, col, value.toString());
            }
            ++row;
        }
        const QString path = folder.file(name);
        writeOle2(path, {{u("Workbook"), w.stream()}});
        storeSubjectMapping(WorkbookReader::open(path), u("Sheet1"));
        return path;
    };
    const Exam e = Exam::of(year, xueqi, testt, grade);
    ASSERT_EQ(importScoresFromExcel(e, book(u("first.xls"), 89.5, 89.5, 89.5), u("Sheet1"), 1000).rowsImported, 2);
    const QString nuls(2, QChar(0));
    const ImportResult r = importScoresFromExcel(e, book(u("nuls.xls"), nuls, 90.0, nuls), u("Sheet1"), 1000);

    EXPECT_TRUE(scoreField(u("tHSR"), 3, 7, u("语文")).isNull());
    EXPECT_EQ(scoreField(u("tHSR"), 3, 8, u("语文")).toString(), u("90"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("数学")).toString(), u("89.5"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 8, u("数学")).toString(), u("89.5"));
    ASSERT_TRUE(r.scores.has_value());
    EXPECT_EQ(r.scores->changed, 1);
    EXPECT_EQ(r.scores->cleared, 1);
    const QString report = importReportText(r);
    EXPECT_TRUE(report.contains(u("改动成绩2个（其中空白单元格清除了原有成绩1个）"))) << report.toStdString();
    EXPECT_TRUE(report.contains(u("以下科目列全部为空，没有导入：数学"))) << report.toStdString();
}

TEST_F(CellRulesTest, DamagedFilesAreRefusedNamingTheFile)
{
    const std::vector<std::pair<const char *, QByteArray>> files{
        {"empty.xlsx", QByteArray()},
        {"text.xls", QByteArray("班级,编号,姓名\n1,1,张三\n")},
        {"truncated.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(300, '\0')},
    };
    TempFolder tmp;
    const QString zip = tmp.file(u("notabook.xlsx"));
    writeZip(zip, {{"hello.txt", "hello"}});
    std::vector<QString> paths{zip};
    for (const auto &[name, bytes] : files) {
        paths.push_back(tmp.file(u(name)));
        writeFile(paths.back(), bytes);
    }
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        try {
            importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.message().contains(path));
        }
    }
    EXPECT_EQ(count(u("tXNCN")), 0);
}

// ---------------------------------------------------------------- cells a script writes

namespace {

// A row as a script writes it, by column from A: "" no cell, "=F" a formula
// without a stored result, "#v" a number cell holding v as the file has it,
// any other text an inline string.
QByteArray scriptRow(int row, const QStringList &cells)
{
    QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
    for (int c = 0; c < cells.size(); ++c) {
        const QString &v = cells[c];
        const QByteArray ref = " r=\"" + cellName(row, c + 1).toLatin1() + "\"";
        if (v.isEmpty())
            continue;
        if (v.startsWith(u'='))
            xml += "<c" + ref + "><f>" + v.mid(1).toUtf8() + "</f></c>";
        else if (v.startsWith(u'#'))
            xml += "<c" + ref + "><v>" + v.mid(1).toUtf8() + "</v></c>";
        else
            xml += "<c" + ref + " t=\"inlineStr\"><is><t>" + v.toUtf8() + "</t></is></c>";
    }
    return xml + "</row>";
}

QString scriptBook(const QString &path, const std::vector<QStringList> &rows)
{
    QByteArray data;
    for (int r = 0; r < int(rows.size()); ++r)
        data += scriptRow(r + 1, rows[size_t(r)]);
    writeZip(path, xlsxEntries({{u("成绩"), data}}));
    return path;
}

QStringList scriptCaptions(const QStringList &subjects)
{
    return list({"班级", "编号", "学籍号", "准考号", "姓名", "性别", "文理科", "类别来源"}) + subjects;
}

} // namespace

// A formula without a result, NaN or a number out of range is no value:
// the stored score stays and the cell is listed; it never becomes "no
// score", "#NUM!" or "1e309".
TEST_F(CellRulesTest, CellsWithoutAReadableValueKeepTheStoredValues)
{
    const QString N; // no cell
    const qint64 zhang = addStudent(u("张三"), 1, 1), li = addStudent(u("李四"), 1, 2);
    addRow(int(zhang), 1, {{u("num"), 1}, {u("语文"), u("60")}, {u("数学"), u("70")}, {u("英语"), u("77")}});
    addRow(int(li), 1, {{u("num"), 2}, {u("语文"), u("80")}, {u("数学"), u("90")}});
    gDB.exec(u("UPDATE tXNCN SET StCode='S6' WHERE StName=?"), {u("李四")});
    const QString path = scriptBook(folder.file(u("script.xlsx")),
                                    {scriptCaptions(list({"语文", "数学", "英语", "=K1"})),
                                     {u("#1"), u("#1"), N, N, u("张三"), N, N, N, u("=I3*2"), u("#1e309"), u("#88")},
                                     {u("#1"), u("#2"), u("=C1"), N, u("李四"), N, N, N, u("#NaN"), u("#-inf")},
                                     {u("=A3"), u("#3"), N, N, u("王五"), N, N, N, u("#50")},
                                     {u("#1"), u("#5"), N, N, u("=E4"), N, N, N, u("#50")}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);

    EXPECT_EQ(r.rowsImported, 2);
    struct Problem {
        int row, col;
        const char *cause;
    };
    auto problems = [](const std::vector<ImportProblem> &got) {
        std::vector<std::tuple<int, int, QString>> out;
        for (const ImportProblem &p : got)
            out.emplace_back(p.row, p.col, p.cause);
        return out;
    };
    using Expected = std::vector<std::tuple<int, int, QString>>;
    EXPECT_EQ(problems(r.skipped), (Expected{{2, 9, u("语文成绩：公式没有计算结果，没有导入")},
                                             {2, 10, u("数学成绩是错误值#NUM!，没有导入")},
                                             {3, 3, u("学籍号：公式没有计算结果，没有导入")},
                                             {3, 9, u("语文成绩是错误值#NUM!，没有导入")},
                                             {3, 10, u("数学成绩是错误值#NUM!，没有导入")}}));
    EXPECT_EQ(problems(r.refused), (Expected{{4, 0, u("班级（A列）的公式没有计算结果，无法确定是哪一个学生")},
                                             {5, 0, u("姓名（E列）的公式没有计算结果")}}));
    EXPECT_TRUE(importReportText(r).contains(u("第2行I列：语文成绩：公式没有计算结果，没有导入")));
    EXPECT_EQ(r.notes, QStringList{u("L列的列标题是没有计算结果的公式，这一列没有导入。")});

    struct Kept {
        int num;
        const char *field, *value;
    };
    for (const Kept &k : {Kept{1, "语文", "60"}, Kept{1, "数学", "70"}, Kept{1, "英语", "88"}, Kept{2, "语文", "80"},
                          Kept{2, "数学", "90"}})
        EXPECT_EQ(scoreField(u("tHSR"), 1, k.num, u(k.field)).toString(), u(k.value)) << k.num << k.field;
    EXPECT_EQ(rollField(1, 2, u("StCode")).toString(), u("S6"));
    // A two-paper row comes only with a score changed (张三's 英语): new, it
    // takes the scores the unreadable cells kept, so that both tables hold
    // one score. 李四's scores all stayed: he gets none.
    for (const Kept &k : {Kept{1, "语文", "60"}, Kept{1, "数学", "70"}, Kept{1, "英语", "88"}})
        EXPECT_EQ(scoreField(u("tABSR"), 1, k.num, u(k.field)).toString(), u(k.value)) << k.field;
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tABSR WHERE num=2")).toInt(), 0);
    EXPECT_EQ(count(u("tXNCN")), 2);
}

// A caption mapped to a new subject named like the engine's row key is
// refused and told; the rows of a second import are still each student's own.
TEST_F(CellRulesTest, CaptionsNamingTheRowKeyAreRefused)
{
    const qint64 zhang = addStudent(u("张三"), 1, 1), zhao = addStudent(u("赵六"), 2, 1);
    addRow(int(zhang), 1, {{u("num"), 1}, {u("stname"), u("张三")}, {u("语文"), u("60")}});
    addRow(int(zhao), 2, {{u("num"), 1}, {u("stname"), u("赵六")}, {u("语文"), u("61")}});
    const QString path = writeBook(folder.file(u("c.xlsx")), {captionRow({u("语文"), u("rowid"), u("OID"), u("_RowID_")}),
                                                              {2, 1, V, V, u("赵六"), V, V, V, 92, 1, 2, 3},
                                                              {1, 1, V, V, u("张三"), V, V, V, 91, 2, 1, 3}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const int subjects = count(u("tsubs"));
    ImportResult r;
    for (int round = 0; round < 2; ++round)
        r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);

    for (const char *table : {"tHSR", "tHSRex", "tABSR", "tte"})
        for (const char *column : {"rowid", "oid", "_rowid_"})
            EXPECT_FALSE(gDB.hasColumn(u(table), u(column))) << table << " " << column;
    EXPECT_EQ(count(u("tsubs")), subjects);
    EXPECT_TRUE(r.notes.contains(
        u("J列“rowid”对应的新科目“rowid”不能增加（rowid、oid和_rowid_是数据库的行号，不能用作名称），这一列没有导入。")))
        << r.notes.join(u'\n').toStdString();
    EXPECT_TRUE(importOmissionsText(r).contains(u("K列“OID”对应的新科目“OID”不能增加")));
    EXPECT_TRUE(importOmissionsText(r).contains(u("L列“_RowID_”对应的新科目“_RowID_”不能增加")));
    for (const auto &[cls, id, name, score] : {std::tuple{1, zhang, "张三", "91"}, {2, zhao, "赵六", "92"}}) {
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("ID")).toLongLong(), id);
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("StName")).toString(), u(name));
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("语文")).toString(), u(score));
    }
}

// A file made before such names were refused may have a column named
// rowid: the import still finds each row by the engine's own row key.
TEST_F(CellRulesTest, AColumnNamedRowidDoesNotHideTheRowKey)
{
    const qint64 zhang = addStudent(u("张三"), 1, 1), zhao = addStudent(u("赵六"), 2, 1);
    const qint64 a = addRow(int(zhang), 1, {{u("num"), 1}, {u("stname"), u("张三")}, {u("语文"), u("60")}});
    const qint64 b = addRow(int(zhao), 2, {{u("num"), 1}, {u("stname"), u("赵六")}, {u("语文"), u("61")}});
    for (const char *table : {"tHSR", "tXNCN"})
        gDB.exec(u("ALTER TABLE [%1] ADD COLUMN [rowid] TEXT").arg(u(table)));
    // The column holds what a subject's column holds: scores, or nothing.
    gDB.exec(u("UPDATE tHSR SET [rowid]=? WHERE _rowid_ IN (?,?)"), {a, a, b});
    const QString path = writeBook(folder.file(u("c.xlsx")), {captionRow({u("语文")}),
                                                              {1, 1, u("C1"), V, u("张三"), V, V, V, 91},
                                                              {2, 1, u("C2"), V, u("赵六"), V, V, V, 92}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    EXPECT_EQ(importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000).rowsImported, 2);
    for (const auto &[cls, id, name, score] : {std::tuple{1, zhang, "张三", "91"}, {2, zhao, "赵六", "92"}}) {
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("ID")).toLongLong(), id);
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("StName")).toString(), u(name));
        EXPECT_EQ(scoreField(u("tHSR"), cls, 1, u("语文")).toString(), u(score));
        // The roll keeps its own 学籍号 (none) against the file's.
        EXPECT_TRUE(rollField(cls, 1, u("StCode")).isNull());
        EXPECT_EQ(rollField(cls, 1, u("ID")).toLongLong(), id);
    }
    EXPECT_EQ(count(u("tHSR")), 2);
}

// New subjects of one import are checked against each other as well: of two
// captions whose columns would meet, the left-hand one is added and the
// other told.
TEST_F(CellRulesTest, NewSubjectsOfOneImportAreCheckedAgainstEachOther)
{
    addStudent(u("甲"), 1, 1);
    // Each order with its own names: the tables keep what the first added.
    for (const auto &[first, second] : {std::pair{"书法", "书法1"}, {"美工1", "美工"}}) {
        SCOPED_TRACE(first);
        const QString path = writeBook(folder.file(u(first) + u(".xlsx")),
                                       {captionRow({u(first), u(second)}), {1, 1, V, V, u("甲"), V, V, V, 81, 82}});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
        const int subjects = count(u("tsubs"));
        const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
        EXPECT_EQ(count(u("tsubs")), subjects + 1);
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u(first)}).toInt(), 1);
        EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u(first)).toString(), u("81"));
        const QString note = u("J列“%1”对应的新科目“%1”不能增加（").arg(u(second));
        EXPECT_TRUE(importOmissionsText(r).contains(note)) << importOmissionsText(r).toStdString();
        // Nothing of the refused subject but what the other one owns.
        EXPECT_FALSE(gDB.hasColumn(u("tHSRex"), u(second) + u("等级")));
    }
}

// ---------------------------------------------------------------- rows already there

// A row is left as it is only when it holds every value already, byte for
// byte: the fields compare texts without regard to letter case, but a
// change of case, of the exam's spelling or of the student's ID is a change.
// The student's name and code are the roll's, as stored: the file's forms
// of them are not written.
TEST_F(CellRulesTest, EveryDifferenceIsWrittenEvenOfLetterCase)
{
    gDB.exec(u("INSERT INTO testt(Tname) VALUES ('Mid A')"));
    struct Case {
        int num;
        const char *name, *code, *score, *testType; // as stored
        bool staleId;
    };
    const Case cases[] = {
        {1, "tom", "s1", "a", "Mid A", false}, // letter case of the name, the code and the score
        {2, "Tom", "S1", "A", "MID a", false}, // the exam type's spelling
        {3, "Tom", "S1", "A", "Mid A", true},  // the student's ID
        {4, "Tom", "s1", "A", "Mid A", false}, // the code alone
        {5, "Tom", "S1", "a", "Mid A", false}, // the score alone
        {6, "Tom", "S1", "A", "Mid A", false}, // nothing
    };
    std::vector<Row> sheet{captionRow({u("语文")})};
    std::vector<qint64> ids;
    for (const Case &c : cases) {
        ids.push_back(addStudent(u(c.name), 1, c.num));
        gDB.exec(u("UPDATE tXNCN SET StCode=? WHERE Num=?"), {u(c.code), c.num});
        for (const char *table : {"tHSR", "tABSR"})
            gDB.exec(u("INSERT INTO [%1](ID,Year,XueQi,TestT,Grade,cls,num,StName,StCode,语文) "
                       "VALUES (?,?,?,?,1,1,?,?,?,?)")
                         .arg(u(table)),
                     {c.staleId ? 99 : ids.back(), year, xueqi, u(c.testType), c.num, u(c.name), u(c.code),
                      u(c.score)});
        sheet.push_back({1, c.num, u("S1"), V, u("Tom"), V, V, V, u("A")});
    }
    const QString path = writeBook(folder.file(u("c.xlsx")), sheet);
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    // Typed as the user may type it; stored as the list spells it.
    ASSERT_EQ(importScoresFromExcel(Exam::of(year, xueqi, u("mid a"), grade), path, u("成绩"), 1000).rowsImported,
              int(std::size(cases)));

    for (const Case &c : cases) {
        SCOPED_TRACE(c.num);
        for (const char *table : {"tHSR", "tABSR"}) {
            const auto rows = gDB.rows(u("SELECT ID, TestT, StName, StCode, 语文 FROM [%1] WHERE num=?").arg(u(table)),
                                       {c.num});
            ASSERT_EQ(rows.size(), 1u) << table;
            EXPECT_EQ(rows[0], (QVariantList{ids[size_t(c.num - 1)], u("Mid A"), u(c.name), u(c.code), u("A")}))
                << table;
        }
        EXPECT_EQ(rollField(1, c.num, u("StName")).toString(), u(c.name));
        EXPECT_EQ(rollField(1, c.num, u("StCode")).toString(), u(c.code));
    }
}

// Two students at one class and number (a file mended by hand): the file's
// row could be either of them, so it is refused naming both, and neither
// row takes its score.
TEST_F(CellRulesTest, AClassAndNumberOfTwoStudentsIsRefusedNamingBoth)
{
    for (int copy = 0; copy < 2; ++copy) {
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (?,?,1,1,1,?)"),
                 {7 + copy, year, u("甲%1").arg(copy)});
        addRow(7 + copy, 1, {{u("num"), 1}, {u("stname"), u("甲%1").arg(copy)}, {u("语文"), u("5%1").arg(copy)}});
    }
    const QString path = writeBook(folder.file(u("c.xlsx")),
                                   {captionRow({u("语文")}), {1, 1, V, V, u("乙"), V, V, V, 90}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 0);
    EXPECT_TRUE(importReportText(r).contains(u("第2行：班级1、编号1在花名册中有2个学生：学生ID 7、学生ID 8")))
        << importReportText(r).toStdString();
    auto texts = [](const QString &sql) {
        QStringList out;
        for (const QVariantList &r : gDB.rows(sql)) {
            QStringList fields;
            for (const QVariant &v : r)
                fields << v.toString();
            out << fields.join(u' ');
        }
        return out;
    };
    EXPECT_EQ(texts(u("SELECT ID, StName FROM tXNCN ORDER BY rowid")), (QStringList{u("7 甲0"), u("8 甲1")}));
    EXPECT_EQ(texts(u("SELECT ID, StName, 语文 FROM tHSR ORDER BY rowid")),
              (QStringList{u("7 甲0 50"), u("8 甲1 51")}));
}

// A student whose score row is there but whose two-paper row is not: the
// new row takes his fields from the roll, the sheet's 准考号 not his.
TEST_F(CellRulesTest, ANewTwoPaperRowBesideAnOldScoreRowTakesTheRollsFields)
{
    const qint64 id = addStudent(u("甲"), 1, 1, u("女"), false);
    gDB.exec(u("UPDATE tXNCN SET StCode='C9', stfrom='借读'"));
    addRow(int(id), 1, {{u("num"), 1}, {u("语文"), u("60")}});
    const QString path = writeBook(folder.file(u("c.xlsx")),
                                   {captionRow({u("语文")}), {1, 1, V, u("Z1"), u("甲"), V, V, V, 90}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, u("成绩"), 1000);
    const auto row = gDB.rows(u("SELECT ID, StCode, zkh, StSex, LiKe, stfrom, 语文 FROM tABSR"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (QVariantList{id, u("C9"), QVariant(), u("女"), 0, u("借读"), u("90")}));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("90"));
}

// ------------------------------------------------- students without a class

namespace {

// Three students of number 1 and 2 without a class, one stored with none
// and one with 0, and one of class 1, each on the roll with a score row and
// a two-paper row of the exam.
struct ClasslessTest : ExchangeFixture {
    struct Student {
        QVariant cls; // as stored
        int num;
        QString name;
        qint64 id = 0;
    };
    std::vector<Student> students{{QVariant(), 1, u("刘瑶")}, {0, 2, u("龙紫")}, {1, 1, u("张三")}};

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        for (Student &s : students) {
            s.id = addStudent(s.name, 1, s.num);
            gDB.exec(u("UPDATE tXNCN SET Cls=? WHERE ID=?"), {s.cls, s.id});
            addRow(int(s.id), 1, {{u("cls"), s.cls}, {u("num"), s.num}, {u("stname"), s.name}, {u("语文"), u("60")}});
            gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文],[语文1],[语文2]) "
                       "VALUES (?,?,?,?,1,?,?,?,'60','30','30')"),
                     {s.id, year, xueqi, testt, s.cls, s.num, s.name});
        }
    }

    // Each student's class as stored in the roll, the score row and the
    // two-paper row.
    std::vector<QVariantList> classes()
    {
        std::vector<QVariantList> out;
        for (const Student &s : students)
            out.push_back({gDB.scalar(u("SELECT Cls FROM tXNCN WHERE ID=?"), {s.id}),
                           gDB.scalar(u("SELECT cls FROM tHSR WHERE ID=?"), {s.id}),
                           gDB.scalar(u("SELECT cls FROM tABSR WHERE ID=?"), {s.id})});
        return out;
    }
};

} // namespace

// A file's class 0 is the student without a class of that number, stored
// with none or with 0 alike, at every import keyed by class and number: his
// rows receive what the file gives and keep the class they store, and no
// second student is made. A blank class is still no student.
TEST_F(ClasslessTest, ClassZeroFindsTheStudentWithoutAClassAtEveryImport)
{
    struct Layout {
        const char *name;
        const ImportLayout *layout;
        Row captions;
        // A file row: class, number, name, and its value (a score, papers or a sex).
        std::function<Row(QVariant cls, int num, const QString &name, int value)> row;
        // What the student holds of the value afterwards.
        std::function<QVariant(qint64 id)> held;
    };
    const auto score = [](qint64 id) { return gDB.scalar(u("SELECT [语文] FROM tHSR WHERE ID=?"), {id}); };
    const QStringList studentCaptions = studentFileCaptions();
    const Layout layouts[] = {
        {"plain", &plainScoreLayout(), captionRow({u("语文")}),
         [](QVariant c, int n, const QString &name, int v) { return Row{c, n, V, V, name, V, V, V, v}; }, score},
        {"two grades", &twoGradeLayout(), captionRow({u("语文")}),
         [this](QVariant c, int n, const QString &name, int v) { return Row{c, n, grade, V, name, V, V, V, v}; },
         score},
        {"two papers", &twoPaperLayout(), captionRow({u("语文1"), u("语文2")}),
         [](QVariant c, int n, const QString &name, int v) { return Row{c, n, V, V, name, V, V, V, v - 40, 40}; },
         score},
        {"student file", &studentLayout(), Row(studentCaptions.cbegin(), studentCaptions.cend()),
         [](QVariant c, int n, const QString &name, int v) {
             return Row{c, n, V, V, name, v == 1 ? u("女") : u("男")};
         },
         [](qint64 id) { return gDB.scalar(u("SELECT StSex FROM tXNCN WHERE ID=?"), {id}); }},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        Row captions = l.captions;
        if (l.layout == &twoGradeLayout())
            captions[2] = u("年级");
        const std::vector<QVariantList> classesBefore = classes();
        const int studentsBefore = count(u("tStu"));
        const int value = l.layout == &studentLayout() ? 1 : 81;
        const QString path =
            writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(l.name))),
                      {captions, l.row(0, 1, u("刘瑶"), value), l.row(0, 2, u("龙紫"), value),
                       l.row(1, 1, u("张三"), value), l.row(V, 2, u("龙紫"), value)});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"), *l.layout);
        const ImportResult r = importAs(*l.layout, exam(), path, u("成绩"), 1000);

        EXPECT_EQ(r.rowsImported, 3) << importReportText(r).toStdString();
        EXPECT_EQ(r.studentsAdded, 0);
        EXPECT_EQ(count(u("tStu")), studentsBefore);
        const QVariant expected = value == 1 ? QVariant(u("女")) : QVariant(u("81"));
        for (const Student &s : students)
            EXPECT_EQ(l.held(s.id), expected) << s.name.toStdString();
        EXPECT_EQ(classes(), classesBefore);
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(importProblemText(r.refused[0]), u("第5行：班级（A列）为空，无法确定是哪一个学生"));
        gDB.exec(u("UPDATE tHSR SET [语文]='60'"));
        gDB.exec(u("UPDATE tABSR SET [语文]='60',[语文1]='30',[语文2]='30'"));
    }
}
