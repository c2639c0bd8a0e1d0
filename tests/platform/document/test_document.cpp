/*
 * Checks what the Word writer puts on disk: the file name it settles on, the markup of runs and
 * page, and the text LibreOffice reads back. Tests that read a document back use the path save
 * returns, since it can differ from the one asked for. Markup is checked by unpacking
 * word/document.xml from the saved package and looking for exact pieces of XML, so the order of
 * elements and attributes counts.
 */
#include "OfficeConversion.h"
#include "TestSupport.h"
#include "platform/document/DocxWriter.h"
#include "platform/package/PackageReader.h"

#include <QFileInfo>

namespace {

QByteArray partOf(const QString &file, const QString &part)
{
    const PackageReader package(file, readFile(file));
    return package.read(part);
}

} // namespace

TEST(DocxWriter, TheTargetFollowsTheNamesOwnSuffix)
{
    // A .doc suffix is swapped for .docx and a bare trailing dot is completed, but the .2 of v1.2
    // belongs to the name and is kept, giving v1.2.docx.
    const struct {
        const char *given, *written;
    } cases[] = {
        {"/d/说明.docx", "/d/说明.docx"}, {"/d/说明.DOCX", "/d/说明.DOCX"},
        {"/d/说明.doc", "/d/说明.docx"},  // the old format cannot be written
        {"/d/说明", "/d/说明.docx"},       {"/d/说明.", "/d/说明.docx"},
        {"/d.docx/说明", "/d.docx/说明.docx"}, // a suffix elsewhere in the path counts for nothing
        {"/d/v1.2", "/d/v1.2.docx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(documentTargetPath(u(c.given)), u(c.written)) << c.given;
}

TEST(DocxWriter, RunsKeepTheirFontSizeAndWeightAndThePageItsSizeAndMargins)
{
    TempFolder folder;
    DocxWriter doc;
    DocPage page; // A4 turned
    page.landscape = true;
    page.leftCm = 2;
    page.topCm = 1.5;
    doc.setPage(page);
    doc.addParagraph(u("标题"), DocFont{u("黑体"), 16, true}, DocAlign::Center);
    // The first run has an empty font and must come out with no w:rPr at all; the second carries
    // its own.
    doc.addParagraph({DocRun{u("正文"), {}}, DocRun{u("10.5磅"), DocFont{u("宋体"), 10.5, false}}});
    const QString written = doc.save(folder.file(u("样张")));
    EXPECT_EQ(written, folder.file(u("样张.docx")));

    const QString xml = QString::fromUtf8(partOf(written, u("word/document.xml")));
    // Sizes are written in half-points: 16 becomes 32, and 10.5 below becomes 21.
    EXPECT_TRUE(xml.contains(u("<w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"黑体\" w:hAnsi=\"黑体\" "
                               "w:eastAsia=\"黑体\" w:cs=\"黑体\"/><w:b/><w:bCs/><w:sz w:val=\"32\"/>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<w:r><w:t xml:space=\"preserve\">正文</w:t></w:r>")));
    EXPECT_TRUE(xml.contains(u("<w:sz w:val=\"21\"/>")));
    // Lengths are in twentieths of a point, 1440 to 2.54 cm: 29.7 cm across gives 16838, the 1.5
    // cm top margin 850 and the 2 cm left margin 1134.
    EXPECT_TRUE(xml.contains(u("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>")));
    EXPECT_TRUE(xml.contains(u("<w:pgMar w:top=\"850\" w:right=\"1797\" w:bottom=\"1440\" w:left=\"1134\"")));

    // A face as Qt names it with its foundry is written as a word processor
    // knows it.
    DocxWriter latin;
    latin.addParagraph(u("Anna Lee"), DocFont{u("Nimbus Mono PS [urw]"), 10.5, false}, DocAlign::Left);
    const QString latinXml = QString::fromUtf8(partOf(latin.save(folder.file(u("拉丁"))), u("word/document.xml")));
    EXPECT_TRUE(latinXml.contains(u("<w:rFonts w:ascii=\"Nimbus Mono PS\" w:hAnsi=\"Nimbus Mono PS\"")))
        << latinXml.toStdString();
}

TEST(DocxWriter, AFileThatCannotBeWrittenNamesTheFile)
{
    TempFolder folder;
    DocxWriter doc;
    doc.addParagraph(u("x"));
    try {
        doc.save(folder.file(u("没有的文件夹/说明.docx")));
        FAIL() << "saved";
    } catch (const DocumentError &e) {
        EXPECT_TRUE(e.message().startsWith(u("无法写入Word文件“%1”：").arg(folder.file(u("没有的文件夹/说明.docx")))))
            << e.message().toStdString();
    }
}

TEST(DocxWriter, TheOfficeProgramReadsTheTextIntact)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice not installed";
    TempFolder folder;
    DocxWriter doc;
    doc.addParagraph(u("成绩统计"), DocFont{u("黑体"), 18, true}, DocAlign::Center);
    // XML 1.0 cannot hold the \x01, so the text expected below lacks it; the line break, tab and
    // markup characters must survive.
    doc.addParagraph(u("第一行\n第二行\t制表 <&> \"引号\"\x01"));
    doc.addPageBreak();
    doc.addParagraph({DocRun{u("加粗"), DocFont{QString(), 0, true}}, DocRun{u("与不加粗"), {}}});
    const QString file = doc.save(folder.file(u("说明.docx")));
    QString log;
    const QStringList txt = convertWithOffice({file}, u("txt:Text (encoded):UTF8"), folder.path(), &log);
    ASSERT_EQ(txt.size(), 1) << log.toStdString();
    QString text = QString::fromUtf8(readFile(txt[0]));
    text.remove(QChar(0xFEFF)).remove(u'\r');
    EXPECT_EQ(text, u("成绩统计\n第一行\n第二行\t制表 <&> \"引号\"\n\n加粗与不加粗\n")) << text.toStdString();
}
