// The score import: a small workbook with the cases that matter, read back
// from the database; the same file again; an .xls with formula and boolean
// cells; damaged files.

#include "ExchangeFixture.h"
#include "WorkbookFixtures.h"

#include "exchange/ExchangeError.h"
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
        addRow(int(zhang), 1, {{u("num"), 1}, {u("语文"), u("60")}, {u("英语"), u("77")}});
        addRow(int(zhao), 2, {{u("num"), 1}, {u("数学"), u("66")}});
        // I 语文, J 数学成绩 (renamed to 数学 in the mapping), K without a
        // caption, L 书法 (a subject new to the database).
        book = writeBook(folder.file(u("成绩.xlsx")),
                         {captionRow({u("语文"), u("数学成绩"), V, u("书法")}),
                          {1, 1, u("S001"), V, u("张三"), u("女生"), u("文科"), V, 95, 88.5, 999, u("优")},
                          {1, 2, V, V, u("李四"), V, V, u("借读"), u("缺考"), V, V, 90},
                          {V, 3, V, V, u("王五"), V, V, V, 80},
                          {1, 4, V, V, V, V, V, V, 70},
                          {1, 1, V, V, u("张三重复"), V, V, V, 50},
                          {},
                          {-2, 1, u("S201"), V, u("赵六"), u("M"), u("理"), V, 77, V},
                          {u("3班"), 1, V, V, u("钱七"), V, V, V, 66}});
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"));
        gDB.exec(u("UPDATE tSubsRelation SET SysSubs=? WHERE ExcelSubs=?"), {u("数学"), u("数学成绩")});
    }

    ImportResult import(int lastRow = 1000)
    {
        return importScoreWorkbook(year, xueqi, testt, grade, book, u("成绩"), lastRow);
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
        // A student of the roll: found by class and number, the fields of
        // the sheet written, a subject the sheet lacks (英语) kept.
        {1, 1, "ID", zhang},      {1, 1, "stname", u("张三")}, {1, 1, "StCode", u("S001")},
        {1, 1, "stsex", u("女")}, {1, 1, "LiKe", 0},           {1, 1, "语文", u("95")},
        {1, 1, "数学", u("88.5")}, // the renamed caption
        {1, 1, "书法", u("优")},   {1, 1, "英语", u("77")},
        // A student new to the roll: blank cells give the defaults, "缺考"
        // is stored as it stands, a blank score is no score.
        {1, 2, "ID", li},         {1, 2, "stsex", u("男")},    {1, 2, "LiKe", 1},
        {1, 2, "stFrom", u("借读")}, {1, 2, "语文", u("缺考")}, {1, 2, "数学", QVariant()},
        {1, 2, "书法", u("90")},
        // Class -2 is looked up as class 2, where it is stored; the blank
        // score cell clears the stored score.
        {2, 1, "ID", zhao},       {2, 1, "stsex", u("男")},    {2, 1, "LiKe", 1},
        {2, 1, "语文", u("77")},   {2, 1, "数学", QVariant()},
    };
    for (const QString table : {u("tHSR"), u("tABSR")}) {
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
    EXPECT_EQ(rollField(1, 1, u("StSex")).toString(), u("女"));
    EXPECT_EQ(rollField(1, 2, u("ID")).toLongLong(), li);
    EXPECT_EQ(rollField(1, 2, u("stfrom")).toString(), u("借读"));
    EXPECT_EQ(rollField(2, 1, u("StCode")).toString(), u("S201"));
    EXPECT_EQ(rollField(2, 1, u("StSex")).toString(), u("男"));

    // Refused rows become nobody: no class 1 student for the blank class,
    // no second 张三, nothing of 钱七.
    for (const char *name : {"王五", "张三重复", "钱七"})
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

TEST_F(ImportTest, TheLastRowEndsTheDataAndIsTold)
{
    const ImportResult r = import(3);
    EXPECT_EQ(r.rowsImported, 2);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_TRUE(r.notes.contains(u("工作表第4行以后还有数据，超过了指定的最大行数3，这些行没有导入。")));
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
    EXPECT_THROW(importScoreWorkbook(year, xueqi, testt, u("研一年"), book, u("成绩"), 1000), ExchangeError);
    EXPECT_THROW(importScoreWorkbook(year, xueqi, testt, grade, book, u("Sheet9"), 1000), ExchangeError);
    // Texts longer than the exam's fields hold.
    EXPECT_THROW(importScoreWorkbook(year, QString(21, QLatin1Char('x')), testt, grade, book, u("成绩"), 1000),
                 ExchangeError);
    EXPECT_EQ(dump(u("tXNCN")), roll);
}

// ---------------------------------------------------------------- cells

using CellRulesTest = ExchangeFixture;

TEST_F(CellRulesTest, SexStreamAndStudentFieldsFollowTheirCells)
{
    // A student stored as 女 and 文科 with a code, read back after rows whose
    // cells say otherwise or nothing.
    struct Case {
        QVariant sex, stream;
        const char *storedSex;
        int storedLike;
    };
    const Case cases[] = {
        {u("女生"), u("文科"), "女", 0}, {u(" 女"), u("偏文"), "女", 0}, {u("M"), u("理"), "男", 1},
        {u("男生"), u("x"), "男", 1},   {1, 1, "男", 1},               {V, V, "女", 0}, // blank: kept
    };
    for (const Case &c : cases) {
        for (const char *table : {"tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM [%1]").arg(u(table)));
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName,StSex,LiKe,StCode) VALUES (7,?,1,1,1,?,?,0,?)"),
                 {year, u("甲"), u("女"), u("C7")});
        const QString path = writeBook(folder.file(u("c.xlsx")),
                                       {captionRow({}), {1, 1, V, V, u("甲"), c.sex, c.stream, V}});
        importScoresFromExcel(year, xueqi, testt, grade, path, u("成绩"), 1000);
        SCOPED_TRACE(c.sex.toString().toStdString() + "/" + c.stream.toString().toStdString());
        EXPECT_EQ(rollField(1, 1, u("StSex")).toString(), u(c.storedSex));
        EXPECT_EQ(rollField(1, 1, u("LiKe")).toInt(), c.storedLike);
        EXPECT_EQ(rollField(1, 1, u("StCode")).toString(), u("C7")); // a blank code cell keeps it
        // A new score row takes what the roll holds where the sheet is blank.
        EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("stsex")).toString(), u(c.storedSex));
        EXPECT_EQ(scoreField(u("tABSR"), 1, 1, u("StCode")).toString(), u("C7"));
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
    const ImportResult r = importScoresFromExcel(year, xueqi, testt, grade, path, u("成绩"), 1000);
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

TEST_F(CellRulesTest, ARollRowWithoutAStudentIdIsRefused)
{
    gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (0,?,1,5,5,?)"), {year, u("无号")});
    const QString path = writeBook(folder.file(u("c.xlsx")), {captionRow({u("语文")}), {5, 5, V, V, u("无号"), V, V, V, 90}});
    const ImportResult r = importScoresFromExcel(year, xueqi, testt, grade, path, u("成绩"), 1000);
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
    const ImportResult r = importScoresFromExcel(year, xueqi, testt, grade, path, u("成绩"), 1000);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("71"));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("总分")).toDouble(), 0.0);
    EXPECT_EQ(r.notes, (QStringList{u("K列“总分”对应的“总分”不能作为科目（成绩表中已有同名的字段），这一列没有导入。"),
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
    // sum's cached 170 and a FALSE as scores.
    w.formula(0, 2, 6, BiffWriter::specialResult(0, 0));
    w.string(0, u("女"));
    w.boolErr(0, 2, 7, 1, false);
    w.formula(0, 2, 9, BiffWriter::numberBytes(170));
    w.formula(0, 2, 10, BiffWriter::specialResult(1, 0));
    const QString path = folder.file(u("成绩.xls"));
    writeOle2(path, {{u("Workbook"), w.stream()}});

    storeSubjectMapping(WorkbookReader::open(path), u("Sheet1"));
    const ImportResult r = importScoreWorkbook(year, xueqi, testt, grade, path, u("Sheet1"), 1000);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("stname")).toString(), u("陈七"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("stsex")).toString(), u("女"));
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("LiKe")).toInt(), 1);
    EXPECT_EQ(scoreField(u("tHSR"), 3, 7, u("语文")).toString(), u("170"));
    EXPECT_EQ(scoreField(u("tABSR"), 3, 7, u("数学")).toString(), u("FALSE"));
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
            importScoresFromExcel(year, xueqi, testt, grade, path, u("成绩"), 1000);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.message().contains(path));
        }
    }
    EXPECT_EQ(count(u("tXNCN")), 0);
}
