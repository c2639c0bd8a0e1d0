#include "entry/RightsFixture.h"

#include "ExchangeFixture.h"
#include "core/RowCopies.h"
#include "db/CreateDB.h"
#include "shell/RightsModel.h"
#include "exchange/ExchangeError.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "platform/workbook/WorkbookReader.h"

namespace {

const QVariant V; // a blank cell

struct ImportRights : RightsFixture {
    int books = 0;
    QString book(const std::vector<Row> &rows, const ImportLayout &layout, const QString &sheet = u("成绩"))
    {
        const QString path = writeBook(folder.file(u("导入%1.xlsx").arg(++books)), rows, sheet);
        if (layout.captions != CaptionMeaning::None)
            storeSubjectMapping(WorkbookReader::open(path), sheet, layout);
        return path;
    }
};

// Every import, by a user who may write 高一年, classes 1 and 2 and 语文,
// and by one who may write every class of it and 语文: the columns of
// other subjects and the rows of other classes or grades are left out and
// told in the report; class 1's row is written, and class 3's by the
// teacher of every class.
struct ImportPath {
    const char *name;
    std::function<ImportResult(ImportRights &)> run;
    QStringList told;                             // lines of the report
    std::function<void(ImportRights &)> written;  // what class 1 received
};

TEST_F(ImportRights, EveryImportWritesOnlyWithinTheRights)
{
    // Papers of 数学 that were never summed: the two-paper import brings
    // over the sums of the user's subjects and classes only.
    {
        const AsAdministrator admin;
        copyHsrToABsr(exam(), 0);
        gDB.exec(u("UPDATE tABSR SET [数学1]='5', [语文1]='6'"));
    }
    for (const bool everyClass : {false, true}) {
        SCOPED_TRACE(everyClass ? "王老师" : "张老师");
        if (everyClass) {
            loginAs(u("王老师"), buildRightsText({22, 23, 39, 50}, {high}, {u("1班"), u("2班"), u("3班")}, {u("语文")}));
            heldClasses = {1, 2, 3};
        }
        const QString refused3 = u("第3行：") + refusalOf({u("3班")});
        const QString classless4 = u("第4行：") + refusalOf({u("没有班级的学生")});
        const ImportPath paths[] = {
            {"导入Excel成绩",
             [](ImportRights &f) {
                 return importScoresFromExcel(f.exam(),
                                              f.book({captionRow(u("学籍号"), {u("语文"), u("数学")}),
                                                      {1, 1, V, V, f.nameOf(1, 1), V, V, V, 91, 92},
                                                      {3, 1, V, V, f.nameOf(3, 1), V, V, V, 93, 94}},
                                                     plainScoreLayout()),
                                              u("成绩"), 1000);
             },
             {u("J列“数学”没有导入：") + refusalOf({u("数学")}), refused3},
             [](ImportRights &f) { EXPECT_EQ(f.score(1, 1, u("语文")).toString(), u("91")); }},
            {"导入Excel成绩(AB卷)",
             [](ImportRights &f) {
                 return importABScoresFromExcel(f.exam(),
                                                f.book({captionRow(u("学籍号"), {u("语文1"), u("语文2"), u("数学1")}),
                                                        {1, 1, V, V, f.nameOf(1, 1), V, V, V, 40, 41, 50},
                                                        {3, 1, V, V, f.nameOf(3, 1), V, V, V, 42, 43, 51}},
                                                       twoPaperLayout()),
                                                u("成绩"), 1000);
             },
             {u("K列“数学1”没有导入：") + refusalOf({u("数学")}), refused3},
             [everyClass](ImportRights &f) {
                 EXPECT_EQ(f.score(1, 1, u("语文1"), u("tABSR")).toString(), u("40"));
                 // The second user's file restates the papers the first one
                 // brought: they change nothing, and the score his plain
                 // import gave stands.
                 EXPECT_EQ(f.score(1, 1, u("语文")).toString(), everyClass ? u("91") : u("81"));
             }},
            {"导入Excel成绩(双年级考室合编)",
             [](ImportRights &f) {
                 return importTwoNjScoresFromExcel(f.year, f.xueqi, f.testt,
                                                   f.book({captionRow(u("年级"), {u("语文")}),
                                                           {1, 1, f.high, V, f.nameOf(1, 1), V, V, V, 77},
                                                           {3, 1, f.high, V, f.nameOf(3, 1), V, V, V, 79},
                                                           {1, 1, u("初一年"), V, u("甲"), V, V, V, 78}},
                                                          twoGradeLayout()),
                                                   u("成绩"), 1000);
             },
             {refused3, u("第4行：") + refusalOf({u("初一年")})},
             [](ImportRights &f) { EXPECT_EQ(f.score(1, 1, u("语文")).toString(), u("77")); }},
            {"按考室导入Excel成绩",
             [](ImportRights &f) {
                 return importScoresByKSNum(f.exam(),
                                            f.book({{u("考场"), u("座位号"), u("语文"), u("数学")}, {1, 11, 66, 67}, {1, 31, 68, 69}},
                                                   byRoomLayout()),
                                            u("成绩"), 1000);
             },
             {u("D列“数学”没有导入：") + refusalOf({u("数学")}), refused3},
             [](ImportRights &f) { EXPECT_EQ(f.score(1, 1, u("语文")).toString(), u("66")); }},
            {"导入学生信息",
             [](ImportRights &f) {
                 return importStsFromExcel(f.year, f.high,
                                           f.book({{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"),
                                                    u("寄宿"), u("本校学籍"), u("类别来源"), u("相片地址")},
                                                   {1, 1, V, u("0101"), f.nameOf(1, 1)},
                                                   {3, 1, V, u("0301"), f.nameOf(3, 1)},
                                                   {0, 2, V, u("0002"), u("零班")}},
                                                  studentLayout(), u("学生")),
                                           u("学生"), 1000);
             },
             // A row of class 0 stores a student without a class: the
             // teacher of every class of the grade holds him.
             {refused3, classless4},
             [](ImportRights &f) {
                 EXPECT_EQ(f.scalar(u("SELECT zkh FROM tXNCN WHERE Year=? AND Grade=? AND cls=1 AND num=1"), {f.year, f.gcode})
                               .toString(),
                           u("0101"));
             }},
        };
        for (const ImportPath &path : paths) {
            SCOPED_TRACE(path.name);
            const QStringList before = outsideDigest();
            const ImportResult result = path.run(*this);
            const QString report = importReportText(result);
            for (const QString &line : path.told)
                EXPECT_EQ(report.contains(line), !everyClass || (line != refused3 && line != classless4))
                    << line.toStdString() << "\n in \n" << report.toStdString();
            const bool classlessRow = path.told.contains(classless4);
            EXPECT_EQ(result.rowsImported, everyClass ? 2 + int(classlessRow) : 1) << report.toStdString();
            if (everyClass && classlessRow) {
                // The student without a class is written, and is all that
                // changed outside the classes.
                const AsAdministrator admin;
                const QVariant id = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND Grade=? AND StName=? AND "
                                             "(cls IS NULL OR cls<=0)"),
                                           {year, gcode, u("零班")});
                ASSERT_FALSE(id.isNull()) << report.toStdString();
                gDB.exec(u("DELETE FROM tXNCN WHERE ID=?"), {id});
                gDB.exec(u("DELETE FROM tStu WHERE Id=?"), {id});
            }
            EXPECT_EQ(outsideDigest(), before);
            path.written(*this);
        }
    }
}

// A class teacher of a second-year class imports his students' records.
// His 1号 was in 初一年's 3班 last year, outside his rights: the name a
// correction gives him would stand in last year's roll and score rows too,
// so it is left and listed, and the rest of his row is written. 2号, whose
// every row is the teacher's, is renamed everywhere; 3号 restated changes
// nothing; 3班's row is refused as before.
TEST_F(ImportRights, AClassTeacherImportsTheRecordsOfTheStudentsHeHolds)
{
    const QString lastYear = CreateDB::yearLabel(year.left(4).toInt() - 1);
    const QString first = nameOf(1, 1), second = nameOf(1, 2);
    qint64 firstId = 0, secondId = 0;
    {
        const AsAdministrator admin;
        firstId = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND Grade=? AND cls=1 AND num=1"), {year, gcode}).toLongLong();
        secondId = scalar(u("SELECT ID FROM tXNCN WHERE Year=? AND Grade=? AND cls=1 AND num=2"), {year, gcode}).toLongLong();
        const int junior = getGcode(u("初一年"));
        for (const auto &[id, name, grade, cls] :
             {std::tuple{firstId, first, junior, 3}, std::tuple{secondId, second, int(gcode), 1}}) {
            gDB.exec(u("INSERT INTO tXNCN(ID,Year,Grade,Cls,Num,StName) VALUES (?,?,?,?,9,?)"),
                     {id, lastYear, grade, cls, name});
            gDB.exec(u("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文]) VALUES (?,?,?,?,?,?,9,?,'80')"),
                     {id, lastYear, xueqi, testt, grade, cls, name});
        }
    }
    const RightsModel rights = RightsModel::current();
    const QStringList outsideBefore = outsideRows(rights);
    const ImportResult r = importStsFromExcel(
        year, high,
        book({{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("寄宿"), u("本校学籍"), u("类别来源"),
               u("相片地址")},
              {1, 1, u("S11"), u("0101"), u("新名\u200B一"), u("女")},
              {1, 2, V, u("0102"), u("新名二")},
              {1, 3, V, V, nameOf(1, 3)},
              {3, 1, V, u("0301"), u("新名三")}},
             studentLayout(), u("学生")),
        u("学生"), 1000);
    const QString report = importReportText(r);
    EXPECT_EQ(r.rowsImported, 3) << report.toStdString();
    // What differs is shown, a character that shows nothing by its code.
    EXPECT_TRUE(report.contains(u("第2行E列：姓名“新名〔U+200B〕一”没有导入，仍是“%1”：改名要改到该学生的每一条记录，").arg(first)
                                + refusalOf({lastYear + u("初一年3班")})))
        << report.toStdString();
    EXPECT_TRUE(report.contains(u("第5行：") + refusalOf({u("3班")}))) << report.toStdString();
    EXPECT_FALSE(report.contains(u("新名二"))) << report.toStdString();
    EXPECT_EQ(outsideRows(rights), outsideBefore);

    const AsAdministrator admin;
    const auto names = [&](qint64 id) {
        QStringList out;
        for (const char *table : {"tStu", "tXNCN", "tHSR"})
            for (const QVariantList &row : gDB.rows(u("SELECT StName FROM %1 WHERE ID=? ORDER BY rowid").arg(u(table)), {id}))
                out << row[0].toString();
        out.removeDuplicates();
        return out;
    };
    EXPECT_EQ(names(firstId), QStringList{first});
    EXPECT_EQ(names(secondId), QStringList{u("新名二")});
    // The rest of 1号's row is his teacher's to write.
    EXPECT_EQ(scalar(u("SELECT StCode||'/'||zkh||'/'||StSex FROM tXNCN WHERE Year=? AND ID=?"), {year, firstId}).toString(),
              u("S11/0101/女"));
    EXPECT_EQ(scalar(u("SELECT zkh FROM tXNCN WHERE Year=? AND ID=?"), {year, secondId}).toString(), u("0102"));
}

// The mapping's preview tells a subject outside the rights as not
// imported, never as one that the import would add.
TEST_F(ImportRights, ThePreviewLeavesOutWhatTheRightsDoNotHold)
{
    book({captionRow(u("学籍号"), {u("语文"), u("数学"), u("书法")})}, plainScoreLayout());
    MappingPreview p = previewMapping(plainScoreLayout());
    EXPECT_TRUE(p.newSubjects.isEmpty()) << p.newSubjects.join(u("、")).toStdString();
    EXPECT_EQ(p.leftOut, (QStringList{u("数学"), u("书法")}));

    book({captionRow(u("学籍号"), {u("语文1"), u("数学1")})}, twoPaperLayout());
    p = previewMapping(twoPaperLayout());
    EXPECT_TRUE(p.leftOut.contains(u("数学1")));
    EXPECT_FALSE(p.leftOut.contains(u("语文1")));
}

// A seat whose student has no class is the grade's: the teacher of every
// class of it writes its scores by room as the guard and the room entry
// let him, and a teacher of some classes is told the seat is outside.
TEST_F(ImportRights, ASeatWithoutAClassIsHisWhoHoldsTheGradesStudentsWithoutAClass)
{
    {
        const AsAdministrator admin;
        for (const char *table : {"tXNCN", "tHSR"})
            gDB.exec(u("UPDATE %1 SET cls=NULL WHERE Grade=? AND cls=3 AND num=3").arg(u(table)), {gcode});
    }
    const auto seat = [&] {
        return scalar(u("SELECT 语文 FROM tHSR WHERE Year=? AND XueQi=? AND TestT=? AND Grade=? AND KS=1 AND KSNum=33"),
                      {year, xueqi, testt, gcode})
            .toString();
    };
    const QString stored = seat();
    for (const bool everyClass : {false, true}) {
        SCOPED_TRACE(everyClass ? "王老师" : "张老师");
        if (everyClass)
            loginAs(u("王老师"), buildRightsText({22, 23, 39, 50}, {high}, {u("1班"), u("2班"), u("3班")}, {u("语文")}));
        const ImportResult result = importScoresByKSNum(
            exam(), book({{u("考场"), u("座位号"), u("语文")}, {1, 33, everyClass ? 56 : 55}}, byRoomLayout()), u("成绩"),
            1000);
        const QString report = importReportText(result);
        EXPECT_EQ(result.rowsImported, everyClass ? 1 : 0) << report.toStdString();
        EXPECT_EQ(report.contains(u("第2行：") + refusalOf({u("没有班级的学生")})), !everyClass) << report.toStdString();
        EXPECT_EQ(seat(), everyClass ? u("56") : stored);
    }
}

TEST_F(ImportRights, AGradeOutsideTheRightsGetsNothing)
{
    const QString path = book({captionRow(u("学籍号"), {u("语文")}), {1, 1, V, V, u("甲"), V, V, V, 91}}, plainScoreLayout());
    const QStringList before = outsideDigest();
    for (const auto &run : std::initializer_list<std::function<void()>>{
             [&] { importScoresFromExcel(Exam::of(year, xueqi, testt, u("初一年")), path, u("成绩"), 1000); },
             [&] { importStsFromExcel(year, u("初一年"), path, u("成绩"), 1000); }}) {
        try {
            run();
            ADD_FAILURE() << "imported";
        } catch (const ExchangeError &e) {
            EXPECT_EQ(e.message(), refusalOf({u("初一年")}));
        }
    }
    EXPECT_EQ(outsideDigest(), before);
}

// A deleted subject's columns go at exit: a caption mapped to it, or a
// paper of it, is told and imported nowhere, and no column comes back.
TEST_F(ImportRights, ADeletedSubjectIsNoTarget)
{
    gstrUser = u("管理员");
    gstrAuthority.clear();
    gDB.exec(u("UPDATE tsubs SET isNew=-1 WHERE Subject='数学'"));
    gDB.dropColumn(u("tHSRex"), u("数学"));
    const QVariant math = score(1, 1, u("数学"));
    ImportResult r = importScoresFromExcel(
        exam(),
        book({captionRow(u("学籍号"), {u("语文"), u("数学")}), {1, 1, V, V, nameOf(1, 1), V, V, V, 91, 92}},
             plainScoreLayout()),
        u("成绩"), 1000);
    EXPECT_TRUE(r.notes.contains(u("J列“数学”对应的科目“数学”已删除，这一列没有导入。"))) << r.notes.join(u("\n")).toStdString();
    EXPECT_EQ(score(1, 1, u("语文")).toString(), u("91"));
    EXPECT_EQ(score(1, 1, u("数学")), math);
    EXPECT_FALSE(gDB.hasColumn(u("tHSRex"), u("数学")));

    r = importABScoresFromExcel(exam(),
                                book({captionRow(u("学籍号"), {u("语文1"), u("数学1")}), {1, 1, V, V, nameOf(1, 1), V, V, V, 40, 50}},
                                     twoPaperLayout()),
                                u("成绩"), 1000);
    EXPECT_TRUE(r.notes.contains(u("J列“数学1”对应的科目“数学”已删除，这一列没有导入。"))) << r.notes.join(u("\n")).toStdString();
    EXPECT_EQ(score(1, 1, u("数学")), math);
    EXPECT_FALSE(gDB.hasColumn(u("tHSRex"), u("数学")));
}

} // namespace
