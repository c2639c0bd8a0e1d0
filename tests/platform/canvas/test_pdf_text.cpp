#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PageExporter.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// The text pdftotext reads off one page, a line for each line of text, top
// to bottom (not in the order drawn: texts met again are drawn together).
QStringList pageText(const QString &path, int page)
{
    const QString n = QString::number(page);
    const QStringList lines = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                                   path, QStringLiteral("-")})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    }
    return out;
}

} // namespace

// In a run with letters the CJK faces draw figures (and some signs) with
// glyphs their character map does not give, and letters as ligatures ("ffi"
// one glyph, that of U+FB03); the text layer must still give back every
// character as drawn: in every face the reports use, at a few sizes, for a
// text met first, met again (drawn with others) and underlined, saved and
// printed to a file.
TEST(PdfText, LettersBesideFiguresCopyAsDrawn)
{
    canvasApp();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    const QStringList texts = {QStringLiteral("G350102200801000305"),
                               QStringLiteral("&H1F"),
                               QStringLiteral("Smith(12班)"),
                               QStringLiteral("No.12345"),
                               QStringLiteral("0123456789"),
                               QStringLiteral("学籍号L2026-07/8"),
                               QStringLiteral("a1,b2;c3:d4!e5?f6"),
                               QStringLiteral("x=3.5%+(y-7)*2"),
                               QStringLiteral("１２３ＡＢＣ（全角）"),
                               QStringLiteral("αβ12 Ω3 Жд45"),
                               QStringLiteral("Tel:0591-87654321"),
                               QStringLiteral("高一(3)班 A组 第2名"),
                               // Ligatures: one glyph for several letters.
                               QStringLiteral("office办公室101"),
                               QStringLiteral("fifty五十50 flat"),
                               QStringLiteral("flat平3 Office"),
                               QStringLiteral("affluent富裕2026 fjord"),
                               QStringLiteral("effi-cient ff fl fi ffl")};
    struct Face {
        const char *name;
        bool bold, underline;
        float size;
    };
    const Face faces[] = {{"宋体", false, false, 9},     {"宋体", false, false, 12}, {"宋体", true, false, 20},
                          {"宋体", false, true, 11},     {"黑体", false, false, 9},  {"黑体", true, false, 12},
                          {"黑体", false, true, 16},     {"楷体", false, false, 10.5f}, {"楷体", false, true, 14}};
    CanvasPages pages;
    pages.caption = QStringLiteral("letters");
    const int rows = int(texts.size()) * 2; // each text twice: met first, then again
    pages.pageSize = QSizeF(12000, rows * 600 + 1440);
    QStringList want;
    for (int i = 0; i < rows; ++i)
        want << texts.at(i % texts.size());
    for (const Face &face : faces) {
        CanvasPage page;
        for (int i = 0; i < rows; ++i) {
            PageItem item;
            item.rect = QRectF(720, 720 + i * 600, 10000, 600);
            item.text = want.at(i);
            item.font.Name = QString::fromUtf8(face.name);
            item.font.Bold = face.bold;
            item.font.Underline = face.underline;
            item.font.Size = face.size;
            page.items.push_back(item);
        }
        pages.pages.push_back(page);
    }
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("letters.pdf")), printed = folder.file(QStringLiteral("printed.pdf"));
    exportPages(pages, CanvasFormat::Pdf, saved);
    keepFile(saved, QStringLiteral("letters.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    setUpPrinter(printer, pages);
    ASSERT_TRUE(printCanvasPages(printer, pages, 1, pages.count()));
    for (const QString &path : {saved, printed}) {
        for (int p = 1; p <= pages.count(); ++p) {
            const Face &face = faces[p - 1];
            EXPECT_EQ(pageText(path, p).join(QLatin1Char('\n')), want.join(QLatin1Char('\n')))
                << QFileInfo(path).fileName().toStdString() << " " << face.name << (face.bold ? " bold " : " ")
                << (face.underline ? "underlined " : "") << face.size << " pt";
        }
    }
}

// A glyph drawn for two characters copies as the visible one: a soft hyphen
// in one name shares the hyphen's glyph with a score of "-85" elsewhere on
// the page, each drawn once, and the score must not copy as "\u00AD85".
TEST(PdfText, AGlyphSharedWithAFormatCharacterCopiesAsTheVisibleOne)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    CanvasPages pages;
    pages.caption = QStringLiteral("hyphen");
    pages.pageSize = QSizeF(12000, 4000);
    CanvasPage page;
    const QStringList texts = {QStringLiteral("Zoe\u00ADy王"), QStringLiteral("-85")};
    for (int i = 0; i < texts.size(); ++i) {
        PageItem item;
        item.rect = QRectF(720, 720 + i * 600, 10000, 600);
        item.text = texts.at(i);
        item.font.Name = QStringLiteral("宋体");
        item.font.Size = 9;
        page.items.push_back(item);
    }
    pages.pages.push_back(page);
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("hyphen.pdf"));
    exportPages(pages, CanvasFormat::Pdf, saved);
    EXPECT_TRUE(pageText(saved, 1).contains(QStringLiteral("-85"))) << pageText(saved, 1).join(u'|').toStdString();
}

namespace {

// The lines a reader gives of one page, trimmed, blank ones left out.
QStringList readLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

} // namespace

// Every face the font dialog lists, plain and bold, draws texts a school
// prints (an Extension B name beside ordinary ones, a footer's spaces,
// circled figures), and two readers copy back what was drawn. A document of
// names alone puts only full-width glyphs into the CJK face Qt falls back
// to, whose PDF font then has no widths to count its glyphs by; the Type 1
// faces carry no name table and map the tab to the space's glyph, and the
// dingbats face gives ① and ② the codes of "¬" and the soft hyphen, in a
// Type 1 and an OpenType file whose PDF fonts share one name.
TEST(PdfText, EveryFaceTheFontDialogListsCopiesBackAsDrawn)
{
    canvasApp();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "poppler-utils or mupdf-tools not installed";
    const QStringList names = {QStringLiteral("李𠮷"), QStringLiteral("张三")};
    const QStringList others = {QStringLiteral("共 1 页 第 1 页"), QStringLiteral("①② ③"),
                                QStringLiteral("𠮷野 王"), QStringLiteral("Smith 85.5 -3")};
    const QStringList faces = fontDialogFaces();
    ASSERT_GE(faces.size(), 3);
    TempFolder folder;
    int wrong = 0;
    // One document of the texts in the faces, each face plain and then bold
    // on a page of its own; every page read back by both readers.
    const auto check = [&](const QStringList &texts, const QStringList &inFaces, const QString &file) {
        CanvasPages pages;
        pages.caption = file;
        pages.pageSize = QSizeF(12000, int(texts.size()) * 800 + 1440);
        for (const QString &face : inFaces) {
            for (const bool bold : {false, true}) {
                CanvasPage page;
                for (int i = 0; i < texts.size(); ++i) {
                    PageItem item;
                    item.rect = QRectF(720, 720 + i * 800, 10000, 800);
                    item.text = texts.at(i);
                    item.font.Name = face;
                    item.font.Bold = bold;
                    item.font.Size = 9;
                    page.items.push_back(item);
                }
                pages.pages.push_back(page);
            }
        }
        const QString saved = folder.file(file);
        exportPages(pages, CanvasFormat::Pdf, saved);
        keepFile(saved, file);
        const QString want = texts.join(QLatin1Char('\n'));
        QString unspaced = want;
        unspaced.remove(QLatin1Char(' '));
        for (int p = 1; p <= pages.count(); ++p) {
            const QString n = QString::number(p);
            const QString face = inFaces.at((p - 1) / 2);
            const bool bold = (p - 1) % 2 == 1;
            // pdftotext sets its own spaces by the gaps between glyphs (none
            // between ideographs a narrow space apart), so its spaces are left
            // out on both sides; a tab stays.
            const QString poppler = readLines(runTool(QStringLiteral("pdftotext"),
                                                      {QStringLiteral("-f"), n, QStringLiteral("-l"), n, saved,
                                                       QStringLiteral("-")}))
                                        .join(QLatin1Char('\n'));
            const QString mupdf =
                readLines(runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"),
                                                            QStringLiteral("txt"), QStringLiteral("-o"),
                                                            QStringLiteral("-"), saved, n}))
                    .join(QLatin1Char('\n'));
            for (const auto &[reader, text, expected] :
                 {std::tuple{"pdftotext", poppler.split(QLatin1Char(' ')).join(QString()), unspaced},
                  std::tuple{"mutool", mupdf, want}}) {
                // Qt draws a bold it synthesises twice, the second time with
                // an empty ActualText that pdftotext honours and mutool does not.
                if (bold && std::string(reader) == "mutool")
                    continue;
                if (text == expected || ++wrong > 12)
                    continue;
                ADD_FAILURE() << reader << ", " << face.toStdString() << (bold ? " bold" : "") << ":\n"
                              << text.toStdString();
            }
        }
    };
    for (int f = 0; f < faces.size(); ++f)
        check(names, {faces.at(f)}, QStringLiteral("names%1.pdf").arg(f));
    check(others, faces, QStringLiteral("faces.pdf"));
    EXPECT_EQ(wrong, 0);
}
