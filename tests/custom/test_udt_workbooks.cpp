// The three workbooks, read back by the workbook reader and once by
// LibreOffice.
#include "UdtFixture.h"

#include "OfficeConversion.h"
#include "core/Selections.h"
#include "custom/UdtWorkbooks.h"

#include <QFile>

namespace {

struct UdtWorkbooks : UdtFixture {
    void SetUp() override
    {
        UdtFixture::SetUp();
        iniPMTJTJ(grade, false);
        addSubMingciColumns(u("tHSR"), list({"语文", "数学"}), false);
    }
    UdtRows recompute(const QStringList &items, const char *testt = "期中考", const QStringList &extra = {})
    {
        return recomputeUdtRows({exam(testt), items, {0}, false, RankStyle::Competition, {true, false, false, false}}, extra);
    }
    static Sheet onlySheet(const QString &path)
    {
        const WorkbookReader book = WorkbookReader::open(path);
        EXPECT_EQ(book.sheetNames().size(), 1);
        return book.sheet(0);
    }
};

} // namespace

TEST_F(UdtWorkbooks, ScoreSheetHasEveryCountedStudentAndTheAveragesAfterEachClass)
{
    setCondition(grade, "数学", 1); // the grade average of the class's first student's stream
    const QStringList items = list({"语文", "数学", "三科总分", "总分"});
    std::vector<double> progress;
    const QString path = folder.file(u("sheet.xlsx"));
    const ExportOutcome out =
        exportScoreBBToExcel(path, recompute(items), {0}, {{}, [&](double v) { progress.push_back(v); }});
    EXPECT_EQ(out.written, path);
    const Sheet s = onlySheet(path);
    EXPECT_EQ(s.rowCount(), 9);
    const QStringList expected[] = {
        list({"班级", "编号", "学籍号", "准考号", "姓名", "性别", "文理科", "类别来源", "语文", "语文排名", "数学", "数学排名",
              "三科总分", "三科排名", "总分", "年段名次"}),
        list({"1", "1", "0101", "101", "甲", "男", "理科", "A", "90", "1", "", "", "90", "3", "90", "3"}),
        list({"1", "2", "0102", "102", "乙", "男", "文科", "", "", "", "80", "2", "80", "4", "80", "4"}),
        list({"", "", "", "", "班级平均", "", "", "", "90", "", "80", "", "85", "", "85", ""}),
        list({"", "", "", "", "年级平均", "", "", "", "58.5", "", "70", "", "105.13", "", "105.13", ""}),
        list({"2", "1", "0201", "201", "丙", "男", "理科", "", "85.5", "2", "70", "1", "155.5", "1", "155.5", "1"}),
        list({"2", "2", "0202", "202", "丁", "男", "文科", "A", "0", "3", "95", "1", "95", "2", "95", "2"}),
        list({"", "", "", "", "班级平均", "", "", "", "42.75", "", "82.5", "", "125.25", "", "125.25", ""}),
        list({"", "", "", "", "年级平均", "", "", "", "58.5", "", "70", "", "105.13", "", "105.13", ""}),
    };
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(rowOf(s, r + 1, 16), expected[r]) << "row " << r + 1;
    // Typed cells: numbers for scores, ranks and averages; identifiers as text.
    EXPECT_TRUE(s.cell(2, 9).isNumber());
    EXPECT_TRUE(s.cell(5, 13).isNumber());
    EXPECT_TRUE(s.cell(2, 3).isText());
    EXPECT_TRUE(s.cell(2, 4).isText());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(column("年段名次"), (QVariantList{77, 77, 77, 77}));

    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QStringList csv = convertWithOffice({path}, kOfficeCsv, folder.path());
    ASSERT_EQ(csv.size(), 1);
    const QStringList lines = QString::fromUtf8(readFile(csv[0])).split(QLatin1Char('\n'));
    // Texts come quoted, numbers bare.
    EXPECT_EQ(lines.value(1), u("1,1,\"0101\",\"101\",\"甲\",\"男\",\"理科\",\"A\",90,1,,,90,3,90,3"));
    EXPECT_EQ(lines.value(4), u(",,,,\"年级平均\",,,,58.5,,70,,105.13,,105.13,"));
}

// 0班 of the class list is the students without a class, stored with none
// or with 0: ticked alone, the score sheet lists them both, as one class
// with its average; every class ticked (the single 0 left out) lists them
// with the rest, and 0班 alone unticked (0, 0) leaves them out.
TEST_F(UdtWorkbooks, ClassZeroIsTheStudentsWithoutAClass)
{
    addStudent(0, 1, "戊", "60", "61", 1, "A", 1);
    addStudent(0, 2, "己", "62", "63", 1, "A", 1);
    gDB.exec(u("UPDATE tHSR SET cls=NULL WHERE stname=?"), {u("戊")});
    const QStringList items = list({"语文", "数学"});
    struct Case {
        QVector<qint16> leftOut;
        QStringList names; // column E, rows 2 on
    };
    const Case cases[] = {
        {{1, 2}, list({"戊", "己", "班级平均", "年级平均"})},
        {{0},
         list({"戊", "己", "班级平均", "年级平均", "甲", "乙", "班级平均", "年级平均", "丙", "丁", "班级平均",
               "年级平均"})},
        {{0, 0}, list({"甲", "乙", "班级平均", "年级平均", "丙", "丁", "班级平均", "年级平均"})},
    };
    for (const Case &c : cases) {
        const UdtRows rows =
            recomputeUdtRows({exam(), items, c.leftOut, false, RankStyle::Competition, {true, false, false, false}});
        const QString path = folder.file(u("sheet%1%2.xlsx").arg(c.leftOut.size()).arg(c.leftOut.first()));
        ASSERT_EQ(exportScoreBBToExcel(path, rows, c.leftOut, {}).written, path);
        const Sheet s = onlySheet(path);
        QStringList names;
        for (int r = 2; r <= s.rowCount(); ++r)
            names << s.cell(r, 5).text();
        EXPECT_EQ(names, c.names) << c.leftOut.size();
        if (c.leftOut.first() == 1) {
            EXPECT_EQ(s.cell(4, 9).text(), u("61")); // 班级平均 of both
            EXPECT_EQ(s.cell(5, 9).text(), u("61")); // and the grade's
        }
        // They are ranked with no one, and blank themselves: the stored
        // ranks of the others are theirs among the students with a class.
        const auto stored = gDB.rows(u("SELECT cls, [语文], %1 FROM tHSR").arg(quoteName(getRankField(u("语文")))));
        for (const QVariantList &row : stored) {
            if (row[0].toInt() < 1) {
                EXPECT_TRUE(row[2].isNull()) << c.leftOut.size() << " " << row[2].toString().toStdString();
                continue;
            }
            if (c.leftOut.first() == 1 || row[1].toString().isEmpty())
                continue; // only 0班 ranked, or a blank
            int above = 0;
            for (const QVariantList &other : stored)
                above += other[0].toInt() >= 1 && other[1].toDouble() > row[1].toDouble();
            EXPECT_EQ(row[2].toInt(), above + 1) << c.leftOut.size() << " " << row[1].toString().toStdString();
        }
    }
}

TEST_F(UdtWorkbooks, TwoPaperSheetAddsThePapersOfEachSubject)
{
    gDB.exec(u("DELETE FROM tHSR"));
    addStudent(1, 1, "甲", "90", "60", 1, "A", 1, "期中考", "tABSR");
    addStudent(1, 2, "乙", nullptr, "80", 0, nullptr, 1, "期中考", "tABSR");
    gDB.exec(u("UPDATE tABSR SET [语文1]=?, [语文2]=? WHERE stname=?"), {u("50"), u("40"), u("甲")});
    addSubMingciColumns(u("tABSR"), list({"语文"}), false);
    const UdtRows data = recomputeUdtRows({exam(), list({"语文", "总分"}), {0}, true, RankStyle::Competition, {false, false, false, false}});
    const QString path = folder.file(u("ab.xlsx"));
    exportScoreBBABToExcel(path, data, {0}, {});
    const Sheet s = onlySheet(path);
    EXPECT_EQ(rowOf(s, 1, 16).mid(8), list({"语文1", "语文2", "语文", "语文排名", "", "", "总分", "年段名次"}));
    EXPECT_EQ(rowOf(s, 2, 16).mid(8), list({"50", "40", "90", "1", "", "", "90", "1"}));
    EXPECT_EQ(rowOf(s, 4, 16).mid(4), list({"班级平均", "", "", "", "50", "40", "90", "", "", "", "45", ""}));
}

TEST_F(UdtWorkbooks, AverageTableRanksTheClassesWithTheirTeachers)
{
    const Exam e = exam();
    gDB.exec(u("INSERT INTO tte([year],[grade],[cls],[班主任],[语文]) VALUES (?,?,1,?,'')"),
             {year, int(e.gcode), u("王老师")});
    const QStringList items = list({"语文", "总分"});
    addSubMingciColumns(u("tavgpm"), items, true);
    UdtRecompute r{e, items, {0}, false, RankStyle::Competition, {false, false, false, false}};
    r.rankRows = false;
    std::vector<double> progress;
    const Progress bar{{}, [&](double v) { progress.push_back(v); }};
    calcAvgPm(recomputeUdtRows(r), {1, 2}, {0}, RankStyle::Competition, bar);
    calcAvgPm(recomputeUdtRows(r), {1, 2}, {0}, RankStyle::Competition, bar); // run twice: the same rows
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tavgpm")).toInt(), 2);
    EXPECT_EQ(gDB.scalar(u("SELECT [语文] FROM tavgpm WHERE cls=1")).toString(), u("90.00"));
    // Class 2's missing teachers are named in the table only.
    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tte WHERE cls=2")).toInt(), 0);

    const QString path = folder.file(u("avg.xlsx"));
    exportAvgPmToExcel(path, e, {0}, items, bar);
    const Sheet s = onlySheet(path);
    EXPECT_EQ(s.cell(1, 1).text(), year + u("上学期期中考初一年各班各科平均分排名表"));
    EXPECT_EQ(rowOf(s, 2, 7), list({"班级", "语文", "语文排名", "语文科任", "总分", "总分排名", "班主任"}));
    // "总分" is the plain sum of the chosen subjects, here 语文 alone.
    EXPECT_EQ(rowOf(s, 3, 7), list({"1", "90", "1", "", "45", "1", "王老师"}));
    EXPECT_EQ(rowOf(s, 4, 7), list({"2", "42.75", "2", "2班语文老师", "42.75", "2", "2班班主任"}));
    EXPECT_TRUE(s.cell(4, 2).isNumber());
    EXPECT_EQ(progress.back(), 92.5);
    // The score rows' stored total and rank stay.
    EXPECT_EQ(column("年段名次"), (QVariantList{77, 77, 77, 77}));

    // A subject beyond the table's own gets its average column.
    gDB.exec(u("INSERT INTO tsubs(Subject) VALUES (?)"), {u("心理")});
    gDB.exec(u("ALTER TABLE tHSR ADD COLUMN [心理] TEXT"));
    gDB.exec(u("UPDATE tHSR SET [心理]='60'"));
    addSubMingciColumns(u("tavgpm"), list({"心理"}), true);
    addSubMingciColumns(u("tHSR"), list({"心理"}), false);
    UdtRecompute more{e, list({"心理"}), {0}, false, RankStyle::Competition, {false, false, false, false}};
    more.rankRows = false;
    calcAvgPm(recomputeUdtRows(more), {1}, {0}, RankStyle::Competition, {});
    EXPECT_EQ(gDB.scalar(u("SELECT [心理] FROM tavgpm WHERE cls=1")).toString(), u("60.00"));
    EXPECT_EQ(gDB.scalar(u("SELECT [心理排名] FROM tavgpm WHERE cls=1")).toInt(), 1);
}

// The further exam lacks 乙 (only an uncounted row) and has 戊, who sat
// only that exam. Each block must hold one student, whatever the order.
TEST_F(UdtWorkbooks, TrackingBlocksFollowEachStudent)
{
    addStudent(1, 1, "甲", "70", "70", 1, "A", 1, "期末考");
    addStudent(1, 2, "乙", nullptr, "50", 0, nullptr, 1, "期末考");
    gDB.exec(u("UPDATE tHSR SET blnTongji=0 WHERE stname=? AND TestT=?"), {u("乙"), u("期末考")});
    addStudent(2, 1, "丙", "80", "80", 1, "", 0, "期末考");
    addStudent(2, 2, "丁", "60", "60", 0, "A", 0, "期末考");
    addStudent(3, 1, "戊", "50", "50", 0, "", 0, "期末考");
    const QStringList items = list({"语文", "总分"});
    const std::vector<UdtRows> exams = {recompute(items), recompute(items, "期末考")};

    const struct {
        const char *what;
        UdtSort sort;
        // Column F of rows 2 to 11: five blocks of two lines.
        QStringList names;
    } cases[] = {
        {"class and number", {}, list({"甲", "甲", "乙", "", "丙", "丙", "丁", "丁", "", "戊"})},
        // The further exam's own order (丙 80, 甲 70, ...) does not move its lines.
        {"语文 from the highest", {u("语文"), QString(), true},
         list({"甲", "甲", "丙", "丙", "丁", "丁", "乙", "", "", "戊"})},
    };
    for (const auto &c : cases) {
        const QString path = folder.file(u("track %1.xlsx").arg(u(c.what)));
        const ExportOutcome out = exportGenZhong(path, exams, {0}, false, c.sort, {});
        EXPECT_EQ(out.written, path);
        const Sheet s = onlySheet(path);
        QStringList names, labels;
        for (int row = 2; row <= 11; ++row) {
            names << s.cell(row, 6).text();
            labels << s.cell(row, 1).text();
        }
        EXPECT_EQ(names, c.names) << c.what;
        for (int b = 0; b < 5; ++b) {
            // Line 1 of a block is this exam, line 2 the further one.
            EXPECT_EQ(labels[2 * b], names[2 * b].isEmpty() ? QString() : u("上学期期中考")) << c.what;
            EXPECT_EQ(labels[2 * b + 1], names[2 * b + 1].isEmpty() ? QString() : u("上学期期末考")) << c.what;
        }
        EXPECT_EQ(s.rowCount(), 11) << c.what;
    }

    // A whole block as written, 甲 in both exams.
    const QString path = folder.file(u("track.xlsx"));
    exportGenZhong(path, exams, {0}, false, {}, {});
    const Sheet s = onlySheet(path);
    EXPECT_EQ(rowOf(s, 1, 13), list({"考试类型", "班级", "编号", "学籍号", "准考号", "姓名", "性别", "文理科", "类别来源",
                                     "语文", "语文排名", "总分", "年段名次"}));
    EXPECT_EQ(rowOf(s, 2, 13), list({"上学期期中考", "1", "1", "0101", "101", "甲", "男", "理科", "A", "90", "1", "90", "1"}));
    EXPECT_EQ(rowOf(s, 3, 13), list({"上学期期末考", "1", "1", "0101", "101", "甲", "男", "理科", "A", "70", "2", "70", "2"}));
    EXPECT_EQ(rowOf(s, 11, 9), list({"上学期期末考", "3", "1", "0301", "301", "戊", "男", "文科", ""}));
}

// A student is known by ID: one who changed class between the exams keeps
// one block, and rows without an ID are never joined to another.
TEST_F(UdtWorkbooks, TrackingBlocksMatchTheStudentNotTheSeat)
{
    addStudent(2, 2, "甲", "70", "70", 1, "A", 1, "期末考");
    gDB.exec(u("UPDATE tHSR SET ID=101 WHERE TestT=?"), {u("期末考")}); // 甲 moved to class 2
    addStudent(1, 1, "无号", "60", "60", 1, "A", 1, "期末考");
    gDB.exec(u("UPDATE tHSR SET ID=NULL WHERE stname=?"), {u("无号")});
    gDB.exec(u("UPDATE tHSR SET ID=NULL WHERE stname=? AND TestT=?"), {u("丙"), u("期中考")});
    const QStringList items = list({"语文"});
    const QString path = folder.file(u("moved.xlsx"));
    exportGenZhong(path, {recompute(items), recompute(items, "期末考")}, {0}, false, {}, {});
    const Sheet s = onlySheet(path);
    QStringList lines;
    for (int row = 2; row <= 11; ++row)
        lines << s.cell(row, 6).text() + s.cell(row, 2).text();
    EXPECT_EQ(lines, list({"甲1", "甲2", "乙1", "", "丙2", "", "丁2", "", "", "无号1"}));
}

// The order of the tracking rows: a score's value, blanks last in either
// direction, and a second key among the stored fields.
TEST_F(UdtWorkbooks, TrackingRowsFollowTheChosenOrder)
{
    const QStringList items = list({"语文", "总分"});
    gDB.exec(u("UPDATE tHSR SET [语文]='100' WHERE stname=? AND TestT=?"), {u("丙"), u("期中考")});
    for (const bool descending : {false, true}) {
        const UdtSort sort{u("语文"), QString(), descending};
        const UdtRows rows = recompute(items);
        QStringList order;
        for (const UdtRow *r : sortedTrackingRows(rows, {0}, sort))
            order << r->name.toString();
        EXPECT_EQ(order, descending ? list({"丙", "甲", "丁", "乙"}) : list({"丁", "甲", "丙", "乙"}));
    }
    // A second key among stored fields: 编号, then 数学 (not an item).
    const UdtSort second{u("编号"), u("数学"), true};
    const UdtRows rows = recompute(items, "期中考", sortExtraFields(second, items));
    QStringList order;
    for (const UdtRow *r : sortedTrackingRows(rows, {0}, second))
        order << r->name.toString();
    EXPECT_EQ(order, list({"丁", "乙", "丙", "甲"}));
}

TEST_F(UdtWorkbooks, TrackingWorkbookIsWrittenWhenAnExamHasNoRows)
{
    const auto track = [&](const QString &xueqi, const QString &testt) {
        return GenZhongRequest{
            .exam = Exam::of(year, xueqi, testt, grade), .leftOut = {0}, .items = list({"语文"}), .sort = {}};
    };
    const QString none = folder.file(u("none.xlsx"));
    ExportOutcome out = exportGenZhongToExcel1(none, track(u("下学期"), u("期中考")),
                                               Exam::of(year, u("下学期"), u("期末考"), grade));
    EXPECT_EQ(out.written, none);
    EXPECT_EQ(onlySheet(none).cellCount(), 0);

    // An existing workbook keeps its sheet and gets one more; the further
    // exam without rows leaves its lines empty.
    const QString book = folder.file(u("book.xlsx"));
    addSubMingciColumns(u("tABSR"), list({"语文"}), false);
    const Exam further = Exam::of(year, u("下学期"), u("期末考"), grade);
    exportGenZhongToExcel1(book, track(u("上学期"), u("期中考")), further);
    exportGenZhongABToExcel1(book, track(u("上学期"), u("期中考")), further);
    const WorkbookReader r = WorkbookReader::open(book);
    ASSERT_EQ(r.sheetNames().size(), 2);
    const Sheet first = r.sheet(0);
    EXPECT_EQ(first.cell(2, 6).text(), u("甲"));
    EXPECT_TRUE(first.cell(3, 6).isEmpty());
    EXPECT_EQ(first.cell(4, 6).text(), u("乙"));
    EXPECT_EQ(first.cell(2, 10).text(), u("90"));
}

// A score stored in any form that reads as one number goes into both user
// tables' sheets as that number, as every report prints it; a word that is
// no number stays its text.
TEST_F(UdtWorkbooks, AScoreStoredInAnotherFormIsTheNumberItReads)
{
    const struct {
        const char *stored;
        QVariant cell; // a double: a number cell holding it
    } forms[] = {
        {"８．５Ｅ１", 85.0}, {"&H1F", 31.0}, {"1D1", 10.0}, {"7\n0", 70.0},
        {"85.0", 85.0},       {"－３", -3.0}, {"92.5", 92.5}, {"缺考", u("缺考")},
    };
    const QStringList items = list({"语文", "总分"});
    for (const auto &f : forms) {
        SCOPED_TRACE(f.stored);
        gDB.exec(u("UPDATE tHSR SET [语文]=? WHERE stname=?"), {u(f.stored), u("甲")});
        const QString sheet = folder.file(u("sheet.xlsx")), track = folder.file(u("track.xlsx"));
        QFile::remove(sheet);
        QFile::remove(track);
        exportScoreBBToExcel(sheet, recompute(items), {0}, {});
        exportGenZhong(track, {recompute(items), recompute(items)}, {0}, false, {}, {});
        // 甲's 语文: row 2 of both, column I of the sheet, J of the tracking table.
        for (const Cell &cell : {onlySheet(sheet).cell(2, 9), onlySheet(track).cell(2, 10)}) {
            if (f.cell.typeId() == QMetaType::Double) {
                ASSERT_TRUE(cell.isNumber()) << cell.text();
                EXPECT_EQ(cell.number(), f.cell.toDouble());
            } else {
                EXPECT_TRUE(cell.isText());
                EXPECT_EQ(cell.text(), f.cell.toString());
            }
        }
    }
}
