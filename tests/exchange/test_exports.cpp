// The writers of score exports, blank files with students, files by room
// and student files: every file read back with the workbook reader.

#include "ExchangeFixture.h"
#include "WorkbookFixtures.h"

#include "core/ExamKey.h"
#include "core/ScoreRows.h"
#include "exchange/ExportRuns.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"

#include <QDir>
#include <QFile>

namespace {

using Type = Cell::Type;
// Stands for NULL where it is bound to a statement and for an empty cell where it sits in a row
// given to writeBook.
const QVariant V; // no value

// These eight fill columns 1 to 8, so the first subject is in column 9; the cell numbers in the
// tests below count on that. The files by room have captions of their own.
const QStringList kScoreCaptions{u("班级"), u("编号"), u("学籍号"), u("准考号"),
                                 u("姓名"), u("性别"), u("文理科"), u("类别来源")};

// Seeds students and exam rows through student(), then reads an export back through lastSheet()
// and rowTexts(). The recorder's answers must be set before an export that asks whether to open
// its file.
struct ExportTest : ExchangeFixture {
    UiRecorder ui{UiRecorder::Strict};

    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
    }

    // A student of the roll and, unless scores is empty, a score row of the exam.
    void student(int cls, int num, const QString &name, const QVariantMap &roll, const QVariantMap &scores = {})
    {
        // The roll is completed first, because the score row below takes the new ID and may read
        // its other fields from the roll.
        const qint64 id = addStudent(name, cls, num);
        // The map's keys become column names inside the statement, so they must be real columns of
        // tXNCN; only the values are bound.
        for (auto it = roll.cbegin(); it != roll.cend(); ++it)
            gDB.exec(u("UPDATE tXNCN SET [%1]=? WHERE ID=?").arg(it.key()), {it.value(), id});
        // Lets a test enrol a student who has no row in the exam, which the blank files and the
        // student file need.
        if (scores.isEmpty())
            return;
        // A copy, since the scores come in as a constant reference and the row needs more fields
        // than the caller gave.
        QVariantMap fields = scores;
        fields[u("num")] = num;
        fields[u("stname")] = name;
        // The score row repeats these fields of the roll: the caller's value if there is one, else
        // what rollField gives for the class and number. A test wanting the two tables to differ
        // must update one of them afterwards, as the first test does with LiKe.
        for (const QString &f : {u("StCode"), u("zkh"), u("StSex"), u("LiKe"), u("stfrom")})
            fields[f] = roll.contains(f) ? roll[f] : rollField(cls, num, f);
        addRow(int(id), cls, fields);
    }

    // Goes to the sheet's full width, so an empty cell gives an empty string and an expected list
    // must be as long as the widest row, trailing blanks included.
    static QStringList rowTexts(const Sheet &s, int row)
    {
        QStringList out;
        for (int c = 1; c <= s.colCount(); ++c)
            out << s.cell(row, c).text();
        return out;
    }

    // An export puts its sheet after those already in the workbook, so the last one is the newest.
    // Sheets are counted from 0 here, while cells are counted from 1.
    static Sheet lastSheet(const QString &path)
    {
        const WorkbookReader book = WorkbookReader::open(path);
        return book.sheet(int(book.sheetNames().size()) - 1);
    }
};

} // namespace

TEST_F(ExportTest, ScoreExportWritesTheTickedClassesInOrderWithFixedCellTypes)
{
    // The students are added out of order (3/1, 1/2, 1/1, 2/1), so the sorted rows expected below
    // can't come from the order of insertion.
    student(3, 1, u("丙一"), {{u("zkh"), u("03007")}}, {{u("语文"), u("95")}, {u("数学"), u("85.5")}});
    student(1, 2, u("甲二"), {{u("StCode"), u("2024001")}, {u("LiKe"), 0}, {u("stfrom"), u("借读")}},
            {{u("语文"), u("缺考")}, {u("数学"), u("090")}});
    student(1, 1, u("甲一"), {{u("StSex"), u("女")}}, {{u("数学"), u("100")}});
    student(2, 1, u("乙一"), {}, {{u("语文"), u("60")}});
    // Clears the field in the score row alone. The export must still write 文科 for 甲一, the same as
    // for 甲二, whose LiKe is 0.
    gDB.exec(u("UPDATE tHSR SET LiKe=NULL WHERE StName=?"), {u("甲一")});

    std::vector<double> bar;
    const Progress progress{{}, [&](double v) { bar.push_back(v); }};
    ui.answers = {MsgResult::Yes};
    const QString path = folder.file(u("成绩.xlsx"));
    // The list names the classes to leave out, not the ones to write: {2} drops 乙一 and leaves
    // three rows.
    exportScoresToExcel(path, year, xueqi, testt, grade, {2}, {u("语文"), u("数学")}, progress);

    ASSERT_EQ(ui.texts(), QStringList{u("导出成功!您现在要打开Excel文件么?")});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui.shownFiles, QStringList{path});
    // Single precision, as the bar is set: 100 / n for the first, 100 for the last.
    EXPECT_EQ(bar, (std::vector<double>{100.0f / 3.0f, 200.0f / 3.0f, 100, 0}));

    const Sheet s = lastSheet(path);
    EXPECT_EQ(rowTexts(s, 1), (kScoreCaptions + QStringList{u("语文"), u("数学")}));
    ASSERT_EQ(s.rowCount(), 4); // class 2 left out, class then number
    EXPECT_EQ(rowTexts(s, 2), (QStringList{u("1"), u("1"), u(""), u(""), u("甲一"), u("女"), u("文科"), u(""), u(""), u("100")}));
    EXPECT_EQ(rowTexts(s, 3), (QStringList{u("1"), u("2"), u("2024001"), u(""), u("甲二"), u("男"), u("文科"), u("借读"),
                                           u("缺考"), u("090")}));
    EXPECT_EQ(rowTexts(s, 4), (QStringList{u("3"), u("1"), u(""), u("03007"), u("丙一"), u("男"), u("理科"), u(""),
                                           u("95"), u("85.5")}));
    // A cell position, counted from 1 with the caption row as row 1, and the type the cell must
    // have whatever its text looks like.
    struct Case {
        int row, col;
        Type type;
    };
    // Identifiers such as 2024001 and 03007 must be text even when they are all digits, while 95
    // and 85.5 are numbers. 090 stays text because a number would lose its zero, and a missing
    // value leaves a truly empty cell rather than an empty text. The first element spells out Case
    // because the list's type is deduced from it.
    for (const Case c : {Case{2, 1, Type::Number}, {2, 2, Type::Number}, {3, 3, Type::Text}, {4, 4, Type::Text},
                         {4, 9, Type::Number}, {4, 10, Type::Number}, {3, 9, Type::Text}, {3, 10, Type::Text},
                         {2, 9, Type::Empty}, {2, 8, Type::Empty}})
        EXPECT_EQ(s.cell(c.row, c.col).type(), c.type) << cellName(c.row, c.col).toStdString();
}

TEST_F(ExportTest, TwoPaperExportWritesBothPapersSideBySideAndNoSum)
{
    const qint64 id = addStudent(u("甲一"), 1, 1);
    // The stored sum of 150 deliberately differs from the only paper score, 70, and 数学 has a sum
    // of 99 but no papers. A sum slipping into a paper column would therefore show up.
    gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文],[语文1],[数学],[数学1],[数学2]) "
               "VALUES (?,?,?,?,1,1,1,?,'150','70','99',NULL,NULL)"),
             {id, year, xueqi, testt, u("甲一")});
    ui.answers = {MsgResult::No};
    const QString path = folder.file(u("ab.xlsx"));
    exportABScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文"), u("数学")}, {});
    EXPECT_TRUE(ui.shownFiles.isEmpty());
    const Sheet s = lastSheet(path);
    EXPECT_EQ(rowTexts(s, 1), (kScoreCaptions + QStringList{u("语文1"), u("语文2"), u("数学1"), u("数学2")}));
    // Eight fixed columns plus two papers for each of two subjects: 8 + 2 * 2 = 12.
    EXPECT_EQ(s.colCount(), 12);
    EXPECT_EQ(s.cell(2, 9).number(), 70);
    // 语文2 was never stored and both 数学 papers are NULL, so these cells stay empty; the 99 must not
    // stand in for them.
    for (int c : {10, 11, 12})
        EXPECT_TRUE(s.cell(2, c).isEmpty()) << c;
}

TEST_F(ExportTest, NothingToWriteWritesNothingAndSaysNothing)
{
    const QString path = folder.file(u("空.xlsx"));
    std::vector<double> bar;
    const Progress progress{{}, [&](double v) { bar.push_back(v); }};
    // The exam has no students at this point. Each of the four calls must return without creating
    // the file or showing a message, which is why no answers are set.
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文")}, progress);
    createBlankExcelWithSts(path, year, xueqi, testt, grade, {0}, {u("语文")}, progress);
    createBlankExcelByKS(path, year, xueqi, testt, grade, {0}, {u("语文")}, progress);
    // Having nothing to write counts as success here; the test of failures below gets false from
    // the same function for a file it can't write.
    EXPECT_TRUE(exportStsToExcel(path, year, grade, 0, progress));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.texts().isEmpty());
    // Four calls leave four zeros: the bar is put back to 0 even when no row was written, and
    // never moves in between.
    EXPECT_EQ(bar, std::vector<double>(4, 0.0));
    // The blank student file needs a subject in tsubs.
    gDB.exec(u("DELETE FROM tsubs"));
    createBlankExcelSts(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.shownFiles.isEmpty());
}

TEST_F(ExportTest, FailuresNameTheirCauseAndWriteNothing)
{
    // One score must exist, or the exports would find nothing to write and end silently, as the
    // test above shows, before any cause could be named.
    student(1, 1, u("甲一"), {}, {{u("语文"), u("90")}});
    const QString aside = folder.file(u("旁.xlsx"));
    struct Case {
        const char *what;
        QString path;
        QStringList subjects;
        QString expected;
    };
    QDir(folder.path()).mkdir(u("锁"));
    const QString locked = folder.file(u("锁/成绩.xlsx"));
    writeBook(locked, {{u("旧")}});
    // LibreOffice marks an open document with a file of this name beside it: .~lock. before the
    // document's name and # after it. The tests need only its presence, so any content will do.
    QFile::copy(locked, QDir(folder.file(u("锁"))).filePath(u(".~lock.成绩.xlsx#")));
    const QString notABook = folder.file(u("不是.xlsx"));
    {
        // The inner block closes the file, so its bytes are on disk before they are read below for
        // the later comparison.
        QFile f(notABook);
        f.open(QIODevice::WriteOnly);
        f.write("plain text, not a workbook");
    }
    const QByteArray lockedBytes = readFile(locked), notABookBytes = readFile(notABook);
    // The first case pairs a subject that has a column with one that has none, so the missing one
    // alone must stop the whole export. The other three fail on the path while the subject is
    // good.
    for (const Case &c : {Case{"subject without a column", aside, {u("语文"), u("书法")}, u("科目“书法”")},
                          Case{"open in another program", locked, {u("语文")}, u("已被其他程序")},
                          Case{"not a workbook", notABook, {u("语文")}, u("不是Excel工作簿")},
                          Case{"no such folder", folder.file(u("没有/成绩.xlsx")), {u("语文")}, u("文件夹不存在")}}) {
        // Cleared in each round, so that the count of one belongs to this case alone.
        ui.messages.clear();
        exportScoresToExcel(c.path, year, xueqi, testt, grade, {0}, c.subjects, {});
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error) << c.what;
        EXPECT_TRUE(ui.last().contains(c.expected)) << c.what << ": " << ui.last().toStdString();
        EXPECT_FALSE(ui.last().contains(u("office"))) << c.what;
    }
    // Checked before the two-paper call below uses the same path. The two byte comparisons after
    // it show that a refused export leaves an existing file exactly as it was.
    EXPECT_FALSE(QFile::exists(aside));
    EXPECT_EQ(readFile(locked), lockedBytes);
    EXPECT_EQ(readFile(notABook), notABookBytes);
    // The student export says it failed.
    EXPECT_FALSE(exportStsToExcel(locked, year, grade, 0, {}));
    // The two-paper export names the paper columns it lacks.
    ui.messages.clear();
    // This export looks for the subject's paper columns, so the message names 书法1 rather than the
    // subject 书法.
    exportABScoresToExcel(aside, year, xueqi, testt, grade, {0}, {u("书法")}, {});
    EXPECT_TRUE(ui.last().contains(u("书法1"))) << ui.last().toStdString();
}

TEST_F(ExportTest, AnExistingWorkbookKeepsItsSheetsAndOpensOnTheNewOne)
{
    student(1, 1, u("甲一"), {}, {{u("语文"), u("90")}});
    const QString path = folder.file(u("学校.xlsx"));
    writeBook(path, {{u("名单"), 3.5}}, u("一班"));
    // Takes the package apart before the exports, so the old sheet can be compared byte for byte
    // and not only by its cell values.
    const auto before = unzipAll(path);
    ui.answers = {MsgResult::No, MsgResult::No};
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文")}, {});
    // The second run adds to a workbook that already holds the first run's sheet, so it must find
    // a sheet name that isn't taken yet. With the old sheet that makes three.
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文")}, {});
    const WorkbookReader book = WorkbookReader::open(path);
    ASSERT_EQ(book.sheetNames().size(), 3);
    EXPECT_EQ(book.sheet(0).cell(1, 1).text(), u("名单"));
    EXPECT_EQ(book.sheet(2).cell(2, 5).text(), u("甲一"));
    const auto after = unzipAll(path);
    EXPECT_EQ(after.at(u("xl/worksheets/sheet1.xml")), before.at(u("xl/worksheets/sheet1.xml")));
    // activeTab counts from 0, so 2 is the third sheet, the one the second export added.
    EXPECT_TRUE(after.at(u("xl/workbook.xml")).contains("activeTab=\"2\""));

    // An .xls chosen: the workbook goes beside it, and the user is told.
    const QString xls = folder.file(u("旧成绩.xls"));
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement. The size of 0 checked at the end shows that the export never wrote into it.
    QFile(xls).open(QIODevice::WriteOnly);
    ui.messages.clear();
    // Two messages come but one answer is queued: the first only tells where the workbook went,
    // the second asks whether to open it.
    ui.answers = {MsgResult::Yes};
    exportScoresToExcel(xls, year, xueqi, testt, grade, {0}, {u("语文")}, {});
    const QString beside = folder.file(u("旧成绩.xlsx"));
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[0].contains(QDir::toNativeSeparators(beside)));
    EXPECT_EQ(ui.shownFiles.last(), beside);
    EXPECT_EQ(QFileInfo(xls).size(), 0);
}

TEST_F(ExportTest, BlankFilesWithStudentsListTheRollWithEmptySubjects)
{
    // LiKe is NULL in the roll here, and the blank file must show 文科 for it, as the score export
    // does for a NULL in the score row.
    student(2, 1, u("乙一"), {{u("stfrom"), u("借读")}, {u("LiKe"), V}});
    student(1, 1, u("甲一"), {{u("zkh"), u("00012")}});
    student(3, 1, u("丙一"), {});
    const QString plain = folder.file(u("空白.xlsx")), ab = folder.file(u("空白AB.xlsx"));
    ui.answers = {MsgResult::No, MsgResult::No};
    // No scores were given, so these students have no rows in the exam: both files must take their
    // lists from the roll. Class 3 is left out, which leaves 甲一 and 乙一.
    createBlankExcelWithSts(plain, year, xueqi, testt, grade, {3}, {u("语文"), u("数学")}, {});
    createBlankExcelWithStsAB(ab, year, xueqi, testt, grade, {3}, {u("语文"), u("数学")}, {});
    EXPECT_EQ(ui.texts(), QStringList(2, u("导出成功!您现在要打开Excel文件么?")));

    const Sheet s = lastSheet(plain);
    EXPECT_EQ(rowTexts(s, 1), (kScoreCaptions + QStringList{u("语文"), u("数学")}));
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(rowTexts(s, 2).mid(0, 7), (QStringList{u("1"), u("1"), u(""), u("00012"), u("甲一"), u("男"), u("理科")}));
    EXPECT_EQ(rowTexts(s, 3).mid(0, 8), (QStringList{u("2"), u("1"), u(""), u(""), u("乙一"), u("男"), u("文科"), u("借读")}));
    EXPECT_TRUE(s.cell(3, 9).isEmpty());
    // 00012 is all digits and would become 12 as a number, so the column's type is checked besides
    // its text.
    EXPECT_EQ(s.cell(2, 4).type(), Type::Text);

    const Sheet t = lastSheet(ab);
    EXPECT_EQ(rowTexts(t, 1), (kScoreCaptions + QStringList{u("语文1"), u("语文2"), u("数学1"), u("数学2")}));
    EXPECT_TRUE(t.cell(3, 8).isEmpty()); // H stays empty in the two-paper file
    EXPECT_EQ(t.cell(3, 5).text(), u("乙一"));
}

TEST_F(ExportTest, BlankFileByRoomOrdersByRoomAndSeatWithTheNotes)
{
    // Rooms of grade 1 shared with 初二年; one student left unplaced.
    const int second = getGcode(u("初二年"));
    ASSERT_GT(second, 1);
    struct Arranged {
        QVariant room, seat;
        int grade, cls, num;
        const char *name;
    };
    // Given out of order, with two students in room 3, a seat of three digits, a room of three
    // digits and one student without a place. Together they try the sorting, the padding and the
    // leaving out.
    for (const Arranged &a : {Arranged{12, 115, 1, 1, 2, "甲二"}, {3, 7, 2, 4, 1, "丁一"}, {100, 1, 1, 2, 1, "乙一"},
                              {5, 1, 1, 1, 3, "甲三"}, {V, V, 1, 1, 4, "甲四"}, {3, 1, 1, 1, 1, "甲一"}})
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,KSNum,Year,XueQi,testt,GradeID,Grade,Cls,Num,stName,Like) "
                   "VALUES (?,?,?,?,?,1,?,?,?,?,1)"),
                 {a.room, a.seat, year, xueqi, testt, a.grade == 2 ? second : 1, a.cls, a.num, u(a.name)});
    const QString path = folder.file(u("考室.xlsx"));
    ui.answers = {MsgResult::No};
    createBlankExcelByKS(path, year, xueqi, testt, grade, {0}, {u("语文")}, {});
    // The count of students without a place, here 甲四 alone, comes first, and the question whether
    // to open the file after it.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[0], u("有1名学生没有编排考室或座位号，没有写入文件。"));

    const Sheet s = lastSheet(path);
    EXPECT_EQ(rowTexts(s, 1), (QStringList{u("班级"), u("编号"), u("年级"), u("准考号"), u("姓名"), u("性别"),
                                           u("文理科"), u("类别来源"), u("语文")}));
    QStringList zkh, names;
    // Five of the six students have a place, so they fill rows 2 to 6, right under the captions.
    for (int r = 2; r <= 6; ++r) {
        zkh << s.cell(r, 4).text();
        names << s.cell(r, 5).text();
        EXPECT_EQ(s.cell(r, 4).type(), Type::Text);
    }
    // The room is padded to two digits and the seat to three: room 3, seat 7 gives 03007, and room
    // 12, seat 115 gives 12115. Room 100 needs all its digits and gives 100001. It comes last
    // because rooms are ordered as numbers; ordered as text, 100001 would come before 12115.
    EXPECT_EQ(zkh, (QStringList{u("03001"), u("03007"), u("05001"), u("12115"), u("100001")}));
    EXPECT_EQ(names, (QStringList{u("甲一"), u("丁一"), u("甲三"), u("甲二"), u("乙一")}));
    EXPECT_EQ(s.cell(3, 3).text(), u("初二年"));
    EXPECT_EQ(s.cell(2, 3).text(), u("初一年"));
    // One blank row parts the students from the two notes, and the row count of 9 shows that
    // nothing follows them.
    EXPECT_TRUE(s.cell(7, 6).isEmpty());
    EXPECT_EQ(s.cell(8, 6).text(), u("准考号的涵义:前面两位数字代表考室,后三位数字代表考室座位号"));
    EXPECT_EQ(s.cell(9, 4).text(), u("为双年级考室合编:初一年(主);初二年(从)"));
    EXPECT_EQ(s.rowCount(), 9);
}

TEST_F(ExportTest, ScoresByRoomGoRoomAndSeatWithScoresFromColumnC)
{
    const qint64 a = addStudent(u("甲"), 1, 1), b = addStudent(u("乙"), 1, 2), c = addStudent(u("丙"), 1, 3);
    addRow(int(a), 1, {{u("KS"), 2}, {u("KSNum"), 1}, {u("语文"), u("88")}});
    addRow(int(b), 1, {{u("KS"), 1}, {u("KSNum"), 9}, {u("语文"), u("缺考")}, {u("数学"), u("70")}});
    // This student has a score but neither room nor seat. Unlike the blank file by room, this
    // export keeps such a row and puts it first, with both cells empty.
    addRow(int(c), 1, {{u("语文"), u("50")}});
    const QString path = folder.file(u("按考室.xlsx"));
    ui.answers = {MsgResult::No};
    exportScoresByKSToExcel(path, year, xueqi, testt, grade, {u("语文"), u("数学")}, {});
    const Sheet s = lastSheet(path);
    EXPECT_EQ(rowTexts(s, 1), (QStringList{u("考场"), u("座位号"), u("语文"), u("数学")}));
    EXPECT_EQ(rowTexts(s, 2), (QStringList{u(""), u(""), u("50"), u("")}));
    EXPECT_EQ(rowTexts(s, 3), (QStringList{u("1"), u("9"), u("缺考"), u("70")}));
    EXPECT_EQ(rowTexts(s, 4), (QStringList{u("2"), u("1"), u("88"), u("")}));
    // The room is a number in this file, while the number made of room and seat in the blank file
    // by room is text.
    EXPECT_EQ(s.cell(3, 1).type(), Type::Number);
}

TEST_F(ExportTest, StudentFileCarriesTheRollWithBooleansAndItsBlankIsShownAtOnce)
{
    // 乙一 gets jisu and benxiao opposite to what the file shows for 甲一, whose roll was left as
    // addStudent made it, so columns 7 and 8 can't be swapped or fixed without notice.
    student(2, 1, u("乙一"), {{u("jisu"), 1}, {u("benxiao"), 0}, {u("xpAddress"), u("照片/乙一.jpg")}});
    student(1, 2, u("甲二"), {{u("StCode"), u("0102")}});
    student(1, 1, u("甲一"), {});
    const QString all = folder.file(u("学生.xlsx")), one = folder.file(u("二班.xlsx"));
    ui.answers = {MsgResult::Yes, MsgResult::No};
    // The fourth argument is the class to write, with -1 for all of them; it isn't a list of
    // classes to leave out as in the score exports.
    EXPECT_TRUE(exportStsToExcel(all, year, grade, -1, {}));
    EXPECT_TRUE(exportStsToExcel(one, year, grade, 2, {}));
    EXPECT_EQ(ui.texts(), QStringList(2, u("成功导出学生信息表!您现在打开Excel文件么?")));
    // The answers are used in order, Yes for the first file and No for the second, so only the
    // first is opened.
    EXPECT_EQ(ui.shownFiles, QStringList{all});

    const Sheet s = lastSheet(all);
    EXPECT_EQ(rowTexts(s, 1), studentFileCaptions());
    EXPECT_EQ(studentFileCaptions().size(), 10);
    EXPECT_EQ(rowTexts(s, 2).mid(0, 8), (QStringList{u("1"), u("1"), u(""), u(""), u("甲一"), u("男"), u("FALSE"), u("TRUE")}));
    EXPECT_EQ(s.cell(3, 3).type(), Type::Text); // 0102 keeps its zero
    EXPECT_EQ(s.cell(3, 3).text(), u("0102"));
    EXPECT_EQ(s.cell(4, 7).type(), Type::Boolean);
    EXPECT_TRUE(s.cell(4, 7).boolean());
    EXPECT_FALSE(s.cell(4, 8).boolean());
    EXPECT_EQ(s.cell(4, 10).text(), u("照片/乙一.jpg"));
    // The captions and 乙一, the only student of class 2.
    EXPECT_EQ(lastSheet(one).rowCount(), 2);

    ui.messages.clear();
    const QString blank = folder.file(u("空白学生.xlsx"));
    createBlankExcelSts(blank);
    // The blank file is opened without asking, so it leaves no text behind and needs no answer.
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(ui.shownFiles.last(), blank);
    const Sheet b = lastSheet(blank);
    EXPECT_EQ(b.rowCount(), 1);
    EXPECT_EQ(rowTexts(b, 1), studentFileCaptions());
}

TEST_F(ExportTest, AScoreExportImportedIntoTheSameExamChangesNothing)
{
    // The exam as an import leaves it, then exported and imported again.
    Row captions;
    for (const QString &c : kScoreCaptions + QStringList{u("语文"), u("数学")})
        captions.push_back(c);
    const QString source = writeBook(folder.file(u("来源.xlsx")),
                                     {captions,
                                      {1, 1, u("S001"), u("03007"), u("张三"), u("女"), u("文科"), u("借读"), 95, u("缺考")},
                                      {1, 2, V, V, u("李四"), V, V, V, 85.5, u("090")},
                                      {2, 1, u("0042"), V, u("王五"), u("男"), u("理科"), V, V, 100}});
    const Exam e = Exam::of(year, xueqi, testt, grade);
    // The mapping is stored under the sheet name that the import is then given. The exported sheet
    // needs a mapping of its own before it is imported below.
    storeSubjectMapping(WorkbookReader::open(source), u("成绩"));
    ASSERT_EQ(importScoresFromExcel(e, source, u("成绩"), 1000).rowsImported, 3);

    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR")};
    // Taken after the first import and not before it, so the comparison at the end concerns only
    // what the export and the second import did.
    std::vector<std::vector<QVariantList>> before;
    for (const QString &t : tables)
        before.push_back(dump(t));
    const QString path = folder.file(u("导出.xlsx"));
    ui.answers = {MsgResult::No};
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文"), u("数学")}, {});
    // The export chooses the sheet's name itself, so the test reads it back instead of assuming
    // it.
    const QString sheet = WorkbookReader::open(path).sheetNames().last();
    storeSubjectMapping(WorkbookReader::open(path), sheet);
    EXPECT_EQ(importScoresFromExcel(e, path, sheet, 1000).rowsImported, 3);
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(dump(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

// Scores entered in the grid have no two-paper rows, and some are stored
// in another form than the export writes them ("８５", "85.50"): the export
// imported again still writes nothing in any table and says so. The
// two-paper window, opened afterwards, shows the scores the main window does.
TEST_F(ExportTest, TheOwnExportOfGridScoresImportedAgainWritesNothing)
{
    const QVariantMap none;
    student(1, 1, u("张三"), none, {{u("语文"), u("95")}, {u("数学"), u("缺考")}});
    student(1, 2, u("李四"), none, {{u("语文"), u("８５")}, {u("数学"), u("090")}});
    student(1, 3, u("王五"), none, {{u("语文"), u("85.50")}});
    student(2, 1, u("赵六"), none, {{u("语文"), u("100")}, {u("数学"), u("60")}});
    student(2, 2, u("孙七"), none, {{u("语文"), u("70")}});
    // Two two-paper rows: one agreeing, one that an earlier paper entry left behind.
    for (const auto &[num, score] : {std::pair{1, "100"}, std::pair{2, "71"}})
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文],[语文1],[语文2]) "
                   "SELECT ID,Year,XueQi,TestT,Grade,cls,num,StName,?,'50',? FROM tHSR WHERE cls=2 AND num=?"),
                 {u(score), QString::number(u(score).toInt() - 50), num});
    const Exam e = Exam::of(year, xueqi, testt, grade);
    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR"), u("tHSRex"), u("tte")};
    std::vector<std::vector<QVariantList>> before;
    // The rowid is compared too: a row deleted and inserted again with equal values could get a
    // new one, which a comparison of the columns alone would miss.
    for (const QString &t : tables)
        before.push_back(gDB.rows(u("SELECT *,rowid FROM [%1] ORDER BY rowid").arg(t)));

    const QString path = folder.file(u("导出.xlsx"));
    ui.answers = {MsgResult::No};
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文"), u("数学")}, {});
    const QString sheet = WorkbookReader::open(path).sheetNames().last();
    storeSubjectMapping(WorkbookReader::open(path), sheet);
    const ImportResult r = importScoresFromExcel(e, path, sheet, 1000);

    // All five rows count as imported although none was written; whether a score was altered is
    // told by changed and cleared.
    EXPECT_EQ(r.rowsImported, 5);
    ASSERT_TRUE(r.scores.has_value());
    EXPECT_EQ(r.scores->changed + r.scores->cleared, 0);
    EXPECT_TRUE(importReportText(r).contains(u("改动成绩0个"))) << importReportText(r).toStdString();
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(gDB.rows(u("SELECT *,rowid FROM [%1] ORDER BY rowid").arg(tables[i])), before[size_t(i)])
            << tables[i].toStdString();

    // Run only after the tables were compared, since it may add two-paper rows for the students
    // who have none.
    for (const qint16 cls : {1, 2})
        createClsScoreRows(e, cls, true, {}, {});
    // IS treats two NULLs as equal, where = would not count such a pair; 王五 and 孙七 were given no
    // 数学. The one arg() call fills both places marked %1.
    const QString both = u("SELECT count(*) FROM tHSR h JOIN tABSR a ON a.ID=h.ID AND a.Year=h.Year AND "
                           "a.XueQi=h.XueQi AND a.TestT=h.TestT WHERE a.[%1] IS h.[%1]");
    // Five is every student: those without a two-paper row must have got one, and the leftover 71
    // of 孙七 may no longer differ from tHSR.
    for (const QString &subject : {u("语文"), u("数学")})
        EXPECT_EQ(gDB.scalar(both.arg(subject)).toInt(), 5) << subject.toStdString();
}

// Scores stored in forms every report reads as one number: the export
// keeps each stored text, and the export imported again reads each as the
// number it is and so writes nothing and refuses none as no number. Every
// cell is counted as the same as before, a blank over no score too.
TEST_F(ExportTest, StoredFormsOfTheOwnExportImportedAgainWriteNothing)
{
    const QStringList forms{u("８．５Ｅ１"), u("&H1F"), u("1D1"), u("7\n0"), u("85.0"), u("85.50")};
    const QVariantMap none;
    for (int k = 0; k < forms.size(); ++k)
        student(1, k + 1, u("学生%1").arg(k + 1), none, {{u("语文"), forms[k]}});
    // The map holds a key with no value, so it isn't empty and student() still adds a score row.
    // An empty map would leave this student out of the exam and out of the file.
    student(1, int(forms.size()) + 1, u("无成绩"), none, {{u("语文"), V}});
    const std::vector<QVariantList> before = gDB.rows(u("SELECT *,rowid FROM tHSR ORDER BY rowid"));

    const QString path = folder.file(u("导出.xlsx"));
    ui.answers = {MsgResult::No};
    exportScoresToExcel(path, year, xueqi, testt, grade, {0}, {u("语文")}, {});
    const Sheet s = lastSheet(path);
    // Student k + 1 is in row k + 2, below the captions, and 语文 is in column 9. The text must come
    // back unchanged, line break and full-width characters included.
    for (int k = 0; k < forms.size(); ++k)
        EXPECT_EQ(s.cell(k + 2, 9).text(), forms[k]);
    const QString sheet = WorkbookReader::open(path).sheetNames().last();
    storeSubjectMapping(WorkbookReader::open(path), sheet);
    const ImportResult r = importScoresFromExcel(Exam::of(year, xueqi, testt, grade), path, sheet, 1000);

    EXPECT_EQ(r.rowsImported, int(forms.size()) + 1);
    EXPECT_TRUE(r.skipped.empty()) << importReportText(r).toStdString();
    ASSERT_TRUE(r.scores.has_value());
    EXPECT_EQ(r.scores->changed + r.scores->cleared, 0);
    // Six stored forms and the one blank make 7, so a blank cell over no score counts as the same
    // and not as cleared.
    EXPECT_EQ(r.scores->same, int(forms.size()) + 1);
    EXPECT_EQ(gDB.rows(u("SELECT *,rowid FROM tHSR ORDER BY rowid")), before);
}

// A score goes in as a number exactly when its text is how the number is
// written (so it reads back the same); any other text stays text.
TEST(ExportCellScore, NumberOnlyWhenTheTextIsTheNumbersOwn)
{
    struct Case {
        const char *text;
        bool number;
    };
    // The false cases are mostly numbers written another way: 1e3 is 1000 and 85.50 is 85.5, so
    // writing them as numbers would alter the text. The last one has 16 digits and stays text
    // although it looks like a plain whole number.
    const Case cases[] = {
        {"0", true},         {"7", true},          {"100", true},      {"85.5", true},
        {"0.5", true},       {"0.001", true},      {"999999", true},   {"999999.999", true},
        {"1234567", true},   {"0.0001", true},     {"-3", true},       {"12.3456", true},
        {"85.50", false},    {"090", false},       {"0.0", false},     {"-0", false},
        {"85.", false},      {".5", false},        {"1e3", false},     {" 85", false},
        {"85 ", false},      {"缺考", false},      {"1,5", false},     {"+5", false},
        {"1234567890123456", false},
    };
    // The path is only a name for the writer; the test looks at the cells held in memory and never
    // saves the book.
    WorkbookWriter book(QDir::temp().filePath(u("never-saved.xlsx")));
    book.addSheet();
    for (int i = 0; i < int(std::size(cases)); ++i)
        ExportCell::score(book, i + 1, 1, QString::fromUtf8(cases[i].text));
    // Goes into the row after the last case, so it can't disturb the cells checked in the loop.
    ExportCell::score(book, int(std::size(cases)) + 1, 1, u("  "));
    const auto &rows = book.sheets().front().rows;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Case i was written to sheet row i + 1, which is element i here, and its only cell is the
        // first of that row.
        const WorkbookWriter::CellData &cell = rows[size_t(i)].front().data;
        EXPECT_EQ(cell.kind == WorkbookWriter::CellData::Kind::Number, cases[i].number) << cases[i].text;
        if (cases[i].number)
            EXPECT_EQ(cell.number, QString::fromUtf8(cases[i].text).toDouble()) << cases[i].text;
        else
            EXPECT_EQ(cell.text, QString::fromUtf8(cases[i].text));
    }
    // A blank score writes nothing.
    EXPECT_TRUE(rows.size() <= std::size(cases) || rows.back().empty());
}

// Students without a class, stored with none or with 0: every file the
// program writes to be found again by class and number gives them class 0
// (what 0班 is in every list), so that the file imported unedited writes
// nothing and an edited score reaches the student, never a new one. A
// class left out leaves them in; 0班 left out leaves them out, beside
// another class too.
TEST_F(ExportTest, FilesByClassAndNumberBringStudentsWithoutAClassBack)
{
    struct Student {
        QVariant cls;
        int num;
        const char *name, *score;
    };
    const Student roll[] = {{V, 1, "刘瑶", "79.5"}, {0, 2, "龙紫", "70"}, {1, 1, "张三", "90"}, {2, 1, "李四", "80"}};
    for (const Student &s : roll) {
        // Each student enters in class 1 and is moved to the wanted class at once. Three of them
        // have number 1, so moving 刘瑶 away first keeps her from sharing class and number with 张三.
        const qint64 id = addStudent(u(s.name), 1, s.num);
        gDB.exec(u("UPDATE tXNCN SET Cls=? WHERE ID=?"), {s.cls, id});
        addRow(int(id), 1, {{u("cls"), s.cls}, {u("num"), s.num}, {u("stname"), u(s.name)}, {u("语文"), u(s.score)}});
        // The first paper repeats the score and the second is 0, so the papers add up to the
        // stored sum and importing them has nothing to correct.
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文],[语文1],[语文2]) "
                   "SELECT ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文],[语文],'0' FROM tHSR WHERE ID=?"),
                 {id});
    }
    const Exam e = exam();
    const QStringList tables{u("tStu"), u("tXNCN"), u("tHSR"), u("tABSR")};
    auto tablesNow = [&] {
        std::vector<std::vector<QVariantList>> out;
        for (const QString &t : tables)
            out.push_back(gDB.rows(u("SELECT *,rowid FROM [%1] ORDER BY rowid").arg(t)));
        return out;
    };
    const auto before = tablesNow();
    // NULL and 0 both come out as class 0, ahead of classes 1 and 2. The exports below are given
    // {0}, yet both students of class 0 are expected: a list holding 0 alone leaves nobody out.
    const QVariantList classCells{0.0, 0.0, 1.0, 2.0};
    auto classColumn = [&](const Sheet &s) {
        QVariantList out;
        for (int row = 2; row <= s.rowCount(); ++row) {
            // The class must be a number cell in each row, so an empty cell for a student without
            // a class fails here and isn't passed over as 0.
            EXPECT_EQ(s.cell(row, 1).type(), Type::Number) << row;
            out << s.cell(row, 1).number();
        }
        return out;
    };

    // One kind of file: a name that serves as file name and trace label, the call that writes it,
    // and the layout it is imported with.
    struct File {
        const char *name;
        std::function<void(const QString &)> write;
        const ImportLayout *layout; // none: not imported again
    };
    const File files[] = {
        {"scores", [&](const QString &p) { exportScoresToExcel(p, year, xueqi, testt, grade, {0}, {u("语文")}, {}); },
         &plainScoreLayout()},
        {"papers", [&](const QString &p) { exportABScoresToExcel(p, year, xueqi, testt, grade, {0}, {u("语文")}, {}); },
         &twoPaperLayout()},
        {"students", [&](const QString &p) { exportStsToExcel(p, year, grade, -1, {}); }, &studentLayout()},
        {"blank", [&](const QString &p) { createBlankExcelWithSts(p, year, xueqi, testt, grade, {0}, {u("语文")}, {}); },
         nullptr},
        {"blank papers",
         [&](const QString &p) { createBlankExcelWithStsAB(p, year, xueqi, testt, grade, {0}, {u("语文")}, {}); },
         nullptr},
    };
    // The files are imported one after another into the same exam. Since each must leave the
    // tables as they were, the next one starts from the same state.
    for (const File &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = folder.file(u("%1.xlsx").arg(QString::fromUtf8(f.name)));
        ui.answers = {MsgResult::No};
        f.write(path);
        EXPECT_EQ(classColumn(lastSheet(path)), classCells);
        // The blank files are checked for their class column only and go no further.
        if (!f.layout)
            continue;
        const QString sheet = WorkbookReader::open(path).sheetNames().last();
        storeSubjectMapping(WorkbookReader::open(path), sheet, *f.layout);
        const ImportResult r = importAs(*f.layout, e, path, sheet, 1000);
        EXPECT_EQ(r.rowsImported, 4) << importReportText(r).toStdString();
        EXPECT_TRUE(r.refused.empty()) << importReportText(r).toStdString();
        EXPECT_EQ(tablesNow(), before);
    }

    // 刘瑶's score edited in the file reaches her rows alone.
    const QString path = folder.file(u("scores.xlsx"));
    const Sheet s = lastSheet(path);
    std::vector<Row> rows;
    for (int row = 1; row <= s.rowCount(); ++row) {
        Row r;
        // Copies each cell with its kind: an empty one stays without a value and a number stays a
        // number. The edited file then differs from the export in the one score alone.
        for (int c = 1; c <= s.colCount(); ++c)
            r.push_back(s.cell(row, c).isEmpty() ? V : s.cell(row, c).isNumber() ? QVariant(s.cell(row, c).number())
                                                                                  : QVariant(s.cell(row, c).text()));
        rows.push_back(r);
    }
    // Counted from 0 here, so this is sheet row 2, column 9: the 语文 score of 刘瑶, which goes from
    // 79.5 to 80.
    rows[1][8] = 80;
    const QString edited = writeBook(folder.file(u("改.xlsx")), rows);
    storeSubjectMapping(WorkbookReader::open(edited), u("成绩"));
    const ImportResult r = importScoresFromExcel(e, edited, u("成绩"), 1000);
    EXPECT_EQ(r.studentsAdded, 0);
    EXPECT_TRUE(importReportText(r).contains(u("改动成绩1个，另有3个成绩与原来的相同。"))) << importReportText(r).toStdString();
    // The file gives her class 0, but her row is still found by a NULL class: the import reached
    // the stored row and did not rewrite its class.
    EXPECT_EQ(gDB.scalar(u("SELECT [语文] FROM tHSR WHERE cls IS NULL AND num=1")), QVariant(u("80")));
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE cls IS NULL")).toInt(), 1);
    EXPECT_EQ(count(u("tStu")), 4);

    // Classes left out: 2 alone keeps the students without a class; 0班
    // first in the list, beside 2, leaves them out too.
    for (const auto &[leftOut, names] :
         {std::pair{QVector<qint16>{2}, QStringList{u("刘瑶"), u("龙紫"), u("张三")}},
          std::pair{QVector<qint16>{0, 2}, QStringList{u("张三")}}}) {
        // The length of the list tells the two files apart, so the second export doesn't add its
        // sheet to the first one's workbook.
        const QString out = folder.file(u("部分%1.xlsx").arg(leftOut.size()));
        ui.answers = {MsgResult::No};
        exportScoresToExcel(out, year, xueqi, testt, grade, leftOut, {u("语文")}, {});
        const Sheet part = lastSheet(out);
        QStringList listed;
        for (int row = 2; row <= part.rowCount(); ++row)
            listed << part.cell(row, 5).text();
        EXPECT_EQ(listed, names) << leftOut.size();
    }
}
