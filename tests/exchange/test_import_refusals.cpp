// Files that an import must refuse as a whole, or read only in part: sheets
// of another layout, a title row above the captions, a mapping that names no
// subject, imports that write no row, captions left out in the mapping grid,
// too many new subjects, and cells that are not scores.

#include "ExchangeFixture.h"

#include "core/SubjectColumns.h"
#include "exchange/BlankScoreFiles.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExportWriters.h"
#include "exchange/ImportEntry.h"
#include "exchange/ScoreImport.h"
#include "exchange/frmImportExcel.h"
#include "exchange/frmImportExcelAB.h"
#include "exchange/ScoreSheetCheck.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "sheet/MenuTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QVariant V; // a blank cell

Row programCaptions(std::initializer_list<QVariant> subjects)
{
    Row r{u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("性别"), u("文理科"), u("类别来源")};
    r.insert(r.end(), subjects);
    return r;
}

struct RefusalTest : ExchangeFixture {
    // Every row of the tables an import may touch, and their columns.
    std::vector<std::vector<QVariantList>> snapshot()
    {
        std::vector<std::vector<QVariantList>> s;
        for (const char *t : {"tStu", "tXNCN", "tHSR", "tABSR", "tsubs", "tHSRex", "tte"}) {
            s.push_back(dump(u(t)));
            QVariantList names;
            for (const FieldDef &f : gDB.columns(u(t)))
                names << f.name;
            s.push_back({names});
        }
        return s;
    }

    // The message of the refusal, or "<imported>".
    QString refusal(const std::function<ImportResult()> &run)
    {
        try {
            run();
        } catch (const ExchangeError &e) {
            return e.message();
        }
        return u("<imported>");
    }

    ImportResult plain(const QString &path, int lastRow = 1000)
    {
        storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
        return importScoresFromExcel(exam(), path, u("成绩"), lastRow);
    }
};

} // namespace

// The layout most schools keep (班级, 编号, 姓名, 语文, 数学), a two-grade
// file, a title row and names that are numbers: each import refuses the
// sheet whole, names what it expects and what it found and the menu item of
// its blank file, and leaves every table as it was.
TEST_F(RefusalTest, ASheetOfAnotherLayoutIsRefusedWholeAndNamesTheBlankFile)
{
    addStudent(u("张三"), 1, 1);
    const Row school{u("班级"), u("编号"), u("姓名"), u("语文"), u("数学")};
    const QString schoolBook = writeBook(folder.file(u("学校.xlsx")),
                                         {school, {1, 1, u("张三"), 91, 82}, {1, 2, u("李四"), 77, 66}});
    Row twoGrade = programCaptions({u("语文")});
    twoGrade[2] = u("年级");
    const QString twoGradeBook =
        writeBook(folder.file(u("双年级.xlsx")), {twoGrade, {1, 1, u("初一年"), V, u("张三"), V, V, V, 90}});
    const QString titled = writeBook(folder.file(u("标题.xlsx")),
                                     {{u("2024~2025学年上学期期中考试成绩")},
                                      programCaptions({u("语文")}),
                                      {1, 1, V, V, u("张三"), V, V, V, 90}});
    const QString numbers = writeBook(folder.file(u("数字.xlsx")), {programCaptions({u("语文")}),
                                                                   {1, 1, V, V, 101, V, V, V, 90},
                                                                   {1, 2, V, V, 102, V, V, V, 91},
                                                                   {1, 3, V, V, u("王五"), V, V, V, 92}});
    const QString plainMenu = u("菜单[成绩]->[空白Excel成绩文件(不含学生信息)]");
    struct Case {
        const char *what;
        QString path;
        std::function<ImportResult(const QString &)> run;
        QStringList said;
    };
    const QString fixed = u("班级、编号、学籍号、准考号、姓名、性别、文理科、类别来源");
    const std::vector<Case> cases{
        {"school sheet, plain import", schoolBook,
         [&](const QString &p) { return plain(p); },
         {u("应是：第1行A列至H列依次为") + fixed + u("，科目从I列起"),
          u("文件中是：A列“班级”、B列“编号”、C列“姓名”、D列“语文”、E列“数学”"), u("C列“姓名”应在E列"),
          u("D列“语文”是科目，科目应从I列起"), u("E列“数学”是科目"), u("姓名列（E列）大多是数字"), plainMenu}},
        {"school sheet, two papers", schoolBook,
         [&](const QString &p) {
             storeSubjectMapping(WorkbookReader::open(p), u("成绩"), twoPaperLayout());
             return importABScoresFromExcel(exam(), p, u("成绩"), 1000);
         },
         {u("C列“姓名”应在E列"), u("菜单[成绩]->[空白Excel成绩文件AB卷(不含学生信息)]")}},
        {"school sheet, student file", schoolBook,
         [&](const QString &p) { return importStsFromExcel(year, grade, p, u("成绩"), 1000); },
         {u("应是：第1行A列至J列依次为班级、编号、学籍号、准考号、姓名、性别、寄宿、本校学籍、类别来源、相片地址"),
          u("D列“语文”是科目，这种文件没有科目列"), u("菜单[名单]->[Excel学生信息格式]")}},
        {"two-grade file, plain import", twoGradeBook,
         [&](const QString &p) { return plain(p); }, {u("C列“年级”应是“学籍号”"), plainMenu}},
        {"two-grade file, by room", twoGradeBook,
         [&](const QString &p) {
             storeSubjectMapping(WorkbookReader::open(p), u("成绩"), byRoomLayout());
             return importScoresByKSNum(exam(), p, u("成绩"), 1000);
         },
         {u("A列“班级”应是“考场”"), u("请用菜单[成绩]->[按考室导入导出Excel成绩]中的[导出]生成格式正确的文件，")}},
        {"title row", titled, [&](const QString &p) { return plain(p); },
         {u("列标题在第2行"), u("第1行是标题"), plainMenu}},
        {"names that are numbers", numbers, [&](const QString &p) { return plain(p); },
         {u("姓名列（E列）大多是数字"), plainMenu}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot();
        const QString said = refusal([&] { return c.run(c.path); });
        for (const QString &part : c.said)
            EXPECT_TRUE(said.contains(part)) << part.toStdString() << "\n" << said.toStdString();
        EXPECT_TRUE(snapshot() == before);
    }
}

// The door each refusal advises is a menu item of the main window, and the
// file it writes is one its import takes: the by-room import's file comes
// from the export of the entry by room (room, seat, scores), not from the
// blank file by room of 考试管理, which lists class and number.
TEST_F(RefusalTest, TheAdvisedDoorWritesAFileTheImportTakes)
{
    const qint64 id = addStudent(u("张三"), 1, 1);
    addRow(int(id), 1, {{u("num"), 1}, {u("stname"), u("张三")}, {u("语文"), u("90")}});
    gDB.exec(u("UPDATE tHSR SET KS=1, KSNum=1"));
    const auto menuHas = [](const QString &door) {
        const QRegularExpressionMatch m =
            QRegularExpression(u("^菜单\\[([^\\]]+)\\]->\\[([^\\]]+)\\]")).match(door);
        for (const MenuDef &menu : mainMenus())
            if (m.hasMatch() && menu.caption.section(QLatin1Char('('), 0, 0) == m.captured(1))
                for (const MenuItemDef &item : menu.items)
                    if (item.caption == m.captured(2))
                        return true;
        return false;
    };
    const struct {
        const char *what;
        const ImportLayout &layout;
        QString door;
        std::function<void(const QString &)> write;
    } cases[] = {
        {"plain", plainScoreLayout(), u("菜单[成绩]->[空白Excel成绩文件(不含学生信息)]"),
         [](const QString &p) { writeBlankScoreFile(p, ScoreFileKind::Plain); }},
        {"two papers", twoPaperLayout(), u("菜单[成绩]->[空白Excel成绩文件AB卷(不含学生信息)]"),
         [](const QString &p) { writeBlankScoreFile(p, ScoreFileKind::TwoPapers); }},
        {"two grades", twoGradeLayout(), u("菜单[成绩]->[双年级考场合并Excel成绩文件格式]中的[生成]"),
         [](const QString &p) { writeBlankScoreFile(p, ScoreFileKind::TwoGrades); }},
        {"by room", byRoomLayout(), u("菜单[成绩]->[按考室导入导出Excel成绩]中的[导出]"),
         [&](const QString &p) { writeScoresByRoom(p, exam(), {u("语文")}); }},
        {"student file", studentLayout(), u("菜单[名单]->[Excel学生信息格式]中的[生成]"),
         [](const QString &p) { writeBlankStudentFile(p); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.layout.blankFileMenu, c.door);
        EXPECT_TRUE(menuHas(c.door));
        const QString path = folder.file(u("%1.xlsx").arg(u(c.what)));
        c.write(path);
        const WorkbookReader book = WorkbookReader::open(path);
        const QString sheet = book.sheetNames().value(0);
        EXPECT_EQ(sheetLayoutProblem(book.sheet(sheet), sheet, c.layout, 1000), QString());
    }
    // The blank file by room of 考试管理 is the plain layout's.
    gDB.exec(u("INSERT INTO tKaoShiBianPai(KaoShiIndex,Year,Xueqi,testt,GradeID,Grade,Cls,Num,KSNum,ID,stName) "
               "VALUES (1,?,?,?,1,1,1,1,1,?,'张三')"),
             {year, xueqi, testt, id});
    const QString blankByRoom = folder.file(u("空表按考室.xlsx"));
    writeBlankByRoom(blankByRoom, exam(), {0}, {u("语文")});
    const WorkbookReader book = WorkbookReader::open(blankByRoom);
    const QString sheet = book.sheetNames().value(0);
    EXPECT_EQ(sheetLayoutProblem(book.sheet(sheet), sheet, plainScoreLayout(), 1000), QString());
    EXPECT_NE(sheetLayoutProblem(book.sheet(sheet), sheet, byRoomLayout(), 1000), QString());
}

// Captions that only word a fixed column otherwise still import.
TEST_F(RefusalTest, OtherWordingsOfTheFixedColumnsStillImport)
{
    addStudent(u("张三"), 1, 1);
    const QString path = writeBook(folder.file(u("班别.xlsx")),
                                   {{u("班别"), u("学号"), u("学籍编号"), u("考号"), u("学生姓名"), u("性别"), V, V,
                                     u("语文")},
                                    {1, 1, V, V, u("张三"), V, V, V, 91}});
    const ImportResult r = plain(path);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("91"));
}

// A mapping that names no subject is refused before anything is written; a
// sheet whose every row is refused adds neither rows nor its new subject.
TEST_F(RefusalTest, AnImportThatWritesNoScoreChangesNothing)
{
    addStudent(u("张三"), 1, 1);
    const QString path = writeBook(folder.file(u("a.xlsx")), {programCaptions({u("天文"), u("语文")}),
                                                             {1, 1, V, V, u("张三"), V, V, V, 90, 80},
                                                             {1, 2, V, V, u("李四"), V, V, V, 91, 81}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    gDB.exec(u("UPDATE tSubsRelation SET SysSubs=NULL"));
    auto before = snapshot();
    EXPECT_EQ(refusal([&] { return importScoresFromExcel(exam(), path, u("成绩"), 1000); }),
              u("科目对应中没有一个列标题对应系统科目，没有可以导入的成绩。请在“系统内的科目”中填写各列对应的科目。"));
    EXPECT_TRUE(snapshot() == before);

    // Every class cell "一班": no row can be written.
    const QString allRefused = writeBook(folder.file(u("b.xlsx")), {programCaptions({u("天文"), u("语文")}),
                                                                   {u("一班"), 1, V, V, u("张三"), V, V, V, 90, 80},
                                                                   {u("一班"), 2, V, V, u("李四"), V, V, V, 91, 81}});
    before = snapshot();
    const ImportResult r = plain(allRefused);
    EXPECT_EQ(r.rowsImported, 0);
    EXPECT_EQ(r.refused.size(), 2u);
    EXPECT_TRUE(snapshot() == before);
    for (const char *table : {"tHSR", "tHSRex", "tABSR", "tte"})
        EXPECT_FALSE(gDB.hasColumn(u(table), u("天文"))) << table;
}

// Emptying the system subject of a row leaves that caption out: stored
// without a word from the engine, shown in the dialog, told in the report.
TEST_F(RefusalTest, AnEmptiedMappingRowLeavesItsCaptionOut)
{
    UiRecorder ui;
    qtApp();
    addStudent(u("张三"), 1, 1);
    const QString path = writeBook(folder.file(u("备注.xlsx")),
                                   {programCaptions({u("语文"), u("天文"), u("备注")}),
                                    {1, 1, V, V, u("张三"), V, V, V, 91, 80, u("好")}});
    storeSubjectMapping(WorkbookReader::open(path), u("成绩"));
    const int subjects = count(u("tsubs"));
    frmImportExcel d;
    d.txtPath->setText(path);
    d.txtSheet->setText(u("成绩"));
    d.CmbXL->setEditText(year);
    d.CmbXueqi->setEditText(xueqi);
    d.CmbTestt->setEditText(testt);
    d.cmbNj->setCurrentIndex(d.cmbNj->findText(grade));
    ASSERT_NE(d.lblNewSubjects, nullptr);
    EXPECT_EQ(d.lblNewSubjects->text(), u("将成为新科目：天文、备注"));

    // Typed as the user empties the cell.
    RecordsetModel &m = *d.grid->model();
    ASSERT_TRUE(m.setData(m.index(2, 1), QString(), Qt::EditRole));
    ASSERT_TRUE(d.grid->commit());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gDB.scalar(u("SELECT SysSubs FROM tSubsRelation WHERE ExcelSubs='备注'")).isNull());
    EXPECT_EQ(d.lblNewSubjects->text(), u("将成为新科目：天文；不导入：备注"));

    d.CmdImport_Click();
    EXPECT_TRUE(ui.last().contains(u("K列“备注”不导入")) && ui.last().contains(u("共导入1行数据")))
        << ui.last().toStdString();
    EXPECT_EQ(count(u("tsubs")), subjects + 1);
    EXPECT_FALSE(gDB.hasColumn(u("tHSR"), u("备注")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("天文")).toString(), u("80"));
}

// A caption named as a column the file holds for something else (书法's
// rank column of a user-defined table) brings no subject, in either
// import, and its column keeps what it held; a new subject beside it comes.
TEST_F(RefusalTest, AColumnTheFileHoldsForSomethingElseIsNoNewSubject)
{
    addStudent(u("张三"), 1, 1);
    addSubFields({u("书法")}, u("tHSR"), false, false);
    for (const char *table : {"tHSR", "tABSR"})
        gDB.addColumn(u(table), FieldDef::of(u("书法排名"), FieldType::Long));
    const QString rank = u("成绩表的字段“书法排名”已属于科目“书法”");

    const QString plainBook = writeBook(folder.file(u("排名.xlsx")), {programCaptions({u("书法排名"), u("天文")}),
                                                                     {1, 1, V, V, u("张三"), V, V, V, 88, 70}});
    const ImportResult r = plain(plainBook);
    EXPECT_EQ(r.rowsImported, 1);
    const QString told = importOmissionsText(r);
    EXPECT_TRUE(told.contains(u("“书法排名”不能增加（") + rank)) << told.toStdString();
    EXPECT_TRUE(scoreField(u("tHSR"), 1, 1, u("书法排名")).isNull());
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("天文")).toString(), u("70"));

    const QString papers = writeBook(folder.file(u("两卷.xlsx")),
                                     {programCaptions({u("书法排名1"), u("书法排名2"), u("心理1"), u("心理2")}),
                                      {1, 1, V, V, u("张三"), V, V, V, 40, 45, 30, 31}});
    storeSubjectMapping(WorkbookReader::open(papers), u("成绩"), twoPaperLayout());
    const ImportResult ab = importABScoresFromExcel(exam(), papers, u("成绩"), 1000);
    EXPECT_EQ(ab.rowsImported, 1);
    const QString abTold = importOmissionsText(ab);
    EXPECT_TRUE(abTold.contains(u("“书法排名”不能作为科目（") + rank)) << abTold.toStdString();
    EXPECT_TRUE(scoreField(u("tABSR"), 1, 1, u("书法排名")).isNull());
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("心理")).toString(), u("61"));

    EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tsubs WHERE Subject=?"), {u("书法排名")}).toInt(), 0);
    for (const char *table : {"tHSRex", "tte"})
        EXPECT_FALSE(gDB.hasColumn(u(table), u("书法排名"))) << table;
    EXPECT_FALSE(gDB.hasColumn(u("tABSR"), u("书法排名1")));
    for (const char *table : {"tHSR", "tABSR"})
        EXPECT_EQ(gDB.tableDef(u(table)).field(u("书法排名"))->type, FieldType::Long) << table;
}

// Captions far to the right are not read past the layout's last column, and
// one import adds at most 20 new subjects.
TEST_F(RefusalTest, AnImportAddsAFewSubjectsAtMost)
{
    addStudent(u("张三"), 1, 1);
    // A two-paper sheet with 5,000 captions.
    Row captions = programCaptions({u("语文1"), u("语文2")}), student{1, 1, V, V, u("张三"), V, V, V, 40, 50};
    for (int i = 0; i < 5000; ++i) {
        captions.push_back(u("科%1%2").arg(i / 2).arg(i % 2 + 1));
        student.push_back(1);
    }
    const QString wide = writeBook(folder.file(u("宽.xlsx")), {captions, student});
    storeSubjectMapping(WorkbookReader::open(wide), u("成绩"), twoPaperLayout());
    EXPECT_EQ(count(u("tSubsRelation")), 240);
    auto before = snapshot();
    const QString said = refusal([&] { return importABScoresFromExcel(exam(), wide, u("成绩"), 1000); });
    EXPECT_TRUE(said.contains(u("一次导入最多增加20个新科目"))) << said.toStdString();
    EXPECT_TRUE(snapshot() == before);

    // Twenty-one new captions of a plain sheet: refused likewise.
    Row plainCaptions = programCaptions({}), plainRow{1, 1, V, V, u("张三"), V, V, V};
    for (int i = 0; i < 21; ++i) {
        plainCaptions.push_back(u("新科%1").arg(QChar(char16_t(0x7532 + i))));
        plainRow.push_back(1);
    }
    const QString many = writeBook(folder.file(u("多.xlsx")), {plainCaptions, plainRow});
    before = snapshot();
    EXPECT_TRUE(refusal([&] { return plain(many); }).contains(u("一次导入最多增加20个新科目")));
    EXPECT_TRUE(snapshot() == before);

    // A paper caption past the last column read is told, not read.
    Row far = programCaptions({u("语文1"), u("语文2")}), farRow{1, 1, V, V, u("张三"), V, V, V, 40, 50};
    far.resize(300, V);
    farRow.resize(300, V);
    far.push_back(u("天文1"));
    farRow.push_back(30);
    const QString farBook = writeBook(folder.file(u("远.xlsx")), {far, farRow});
    storeSubjectMapping(WorkbookReader::open(farBook), u("成绩"), twoPaperLayout());
    const ImportResult r = importABScoresFromExcel(exam(), farBook, u("成绩"), 1000);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_TRUE(importOmissionsText(r).contains(u("KO列“天文1”没有导入"))) << importOmissionsText(r).toStdString();
    EXPECT_FALSE(gDB.hasColumn(u("tABSR"), u("天文1")));
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("90"));
}

// A Boolean or a date cell is no score; a refused caption is told once; long texts are
// cut in the messages.
TEST_F(RefusalTest, CellsThatAreNotScoresAreListedAndLongTextsCut)
{
    const qint64 zhang = addStudent(u("张三"), 1, 1);
    addRow(int(zhang), 1, {{u("num"), 1}, {u("语文"), u("60")}});
    const QString longName = QString(60, QChar(u'长'));
    const QString path = writeBook(folder.file(u("b.xlsx")),
                                   {programCaptions({u("语文"), u("总分"), u("ID"), u("数学"), u("英语")}),
                                    {1, 1, V, V, u("张三"), V, V, V, true, 300, 5, u("1234567890123"),
                                     QDate(2024, 9, 1)},
                                    {1, 2, V, V, longName, V, V, V, 90}});
    const ImportResult r = plain(path);
    EXPECT_EQ(r.rowsImported, 1);
    EXPECT_EQ(scoreField(u("tHSR"), 1, 1, u("语文")).toString(), u("60"));
    const QString report = importReportText(r);
    EXPECT_TRUE(report.contains(u("第2行I列：语文成绩是逻辑值TRUE，不是成绩，没有导入"))) << report.toStdString();
    EXPECT_TRUE(report.contains(u("第2行M列：英语成绩是日期或时间2024-09-01，不是成绩，没有导入"))) << report.toStdString();
    EXPECT_TRUE(scoreField(u("tHSR"), 1, 1, u("英语")).isNull());
    for (const char *caption : {"总分", "ID"})
        EXPECT_EQ(report.split(QLatin1Char('\n')).filter(u(caption)).size(), 1) << caption << report.toStdString();
    EXPECT_TRUE(report.contains(u("姓名“") + QString(40, QChar(u'长')) + u("…”超过50个字符"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QString(41, QChar(u'长'))));
}
