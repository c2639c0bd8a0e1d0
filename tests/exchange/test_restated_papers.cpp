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
