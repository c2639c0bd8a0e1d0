// A file row is one student. A place (class and number, or room and seat)
// that holds two students names neither: every import refuses its rows and
// names both, and the program's own files of such a grade come back changing
// nothing. A name restated in another form is the same name.

#include "ExchangeFixture.h"

#include "exchange/ExportRuns.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

const QVariant V;        // a blank cell
const QVariant kNoClass; // a class stored as none

struct SharedPlaces : ExchangeFixture {
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        qtApp();
    }

    // A student of the grade: his record, roll row, score row and two-paper
    // row of the exam, and a seat of another exam.
    qint64 enrol(const QString &name, const QVariant &cls, int num, const QString &politics)
    {
        gDB.exec(u("INSERT INTO tStu(StName) VALUES (?)"), {name});
        const qint64 id = gDB.lastInsertRowid();
        gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName,StCode,StSex) VALUES (?,?,1,?,?,?,?,'女')"),
                 {id, year, cls, num, name, u("XJ%1").arg(id)});
        for (const char *table : {"tHSR", "tABSR"})
            gDB.exec(u("INSERT INTO [%1](ID,Year,XueQi,TestT,Grade,cls,num,StName,StCode,StSex,[政治]) "
                       "VALUES (?,?,?,?,1,?,?,?,?,'女',?)")
                         .arg(u(table)),
                     {id, year, xueqi, testt, cls, num, name, u("XJ%1").arg(id), politics});
        gDB.exec(u("UPDATE tABSR SET [政治1]=?, [政治2]='0' WHERE ID=?"), {politics, id});
        gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,Year,Xueqi,testt,GradeID,Grade,Cls,Num,KSNum,ID,stName) "
                   "VALUES (1,?,'下学期','期末考',1,1,?,?,?,?,?)"),
                 {year, cls, num, num, id, name});
        return id;
    }

    std::vector<std::vector<QVariantList>> tables()
    {
        std::vector<std::vector<QVariantList>> out;
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tKaoShiBianPai"})
            out.push_back(dump(u(t)));
        return out;
    }

    static QString sheetOf(const QString &path) { return WorkbookReader::open(path).sheetNames().last(); }
};

// Two students without a class share number 3, however each stores that:
// the student file, the plain and the two-paper score file of the grade,
// imported again, change nothing, and both rows of number 3 are refused
// naming both students. The others come back as they are.
TEST_F(SharedPlaces, TheProgramsOwnFilesOfTwoStudentsAtOnePlaceComeBackChangingNothing)
{
    UiRecorder ui;
    const struct {
        const char *stored;
        QVariant first, second;
    } classes[] = {{"none and 0", kNoClass, 0}, {"none and none", kNoClass, kNoClass}, {"0 and 0", 0, 0}};
    const struct {
        const char *file;
        std::function<QString(const QString &, const Exam &)> exportImport; // the report of the import
    } files[] = {
        {"student file",
         [&](const QString &path, const Exam &e) {
             ui.answers = {MsgResult::No};
             EXPECT_TRUE(exportStsToExcel(path, e.year, e.grade, -1, {}));
             const ImportResult r = importStsFromExcel(e.year, e.grade, path, sheetOf(path), 1000);
             EXPECT_EQ(r.rowsImported, 2);
             return importReportText(r);
         }},
        {"plain score file",
         [&](const QString &path, const Exam &e) {
             EXPECT_EQ(writeScoreExport(path, e, {}, {u("政治")}, false).rows, 4);
             storeSubjectMapping(WorkbookReader::open(path), sheetOf(path));
             const ImportResult r = importScoresFromExcel(e, path, sheetOf(path), 1000);
             EXPECT_EQ(r.rowsImported, 2);
             return importReportText(r);
         }},
        {"two-paper score file",
         [&](const QString &path, const Exam &e) {
             EXPECT_EQ(writeScoreExport(path, e, {}, {u("政治")}, true).rows, 4);
             const ImportResult r = importABScoresFromExcel(e, path, sheetOf(path), 1000);
             EXPECT_EQ(r.rowsImported, 2);
             return importReportText(r);
         }},
    };
    for (const auto &c : classes) {
        for (const auto &f : files) {
            SCOPED_TRACE(std::string(c.stored) + ", " + f.file);
            for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tKaoShiBianPai"})
                gDB.exec(u("DELETE FROM [%1]").arg(u(t)));
            const qint64 her = enrol(u("尹琪瑶"), c.first, 3, u("91"));
            const qint64 him = enrol(u("邱鸣"), c.second, 3, u("58"));
            enrol(u("甲一"), 1, 1, u("70"));
            enrol(u("无班"), kNoClass, 5, u("66"));
            const auto before = tables();
            const QString report = f.exportImport(folder.file(u("%1.xlsx").arg(u(f.file))), exam());
            EXPECT_EQ(tables(), before);
            const QString named = u("班级0、编号3在花名册中有2个学生：尹琪瑶（学生ID %1）、邱鸣（学生ID %2），"
                                    "无法确定是哪一个学生，这一行没有导入")
                                      .arg(her)
                                      .arg(him);
            EXPECT_EQ(report.count(named), 2) << report.toStdString();
            EXPECT_FALSE(report.contains(u("同一个学生不能导入两次"))) << report.toStdString();
        }
    }
}

// A file that gives one place under two names names two students there,
// whatever the roster holds now: a file exported while two students without
// a class shared a number, imported after one of them was deleted, changes
// nothing and names both rows. The same student twice is still a repeat.
TEST_F(SharedPlaces, AFilesTwoNamesAtOnePlaceTakeNeither)
{
    UiRecorder ui;
    const struct {
        const char *file;
        std::function<void(const QString &, const Exam &)> exportFile;
        std::function<ImportResult(const QString &, const Exam &)> importFile;
    } files[] = {
        {"student file",
         [&](const QString &path, const Exam &e) { EXPECT_TRUE(exportStsToExcel(path, e.year, e.grade, -1, {})); },
         [&](const QString &path, const Exam &e) {
             ui.answers = {MsgResult::No};
             return importStsFromExcel(e.year, e.grade, path, sheetOf(path), 1000);
         }},
        {"plain score file",
         [&](const QString &path, const Exam &e) {
             EXPECT_EQ(writeScoreExport(path, e, {}, {u("政治")}, false).rows, 3);
             storeSubjectMapping(WorkbookReader::open(path), sheetOf(path));
         },
         [&](const QString &path, const Exam &e) { return importScoresFromExcel(e, path, sheetOf(path), 1000); }},
        {"two-paper score file",
         [&](const QString &path, const Exam &e) {
             EXPECT_EQ(writeScoreExport(path, e, {}, {u("政治")}, true).rows, 3);
         },
         [&](const QString &path, const Exam &e) { return importABScoresFromExcel(e, path, sheetOf(path), 1000); }},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tKaoShiBianPai"})
            gDB.exec(u("DELETE FROM [%1]").arg(u(t)));
        const qint64 gone = enrol(u("余英"), kNoClass, 14, u("52"));
        enrol(u("孔曦"), 0, 14, u("77"));
        enrol(u("甲一"), 1, 1, u("70"));
        const QString path = folder.file(u("%1.xlsx").arg(u(f.file)));
        f.exportFile(path, exam());
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tKaoShiBianPai"})
            gDB.exec(u("DELETE FROM [%1] WHERE ID=?").arg(u(t)), {gone});
        const auto before = tables();
        const ImportResult r = f.importFile(path, exam());
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(r.rowsImported, 1);
        const QString report = importReportText(r);
        EXPECT_EQ(report.count(u("班级0、编号14在文件中有两行，姓名不同（第2行“余英”、第3行“孔曦”），"
                                 "无法确定哪一行是该学生的成绩，这两行都没有导入")),
                  2)
            << report.toStdString();
        EXPECT_FALSE(report.contains(u("同一个学生不能导入两次"))) << report.toStdString();
    }
}

// The place is judged where each import finds its rows: the exam's score
// rows by class and number (a roll that holds one of the two), and by room
// and seat.
TEST_F(SharedPlaces, AScoreRowPlaceOrASeatOfTwoStudentsTakesNoScore)
{
    UiRecorder ui;
    // His rows come first: the first row at the place is not hers.
    const qint64 him = enrol(u("邱鸣"), 0, 3, u("58"));
    const qint64 her = enrol(u("尹琪瑶"), kNoClass, 3, u("91"));
    gDB.exec(u("DELETE FROM tXNCN WHERE ID=?"), {him}); // left the roll, his scores stay
    const auto before = tables();
    const struct {
        const ImportLayout &layout;
        QString columnC, place;
    } layouts[] = {{plainScoreLayout(), u("学籍号"), u("班级0、编号3")},
                   {twoGradeLayout(), u("年级"), u("年级初一年、班级0、编号3")}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.columnC.toStdString());
        const QString path = writeBook(folder.file(u("成绩%1.xlsx").arg(l.columnC)),
                                       {captionRow(l.columnC, {u("政治")}), {0, 3, grade, V, u("尹琪瑶"), V, V, V, 95}});
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"), l.layout);
        const ImportResult r = importAs(l.layout, exam(), path, u("成绩"), 1000);
        EXPECT_EQ(r.rowsImported, 0);
        EXPECT_TRUE(importReportText(r).contains(u("第2行：%1在成绩表中有2个学生：邱鸣（学生ID %2）、"
                                                   "尹琪瑶（学生ID %3），无法确定是哪一个学生，这一行没有导入")
                                                     .arg(l.place)
                                                     .arg(him)
                                                     .arg(her)))
            << importReportText(r).toStdString();
        EXPECT_EQ(tables(), before);
    }

    // By room: both at room 1, seat 1; the seat's file row and its repeat
    // are both refused so.
    gDB.exec(u("UPDATE tHSR SET KS=1, KSNum=1"));
    const QString byRoom = writeBook(folder.file(u("考室.xlsx")), {{u("考场"), u("座位号"), u("政治")}, {1, 1, 95}, {1, 1, 96}});
    const auto seated = tables();
    storeSubjectMapping(WorkbookReader::open(byRoom), u("成绩"), byRoomLayout());
    const ImportResult r = importScoresByKSNum(exam(), byRoom, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 0);
    const QString report = importReportText(r);
    EXPECT_EQ(report.count(u("考场1、座位号1在成绩表中有2个学生：邱鸣（学生ID %1）、尹琪瑶（学生ID %2）").arg(him).arg(her)), 2)
        << report.toStdString();
    EXPECT_EQ(tables(), seated);
}

// A name restated in another form (full-width letters, a zero-width space,
// a no-break space, a decomposed accent, trailing blanks) is the student's
// name as stored, and a stored field of a NUL only is a blank: the student
// file written by hand so, and the program's own files of such a grade,
// imported again change nothing.
TEST_F(SharedPlaces, RestatedNamesAndBlankFieldsWriteNothing)
{
    UiRecorder ui;
    const QString nul(1, QChar(0));
    const std::pair<QString, QString> names[] = {
        {u("Anna"), u("Ａｎｎａ")},
        {u("石瑶"), u("石\u200B瑶")},
        {u("李明"), u("李\u00A0明")},
        {u("Zo\u00E9"), u("Zoe\u0301")},
        {u("吕思诗"), u("吕思诗  ")},
        {u("王五"), nul + u("王五") + nul},
    };
    std::vector<Row> rows{{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("寄宿"),
                           u("本校学籍"), u("类别来源"), u("相片地址")}};
    int num = 0;
    for (const auto &[stored, restated] : names) {
        enrol(stored, 1, ++num, u("80"));
        rows.push_back({1, num, V, V, restated});
    }
    // A student whose codes, sex, source and score hold a NUL only.
    const qint64 blank = enrol(u("赵六"), 2, 1, nul);
    for (const char *table : {"tXNCN", "tHSR", "tABSR"})
        gDB.exec(u("UPDATE [%1] SET StCode=?1, zkh=?1, StSex=?1, stfrom=?1 WHERE ID=?2").arg(u(table)), {nul, blank});
    gDB.exec(u("UPDATE tABSR SET [政治1]=?1, [政治2]=?1 WHERE ID=?2"), {nul, blank});
    rows.push_back({2, 1, nul, nul, u("赵六"), nul, V, V, nul});
    const auto before = tables();

    ImportResult r = importStsFromExcel(year, grade, writeBook(folder.file(u("名单.xlsx")), rows, u("学生")), u("学生"), 1000);
    EXPECT_EQ(r.rowsImported, int(std::size(names)) + 1) << importReportText(r).toStdString();
    EXPECT_EQ(tables(), before);

    const QString students = folder.file(u("导出名单.xlsx")), plain = folder.file(u("导出成绩.xlsx")),
                  papers = folder.file(u("导出AB卷.xlsx"));
    ui.answers = {MsgResult::No};
    ASSERT_TRUE(exportStsToExcel(students, year, grade, -1, {}));
    r = importStsFromExcel(year, grade, students, sheetOf(students), 1000);
    EXPECT_TRUE(r.refused.empty()) << importReportText(r).toStdString();
    EXPECT_EQ(tables(), before);
    ASSERT_EQ(writeScoreExport(plain, exam(), {}, {u("政治")}, false).rows, int(std::size(names)) + 1);
    storeSubjectMapping(WorkbookReader::open(plain), sheetOf(plain));
    r = importScoresFromExcel(exam(), plain, sheetOf(plain), 1000);
    ASSERT_TRUE(r.scores);
    EXPECT_EQ(r.scores->changed + r.scores->cleared, 0) << importReportText(r).toStdString();
    EXPECT_EQ(tables(), before);
    ASSERT_EQ(writeScoreExport(papers, exam(), {}, {u("政治")}, true).rows, int(std::size(names)) + 1);
    r = importABScoresFromExcel(exam(), papers, sheetOf(papers), 1000);
    EXPECT_EQ(tables(), before) << importReportText(r).toStdString();
}

} // namespace
