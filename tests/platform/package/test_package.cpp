// Packages: reading, new packages with their content types and
// relationships, existing packages rewritten with some parts changed.

#include "TestSupport.h"
#include "platform/package/PackageError.h"
#include "platform/package/PackageParts.h"
#include "platform/package/PackageReader.h"
#include "platform/package/PackageWriter.h"
#include "platform/package/PackageXml.h"

#include <QFileInfo>
#include <zip.h>

namespace {

// Tests that write packages, read them back and compare. Libzip is used directly to build input
// archives and to look at saved ones, so the package classes are not checked only against
// themselves. In the writing tests, content types and relationships are collected first, then
// turned into bytes and set as parts beside the content, and save puts the archive on disk. The
// refusal tests run tables of cases that must each throw a PackageError, and compare its kind and
// its Chinese text.
const char kDocumentType[] = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// Gives the full relationship type for a short name: rel("worksheet") is the office relationships
// namespace followed by "/worksheet", as the Type attribute holds it.
QString rel(const char *lastSegment)
{
    return QString::fromLatin1(PackageNs::kOfficeRelationships) + u'/' + QLatin1String(lastSegment);
}

// A zip holding the parts in the order given, stored or deflated.
void writeZip(const QString &path, const std::vector<std::pair<const char *, QByteArray>> &parts, bool deflate = true)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    for (const auto &[name, data] : parts) {
        // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees
        // it. It reads the bytes when the archive is closed, so the parts must live until
        // zip_close below.
        zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name, s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(z, zip_uint64_t(i), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Both forms are kept because equal unpacked data would also result from packing a part again;
// only equal stored bytes show that the compressed stream was carried over.
struct Entry {
    QString name;
    QByteArray stored; // as stored (compressed)
    QByteArray data;   // unpacked
};

// Lists the archive in index order, so a position in the result is the position in the package. An
// archive that does not open gives an empty list.
std::vector<Entry> entries(const QString &path)
{
    std::vector<Entry> out;
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        Entry e;
        e.name = QString::fromUtf8(st.name);
        // Reads each entry twice: with ZIP_FL_COMPRESSED libzip hands out the comp_size bytes as
        // they lie in the archive, without the flag it unpacks them to size bytes.
        for (const bool raw : {true, false}) {
            QByteArray &buffer = raw ? e.stored : e.data;
            buffer.resize(qsizetype(raw ? st.comp_size : st.size));
            zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), raw ? ZIP_FL_COMPRESSED : 0);
            zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
            zip_fclose(f);
        }
        out.push_back(e);
    }
    zip_close(z);
    return out;
}

QByteArray fileBytes(const QString &path)
{
    return readFile(path);
}

} // namespace

// A new package as the document layer makes one: the main part, its styles,
// the content types and the relationships, found again by a reader.
TEST(Package, NewPackageReadsBackWithItsPartsAndRelationships)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("文档.docx"));
    PackageWriter out;
    ContentTypes types;
    // The empty source name stands for the package itself, whose relationships part is
    // _rels/.rels. The braces matter: with round ones the line would declare a function.
    PartRelationships root{QString()};
    PartRelationships document(QStringLiteral("word/document.xml"));
    types.addOverride(QStringLiteral("word/document.xml"), QString::fromLatin1(kDocumentType));
    // Ids are counted for each source part separately, so the root and the document both start at
    // rId1.
    EXPECT_EQ(root.add(rel("officeDocument"), QStringLiteral("word/document.xml")), QStringLiteral("rId1"));
    EXPECT_EQ(document.add(rel("styles"), QStringLiteral("word/styles.xml")), QStringLiteral("rId1"));
    // No part settings.xml is ever set: a relationship is written whether or not its target is in
    // the package, and the part list below stays at five names.
    EXPECT_EQ(document.add(rel("settings"), QStringLiteral("settings.xml")), QStringLiteral("rId2"));

    pugi::xml_document body;
    startXml(body);
    // The & and < have to be escaped on writing and restored on reading, or the text compared
    // below would differ.
    body.append_child("w:document").append_child("w:body").text() = "正文 & <表>";
    // The bytes are taken only after the last addition to types, root and document. The order of
    // the setPart calls is the order in which the reader must list the parts.
    out.setPart(ContentTypes::partName(), types.bytes());
    out.setPart(root.partName(), root.bytes());
    out.setPart(document.partName(), document.bytes());
    out.setPart(QStringLiteral("word/document.xml"), body);
    out.setPart(QStringLiteral("word/styles.xml"), QByteArray("<w:styles/>"));
    out.save(path);

    const PackageReader in(path, fileBytes(path));
    EXPECT_EQ(in.partNames(), QStringList({QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                           QStringLiteral("word/_rels/document.xml.rels"),
                                           QStringLiteral("word/document.xml"), QStringLiteral("word/styles.xml")}));
    EXPECT_EQ(officeDocumentPart(in), QStringLiteral("word/document.xml"));
    const std::vector<Relationship> rels = readRelationships(in, QStringLiteral("word/document.xml"));
    ASSERT_EQ(rels.size(), 2u);
    EXPECT_TRUE(relationshipIs(rels[0].type, "styles"));
    // The reader gives targets as full part names, resolved from the folder of the source part, so
    // they can be passed on to read a part.
    EXPECT_EQ(rels[0].target, QStringLiteral("word/styles.xml"));
    EXPECT_EQ(rels[1].target, QStringLiteral("settings.xml")); // outside the folder: written absolute
    pugi::xml_document doc;
    readXml(in, QStringLiteral("word/document.xml"), doc);
    EXPECT_STREQ(doc.child("w:document").child("w:body").text().get(), "正文 & <表>");
    const QByteArray typesXml = in.read(ContentTypes::partName());
    // The rels default was not added by the test; ContentTypes supplies it by itself.
    EXPECT_TRUE(typesXml.contains("<Default Extension=\"rels\"")) << typesXml.constData();
    EXPECT_TRUE(typesXml.contains("<Override PartName=\"/word/document.xml\"")) << typesXml.constData();
}

// Rewriting a package: the parts not set are taken over as they were stored
// (compressed bytes and all) in their order, a part set under another letter
// case replaces the old one in its place, new parts follow, and a new
// relationship takes the first free Id.
TEST(Package, RewrittenPackageKeepsTheOtherPartsAsStored)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("book.xlsx"));
    // 11 + 5000 × 6 + 12 = 30023 bytes of repeated text, which deflate shrinks greatly, so the
    // stored and the unpacked form clearly differ.
    const QByteArray big = QByteArray("<sheetData>") + QByteArray("<row/>").repeated(5000) + "</sheetData>";
    writeZip(path, {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
                    {"xl/_rels/workbook.xml.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"},
                    {"xl/workbook.xml", "<workbook/>"},
                    {"xl/worksheets/sheet1.xml", big}});
    // Taken now because the save below goes to the same path and replaces this archive.
    const std::vector<Entry> before = entries(path);

    const PackageReader in(path, fileBytes(path));
    PackageWriter out(in);
    PartRelationships rels(in, QStringLiteral("xl/workbook.xml"));
    // rId1 and rId3 are taken in the file above, so the gap is filled with rId2 rather than going
    // on to rId4.
    EXPECT_EQ(rels.add(rel("worksheet"), QStringLiteral("xl/worksheets/sheet2.xml")), QStringLiteral("rId2"));
    ContentTypes types(in);
    types.addOverride(QStringLiteral("xl/worksheets/sheet2.xml"), QStringLiteral("application/x"));
    out.setPart(QStringLiteral("XL/Workbook.XML"), QByteArray("<workbook>2</workbook>"));
    out.setPart(QStringLiteral("xl/worksheets/sheet2.xml"), QByteArray("<worksheet/>"));
    out.setPart(rels.partName(), rels.bytes());
    out.setPart(ContentTypes::partName(), types.bytes());
    EXPECT_TRUE(out.has(QStringLiteral("XL/WORKSHEETS/SHEET1.XML")));
    out.save(path);

    const std::vector<Entry> after = entries(path);
    // Four old parts and one new sheet: the workbook set under other letter case must not count as
    // a sixth.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[0].name, QStringLiteral("[Content_Types].xml"));
    EXPECT_EQ(after[1].name, QStringLiteral("xl/_rels/workbook.xml.rels"));
    EXPECT_EQ(after[2].name, QStringLiteral("XL/Workbook.XML"));
    EXPECT_EQ(after[2].data, QByteArray("<workbook>2</workbook>"));
    EXPECT_EQ(after[3].name, before[3].name);
    EXPECT_EQ(after[3].stored, before[3].stored);
    EXPECT_EQ(after[3].data, big);
    EXPECT_EQ(after[4].name, QStringLiteral("xl/worksheets/sheet2.xml"));
    // The part was added by its full name; the target is written relative to xl/, the folder of
    // the workbook.
    EXPECT_TRUE(after[1].data.contains("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                       "relationships/worksheet\" Target=\"worksheets/sheet2.xml\""))
        << after[1].data.constData();
    EXPECT_TRUE(after[1].data.contains("Target=\"styles.xml\"")); // the old ones kept as written
    EXPECT_TRUE(after[0].data.contains("<Default Extension=\"xml\""));
    EXPECT_TRUE(after[0].data.contains("<Override PartName=\"/xl/worksheets/sheet2.xml\""));
    // Hidden files are counted too, so a temporary file left behind by the save would show up
    // here.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A package that cannot be written leaves the target as it was and nothing
// beside it.
TEST(Package, AFailedSaveLeavesTheTargetAlone)
{
    TempFolder tmp;
    const QString existing = tmp.file(QStringLiteral("已有.docx"));
    writeFile(existing, "old");
    const struct {
        const char *what;
        QString target;
        AtTarget atTarget;
        const char *cause;
    } cases[] = {
        {"no folder", tmp.file(QStringLiteral("无/a.docx")), AtTarget::Replace, "文件夹不存在"},
        {"a folder", tmp.path(), AtTarget::Replace, "这是一个文件夹，不是文件"},
        {"a file that must not be replaced", existing, AtTarget::Keep, "文件在保存前已被其他程序创建，请重新保存"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PackageWriter out;
        out.setPart(QStringLiteral("a.xml"), QByteArray("<a/>"));
        try {
            out.save(c.target, c.atTarget);
            // Reached only when save returns without throwing, which is a failure in each of these
            // cases.
            ADD_FAILURE() << "saved";
        } catch (const PackageError &e) {
            EXPECT_EQ(e.kind(), PackageError::Kind::Writing);
            // The arg call with two values fills both places in one pass, so a percent sign in the
            // path is not taken for a placeholder.
            EXPECT_EQ(e.message(), QStringLiteral("无法写入文件“%1”：%2")
                                       .arg(QDir::toNativeSeparators(c.target), QString::fromUtf8(c.cause)));
        }
        // Checked after each case, not just the one that aims at this file, so a failed save
        // elsewhere may not touch it either.
        EXPECT_EQ(readFile(existing), QByteArray("old"));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("已有.docx")});
    }
}

// What a reader refuses, by kind, with the part named.
TEST(Package, ReaderRefusesWhatItCannotRead)
{
    TempFolder tmp;
    const QString path = tmp.file(QStringLiteral("p.zip"));
    writeZip(path, {{"a.xml", "<a><b/><b/><b/></a>"}, {"bad.xml", "<a>"}, {"big.xml", QByteArray(4096, 'x')}});
    const QByteArray good = fileBytes(path);
    // Limits small enough for tiny parts to exceed: a.xml has 4 elements against 3 but only 19
    // bytes, so the element limit alone stops it. big.xml has 4096 bytes against 1024; it is no
    // XML either, so its OverLimit kind shows that size is judged first.
    PackageLimits::Bounds bounds;
    bounds.treePartElements = 3;
    bounds.treePartBytes = 1024;

    const struct {
        const char *what;
        // The reader works on these bytes, not on the file at the path, which stays intact.
        // Cutting 30 bytes removes the zip end record, 22 bytes long without a comment, while the
        // start still looks like a zip: hence Damaged, not NotAPackage.
        QByteArray bytes;
        const char *part; // read as XML; none: only opened
        PackageError::Kind kind;
        const char *cause;
    } cases[] = {
        {"text", "hello, world", nullptr, PackageError::Kind::NotAPackage, "文件不是Office文档（不是压缩包格式）"},
        {"cut short", good.left(good.size() - 30), nullptr, PackageError::Kind::Damaged, "文件已损坏或不完整（压缩包不完整）"},
        {"missing part", good, "none.xml", PackageError::Kind::Damaged, "文件已损坏或不完整（缺少“none.xml”）"},
        {"not XML", good, "bad.xml", PackageError::Kind::Damaged, "“bad.xml”不是有效的XML"},
        {"too many elements", good, "a.xml", PackageError::Kind::OverLimit, "“a.xml”中的XML元素超过3个"},
        {"too large", good, "big.xml", PackageError::Kind::OverLimit, "“big.xml”解压后超过1 KB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // With no part named, opening alone must throw; otherwise the error may come from
            // readXml. Both calls stand in the try block for that reason.
            const PackageReader in(path, c.bytes, bounds);
            pugi::xml_document doc;
            if (c.part)
                readXml(in, QString::fromUtf8(c.part), doc);
            ADD_FAILURE() << "read";
        } catch (const PackageError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            // Only a piece of the cause is compared, while the message must begin with the path
            // given to the reader.
            EXPECT_TRUE(e.cause().contains(QString::fromUtf8(c.cause))) << e.what();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法读取文件“%1”：").arg(path))) << e.what();
        }
    }
}
