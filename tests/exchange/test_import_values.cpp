// What each score cell of a file does in the four score imports: a value
// that reads whole as a number is stored as it reads, a text without any
// number is stored as the file has it, anything else leaves the stored
// score and is listed; the report counts cells, and what it tells is what
// changed in the database. Rows an import adds take the student as the
// roll holds it.

#include "ExchangeFixture.h"
#include "OfficeConversion.h"
#include "WriteRightsSupport.h"

#include "core/Selections.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreFileLayout.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"
#include "shell/Rights.h"

#include <QDir>

namespace {

const QVariant V; // a blank cell

// A cell of the file and what the student's score holds afterwards.
struct ValueCase {
    const char *what;
    QVariant cell;
    QVariant stored;    // kKept: the score stored before
    const char *listed; // part of the cause the cell is listed with; none when stored
};
const QVariant kKept = u("<kept>");

struct ImportKind {
    const char *name;
    const ImportLayout *layout;
    QString column; // the column of the stored table the cells go into
    QString table;  // that table
};

struct ValuesTest : ExchangeFixture {
    std::vector<qint64> ids;

    // Student k of class 1 holds case k; the last one is of class 2, which
    // the user may not write. Every one has the score 77 of 政治 (two
    // papers: 37 and 40) and a seat; the two-paper row is every student's
    // with twoPapers, else only the odd-numbered ones' with somePapers.
    void addStudents(int count, bool twoPapers, bool somePapers = false)
    {
        for (int k = 1; k <= count + 1; ++k) {
            const int cls = k <= count ? 1 : 2;
            const qint64 id = addStudent(u("学生%1").arg(k), cls, k);
            ids.push_back(id);
            addRow(int(id), cls, {{u("num"), k}, {u("政治"), u("77")}, {u("KS"), 1}, {u("KSNum"), k}});
            if (twoPapers || (somePapers && k % 2 == 1))
                gDB.exec(u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[政治],[政治1],[政治2]) "
                           "VALUES (?,?,?,?,1,?,?,?,'77','37','40')"),
                         {id, year, xueqi, testt, cls, k, u("学生%1").arg(k)});
        }
    }

    QString book(const ImportKind &kind, const std::vector<ValueCase> &cases)
    {
        std::vector<Row> rows;
        const int n = int(cases.size());
        auto cellOf = [&](int k) { return k <= n ? cases[size_t(k - 1)].cell : QVariant(60); };
        if (kind.layout->byRoom()) {
            rows.push_back({u("考场"), u("座位号"), u("政治")});
            for (int k = 1; k <= n + 1; ++k)
                rows.push_back({1, k, cellOf(k)});
        } else {
            const bool twoGrades = kind.layout->gradePerRow();
            rows.push_back(captionRow(twoGrades ? u("年级") : u("学籍号"), {kind.column}));
            for (int k = 1; k <= n + 1; ++k)
                rows.push_back(
                    {k <= n ? 1 : 2, k, twoGrades ? QVariant(grade) : V, V, u("学生%1").arg(k), V, V, V, cellOf(k)});
        }
        const QString path = writeBook(folder.file(u("%1.xlsx").arg(QString::fromUtf8(kind.name))), rows);
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"), *kind.layout);
        return path;
    }

    // How many rows of the exam each student has in the table.
    QVariantList rowsOf(const QString &table)
    {
        QVariantList out;
        for (const qint64 id : ids)
            out << gDB.scalar(u("SELECT count(*) FROM [%1] WHERE ID=? AND Year=? AND XueQi=? AND TestT=?").arg(table),
                              {id, year, xueqi, testt});
        return out;
    }

    // The column of every student's row in the table, by student.
    QVariantList column(const QString &table, const QString &field)
    {
        QVariantList out;
        for (const qint64 id : ids)
            out << gDB.scalar(
                u("SELECT [%1] FROM [%2] WHERE ID=? AND Year=? AND XueQi=? AND TestT=?").arg(field, table),
                {id, year, xueqi, testt});
        return out;
    }
};

} // namespace

// Each value in each of the four imports, by a user who may write class 1
// and 政治 only: the cell holds the rule's reading or what it held before,
// and is listed; the count of changed scores told equals the cells that
// changed in the database; the row of class 2 is listed and left alone. A
// cell left out of a new two-paper row takes the score of the student's
// score row, so both tables keep one score.
TEST_F(ValuesTest, EveryCellHoldsItsReadingOrWhatItHeldAndIsCounted)
{
    // Room for a paper of 90.5 beside the stored 40.
    gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='政治'"), {year});
    gDB.exec(u("INSERT INTO tsubdim(Year,Grade,Subject,Maxs) VALUES (?,1,'政治',150)"), {year});
    const QString above = QString::number(getSubDim(year, grade, u("政治")).maxs + 50);
    const std::vector<ValueCase> cases{
        {"缺考", u("缺考"), u("缺考"), nullptr},
        {"a text", u("abc"), u("abc"), nullptr},
        {"a name", u("欧阳修"), u("欧阳修"), nullptr},
        {"a negative text", u("-5"), kKept, "“-5”是负数，没有导入，原来的成绩保持不变"},
        {"a negative number", -5, kKept, "“-5”是负数"},
        {"letters after the number", u("12abc"), kKept, "“12abc”不是有效的数字，没有导入，原来的成绩保持不变"},
        // Read as every report reads a stored score: 1000, over the full mark.
        {"an exponent", u("1e3"), kKept, "大于政治的满分，原来的成绩保持不变"},
        {"a letter O", u("2O0"), kKept, "“2O0”不是有效的数字"},
        {"full-width digits", u("８５"), u("85"), nullptr},
        {"full-width with an exponent", u("８．５Ｅ１"), u("85"), nullptr},
        {"hexadecimal", u("&H1F"), u("31"), nullptr},
        {"an exponent written D", u("1D1"), u("10"), nullptr},
        {"a line feed between the digits", u("7\n0"), u("70"), nullptr},
        {"a full-width minus", u("－３"), kKept, "“－３”是负数"},
        {"decimals as given", u("85.50"), u("85.50"), nullptr},
        {"NULs only", QString(2, QChar(0)), QVariant(), nullptr},
        {"blanks around", u(" 85 "), u("85"), nullptr},
        {"a number", 90.5, u("90.5"), nullptr},
        {"the stored score", u("77"), u("77"), nullptr},
        {"a blank cell", V, QVariant(), nullptr},
        {"only blanks", u("   "), QVariant(), nullptr},
        {"over the full mark", above.toDouble(), kKept, "大于政治的满分，原来的成绩保持不变"},
    };
    const ImportKind kinds[] = {
        {"导入Excel成绩", &plainScoreLayout(), u("政治"), u("tHSR")},
        {"导入Excel成绩(AB卷)", &twoPaperLayout(), u("政治1"), u("tABSR")},
        {"导入Excel成绩(双年级考室合编)", &twoGradeLayout(), u("政治"), u("tHSR")},
        {"按考室成绩录入", &byRoomLayout(), u("政治"), u("tHSR")},
    };
    for (const ImportKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        gstrUser = u("管理员");
        gstrAuthority.clear();
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM [%1]").arg(u(t)));
        ids.clear();
        const bool papers = kind.layout->captions == CaptionMeaning::Paper;
        addStudents(int(cases.size()), papers, kind.layout->writesAbsr);
        loginWithRights(u("李老师"), buildRightsText({22, 23}, {grade}, {u("1班")}, {u("政治")}));
        const QString path = book(kind, cases);
        const QVariantList before = column(kind.table, kind.column);
        const QVariantList hsrBefore = column(u("tHSR"), u("政治"));
        const QVariantList hadPaperRow = rowsOf(u("tABSR"));
        const QVariant kept = papers ? QVariant(u("37")) : QVariant(u("77"));
        const QVariantList outside = gDB.rows(u("SELECT * FROM tHSR WHERE cls=2")).front();

        const ImportResult r = importAs(*kind.layout, exam(), path, u("成绩"), 1000);

        const QVariantList after = column(kind.table, kind.column);
        int changed = 0;
        for (int k = 0; k < after.size(); ++k)
            changed += after[k] != before[k] ? 1 : 0;
        QStringList listed;
        for (const ImportProblem &p : r.skipped)
            listed << importProblemText(p);
        for (size_t k = 0; k < cases.size(); ++k) {
            const ValueCase &c = cases[k];
            SCOPED_TRACE(c.what);
            // A paper is measured as the sum it makes with the stored 40.
            const QVariant expected = c.stored == kKept ? kept : c.stored;
            EXPECT_EQ(after[int(k)], expected);
            const QString at = u("第%1行%2列：").arg(k + 2).arg(kind.layout->byRoom() ? u("C") : u("I"));
            const QStringList lines = listed.filter(at);
            if (c.listed) {
                ASSERT_EQ(lines.size(), 1) << listed.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(lines[0].startsWith(at + kind.column + u("成绩“"))) << lines[0].toStdString();
                EXPECT_TRUE(lines[0].contains(u(c.listed))) << lines[0].toStdString();
            } else {
                EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
            }
        }
        // The row of class 2 is listed as a row and keeps everything.
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(r.refused[0].row, int(cases.size()) + 2);
        EXPECT_EQ(gDB.rows(u("SELECT * FROM tHSR WHERE cls=2")).front(), outside);

        ASSERT_TRUE(r.scores.has_value());
        EXPECT_EQ(r.scores->changed + r.scores->cleared, changed);
        EXPECT_EQ(r.scores->cleared, 3);
        EXPECT_EQ(r.scores->same, papers ? 0 : 1);
        EXPECT_EQ(r.scores->kept, int(r.skipped.size()));
        const QString report = importReportText(r);
        EXPECT_TRUE(report.contains(u("改动成绩%1个（其中空白单元格清除了原有成绩3个）").arg(changed)))
            << report.toStdString();
        EXPECT_TRUE(report.contains(u("%1个成绩单元格没有导入，原来的成绩保持不变").arg(r.skipped.size())))
            << report.toStdString();
        EXPECT_TRUE(report.contains(u("以下%1个单元格没有导入：").arg(r.skipped.size()))) << report.toStdString();
        EXPECT_TRUE(report.contains(u("以下1行没有导入：")));

        // Where the import changed a score, and where the student had a
        // two-paper row, both tables agree: the two-paper window shows the
        // score the main window shows. A student whose score stayed gets
        // no two-paper row from the import (the window copies it when it
        // opens).
        if (kind.layout->writesAbsr) {
            const QVariantList hsr = column(u("tHSR"), u("政治")), absr = column(u("tABSR"), u("政治"));
            const QVariantList hasPaperRow = rowsOf(u("tABSR"));
            for (size_t k = 0; k < cases.size(); ++k) {
                SCOPED_TRACE(cases[k].what);
                const int i = int(k);
                if (hadPaperRow[i].toInt() > 0 || hsr[i] != hsrBefore[i])
                    EXPECT_EQ(absr[i], hsr[i]);
                else
                    EXPECT_EQ(hasPaperRow[i].toInt(), 0);
            }
        }
    }
}

// The report counts cells: a row is listed only when nothing of it was
// imported, and the cells of imported rows that kept their score are told
// beside the scores changed and cleared, in sheet order.
TEST_F(ValuesTest, TheReportCountsCellsAndListsThemInSheetOrder)
{
    const qint64 zhang = addStudent(u("张三"), 1, 1), li = addStudent(u("李四"), 1, 2);
    addRow(int(zhang), 1, {{u("num"), 1}, {u("政治"), u("77")}, {u("语文"), u("60")}});
    addRow(int(li), 1, {{u("num"), 2}, {u("政治"), u("50")}});
    const QString above = QString::number(getSubDim(year, grade, u("政治")).maxs + 50);
    const QString path = writeBook(folder.file(u("a.xlsx")), {captionRow(u("学籍号"), {u("政治"), u("语文")}),
                                                              {1, 1, V, V, u("张三"), V, V, V, u("-5"), V},
                                                              {1, 2, V, V, u("李四"), V, V, V, above.toDouble(), 88},
                                                              {1, 3, V, V, V, V, V, V, 70, u("1e3")},
                                                              {1, 1, V, V, u("张三"), V, V, V, 99}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(exam(), path, u("成绩"), 1000);
    EXPECT_EQ(importReportText(r), u("共导入2行数据。\n"
                                     "改动成绩2个（其中空白单元格清除了原有成绩1个）；"
                                     "2个成绩单元格没有导入，原来的成绩保持不变（见下面的列表）。\n"
                                     "以下2行没有导入：\n"
                                     "第4行：没有姓名（E列）\n"
                                     "第5行：班级1、编号1与第2行相同，同一个学生不能导入两次\n"
                                     "以下2个单元格没有导入：\n"
                                     "第2行I列：政治成绩“-5”是负数，没有导入，原来的成绩保持不变\n"
                                     "第3行I列：政治成绩“%1”大于政治的满分，原来的成绩保持不变")
                                       .arg(above));
}

// The plain import into an exam whose students have score rows but no
// two-paper rows yet: a refused cell leaves tHSR's score, and the two-paper
// row the import adds for the score it changes takes it rather than a blank.
TEST_F(ValuesTest, ANewTwoPaperRowTakesTheScoreARefusedCellKept)
{
    const qint64 id = addStudent(u("张三"), 1, 1);
    ids = {id};
    addRow(int(id), 1, {{u("num"), 1}, {u("政治"), u("77")}, {u("语文"), u("60")}});
    const QString above = QString::number(getSubDim(year, grade, u("政治")).maxs + 100);
    const QString path =
        writeBook(folder.file(u("a.xlsx")), {captionRow(u("学籍号"), {u("政治"), u("语文"), u("数学")}),
                                             {1, 1, V, V, u("张三"), V, V, V, above.toDouble(), u("-3"), 80}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const ImportResult r = importScoresFromExcel(exam(), path, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_EQ(r.skipped.size(), 2u);
    for (const char *subject : {"政治", "语文", "数学"})
        EXPECT_EQ(column(u("tABSR"), u(subject)), column(u("tHSR"), u(subject))) << subject;
    EXPECT_EQ(column(u("tABSR"), u("政治")), QVariantList{u("77")});
    EXPECT_EQ(column(u("tABSR"), u("数学")), QVariantList{u("80")});
}

// Students of another school (本校 false, 借读) whose score rows the plain
// and the two-paper import add: both tables hold the roll's fields, not
// the tables' defaults; a student new to the roll takes the roll's own
// defaults.
TEST_F(ValuesTest, RowsAnImportAddsTakeTheStudentAsTheRollHoldsIt)
{
    const struct {
        const char *name;
        const ImportLayout *layout;
        QString caption;
    } imports[] = {{"plain", &plainScoreLayout(), u("政治")}, {"two papers", &twoPaperLayout(), u("政治1")}};
    for (const auto &kind : imports) {
        SCOPED_TRACE(kind.name);
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR"})
            gDB.exec(u("DELETE FROM [%1]").arg(u(t)));
        const qint64 guest = addStudent(u("借一"), 1, 1, u("女"), false);
        const qint64 own = addStudent(u("本二"), 1, 2);
        gDB.exec(u("UPDATE tXNCN SET benxiao=0, stfrom='借读', bmh='B1', First=1, bs=1, StCode='C1' WHERE ID=?"),
                 {guest});
        gDB.exec(u("UPDATE tXNCN SET benxiao=NULL, stfrom=NULL WHERE ID=?"), {own});
        const QString path =
            writeBook(folder.file(u("%1.xlsx").arg(u(kind.name))), {captionRow(u("学籍号"), {kind.caption}),
                                                                    {1, 1, V, V, u("借一"), V, V, V, 60},
                                                                    {1, 2, V, V, u("本二"), V, V, V, 70},
                                                                    {1, 3, V, V, u("新三"), V, V, V, 80}});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"), *kind.layout);
        const std::vector<QVariantList> rollBefore =
            gDB.rows(u("SELECT ID,Cls,Num,StName,StCode,bmh,zkh,StSex,LiKe,bs,First,benxiao,stfrom FROM tXNCN "
                       "WHERE ID IN (?,?) ORDER BY ID"),
                     {guest, own});
        importAs(*kind.layout, exam(), path, u("成绩"), 1000);
        const QString fields = u("ID,cls,num,StName,StCode,bmh,zkh,StSex,LiKe,bs,First,benxiao,stfrom");
        for (const char *table : {"tHSR", "tABSR"}) {
            SCOPED_TRACE(table);
            EXPECT_EQ(
                gDB.rows(u("SELECT %1 FROM [%2] WHERE ID IN (?,?) ORDER BY ID").arg(fields, u(table)), {guest, own}),
                rollBefore);
            // The new student: the roll's defaults, in every table alike.
            EXPECT_EQ(gDB.rows(u("SELECT %1 FROM [%2] WHERE StName='新三'").arg(fields, u(table))),
                      gDB.rows(u("SELECT %1 FROM tXNCN WHERE StName='新三'").arg(fields)));
        }
        EXPECT_EQ(gDB.rows(u("SELECT ID,Cls,Num,StName,StCode,bmh,zkh,StSex,LiKe,bs,First,benxiao,stfrom FROM tXNCN "
                             "WHERE ID IN (?,?) ORDER BY ID"),
                           {guest, own}),
                  rollBefore);
    }
}

// A file the office program wrote: its cells read as the program's own.
TEST_F(ValuesTest, AFileOfTheOfficeProgramReadsTheSame)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    addStudents(5, false);
    const QString own = writeBook(folder.file(u("values.xlsx")), {captionRow(u("学籍号"), {u("政治")}),
                                                                  {1, 1, V, V, u("学生1"), V, V, V, u("缺考")},
                                                                  {1, 2, V, V, u("学生2"), V, V, V, u("-5")},
                                                                  {1, 3, V, V, u("学生3"), V, V, V, u("８５")},
                                                                  {1, 4, V, V, u("学生4"), V, V, V, -7},
                                                                  {1, 5, V, V, u("学生5"), V, V, V, 66.5}});
    QDir(folder.path()).mkdir(u("xls"));
    QString log;
    const QStringList xls = convertWithOffice({own}, u("xls:MS Excel 97"), folder.file(u("xls")), &log);
    ASSERT_EQ(xls.size(), 1) << log.toStdString();
    const QString sheet = WorkbookReader::open(xls[0]).sheetNames().value(0);
    storeSubjectMapping(WorkbookReader::open(xls[0]), sheet);
    const ImportResult r = importScoresFromExcel(exam(), xls[0], sheet, 1000);
    EXPECT_EQ(column(u("tHSR"), u("政治")), (QVariantList{u("缺考"), u("77"), u("85"), u("77"), u("66.5"), u("77")}));
    EXPECT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.scores->changed, 3);
}

// A file's class or number cell is read as the cell editor reads a typed
// one: "1e2" or "&H10" finds no student, whatever totals make of it.
TEST(KeyCells, AClassOrNumberCellTakesWhatTheEditorTakes)
{
    const struct {
        Cell cell;
        std::optional<qint64> value;
    } cases[] = {
        {Cell::fromNumber(3), 3},          {Cell::fromText(u("3")), 3},
        {Cell::fromText(u(" 12.0 ")), 12}, {Cell::fromText(u("１２")), 12},
        {Cell::fromText(u("-3")), -3},     {Cell::fromText(u("1e2")), std::nullopt},
        {Cell::fromText(u("&H10")), std::nullopt}, {Cell::fromText(u("3班")), std::nullopt},
        {Cell::fromText(u("2.5")), std::nullopt},  {Cell::fromNumber(2.5), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell.text().toStdString());
        qint64 value = 0;
        EXPECT_EQ(ScoreFile::wholeNumberOf(c.cell, value), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(value, *c.value);
        }
    }
}
