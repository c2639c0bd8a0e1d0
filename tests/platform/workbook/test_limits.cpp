// Workbooks made to exhaust memory or time: each is refused with a message
// that names the file and the limit it went past, long before it could
// take gigabytes. The files are made here; zip packs their repetitions into
// a few hundred kilobytes, as the hostile files did.

#include "WorkbookFixtures.h"
#include "TestSupport.h"
#include "platform/workbook/WorkbookLimits.h"
#include "platform/workbook/WorkbookReader.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace WorkbookLimits;

const QByteArray kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The package of xlsxEntries() with its workbook part replaced.
ZipEntries withWorkbook(const QByteArray &workbook)
{
    ZipEntries parts = xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}});
    for (auto &[name, data] : parts)
        if (name == "xl/workbook.xml")
            data = workbook;
    return parts;
}

QByteArray workbookXml(const QByteArray &inside)
{
    return "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheets>" + inside + "</sheets></workbook>";
}

// One sheet whose A1 uses the first of the given shared strings.
ZipEntries withSharedStrings(const QByteArray &strings)
{
    return xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}, strings);
}

void expectRefused(const QString &path, const QString &cause)
{
    SCOPED_TRACE(path.toStdString());
    try {
        const WorkbookReader book = WorkbookReader::open(path);
        for (int i = 0; i < book.sheetNames().size(); ++i)
            book.sheet(i);
        ADD_FAILURE() << "read without error";
    } catch (const WorkbookError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
        EXPECT_TRUE(e.cause().contains(cause)) << e.what();
        EXPECT_TRUE(e.cause().contains(QStringLiteral("超出了本程序读取Excel文件的限度"))) << e.what();
    }
}

} // namespace

TEST(WorkbookLimits, HostilePackagesAreRefusedNamingTheLimit)
{
    TempFolder tmp;
    const QByteArray sheetEntry = "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>";
    const struct {
        const char *name;
        std::function<ZipEntries()> parts;
        QString cause;
    } cases[] = {
        // Millions of empty elements in the workbook part: within its size,
        // past its elements.
        {"elements.xlsx", [&] { return withWorkbook(workbookXml(sheetEntry + QByteArray("<a/>").repeated(2000000))); },
         QStringLiteral("“xl/workbook.xml”中的XML元素超过%1").arg(countText(kTreePartElements))},
        // More of them than its size allows.
        {"big.xlsx", [&] { return withWorkbook(workbookXml(sheetEntry + QByteArray("<a/>").repeated(5000000))); },
         QStringLiteral("“xl/workbook.xml”解压后超过%1").arg(bytesText(kTreePartBytes))},
        {"sheets.xlsx", [&] { return withWorkbook(workbookXml(sheetEntry.repeated(kSheets + 1))); },
         QStringLiteral("工作表超过%1").arg(countText(kSheets))},
        // One shared string larger than a piece of a part may be (the
        // 1 GB string of the hostile file, smaller).
        {"string.xlsx",
         [&] { return withSharedStrings("<si><t>" + QByteArray(2 * kPieceBytes, 'x') + "</t></si>"); },
         QStringLiteral("“xl/sharedStrings.xml”中的一行或一个字符串超过%1").arg(bytesText(kPieceBytes))},
        // Strings of a size each, past the length of all together.
        {"strings.xlsx",
         [&] {
             const QByteArray one = "<si><t>" + QByteArray(4 << 20, 'x') + "</t></si>";
             return withSharedStrings(one.repeated(int(kSharedTextChars / (4 << 20)) + 1));
         },
         QStringLiteral("共享字符串的总长度超过%1字符").arg(countText(kSharedTextChars))},
        // Texts a sheet holds itself count as shared ones do.
        {"texts.xlsx",
         [&] {
             const QByteArray cell = "<c t=\"inlineStr\"><is><t>" + QByteArray(1 << 20, 'x') + "</t></is></c>";
             return xlsxEntries({{QStringLiteral("S"), ("<row>" + cell + "</row>").repeated(int(kSheetTextChars >> 20) + 1)}});
         },
         QStringLiteral("工作表“S”中文字的总长度超过%1字符").arg(countText(kSheetTextChars))},
        // A sheet row longer than a piece.
        {"row.xlsx",
         [&] {
             return xlsxEntries({{QStringLiteral("S"), "<row r=\"1\">" + QByteArray("<x/>").repeated(kPieceBytes / 2) +
                                                           "</row>"}});
         },
         QStringLiteral("“xl/worksheets/sheet1.xml”中的一行或一个字符串超过%1").arg(bytesText(kPieceBytes))},
    };
    for (const auto &c : cases) {
        const QString path = tmp.file(QString::fromUtf8(c.name));
        writeZip(path, c.parts());
        EXPECT_LT(readFile(path).size(), 1 << 20) << c.name; // a small file, as the hostile ones were
        expectRefused(path, c.cause);
    }
}

TEST(WorkbookLimits, XlsSharedStringsAreCounted)
{
    BiffWriter w;
    w.addSheet(QStringLiteral("S"));
    w.setSst(std::vector<SstString>(size_t(kSharedStrings) + 1, SstString(QStringLiteral("x"))));
    w.labelSst(0, 1, 1, 0);
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("sst.xls"));
    writeOle2(path, {{QStringLiteral("Workbook"), w.stream()}});
    expectRefused(path, QStringLiteral("共享字符串超过%1").arg(countText(kSharedStrings)));
}

TEST(WorkbookLimits, MessagesGiveTheLimitsInWords)
{
    EXPECT_EQ(bytesText(qint64(16) << 20), QStringLiteral("16 MB"));
    EXPECT_EQ(bytesText(qint64(1) << 30), QStringLiteral("1 GB"));
    EXPECT_EQ(countText(1000000), QStringLiteral("100万个"));
    EXPECT_EQ(countText(4096), QStringLiteral("4096个"));
}
