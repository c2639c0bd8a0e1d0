// The imports of two papers, of two grades and by room and seat: small
// workbooks with the cases that matter, and the rows they leave.

#include "ExchangeFixture.h"
#include "OfficeConversion.h"

#include "exchange/BlankScoreFiles.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "exchange/TwoPaperTotals.h"
#include "platform/db/DbError.h"
#include "platform/workbook/WorkbookReader.h"

#include <QDir>

namespace {

const QVariant V; // a blank cell

// The refused rows as the user reads them, in list order, so that one comparison checks row, cause
// and wording.
QStringList problemTexts(const std::vector<ImportProblem> &problems)
{
    QStringList out;
    for (const ImportProblem &p : problems)
        out << importProblemText(p);
    return out;
}

// Every row of the tables an import may touch, and the columns of tABSR.
struct Snapshot {
    // One entry for each table, in the order of the list in snapshot().
    std::vector<std::vector<QVariantList>> rows;
    // An import can add columns for a new subject; the count shows whether any were left behind.
    int absrColumns = 0;
    // Compares both members, so any changed, added or missing row makes two snapshots differ.
    bool operator==(const Snapshot &) const = default;
};

// Common to the three layouts: a picture of the tables before and after an import, and short ways
// to read one student's field by class and number.
struct LayoutTest : ExchangeFixture {
    Snapshot snapshot()
    {
        Snapshot s;
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tsubs", "tHSRex", "tte"})
            s.rows.push_back(dump(u(t)));
        s.absrColumns = int(gDB.columns(u("tABSR")).size());
        return s;
    }

    QVariant absr(int cls, int num, const QString &field) { return scoreField(u("tABSR"), cls, num, field); }
    QVariant hsr(int cls, int num, const QString &field) { return scoreField(u("tHSR"), cls, num, field); }
};

// ------------------------------------------------------------------ two papers

struct TwoPaperTest : LayoutTest {
    // Ids on the roll, used to give typed rows their owner and to check whose score row the import
    // wrote.
    qint64 zhang = 0, li = 0, wang = 0, zhao = 0;
    QString book;

    void SetUp() override
    {
        LayoutTest::SetUp();
        zhang = addStudent(u("张三"), 1, 1);
        li = addStudent(u("李四"), 1, 2);
        wang = addStudent(u("王五"), 2, 1);
        zhao = addStudent(u("赵六"), 3, 1);
        // 王五's sum typed before; 赵六 of another class, not in the file.
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文]) VALUES (?,?,?,?,1,2,1,?,'88')"),
                 {wang, year, xueqi, testt, u("王五")});
        // Two papers and no sum. Summing the whole exam instead of the file's rows would give this
        // student 70.5.
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文1],[语文2]) "
                   "VALUES (?,?,?,?,1,3,1,?,'30','40.5')"),
                 {zhao, year, xueqi, testt, u("赵六")});
        // I to L papers; then captions that are no paper; then a paper of a
        // subject new to the database.
        book = writeBook(folder.file(u("AB卷.xlsx")),
                         {captionRow(u("学籍号"), {u("语文1"), u("语文2"), u("数学1"), u("数学2"), u("备注"), u("物理3"),
                                                   u("cls"), u("总分"), u("书法2")}),
                          {1, 1, u("S1"), V, u("张三"), V, V, V, 45, 50, 45.5, 40, u("好"), 9, 7, 500, 9},
                          {1, 2, V, V, u("李四"), V, V, V, 60, V, u("缺考"), 50},
                          {2, 1, V, V, u("王五"), V, V, V, V, u("  "), V, V},
                          {u("3班"), 5, V, V, u("钱七"), V, V, V, 10, 10}});
        // The mapping is stored in advance because the import takes from it which subject a
        // caption stands for.
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), twoPaperLayout());
    }

    ImportResult import() { return importABScoresFromExcel(exam(), book, u("成绩"), 1000); }
};

// Follows each kind of row and caption through one import: sums of full and partial papers, a sum
// typed earlier, a row that names no student, captions that are no paper, and a new subject.
TEST_F(TwoPaperTest, PapersAreSummedIntoBothTablesAndOnlyPapersAreRead)
{
    const ImportResult r = import();
    // Sheet rows 2 to 4. 王五 counts although his papers are blank; row 5 is refused for its class.
    EXPECT_EQ(r.rowsImported, 3);
    EXPECT_EQ(problemTexts(r.refused), QStringList{u("第5行：班级（A列）“3班”不是整数，无法确定是哪一个学生")});

    struct Case {
        int cls, num;
        const char *subject, *sum;
    };
    // (45, 50), (45.5, 40), (60, blank), (缺考, 50), (blank, only blanks)
    // keeping the typed 88.
    const Case cases[] = {{1, 1, "语文", "95"}, {1, 1, "数学", "85.5"}, {1, 2, "语文", "60"},
                          {1, 2, "数学", "50"}, {2, 1, "语文", "88"},   {1, 1, "书法", "9"}};
    // Both tables must hold the same sum, compared as text: 45.5 + 40 is "85.5", and 45 + 50 is
    // "95" without decimals. A missing or non-numeric paper adds nothing, so 缺考 and 50 give "50".
    for (const Case &c : cases) {
        EXPECT_EQ(absr(c.cls, c.num, u(c.subject)), QVariant(u(c.sum))) << c.cls << c.num << c.subject;
        EXPECT_EQ(hsr(c.cls, c.num, u(c.subject)), QVariant(u(c.sum))) << c.cls << c.num << c.subject;
    }
    // No paper: no score, in either table.
    EXPECT_TRUE(absr(2, 1, u("数学")).isNull());
    EXPECT_TRUE(hsr(2, 1, u("数学")).isNull());
    // The score rows carry the student as the roll holds him, and the exam
    // key: the file's 学籍号 of a student on the roll is not his.
    EXPECT_EQ(hsr(1, 1, u("ID")).toLongLong(), zhang);
    EXPECT_TRUE(hsr(1, 1, u("StCode")).isNull());
    EXPECT_TRUE(gDB.scalar(u("SELECT StCode FROM tXNCN WHERE ID=?"), {zhang}).isNull());
    // 赵六's row, not in the file, is neither summed nor brought over.
    EXPECT_TRUE(absr(3, 1, u("语文")).isNull());
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE cls=3")).toInt(), 0);

    // 书法2 alone brought its subject, all its columns and its registration;
    // the other captions wrote nothing and added nothing.
    for (const char *c : {"书法", "书法1", "书法2"})
        EXPECT_TRUE(gDB.hasColumn(u("tABSR"), u(c))) << c;
    EXPECT_TRUE(gDB.hasColumn(u("tHSR"), u("书法")));
    EXPECT_TRUE(gDB.hasColumn(u("tHSRex"), u("书法等级")));
    EXPECT_TRUE(gDB.hasColumn(u("tte"), u("书法")));
    // The two are 物理, known before, and 书法, newly registered. 备 and 总 are what 备注 and 总分 leave
    // without their last character, and must not become subjects.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject IN ('书法','备','物理','总')")).toInt(), 2);
    for (const char *c : {"备注", "物理3", "备"})
        EXPECT_FALSE(gDB.hasColumn(u("tABSR"), u(c))) << c;
    // The file's column O says 7 under the caption cls. Taking it for a score column would
    // overwrite the class that identifies the row.
    EXPECT_EQ(absr(1, 1, u("cls")).toInt(), 1);
    EXPECT_NE(absr(1, 1, u("总分")).toDouble(), 500);
    // Skipped captions are not passed over in silence: each is named with its column letter.
    const QString notes = r.notes.join(u("\n"));
    for (const char *c : {"M列“备注”", "N列“物理3”", "O列“cls”", "P列“总分”"})
        EXPECT_TRUE(notes.contains(u(c))) << c << "\n" << notes.toStdString();
}

// A second run must find the students, score rows and subjects of the first and not add them
// again, and must arrive at the same sums.
TEST_F(TwoPaperTest, ImportingTheSameFileAgainChangesNothing)
{
    import();
    const Snapshot once = snapshot();
    import();
    EXPECT_EQ(snapshot(), once);
}

TEST_F(TwoPaperTest, AFailureMidwayLeavesEveryTableAsItWas)
{
    // Taken before the trigger is made, with the mapping already stored.
    const Snapshot before = snapshot();
    // The score row of the last student summed is refused.
    gDB.exec(u("CREATE TRIGGER refuse BEFORE INSERT ON tHSR WHEN NEW.StName='李四' "
               "BEGIN SELECT RAISE(ABORT,'不接受这一行'); END"));
    // RAISE(ABORT) undoes only the refused statement; SQLite keeps what the transaction did before
    // it. The import therefore has to roll back the rest itself and let the error through.
    EXPECT_THROW(import(), DbError);
    gDB.exec(u("DROP TRIGGER refuse"));
    // The column count matters here too: the columns added for 书法 must be gone along with the
    // rows.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(TwoPaperTest, TheTotalsSkipAndNameASubjectWithoutItsColumns)
{
    import();
    // A subject registered by hand, whose columns the score tables lack.
    gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES ('天文',1,1)"));
    // Both papers are stored in the row, although only the first is reported as imported below.
    gDB.exec(u("UPDATE tABSR SET [语文1]='1',[语文2]='2' WHERE cls=1 AND num=1"));
    // As an import of a file of 语文's first paper and 天文 hands them on,
    // the paper brought into that row.
    const importrows::Mask paper = importrows::bit(importrows::kFieldCount);
    ImportedPapers file{{u("语文"), u("天文")}, paper, {}, {}, {}};
    // Keyed by the row's rowid in tABSR, with the papers the file brought into that row.
    file.rows.insert(gDB.scalar(u("SELECT rowid FROM tABSR WHERE cls=1 AND num=1")).toLongLong(), paper);
    const QStringList notes = syncAbToThsr(exam(), file).notes;
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(u("天文"))) << notes[0].toStdString();
    // 1 + 2: the sum takes in the stored second paper as well, and the subject without columns
    // does not stop 语文 from being summed.
    EXPECT_EQ(hsr(1, 1, u("语文")), QVariant(u("3")));
}

TEST_F(TwoPaperTest, TheBlankFileOfEverySubjectIsImportedWhole)
{
    // Seventeen subjects: A to AP, past the eleventh subject's AD.
    const QString blank = writeBlankScoreFile(folder.file(u("空白AB卷.xlsx")), ScoreFileKind::TwoPapers);
    const Sheet sheet = WorkbookReader::open(blank).sheet(0);
    // Eight student columns and two papers for each of 17 subjects: 8 + 34 = 42.
    ASSERT_EQ(sheet.colCount(), 42);
    // Class 4, number 1 is not on the roll, so the import has to add the student as well.
    Row captions, student{4, 1, V, V, u("孙八"), V, V, V};
    // The captions are copied from the blank file itself, so the test fails if its wording and the
    // import's rules drift apart. Sheet cells count from 1.
    for (int c = 1; c <= sheet.colCount(); ++c)
        captions.push_back(sheet.cell(1, c).text());
    // First papers stand in the odd columns, starting with 9, and get 10; second papers get 1.
    // Only reading each once gives 11: a paper missed gives 10 or 1, one taken twice 20 or 2.
    for (int c = 9; c <= sheet.colCount(); ++c)
        student.push_back(c % 2 ? 10 : 1);
    book = writeBook(folder.file(u("填好的AB卷.xlsx")), {captions, student});
    storeSubjectMapping(WorkbookReader::open(book), u("成绩"), twoPaperLayout());
    EXPECT_EQ(count(u("tSubsRelation")), 34);
    const ImportResult r = import();
    EXPECT_EQ(r.rowsImported, 1);
    // A note would mean that the import did not recognise a caption of the program's own blank
    // file.
    EXPECT_TRUE(r.notes.isEmpty()) << r.notes.join(u("\n")).toStdString();
    for (const QString &s : blankFileSubjects())
        EXPECT_EQ(hsr(4, 1, s), QVariant(u("11"))) << s.toStdString();
}

// ------------------------------------------------------------------ two grades

struct TwoGradeTest : LayoutTest {
    // Both sit in class 1 with number 1, in different grades, so only the grade can tell them
    // apart.
    qint64 zhang = 0, li = 0;
    QString book;

    void SetUp() override
    {
        LayoutTest::SetUp();
        zhang = addStudent(u("张三"), 1, 1);
        // A code on the roll, to show that it reaches the new score row and that column C does not
        // replace it.
        gDB.exec(u("UPDATE tXNCN SET StCode='S1' WHERE ID=?"), {zhang});
        gDB.exec(u("INSERT INTO tStu(StName) VALUES ('李四')"));
        // Read before the next insert, which would change the last rowid.
        li = gDB.lastInsertRowid();
        // The second grade is written by hand. No sex is given, and the import test expects the
        // roll's 男 to stand against the file's 女.
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (?,?,2,1,1,'李四')"), {li, year});
        // Sheet rows 2 to 4 can be imported, the third of them a student not yet on the roll. Rows
        // 5 to 7 fail on an unknown grade, a blank grade and a class that is no integer.
        book = writeBook(folder.file(u("双年级.xlsx")),
                         {captionRow(u("年级"), {u("语文"), u("数学")}),
                          {1, 1, u("初一年"), u("01001"), u("张三"), V, V, V, 90, 80},
                          {1, 1, u("初二年"), u("01002"), u("李四"), u("女"), V, V, 70, 60},
                          {1, 2, u("初二年"), u("01003"), u("周九"), V, V, V, 50, V},
                          {1, 3, u("初九年"), V, u("吴十"), V, V, V, 40},
                          {1, 4, V, V, u("郑十一"), V, V, V, 40},
                          {u("3班"), 1, u("初一年"), V, u("冯十二"), V, V, V, 40}});
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), twoGradeLayout());
    }

    // Takes year, term and exam type without a grade, since each row names its own.
    ImportResult import() { return importTwoNjScoresFromExcel(year, xueqi, testt, book, u("成绩"), 1000); }

    // Like hsr, but for a grade given by its code. The column name is put into the text because
    // SQL can bind values only, not names.
    QVariant scoreOf(int gcode, int cls, int num, const QString &field)
    {
        return gDB.scalar(u("SELECT [%1] FROM tHSR WHERE Year=? AND XueQi=? AND TestT=? AND Grade=? AND cls=? AND num=?")
                              .arg(field),
                          {year, xueqi, testt, gcode, cls, num});
    }
};

TEST_F(TwoGradeTest, EachRowGoesToItsOwnGradeAndBadRowsAreListed)
{
    const int absrRows = count(u("tABSR"));
    const ImportResult r = import();
    // 张三, 李四 and 周九; only 周九 had to be added to the roll.
    EXPECT_EQ(r.rowsImported, 3);
    EXPECT_EQ(r.studentsAdded, 1);
    EXPECT_EQ(problemTexts(r.refused), (QStringList{u("第5行：年级“初九年”不是系统中的年级"),
                                                    u("第6行：年级（C列）为空，无法确定是哪一个学生"),
                                                    u("第7行：班级（A列）“3班”不是整数，无法确定是哪一个学生")}));
    // Equal class and number in two grades: two students.
    EXPECT_EQ(scoreOf(1, 1, 1, u("ID")).toLongLong(), zhang);
    EXPECT_EQ(scoreOf(1, 1, 1, u("语文")), QVariant(u("90")));
    EXPECT_EQ(scoreOf(2, 1, 1, u("ID")).toLongLong(), li);
    EXPECT_EQ(scoreOf(2, 1, 1, u("语文")), QVariant(u("70")));
    // 李四 is on the roll: his sex is the roll's, not the file's.
    EXPECT_EQ(scoreOf(2, 1, 1, u("StSex")), QVariant(u("男")));
    EXPECT_EQ(gDB.scalar(u("SELECT StSex FROM tXNCN WHERE ID=?"), {li}), QVariant(u("男")));
    EXPECT_EQ(scoreOf(2, 1, 2, u("StName")), QVariant(u("周九")));
    // The student is added to the grade named in his row, here code 2.
    EXPECT_EQ(gDB.scalar(u("SELECT Grade FROM tXNCN WHERE StName='周九'")).toInt(), 2);
    // Column C is the grade: never a registration code, never a two-paper
    // row. The score row the import adds takes the roll's code.
    EXPECT_EQ(scoreOf(1, 1, 1, u("StCode")), QVariant(u("S1")));
    EXPECT_EQ(gDB.scalar(u("SELECT StCode FROM tXNCN WHERE ID=?"), {zhang}), QVariant(u("S1")));
    EXPECT_EQ(count(u("tABSR")), absrRows);
    // The rows with an unknown or blank grade must not slip in under a grade code of 0.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE Grade=0")).toInt(), 0);

    // Importing the file once more has to find 周九 on the roll and leave every table as it is.
    const Snapshot once = snapshot();
    import();
    EXPECT_EQ(snapshot(), once);
}

TEST_F(TwoGradeTest, AFailureMidwayLeavesEveryTableAsItWas)
{
    const Snapshot before = snapshot();
    // 周九 is the one student the file adds, and his row follows two that can be imported. The
    // refusal thus comes in the middle of the work, and the snapshot also covers tStu, where a
    // half-added student would remain.
    gDB.exec(u("CREATE TRIGGER refuse BEFORE INSERT ON tXNCN WHEN NEW.StName='周九' "
               "BEGIN SELECT RAISE(ABORT,'不接受这一行'); END"));
    EXPECT_THROW(import(), DbError);
    gDB.exec(u("DROP TRIGGER refuse"));
    EXPECT_EQ(snapshot(), before);
}

// --------------------------------------------------------------------- by room

struct ByRoomTest : LayoutTest {
    QString book;

    void SetUp() override
    {
        LayoutTest::SetUp();
        // Old scores in both subjects: the file has a blank for 语文 and 88 for 数学, which shows
        // clearing and replacing in one row.
        addRow(1, 1, {{u("KS"), 3}, {u("KSNum"), 1}, {u("语文"), u("50")}, {u("数学"), u("51")}});
        addRow(2, 1, {{u("KS"), 3}, {u("KSNum"), 2}});
        // Room 4 exists, but only with seat 1; the file asks for seat 9 there.
        addRow(3, 2, {{u("KS"), 4}, {u("KSNum"), 1}});
        // The other grade in the same room.
        addRow(4, 1, {{u("Grade"), 2}, {u("KS"), 3}, {u("KSNum"), 1}, {u("语文"), u("99")}});
        Row captions{u("考场"), u("座位号"), u("语文"), u("数学")};
        // Widens the captions to 23 columns, A to W, with blanks from E on, so that the next one
        // added lands in X.
        captions.resize(23);
        captions.push_back(u("英语")); // X: after W
        book = writeBook(folder.file(u("按考场.xlsx")),
                         {captions,
                          {u("03"), 1, V, 88},
                          {3, 2, 70, 71},
                          {4, 9, 60},
                          {V, 1, 60},
                          {u("三"), 1, 60}});
        storeSubjectMapping(WorkbookReader::open(book), u("成绩"), byRoomLayout());
    }

    ImportResult import() { return importScoresByKSNum(exam(), book, u("成绩"), 1000); }
    // Looks rows up by student id, which also reaches the row of the other grade.
    QVariant byId(int id, const QString &field) { return gDB.scalar(u("SELECT [%1] FROM tHSR WHERE ID=?").arg(field), {id}); }
};

TEST_F(ByRoomTest, ScoresLandAtTheirRoomAndSeatAndTheRestIsListed)
{
    // Taken before the import: in this layout neither the roll nor the two-paper table may change.
    const std::vector<QVariantList> roll = dump(u("tXNCN")), absr = dump(u("tABSR"));
    const int students = count(u("tStu"));
    const ImportResult r = import();
    EXPECT_EQ(r.rowsImported, 2);
    // A blank room is refused as blank, while the text 三 is read as room 0 and then finds no seat.
    // Row numbers are those of the sheet, so the first student is in row 2.
    EXPECT_EQ(problemTexts(r.refused),
              (QStringList{u("第4行：考场4座位号9没有对应的学生（没有这个座位的成绩记录）"),
                           u("第5行：考场（A列）为空，无法确定是哪一个学生"),
                           u("第6行：考场0座位号1没有对应的学生（没有这个座位的成绩记录）")}));
    // "03" is room 3; a blank score clears the stored one.
    EXPECT_TRUE(byId(1, u("语文")).isNull());
    EXPECT_EQ(byId(1, u("数学")), QVariant(u("88")));
    EXPECT_EQ(byId(2, u("语文")), QVariant(u("70")));
    EXPECT_EQ(byId(4, u("语文")), QVariant(u("99"))); // the other grade
    EXPECT_TRUE(byId(3, u("语文")).isNull());
    // Not filled by this layout, which reads captions up to W; the note checked next names the
    // column left out.
    EXPECT_TRUE(byId(2, u("英语")).isNull());
    EXPECT_TRUE(r.notes.join(u("\n")).contains(u("X列“英语”"))) << r.notes.join(u("\n")).toStdString();
    // Nothing but scores.
    EXPECT_EQ(dump(u("tXNCN")), roll);
    EXPECT_EQ(dump(u("tABSR")), absr);
    EXPECT_EQ(count(u("tStu")), students);
    EXPECT_EQ(byId(1, u("StName")), QVariant(u("学生1")));
}

// Rooms 3 and 4 become 13 and 14, so none of the five file rows finds a seat. Each of them must be
// listed, and the result must say that nothing was written.
TEST_F(ByRoomTest, NoMatchingSeatWritesNothing)
{
    gDB.exec(u("UPDATE tHSR SET KS=KS+10"));
    const ImportResult r = import();
    EXPECT_TRUE(r.wroteNothing());
    EXPECT_EQ(r.refused.size(), 5u);
}

// ------------------------------------------------------- files of the office program

TEST_F(LayoutTest, EveryLayoutReadsAnXlsFileOfTheOfficeProgram)
{
    // The conversion needs the office program, so a machine without it skips the test and does not
    // fail it.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const qint64 id = addStudent(u("张三"), 1, 1);
    // One score row serves all three imports: class 1 and number 1 for the first two, room 3 and
    // seat 1 for the last.
    addRow(int(id), 1, {{u("num"), 1}, {u("KS"), 3}, {u("KSNum"), 1}});
    const QString ab = writeBook(folder.file(u("ab.xlsx")), {captionRow(u("学籍号"), {u("语文1"), u("语文2")}),
                                                             {1, 1, V, V, u("张三"), V, V, V, 40, 41}});
    const QString two = writeBook(folder.file(u("two.xlsx")), {captionRow(u("年级"), {u("数学")}),
                                                               {1, 1, u("初一年"), V, u("张三"), V, V, V, 42}});
    const QString room = writeBook(folder.file(u("room.xlsx")), {{u("考场"), u("座位号"), u("英语")}, {3, 1, 43}});
    // The converted files get a folder of their own, apart from the xlsx files they are made from.
    QDir(folder.path()).mkdir(u("xls"));
    QString log;
    const QStringList xls = convertWithOffice({ab, two, room}, u("xls:MS Excel 97"), folder.file(u("xls")), &log);
    // Stops here if a file is missing, as the list is indexed below; the log tells why the
    // conversion failed.
    ASSERT_EQ(xls.size(), 3) << log.toStdString();
    // Asks the converted file for its first sheet's name instead of relying on the one the xlsx
    // file had.
    auto sheetOf = [](const QString &path) { return WorkbookReader::open(path).sheetNames().value(0); };

    // Mapping and import go in pairs, because storing the next layout's mapping replaces this one.
    storeSubjectMapping(WorkbookReader::open(xls[0]), sheetOf(xls[0]), twoPaperLayout());
    importABScoresFromExcel(exam(), xls[0], sheetOf(xls[0]), 1000);
    storeSubjectMapping(WorkbookReader::open(xls[1]), sheetOf(xls[1]), twoGradeLayout());
    importTwoNjScoresFromExcel(year, xueqi, testt, xls[1], sheetOf(xls[1]), 1000);
    storeSubjectMapping(WorkbookReader::open(xls[2]), sheetOf(xls[2]), byRoomLayout());
    importScoresByKSNum(exam(), xls[2], sheetOf(xls[2]), 1000);
    // 40 + 41 from the two papers. The later imports wrote 数学 and 英语 into the same row and must
    // have left this sum alone.
    EXPECT_EQ(hsr(1, 1, u("语文")), QVariant(u("81")));
    EXPECT_EQ(hsr(1, 1, u("数学")), QVariant(u("42")));
    EXPECT_EQ(hsr(1, 1, u("英语")), QVariant(u("43")));
}

} // namespace
