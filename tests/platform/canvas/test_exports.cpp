#include "CanvasTestSupport.h"
#include "OfficeConversion.h"
#include "TestSupport.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/PageExporter.h"
#include "platform/canvas/PaintedExporters.h"
#include "platform/canvas/CanvasPrinting.h"
#include "platform/canvas/PdfDeflate.h"
#include "platform/canvas/SheetCells.h"
#include "platform/workbook/WorkbookReader.h"

#include <QFile>
#include <cctype>
#include <cstring>
#include <iconv.h>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <pugixml.hpp>
#include <thread>
#include <zip.h>
#include <zlib.h>

namespace {

// One part of a zip package (an .xlsx), as bytes.
QByteArray zipPart(const QString &path, const char *part)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(zip, part, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(zip, part, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(zip);
    return out;
}

// The text of an RTF file as a word processor shows it: destinations (font
// and colour tables, drawings) dropped, \uN read, paragraphs as new lines.
QString rtfText(const QByteArray &rtf)
{
    QString out;
    std::vector<bool> stack;
    bool skip = false;
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            stack.push_back(skip);
            ++i;
            for (const char *dest : {"\\*", "\\fonttbl", "\\colortbl", "\\shp"}) {
                if (rtf.mid(i).startsWith(dest))
                    skip = true;
            }
            continue;
        }
        if (c == '}') {
            skip = stack.empty() ? false : stack.back();
            if (!stack.empty())
                stack.pop_back();
            ++i;
            continue;
        }
        if (c != '\\') {
            if (!skip && c != '\r' && c != '\n')
                out += QLatin1Char(c);
            ++i;
            continue;
        }
        ++i;
        if (i < rtf.size() && !std::isalpha(uchar(rtf[i]))) {
            const char sym = rtf[i++];
            if (sym == '\'')
                i += 2;
            else if (!skip)
                out += QLatin1Char(sym);
            continue;
        }
        QByteArray word;
        while (i < rtf.size() && std::isalpha(uchar(rtf[i])))
            word += rtf[i++];
        QByteArray number;
        while (i < rtf.size() && (std::isdigit(uchar(rtf[i])) || (number.isEmpty() && rtf[i] == '-')))
            number += rtf[i++];
        if (i < rtf.size() && rtf[i] == ' ')
            ++i;
        if (skip)
            continue;
        if (word == "u") {
            const int n = number.toInt();
            out += QChar(ushort(n < 0 ? n + 65536 : n));
            i += rtf.mid(i).startsWith("\\'") ? 4 : 1; // the stand-in character
        } else if (word == "par" || word == "line") {
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// A small table with clean edges: a title over three columns, captions, a
// rule under them, two rows with a dotted rule between the first two columns.
void gridReport(ReportCanvas &rpt)
{
    rpt.Caption = QStringLiteral("成绩[表]");
    CanvasPageSettings &ps = rpt.PageSettings;
    ps.LeftMargin = ps.TopMargin = ps.RightMargin = ps.BottomMargin = 0;
    rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    CanvasLabel &title = rpt.PageHeader().addLabel();
    title.Caption = QStringLiteral("期中成绩");
    title.Width = 3000;
    title.Height = 400;
    title.Font.Bold = true;
    title.Alignment = CanvasAlign::Center;
    const char16_t *caps[] = {u"姓名", u"学号", u"总分"};
    for (int i = 0; i < 3; ++i) {
        CanvasLabel &c = rpt.PageHeader().addLabel();
        c.Caption = QString::fromUtf16(caps[i]);
        c.Left = i * 1000;
        c.Top = 400;
        c.Width = 1000;
        c.Height = 300;
        CanvasField &f = rpt.Detail().addField();
        f.DataField = c.Caption;
        f.Left = i * 1000;
        f.Width = 1000;
        f.Height = 300;
    }
    CanvasLine &rule = rpt.PageHeader().addLine();
    rule.X2 = 3000;
    rule.Y1 = rule.Y2 = 700;
    CanvasLine &between = rpt.Detail().addLine();
    between.X1 = between.X2 = 1000;
    between.Y2 = 300;
    between.LineStyle = CanvasLineStyle::Dot;
    rpt.Detail().Height = 300;
    rpt.setRows({QStringLiteral("姓名"), QStringLiteral("学号"), QStringLiteral("总分")},
                {{QStringLiteral("张三"), QStringLiteral("007"), double(523.5f)},
                 {QStringLiteral("李四"), QStringLiteral("20080102"), 87.25}});
}

struct Exports : ::testing::Test {
    TempFolder folder;
    ReportCanvas rpt;
    void SetUp() override { canvasApp(); }
    QString file(const char *name) const { return folder.file(QString::fromUtf8(name)); }
};

} // namespace

TEST_F(Exports, TextReadsThePagesAsOneTableTopToBottomLeftToRight)
{
    buildFixture(rpt, 2);
    const QString path = file("表.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)),
              QStringLiteral("示范中学高二成绩明细表;\n"
                             "2008-2009学年 第一学期 期中:内部:2008年3月5日;\n"
                             "班级:姓名:语文:数学:总分;\n"
                             "高二(1)班:张三:80.5:90:170.5;\n"
                             "高二(2)班:李四:81.5:89:170.5;\n"
                             "共:1:页 第:1:页;\n"
                             "注：本表由教务处统计，成绩以最终复核为准。:这一段文字比它的框宽得多，超出部分不显示;\n"));

    ReportCanvas many;
    buildFixture(many, 100);
    exportPages(many.run(), CanvasFormat::Text, path);
    const QString text = QString::fromUtf8(readFile(path));
    ASSERT_GT(many.pageCount(), 2);
    // A file has no pages: one title and heading, the rows in one run, the
    // last page's footer.
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n")));
    EXPECT_EQ(text.count(QStringLiteral("示范中学高二成绩明细表;")), 1);
    EXPECT_EQ(text.count(QStringLiteral("班级:姓名:语文:数学:总分;")), 1);
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype heading = lines.indexOf(QStringLiteral("班级:姓名:语文:数学:总分;"));
    ASSERT_GE(heading, 0);
    for (int r = 0; r < 100; ++r)
        EXPECT_TRUE(lines.value(heading + 1 + r).startsWith(QStringLiteral("高二(%1)班:").arg(r % 2 + 1))) << r;
    EXPECT_EQ(text.count(QStringLiteral("页;")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("共:%1:页 第:%1:页;").arg(many.pageCount())));
}

// Pages whose detail opens with a heading each repeats, laid by hand: each
// line's texts at x = 0, 1000, … and y from the detail's top.
CanvasPages pagesOfLines(const std::vector<std::vector<QStringList>> &pages)
{
    CanvasPages out;
    out.pageSize = QSizeF(11906, 16838);
    for (const auto &lines : pages) {
        CanvasPage page;
        page.detailTop = 1000;
        page.detailBottom = 15000;
        for (size_t l = 0; l < lines.size(); ++l)
            for (qsizetype c = 0; c < lines[l].size(); ++c) {
                PageItem item;
                item.text = lines[l][c];
                item.rect = QRectF(c * 1000.0, 1000 + l * 300.0, 1000, 300);
                page.items.push_back(item);
            }
        out.pages.push_back(page);
    }
    return out;
}

TEST_F(Exports, PagesReadAsOneTableTheirRepeatedHeadingOnce)
{
    const QStringList heading = {QStringLiteral("姓名"), QStringLiteral("总分")};
    const QStringList counts = {QStringLiteral("班生数"), QStringLiteral("7")};
    struct Case {
        const char *what;
        std::vector<std::vector<QStringList>> pages;
        QString text;
    } cases[] = {
        {"the heading repeated, left out",
         {{heading, {QStringLiteral("张三"), QStringLiteral("90")}},
          {heading, {QStringLiteral("李四"), QStringLiteral("80")}}},
         QStringLiteral("姓名:总分;\n张三:90;\n李四:80;\n")},
        // Each page's block opens with the same figures: rows, kept.
        {"a row of figures the page before opens with, kept",
         {{heading, counts, {QStringLiteral("张三"), QStringLiteral("90")}},
          {heading, counts, {QStringLiteral("李四"), QStringLiteral("80")}}},
         QStringLiteral("姓名:总分;\n班生数:7;\n张三:90;\n班生数:7;\n李四:80;\n")},
        // A caption the page before holds lower down too is no heading
        // (a card's title on cards laid one under another).
        {"a line recurring on its page, kept",
         {{heading, {QStringLiteral("张三"), QStringLiteral("90")}, heading, {QStringLiteral("王五"), QStringLiteral("70")}},
          {heading, {QStringLiteral("李四"), QStringLiteral("80")}}},
         QStringLiteral("姓名:总分;\n张三:90;\n姓名:总分;\n王五:70;\n姓名:总分;\n李四:80;\n")},
        {"a page that is only the page before's lines, kept",
         {{heading, {QStringLiteral("张三"), QStringLiteral("90")}}, {heading}},
         QStringLiteral("姓名:总分;\n张三:90;\n姓名:总分;\n")},
    };
    const QString path = file("表.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasPages pages = pagesOfLines(c.pages);
        exportPages(pages, CanvasFormat::Text, path);
        EXPECT_EQ(QString::fromUtf8(readFile(path)), c.text);
        // The sheet holds the same texts, a row to each line.
        QString sheet;
        int row = 0;
        for (const SheetCellOfPages &cell : sheetCellsOf(pages)) {
            if (row != 0)
                sheet += cell.row == row ? QStringLiteral(":") : QStringLiteral(";\n");
            row = cell.row;
            sheet += cell.isNumber ? QString::number(cell.number) : cell.text;
        }
        EXPECT_EQ(sheet + QStringLiteral(";\n"), c.text);
    }
}

TEST_F(Exports, TextKeepsAnEmptyCellAsAnEmptyFieldSoEveryRowHasItsColumns)
{
    gridReport(rpt);
    rpt.setRows({QStringLiteral("姓名"), QStringLiteral("学号"), QStringLiteral("总分")},
                {{QStringLiteral("张三"), QStringLiteral("007"), 523.5},
                 {QStringLiteral("王五"), QVariant(), 60},
                 {QVariant(), QStringLiteral("0103"), QString()}});
    const QString path = file("空格.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("期中成绩;\n"
                                                               "姓名:学号:总分;\n"
                                                               "张三:007:523.5;\n"
                                                               "王五::60;\n"
                                                               ":0103:;\n"));
}

TEST_F(Exports, TextQuotesATextHoldingTheSeparatorAsADelimitedTextReaderExpects)
{
    // Each text is one field however it reads: a colon inside quotes, a
    // quote doubled inside them; a stored line break prints as a space.
    // The ";" that ends a row is quoted as the colon is, so that a reader
    // ending its records there does not cut the field.
    gridReport(rpt);
    rpt.setRows({QStringLiteral("姓名"), QStringLiteral("学号"), QStringLiteral("总分")},
                {{QStringLiteral("满分为:100分"), QStringLiteral("\"优\""), QStringLiteral("a\":b")},
                 {QStringLiteral("王五"), QStringLiteral("二\r\n班"), QStringLiteral(":")},
                 {QStringLiteral("本次(期末考);上次(期中考)"), QStringLiteral(";"), QStringLiteral("a\";")}});
    const QString path = file("引号.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("期中成绩;\n"
                                                                "姓名:学号:总分;\n"
                                                                "\"满分为:100分\":\"\"\"优\"\"\":\"a\"\":b\";\n"
                                                                "王五:二  班:\":\";\n"
                                                                "\"本次(期末考);上次(期中考)\":\";\":\"a\"\";\";\n"));
}

TEST_F(Exports, TextRowsUnderAHeadingHaveItsFieldCount)
{
    // A blank sheet: six captions, and rows that print only their first
    // three cells; the empty cells are empty fields, not missing ones.
    rpt.PageSettings.LeftMargin = rpt.PageSettings.TopMargin = 0;
    rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    const char16_t *caps[] = {u"编号", u"姓名", u"性别", u"语文", u"数学", u"总分"};
    for (int i = 0; i < 6; ++i) {
        CanvasLabel &c = rpt.PageHeader().addLabel();
        c.Caption = QString::fromUtf16(caps[i]);
        c.Left = i * 1000;
        c.Width = 1000;
        c.Height = 300;
    }
    rpt.PageHeader().Height = 300;
    const char16_t *cells[] = {u"1", u"张三", u"男"};
    for (int i = 0; i < 3; ++i) {
        CanvasLabel &c = rpt.Detail().addLabel();
        c.Caption = QString::fromUtf16(cells[i]);
        c.Left = i * 1000 + 100;
        c.Width = 800;
        c.Height = 300;
    }
    // A note across the page below keeps its one field.
    CanvasLabel &note = rpt.Detail().addLabel();
    note.Caption = QStringLiteral("注：缺考不填");
    note.Top = 400;
    note.Width = 6000;
    note.Height = 300;
    rpt.Detail().Height = 700;
    const QString path = file("空白.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("编号:姓名:性别:语文:数学:总分;\n"
                                                               "1:张三:男:::;\n"
                                                               "注：缺考不填;\n"));
}

namespace {

// A text of the detail at (left, top), `width` wide and 300 high.
CanvasLabel &cellAt(ReportCanvas &rpt, const char16_t *text, double left, double top, double width)
{
    CanvasLabel &c = rpt.Detail().addLabel();
    c.Caption = QString::fromUtf16(text);
    c.Left = left;
    c.Top = top;
    c.Width = width;
    c.Height = 300;
    c.Alignment = CanvasAlign::Center;
    return c;
}

void noHeader(ReportCanvas &rpt)
{
    rpt.PageSettings.LeftMargin = rpt.PageSettings.TopMargin = 0;
    rpt.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    rpt.PageHeader().Height = 0;
}

} // namespace

TEST_F(Exports, TextPadsASectionOnAGridOfFewerColumnsToItsFramesFieldCount)
{
    // Counts by band over four columns, then names on a grid of two wider
    // columns with a caption and a class label, all in one frame; a note
    // below the frame keeps its one field.
    noHeader(rpt);
    cellAt(rpt, u"班级", 0, 0, 1000);
    const char16_t *bands[] = {u"90以上", u"80~89", u"70~79", u"60以下"};
    for (int i = 0; i < 4; ++i)
        cellAt(rpt, bands[i], 1000 + i * 1000, 0, 1000);
    for (int row = 0; row < 2; ++row) {
        cellAt(rpt, row ? u"2班" : u"1班", 0, 300 + row * 300, 1000);
        for (int i = 0; i < 4; ++i)
            cellAt(rpt, row ? u"2" : u"1", 1000 + i * 1000, 300 + row * 300, 1000);
    }
    for (int row = 0; row < 2; ++row) {
        cellAt(rpt, row ? u"" : u"前二名", 0, 900 + row * 300, 400);
        cellAt(rpt, row ? u"2班" : u"1班", 400, 900 + row * 300, 600);
        cellAt(rpt, u"张三", 1000, 900 + row * 300, 2000);
        cellAt(rpt, u"李四", 3000, 900 + row * 300, 2000);
    }
    CanvasShape &frame = rpt.Detail().addShape();
    frame.Width = 5000;
    frame.Height = 1500;
    cellAt(rpt, u"注：缺考不计", 0, 1600, 5000);
    rpt.Detail().Height = 1900;
    const QString path = file("两格.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("班级:90以上:80~89:70~79:60以下;\n"
                                                                "1班:1:1:1:1;\n"
                                                                "2班:2:2:2:2;\n"
                                                                "前二名:1班:张三:李四:;\n"
                                                                ":2班:张三:李四:;\n"
                                                                "注：缺考不计;\n"));
}

TEST_F(Exports, TextPadsEachCardOfASheetToItsOwnFramesFieldCount)
{
    // Cards one under another, each in its frame and all in one more:
    // four columns and three narrower ones by turns, and a row of two names
    // that fits only the narrower grid, which it takes from the nearest
    // card that has it, padded to its own card's field count.
    noHeader(rpt);
    constexpr int kCards = 18;
    QString expected;
    for (int k = 0; k < kCards; ++k) {
        const int columns = k % 2 ? 3 : 4;
        const double width = k % 2 ? 600 : 1000;
        const QString label = QStringLiteral("甲%1").arg(k);
        cellAt(rpt, reinterpret_cast<const char16_t *>(label.utf16()), 0, k * 700, width);
        for (int c = 1; c < columns; ++c)
            cellAt(rpt, c == 1 ? u"1" : c == 2 ? u"2" : u"3", c * width, k * 700, width);
        cellAt(rpt, u"张三", 0, k * 700 + 300, 500);
        cellAt(rpt, u"李四", 500, k * 700 + 300, 500);
        CanvasShape &card = rpt.Detail().addShape();
        card.Top = k * 700;
        card.Width = columns * width;
        card.Height = 650;
        expected += k % 2 ? label + QStringLiteral(":1:2;\n张三:李四:;\n") : label + QStringLiteral(":1:2:3;\n张三:李四::;\n");
    }
    CanvasShape &sheet = rpt.Detail().addShape();
    sheet.Width = 4000;
    sheet.Height = kCards * 700;
    rpt.Detail().Height = kCards * 700;
    const QString path = file("卡片.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected);
}

TEST_F(Exports, TextReadsTheGridsOfOneTableUnderTheColumnsOfBoth)
{
    // A subject's block: row captions over two columns, which the segment
    // rows below split into the segment title and the segments' captions.
    // Every row keeps its caption in the column the workbook gives it,
    // whichever row it stands nearest.
    noHeader(rpt);
    struct Row {
        std::vector<std::pair<const char16_t *, std::pair<double, double>>> cells;
    };
    const Row rows[] = {
        {{{u"语文", {0, 600}}, {u"到考人数", {600, 2000}}, {u"7", {2000, 3000}}, {u"8", {3000, 4000}}}},
        {{{u"平均分", {600, 2000}}, {u"71", {2000, 3000}}, {u"82", {3000, 4000}}}},
        {{{u"优秀率%", {600, 2000}}, {u"14.29", {2000, 3000}}, {u"25.00", {3000, 4000}}}},
        {{{u"良好率%", {600, 2000}}, {u"42.86", {2000, 3000}}, {u"50.00", {3000, 4000}}}},
        {{{u"分数段", {600, 1200}}, {u"90分以上", {1200, 2000}}, {u"1", {2000, 3000}}, {u"2", {3000, 4000}}}},
        {{{u"80～89.9分", {1200, 2000}}, {u"3", {2000, 3000}}, {u"4", {3000, 4000}}}},
    };
    double top = 0;
    for (const Row &r : rows) {
        for (const auto &[text, span] : r.cells)
            cellAt(rpt, text, span.first, top, span.second - span.first);
        top += 300;
    }
    rpt.Detail().Height = top;
    const QString path = file("分块.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("语文:到考人数::7:8;\n"
                                                                ":平均分::71:82;\n"
                                                                ":优秀率%::14.29:25.00;\n"
                                                                ":良好率%::42.86:50.00;\n"
                                                                ":分数段:90分以上:1:2;\n"
                                                                "::80～89.9分:3:4;\n"));
}

TEST_F(Exports, TextKeepsTheGridOfRowsWhoseCaptionsStandALittleOff)
{
    // Captions set 60 twips right of their values' columns are no columns
    // of their own: the two rows do not make a third grid between them.
    noHeader(rpt);
    const char16_t *caps[] = {u"姓名", u"语文", u"数学"};
    const char16_t *cells[] = {u"张三", u"80", u"90"};
    for (int i = 0; i < 3; ++i) {
        cellAt(rpt, caps[i], i * 1000 + 60, 0, 1000);
        cellAt(rpt, cells[i], i * 1000, 300, 1000);
    }
    rpt.Detail().Height = 600;
    const QString path = file("偏移.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), QStringLiteral("姓名:语文:数学;\n"
                                                                "张三:80:90;\n"));
}

TEST_F(Exports, TextKeepsTheEntriesOfAListApartAndAStackedCaptionWhole)
{
    noHeader(rpt);
    struct Case {
        const char16_t *caption;
        bool list;
        const char16_t *field;
    };
    const Case cases[] = {
        {u"万飞(6班)\r\n司马欧阳长长长名字(2班)\r\n598", true, u"万飞(6班)、司马欧阳长长长名字(2班)、598"},
        {u"张三 李四\r\n王五\r\n598", true, u"张三 李四、王五、598"},
        {u"张三\r\n", true, u"张三"},
        {u"年\r\n级\r\n前\r\n六\r\n名", false, u"年级前六名"},
        {u"600\r\n以上", false, u"600以上"},
    };
    QString expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        CanvasLabel &c = cellAt(rpt, cases[i].caption, 0, double(i) * 1500, 3000);
        c.ListLines = cases[i].list;
        c.Height = 1500;
        expected += QString::fromUtf16(cases[i].field) + QStringLiteral(";\n");
    }
    rpt.Detail().Height = 1500 * double(std::size(cases));
    const QString path = file("并列.txt");
    exportPages(rpt.run(), CanvasFormat::Text, path);
    EXPECT_EQ(QString::fromUtf8(readFile(path)), expected);
}

TEST_F(Exports, PdfHasTheTextsTheTrueSizeAndEmbeddedFonts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    struct Case { const char *what; float w, h; const char *size; };
    const Case cases[] = {{"A4", 21, 29.7f, "595 x 842 pts"}, {"8开 turned", 36.8f, 26, "1043 x 737 pts"}};
    for (const Case &c : cases) {
        ReportCanvas report;
        buildFixture(report, 40);
        iniRptViewer(report, {.kind = 3, .caption = {}, .paperWidth = c.w, .paperHeight = c.h, .leftMargin = 1.5f,
                              .rightMargin = 1.5f, .topMargin = 1.5f, .bottomMargin = 1.5f, .orientation = c.w > c.h ? 2 : 1,
                              .landscape = false, .paperCode = 8, .bin = 7});
        report.run();
        const QString path = file("成绩.pdf");
        exportPages(report.pages(), CanvasFormat::Pdf, path);
        keepFile(path, QStringLiteral("canvas_%1.pdf").arg(c.w > c.h ? QStringLiteral("8k") : QStringLiteral("a4")));
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.size))) << c.what << "\n" << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(report.pageCount()))))
            << info.toStdString();
        const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        for (const char *expected : {"示范中学高二成绩明细表", "2008年3月5日", "张三", "170.5", "班级", "内部"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.what << ": " << expected;
        const QString fonts = runTool(QStringLiteral("pdffonts"), {path});
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(rows.isEmpty());
        for (const QString &row : rows)
            EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))))
                << "not embedded: " << row.toStdString();
    }
}

// Printing to a PDF printer gives the text layer 另存 gives: 月 and 日 of
// the date copy as themselves, not as the radicals ⽉ and ⽇ that share
// their glyphs; only the pages asked for are printed.
TEST_F(Exports, PrintedPdfCopiesTheDateAsDrawn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    buildFixture(rpt, 100);
    const CanvasPages &pages = rpt.run();
    ASSERT_GT(pages.count(), 2);
    const QString path = file("打印.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUpPrinter(printer, pages);
    ASSERT_TRUE(printCanvasPages(printer, pages, 2, 3));
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("2008年3月5日")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("⽉")) || text.contains(QStringLiteral("⽇"))) << text.toStdString();
}

// The sheet each paper of the dialogs' lists is printed on: its own size
// (8开 is not A3, 16开 not B5, B4 not JIS B4), a named one only where the
// name is the page's size.
TEST(SheetLayout, EachPaperGetsItsOwnSheet)
{
    struct Case {
        double wCm, hCm;
        int code;
        QPageSize::PageSizeId named; // Custom: a size of its own
    };
    const Case cases[] = {
        {21.0, 29.7, 9, QPageSize::A4},       {29.7, 21.0, 9, QPageSize::A4},
        {26.0, 36.8, 8, QPageSize::Custom},   {36.8, 26.0, 8, QPageSize::Custom},
        {18.4, 26.0, 13, QPageSize::Custom},  {25.0, 35.4, 12, QPageSize::Custom},
        {18.2, 25.7, 13, QPageSize::JisB5},   {21.59, 27.94, 1, QPageSize::Letter},
        {43.18, 27.94, 4, QPageSize::Ledger}, {11.0, 22.0, 27, QPageSize::EnvelopeDL},
        {22.9, 11.4, 32, QPageSize::EnvelopeC65}, {14.8, 21.0, 11, QPageSize::A5},
        {32.4, 45.8, 29, QPageSize::LastPageSize}, // not Qt's C3, two points short: any size of 918 x 1298
        {5.0, 7.0, 255, QPageSize::Custom},
    };
    for (const Case &c : cases) {
        const QSizeF twips(c.wCm * TwipsPerCm, c.hCm * TwipsPerCm);
        const QPageLayout layout = sheetLayout(twips, c.code);
        const std::string who = std::to_string(c.wCm) + " x " + std::to_string(c.hCm);
        if (c.named != QPageSize::LastPageSize) {
            EXPECT_EQ(layout.pageSize().id(), c.named) << who;
        }
        EXPECT_NE(layout.pageSize().id(), QPageSize::EnvelopeC3) << who;
        const QSizeF points = layout.fullRectPoints().size();
        EXPECT_LE(std::abs(points.width() - twips.width() / TwipsPerPoint), 1.5) << who;
        EXPECT_LE(std::abs(points.height() - twips.height() / TwipsPerPoint), 1.5) << who;
        EXPECT_EQ(layout.margins(), QMarginsF()) << who;
    }
}

namespace {

// The second byte of a zlib stream: the level it was written at, in four
// bands (0x01 fastest, 0x5E fast, 0x9C default, 0xDA best).
QList<uchar> pdfStreamLevels(const QByteArray &pdf)
{
    static const QByteArray start("/FlateDecode\n>>\nstream\n");
    QList<uchar> levels;
    for (qsizetype at = pdf.indexOf(start); at >= 0; at = pdf.indexOf(start, at + 1)) {
        const qsizetype data = at + start.size();
        if (data + 1 < pdf.size())
            levels << uchar(pdf[data + 1]);
    }
    return levels;
}

uchar deflateLevel()
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    uchar in[64] = {}, out[128];
    z.next_in = in;
    z.avail_in = sizeof in;
    z.next_out = out;
    z.avail_out = sizeof out;
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    return out[1];
}

} // namespace

// Page streams are written at a fast zlib level: compressing them at the
// default level took a fifth of a long PDF's time. Nothing else in the process
// may change its level: not a deflate after the PDF, nor one in another
// thread while a PDF is written. The first PDF logs whether the fast level
// took effect; where the build turned it off, every stream keeps the default.
TEST_F(Exports, PdfStreamsAloneAreCompressedFast)
{
    constexpr uchar kFast = 0x5E, kDefault = 0x9C;
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (context.category && std::strcmp(context.category, "tallyra") == 0
                && text.startsWith(QStringLiteral("PDF streams")))
                logged << text;
        });
    buildFixture(rpt, 40);
    const QString path = file("成绩.pdf");
    exportPages(rpt.run(), CanvasFormat::Pdf, path);
    exportPages(rpt.run(), CanvasFormat::Pdf, path);
    qInstallMessageHandler(before);
    const uchar expected = fastPdfDeflateBuiltIn() ? kFast : kDefault;
    const QList<uchar> levels = pdfStreamLevels(readFile(path));
    ASSERT_GE(levels.size(), 2); // a page and a font at least
    for (uchar level : levels)
        EXPECT_EQ(level, expected) << "the build says the fast level is "
                                   << (fastPdfDeflateBuiltIn() ? "in force" : "off");
    // Once a process, at its first PDF; none of this test's PDFs came first
    // when the suite runs in one process, so the line may have gone before.
    EXPECT_LE(logged.size(), 1);
    for (const QString &line : logged)
        EXPECT_EQ(line, fastPdfDeflateBuiltIn()
                            ? QStringLiteral("PDF streams at zlib level 3: the program's deflateInit_ is in force")
                            : QStringLiteral("PDF streams at zlib's default level: the fast level is not built in"));

    EXPECT_EQ(deflateLevel(), kDefault);
    EXPECT_EQ(uchar(qCompress(QByteArray(64, 'x')).at(5)), kDefault);
    {
        const FastPdfDeflate outer;
        {
            const FastPdfDeflate inner;
        }
        EXPECT_EQ(deflateLevel(), expected) << "an inner scope ended the outer one";
        EXPECT_EQ(outer.tookEffect(), fastPdfDeflateBuiltIn());
        uchar inThread = 0;
        std::thread([&] { inThread = deflateLevel(); }).join();
        EXPECT_EQ(inThread, kDefault);
    }
    EXPECT_EQ(deflateLevel(), kDefault);
}

// Every character of GB2312 in code order, a row of the code table per line
// (the ideographic space left out: it reads back as a blank).
QStringList gb2312Rows()
{
    QStringList rows;
    iconv_t cd = iconv_open("UTF-8", "GB2312");
    if (cd == iconv_t(-1))
        return rows;
    for (int hi = 0xA1; hi <= 0xF7; ++hi) {
        QString row;
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char in[2] = {char(hi), char(lo)}, out[8];
            char *ip = in, *op = out;
            size_t il = 2, ol = sizeof out;
            if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1))
                row += QString::fromUtf8(out, op - out);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        row.remove(QChar(0x3000));
        if (!row.isEmpty())
            rows << row;
    }
    iconv_close(cd);
    return rows;
}

// The CJK faces draw some characters with a glyph they share with another
// (青 and the radical ⻘, 户 and 戶, ～ and 〜); the text layer must still give
// back what was drawn, in every face the reports use: every character of
// GB2312 a page per face, and a last page where a face of its own drew the
// radicals themselves, which must stay radicals there and only there.
TEST_F(Exports, PdfTextCopiesAsDrawn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    const QStringList table = gb2312Rows();
    ASSERT_GT(table.join(QString()).size(), 7400);
    struct Face {
        const char *name;
        bool bold;
        QStringList rows;
    };
    const Face faces[] = {{"宋体", false, table},
                          {"黑体", false, table},
                          {"楷体", false, table},
                          {"宋体", true, {QStringLiteral("⾼⽰⻘⻓"), QStringLiteral("⾼⽰⻘⻓")}}};
    CanvasPages pages;
    pages.caption = QStringLiteral("GB2312");
    pages.pageSize = QSizeF(94 * 240 + 1440, table.size() * 300 + 1440);
    for (const Face &face : faces) {
        CanvasPage page;
        for (int i = 0; i < face.rows.size(); ++i) {
            PageItem item;
            item.rect = QRectF(720, 720 + i * 300, 94 * 240, 300);
            item.text = face.rows.at(i);
            item.font.Name = QString::fromUtf8(face.name);
            item.font.Bold = face.bold;
            item.font.Size = 11;
            page.items.push_back(item);
        }
        pages.pages.push_back(page);
    }
    const QString path = file("gb2312.pdf");
    exportPages(pages, CanvasFormat::Pdf, path);
    keepFile(path, QStringLiteral("gb2312.pdf"));
    for (int p = 1; p <= pages.count(); ++p) {
        const QStringList &rows = faces[p - 1].rows;
        const QString n = QString::number(p);
        const QStringList got = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                                     QStringLiteral("-raw"), path, QStringLiteral("-")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                    .filter(QRegularExpression(QStringLiteral("\\S")));
        ASSERT_EQ(got.size(), rows.size()) << "page " << p;
        QString wrong;
        for (int i = 0; i < rows.size(); ++i) {
            const QString want = rows.at(i), line = got.at(i).trimmed();
            for (int k = 0; k < std::min(want.size(), line.size()); ++k) {
                if (want.at(k) != line.at(k))
                    wrong += QStringLiteral("%1→%2 ").arg(want.at(k), line.at(k));
            }
            EXPECT_EQ(line.size(), want.size()) << "page " << p << " row " << i;
        }
        EXPECT_TRUE(wrong.isEmpty()) << "page " << p << ": " << wrong.toStdString();
    }
}

// PDF pages draw texts of one colour together; what the canvas draws later
// must still cover what it drew before: a red rule over black text, a white
// box over a text, a red text over the same text in black, a shape's outline
// over a red rule, a text over a red rule. A text drawn right after the waiting ones keeps its own
// colour.
TEST_F(Exports, PdfKeepsWhatCoversWhat)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    auto text = [](double top, const QColor &color) {
        PageItem item;
        item.rect = QRectF(200, top, 3000, 800);
        item.text = QStringLiteral("田田田田");
        item.font.Name = QStringLiteral("宋体");
        item.font.Size = 36;
        item.foreColor = color;
        return item;
    };
    CanvasPage page;
    // Met once below the checked bands: the texts above are repeats, which
    // are the ones that wait to be drawn together.
    page.items.push_back(text(3300, Qt::black));
    page.items.push_back(text(200, Qt::black));
    PageItem rule;
    rule.kind = PageItemKind::Line;
    rule.line = QLineF(100, 600, 3300, 600);
    rule.lineWeight = 4;
    rule.lineColor = Qt::red;
    page.items.push_back(rule);
    page.items.push_back(text(1200, Qt::black));
    PageItem box;
    box.kind = PageItemKind::Shape;
    box.rect = QRectF(150, 1150, 3100, 900);
    box.backStyle = CanvasBackStyle::Opaque;
    box.backColor = Qt::white;
    box.lineColor = Qt::white;
    page.items.push_back(box);
    page.items.push_back(text(2200, Qt::black));
    page.items.push_back(text(2200, Qt::red));
    PageItem other = text(4300, Qt::black);
    other.text = QStringLiteral("口口口口");
    page.items.push_back(other);
    // A red rule left waiting while black texts wait elsewhere, under the
    // black outline of a shape drawn next.
    page.items.push_back(text(6800, Qt::black));
    PageItem under = rule;
    under.line = QLineF(500, 5700, 3000, 5700);
    page.items.push_back(under);
    PageItem outline;
    outline.kind = PageItemKind::Shape;
    outline.rect = QRectF(150, 5700, 3100, 300);
    outline.lineWeight = 12;
    page.items.push_back(outline);
    // A text met for the first time, drawn at once, over a red rule.
    under.line = QLineF(100, 8200, 3300, 8200);
    page.items.push_back(under);
    PageItem fresh = text(7800, Qt::black);
    fresh.text = QStringLiteral("丰丰丰丰");
    page.items.push_back(fresh);
    CanvasPages pages;
    pages.pageSize = QSizeF(3600, 8800);
    pages.pages.push_back(page);
    const QString path = file("order.pdf");
    exportPages(pages, CanvasFormat::Pdf, path);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), path, file("order")});
    const QImage image(file("order.png"));
    ASSERT_FALSE(image.isNull());
    const double scale = 144.0 / 1440;
    // Dark pixels in a band of the page, and red ones.
    auto count = [&](double top, double bottom, bool red) {
        int n = 0;
        for (int y = int(top * scale); y < int(bottom * scale); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += red ? (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                         : (c.red() < 90 && c.green() < 90 && c.blue() < 90);
            }
        return n;
    };
    EXPECT_EQ(count(585, 615, false), 0) << "the rule lies over the text";
    EXPECT_GT(count(585, 615, true), 100);
    EXPECT_GT(count(200, 1000, false), 100) << "the text is drawn";
    EXPECT_EQ(count(1150, 2050, false), 0) << "the box covers its text";
    EXPECT_EQ(count(2150, 3100, false), 0) << "the red text lies over the black one";
    EXPECT_GT(count(2150, 3100, true), 100);
    EXPECT_GT(count(4300, 5100, false), 100) << "the text after the red ones is black";
    EXPECT_EQ(count(4300, 5100, true), 0);
    EXPECT_EQ(count(5600, 5800, true), 0) << "the shape's outline lies over the rule";
    EXPECT_GT(count(5600, 5800, false), 100);
    EXPECT_GT(count(8185, 8215, false), 0) << "the text lies over the rule";
}

// A centred or right-aligned text met for the first time is measured from
// the layout that then draws it; it must land where the preview puts it,
// trailing spaces and tabs included.
TEST_F(Exports, PdfPlacesAlignedTextsAsThePreviewDoes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    constexpr double kDpi = 144, kRow = 600;
    const struct {
        const char16_t *text;
        CanvasAlign align;
    } cases[] = {{u"89.5", CanvasAlign::Center},
                 {u"张三  ", CanvasAlign::Center},
                 {u"总分\t名次", CanvasAlign::Center},
                 {u"89.5  ", CanvasAlign::Right},
                 {u"甲\t乙", CanvasAlign::Right}};
    CanvasPage page;
    double top = 300;
    for (const auto &c : cases) {
        PageItem item;
        item.rect = QRectF(300, top, 3000, kRow - 100);
        item.text = QString::fromUtf16(c.text);
        item.font.Name = QStringLiteral("宋体");
        item.font.Size = 12;
        item.align = c.align;
        page.items.push_back(item);
        top += kRow;
    }
    CanvasPages pages;
    pages.pageSize = QSizeF(3600, top + 300);
    pages.pages.push_back(page);
    const QString path = file("aligned.pdf");
    exportPages(pages, CanvasFormat::Pdf, path);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, file("aligned")});
    const QImage pdf(file("aligned.png"));
    const QImage preview = renderCanvasPage(pages, 0, kDpi);
    ASSERT_FALSE(pdf.isNull());
    // The first and last column with ink in a row of the page.
    auto inkAcross = [&](const QImage &image, double rowTop) {
        int first = image.width(), last = -1;
        for (int y = int(rowTop * kDpi / 1440); y < int((rowTop + kRow - 100) * kDpi / 1440); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        return std::pair(first, last);
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const double rowTop = 300 + double(i) * kRow;
        const auto [pdfFirst, pdfLast] = inkAcross(pdf, rowTop);
        const auto [first, last] = inkAcross(preview, rowTop);
        ASSERT_GE(last, 0) << "row " << i;
        EXPECT_NEAR(pdfFirst, first, 2) << "row " << i;
        // The two engines give a tab different widths: where the text
        // starts tells its advance.
        if (!QString::fromUtf16(cases[i].text).contains(QLatin1Char('\t'))) {
            EXPECT_NEAR(pdfLast, last, 2) << "row " << i;
        }
    }
}

TEST_F(Exports, PngIsOnePageAtItsSize)
{
    buildFixture(rpt);
    rpt.run();
    const QString path = file("page.png");
    PngExporter(0, 100).write(rpt.pages(), path);
    EXPECT_EQ(QImage(path).size(), QSize(827, 1169));
    EXPECT_THROW(PngExporter(3).write(rpt.pages(), path), CanvasError);
}

TEST_F(Exports, WebPageHoldsEveryPageAtThePrintedScale)
{
    buildFixture(rpt, 100);
    CanvasLabel &odd = rpt.PageHeader().addLabel();
    odd.Caption = QStringLiteral("a<b & \"c\"");
    odd.Width = 2000;
    odd.Height = 300;
    rpt.run();
    const QString path = file("成绩.htm");
    exportPages(rpt.pages(), CanvasFormat::Html, path);
    keepFile(path, QStringLiteral("canvas.htm"));
    const QString html = QString::fromUtf8(readFile(path));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>班级(年级)成绩明细表</title>")));
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"page\" style=\"width:595.28pt;height:841.89pt\">")),
              rpt.pageCount());
    EXPECT_EQ(html.count(QStringLiteral(">示范中学高二成绩明细表</div>")), rpt.pageCount());
    EXPECT_TRUE(html.contains(QStringLiteral(">a&lt;b &amp; &quot;c&quot;</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">总\n分</div>")));
    EXPECT_TRUE(html.contains(QStringLiteral("font-family:'黑体','Noto Sans CJK SC',sans-serif;font-size:18.00pt")));
    EXPECT_TRUE(html.contains(QStringLiteral("stroke-dasharray")));
}

// The font lists offer a family several foundries make as Qt names it,
// "Nimbus Sans [urw]"; the files other programs open name it "Nimbus Sans",
// which they find.
TEST_F(Exports, FilesForOtherProgramsNameAFaceWithoutItsFoundry)
{
    buildFixture(rpt, 100);
    CanvasLabel &latin = rpt.PageHeader().addLabel();
    latin.Caption = QStringLiteral("Anna Lee");
    latin.Font.Name = QStringLiteral("Nimbus Sans [urw]");
    latin.Width = 2000;
    latin.Height = 300;
    rpt.run();
    const struct {
        CanvasFormat format;
        const char *name;
        std::function<QString(const QString &)> read;
        QString named;
    } cases[] = {
        {CanvasFormat::Html, "面.htm", [](const QString &p) { return QString::fromUtf8(readFile(p)); },
         QStringLiteral("font-family:'Nimbus Sans',")},
        {CanvasFormat::Rtf, "面.rtf", [](const QString &p) { return QString::fromUtf8(readFile(p)); },
         QStringLiteral("\\fcharset134 Nimbus Sans;")},
        {CanvasFormat::Xlsx, "面.xlsx", [](const QString &p) { return QString::fromUtf8(zipPart(p, "xl/styles.xml")); },
         QStringLiteral("<name val=\"Nimbus Sans\"/>")},
    };
    for (const auto &c : cases) {
        const QString path = file(c.name);
        exportPages(rpt.pages(), c.format, path);
        const QString text = c.read(path);
        EXPECT_TRUE(text.contains(c.named)) << c.name;
        EXPECT_FALSE(text.contains(QStringLiteral("[urw]"))) << c.name;
    }
}

TEST(WebPageName, IsTheTitleUpToItsFirstDotInTheChosenFolder)
{
    struct Case { const char16_t *chosen, *written; };
    const Case cases[] = {
        {u"D:\\报表\\成绩.表.htm", u"D:\\报表\\成绩.htm"},
        {u"/home/t/成绩.html", u"/home/t/成绩.htm"},
        {u"/home/t/成绩", u"/home/t/成绩.htm"},
        {u"成绩.htm", u"成绩.htm"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(webPageFileFor(QString::fromUtf16(c.chosen)), QString::fromUtf16(c.written));
}

TEST_F(Exports, RtfKeepsTheChineseTextsOnPagesOfTheRightSize)
{
    buildFixture(rpt, 100);
    rpt.run();
    const QString path = file("成绩.rtf");
    exportPages(rpt.pages(), CanvasFormat::Rtf, path);
    keepFile(path, QStringLiteral("canvas.rtf"));
    const QByteArray rtf = readFile(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838"));
    EXPECT_EQ(rtf.count("\\page\\par"), rpt.pageCount() - 1);
    const QString text = rtfText(rtf);
    EXPECT_EQ(text.count(QStringLiteral("示范中学高二成绩明细表\n")), rpt.pageCount());
    for (const char *expected : {"\n张三\n", "\n170.5\n", "\n总\n分\n", "\n2008年3月5日\n", "\n页 第\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(Exports, RtfGivesTextsAtOnePlaceFramesOfTheirOwnSoAWordProcessorShowsBoth)
{
    // A footnote and the page label in one box, one at each end, as the
    // report frame places them.
    gridReport(rpt);
    rpt.PageFooter().Height = 400;
    CanvasLabel &note = rpt.PageFooter().addLabel();
    note.Caption = QStringLiteral("说明：仅供参考");
    CanvasLabel &page = rpt.PageFooter().addLabel();
    page.Caption = QStringLiteral("第一页");
    page.Alignment = CanvasAlign::Right;
    for (CanvasLabel *l : {&note, &page}) {
        l->Top = 50;
        l->Width = 3000;
        l->Height = 300;
    }
    const QString path = file("脚注.rtf");
    exportPages(rpt.run(), CanvasFormat::Rtf, path);
    const QString rtf = QString::fromLatin1(readFile(path));
    static const QRegularExpression frameOf(QStringLiteral("\\\\phpg(\\\\posx\\d+\\\\posy\\d+\\\\absw\\d+\\\\absh-\\d+)"));
    QStringList frames;
    for (auto m = frameOf.globalMatch(rtf); m.hasNext();)
        frames << m.next().captured(1);
    EXPECT_EQ(frames.size(), QSet<QString>(frames.begin(), frames.end()).size()) << qPrintable(frames.join(u' '));

    if (officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
    QString log;
    const QStringList made = convertWithOffice({path}, QStringLiteral("pdf"), folder.path(), &log);
    ASSERT_EQ(made.size(), 1) << qPrintable(log);
    const QString text = runTool(QStringLiteral("pdftotext"), {made[0], QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("说明：仅供参考"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("第一页"))) << qPrintable(text);
}

TEST_F(Exports, RtfFramesKeepToTheirTextsSoNoneCoversAnother)
{
    // A word processor paints a frame over the frames before it. Texts that
    // share a box (a subtitle and the date across the page, a footnote and
    // the table's code on the footer line), a name that fills its box, and
    // figures in cells too narrow for a reader's wider digits. The name's
    // size is one the layout shrank it to, between two half points.
    struct Text {
        const char16_t *caption;
        double left, top, width, height, points;
        CanvasAlign align;
    };
    const Text texts[] = {
        {u"（全年级各班，按总分排列）", 0, 0, 10000, 200, 9, CanvasAlign::Center},
        {u"2008年3月5日", 0, 0, 10000, 200, 9, CanvasAlign::Right},
        {u"说明：本表由教务处统计", 0, 400, 6500, 210, 10.5, CanvasAlign::Left},
        {u"(表一.样式①)", 100, 400, 7800, 210, 10.5, CanvasAlign::Right},
        {u"欧阳诸葛长长名字", 0, 800, 1408, 180, 8.8, CanvasAlign::Center},
        {u"139.9", 1408, 800, 300, 180, 6, CanvasAlign::Center},
        {u"129.9", 1708, 800, 300, 180, 6, CanvasAlign::Center},
        {u"119.9", 2008, 800, 300, 180, 6, CanvasAlign::Center},
    };
    ReportCanvas report;
    report.PageSettings.LeftMargin = report.PageSettings.TopMargin = 0;
    report.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    for (const Text &t : texts) {
        CanvasLabel &l = report.PageHeader().addLabel();
        l.Caption = QString::fromUtf16(t.caption);
        l.Left = t.left;
        l.Top = t.top;
        l.Width = t.width;
        l.Height = t.height;
        l.Font.Size = t.points;
        l.Alignment = t.align;
    }
    const QString path = file("框.rtf");
    exportPages(report.run(), CanvasFormat::Rtf, path);
    const QString rtf = QString::fromLatin1(readFile(path));

    static const QRegularExpression frameOf(QStringLiteral(
        "\\\\posx(-?\\d+)\\\\posy(-?\\d+)\\\\absw(\\d+)\\\\absh-(\\d+)[^ ]*\\\\fs(\\d+)[^ ]* ([^\\n]*)\\\\par\\}"));
    std::vector<QRect> frames;
    for (auto it = frameOf.globalMatch(rtf); it.hasNext();) {
        const auto m = it.next();
        const QRect frame(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // Chinese characters are one em wide in every face: the frame holds
        // them at its size.
        const int em = m.captured(5).toInt() * 10;
        const auto wide = m.captured(6).count(QStringLiteral("\\u"));
        EXPECT_GE(frame.width(), wide * em) << qPrintable(m.captured(0));
        for (const QRect &other : frames)
            EXPECT_FALSE(frame.intersects(other)) << qPrintable(m.captured(0));
        frames.push_back(frame);
    }
    EXPECT_EQ(frames.size(), std::size(texts));
}

TEST_F(Exports, SpreadsheetPutsTheTableInCellsWithNumbersMergesAndBorders)
{
    gridReport(rpt);
    rpt.run();
    const QString path = file("成绩.xlsx");
    exportPages(rpt.pages(), CanvasFormat::Xlsx, path);
    keepFile(path, QStringLiteral("canvas_grid.xlsx"));

    const WorkbookReader book = WorkbookReader::open(path);
    ASSERT_EQ(book.sheetNames(), QStringList{QStringLiteral("成绩_表_")});
    const Sheet sheet = book.sheet(0);
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.colCount(), 3);
    struct Expect { int row, col; const char *text; bool number; };
    const Expect cells[] = {
        {1, 1, "期中成绩", false}, {2, 1, "姓名", false},     {2, 3, "总分", false},
        {3, 1, "张三", false},     {3, 2, "007", false},      {3, 3, "523.5", true},
        {4, 2, "20080102", true},  {4, 3, "87.25", true},
    };
    for (const Expect &e : cells) {
        const Cell cell = sheet.cell(e.row, e.col);
        EXPECT_EQ(cell.text(), QString::fromUtf8(e.text)) << cellName(e.row, e.col).toStdString();
        EXPECT_EQ(cell.isNumber(), e.number) << cellName(e.row, e.col).toStdString();
    }

    // The title spans the three columns; the rule under the captions is the
    // top border of the first row of data, the dotted rule the left border
    // of column B in both rows.
    pugi::xml_document ws, styles;
    const QByteArray wsXml = zipPart(path, "xl/worksheets/sheet1.xml");
    const QByteArray stylesXml = zipPart(path, "xl/styles.xml");
    ASSERT_TRUE(ws.load_buffer(wsXml.constData(), size_t(wsXml.size())));
    ASSERT_TRUE(styles.load_buffer(stylesXml.constData(), size_t(stylesXml.size())));
    EXPECT_TRUE(ws.select_node("//mergeCell[@ref='A1:C1']"));
    EXPECT_EQ(ws.select_nodes("//mergeCell").size(), 1u);
    auto border = [&](const char *ref, const char *side) -> std::string {
        const pugi::xml_node c = ws.select_node((std::string("//c[@r='") + ref + "']").c_str()).node();
        const int xf = c.attribute("s").as_int();
        int i = 0;
        pugi::xml_node node;
        for (pugi::xml_node n : styles.child("styleSheet").child("cellXfs").children("xf"))
            if (i++ == xf)
                node = n;
        const int borderId = node.attribute("borderId").as_int();
        i = 0;
        for (pugi::xml_node b : styles.child("styleSheet").child("borders").children("border"))
            if (i++ == borderId)
                return b.child(side).attribute("style").as_string();
        return {};
    };
    for (const char *ref : {"A3", "B3", "C3"})
        EXPECT_EQ(border(ref, "top"), "thin") << ref;
    EXPECT_EQ(border("A4", "top"), "");
    EXPECT_EQ(border("B3", "left"), "dotted");
    EXPECT_EQ(border("B4", "left"), "dotted");
    EXPECT_EQ(border("C4", "left"), "");
}

TEST_F(Exports, SpreadsheetOfTheFixtureReadsAsATable)
{
    buildFixture(rpt, 60);
    rpt.run();
    ASSERT_GT(rpt.pageCount(), 1);
    const QString path = file("明细.xlsx");
    exportPages(rpt.pages(), CanvasFormat::Xlsx, path);
    keepFile(path, QStringLiteral("canvas_fixture.xlsx"));
    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    // One title at the top, one row per student in order, one footer.
    int titles = 0, students = 0, totals = 0, footers = 0;
    int lastStudentRow = 0;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        for (int c = 1; c <= sheet.colCount(); ++c) {
            const Cell cell = sheet.cell(r, c);
            titles += cell.text() == QStringLiteral("示范中学高二成绩明细表");
            footers += cell.text() == QStringLiteral("页 第");
            if (cell.text().startsWith(QStringLiteral("高二("))) {
                ++students;
                EXPECT_GT(r, lastStudentRow);
                lastStudentRow = r;
            }
            totals += cell.isNumber() && cell.number() == 170.5;
        }
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(students, 60);
    EXPECT_EQ(totals, 60);
    EXPECT_EQ(footers, 1);
}

// Captions set a little off their values (the layouts shift them by 50 to
// 100 twips) share the values' column; one far off keeps a column of its
// own. A footer note that starts near the first column never splits it: its
// values stay in one column down to the last row.
TEST_F(Exports, SpreadsheetCaptionsShareTheColumnOfTheirValues)
{
    struct Case {
        const char *name;
        double offsets[3]; // of the three captions from their values, in twips
        bool sameColumn[3];
    };
    const Case cases[] = {
        {"every caption 50 to the right", {50, 50, 50}, {true, true, true}},
        {"left, farther right, within an edge", {-50, 100, 15}, {true, true, true}},
        {"one caption beyond the tolerance", {50, 400, -50}, {true, false, true}},
    };
    const char16_t *caps[] = {u"姓名", u"学号", u"总分"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportCanvas report;
        CanvasPageSettings &ps = report.PageSettings;
        ps.LeftMargin = ps.TopMargin = ps.RightMargin = ps.BottomMargin = 0;
        report.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            names << QString::fromUtf16(caps[i]);
            CanvasLabel &l = report.PageHeader().addLabel();
            l.Caption = names.back();
            l.Left = float(200 + i * 1000 + c.offsets[i]);
            l.Width = 1000;
            l.Height = 300;
            CanvasField &f = report.Detail().addField();
            f.DataField = names.back();
            f.Left = float(200 + i * 1000);
            f.Width = 1000;
            f.Height = 300;
        }
        CanvasLabel &note = report.PageFooter().addLabel();
        note.Caption = QStringLiteral("注：成绩以复核为准");
        note.Left = 140;
        note.Width = 3000;
        note.Height = 300;
        report.Detail().Height = 300;
        report.setRows(names, {{QStringLiteral("张三"), QStringLiteral("007"), 523.5},
                               {QStringLiteral("李四"), QStringLiteral("008"), 87.25},
                               {QStringLiteral("王五"), QStringLiteral("009"), 90.0}});
        report.run();
        const QString path = file("列.xlsx");
        exportPages(report.pages(), CanvasFormat::Xlsx, path);
        const Sheet sheet = WorkbookReader::open(path).sheet(0);
        auto columnOf = [&](const QString &text) {
            for (int r = 1; r <= sheet.rowCount(); ++r)
                for (int col = 1; col <= sheet.colCount(); ++col)
                    if (sheet.cell(r, col).text() == text)
                        return col;
            return 0;
        };
        const QString values[3][3] = {{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")},
                                      {QStringLiteral("007"), QStringLiteral("008"), QStringLiteral("009")},
                                      {QStringLiteral("523.5"), QStringLiteral("87.25"), QStringLiteral("90")}};
        for (int i = 0; i < 3; ++i) {
            const int column = columnOf(values[i][0]);
            ASSERT_GT(column, 0);
            for (const QString &v : values[i])
                EXPECT_EQ(columnOf(v), column) << v.toStdString();
            EXPECT_EQ(columnOf(names[i]) == column, c.sameColumn[i]) << names[i].toStdString();
        }
        EXPECT_GT(columnOf(note.Caption), 0);
    }
}

// A text that is a plain number is the number it reads as, to the last bit,
// shown with the decimals it printed with; anything else stays text.
TEST_F(Exports, SpreadsheetNumbersReadAsTheirTextsAndKeepTheirDecimals)
{
    struct Case { const char *text; bool number; const char *format; };
    const Case cases[] = {
        {"0", true, ""},
        {"-12", true, ""},
        {"0.1", true, "0.0"},
        {" 87.25 ", true, "0.00"},
        {"2.675", true, "0.000"},
        {"-3.14159265358979", true, "0.00000000000000"},
        {"99.5%", true, "0.0%"},
        {"12%", true, "0%"},
        {"123456789012", true, "0"},
        {"123456789012345", true, "0"},
        {"1234567890123456", false, ""}, // more digits than a number keeps
        {"007", false, ""},
        {"1.", false, ""},
        {".5", false, ""},
        {"+5", false, ""},
        {"1e5", false, ""},
        {"1 2", false, ""},
    };
    ReportCanvas report;
    report.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    float top = 0;
    for (const Case &c : cases) {
        CanvasLabel &l = report.Detail().addLabel();
        l.Caption = QString::fromUtf8(c.text);
        l.Top = top;
        l.Width = 3000;
        l.Height = 300;
        top += 300;
    }
    report.Detail().Height = top;
    report.run();
    const QString path = file("数.xlsx");
    exportPages(report.pages(), CanvasFormat::Xlsx, path);

    pugi::xml_document ws, styles;
    const QByteArray wsXml = zipPart(path, "xl/worksheets/sheet1.xml");
    const QByteArray stylesXml = zipPart(path, "xl/styles.xml");
    ASSERT_TRUE(ws.load_buffer(wsXml.constData(), size_t(wsXml.size())));
    ASSERT_TRUE(styles.load_buffer(stylesXml.constData(), size_t(stylesXml.size())));
    auto formatOf = [&](int row) -> std::string {
        const std::string ref = "A" + std::to_string(row);
        const pugi::xml_node c = ws.select_node(("//c[@r='" + ref + "']").c_str()).node();
        const int xf = c.attribute("s").as_int();
        int i = 0;
        int numFmtId = 0;
        for (pugi::xml_node n : styles.child("styleSheet").child("cellXfs").children("xf"))
            if (i++ == xf)
                numFmtId = n.attribute("numFmtId").as_int();
        if (numFmtId == 0)
            return {};
        for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
            if (f.attribute("numFmtId").as_int() == numFmtId)
                return f.attribute("formatCode").as_string();
        return numFmtId == 1 ? "0" : numFmtId == 2 ? "0.00" : numFmtId == 9 ? "0%" : numFmtId == 10 ? "0.00%" : "?";
    };
    const Sheet sheet = WorkbookReader::open(path).sheet(0);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.text);
        const Cell cell = sheet.cell(i + 1, 1);
        ASSERT_EQ(cell.isNumber(), c.number);
        const QString text = QString::fromUtf8(c.text).trimmed();
        if (c.number) {
            const double read = text.endsWith(u'%') ? text.chopped(1).toDouble() / 100 : text.toDouble();
            EXPECT_EQ(cell.number(), read);
        } else {
            EXPECT_EQ(cell.text(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(formatOf(i + 1), c.format);
    }
}

// A text is written as it reads, also one that looks like the file format's
// escapes; a caption that no sheet may be named ("History" is reserved by
// the spreadsheet) gives the default name rather than a file it refuses.
TEST_F(Exports, SpreadsheetTextsAndSheetNamesAsASpreadsheetTakesThem)
{
    struct Case { const char16_t *caption, *sheet; };
    const Case cases[] = {{u"History", u"Sheet1"}, {u"'成绩'", u"_成绩_"}, {u"a\tb:c", u"a_b_c"}, {u"", u"报表"}};
    for (const Case &c : cases) {
        ReportCanvas report;
        report.Caption = QString::fromUtf16(c.caption);
        report.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
        CanvasLabel &l = report.Detail().addLabel();
        l.Caption = QStringLiteral("_x0041_");
        l.Width = 2000;
        l.Height = 300;
        report.run();
        const QString path = file("名.xlsx");
        exportPages(report.pages(), CanvasFormat::Xlsx, path);
        const WorkbookReader book = WorkbookReader::open(path);
        EXPECT_EQ(book.sheetNames(), QStringList{QString::fromUtf16(c.sheet)});
        EXPECT_EQ(book.sheet(0).cell(1, 1).text(), QStringLiteral("_x0041_"));
    }

    // A text longer than a cell holds keeps what fits rather than vanishing.
    ReportCanvas report;
    report.PageHeader().field(QStringLiteral("fldDate"))->Visible = false;
    CanvasLabel &l = report.Detail().addLabel();
    l.Caption = QStringLiteral("长").repeated(40000);
    l.Width = 2000;
    l.Height = 300;
    report.run();
    const QString path = file("长.xlsx");
    exportPages(report.pages(), CanvasFormat::Xlsx, path);
    EXPECT_EQ(WorkbookReader::open(path).sheet(0).cell(1, 1).text(), QStringLiteral("长").repeated(32767));
}

TEST_F(Exports, AFileThatCannotBeWrittenIsNamedWithItsCause)
{
    buildFixture(rpt);
    rpt.run();
    const QString target = folder.file(QStringLiteral("没有的文件夹/报表"));
    for (CanvasFormat format : {CanvasFormat::Xlsx, CanvasFormat::Html, CanvasFormat::Pdf, CanvasFormat::Rtf,
                                CanvasFormat::Text, CanvasFormat::Png}) {
        try {
            exportPages(rpt.pages(), format, target);
            ADD_FAILURE() << "no error for format " << int(format);
        } catch (const CanvasError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法写入文件“%1”：").arg(target))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("不存在"))) << e.what();
        }
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());

    // A file that is there already is replaced, and no temporary file is left.
    const QString existing = file("已有.xlsx");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    exportPages(rpt.pages(), CanvasFormat::Xlsx, existing);
    EXPECT_NE(readFile(existing), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A writer writes the very name it is given: the output gate hands it the
// end of every link, so a link that stands at that name by the time it
// writes (to nothing yet, or to a file) is replaced, never followed.
TEST_F(Exports, AWriterReplacesALinkAtItsNameInsteadOfFollowingIt)
{
    buildFixture(rpt);
    rpt.run();
    const QString elsewhere = file("别处");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString kept = file("别处/原有.txt");
    writeFile(kept, "kept");
    int n = 0;
    for (CanvasFormat format : {CanvasFormat::Xlsx, CanvasFormat::Html, CanvasFormat::Pdf, CanvasFormat::Rtf,
                                CanvasFormat::Text, CanvasFormat::Png})
        for (const QString &target : {file("别处/新.out"), kept}) {
            SCOPED_TRACE(std::to_string(int(format)) + " to " + target.toStdString());
            const QString name = folder.file(QStringLiteral("报表%1").arg(++n));
            ASSERT_TRUE(QFile::link(target, name));
            exportPages(rpt.pages(), format, name);
            EXPECT_FALSE(QFileInfo(name).isSymLink());
            EXPECT_GT(QFileInfo(name).size(), 0);
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::System | QDir::Hidden),
                      QStringList{QStringLiteral("原有.txt")});
            EXPECT_EQ(readFile(kept), QByteArray("kept"));
        }
}

// A spreadsheet program we did not write opens the exports: the grid page
// reads as its table, the score list with every text where a reader looks
// for it (a student's row holds the student's scores). Texts come quoted,
// numbers bare.
TEST_F(Exports, SpreadsheetOpensInAnOfficeProgramWithItsTexts)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice not installed";
    gridReport(rpt);
    rpt.run();
    const QString grid = file("成绩表.xlsx");
    exportPages(rpt.pages(), CanvasFormat::Xlsx, grid);
    ReportCanvas scores;
    buildFixture(scores, 6);
    scores.run();
    const QString detail = file("明细.xlsx");
    exportPages(scores.pages(), CanvasFormat::Xlsx, detail);

    QString log;
    const QStringList csv = convertWithOffice({grid, detail}, kOfficeCsv, folder.path(), &log);
    ASSERT_EQ(csv.size(), 2) << log.toStdString();
    EXPECT_EQ(QString::fromUtf8(readFile(csv[0])),
              QStringLiteral("\"期中成绩\",,\n\"姓名\",\"学号\",\"总分\"\n\"张三\",\"007\",523.5\n"
                             "\"李四\",20080102,87.25\n"));

    const QStringList lines = QString::fromUtf8(readFile(csv[1])).split(QLatin1Char('\n'));
    auto lineWith = [&](const QString &text) {
        for (const QString &line : lines) {
            if (line.contains(text))
                return line;
        }
        return QString();
    };
    for (const char *text : {"示范中学高二成绩明细表", "2008-2009学年 第一学期 期中", "内部", "2008年3月5日",
                             "注：本表由教务处统计，成绩以最终复核为准。", "页 第"})
        EXPECT_FALSE(lineWith(QString::fromUtf8(text)).isEmpty()) << text;
    const char16_t *names[] = {u"张三", u"李四", u"王五", u"赵六", u"钱七", u"孙八"};
    for (int r = 0; r < 6; ++r) {
        const QStringList cells = lineWith(QString::fromUtf16(names[r])).split(QLatin1Char(','), Qt::SkipEmptyParts);
        EXPECT_EQ(cells, QStringList({QStringLiteral("\"高二(%1)班\"").arg(r % 2 + 1),
                                      u'"' + QString::fromUtf16(names[r]) + u'"', QString::number(80.5 + r),
                                      QString::number(90 - r), QString::number(170.5)}))
            << lineWith(QString::fromUtf16(names[r])).toStdString();
    }
}
