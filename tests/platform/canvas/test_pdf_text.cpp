#include "CanvasTestSupport.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PaintedExporters.h"
#include "platform/canvas/PageExporter.h"
#include "platform/ui/Messages.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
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
// Type 1 and an OpenType file whose PDF fonts share one name. A face
// without a bold of its own (楷体, Z003, URW Bookman) is made bold by
// drawing it twice, and the second pass must not copy.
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

namespace {

// One page of a PDF as mutool draws it, grey, at 300 dots per inch. mutool
// puts each glyph where the PDF says; pdftoppm moves glyphs onto its own
// grid, so that in its pictures a glyph drawn as text and as an outline
// stand a fraction of a pixel apart however they were placed.
QImage pdfPicture(const QString &pdf, int page, const QString &prefix)
{
    const QString picture = prefix + QStringLiteral(".pgm");
    runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                       QStringLiteral("300"), QStringLiteral("-c"), QStringLiteral("gray"),
                                       QStringLiteral("-o"), picture, pdf, QString::number(page)});
    return QImage(picture).convertToFormat(QImage::Format_Grayscale8);
}

// How far two pictures of one page differ, as a share of the ink of the
// first: the sum of the differences of their pixels over the sum of its ink.
double inkDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    double ink = 0, diff = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y), *pb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            ink += 255 - pa[x];
            diff += std::abs(int(pa[x]) - int(pb[x]));
        }
    }
    return ink > 0 ? diff / ink : 1;
}

} // namespace

// A face without a bold of its own is made bold by Qt's PDF engine drawing
// its glyphs a second time, a little to the left, as text that mutool
// copies: a door sign read "第一考场" twice. The second pass is drawn as
// outlines: saved and printed, a door sign's and an admission card's bold
// lines copy once in both readers, and each page looks as Qt's own bold of
// the same texts, underline included (their pictures differ at the glyphs' edges only, and by
// far less than the plain face differs from the bold). 宋体 has a bold of
// its own and is drawn as before.
TEST(PdfText, ABoldTheFaceLacksCopiesOnceAndLooksAsBold)
{
    canvasApp();
    for (const char *tool : {"pdftotext", "mutool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    const QStringList faces = {QStringLiteral("楷体"), QStringLiteral("Z003"), QStringLiteral("URW Bookman"),
                               QStringLiteral("URW Gothic"), QStringLiteral("宋体")};
    // A door sign's room, an admission card's title and a name underlined
    // (an underlined text is drawn at its exact place, not on the grid).
    const struct {
        QString text;
        float size;
        bool underline;
    } lines[] = {{QStringLiteral("第一考场"), 72.0f, false},
                 {QStringLiteral("2026~2027学年 准考证 Smith"), 18.0f, false},
                 {QStringLiteral("李𠮷 高一(3)班"), 12.0f, true}};
    CanvasPages pages;
    pages.caption = QStringLiteral("bold");
    pages.pageSize = QSizeF(12000, 4800);
    QStringList want;
    for (const auto &line : lines)
        want << line.text;
    // The same pages with every text drawn by Qt itself, the way it makes
    // a bold; and the plain face, to show what the difference measures.
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("bold.pdf")), printed = folder.file(QStringLiteral("printed.pdf")),
                  qtBold = folder.file(QStringLiteral("qt.pdf")), qtPlain = folder.file(QStringLiteral("plain.pdf"));
    for (const QString &face : faces) {
        CanvasPage page;
        double top = 480;
        for (const auto &[text, size, underline] : lines) {
            PageItem item;
            item.text = text;
            item.font.Name = face;
            item.font.Bold = true;
            item.font.Underline = underline;
            item.font.Size = size;
            item.rect = QRectF(720, top, 11000, size * 20 * 1.5);
            top += size * 20 * 1.5;
            page.items.push_back(item);
        }
        pages.pages.push_back(page);
    }
    exportPages(pages, CanvasFormat::Pdf, saved);
    keepFile(saved, QStringLiteral("bold.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    setUpPrinter(printer, pages);
    ASSERT_TRUE(printCanvasPages(printer, pages, 1, pages.count()));
    for (const auto &[file, bold] : {std::pair{qtBold, true}, std::pair{qtPlain, false}}) {
        QPdfWriter pdf(file);
        pdf.setResolution(1200);
        pdf.setPageLayout(sheetLayout(pages.pageSize));
        QPainter painter(&pdf);
        for (int p = 0; p < pages.count(); ++p) {
            if (p > 0)
                pdf.newPage();
            painter.resetTransform();
            painter.scale(1200.0 / 1440, 1200.0 / 1440);
            for (const PageItem &item : pages.pages[size_t(p)].items) {
                CanvasFont font = item.font;
                font.Bold = bold;
                painter.setFont(paintingFont(font));
                // Where the canvas puts a line's baseline: the em box's
                // ascent below the box's top, on the 1/64 grid unless
                // underlined.
                double baseline = item.rect.top() + lineMetrics(font).ascent;
                if (!font.Underline)
                    baseline = std::trunc(baseline * 64) / 64;
                painter.drawText(QPointF(item.rect.left(), baseline), item.text);
            }
        }
    }
    keepFile(qtBold, QStringLiteral("bold-by-qt.pdf"));
    for (int p = 1; p <= pages.count(); ++p) {
        const QString face = faces.at(p - 1);
        const QString n = QString::number(p);
        for (const QString &file : {saved, printed}) {
            const std::string where = face.toStdString() + " " + QFileInfo(file).fileName().toStdString();
            const QString poppler = readLines(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n,
                                                                                    QStringLiteral("-l"), n, file,
                                                                                    QStringLiteral("-")}))
                                        .join(QLatin1Char('\n'));
            const QString mupdf = readLines(runTool(QStringLiteral("mutool"),
                                                    {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                                     QStringLiteral("-o"), QStringLiteral("-"), file, n}))
                                      .join(QLatin1Char('\n'));
            // pdftotext sets spaces of its own (see above).
            EXPECT_EQ(QString(poppler).remove(QLatin1Char(' ')), want.join(QLatin1Char('\n')).remove(QLatin1Char(' ')))
                << "pdftotext, " << where;
            EXPECT_EQ(mupdf, want.join(QLatin1Char('\n'))) << "mutool, " << where;
        }
        const QImage ours = pdfPicture(saved, p, folder.file(QStringLiteral("ours")));
        const QImage theirs = pdfPicture(qtBold, p, folder.file(QStringLiteral("theirs")));
        const QImage plain = pdfPicture(qtPlain, p, folder.file(QStringLiteral("plain")));
        const double off = inkDifference(theirs, ours), plainOff = inkDifference(theirs, plain);
        EXPECT_LT(off, 0.02) << face.toStdString() << ": the bold looks otherwise than Qt's";
        EXPECT_LT(off * 5, plainOff) << face.toStdString() << ": plain " << plainOff << ", ours " << off;
    }
}

// The page count is set from five boxes end to end ("共", the count, "页 第",
// the number, "页"), each text in the middle of its own; a reader copying the
// footer must meet it as one line in its order, on the first page, a middle
// one and the last, and a three-figure count or number, too wide for its own
// box, is set at the line's size where the line has room.
TEST(PdfText, ThePageCountCopiesAsOneLine)
{
    canvasApp();
    for (const char *tool : {"pdftotext", "mutool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    ReportCanvas rpt;
    buildFixture(rpt, 6200);
    const CanvasPages pages = rpt.run();
    ASSERT_GE(pages.count(), 101);
    for (const int p : {1, 100, int(pages.count())}) {
        QList<double> sizes;
        for (const PageItem &item : pages.pages[size_t(p - 1)].items)
            if (item.band == CanvasBand::PageFooter && item.joined)
                sizes << item.font.Size;
        EXPECT_EQ(sizes, QList<double>(5, 9.0)) << "page " << p;
    }
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("counted.pdf"));
    exportPages(pages, CanvasFormat::Pdf, saved);
    keepFile(saved, QStringLiteral("counted.pdf"));
    const QString count = QString::number(pages.count());
    for (const int p : {1, 2, 100, int(pages.count())}) {
        const QString n = QString::number(p);
        const QString want = QStringLiteral("共 %1 页 第 %2 页").arg(count, n);
        const QStringList poppler = pageText(saved, p);
        const QStringList mupdf = readLines(
            runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                               QStringLiteral("-o"), QStringLiteral("-"), saved, n}));
        for (const auto &[reader, lines] : {std::pair{"pdftotext", poppler}, std::pair{"mutool", mupdf}}) {
            QStringList found;
            for (const QString &line : lines)
                if (line.contains(QStringLiteral("页")))
                    found << line.simplified();
            // pdftotext sets no space between ideographs a narrow gap apart.
            QString expected = want;
            if (QLatin1String(reader) == QLatin1String("pdftotext") && found.size() == 1 && !found[0].contains(u' '))
                expected.remove(QLatin1Char(' '));
            EXPECT_EQ(found, QStringList{expected}) << reader << ", page " << p;
        }
    }
}

namespace {

// One page of a PDF as a reader copies it, its lines joined and (pdftotext
// setting spaces of its own by the gaps) its spaces left out, and the
// embeddings pdftotext puts about a right-to-left line.
QString copiedText(const QString &reader, const QString &pdf, int page)
{
    const QString n = QString::number(page);
    const QStringList args = reader == QLatin1String("mutool")
                                 ? QStringList{QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                               QStringLiteral("-o"), QStringLiteral("-"), pdf, n}
                                 : QStringList{QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")};
    static const QRegularExpression spacesAndEmbeddings(QStringLiteral("[ \\x{202A}-\\x{202E}]"));
    return readLines(runTool(reader, args)).join(QLatin1Char('\n')).remove(spacesAndEmbeddings);
}

// A page of texts one under another in one font.
CanvasPage pageOfTexts(const QStringList &texts, const CanvasFont &font)
{
    CanvasPage page;
    for (int i = 0; i < texts.size(); ++i) {
        PageItem item;
        item.rect = QRectF(720, 720 + i * 800, 10000, 800);
        item.text = texts.at(i);
        item.font = font;
        page.items.push_back(item);
    }
    return page;
}

} // namespace

// A Uyghur name and characters no installed face has (ideographs of the
// later extensions, an emoji) copy back from the PDF as themselves in both
// readers, so that a search finds "𠮷野𪚥": the name in a face that draws
// it, upright or italic (the faces here with Arabic letters have italics
// without them, and Qt takes an italic's fallback in its italic), the
// others as boxes each with its own character. A character drawn twice, or
// on two pages, copies each time.
TEST(PdfText, ACharacterNoFaceOrNoItalicHasCopiesBackAsItself)
{
    canvasApp();
    for (const char *tool : {"pdftotext", "mutool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    const QString uyghur = QStringLiteral("ئابدۇرېشىت");
    // A right-to-left line has a page of its own: the readers order a page
    // with one as written right to left.
    const QList<QStringList> texts = {{uyghur},
                                      {QStringLiteral("𠮷野𪚥"), QStringLiteral("李𠀀四𫠝85👍"),
                                       QStringLiteral("𪚥𠀀"), QStringLiteral("Smith 𪚥 85.5")}};
    const auto font = [](const char *name, bool italic, bool bold) {
        CanvasFont f;
        f.Name = QString::fromUtf8(name);
        f.Italic = italic;
        f.Bold = bold;
        f.Size = 12;
        return f;
    };
    const CanvasFont faces[] = {font("宋体", false, false), font("宋体", true, false),
                                font("黑体", true, true),  font("楷体", true, false),
                                font("DejaVu Sans", true, false), font("DejaVu Sans", false, true)};
    const auto named = [](const CanvasFont &f) {
        return f.Name.toStdString() + (f.Italic ? " italic" : "") + (f.Bold ? " bold" : "");
    };
    CanvasPages pages;
    pages.caption = QStringLiteral("missing");
    pages.pageSize = QSizeF(12000, 4 * 800 + 1440);
    for (const CanvasFont &face : faces)
        for (const QStringList &page : texts)
            pages.pages.push_back(pageOfTexts(page, face));
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("missing.pdf"));
    exportPages(pages, CanvasFormat::Pdf, saved);
    keepFile(saved, QStringLiteral("missing.pdf"));
    for (int p = 1; p <= pages.count(); ++p) {
        QString want = texts.at((p - 1) % texts.size()).join(QLatin1Char('\n'));
        want.remove(QLatin1Char(' '));
        for (const QString &reader : {QStringLiteral("pdftotext"), QStringLiteral("mutool")})
            EXPECT_EQ(copiedText(reader, saved, p).toStdString(), want.toStdString())
                << reader.toStdString() << ", " << named(faces[(p - 1) / texts.size()]);
    }

    // The name is drawn, not as boxes: its picture is not that of as many
    // characters no face has.
    QString boxes;
    for (qsizetype i = 0; i < uyghur.size(); ++i)
        boxes += QStringLiteral("𪚥");
    for (const CanvasFont &face : faces) {
        CanvasPages one;
        one.pageSize = QSizeF(12000, 2000);
        one.pages = {pageOfTexts({uyghur}, face), pageOfTexts({boxes}, face)};
        EXPECT_NE(renderCanvasPage(one, 0, 150), renderCanvasPage(one, 1, 150)) << named(face) << ": drawn as boxes";
    }
}

// A heading of several texts side by side, one a right-to-left name with
// the card's words after it, as the multi-exam card prints it: the page
// reads left to right, so the name is drawn before its words and each text
// after the one before, and both readers copy the line in that order, the
// name in its own. Upright and italic, plain and bold, in a face that has
// no Arabic letters and one that has.
TEST(PdfText, AHeadingWithARightToLeftNameCopiesInItsOrder)
{
    canvasApp();
    for (const char *tool : {"pdftotext", "mutool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    const QString name = QStringLiteral("ئابدۇرېشىت");
    const QStringList heading{QStringLiteral("2026~2027学年初一年1班"), QStringLiteral("12号"),
                              name + QStringLiteral("成绩报送单")};
    struct Face {
        const char *name;
        bool italic, bold;
    } const faces[] = {{"宋体", false, false}, {"宋体", true, false}, {"黑体", false, true}, {"DejaVu Sans", true, false}};
    CanvasPages pages;
    pages.caption = QStringLiteral("heading");
    pages.pageSize = QSizeF(12000, 2000);
    for (const Face &f : faces) {
        CanvasPage page;
        double x = 720;
        for (const QString &text : heading) {
            PageItem item;
            item.font.Name = QString::fromUtf8(f.name);
            item.font.Italic = f.italic;
            item.font.Bold = f.bold;
            item.font.Size = 12;
            item.text = text;
            item.rect = QRectF(x, 720, 4000, 400);
            x += 4000;
            page.items.push_back(item);
        }
        pages.pages.push_back(page);
    }
    TempFolder folder;
    const QString saved = folder.file(QStringLiteral("heading.pdf"));
    exportPages(pages, CanvasFormat::Pdf, saved);
    keepFile(saved, QStringLiteral("heading.pdf"));
    for (int p = 1; p <= pages.count(); ++p)
        for (const QString &reader : {QStringLiteral("pdftotext"), QStringLiteral("mutool")})
            // A reader may break the line where the direction changes.
            EXPECT_EQ(copiedText(reader, saved, p).remove(QLatin1Char('\n')).toStdString(),
                      heading.join(QString()).toStdString())
                << reader.toStdString() << ", " << faces[p - 1].name << (faces[p - 1].italic ? " italic" : "")
                << (faces[p - 1].bold ? " bold" : "");
}
