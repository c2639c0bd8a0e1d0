// Files that are no readable workbook: each gives a WorkbookError that
// names the file and the cause, never a crash, a hang or an empty sheet.

#include "WorkbookFixtures.h"
#include "TestSupport.h"
#include "platform/workbook/WorkbookReader.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QDir>
#include <QRandomGenerator>

#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

// Gives a stream with a string table and 300 rows of cells, so a cut or changed byte can hit
// either. Row i + 1 holds text "学生i" in column 1 and i * 1.5 in column 2: i = 4 gives row 5 with
// "学生4" and 6. Rows and columns count from 1, string indexes from 0.
QByteArray smallXls()
{
    BiffWriter w;
    w.addSheet(QStringLiteral("成绩"));
    std::vector<SstString> strings;
    for (int i = 0; i < 300; ++i)
        strings.push_back({QStringLiteral("学生%1").arg(i)});
    // At most 200 bytes a record, so the table runs over many CONTINUE records and damage can also
    // land on their joins.
    w.setSst(strings, 200);
    for (int i = 0; i < 300; ++i) {
        w.labelSst(0, i + 1, 1, quint32(i));
        w.number(0, i + 1, 2, i * 1.5);
    }
    return w.stream();
}

// Reads everything; the outcome is a workbook or a WorkbookError.
void readAll(const QString &path)
{
    // Only WorkbookError is caught: another exception type escapes to the calling test and fails
    // it.
    try {
        const WorkbookReader book = WorkbookReader::open(path);
        for (int i = 0; i < book.sheetNames().size(); ++i) {
            const Sheet s = book.sheet(i);
            // 50 rows are enough to use the cells and keep the many calls from
            // TruncatedOrCorruptedAnywhere quick.
            for (int r = 1; r <= std::min(s.rowCount(), 50); ++r)
                s.cell(r, 1).text();
        }
    } catch (const WorkbookError &) {
    }
}

} // namespace

TEST(DamagedFiles, EachGivesItsCause)
{
    TempFolder tmp;
    const QString xlsPath = tmp.file(QStringLiteral("good.xls"));
    writeOle2(xlsPath, {{QStringLiteral("Workbook"), smallXls()}});
    const QByteArray xls = readFile(xlsPath);
    const QString xlsxPath = tmp.file(QStringLiteral("good.xlsx"));
    writeZip(xlsxPath, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}}));
    const QByteArray xlsx = readFile(xlsxPath);

    const QString stream1 = tmp.file(QStringLiteral("cutstream.xls"));
    // The container is whole here and only the stream inside ends early, unlike half.xls, where
    // the container itself is cut. 300 strings take about 3600 bytes in the table alone, so 3000
    // bytes end before the cell records.
    writeOle2(stream1, {{QStringLiteral("Workbook"), smallXls().left(3000)}});
    const QString encrypted = tmp.file(QStringLiteral("pass.xls"));
    {
        BiffWriter w;
        w.addSheet(QStringLiteral("S"));
        w.setEncrypted();
        writeOle2(encrypted, {{QStringLiteral("Workbook"), w.stream()}});
    }
    const QString encryptedXlsx = tmp.file(QStringLiteral("pass.xlsx"));
    // A password-protected .xlsx is an OLE2 file with these two streams, not a zip. The contents
    // are filler, so the stream names must be enough to tell it.
    writeOle2(encryptedXlsx, {{QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04')},
                              {QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x07')}});
    const QString doc = tmp.file(QStringLiteral("letter.xls"));
    // A sound OLE2 container, but with neither a "Workbook" nor a "Book" stream.
    writeOle2(doc, {{QStringLiteral("WordDocument"), QByteArray(5000, '\x01')}});
    const QString docx = tmp.file(QStringLiteral("letter.xlsx"));
    // A well-formed package whose main part is a Word document, so being a zip with relationships
    // must not be enough to pass as a workbook.
    writeZip(docx, {{"[Content_Types].xml", "<Types/>"},
                    {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                    {"word/document.xml", "<w:document xmlns:w=\"x\"/>"}});
    const QString zip = tmp.file(QStringLiteral("photos.xlsx"));
    writeZip(zip, {{"a.txt", "hello"}});
    const QString badXml = tmp.file(QStringLiteral("badxml.xlsx"));
    // The </c> is missing, so </row> meets an open cell element.
    writeZip(badXml, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"}}));
    const QString badRef = tmp.file(QStringLiteral("badref.xlsx"));
    // ZZZZ would be column 475254, far past XFD (16384), the last one a sheet can have.
    writeZip(badRef, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>"}}));
    const QString old = tmp.file(QStringLiteral("old.xls"));
    writeOle2(old, {{QStringLiteral("Workbook"), biffRecord(0x0409, QByteArray(6, '\0'))}});

    // Writes the bytes and returns the path, so the table below can create its files while it is
    // being initialised.
    auto file = [&](const char *name, const QByteArray &bytes) {
        const QString p = tmp.file(QString::fromUtf8(name));
        writeFile(p, bytes);
        return p;
    };
    // Each cause is a fragment that the error's cause must contain, not the whole text. Cuts go
    // from three bytes of the OLE2 signature (tiny.xls) over the 512-byte header (head.xls) to
    // half a file.
    const struct {
        QString path;
        const char *cause;
    } cases[] = {
        {tmp.file(QStringLiteral("无此文件.xlsx")), "文件不存在"},
        {tmp.path(), "这是一个文件夹"},
        {file("empty.xlsx", ""), "文件是空的"},
        {file("text.xlsx", "班级,姓名,语文\n3,张三,95\n"), "不是Excel工作簿"},
        {file("page.xls", "<html><table><tr><td>1</td></tr></table></html>"), "不是Excel工作簿"},
        {file("tiny.xls", "\xD0\xCF\x11"), "文件过短"},
        {file("half.xlsx", xlsx.left(xlsx.size() / 2)), "文件已损坏或不完整"},
        {file("half.xls", xls.left(xls.size() / 2)), "文件已损坏或不完整"},
        {file("head.xls", xls.left(512)), "文件已损坏或不完整"},
        {stream1, "文件已损坏或不完整"},
        {encrypted, "已加密"},
        {encryptedXlsx, "已加密"},
        {doc, "不是Excel工作簿"},
        {docx, "不是Excel工作簿"},
        {zip, "不是Excel工作簿"},
        {badXml, "不是有效的XML"},
        {badRef, "单元格位置“ZZZZ1”无效"},
        {old, "Excel 4.0或更早"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            const WorkbookReader book = WorkbookReader::open(c.path);
            // Some damage may show only when a sheet is read, so opening alone would not be a full
            // check.
            for (int i = 0; i < book.sheetNames().size(); ++i)
                book.sheet(i);
            // Without this a file read with no error would pass, since the expectations stand in
            // the catch block.
            ADD_FAILURE() << "read without error";
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << e.what();
            EXPECT_TRUE(e.cause().contains(QString::fromUtf8(c.cause))) << e.what();
        }
    }
}

namespace {

// The bytes of a zip with one part's local header and directory entry
// changed by edit (offsets of both headers given).
QByteArray patchedZip(QByteArray zip, const QByteArray &part,
                      const std::function<void(QByteArray &, qsizetype local, qsizetype central)> &edit)
{
    // Zip fields are little-endian: bytes 18 00 (hex) give 24. The uchar casts keep bytes from
    // 0x80 up from turning negative.
    const auto u16 = [&](qsizetype at) { return int(uchar(zip[at])) | int(uchar(zip[at + 1])) << 8; };
    qsizetype local = -1, central = -1;
    // The fixed part of a directory entry is 46 bytes, so this bound keeps both length reads
    // inside the array.
    for (qsizetype i = 0; i + 46 < zip.size(); ++i) {
        // A local header has its name length at offset 26 and the name at 30. The first match is
        // kept.
        if (zip.mid(i, 4) == QByteArray("PK\x03\x04", 4) && zip.mid(i + 30, u16(i + 26)) == part && local < 0)
            local = i;
        // A directory entry has the name length at 28 and the name at 46. The last match wins, as
        // the directory follows the packed data.
        if (zip.mid(i, 4) == QByteArray("PK\x01\x02", 4) && zip.mid(i + 46, u16(i + 28)) == part)
            central = i;
    }
    // Stops the test rather than let edit write at offset -1.
    if (local < 0 || central < 0)
        throw std::runtime_error("part not found in zip");
    edit(zip, local, central);
    return zip;
}

} // namespace

// The library's causes reach the user in Chinese; its own words go to the log.
TEST(DamagedFiles, LibraryCausesAreToldInChinese)
{
    TempFolder tmp;
    QByteArray rows;
    // Row 250 becomes A250 "学生250" and B250 50. So many rows also keep the packed part longer than
    // the 40 bytes that the zlib case reaches into.
    for (int r = 1; r <= 400; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>学生%1</t></is></c><c r=\"B%1\"><v>%2</v></c></row>")
                    .arg(r)
                    .arg(r % 100)
                    .toUtf8();
    const QString goodPath = tmp.file(QStringLiteral("good.xlsx"));
    writeZip(goodPath, xlsxEntries({{QStringLiteral("S"), rows}}));
    const QByteArray good = readFile(goodPath);
    const QByteArray sheetPart("xl/worksheets/sheet1.xml");

    const auto file = [&](const char *name, const QByteArray &bytes) {
        const QString p = tmp.file(QString::fromUtf8(name));
        writeFile(p, bytes);
        return p;
    };
    const QString badXml = tmp.file(QStringLiteral("badxml.xlsx"));
    writeZip(badXml, xlsxEntries({{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"}}));
    const struct {
        QString path;
        const char *cause;
    } cases[] = {
        // The stored check sum no longer fits the unpacked part.
        {file("crc.xlsx", patchedZip(good, sheetPart, [](QByteArray &z, qsizetype l, qsizetype c) {
              // The check sum is at offset 14 of the local header and 16 of the directory entry.
              // Both get the same change, so they still agree with each other but not with the
              // data.
              z[l + 14] = char(z[l + 14] ^ 0x5a);
              z[c + 16] = char(z[c + 16] ^ 0x5a);
          })),
         "数据校验出错"},
        // Bytes of the packed data changed.
        {file("zlib.xlsx", patchedZip(good, sheetPart, [](QByteArray &z, qsizetype l, qsizetype) {
              // Packed data starts after the 30 fixed bytes, the name and the extra field, whose
              // lengths are at 26 and 28. With the 24-byte name and no extra field that is l + 54.
              const qsizetype data = l + 30 + (int(uchar(z[l + 26])) | int(uchar(z[l + 27])) << 8)
                  + (int(uchar(z[l + 28])) | int(uchar(z[l + 29])) << 8);
              // Leaves the first 5 bytes and overwrites the next 35.
              for (qsizetype i = data + 5; i < data + 40; ++i)
                  z[i] = char(0xff);
          })),
         "已损坏"},
        // Packed by a method the library has not (implode).
        {file("method.xlsx", patchedZip(good, sheetPart, [](QByteArray &z, qsizetype l, qsizetype c) {
              // The method is at offset 8 locally and 10 in the directory. Only the low byte is
              // set, as the high byte is already 0 for the usual methods.
              z[l + 8] = 6;
              z[c + 10] = 6;
          })),
         "不支持的压缩方式"},
        {badXml, "开始标记与结束标记不配对"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            const WorkbookReader book = WorkbookReader::open(c.path);
            for (int i = 0; i < book.sheetNames().size(); ++i)
                book.sheet(i);
            ADD_FAILURE() << "read without error";
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.cause().contains(QString::fromUtf8(c.cause))) << e.what();
            // The library's English text goes only to the log.
            for (const char *english : {"error", "mismatch", "supported", "invalid", "zlib", "详细信息"})
                EXPECT_FALSE(e.cause().contains(QString::fromUtf8(english), Qt::CaseInsensitive)) << e.what();
        }
    }
}

// Cut short anywhere or with bytes changed: an error or a workbook, never
// a crash or a hang.
TEST(DamagedFiles, TruncatedOrCorruptedAnywhere)
{
    TempFolder tmp;
    const QString xlsPath = tmp.file(QStringLiteral("good.xls"));
    writeOle2(xlsPath, {{QStringLiteral("Workbook"), smallXls()}});
    WorkbookWriter w(tmp.file(QStringLiteral("good.xlsx")));
    for (int r = 1; r <= 200; ++r) {
        w.setText(r, 1, QStringLiteral("学生%1").arg(r));
        w.setNumber(r, 2, r);
    }
    // The file must be saved before the loop below reads it back.
    w.save();
    // A constant seed gives the same damage on every run, so a failure can be repeated.
    QRandomGenerator random(20240101);
    for (const QString &source : {xlsPath, tmp.file(QStringLiteral("good.xlsx"))}) {
        const QByteArray good = readFile(source);
        const QString path = tmp.file(QStringLiteral("bad"));
        // Cuts from 1/40 to 39/40 of the file, never the whole. Multiplying before dividing
        // matters, as i / 40 alone would be 0.
        for (int i = 1; i < 40; ++i) {
            writeFile(path, good.left(good.size() * i / 40));
            readAll(path);
        }
        for (int i = 0; i < 150; ++i) {
            // Starts from the good bytes each round, so damage does not add up.
            QByteArray bad = good;
            // Positions may repeat and a byte may get its old value, so a round can leave the file
            // readable. That is why readAll accepts a workbook as well as an error.
            for (int k = 0; k < 4; ++k)
                bad[random.bounded(int(bad.size()))] = char(random.bounded(256));
            writeFile(path, bad);
            readAll(path);
        }
    }
}
