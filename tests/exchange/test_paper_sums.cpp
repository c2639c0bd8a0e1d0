// The two-paper import's sums: a subject score is never stored above its
// full mark, and never made from one paper while the other's cell was
// refused. What the import leaves is listed; the report counts the subject
// scores the sums changed; nothing else in the database changes.

#include "DatabaseChanges.h"
#include "ExchangeFixture.h"
#include "WriteRightsSupport.h"

#include "core/ScoreArithmetic.h"
#include "core/Selections.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"

#include <map>
#include <tuple>

namespace {

const QVariant V; // a blank cell, or nothing stored

// One student of class 1 (number = its place in the table + 1): its papers
// and subject score as stored (the score in both tables), the sheet's two
// paper cells, and what the three hold afterwards (the score in both
// tables). listed: part of the cause each cell is listed with; none when
// it is imported.
struct SumCase {
    const char *what;
    const char *subject;
    QVariant stored1, stored2, score;
    QVariant cell1, cell2;
    QVariant after1, after2, sum;
    const char *listed1, *listed2;
};

struct PaperSums : ExchangeFixture {
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // 政治 keeps the full mark of a subject without limits, 100.
        gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1 AND Subject IN ('语文','政治')"), {year});
        gDB.exec(u("INSERT INTO tsubdim(Year,Grade,Subject,Maxs) VALUES (?,1,'语文',150)"), {year});
    }

    // Every row of every table.
    std::map<QString, std::vector<QVariantList>> everyTable()
    {
        std::map<QString, std::vector<QVariantList>> out;
        for (const QString &table : gDB.tables())
            out[table] = dump(table);
        return out;
    }

    static QString nameOf(int cls, int num)
    {
        return cls == 1 ? u("学生%1").arg(num) : u("%1班学生%2").arg(cls).arg(num);
    }

    void addCase(int num, const QString &subject, const QVariant &p1, const QVariant &p2, const QVariant &score,
                 int cls = 1)
    {
        const QString name = nameOf(cls, num);
        const qint64 id = addStudent(name, cls, num);
        addRow(int(id), cls, {{u("num"), num}, {u("stname"), name}, {subject, score}});
        gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[%1],[%2],[%3]) "
                   "VALUES (?,?,?,?,1,?,?,?,?,?,?)")
                     .arg(subject, subject + u("1"), subject + u("2")),
                 {id, year, xueqi, testt, cls, num, name, score, p1, p2});
    }
};

} // namespace

TEST_F(PaperSums, ASumAboveTheFullMarkOrFromOnePaperAloneLeavesTheSubjectAndIsListed)
{
    const SumCase cases[] = {
        {"政治 60 + 60 above its 100", "政治", u("37"), u("40"), u("77"), 60, 60, u("37"), u("40"), u("77"),
         "：两卷之和120大于政治的满分，原来的成绩保持不变", "：两卷之和120大于政治的满分"},
        {"语文 80 + 90 above its 150", "语文", V, V, u("99"), 80, 90, V, V, u("99"), "两卷之和170大于语文的满分",
         "两卷之和170大于语文的满分"},
        {"a paper above the full mark with a small one", "语文", V, V, u("99"), 200, 5, V, V, u("99"),
         "两卷之和205大于语文的满分", "两卷之和205大于语文的满分"},
        {"the full mark itself", "语文", V, V, u("99"), 70, 80, u("70"), u("80"), u("150"), nullptr, nullptr},
        {"a refused paper over a stored one", "政治", u("37"), u("40"), u("77"), u("-5"), 50, u("37"), u("50"), u("87"),
         "“-5”是负数", nullptr},
        {"a refused paper over none", "语文", V, V, u("99"), u("12abc"), 50, V, V, u("99"), "“12abc”不是有效的数字",
         "语文有一卷没有导入，无法得出两卷之和，原来的成绩保持不变"},
        {"a negative number over none", "语文", V, V, u("71"), 5, -5, V, V, u("71"), "语文有一卷没有导入", "是负数"},
        {"an empty paper cell", "政治", u("37"), u("40"), u("77"), V, 50, V, u("50"), u("50"), nullptr, nullptr},
        {"缺考 and a paper", "政治", u("37"), u("40"), u("77"), u("缺考"), 50, u("缺考"), u("50"), u("50"), nullptr,
         nullptr},
    };
    const int n = int(std::size(cases));
    std::vector<Row> rows{captionRow(u("学籍号"), {u("政治1"), u("政治2"), u("语文1"), u("语文2")})};
    for (int k = 0; k < n; ++k) {
        const SumCase &c = cases[k];
        addCase(k + 1, u(c.subject), c.stored1, c.stored2, c.score);
        const bool politics = u(c.subject) == u("政治");
        rows.push_back({1, k + 1, V, V, u("学生%1").arg(k + 1), V, V, V, politics ? c.cell1 : V, politics ? c.cell2 : V,
                        politics ? V : c.cell1, politics ? V : c.cell2});
    }
    // A row the sheet does not hold, whose papers stored before add up
    // above the full mark: not the import's to sum, nor to name.
    addCase(20, u("政治"), u("70"), u("70"), u("77"));
    const QString path = writeBook(folder.file(u("AB卷.xlsx")), rows);
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), twoPaperLayout());
    const std::map<QString, std::vector<QVariantList>> before = everyTable();

    const ImportResult r = importABScoresFromExcel(exam(), path, u("成绩"), 1000);

    EXPECT_EQ(r.rowsImported, n);
    EXPECT_TRUE(r.refused.empty());
    for (int k = 0; k < n; ++k) {
        const SumCase &c = cases[k];
        SCOPED_TRACE(c.what);
        const QString s = u(c.subject);
        EXPECT_EQ(scoreField(u("tABSR"), 1, k + 1, s + u("1")), c.after1);
        EXPECT_EQ(scoreField(u("tABSR"), 1, k + 1, s + u("2")), c.after2);
        EXPECT_EQ(scoreField(u("tABSR"), 1, k + 1, s), c.sum);
        EXPECT_EQ(scoreField(u("tHSR"), 1, k + 1, s), c.sum);
        const char *listed[] = {c.listed1, c.listed2};
        const char *columns[2][2] = {{"I", "J"}, {"K", "L"}};
        for (int p = 0; p < 2; ++p) {
            const QString at = u("第%1行%2列：").arg(k + 2).arg(u(columns[s == u("政治") ? 0 : 1][p]));
            QStringList lines;
            for (const ImportProblem &problem : r.skipped)
                if (importProblemText(problem).startsWith(at))
                    lines << importProblemText(problem);
            if (!listed[p]) {
                EXPECT_TRUE(lines.isEmpty()) << lines.join(u("\n")).toStdString();
                continue;
            }
            ASSERT_EQ(lines.size(), 1) << at.toStdString();
            EXPECT_TRUE(lines[0].startsWith(at + s + QChar(u'1' + p) + u("成绩“"))) << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(u(listed[p]))) << lines[0].toStdString();
        }
    }
    EXPECT_EQ(scoreField(u("tABSR"), 1, 20, u("政治")), QVariant(u("77")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 20, u("政治")), QVariant(u("77")));

    // What the user reads: the cells kept, the scores the sums changed
    // (语文 99 → 150, 政治 77 → 87, 50 and 50).
    const QString report = importReportText(r);
    EXPECT_TRUE(report.contains(u("两卷相加改动科目成绩4个（政治3个、语文1个）。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(u("11个成绩单元格没有导入，原来的成绩保持不变"))) << report.toStdString();
    EXPECT_FALSE(report.contains(u("20号"))) << report.toStdString();

    // Nothing else changed: with the cells above put back, the database is
    // the one before.
    for (int k = 0; k < n; ++k) {
        const SumCase &c = cases[k];
        gDB.exec(u("UPDATE tABSR SET [%1]=?,[%2]=?,[%3]=? WHERE cls=1 AND num=?")
                     .arg(u(c.subject) + u("1"), u(c.subject) + u("2"), u(c.subject)),
                 {c.stored1, c.stored2, c.score, k + 1});
        gDB.exec(u("UPDATE tHSR SET [%1]=? WHERE cls=1 AND num=?").arg(u(c.subject)), {c.score, k + 1});
    }
    const std::map<QString, std::vector<QVariantList>> after = everyTable();
    for (const auto &[table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
}

// A subject's own column in a two-paper sheet is its score while neither
// paper holds a value: above the full mark it is listed and left, as the
// other imports leave it.
TEST_F(PaperSums, ASubjectsOwnColumnAboveItsFullMarkIsLeft)
{
    addCase(1, u("语文"), V, V, u("99"));
    addCase(2, u("语文"), V, V, u("99"));
    const QString path = writeBook(folder.file(u("AB卷.xlsx")), {captionRow(u("学籍号"), {u("语文")}),
                                                                 {1, 1, V, V, u("学生1"), V, V, V, 200},
                                                                 {1, 2, V, V, u("学生2"), V, V, V, 120}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), twoPaperLayout());
    const ImportResult r = importABScoresFromExcel(exam(), path, u("成绩"), 1000);
    for (const char *table : {"tABSR", "tHSR"}) {
        EXPECT_EQ(scoreField(u(table), 1, 1, u("语文")), QVariant(u("99"))) << table;
        EXPECT_EQ(scoreField(u(table), 1, 2, u("语文")), QVariant(u("120"))) << table;
    }
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(importProblemText(r.skipped[0]), u("第2行I列：语文成绩“200”大于语文的满分，原来的成绩保持不变"));
    ASSERT_TRUE(r.paperSums);
    EXPECT_EQ(importReportText(r).count(u("两卷相加改动科目成绩1个（语文1个）。")), 1);
}

// The sums touch only the subjects the file brings: 政治, imported on its
// own and converted since, keeps every cell when 语文's papers come in.
TEST_F(PaperSums, OnlyTheFilesSubjectsAreSummed)
{
    for (int num = 1; num <= 3; ++num)
        addCase(num, u("政治"), u("35"), u("35"), u("70"));
    const QString plain = writeBook(folder.file(u("政治.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                                                  {1, 1, V, V, u("学生1"), V, V, V, 95},
                                                                  {1, 2, V, V, u("学生2"), V, V, V, 100},
                                                                  {1, 3, V, V, u("学生3"), V, V, V, u("缺考")}});
    storeSubjectMapping(WorkbookReader::open(plain), u("成绩"));
    ASSERT_EQ(importScoresFromExcel(exam(), plain, u("成绩"), 1000).rowsImported, 3);
    ASSERT_TRUE(calcSubScore(exam(), u("政治"), u("乘以"), 0.9f, {}));
    const QString politics = u("SELECT rowid,[政治],[政治1],[政治2] FROM tABSR UNION ALL "
                               "SELECT rowid,[政治],NULL,NULL FROM tHSR ORDER BY 1");
    const std::vector<QVariantList> before = gDB.rows(politics);
    ASSERT_EQ(scoreField(u("tHSR"), 1, 1, u("政治")), QVariant(u("85.5")));

    const QString papers =
        writeBook(folder.file(u("语文AB卷.xlsx")), {captionRow(u("学籍号"), {u("语文1"), u("语文2")}),
                                                    {1, 1, V, V, u("学生1"), V, V, V, 40, 50},
                                                    {1, 2, V, V, u("学生2"), V, V, V, 60, 70},
                                                    {1, 3, V, V, u("学生3"), V, V, V, 30, V}});
    storeSubjectMapping(WorkbookReader::open(papers), u("成绩"), twoPaperLayout());
    const ImportResult r = importABScoresFromExcel(exam(), papers, u("成绩"), 1000);

    EXPECT_EQ(gDB.rows(politics), before);
    const char *sums[] = {"90", "130", "30"};
    for (int num = 1; num <= 3; ++num)
        EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("语文")), QVariant(u(sums[num - 1]))) << num;
    EXPECT_TRUE(importReportText(r).contains(u("两卷相加改动科目成绩3个（语文3个）。")))
        << importReportText(r).toStdString();
}

// A row is summed again only where a paper's stored value changes. 1班's
// 政治 was imported on its own and converted since: a two-paper file that
// restates the papers as they stand, or the program's own two-paper export
// brought back, changes nothing and says so; a file that clears both
// papers of a student clears his score, never writes back the sum of the
// papers it removed.
TEST_F(PaperSums, APaperRestatedAsItStandsChangesNothing)
{
    for (int num = 1; num <= 3; ++num)
        addCase(num, u("政治"), u("35"), u("35"), u("70"));
    const QString plain = writeBook(folder.file(u("政治.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                                                  {1, 1, V, V, u("学生1"), V, V, V, 95},
                                                                  {1, 2, V, V, u("学生2"), V, V, V, 100},
                                                                  {1, 3, V, V, u("学生3"), V, V, V, u("缺考")}});
    storeSubjectMapping(WorkbookReader::open(plain), u("成绩"));
    ASSERT_EQ(importScoresFromExcel(exam(), plain, u("成绩"), 1000).rowsImported, 3);
    ASSERT_TRUE(calcSubScore(exam(), u("政治"), u("乘以"), 0.9f, {}));
    ASSERT_EQ(scoreField(u("tHSR"), 1, 1, u("政治")), QVariant(u("85.5")));
    // The score rows show the students as the roll has them.
    for (const char *table : {"tHSR", "tABSR"})
        gDB.exec(u("UPDATE %1 SET StSex='男', LiKe=1").arg(u(table)));
    const QString restated = writeBook(folder.file(u("AB卷.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                                                     {1, 1, V, V, u("学生1"), V, V, V, 35, 35},
                                                                     {1, 2, V, V, u("学生2"), V, V, V, 35, 35},
                                                                     {1, 3, V, V, u("学生3"), V, V, V, 35, 35}});
    const QString exported = folder.file(u("导出AB卷.xlsx"));
    ASSERT_EQ(writeScoreExport(exported, exam(), {}, {u("政治")}, true).rows, 3);
    for (const QString &path : {restated, exported}) {
        SCOPED_TRACE(path.toStdString());
        const QString sheet = WorkbookReader::open(path).sheetNames().value(0);
        storeSubjectMapping(WorkbookReader::open(path), sheet, twoPaperLayout());
        const QStringList before = databaseRows();
        const ImportResult r = importABScoresFromExcel(exam(), path, sheet, 1000);
        EXPECT_EQ(r.rowsImported, 3);
        EXPECT_TRUE(importReportText(r).contains(u("改动成绩0个，另有6个成绩与原来的相同。\n两卷相加改动科目成绩0个。")))
            << importReportText(r).toStdString();
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    }

    // Both papers of 1班 2号 cleared beside 1号's restated: his score goes
    // with them, in both tables; the others keep theirs.
    const QString cleared = writeBook(folder.file(u("清除.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                                                    {1, 1, V, V, u("学生1"), V, V, V, 35, 35},
                                                                    {1, 2, V, V, u("学生2"), V, V, V, V, V}});
    storeSubjectMapping(WorkbookReader::open(cleared), u("成绩"), twoPaperLayout());
    const ImportResult r = importABScoresFromExcel(exam(), cleared, u("成绩"), 1000);
    EXPECT_TRUE(importReportText(r).contains(u("两卷相加改动科目成绩1个（政治1个）。"))) << importReportText(r).toStdString();
    for (const char *column : {"政治1", "政治2", "政治"})
        EXPECT_EQ(scoreField(u("tABSR"), 1, 2, u(column)), QVariant()) << column;
    EXPECT_EQ(scoreField(u("tHSR"), 1, 2, u("政治")), QVariant());
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("政治")), QVariant(u("85.5")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 3, u("政治")), QVariant(u("缺考")));
}

// The score row takes the student fields the file gives, never those the
// two-paper row held from before: a roll corrected since stays corrected
// in the score row.
TEST_F(PaperSums, TheScoreRowTakesTheStudentFieldsTheFileGives)
{
    addCase(1, u("政治"), u("35"), u("35"), u("70"));
    gDB.exec(u("UPDATE tABSR SET StCode='OLD1', StSex='男'"));
    gDB.exec(u("UPDATE tHSR SET StCode='NEW123', StSex='女'"));
    const QString path = writeBook(folder.file(u("AB卷.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                                                 {1, 1, V, V, u("学生1"), V, V, V, 40, 35}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), twoPaperLayout());
    importABScoresFromExcel(exam(), path, u("成绩"), 1000);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("政治")), QVariant(u("75")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("StCode")), QVariant(u("NEW123")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("StSex")), QVariant(u("女")));
}

// Each count of the report is the cells the database shows changed, when
// a subject's own column stands beside its papers: the papers' sum is the
// subject's score, written over the own cell, and a score of the file
// that differs from the sum is listed.
TEST_F(PaperSums, TheCountsAreTheCellsTheDatabaseShowsChanged)
{
    const struct {
        const char *what;
        QVariant stored1, stored2, score; // as stored, the score in both tables
        QVariant cell1, cell2, own;       // the sheet's cells
        QVariant after;                   // the score afterwards, in both tables
        const char *listed;               // how the own cell is listed, if it is
    } cases[] = {
        {"a blank own cell, papers as stored", u("40"), u("50"), u("90"), 40, 50, V, u("90"), nullptr},
        {"a blank own cell, new papers", u("40"), u("50"), u("90"), 60, 70, V, u("130"), nullptr},
        {"an own 160 over 150 beside papers", V, V, u("99"), 70, 70, 160, u("140"),
         "语文成绩“160”没有导入：语文的成绩是两卷之和140"},
        {"an own cell equal to the sum", V, V, V, 45, 50, 95, u("95"), nullptr},
        {"an own cell other than the sum", u("10"), u("10"), u("20"), 10, 10, u("缺考"), u("20"),
         "语文成绩“缺考”没有导入：语文的成绩是两卷之和20"},
        {"a blank paper clears one", u("30"), u("50"), u("80"), V, 50, V, u("50"), nullptr},
        {"the own cell alone", V, V, u("77"), V, V, 88, u("88"), nullptr},
        // Cleared since the papers were summed: the sum restated beside the
        // same papers is told as any other own cell is.
        {"the papers' sum over a cleared score", u("30"), u("40"), V, 30, 40, 70, V,
         "语文成绩“70”没有导入：语文的成绩已被清除，两卷（之和70）没有改动，成绩保持空白"},
        {"an own 99 over a cleared score", u("30"), u("40"), V, 30, 40, 99, V,
         "语文成绩“99”没有导入：语文的成绩已被清除，两卷（之和70）没有改动，成绩保持空白"},
    };
    const int n = int(std::size(cases));
    std::vector<Row> rows{captionRow(u("学籍号"), {u("语文1"), u("语文2"), u("语文")})};
    for (int k = 0; k < n; ++k) {
        addCase(k + 1, u("语文"), cases[k].stored1, cases[k].stored2, cases[k].score);
        rows.push_back({1, k + 1, V, V, u("学生%1").arg(k + 1), V, V, V, cases[k].cell1, cases[k].cell2, cases[k].own});
    }
    const QString path = writeBook(folder.file(u("AB卷.xlsx")), rows);
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), twoPaperLayout());
    const QString papers = u("SELECT [语文1],[语文2],[语文] FROM tABSR ORDER BY rowid");
    const QString scores = u("SELECT [语文] FROM tHSR ORDER BY rowid");
    const std::vector<QVariantList> papersBefore = gDB.rows(papers), scoresBefore = gDB.rows(scores);

    const ImportResult r = importABScoresFromExcel(exam(), path, u("成绩"), 1000);

    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(cases[k].what);
        EXPECT_EQ(scoreField(u("tABSR"), 1, k + 1, u("语文")), cases[k].after);
        EXPECT_EQ(scoreField(u("tHSR"), 1, k + 1, u("语文")), cases[k].after);
        QStringList lines;
        for (const ImportProblem &p : r.skipped)
            if (p.row == k + 2)
                lines << importProblemText(p);
        EXPECT_EQ(lines,
                  cases[k].listed ? QStringList{u("第%1行K列：").arg(k + 2) + u(cases[k].listed)} : QStringList());
    }
    // The cells of the file's columns that changed, and of them those
    // cleared; the scores of the score rows that changed.
    const std::vector<QVariantList> papersAfter = gDB.rows(papers), scoresAfter = gDB.rows(scores);
    int changed = 0, cleared = 0, summed = 0;
    for (size_t row = 0; row < papersBefore.size(); ++row) {
        for (int c = 0; c < 3; ++c) {
            changed += papersAfter[row][c] != papersBefore[row][c] ? 1 : 0;
            cleared += papersAfter[row][c].isNull() && !papersBefore[row][c].isNull() ? 1 : 0;
        }
        summed += scoresAfter[row][0] != scoresBefore[row][0] ? 1 : 0;
    }
    ASSERT_TRUE(r.scores);
    EXPECT_EQ(r.scores->changed + r.scores->cleared, changed);
    EXPECT_EQ(r.scores->cleared, cleared);
    const QString report = importReportText(r);
    EXPECT_TRUE(report.contains(u("改动成绩%1个（其中空白单元格清除了原有成绩%2个）").arg(changed).arg(cleared)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u("两卷相加改动科目成绩%1个（语文%1个）。").arg(summed))) << report.toStdString();
}

// A two-paper file sums and brings over only its own rows. 1班's 政治,
// imported on its own and converted since, keeps every cell whatever files
// of other classes bring: papers, or 政治's own column alone. The report
// counts the cells that changed, and only the file's rows change.
TEST_F(PaperSums, OnlyTheFilesRowsAreSummed)
{
    // Papers of 35 and 35 in every class, as an earlier two-paper import left them.
    for (int cls = 1; cls <= 3; ++cls)
        for (int num = 1; num <= 3; ++num)
            addCase(num, u("政治"), u("35"), u("35"), u("70"), cls);
    const QString plain = writeBook(folder.file(u("政治.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                                                  {1, 1, V, V, nameOf(1, 1), V, V, V, 95},
                                                                  {1, 2, V, V, nameOf(1, 2), V, V, V, 100},
                                                                  {1, 3, V, V, nameOf(1, 3), V, V, V, u("缺考")}});
    storeSubjectMapping(WorkbookReader::open(plain), u("成绩"));
    ASSERT_EQ(importScoresFromExcel(exam(), plain, u("成绩"), 1000).rowsImported, 3);
    ASSERT_TRUE(calcSubScore(exam(), u("政治"), u("乘以"), 0.9f, {}, QList<int>{1}));

    // 2班's papers: (40, 45), (30, blank clearing 35), (缺考, 50).
    const QString papers =
        writeBook(folder.file(u("2班AB卷.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2")}),
                                                   {2, 1, V, V, nameOf(2, 1), V, V, V, 40, 45},
                                                   {2, 2, V, V, nameOf(2, 2), V, V, V, 30, V},
                                                   {2, 3, V, V, nameOf(2, 3), V, V, V, u("缺考"), 50}});
    // 政治's own column alone, one row of 3班.
    const QString own = writeBook(folder.file(u("3班政治.xlsx")),
                                  {captionRow(u("学籍号"), {u("政治")}), {3, 1, V, V, nameOf(3, 1), V, V, V, 88}});
    struct File {
        QString path;
        int cls;
        QStringList columns;                            // of tABSR
        std::vector<std::pair<int, const char *>> sums; // number, 政治 afterwards in both tables
    };
    const File paperFile{papers, 2, {u("政治1"), u("政治2")}, {{1, "85"}, {2, "30"}, {3, "50"}}};
    const File ownFile{own, 3, {u("政治")}, {{1, "88"}}};
    const struct {
        const char *what;
        std::vector<File> files;
    } sequences[] = {
        {"政治's own column for 3班", {ownFile}},
        {"2班's papers", {paperFile}},
        {"2班's papers, then 政治's own column for 3班", {paperFile, ownFile}},
    };

    // Each changed cell of the score tables: table, class, column.
    using Cell = std::tuple<QString, int, QString>;
    const auto tables = [&] {
        std::map<QString, std::vector<QVariantList>> out;
        for (const char *t : {"tABSR", "tHSR", "tXNCN", "tStu", "tHSRex"})
            out[u(t)] = dump(u(t));
        return out;
    };
    const auto changes = [&](const std::map<QString, std::vector<QVariantList>> &before,
                             const std::map<QString, std::vector<QVariantList>> &after) {
        std::vector<Cell> out;
        for (const auto &[table, rows] : before) {
            const std::vector<FieldDef> columns = gDB.columns(table);
            EXPECT_EQ(after.at(table).size(), rows.size()) << table.toStdString();
            int clsAt = -1;
            for (int c = 0; c < int(columns.size()); ++c)
                if (columns[size_t(c)].name.compare(u("cls"), Qt::CaseInsensitive) == 0)
                    clsAt = c;
            for (size_t r = 0; r < rows.size() && r < after.at(table).size(); ++r)
                for (int c = 0; c < int(columns.size()); ++c)
                    if (rows[r][c] != after.at(table)[r][c])
                        out.emplace_back(table, clsAt < 0 ? 0 : rows[r][clsAt].toInt(), columns[size_t(c)].name);
        }
        return out;
    };

    for (const auto &sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        Transaction undone(gDB); // taken back after each sequence
        for (const File &file : sequence.files) {
            SCOPED_TRACE(file.path.toStdString());
            storeSubjectMapping(WorkbookReader::open(file.path), u("成绩"), twoPaperLayout());
            const auto before = tables();
            const ImportResult r = importABScoresFromExcel(exam(), file.path, u("成绩"), 1000);
            ASSERT_EQ(r.rowsImported, int(file.sums.size()));
            for (const auto &[num, sum] : file.sums)
                for (const char *table : {"tABSR", "tHSR"})
                    EXPECT_EQ(scoreField(u(table), file.cls, num, u("政治")), QVariant(u(sum))) << table << num;

            // Only the file's class changes: its columns of tABSR, as the
            // scores counted; the sums in tABSR; 政治 in tHSR, as the sums counted.
            int fileCells = 0, summed = 0;
            for (const auto &[table, cls, column] : changes(before, tables())) {
                EXPECT_EQ(cls, file.cls) << table.toStdString() << " " << column.toStdString();
                if (table == u("tABSR") && file.columns.contains(column))
                    ++fileCells;
                else if (table == u("tHSR") && column == u("政治"))
                    ++summed;
                else
                    EXPECT_TRUE(table == u("tABSR") && column == u("政治"))
                        << table.toStdString() << " " << column.toStdString();
            }
            ASSERT_TRUE(r.scores);
            EXPECT_EQ(r.scores->changed + r.scores->cleared, fileCells);
            ASSERT_TRUE(r.paperSums);
            int counted = 0;
            for (const SubjectCount &c : *r.paperSums)
                counted += c.count;
            EXPECT_EQ(counted, summed);
            EXPECT_EQ(summed, int(file.sums.size()));
        }
        // 1班 as the import and the conversion left it.
        const char *imported[] = {"95", "100", "缺考"}, *converted[] = {"85.5", "90", "缺考"};
        for (int num = 1; num <= 3; ++num) {
            EXPECT_EQ(scoreField(u("tABSR"), 1, num, u("政治")), QVariant(u(imported[num - 1]))) << num;
            EXPECT_EQ(scoreField(u("tHSR"), 1, num, u("政治")), QVariant(u(converted[num - 1]))) << num;
            EXPECT_EQ(scoreField(u("tABSR"), 1, num, u("政治1")), QVariant(u("35"))) << num;
        }
    }
}

// A subject's own cell beside papers that restates the score as it stands
// is a score like any other that restates its stored one: counted with
// them. A blank own cell beside the papers is no part of the row.
TEST_F(PaperSums, AnOwnCellRestatingTheScoreIsCountedWithTheSame)
{
    for (int num = 1; num <= 3; ++num)
        addCase(num, u("政治"), u("35"), u("35"), u("70"));
    const QString path = writeBook(folder.file(u("AB卷.xlsx")), {captionRow(u("学籍号"), {u("政治1"), u("政治2"), u("政治")}),
                                                                 {1, 1, V, V, u("学生1"), V, V, V, 35, 35, 70},
                                                                 {1, 2, V, V, u("学生2"), V, V, V, 35, 35, u("70.0")},
                                                                 {1, 3, V, V, u("学生3"), V, V, V, 35, 35, V}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"), twoPaperLayout());
    const QStringList before = databaseRows();
    const ImportResult r = importABScoresFromExcel(exam(), path, u("成绩"), 1000);
    EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
    EXPECT_TRUE(importReportText(r).contains(u("改动成绩0个，另有8个成绩与原来的相同。")))
        << importReportText(r).toStdString();
}
