#include "OfficeConversion.h"
#include "ShellFixture.h"
#include "WriteRightsSupport.h"
#include "shell/Users.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"
#include "shell/SettingsWorkbooks.h"

#include <QFileInfo>

// Cells and fields in failures.
void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << (v.isValid() ? v.toString().toStdString() : std::string("(empty)"));
}

namespace {

const QString kYear = QStringLiteral("2030~2031学年");
const QString kGrade = QStringLiteral("高一年"); // code 5
const QVariant V;                               // an empty cell

using Rows = std::vector<QVariantList>;

// A workbook of one sheet "Sheet1" with rows from row 1.
QString writeBook(const QString &path, const Rows &rows, const QString &sheet = QStringLiteral("Sheet1"))
{
    WorkbookWriter book(path, WorkbookTarget::Replace);
    book.addSheet(sheet);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            book.setCell(int(r) + 1, c + 1, rows[r][c]);
    return book.save();
}

// The cells of a sheet, row by row up to its last column; empty cells are
// invalid values, numbers doubles, texts QStrings.
Rows readBook(const QString &path, const QString &sheet)
{
    const Sheet s = WorkbookReader::open(path).sheet(sheet);
    Rows out;
    for (int r = 1; r <= s.rowCount(); ++r) {
        QVariantList row;
        for (int c = 1; c <= s.colCount(); ++c)
            row << s.cell(r, c).toVariant();
        out.push_back(row);
    }
    return out;
}

struct WorkbookTest : ShellFixture {
    UiRecorder ui{UiRecorder::Strict};

    void SetUp() override
    {
        ShellFixture::SetUp();
        openDatabase();
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = builtinUserName();
    }
    Rows rows(const QString &sql, const QVariantList &params = {})
    {
        Rows out;
        for (const QVariantList &r : gDB.rows(sql, params))
            out.push_back(r);
        return out;
    }
    void addLimit(const QString &year, int gcode, const QString &subject, int subcode, QVariantList values)
    {
        gDB.exec(u("INSERT INTO tsubdim(Year,Grade,Subject,Subcode,Maxs,Es,liang,Jige,lowS,discount) "
                   "VALUES(?,?,?,?,?,?,?,?,?,?)"),
                 QVariantList{year, gcode, subject, subcode} + values);
    }
    Rows limits(int gcode = 5)
    {
        return rows(u("SELECT Subject,Subcode,Maxs,Es,liang,Jige,lowS,discount,Year FROM tsubdim "
                      "WHERE Grade=? AND Year=? ORDER BY Subcode, rowid"),
                    {gcode, kYear});
    }
    void addTeacher(const QString &year, int gcode, int cls, const QString &head, const QString &chinese,
                    const QString &maths)
    {
        gDB.exec(u("INSERT INTO tte(Year,Grade,cls,班主任,语文,数学) VALUES(?,?,?,?,?,?)"),
                 {year, gcode, cls, head, chinese, maths});
    }
    Rows teachers(int gcode = 5)
    {
        return rows(u("SELECT cls,Year,班主任,语文,数学,英语 FROM tte WHERE Grade=? ORDER BY cls, rowid"), {gcode});
    }
    QStringList names()
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(u("SELECT Tname FROM testt ORDER BY rowid")))
            out << r[0].toString();
        return out;
    }
    Rows rooms()
    {
        return rows(u("SELECT [index],KaoShiName,KaoShiPaiLie,KaoShiDiDian,Grade,Year,Xueqi,testt,blnUse "
                      "FROM tKaoShiCanShu ORDER BY rowid"));
    }
};

} // namespace

// ---------------------------------------------------------------- subject limits

TEST_F(WorkbookTest, SubjectLimitsTravelAndComeBackByPosition)
{
    addLimit(kYear, 5, u("总分"), -1, {750, 675, 600, 450, 150, 1});
    addLimit(kYear, 5, u("语文"), 2, {150, 135, 120, 90, 30, 0.9});
    addLimit(kYear, 5, u("数学"), 3, {120, 108.5, V, 72, 24, 1.2}); // one line empty
    addLimit(kYear, 6, u("英语"), 1, {100, 90, 80, 60, 20, 1});     // another grade

    const QString file = folder.file(u("limits.xlsx"));
    ui.answers = {MsgResult::Yes};
    EXPECT_EQ(exportSubDimToExcel(file, kYear, kGrade), file);
    EXPECT_EQ(ui.texts(), list({"成功导出成绩!您现在打开Excel文件么?"}));
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui.shownFiles, QStringList{file});

    // Numbers stay numbers in their shortest form, an empty field an empty cell.
    const QString sheet = WorkbookReader::open(file).sheetNames().value(0);
    const Rows cells = readBook(file, sheet);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0], (QVariantList{u("科目"), u("满分"), u("优秀"), u("良好"), u("及格"), u("低分"), u("计入系数")}));
    EXPECT_EQ(cells[1], (QVariantList{u("总分"), 750.0, 675.0, 600.0, 450.0, 150.0, 1.0}));
    EXPECT_EQ(cells[2], (QVariantList{u("语文"), 150.0, 135.0, 120.0, 90.0, 30.0, 0.9}));
    EXPECT_EQ(cells[3], (QVariantList{u("数学"), 120.0, 108.5, V, 72.0, 24.0, 1.2}));

    // Back with a gap between the sheet rows: the sheet row numbers the subjects.
    writeBook(folder.file(u("gap.xlsx")), {cells[0], cells[1], {}, cells[2], cells[3]});
    const auto result = importSubDimFromExcel(kYear, kGrade, folder.file(u("gap.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rowsImported, 3);
    EXPECT_EQ(limits(), (Rows{{u("总分"), 1, 750.0, 675.0, 600.0, 450.0, 150.0, 1.0, kYear},
                              {u("语文"), 3, 150.0, 135.0, 120.0, 90.0, 30.0, double(0.9f), kYear},
                              {u("数学"), 4, 120.0, 108.5, V, 72.0, 24.0, double(1.2f), kYear}}));
    EXPECT_EQ(limits(6).size(), 1u); // the other grade untouched
}

TEST_F(WorkbookTest, SubjectLimitsRefuseASheetWithACellTheyCannotTake)
{
    addLimit(kYear, 5, u("语文"), 2, {150, 135, 120, 90, 30, 1});
    const Rows before = limits();
    writeBook(folder.file(u("bad.xlsx")),
              {{u("科目"), u("满分")},
               {u("数学"), u("120"), u(" 108 ")}, // texts that read as numbers are taken
               {u("物理"), u("满分一百")},
               {u("化学名称很长很长很长很长很长很长很长很长很"), 100}});
    EXPECT_FALSE(importSubDimFromExcel(kYear, kGrade, folder.file(u("bad.xlsx")), u("Sheet1")));
    EXPECT_EQ(ui.texts(), QStringList{u("工作表“Sheet1”中有以下数据不能导入，[科目定义表]没有导入，数据库中原有的数据保持不变：\n"
                                        "第3行B列：“满分一百”不是数字\n"
                                        "第4行A列：“化学名称很长很长很长很长很长很长很长很长…”超过20个字")});
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(limits(), before);
}

// A subject typed with blanks around it, half- or full-width, is the
// subject; a name of blanks alone is no name, and its row is listed.
TEST_F(WorkbookTest, SubjectLimitNamesAreReadWithoutTheBlanksAroundThem)
{
    writeBook(folder.file(u("blanks.xlsx")),
              {{u("科目"), u("满分")},
               {u(" 语文 "), 150},
               {u("\u3000数学\u3000"), 120},
               {u("\t英语 \u3000"), 100},
               {u("   "), 90},
               {u(" 化学名称很长很长很长很长很长很长很长很 "), 100}}); // 20 characters inside
    const auto result = importSubDimFromExcel(kYear, kGrade, folder.file(u("blanks.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result) << ui.texts().join(u("\n")).toStdString();
    EXPECT_EQ(result->rowsImported, 4);
    Rows names;
    for (const QVariantList &r : limits())
        names.push_back(r.mid(0, 3));
    EXPECT_EQ(names, (Rows{{u("语文"), 1, 150.0},
                           {u("数学"), 2, 120.0},
                           {u("英语"), 3, 100.0},
                           {u("化学名称很长很长很长很长很长很长很长很"), 5, 100.0}}));
    ASSERT_EQ(result->refused.size(), 1u);
    EXPECT_EQ(importProblemText(result->refused[0]), u("第5行：A列为空，这一行没有导入"));

    // A teacher sheet's caption likewise names its subject.
    writeBook(folder.file(u("teachers.xlsx")), {{u("班级"), u("班主任"), u(" 语文\u3000")}, {1, u("陈红"), u("李明")}});
    ASSERT_TRUE(importTeFromExcel(kYear, kGrade, folder.file(u("teachers.xlsx")), u("Sheet1")));
    EXPECT_EQ(teachers(), (Rows{{1, kYear, u("陈红"), u("李明"), V, V}}));
}

// A teacher of 语文 stores 语文's limits from a sheet: the sheet's rows of
// other subjects, 总分's among them, are named and not imported, and the
// stored rows of those subjects stay as they were, also where the sheet
// lacks them.
TEST_F(WorkbookTest, SubjectLimitsOfTheUsersSubjectsAreStoredAndTheOthersKept)
{
    addLimit(kYear, 5, u("总分"), -1, {750, 675, 600, 450, 150, 1});
    addLimit(kYear, 5, u("政治"), 2, {100, 90, 80, 60, 20, 1});
    addLimit(kYear, 5, u("语文"), 3, {150, 135, 120, 90, 30, 1});
    addLimit(kYear, 5, u("数学"), 4, {150, 135, 120, 90, 30, 1});
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+语文"));
    const QVariantList caption{u("科目"), u("满分"), u("优秀"), u("良好"), u("及格"), u("低分"), u("计入系数")};
    const auto table = [&] {
        return rows(u("SELECT rowid,Subject,Subcode,Maxs,Es,liang,Jige,lowS,discount FROM tsubdim ORDER BY rowid"));
    };
    const auto without = [](Rows all, const QString &subject) {
        std::erase_if(all, [&](const QVariantList &r) { return r[1].toString() == subject; });
        return all;
    };
    const QString outside = u("用户--李老师的权限不够，请与系统管理员联系!（%1不在其权限之内）");
    const struct {
        const char *file;
        Rows sheet;
        QStringList listed; // the report's lines of rows not imported
    } cases[] = {
        {"chinese.xlsx", {caption, {u("语文"), 120, 108, 96, 72, 24, 0.8}}, {}},
        {"all.xlsx",
         {caption,
          {u("总分"), 700, 600, 500, 400, 100, 1},
          {u("语文"), 120, 108, 96, 72, 24, 0.8},
          {u("政治"), 50, 45, 40, 30, 10, 1}},
         {u("第2行：") + outside.arg(u("总分")), u("第4行：") + outside.arg(u("政治"))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Rows before = table();
        writeBook(folder.file(u(c.file)), c.sheet);
        const auto result = importSubDimFromExcel(kYear, kGrade, folder.file(u(c.file)), u("Sheet1"));
        ASSERT_TRUE(result) << ui.texts().join(u("\n")).toStdString();
        EXPECT_EQ(result->rowsImported, 1);
        const QString report = importReportText(*result);
        for (const QString &line : c.listed)
            EXPECT_TRUE(report.contains(line)) << report.toStdString();
        const Rows after = table();
        // The other subjects' rows as they were, rowids and all.
        EXPECT_EQ(without(after, u("语文")), without(before, u("语文")));
        const Rows chinese = rows(u("SELECT Subcode,Maxs,Es,liang,Jige,lowS,discount FROM tsubdim WHERE Subject='语文' "
                                    "AND Grade=5 AND Year=?"),
                                  {kYear});
        // Its place in the list as stored, whatever its sheet row: not
        // 政治's place beside it.
        EXPECT_EQ(chinese, (Rows{{3, 120.0, 108.0, 96.0, 72.0, 24.0, double(0.8f)}}));
    }
    // A subject new to the grade takes the next free place.
    {
        const AsAdministrator admin;
        gDB.exec(u("DELETE FROM tsubdim WHERE Subject='语文'"));
    }
    ASSERT_TRUE(importSubDimFromExcel(kYear, kGrade, folder.file(u("chinese.xlsx")), u("Sheet1")));
    EXPECT_EQ(gDB.scalar(u("SELECT Subcode FROM tsubdim WHERE Subject='语文'")).toInt(), 5);

    // Another grade's limits are refused whole.
    ui.messages.clear();
    const QByteArray before = databaseHash();
    EXPECT_FALSE(importSubDimFromExcel(kYear, u("初一年"), folder.file(u("chinese.xlsx")), u("Sheet1")));
    EXPECT_EQ(ui.texts(),
              QStringList{outside.arg(u("初一年")) + u("\r\n[科目定义表]没有导入，数据库中原有的数据保持不变。")});
    EXPECT_EQ(databaseHash(), before);
}

// ---------------------------------------------------------------- teachers

TEST_F(WorkbookTest, TeachersComeBackByCaptionWhateverTheColumnOrder)
{
    addTeacher(kYear, 5, 2, u("王芳"), u("李明"), u("赵强"));
    addTeacher(kYear, 5, 1, u("陈红"), V.toString(), u("赵强"));
    const QString file = folder.file(u("teachers.xlsx"));
    ui.answers = {MsgResult::No};
    exportTeToExcel(file, kYear, kGrade);
    EXPECT_TRUE(ui.shownFiles.isEmpty());
    const Rows cells = readBook(file, WorkbookReader::open(file).sheetNames().value(0));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].mid(0, 5), (QVariantList{u("班级"), u("班主任"), u("政治"), u("语文"), u("数学")}));
    EXPECT_EQ(cells[1].mid(0, 5), (QVariantList{1.0, u("陈红"), V, V, u("赵强")}));
    EXPECT_EQ(cells[2].mid(0, 5), (QVariantList{2.0, u("王芳"), V, u("李明"), u("赵强")}));

    // Reordered columns, a remarks column, a caption that is no teacher's field.
    writeBook(folder.file(u("edited.xlsx")),
              {{u("班级"), u("班主任"), u("数学"), u("备注"), u("语文"), u("Year"), u("英语")},
               {1, u("陈红"), u("赵强"), u("新来的"), V, u("2000"), 7},
               {u("2"), u("王芳"), u("赵强"), V, u("李明"), V, V},
               {u("3班"), u("周敏"), V, V, u("这位老师的名字实在是太长了放不进二十个字的字段"), V, V}});
    const auto result = importTeFromExcel(kYear, kGrade, folder.file(u("edited.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(teachers(), (Rows{{0, kYear, u("周敏"), V, V, V},
                                {1, kYear, u("陈红"), V, u("赵强"), u("7")},
                                {2, kYear, u("王芳"), u("李明"), u("赵强"), V}}));
    EXPECT_EQ(importReportText(*result),
              u("请注意：\nD列的标题“备注”不是科目，这一列没有导入。\nF列的标题“Year”不是科目，这一列没有导入。\n\n"
                "共导入3行数据。\n以下2个单元格没有导入：\n"
                "第4行A列：班级“3班”不是数字，这一行以班级0保存，不会在名单中显示\n"
                "第4行E列：语文老师“这位老师的名字实在是太长了放不进二十个字…”超过20个字，没有导入"));
}

TEST_F(WorkbookTest, AnExportWithoutRowsWritesAndSaysNothing)
{
    const QString file = folder.file(u("none.xlsx"));
    EXPECT_TRUE(exportTeToExcel(file, kYear, kGrade).isEmpty());
    EXPECT_TRUE(exportSubDimToExcel(file, kYear, u("没有的年级")).isEmpty());
    EXPECT_TRUE(exportKaoShiCanShuToExcel(file, kYear, u("上学期"), u("期中考")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(ui.messages.empty());
}

// ---------------------------------------------------------------- exam types

TEST_F(WorkbookTest, ExamTypesComeBackInOrderAndRowsPastTheLastAreTold)
{
    const QStringList before = names();
    const QString file = folder.file(u("types.xlsx"));
    ui.answers = {MsgResult::No};
    exportTesttToExcel(file);
    EXPECT_EQ(ui.texts(), list({"成功的导出考试类型表！您要现在打开Excel文件吗?"}));

    Rows edited = readBook(file, WorkbookReader::open(file).sheetNames().value(0));
    std::reverse(edited.begin() + 1, edited.end());
    edited.resize(151);
    edited.push_back({u("第152行的考试")}); // past the last row
    edited[5] = {2025};                     // a number becomes its text
    writeBook(folder.file(u("edited.xlsx")), edited);
    const auto result = importTesttFromExcel(folder.file(u("edited.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    QStringList expected = before;
    std::reverse(expected.begin(), expected.end());
    expected[4] = u("2025");
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(result->unread, list({"工作表第152行还有数据，在最大行数150之后，没有读取，也没有导入。"}));

    // A name too long for the field refuses the sheet; the list stays.
    writeBook(folder.file(u("long.xlsx")), {{u("考试类型")}, {u("期中")}, {u("一个名字超过二十个字的考试类型名称很长很长很长")}});
    EXPECT_FALSE(importTesttFromExcel(folder.file(u("long.xlsx")), u("Sheet1")));
    EXPECT_TRUE(ui.last().endsWith(u("第3行A列：“一个名字超过二十个字的考试类型名称很长很…”超过20个字")));
    EXPECT_EQ(names(), expected);

    // A sheet without names empties the list, as asked.
    writeBook(folder.file(u("empty.xlsx")), {{u("考试类型")}});
    EXPECT_TRUE(importTesttFromExcel(folder.file(u("empty.xlsx")), u("Sheet1")));
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(WorkbookTest, AnXlsWrittenByTheOfficeProgramImports)
{
    // Made once with LibreOffice: 考试类型 in A1, 月考 (text) in A2, 2024
    // (a number) in A3, an empty A4, =A2&"一" (a formula) in A5.
    const QString xls = QStringLiteral(TALLYRA_SHELL_FIXTURES "/考试类型.xls");
    ASSERT_TRUE(QFileInfo::exists(xls));
    const auto result = importTesttFromExcel(xls, WorkbookReader::open(xls).sheetNames().value(0));
    ASSERT_TRUE(result);
    EXPECT_EQ(names(), list({"月考", "2024", "月考一"}));
}

// ---------------------------------------------------------------- exam rooms

TEST_F(WorkbookTest, RoomsOfEveryGradeTravelAndBadCellsAreListed)
{
    const QString xq = u("上学期"), tt = u("期中考");
    auto addRoom = [&](int index, const QString &name, int gcode, const QString &year) {
        gDB.exec(u("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,KaoShiDiDian,Grade,Year,Xueqi,testt,blnUse) "
                   "VALUES(?,?,?,?,?,?,?,?,1)"),
                 {index, name, u("6,6,8"), u("教学楼") + name, gcode, year, xq, tt});
    };
    addRoom(2, u("第2考室"), 6, kYear);
    addRoom(1, u("第1考室"), 5, kYear);
    addRoom(9, u("去年的"), 5, u("2023~2024学年"));
    const QString file = folder.file(u("rooms.xlsx"));
    ui.answers = {MsgResult::No};
    exportKaoShiCanShuToExcel(file, kYear, xq, tt);
    const Rows cells = readBook(file, WorkbookReader::open(file).sheetNames().value(0));
    EXPECT_EQ(cells, (Rows{{u("考室编号"), u("考室名称"), u("考室排列"), u("考室地点"), u("年级")},
                           {1.0, u("第1考室"), u("6,6,8"), u("教学楼第1考室"), u("高一年")},
                           {2.0, u("第2考室"), u("6,6,8"), u("教学楼第2考室"), u("高二年")}}));

    // The sheet replaces every room of the exam: a row it cannot take (no
    // number, a number already given, a layout with no desks) refuses it
    // whole, each row named, and the database stays as it was.
    const QByteArray before = databaseHash();
    Rows edited = cells;
    edited.push_back({u("十"), u("第十考室"), V, V, u("高五年")});
    edited.push_back({2, u("又一个2"), V, V, V});
    edited.push_back({3, V, u("0,8"), V, V});
    writeBook(folder.file(u("edited.xlsx")), edited);
    EXPECT_FALSE(importKaoShiCanShuFromExcel(kYear, xq, tt, folder.file(u("edited.xlsx")), u("Sheet1")));
    EXPECT_EQ(ui.last(),
              u("工作表“Sheet1”中有以下数据不能导入，[考室参数表]没有导入，数据库中原有的数据保持不变：\n"
                "第4行A列：考室编号“十”不是数字\n"
                "第5行A列：考室编号2与第3行相同，一个考室只能导入一次\n"
                "第6行C列：考室排列“0,8”中的“0”不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)"));
    EXPECT_EQ(databaseHash(), before);

    // What the import lets pass is stored and listed: a grade tGrade lacks
    // gives code 0, a row without a number counts not at all.
    ui.messages.clear();
    edited = cells;
    edited.push_back({3, u("第3考室"), V, V, u("高五年")});
    edited.push_back({V, u("没有编号"), V, V, V});
    writeBook(folder.file(u("edited.xlsx")), edited);
    const auto result = importKaoShiCanShuFromExcel(kYear, xq, tt, folder.file(u("edited.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(rooms(), (Rows{{9, u("去年的"), u("6,6,8"), u("教学楼去年的"), 5, u("2023~2024学年"), xq, tt, 1},
                             {1, u("第1考室"), u("6,6,8"), u("教学楼第1考室"), 5, kYear, xq, tt, 0},
                             {2, u("第2考室"), u("6,6,8"), u("教学楼第2考室"), 6, kYear, xq, tt, 0},
                             {3, u("第3考室"), V, V, 0, kYear, xq, tt, 0}}));
    EXPECT_EQ(result->rowsImported, 3);
    QStringList lines;
    for (const ImportProblem &p : result->refused)
        lines << importProblemText(p);
    for (const ImportProblem &p : result->skipped)
        lines << importProblemText(p);
    EXPECT_EQ(lines, list({"第5行：A列为空，这一行没有导入", "第4行E列：年级“高五年”不存在，这一行以年级代码0保存"}));
}

// ---------------------------------------------------------------- files

TEST_F(WorkbookTest, AnExistingWorkbookKeepsItsSheetsAndAnXlsTargetGetsAnXlsxBeside)
{
    const QString book = writeBook(folder.file(u("book.xlsx")), {{u("别动")}}, u("我的表"));
    const QByteArray xls = "not touched";
    writeFile(folder.file(u("old.xls")), xls);
    ui.answers = {MsgResult::No, MsgResult::No};
    exportTesttToExcel(book);
    const QString written = exportTesttToExcel(folder.file(u("old.xls")));

    const WorkbookReader reader = WorkbookReader::open(book);
    ASSERT_EQ(reader.sheetNames().size(), 2);
    EXPECT_EQ(reader.sheetNames()[0], u("我的表"));
    EXPECT_EQ(reader.sheet(0).cell(1, 1).text(), u("别动"));
    EXPECT_EQ(reader.sheet(1).cell(1, 1).text(), u("考试类型"));

    EXPECT_EQ(written, folder.file(u("old.xlsx")));
    EXPECT_EQ(readFile(folder.file(u("old.xls"))), xls);
    EXPECT_EQ(ui.texts()[1], u("不能写入“%1”这种格式的文件，数据已保存为“%2”。").arg(folder.file(u("old.xls")), written));
}

TEST_F(WorkbookTest, AFileThatCannotBeReadIsToldAndKeepsTheRows)
{
    const QStringList before = names();
    writeFile(folder.file(u("broken.xlsx")), "PK garbage");
    EXPECT_FALSE(importTesttFromExcel(folder.file(u("broken.xlsx")), u("Sheet1")));
    EXPECT_TRUE(ui.last().startsWith(u("无法读取Excel文件")));
    EXPECT_EQ(names(), before);
}

TEST_F(WorkbookTest, TheOfficeProgramReadsTheExportsWithTheirText)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice not installed";
    addLimit(kYear, 5, u("语文"), 2, {150, 135, 120, 90, 30, 0.9});
    addTeacher(kYear, 5, 1, u("陈红"), u(""), u("赵强")); // an empty text: an empty cell
    ui.answers = {MsgResult::No, MsgResult::No};
    const QString limits = exportSubDimToExcel(folder.file(u("限.xlsx")), kYear, kGrade);
    const QString teachers = exportTeToExcel(folder.file(u("师.xlsx")), kYear, kGrade);
    QString log;
    const QStringList csv = convertWithOffice({limits, teachers}, kOfficeCsv, folder.path(), &log);
    ASSERT_EQ(csv.size(), 2) << log.toStdString();
    EXPECT_EQ(QString::fromUtf8(readFile(csv[0])),
              u("\"科目\",\"满分\",\"优秀\",\"良好\",\"及格\",\"低分\",\"计入系数\"\n\"语文\",150,135,120,90,30,0.9\n"));
    EXPECT_TRUE(QString::fromUtf8(readFile(csv[1]))
                    .startsWith(u("\"班级\",\"班主任\",\"政治\",\"语文\",\"数学\"")));
    EXPECT_TRUE(QString::fromUtf8(readFile(csv[1])).contains(u("\n1,\"陈红\",,,\"赵强\",")));
}

TEST_F(WorkbookTest, AnEmptySheetKeepsTheRowsAndARowWithoutItsKeyIsListed)
{
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("赵强"));
    const Rows before = teachers();
    writeBook(folder.file(u("empty.xlsx")), {{u("班级"), u("班主任")}, {V, u("没有班级的人")}});
    EXPECT_FALSE(importTeFromExcel(kYear, kGrade, folder.file(u("empty.xlsx")), u("Sheet1")));
    EXPECT_EQ(ui.last(), u("工作表“Sheet1”的A列第2行起没有数据，[教师班主任定义表]没有导入，数据库中原有的数据保持不变。"));
    EXPECT_EQ(teachers(), before);

    writeBook(folder.file(u("one.xlsx")), {{u("班级"), u("班主任")}, {V, u("没有班级的人")}, {2, u("王芳")}});
    const auto result = importTeFromExcel(kYear, kGrade, folder.file(u("one.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->refused.size(), 1u);
    EXPECT_EQ(importProblemText(result->refused[0]), u("第2行：A列为空，这一行没有导入"));
    EXPECT_EQ(teachers(), (Rows{{2, kYear, u("王芳"), V, V, V}}));
}

TEST_F(WorkbookTest, ASubjectWithoutATeacherColumnYetIsExportedEmpty)
{
    // Added in this run: its column in tte comes when the program closes.
    gDB.exec(u("INSERT INTO tsubs(Subject,iVisible,isNew) VALUES('书法',1,1)"));
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("赵强"));
    const QString file = folder.file(u("teachers.xlsx"));
    ui.answers = {MsgResult::No};
    EXPECT_EQ(exportTeToExcel(file, kYear, kGrade), file);
    const Rows cells = readBook(file, WorkbookReader::open(file).sheetNames().value(0));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].last(), u("书法"));
    EXPECT_FALSE(cells[1].last().isValid()); // nothing under it
}

// ---------------------------------------------------------------- rights

TEST_F(WorkbookTest, TeachersOfClassesOutsideTheRightsStayAsTheyWere)
{
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("赵强"));
    addTeacher(kYear, 5, 3, u("周敏"), u("王芳"), u("赵强"));
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+班2班+语文"));
    const Rows header = {{u("班级"), u("班主任"), u("语文")}};
    writeBook(folder.file(u("mine.xlsx")), {header[0], {1, u("新班主任"), u("新老师")}, {3, u("别人"), u("别人")}});
    writeBook(folder.file(u("theirs.xlsx")), {header[0], {3, u("别人"), u("别人")}});
    const QString outside = u("用户--李老师的权限不够，请与系统管理员联系!（%1不在其权限之内）");

    // Another grade, or a sheet only of classes outside the rights: refused,
    // nothing written.
    struct Case {
        const char *grade, *file;
        QString told;
    } const refused[] = {
        {"初一年", "mine.xlsx", outside.arg(u("初一年"))},
        {"高一年", "theirs.xlsx",
         outside.arg(u("3班")) + u("\r\n[教师班主任定义表]没有导入，数据库中原有的数据保持不变。")},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.file);
        const QByteArray before = databaseHash();
        ui.messages.clear();
        EXPECT_FALSE(importTeFromExcel(kYear, u(c.grade), folder.file(u(c.file)), u("Sheet1")));
        EXPECT_EQ(ui.texts(), QStringList{c.told});
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }

    // Class 1 is replaced but for its 数学 teacher; class 3's row of the
    // sheet is listed, its stored row kept.
    const auto result = importTeFromExcel(kYear, kGrade, folder.file(u("mine.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rowsImported, 1);
    EXPECT_EQ(teachers(), (Rows{{1, kYear, u("新班主任"), u("新老师"), u("赵强"), V},
                                {3, kYear, u("周敏"), u("王芳"), u("赵强"), V}}));
    EXPECT_TRUE(importReportText(*result).contains(u("第3行：") + outside.arg(u("3班"))))
        << importReportText(*result).toStdString();
}

// A teacher of 语文 replaces the 语文 teachers and head teachers of their
// classes: the sheet's teachers of other subjects are named and not
// imported, and the stored ones stay, also in a class the sheet lacks.
TEST_F(WorkbookTest, TeachersOfSubjectsOutsideTheRightsStayAsTheyWere)
{
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("赵强"));
    addTeacher(kYear, 5, 2, u("孙丽"), u("钱多"), u("吴用"));
    addTeacher(kYear, 5, 3, u("周敏"), u("王芳"), u("赵强"));
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+班2班+语文"));
    writeBook(folder.file(u("subjects.xlsx")),
              {{u("班级"), u("班主任"), u("语文"), u("数学")}, {1, u("新班主任"), u("新老师"), u("别人")}});
    const auto result = importTeFromExcel(kYear, kGrade, folder.file(u("subjects.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result);
    EXPECT_EQ(teachers(), (Rows{{1, kYear, u("新班主任"), u("新老师"), u("赵强"), V},
                                {2, kYear, V, V, u("吴用"), V},
                                {3, kYear, u("周敏"), u("王芳"), u("赵强"), V}}));
    EXPECT_TRUE(importReportText(*result).contains(
        u("用户--李老师的权限不够，请与系统管理员联系!（数学不在其权限之内），这些科目的教师没有导入。")))
        << importReportText(*result).toStdString();
    EXPECT_EQ(result->rowsImported, 1);

    // The same sheet holding the stored 数学 teacher says nothing of 数学.
    writeBook(folder.file(u("same.xlsx")),
              {{u("班级"), u("班主任"), u("语文"), u("数学")}, {1, u("新班主任"), u("新老师"), u("赵强")}});
    const auto again = importTeFromExcel(kYear, kGrade, folder.file(u("same.xlsx")), u("Sheet1"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(importReportText(*again).contains(u("数学"))) << importReportText(*again).toStdString();
    EXPECT_EQ(teachers()[0], (QVariantList{1, kYear, u("新班主任"), u("新老师"), u("赵强"), V}));
}

// A class stored twice, each row holding a 数学 teacher: both rows take
// the sheet's teachers of the user's subjects and keep their 数学 teacher.
TEST_F(WorkbookTest, EveryStoredRowOfAClassKeepsItsTeacherOfASubjectOutside)
{
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("赵强"));
    addTeacher(kYear, 5, 1, u("陈红"), u("李明"), u("吴用"));
    loginWithRights(u("李老师"), u("*42*+高一年+班1班+班2班+语文"));
    writeBook(folder.file(u("twice.xlsx")), {{u("班级"), u("班主任"), u("语文")}, {1, u("新班主任"), u("新老师")}});
    const auto result = importTeFromExcel(kYear, kGrade, folder.file(u("twice.xlsx")), u("Sheet1"));
    ASSERT_TRUE(result) << ui.texts().join(u("\n")).toStdString();
    EXPECT_EQ(teachers(), (Rows{{1, kYear, u("新班主任"), u("新老师"), u("赵强"), V},
                                {1, kYear, u("新班主任"), u("新老师"), u("吴用"), V}}));

    // A sheet holding the class twice (as the export of those two rows
    // does): the second row is new and copies no 数学 teacher into it.
    writeBook(folder.file(u("two.xlsx")), {{u("班级"), u("班主任"), u("语文"), u("数学")},
                                           {1, u("甲"), u("乙"), u("赵强")},
                                           {1, u("丙"), u("丁"), u("吴用")},
                                           {1, u("戊"), u("己"), u("别人")}});
    const auto two = importTeFromExcel(kYear, kGrade, folder.file(u("two.xlsx")), u("Sheet1"));
    ASSERT_TRUE(two) << ui.texts().join(u("\n")).toStdString();
    EXPECT_EQ(teachers(), (Rows{{1, kYear, u("甲"), u("乙"), u("赵强"), V},
                                {1, kYear, u("甲"), u("乙"), u("吴用"), V},
                                {1, kYear, u("丙"), u("丁"), V, V},
                                {1, kYear, u("戊"), u("己"), V, V}}));
    EXPECT_TRUE(importReportText(*two).contains(u("数学不在其权限之内"))) << importReportText(*two).toStdString();
}
