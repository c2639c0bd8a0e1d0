// Writing workbooks: new files, sheets added to existing ones, the target
// path rules and sheet names.

#include "WorkbookFixtures.h"
#include "TestSupport.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookError.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <iterator>
#include <pugixml.hpp>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A score file as the exports write it.
void writeScores(WorkbookWriter &w)
{
    const QStringList captions = {QStringLiteral("班级"), QStringLiteral("编号"), QStringLiteral("学籍号"),
                                  QStringLiteral("准考号"), QStringLiteral("姓名"), QStringLiteral("语文")};
    for (int c = 0; c < captions.size(); ++c)
        w.setCell(1, c + 1, captions[c]);
    w.setCell(2, 1, 3);
    w.setCell(2, 2, 12);
    w.setText(2, 3, QStringLiteral("0012345"));
    w.setText(2, 4, QStringLiteral("20240001"));
    w.setCell(2, 5, QStringLiteral("张三"));
    w.setCell(2, 6, 95.5);
}

// How a cell of a written sheet looks: its font, fill and border elements
// from the style table.
struct CellLook {
    pugi::xml_document sheet, styles;
    pugi::xml_node font, fill, border;

    CellLook(const std::map<QString, QByteArray> &parts, const QString &sheetPart)
    {
        const QByteArray &ws = parts.at(sheetPart);
        const QByteArray &st = parts.at(QStringLiteral("xl/styles.xml"));
        sheet.load_buffer(ws.constData(), size_t(ws.size()));
        styles.load_buffer(st.constData(), size_t(st.size()));
    }
    static pugi::xml_node nth(pugi::xml_node list, const char *child, int n)
    {
        for (pugi::xml_node c : list.children(child)) {
            if (n-- == 0)
                return c;
        }
        return {};
    }
    void of(const char *ref)
    {
        const pugi::xml_node c = sheet.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
        const pugi::xml_node root = styles.child("styleSheet");
        const pugi::xml_node xf = nth(root.child("cellXfs"), "xf", c.attribute("s").as_int());
        font = nth(root.child("fonts"), "font", xf.attribute("fontId").as_int());
        fill = nth(root.child("fills"), "fill", xf.attribute("fillId").as_int());
        border = nth(root.child("borders"), "border", xf.attribute("borderId").as_int());
    }
    std::string side(const char *name) const
    {
        const pugi::xml_node s = border.child(name);
        return std::string(s.attribute("style").as_string()) + "/" + s.child("color").attribute("rgb").as_string();
    }
};

// A limit of the process (RLIMIT_AS, RLIMIT_FSIZE) lowered for the life of
// the object.
class ProcessLimit {
public:
    ProcessLimit(int resource, rlim_t value) : m_resource(resource)
    {
        getrlimit(m_resource, &m_old);
        rlimit cap = m_old;
        cap.rlim_cur = value;
        setrlimit(m_resource, &cap);
    }
    ~ProcessLimit() { setrlimit(m_resource, &m_old); }
    ProcessLimit(const ProcessLimit &) = delete;
    ProcessLimit &operator=(const ProcessLimit &) = delete;

private:
    int m_resource;
    rlimit m_old{};
};

// The address space the process holds now and this many bytes more.
rlim_t addressSpaceAndMore(long long more)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const long long pages = statm.readAll().split(' ').value(0).toLongLong();
    return rlim_t(pages * sysconf(_SC_PAGESIZE) + more);
}

} // namespace

TEST(WriteWorkbook, NewWorkbookReadsBackTyped)
{
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("成绩.xlsx")));
    EXPECT_FALSE(w.extendsExisting());
    EXPECT_EQ(w.addSheet(QStringLiteral("成绩")), QStringLiteral("成绩"));
    writeScores(w);
    w.setCell(3, 1, true);
    w.setCell(3, 2, QDate(2024, 1, 1));
    w.setCell(3, 3, QVariant()); // nothing
    w.setText(3, 4, QString());  // the empty text is no value
    w.setCell(3, 5, QStringLiteral("_x0041_ \x01 <&>")); // kept as written
    w.addSheet();
    w.setNumber(1, 1, 1);
    const QString written = w.save();
    EXPECT_EQ(written, tmp.file(QStringLiteral("成绩.xlsx")));

    const WorkbookReader book = WorkbookReader::open(written);
    EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("成绩"), QStringLiteral("Sheet2")}));
    const Sheet s = book.sheet(0);
    EXPECT_EQ(s.cell(1, 5).text(), QStringLiteral("姓名"));
    EXPECT_TRUE(s.cell(2, 1).isNumber());
    EXPECT_EQ(s.cell(2, 1).number(), 3);
    // Identifiers stay text with their leading zeros.
    EXPECT_TRUE(s.cell(2, 3).isText());
    EXPECT_EQ(s.cell(2, 3).text(), QStringLiteral("0012345"));
    EXPECT_TRUE(s.cell(2, 4).isText());
    EXPECT_EQ(s.cell(2, 6).number(), 95.5);
    EXPECT_TRUE(s.cell(3, 1).isBoolean());
    EXPECT_TRUE(s.cell(3, 1).boolean());
    EXPECT_EQ(s.cell(3, 2).number(), 45292);
    EXPECT_TRUE(s.cell(3, 3).isEmpty());
    EXPECT_TRUE(s.cell(3, 4).isEmpty());
    EXPECT_EQ(s.cell(3, 5).text(), QStringLiteral("_x0041_ \x01 <&>"));
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.colCount(), 6);
}

TEST(WriteWorkbook, FormatsMergesWidthsAndFonts)
{
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("f.xlsx")));
    w.setText(1, 1, QStringLiteral("高三成绩表"));
    w.setFont(1, 1, QStringLiteral("黑体"), 16, true);
    w.setText(1, 2, QStringLiteral("dropped")); // inside the merge
    w.merge(1, 1, 1, 4);
    w.setNumber(2, 1, 123);
    w.setNumberFormat(2, 1, QStringLiteral("0####"));
    w.setBold(2, 2);
    w.setColumnWidth(1, 20);
    const QString path = w.save();

    const Sheet s = WorkbookReader::open(path).sheet(0);
    EXPECT_EQ(s.cell(1, 1).text(), QStringLiteral("高三成绩表"));
    EXPECT_TRUE(s.cell(1, 2).isEmpty());
    EXPECT_EQ(s.cell(2, 1).number(), 123);

    const auto parts = unzipAll(path);
    const QByteArray sheet = parts.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray styles = parts.at(QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:D1\"/>"));
    EXPECT_TRUE(sheet.contains("width=\"20.7109375\""));
    EXPECT_TRUE(styles.contains("formatCode=\"0####\""));
    EXPECT_TRUE(styles.contains("<name val=\"黑体\"/>"));
    EXPECT_TRUE(styles.contains("<b/>"));
}

TEST(WriteWorkbook, OverlappingMergesRefused)
{
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("m.xlsx")));
    w.merge(1, 1, 2, 2);
    EXPECT_THROW(w.merge(2, 2, 3, 3), WorkbookError);
    w.merge(3, 1, 3, 2);
}

// The target follows the file name's own suffix, never a dot elsewhere.
TEST(WriteWorkbook, TargetPathRules)
{
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {
        {"/d/成绩.xlsx", "/d/成绩.xlsx"},
        {"/d/成绩.XLSX", "/d/成绩.XLSX"},
        {"/d/成绩.xls", "/d/成绩.xlsx"},     // .xls cannot be written
        {"/d/成绩.XLS", "/d/成绩.xlsx"},
        {"/d/成绩", "/d/成绩.xlsx"},         // no suffix
        {"/d/成绩.", "/d/成绩.xlsx"},
        {"/d/成绩.csv", "/d/成绩.csv.xlsx"}, // a suffix we do not write
        {"/d/2024.1/成绩", "/d/2024.1/成绩.xlsx"},
        {"/d/a.xls/成绩", "/d/a.xls/成绩.xlsx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workbookTargetPath(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

// An .xls target stays as it is; the workbook goes to an .xlsx beside it.
TEST(WriteWorkbook, ExistingXlsGetsXlsxBeside)
{
    TempFolder tmp;
    const QString xls = tmp.file(QStringLiteral("成绩.xls"));
    BiffWriter b;
    b.addSheet(QStringLiteral("旧表"));
    writeOle2(xls, {{QStringLiteral("Workbook"), b.stream()}});
    const QByteArray before = readFile(xls);

    WorkbookWriter w(xls);
    EXPECT_EQ(w.targetPath(), tmp.file(QStringLiteral("成绩.xlsx")));
    writeScores(w);
    EXPECT_EQ(w.save(), tmp.file(QStringLiteral("成绩.xlsx")));
    EXPECT_EQ(readFile(xls), before);
    EXPECT_EQ(WorkbookReader::open(tmp.file(QStringLiteral("成绩.xlsx"))).sheet(0).cell(2, 5).text(),
              QStringLiteral("张三"));
}

// Adding a sheet to an existing workbook changes the sheet list, its
// relationships and the content types, adds the sheet's part, and leaves
// every other part exactly as it was; the style table changes only when a
// new cell needs a style.
TEST(WriteWorkbook, AddedSheetLeavesOtherPartsUntouched)
{
    for (bool styled : {false, true}) {
        SCOPED_TRACE(styled);
        TempFolder tmp;
        const QString path = tmp.file(QStringLiteral("book.xlsx"));
        {
            WorkbookWriter first(path);
            first.addSheet(QStringLiteral("成绩"));
            writeScores(first);
            first.setNumberFormat(2, 6, QStringLiteral("0.0"));
            first.merge(5, 1, 5, 3);
            first.addSheet(QStringLiteral("名单"));
            first.setText(1, 1, QStringLiteral("张三"));
            first.save();
        }
        const auto before = unzipAll(path);

        WorkbookWriter w(path);
        EXPECT_TRUE(w.extendsExisting());
        EXPECT_EQ(w.existingSheetNames(), QStringList({QStringLiteral("成绩"), QStringLiteral("名单")}));
        EXPECT_EQ(w.addSheet(QStringLiteral("成绩")), QStringLiteral("成绩 (2)"));
        writeScores(w);
        if (styled) {
            w.setNumberFormat(2, 4, QStringLiteral("0####"));
            w.setBold(1, 1);
            CellStyle centred;
            centred.hAlign = CellStyle::HAlign::Center;
            centred.vAlign = CellStyle::VAlign::Center;
            centred.wrap = true;
            centred.setBorders();
            w.setStyle(3, 1, centred);
        }
        w.merge(4, 1, 4, 3);
        w.setColumnWidth(5, 12);
        EXPECT_EQ(w.addSheet(), QStringLiteral("Sheet4"));
        EXPECT_EQ(w.save(), path);

        const auto after = unzipAll(path);
        QStringList changed = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                               QStringLiteral("xl/_rels/workbook.xml.rels")};
        if (styled)
            changed.append(QStringLiteral("xl/styles.xml"));
        for (const auto &[name, data] : before) {
            if (changed.contains(name))
                EXPECT_NE(after.at(name), data) << name.toStdString();
            else
                EXPECT_EQ(after.at(name), data) << name.toStdString();
        }
        EXPECT_EQ(after.size(), before.size() + 2);
        EXPECT_EQ(after.count(QStringLiteral("xl/worksheets/sheet3.xml")), 1u);
        EXPECT_EQ(after.count(QStringLiteral("xl/worksheets/sheet4.xml")), 1u);

        const WorkbookReader book = WorkbookReader::open(path);
        EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("成绩"), QStringLiteral("名单"),
                                                  QStringLiteral("成绩 (2)"), QStringLiteral("Sheet4")}));
        const Sheet added = book.sheet(2);
        EXPECT_EQ(added.cell(2, 3).text(), QStringLiteral("0012345"));
        EXPECT_EQ(added.cell(2, 6).number(), 95.5);
        EXPECT_EQ(book.sheet(0).cell(2, 5).text(), QStringLiteral("张三"));
        if (styled) {
            const QByteArray styles = after.at(QStringLiteral("xl/styles.xml"));
            EXPECT_TRUE(styles.contains("formatCode=\"0####\""));
            EXPECT_TRUE(styles.contains("formatCode=\"0.0\"")); // the old format is still there
        }
    }
}

// Other producers' packages: prefixed elements, another relationship prefix,
// the workbook in another folder.
TEST(WriteWorkbook, AddsToPackagesOfOtherProducers)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("other.xlsx"));
    writeZip(path, variedPackageEntries());
    WorkbookWriter w(path);
    // The chart sheet's name is taken too.
    EXPECT_EQ(w.existingSheetNames(),
              QStringList({QStringLiteral("第二"), QStringLiteral("图表"), QStringLiteral("第一")}));
    EXPECT_EQ(w.addSheet(QStringLiteral("图表")), QStringLiteral("图表 (2)"));
    w.setText(1, 1, QStringLiteral("新"));
    w.setBold(1, 1); // a style table is created: the package had none
    w.save();

    const WorkbookReader book = WorkbookReader::open(path);
    EXPECT_EQ(book.sheetNames(),
              QStringList({QStringLiteral("第二"), QStringLiteral("第一"), QStringLiteral("图表 (2)")}));
    EXPECT_EQ(book.sheet(1).cell(1, 1).text(), QStringLiteral("甲"));
    EXPECT_EQ(book.sheet(2).cell(1, 1).text(), QStringLiteral("新"));
    const auto parts = unzipAll(path);
    EXPECT_TRUE(parts.at(QStringLiteral("book/main.xml")).contains("<x:sheet name=\"图表 (2)\" sheetId=\"4\" rel:id=\""));
    EXPECT_TRUE(parts.at(QStringLiteral("[Content_Types].xml")).contains("PartName=\"/book/styles.xml\""));
    EXPECT_EQ(parts.count(QStringLiteral("book/worksheets/sheet1.xml")), 1u);
    // The workbook opens on the sheet added (the chart sheet counts).
    const QByteArray main = parts.at(QStringLiteral("book/main.xml"));
    EXPECT_TRUE(main.contains("<x:bookViews>")) << main.constData();
    EXPECT_TRUE(main.contains("<x:workbookView activeTab=\"3\"")) << main.constData();
}

TEST(WriteWorkbook, AFileOpenInASpreadsheetProgramIsLeftAlone)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("成绩.xlsx"));
    {
        WorkbookWriter w(path);
        w.setText(1, 1, QStringLiteral("旧"));
        w.save();
    }
    const QByteArray before = readFile(path);
    for (const QString &lock : {QStringLiteral(".~lock.成绩.xlsx#"), QStringLiteral("~$成绩.xlsx")}) {
        QFile::copy(path, tmp.file(lock));
        WorkbookWriter w(path);
        w.setText(1, 1, QStringLiteral("新"));
        try {
            w.save();
            FAIL() << lock.toStdString();
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.cause().contains(QStringLiteral("已被其他程序"))) << e.message().toStdString();
        }
        QFile::remove(tmp.file(lock));
        EXPECT_EQ(readFile(path), before);
    }
    EXPECT_TRUE(fileHeldBy(path).isEmpty());
}

TEST(WriteWorkbook, SheetNames)
{
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("n.xlsx")));
    const char *refused[] = {" ", "a:b", "a/b", "a\\b", "a?b", "a*b", "[a]", "'a", "a'", "history",
                             "1234567890123456789012345678901x"};
    for (const char *name : refused)
        EXPECT_THROW(w.addSheet(QString::fromUtf8(name)), WorkbookError) << name;
    EXPECT_EQ(w.addSheet(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一")),
              QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"));
    // A clash is made unique within 31 characters.
    EXPECT_EQ(w.addSheet(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一")),
              QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七 (2)"));
    EXPECT_EQ(w.addSheet(QStringLiteral("Sheet")), QStringLiteral("Sheet"));
    EXPECT_EQ(w.addSheet(QStringLiteral("SHEET")), QStringLiteral("SHEET (2)"));
    EXPECT_EQ(w.addSheet(), QStringLiteral("Sheet5"));
    try {
        w.addSheet(QStringLiteral("a/b"));
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法写入Excel文件“%1”：工作表名称“a/b”中不能有以下字符：: \\ / ? * [ ]")
                                   .arg(tmp.file(QStringLiteral("n.xlsx"))));
    }
}

// A target that exists but is no workbook is never overwritten, unless the
// user agreed to replace that file as it stands.
TEST(WriteWorkbook, RefusesToReplaceWhatItCannotExtend)
{
    TempFolder tmp;
    const struct {
        const char *name;
        QByteArray content;
        const char *cause;
    } cases[] = {
        {"text.xlsx", "班级,姓名\n3,张三\n", "不是Excel工作簿"},
        {"empty.xlsx", "", "文件是空的"},
        {"cut.xlsx", "PK\x03\x04\x14\x00\x00\x00", "压缩包不完整"},
    };
    for (const auto &c : cases) {
        const QString path = tmp.file(QString::fromUtf8(c.name));
        writeFile(path, c.content);
        try {
            WorkbookWriter w(path);
            w.save();
            ADD_FAILURE() << c.name;
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法写入Excel文件“%1”：").arg(path))) << e.what();
            EXPECT_TRUE(e.cause().contains(QString::fromUtf8(c.cause))) << e.what();
        }
        EXPECT_EQ(readFile(path), c.content);
        // A yes given for the file before it changed counts for nothing.
        agreeToReplace(path);
        writeFile(path, c.content + "\n");
        EXPECT_THROW(WorkbookWriter{path}, WorkbookError) << c.name;
        agreeToReplace(path);
        WorkbookWriter w(path);
        EXPECT_FALSE(w.extendsExisting()) << c.name;
        w.setText(1, 1, QStringLiteral("新"));
        EXPECT_EQ(w.save(), path);
        const WorkbookReader book = WorkbookReader::open(path);
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Sheet1")}) << c.name;
        EXPECT_EQ(book.sheet(0).cell(1, 1).text(), QStringLiteral("新")) << c.name;
        // The yes is used up.
        writeFile(path, c.content);
        EXPECT_THROW(WorkbookWriter{path}, WorkbookError) << c.name;
    }
}

TEST(WriteWorkbook, MissingFolder)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("无此文件夹/a.xlsx"));
    WorkbookWriter w(path);
    w.setText(1, 1, QStringLiteral("x"));
    try {
        w.save();
        FAIL();
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法写入Excel文件“%1”：文件夹不存在").arg(path));
    }
}

TEST(WriteWorkbook, ReadOnlyTargetKept)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("ro.xlsx"));
    WorkbookWriter(path).save();
    QFile::setPermissions(path, QFile::ReadOwner);
    if (QFileInfo(path).isWritable())
        GTEST_SKIP() << "the user running the tests may write any file";
    const QByteArray before = readFile(path);
    WorkbookWriter again(path);
    EXPECT_THROW(again.save(), WorkbookError);
    EXPECT_EQ(readFile(path), before);
}

// A grade's worth of rows many times over: read in one pass.
TEST(WriteWorkbook, HundredThousandRows)
{
    TempFolder tmp;
    const int rows = 100000;
    WorkbookWriter w(tmp.file(QStringLiteral("big.xlsx")));
    for (int r = 1; r <= rows; ++r) {
        w.setNumber(r, 1, r % 60 + 1);
        w.setNumber(r, 2, r % 50 + 1);
        w.setText(r, 3, QStringLiteral("%1").arg(r, 8, 10, QLatin1Char('0')));
        w.setText(r, 4, QStringLiteral("学生%1").arg(r));
        w.setText(r, 5, r % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        for (int c = 6; c <= 10; ++c)
            w.setNumber(r, c, (r * c) % 150 + 0.5);
    }
    const QString path = w.save();

    const Sheet s = WorkbookReader::open(path).sheet(0);
    EXPECT_EQ(s.rowCount(), rows);
    EXPECT_EQ(s.colCount(), 10);
    EXPECT_EQ(s.cellCount(), qsizetype(rows) * 10);
    EXPECT_EQ(s.cell(rows, 3).text(), QStringLiteral("00100000"));
    EXPECT_EQ(s.cell(54321, 4).text(), QStringLiteral("学生54321"));
    EXPECT_EQ(s.cell(777, 10).number(), (777 * 10) % 150 + 0.5);
}

// A text holding NUL is written whole, in a new workbook and in a sheet
// added to one; it never ends at the NUL.
TEST(WriteWorkbook, TextWithNulWrittenWhole)
{
    TempFolder tmp;
    const QString text = QStringLiteral("甲") + QChar(0) + QStringLiteral("乙\x01丙");
    const QString path = tmp.file(QStringLiteral("nul.xlsx"));
    for (int round = 0; round < 2; ++round) { // a new file, then a sheet added to it
        WorkbookWriter w(path);
        EXPECT_EQ(w.extendsExisting(), round == 1);
        w.addSheet(QStringLiteral("S%1").arg(round));
        w.setText(1, 1, text);
        w.setText(1, 2, QString(QChar(0)));
        w.save();
    }
    const WorkbookReader book = WorkbookReader::open(path);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Sheet s = book.sheet(i);
        EXPECT_EQ(s.cell(1, 1).text(), text);
        EXPECT_EQ(s.cell(1, 2).text(), QString(QChar(0)));
    }
}

// Every kind of text reads back as it was written: plain names, spaces at
// either end (also the full-width one), line breaks, the characters XML
// escapes, characters beyond the basic plane and look-alikes of the
// package's own escapes.
TEST(WriteWorkbook, TextsReadBackAsWritten)
{
    const QStringList texts = {
        QStringLiteral("张三"),
        QStringLiteral(" 前后有空格 "),
        QStringLiteral("\u3000全角空格开头"),
        QStringLiteral("两行\n文字"),
        QStringLiteral("回车\r\n换行"),
        QStringLiteral("制表\t符"),
        QStringLiteral("a&b<c>\"d\"'e'"),
        QStringLiteral("扩展区\U00020000字和😀"),
        QStringLiteral("下划线_x与_x0041_"),
        QStringLiteral("控制\x1f字符和\uFFFE"),
        QStringLiteral("Zhang San 95.5"),
    };
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("texts.xlsx"));
    for (int round = 0; round < 2; ++round) { // a new file, then a sheet added to it
        WorkbookWriter w(path);
        w.addSheet(QStringLiteral("S%1").arg(round));
        for (int i = 0; i < texts.size(); ++i)
            w.setText(i + 1, 1, texts[i]);
        w.save();
    }
    const WorkbookReader book = WorkbookReader::open(path);
    for (int sheet = 0; sheet < 2; ++sheet) {
        const Sheet s = book.sheet(sheet);
        for (int i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i].toStdString());
            EXPECT_EQ(s.cell(i + 1, 1).text(), texts[i]);
        }
    }
}

// Per-side borders and their colours, fills, font colour and lines, row
// heights and the page set-up, the same in a new workbook and in a sheet
// added to one.
TEST(WriteWorkbook, BordersFillsRowHeightsAndPageSetUp)
{
    using Style = CellBorder::Style;
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("look.xlsx"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new workbook" : "added sheet");
        WorkbookWriter w(path);
        w.addSheet(QStringLiteral("S%1").arg(round));
        CellStyle look;
        look.fontName = QStringLiteral("宋体");
        look.fontSize = 10.5;
        look.fontColor = 0xCC0000;
        look.underline = true;
        look.strikeout = true;
        look.fillColor = 0xFFEE00;
        look.top = {Style::Thick, 0xFF0000};
        look.bottom = {Style::Dotted, {}};
        look.right = {Style::MediumDashed, 0x0000FF};
        w.setText(1, 1, QStringLiteral("标题"));
        w.setStyle(1, 1, look);
        CellStyle blackFill;
        blackFill.fillColor = 0x000000;
        blackFill.setBorders();
        w.setStyle(2, 2, blackFill); // a blank cell that only looks
        w.setRowHeight(2, 30);
        w.setRowHeight(5, 12.75); // a row without cells
        SheetPageSetup page;
        page.paperSize = 8;
        page.orientation = SheetPageSetup::Orientation::Landscape;
        page.setMarginsCm(2, 2, 1.5, 1.5);
        page.fitToPages = true;
        page.fitWidth = 1;
        page.fitHeight = 0;
        w.setPageSetup(page);
        w.save();

        const auto parts = unzipAll(path);
        CellLook cell(parts, QStringLiteral("xl/worksheets/sheet%1.xml").arg(round + 1));
        cell.of("A1");
        EXPECT_STREQ(cell.font.child("color").attribute("rgb").as_string(), "FFCC0000");
        EXPECT_TRUE(cell.font.child("u"));
        EXPECT_TRUE(cell.font.child("strike"));
        EXPECT_STREQ(cell.font.child("name").attribute("val").as_string(), "宋体");
        EXPECT_STREQ(cell.fill.child("patternFill").attribute("patternType").as_string(), "solid");
        EXPECT_STREQ(cell.fill.child("patternFill").child("fgColor").attribute("rgb").as_string(), "FFFFEE00");
        EXPECT_EQ(cell.side("top"), "thick/FFFF0000");
        EXPECT_EQ(cell.side("bottom"), "dotted/");
        EXPECT_EQ(cell.side("left"), "/");
        EXPECT_EQ(cell.side("right"), "mediumDashed/FF0000FF");
        cell.of("B2");
        EXPECT_STREQ(cell.fill.child("patternFill").child("fgColor").attribute("rgb").as_string(), "FF000000");
        for (const char *s : {"top", "bottom", "left", "right"})
            EXPECT_EQ(cell.side(s).substr(0, 5), "thin/") << s;

        const pugi::xml_node ws = cell.sheet.child("worksheet");
        EXPECT_DOUBLE_EQ(ws.select_node("sheetData/row[@r='2']").node().attribute("ht").as_double(), 30);
        EXPECT_DOUBLE_EQ(ws.select_node("sheetData/row[@r='5']").node().attribute("ht").as_double(), 12.75);
        EXPECT_TRUE(ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").as_bool());
        const pugi::xml_node setup = ws.child("pageSetup");
        EXPECT_EQ(setup.attribute("paperSize").as_int(), 8);
        EXPECT_STREQ(setup.attribute("orientation").as_string(), "landscape");
        EXPECT_EQ(setup.attribute("fitToWidth").as_int(1), 1);
        EXPECT_EQ(setup.attribute("fitToHeight").as_int(1), 0);
        const pugi::xml_node margins = ws.child("pageMargins");
        EXPECT_NEAR(margins.attribute("left").as_double(), 2 / 2.54, 1e-9);
        EXPECT_NEAR(margins.attribute("bottom").as_double(), 1.5 / 2.54, 1e-9);
    }
    const WorkbookReader book = WorkbookReader::open(path);
    EXPECT_EQ(book.sheetNames(), QStringList({QStringLiteral("S0"), QStringLiteral("S1")}));
    EXPECT_EQ(book.sheet(1).cell(1, 1).text(), QStringLiteral("标题"));
}

// An export replaces whatever was at exactly the path it was given.
TEST(WriteWorkbook, ReplaceWritesANewWorkbookAtThePathGiven)
{
    TempFolder tmp;
    const QString book = tmp.file(QStringLiteral("旧.xlsx"));
    {
        WorkbookWriter old(book);
        old.addSheet(QStringLiteral("旧表"));
        old.setText(1, 1, QStringLiteral("旧"));
        old.save();
    }
    const QString text = tmp.file(QStringLiteral("报表"));
    writeFile(text, "not a workbook");
    for (const QString &path : {book, text}) {
        WorkbookWriter w(path, WorkbookTarget::Replace);
        EXPECT_EQ(w.targetPath(), path);
        EXPECT_FALSE(w.extendsExisting());
        w.addSheet(QStringLiteral("新表"));
        w.setText(1, 1, QStringLiteral("新"));
        EXPECT_EQ(w.save(), path);
        const WorkbookReader r = WorkbookReader::open(path);
        EXPECT_EQ(r.sheetNames(), QStringList{QStringLiteral("新表")});
        EXPECT_EQ(r.sheet(0).cell(1, 1).text(), QStringLiteral("新"));
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Cells far apart (a staggered page: every text on a row and column of its
// own) cost memory by the cell, not by the rectangle they span.
TEST(WriteWorkbook, ScatteredCellsAreWrittenWithoutFillingTheRectangle)
{
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("diagonal.xlsx")));
    const int n = 16000;
    for (int i = n; i >= 1; i -= 2) // right to left as well
        w.setNumber(i, i, i);
    for (int i = 1; i <= n; i += 2)
        w.setNumber(i, i, i);
    const Sheet s = WorkbookReader::open(w.save()).sheet(0);
    EXPECT_EQ(s.cellCount(), n);
    EXPECT_EQ(s.cell(n, n).number(), n);
    EXPECT_EQ(s.cell(7777, 7777).number(), 7777);
    EXPECT_TRUE(s.cell(7777, 7778).isEmpty());
}

// Dates are the serials the spreadsheets count: they leave room for a 29
// February 1900 that never was, so a day before 1900-03-01 stands one lower
// than a plain count from 1899-12-30 and 1900-01-01 is 1. A date before 1900
// has no serial and goes as its text. Each serial reads back as its date, in
// a written cell and in an ISO cell of another producer.
TEST(WriteWorkbook, DatesAreTheSpreadsheetsSerials)
{
    struct Case {
        QDateTime at;
        double serial;
    };
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    const Case cases[] = {
        {day(1900, 1, 1), 1},     {day(1900, 1, 2), 2},
        {day(1900, 2, 28), 59},   {QDateTime(QDate(1900, 2, 28), QTime(12, 0)), 59.5},
        {day(1900, 3, 1), 61},    {day(1900, 12, 31), 366},
        {day(2024, 5, 6), 45418},
    };
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("dates.xlsx")));
    int row = 0;
    for (const Case &c : cases) {
        ++row;
        w.setCell(row, 1, c.at.time() == QTime(0, 0) ? QVariant(c.at.date()) : QVariant(c.at));
    }
    w.setCell(row + 1, 1, QDate(1899, 12, 31));
    w.setCell(row + 2, 1, QDateTime(QDate(1899, 12, 31), QTime(23, 0)));
    const Sheet s = WorkbookReader::open(w.save()).sheet(0);
    row = 0;
    for (const Case &c : cases) {
        ++row;
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(s.cell(row, 1).isDate());
        EXPECT_EQ(s.cell(row, 1).number(), c.serial);
        EXPECT_EQ(dateOfSerial(c.serial), c.at);
    }
    EXPECT_EQ(s.cell(row + 1, 1).text(), QStringLiteral("1899-12-31"));
    EXPECT_EQ(s.cell(row + 2, 1).text(), QStringLiteral("1899-12-31 23:00:00"));
    // The day only the serials have reads as the last day of February; a
    // time of day alone keeps its time.
    EXPECT_EQ(dateOfSerial(60), day(1900, 2, 28));
    EXPECT_EQ(dateOfSerial(0.5), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));

    const QString iso = tmp.file(QStringLiteral("iso.xlsx"));
    writeZip(iso, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>1900-01-01</v></c>"
                                                     "<c r=\"B1\" t=\"d\"><v>1900-03-01</v></c>"
                                                     "<c r=\"C1\" t=\"d\"><v>1899-12-31</v></c></row>"}}));
    const Sheet read = WorkbookReader::open(iso).sheet(0);
    EXPECT_EQ(read.cell(1, 1).number(), 1);
    EXPECT_EQ(read.cell(1, 2).number(), 61);
    EXPECT_EQ(read.cell(1, 3).text(), QStringLiteral("1899-12-31"));
}

// One font record for each different font: the styles that share a font
// point at the same record, and each cell shows the font it was given.
TEST(WriteWorkbook, EqualFontsShareOneRecord)
{
    struct Font {
        const char *name;
        double size;
        bool bold;
    };
    const Font fonts[] = {{"宋体", 12, false}, {"宋体", 12, true},  {"黑体", 16, true},
                          {"宋体", 9, false},  {"楷体", 12, false}, {"Calibri", 11, false}};
    TempFolder tmp;
    WorkbookWriter w(tmp.file(QStringLiteral("fonts.xlsx")));
    // Many cells of each font, with other differences (alignment, borders)
    // that make styles of their own.
    for (int r = 1; r <= 30; ++r) {
        const Font &f = fonts[size_t(r) % std::size(fonts)];
        CellStyle st;
        st.fontName = QString::fromUtf8(f.name);
        st.fontSize = f.size;
        st.bold = f.bold;
        st.hAlign = r % 3 ? CellStyle::HAlign::Center : CellStyle::HAlign::Right;
        if (r % 2)
            st.top.style = CellBorder::Style::Thin;
        w.setText(r, 1, QStringLiteral("甲%1").arg(r));
        w.setStyle(r, 1, st);
    }
    const QString path = w.save();
    CellLook look(unzipAll(path), QStringLiteral("xl/worksheets/sheet1.xml"));
    // The default font serves the cells that ask for it (Calibri 11); five
    // more for the others.
    EXPECT_EQ(look.styles.child("styleSheet").child("fonts").attribute("count").as_int(), 6);
    int records = 0;
    for (pugi::xml_node f : look.styles.child("styleSheet").child("fonts").children("font")) {
        (void)f;
        ++records;
    }
    EXPECT_EQ(records, 6);
    for (int r = 1; r <= 30; ++r) {
        const Font &f = fonts[size_t(r) % std::size(fonts)];
        const std::string ref = "A" + std::to_string(r);
        SCOPED_TRACE(ref);
        look.of(ref.c_str());
        EXPECT_STREQ(look.font.child("name").attribute("val").as_string(), f.name);
        EXPECT_EQ(look.font.child("sz").attribute("val").as_double(), f.size);
        EXPECT_EQ(bool(look.font.child("b")), f.bold);
    }
}

// A sheet of a million rows in one column is as many cells as 52,429 rows
// of twenty: its text is sized by the cells, not by a kilobyte a row, and
// it saves where the memory holds the cells.
TEST(WriteWorkbook, MillionRowsInOneColumnSave)
{
    TempFolder tmp;
    const int rows = 1048576;
    WorkbookWriter w(tmp.file(QStringLiteral("tall.xlsx")));
    for (int r = 1; r <= rows; ++r)
        w.setNumber(r, 1, r % 150);
    QString path;
    {
        // Room for the cells and their text several times over, far from a
        // gigabyte.
        const ProcessLimit cap(RLIMIT_AS, addressSpaceAndMore(512LL << 20));
        path = w.save();
    }
    const Sheet s = WorkbookReader::open(path).sheet(0);
    EXPECT_EQ(s.rowCount(), rows);
    EXPECT_EQ(s.colCount(), 1);
    EXPECT_EQ(s.cell(rows, 1).number(), rows % 150);
}

// A file the disk cannot take whole is reported in the user's words: the
// system's English cause stays in the log, and no half file is left.
TEST(WriteWorkbook, FileTooLargeForTheDiskSaidInChinese)
{
    TempFolder tmp;
    const QString target = tmp.file(QStringLiteral("成绩.xlsx"));
    WorkbookWriter w(target);
    for (int r = 1; r <= 4000; ++r)
        w.setText(r, 1, QStringLiteral("学生%1的评语").arg(r * 7919));
    // A write past the limit fails with EFBIG once the signal is ignored.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    try {
        const ProcessLimit cap(RLIMIT_FSIZE, 16 * 1024);
        w.save();
        ADD_FAILURE() << "saved";
    } catch (const WorkbookError &e) {
        const QString said = e.message();
        EXPECT_TRUE(said.contains(QStringLiteral("文件太大"))) << e.what();
        QString words = said;
        words.remove(QDir::toNativeSeparators(target)).remove(QStringLiteral("Excel"));
        EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << e.what();
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}
