// Two-paper files that restate papers in other forms of the numbers they hold.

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
