// Score files that restate what the exam and the roll hold: papers in other
// forms of their numbers, students as they stood before a correction.

#include "DatabaseChanges.h"
#include "ExchangeFixture.h"

#include "core/ScoreArithmetic.h"
#include "core/Selections.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

const QVariant V;

struct RestatedPapers : ExchangeFixture {
    qint64 addCase(int num, const QVariant &p1, const QVariant &p2, const QVariant &score)
    {
        const QString name = u("学生%1").arg(num);
        const qint64 id = addStudent(name, 1, num);
        addRow(int(id), 1, {{u("num"), num}, {u("stname"), name}, {u("政治"), score}});
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[政治],[政治1],[政治2]) "
                   "VALUES (?,?,?,?,1,1,?,?,?,?,?)"),
                 {id, year, xueqi, testt, num, name, score, p1, p2});
        return id;
    }
    // The mapping the import's menu command stores before the dialog opens.
    void mapped(const QString &path)
    {
        storeSubjectMapping(WorkbookReader::open(path), WorkbookReader::open(path).sheetNames().value(0),
                            twoPaperLayout());
    }
    QString run(const QString &path)
    {
        const QString sheet = WorkbookReader::open(path).sheetNames().value(0);
        storeSubjectMapping(WorkbookReader::open(path), sheet, twoPaperLayout());
        return importReportText(importABScoresFromExcel(exam(), path, sheet, 1000));
    }
};

} // namespace

// Papers restated as "35.0", "３５", " 35" and 缺考 over the papers they
// stand for: no row is summed again, so a conversion made since stands.
TEST_F(RestatedPapers, AnotherFormOfTheSameNumberSumsNoRowAgain)
{
    for (int num = 1; num <= 4; ++num)
        addCase(num, u("35"), u("35"), u("70"));
    gDB.exec(u("UPDATE tABSR SET [政治1]='缺考' WHERE num=4"));
    ASSERT_TRUE(calcSubScore(exam(), u("政治"), u("乘以"), 0.9f, {}));
    for (const char *table : {"tHSR", "tABSR"})
        gDB.exec(u("UPDATE %1 SET StSex='男', LiKe=1").arg(u(table)));
    const QStringList converted = {u("63"), u("63"), u("63"), u("63")};
    const QString report = run(
        writeBook(folder.file(u("a.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                             {1, 1, V, V, u("学生1"), V, V, V, u("35.0"), 35},
                                             {1, 2, V, V, u("学生2"), V, V, V, u("３５"), 35},
                                             {1, 3, V, V, u("学生3"), V, V, V, u(" 35"), 35.0},
                                             {1, 4, V, V, u("学生4"), V, V, V, u("缺考"), 35}}));
    // Every paper restated at the value it holds: the converted scores stand.
    for (int num = 1; num <= 4; ++num)
        EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("政治")), QVariant(converted[num - 1])) << num;
    EXPECT_TRUE(report.contains(u("两卷相加改动科目成绩0个"))) << report.toStdString();
}

// A score file brought back after the student list corrected a student (the
// program's own two-paper export made before the correction, and a plain
// score file): the roll, the student's record and his score rows keep the
// correction and the file brings its scores only. A student the file adds
// takes the file's fields.
TEST_F(RestatedPapers, AScoreFileKeepsTheCorrectionsOfTheRoll)
{
    const struct {
        const char *what;
        bool ownExport;
    } cases[] = {{"own two-paper export", true}, {"plain score file", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"tStu", "tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM %1").arg(u(table)));
        for (int num = 1; num <= 3; ++num)
            addCase(num, u("35"), u("35"), u("70"));
        for (const char *table : {"tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("UPDATE %1 SET StCode='G1', StSex='男' WHERE num=1").arg(u(table)));
        QString path;
        if (c.ownExport) {
            path = folder.file(u("导出AB卷.xlsx"));
            QFile::remove(path);
            ASSERT_EQ(writeScoreExport(path, exam(), {}, {u("政治")}, true).rows, 3);
        } else {
            path = writeBook(folder.file(u("成绩.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                                           {1, 1, u("G1"), V, u("学生1"), u("男"), V, V, 70}});
        }
        // 学生名单: 1号's 学籍号, name and sex corrected.
        gDB.exec(u("UPDATE tXNCN SET StCode='NEW123', StName='汪家新', StSex='女' WHERE num=1"));
        gDB.exec(u("UPDATE tStu SET StName='汪家新' WHERE ID=(SELECT ID FROM tXNCN WHERE num=1)"));
        const QString sheet = WorkbookReader::open(path).sheetNames().value(0);
        storeSubjectMapping(WorkbookReader::open(path), sheet, c.ownExport ? twoPaperLayout() : plainScoreLayout());
        const QStringList before = databaseRows();
        if (c.ownExport)
            importABScoresFromExcel(exam(), path, sheet, 1000);
        else
            importScoresFromExcel(exam(), path, sheet, 1000);
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        EXPECT_EQ(rollField(1, 1, u("StCode")).toString() + u("/") + rollField(1, 1, u("StName")).toString() + u("/")
                      + rollField(1, 1, u("StSex")).toString(),
                  u("NEW123/汪家新/女"));
    }
}

// A student the file adds takes the file's fields, in the roll, his record
// and the score rows; the student on the roll beside him keeps the roll's.
TEST_F(RestatedPapers, AStudentTheFileAddsTakesTheFilesFields)
{
    addCase(1, u("35"), u("35"), u("70"));
    run(writeBook(folder.file(u("a.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                             {1, 1, u("OLD1"), V, u("旧名"), u("女"), V, V, 30, 35},
                                             {1, 9, u("G9"), V, u("新生"), u("女"), V, V, 30, 40}}));
    EXPECT_EQ(rollField(1, 9, u("StCode")), QVariant(u("G9")));
    EXPECT_EQ(rollField(1, 9, u("StName")), QVariant(u("新生")));
    EXPECT_EQ(rollField(1, 9, u("StSex")), QVariant(u("女")));
    EXPECT_EQ(gDB.scalar(u("SELECT StName FROM tStu WHERE ID=?"), {rollField(1, 9, u("ID"))}), QVariant(u("新生")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 9, u("StName")), QVariant(u("新生")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 9, u("政治")), QVariant(u("70")));
    // 1号's papers are the file's, his fields the roll's.
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("政治")), QVariant(u("65")));
    for (const char *table : {"tHSR", "tABSR"}) {
        EXPECT_EQ(scoreField(u(table), 1, 1, u("StName")), QVariant(u("学生1"))) << table;
        EXPECT_TRUE(scoreField(u(table), 1, 1, u("StCode")).isNull()) << table;
    }
    EXPECT_EQ(rollField(1, 1, u("StName")), QVariant(u("学生1")));
    EXPECT_TRUE(rollField(1, 1, u("StCode")).isNull());
    EXPECT_EQ(rollField(1, 1, u("StSex")), QVariant(u("男")));
}

namespace {

// 1班 with papers 35 and 35 throughout, and the scores as a conversion (63),
// typing (85.5, 90) and 缺考 left them; the two-paper table's own column as
// the papers summed it (70), or, once AB卷录入 was opened, as the scores.
struct RestatedClass : RestatedPapers {
    const QStringList scores = {u("63"), u("63"), u("63"), u("63"), u("85.5"), u("90"), u("缺考")};
    void fill(bool abEntryOpened)
    {
        for (int num = 1; num <= int(scores.size()); ++num)
            addCase(num, u("35"), u("35"), u("70"));
        for (int num = 1; num <= int(scores.size()); ++num)
            gDB.exec(u("UPDATE tHSR SET [政治]=? WHERE num=?"), {scores[num - 1], num});
        if (abEntryOpened)
            gDB.exec(u("UPDATE tABSR SET [政治]=(SELECT h.[政治] FROM tHSR h WHERE h.ID=tABSR.ID)"));
    }
    // The class restated: both papers in the form given, the own column
    // blank but in row 1, which holds what is stored there.
    QString file(const QVariant &paper, const std::function<QVariant(int)> &own = {})
    {
        std::vector<Row> rows{captionRow(u("学籍号"), {u("政治1"), u("政治2"), u("政治")})};
        for (int num = 1; num <= int(scores.size()); ++num)
            rows.push_back({1, num, V, V, u("学生%1").arg(num), V, V, V, paper, paper,
                            own ? own(num) : num == 1 ? scoreField(u("tABSR"), 1, 1, u("政治")) : V});
        QFile::remove(folder.file(u("restated.xlsx")));
        return writeBook(folder.file(u("restated.xlsx")), rows);
    }
};

} // namespace

// A file restating the class's papers, with the subject's own column blank
// in all rows but one that holds what is stored, changes nothing: neither
// the paper texts (35 stays 35 whatever form the file writes it in) nor any
// score a conversion, typing or 缺考 made, whether AB卷录入 copied the scores
// into the two-paper table or not.
TEST_F(RestatedClass, ARestatedFileWithTheOwnColumnChangesNothing)
{
    for (const bool opened : {false, true})
        for (const QVariant &paper : {QVariant(35), QVariant(u("35")), QVariant(u("35.0")), QVariant(u("35.00")),
                                      QVariant(u("３５．０"))}) {
            SCOPED_TRACE((opened ? "AB卷录入 opened, " : "") + paper.toString().toStdString());
            for (const char *table : {"tStu", "tXNCN", "tHSR", "tABSR"})
                gDB.exec(u("DELETE FROM %1").arg(u(table)));
            fill(opened);
            const QString path = file(paper);
            mapped(path);
            const QStringList before = databaseRows();
            const QString report = run(path);
            EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
            EXPECT_TRUE(report.contains(u("改动成绩0个"))) << report.toStdString();
            EXPECT_TRUE(report.contains(u("两卷相加改动科目成绩0个。"))) << report.toStdString();
        }
}

// The own column filled as a file made before the conversion has it (the
// papers' sum, 70) or as the scores stand now (63, 85.5, 90, 缺考), beside
// papers that do not change: a restatement either way, whether AB卷录入
// copied the scores into the two-paper table or not.
TEST_F(RestatedClass, AnOwnColumnRestatingTheSumOrTheScoreChangesNothing)
{
    const struct {
        const char *what;
        std::function<QVariant(RestatedClass &, int)> own;
    } owns[] = {
        {"the papers' sum in rows 1-5", [](RestatedClass &, int num) { return num <= 5 ? QVariant(70) : V; }},
        {"the scores as stored", [](RestatedClass &t, int num) { return QVariant(t.scores[num - 1]); }},
    };
    for (const auto &o : owns)
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(std::string(o.what) + (opened ? ", AB卷录入 opened" : ""));
            for (const char *table : {"tStu", "tXNCN", "tHSR", "tABSR"})
                gDB.exec(u("DELETE FROM %1").arg(u(table)));
            fill(opened);
            const QString path = file(u("35"), [&](int num) { return o.own(*this, num); });
            mapped(path);
            const QStringList before = databaseRows();
            const QString report = run(path);
            EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
            EXPECT_TRUE(report.contains(u("改动成绩0个"))) << report.toStdString();
            EXPECT_FALSE(report.contains(u("没有导入"))) << report.toStdString();
        }
}

// Where a paper changes, that row alone is summed again; a blank own cell
// beside it takes the sum, and the other rows keep their scores.
TEST_F(RestatedClass, OnlyTheRowWhosePaperChangedIsSummedAgain)
{
    fill(true);
    const qint64 absr = gDB.scalar(u("SELECT rowid FROM tABSR WHERE num=2")).toLongLong();
    const qint64 hsr = gDB.scalar(u("SELECT rowid FROM tHSR WHERE num=2")).toLongLong();
    std::vector<Row> rows{captionRow(u("学籍号"), {u("政治1"), u("政治2"), u("政治")})};
    for (int num = 1; num <= int(scores.size()); ++num)
        rows.push_back({1, num, V, V, u("学生%1").arg(num), V, V, V, num == 2 ? 36 : 35, u("35.0"), V});
    const QString path = writeBook(folder.file(u("one.xlsx")), rows);
    mapped(path);
    const QStringList before = databaseRows();
    const QString report = run(path);
    EXPECT_EQ(databaseChanges(before, databaseRows()),
              cellChanges(before, {{u("tABSR"), absr, u("政治1"), u("36")},
                                   {u("tABSR"), absr, u("政治"), u("71")},
                                   {u("tHSR"), hsr, u("政治"), u("71")}}));
    EXPECT_TRUE(report.contains(u("两卷相加改动科目成绩1个（政治1个）。"))) << report.toStdString();
}

// The program's own plain export brought back into an exam whose two-paper
// table still holds the sums the scores were converted from writes nothing,
// in either table, and says so.
TEST_F(RestatedClass, TheOwnPlainExportBroughtBackWritesNothing)
{
    fill(false);
    const QString path = folder.file(u("导出.xlsx"));
    ASSERT_EQ(writeScoreExport(path, exam(), {}, {u("政治")}, false).rows, int(scores.size()));
    const QString sheet = WorkbookReader::open(path).sheetNames().value(0);
    storeSubjectMapping(WorkbookReader::open(path), sheet, plainScoreLayout());
    const QStringList before = databaseRows();
    const QString report = importReportText(importScoresFromExcel(exam(), path, sheet, 1000));
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    EXPECT_TRUE(report.contains(u("改动成绩0个，另有7个成绩与原来的相同。"))) << report.toStdString();
}

// A score cleared in the score sheet after the papers were summed (the
// two-paper table still holds 70): the class's file restated with the
// papers' sum in the own column leaves the score blank, changes nothing
// else, and lists that row's own cell; the rows whose scores stand are
// restatements, as before.
TEST_F(RestatedClass, TheSumOverAClearedScoreIsListed)
{
    fill(false);
    gDB.exec(u("UPDATE tHSR SET [政治]=NULL WHERE num=2"));
    const QString path = file(u("35"), [](int num) { return num <= 5 ? QVariant(70) : V; });
    mapped(path);
    const QStringList before = databaseRows();
    const QString report = run(path);
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    EXPECT_TRUE(report.contains(u("改动成绩0个"))) << report.toStdString();
    EXPECT_TRUE(report.contains(u("第3行K列：政治成绩“70”没有导入：政治的成绩已被清除，两卷（之和70）没有改动，成绩保持空白")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u("以下1个单元格没有导入："))) << report.toStdString();
}
