// Workbooks read back by an office program against cells worked out by
// hand: pages with texts at known places, and reports whose rows come
// straight from the database. Nothing expected here is asked of the writer.
#include "FlatSheets.h"
#include "OfficeConversion.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/canvas/PageExporter.h"
#include "reports/framework/ReportRun.h"
#include "reports/scoredetail/ScoreList.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <charconv>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace flatsheets;

// A cell as a person writes it down: "B3", its type as the office program
// names it ("string" or "float"), its value, and the text it shows where
// that differs from the value (a number format). Numbers are "float", or
// "percentage" when shown with a percent sign.
struct Want {
    QString at, type, value, shown; // shown empty: as the value
    Want(const char *at, const char *type, const char *value, const char *shown = "")
        : Want(QString::fromUtf8(at), QString::fromUtf8(type), QString::fromUtf8(value), QString::fromUtf8(shown))
    {}
    Want(QString at, QString type, QString value, QString shown = {})
        : at(std::move(at)), type(std::move(type)), value(std::move(value)), shown(std::move(shown))
    {}
};

// "B3" -> row 3, column 2.
std::pair<int, int> placeOf(const QString &at)
{
    int col = 0, i = 0;
    while (i < at.size() && at[i].isLetter())
        col = col * 26 + (at[i++].unicode() - u'A' + 1);
    return {at.mid(i).toInt(), col};
}

// "A1:C2" -> the merge from A1 to C2.
Merge mergeOf(const QString &range)
{
    const auto [r1, c1] = placeOf(range.section(u':', 0, 0));
    const auto [r2, c2] = placeOf(range.section(u':', 1, 1));
    return {r1, c1, r2, c2};
}

QString nameOf(int row, int col)
{
    QString letters;
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

std::string described(const ReadCell &c)
{
    return (c.type + u' ' + c.value + QStringLiteral(" shown \"") + c.shown + u'"').toStdString();
}

// The sheet holds exactly the wanted cells and merges: each at its place
// with its type, value and shown text, and no other cell holds a value.
void expectSheet(const ReadSheet &sheet, const std::vector<Want> &cells, const std::vector<const char *> &merges)
{
    std::set<std::pair<int, int>> wanted;
    for (const Want &w : cells) {
        const auto place = placeOf(w.at);
        wanted.insert(place);
        const std::string wantedText = (w.at + u' ' + w.type + u' ' + w.value).toStdString();
        const auto read = sheet.cells.find(place);
        if (read == sheet.cells.end()) {
            ADD_FAILURE() << "empty, wanted " << wantedText;
            continue;
        }
        const ReadCell &c = read->second;
        const bool same =
            c.type == w.type
            && (w.type != QLatin1String("string") ? c.value.toDouble() == w.value.toDouble() : c.value == w.value);
        EXPECT_TRUE(same) << "read " << described(c) << ", wanted " << wantedText;
        EXPECT_EQ(c.shown, w.shown.isEmpty() ? w.value : w.shown) << wantedText;
    }
    for (const auto &[at, c] : sheet.cells) {
        EXPECT_TRUE(wanted.count(at)) << nameOf(at.first, at.second).toStdString() << " holds " << described(c);
    }
    std::set<Merge> wantedMerges;
    for (const char *m : merges)
        wantedMerges.insert(mergeOf(QString::fromUtf8(m)));
    for (const Merge &m : sheet.merges) {
        EXPECT_TRUE(wantedMerges.count(m)) << "merged " << nameOf(std::get<0>(m), std::get<1>(m)).toStdString() << ":"
                                           << nameOf(std::get<2>(m), std::get<3>(m)).toStdString();
    }
    for (const Merge &m : wantedMerges) {
        EXPECT_TRUE(sheet.merges.count(m)) << "not merged " << nameOf(std::get<0>(m), std::get<1>(m)).toStdString()
                                           << ":" << nameOf(std::get<2>(m), std::get<3>(m)).toStdString();
    }
    EXPECT_TRUE(sheet.hidden.isEmpty()) << "under a merge: " << sheet.hidden.join(u'|').toStdString();
}

// What a PDF prints as pdftotext reads it, without white space: of a text
// cut off by the cell beside it only the start prints.
QString printedText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    waitToEnd(p);
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

bool canPrint()
{
    return !officeProgram().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// ---- pages made by hand ----

// An A4 page: the header from 1440 twips, the detail from 2440 to 15000,
// the footer below it.
constexpr double kDetailTop = 2440, kDetailBottom = 15000;

// A text of a band: x and y in twips from the band's top-left corner on
// the page (the header's at 1440, the detail's at kDetailTop, the
// footer's at kDetailBottom), a row 300 high.
struct Text {
    CanvasBand band;
    double x, y, width;
    const char *text;
    double height = 300;
    CanvasAlign align = CanvasAlign::Left;
};

CanvasPages pagesOf(const std::vector<std::vector<Text>> &pages)
{
    CanvasPages out;
    out.caption = QStringLiteral("报表");
    out.pageSize = QSizeF(21.0 * TwipsPerCm, 29.7 * TwipsPerCm);
    for (const std::vector<Text> &texts : pages) {
        CanvasPage &page = out.pages.emplace_back();
        page.detailTop = kDetailTop;
        page.detailBottom = kDetailBottom;
        for (const Text &t : texts) {
            PageItem item;
            item.band = t.band;
            const double top = t.band == CanvasBand::PageHeader ? 1440
                               : t.band == CanvasBand::Detail   ? kDetailTop
                                                                : kDetailBottom;
            item.rect = QRectF(1440 + t.x, top + t.y, t.width, t.height);
            item.text = QString::fromUtf8(t.text);
            item.align = t.align;
            page.items.push_back(item);
        }
    }
    return out;
}

constexpr CanvasBand H = CanvasBand::PageHeader, D = CanvasBand::Detail, F = CanvasBand::PageFooter;
constexpr CanvasAlign Right = CanvasAlign::Right;

struct HandCase {
    const char *name;
    std::vector<std::vector<Text>> pages;
    std::vector<Want> cells;
    std::vector<const char *> merges;
};

// Each case's sheet is written out cell by cell: where the page puts a text
// (rows by top, columns by left edge), what type an office program reads
// it as, and what it spans.
std::vector<HandCase> handCases()
{
    // clang-format off: a row of the page and of the sheet on each line
    return {
        // A title over the table's three columns, a row per student, the
        // page number under the last row.
        {"a title over a table",
         {{{H, 0, 0, 6000, "成绩表", 400},
           {D, 0, 0, 2000, "姓名"},
           {D, 2000, 0, 2000, "语文"},
           {D, 4000, 0, 2000, "总分"},
           {D, 0, 300, 2000, "张三"},
           {D, 2000, 300, 2000, "95"},
           {D, 4000, 300, 2000, "180.5"},
           {D, 0, 600, 2000, "李四"},
           {D, 2000, 600, 2000, "88"},
           {D, 4000, 600, 2000, "缺考"},
           {F, 0, 100, 2000, "第1页"}}},
         {{"A1", "string", "成绩表"},
          {"A2", "string", "姓名"},
          {"B2", "string", "语文"},
          {"C2", "string", "总分"},
          {"A3", "string", "张三"},
          {"B3", "float", "95"},
          {"C3", "float", "180.5"},
          {"A4", "string", "李四"},
          {"B4", "float", "88"},
          {"C4", "string", "缺考"},
          {"A5", "string", "第1页"}},
         {"A1:C1"}},
        // Two pages: the header once, the second page's rows right under the
        // first page's, the footer of the last page only.
        {"pages one after the other",
         {{{H, 0, 0, 4000, "名单", 400},
           {H, 0, 600, 2000, "姓名"},
           {H, 2000, 600, 2000, "班级"},
           {D, 0, 0, 2000, "张三"},
           {D, 2000, 0, 2000, "1班"},
           {D, 0, 300, 2000, "李四"},
           {D, 2000, 300, 2000, "2班"},
           {F, 0, 100, 2000, "第1页"}},
          {{H, 0, 0, 4000, "名单", 400},
           {H, 0, 600, 2000, "姓名"},
           {H, 2000, 600, 2000, "班级"},
           {D, 0, 0, 2000, "王五"},
           {D, 2000, 0, 2000, "3班"},
           {F, 0, 100, 2000, "第2页"}}},
         {{"A1", "string", "名单"},
          {"A2", "string", "姓名"},
          {"B2", "string", "班级"},
          {"A3", "string", "张三"},
          {"B3", "string", "1班"},
          {"A4", "string", "李四"},
          {"B4", "string", "2班"},
          {"A5", "string", "王五"},
          {"B5", "string", "3班"},
          {"A6", "string", "第2页"}},
         {"A1:B1"}},
        // A figure is a number shown as it printed; anything else a figure
        // does not read as whole stays text: leading zeros, a sign other
        // than minus, an exponent, full-width digits, more than 15 digits.
        {"figures and texts",
         {{{D, 0, 0, 2000, "95"},
           {D, 2000, 0, 2000, "-3.5"},
           {D, 4000, 0, 2000, "12.50"},
           {D, 0, 300, 2000, "85%"},
           {D, 2000, 300, 2000, "0.5"},
           {D, 4000, 300, 2000, "123456789012345"},
           {D, 0, 600, 2000, "007"},
           {D, 2000, 600, 2000, "+5"},
           {D, 4000, 600, 2000, "1e3"},
           {D, 0, 900, 2000, "１２"},
           {D, 2000, 900, 2000, "12abc"},
           {D, 4000, 900, 2000, "1234567890123456"},
           {D, 0, 1200, 2000, ".5"},
           {D, 2000, 1200, 2000, "5."},
           {D, 4000, 1200, 2000, "3-2"}}},
         {{"A1", "float", "95"},
          {"B1", "float", "-3.5"},
          {"C1", "float", "12.5", "12.50"},
          {"A2", "percentage", "0.85", "85%"},
          {"B2", "float", "0.5"},
          {"C2", "float", "123456789012345"},
          {"A3", "string", "007"},
          {"B3", "string", "+5"},
          {"C3", "string", "1e3"},
          {"A4", "string", "１２"},
          {"B4", "string", "12abc"},
          {"C4", "string", "1234567890123456"},
          {"A5", "string", ".5"},
          {"B5", "string", "5."},
          {"C5", "string", "3-2"}},
         {}},
        // A caption two rows high beside a caption over two columns.
        {"captions over rows and columns",
         {{{D, 0, 0, 2000, "姓名", 600},
           {D, 2000, 0, 4000, "成绩"},
           {D, 2000, 300, 2000, "语文"},
           {D, 4000, 300, 2000, "数学"},
           {D, 0, 600, 2000, "张三"},
           {D, 2000, 600, 2000, "90"},
           {D, 4000, 600, 2000, "80"}}},
         {{"A1", "string", "姓名"},
          {"B1", "string", "成绩"},
          {"B2", "string", "语文"},
          {"C2", "string", "数学"},
          {"A3", "string", "张三"},
          {"B3", "float", "90"},
          {"C3", "float", "80"}},
         {"A1:A2", "B1:C1"}},
        // Captions set a little right of their values share their columns;
        // a long note stops short of the text beside it; two texts at one
        // place share its cell.
        {"captions off their column, a note beside a text",
         {{{D, 80, 0, 1800, "姓名"},
           {D, 2080, 0, 1800, "语文"},
           {D, 4080, 0, 1800, "数学"},
           {D, 0, 300, 2000, "张三"},
           {D, 2000, 300, 2000, "90"},
           {D, 4000, 300, 2000, "80"},
           {D, 0, 600, 2000, "李四"},
           {D, 2000, 600, 2000, "70"},
           {D, 4000, 600, 2000, "60"},
           {D, 0, 900, 6000, "说明：本表按编号排列"},
           {D, 4000, 900, 2000, "制表：教务处"},
           {D, 0, 1200, 2000, "共"},
           {D, 0, 1200, 2000, "2人"}}},
         {{"A1", "string", "姓名"},
          {"B1", "string", "语文"},
          {"C1", "string", "数学"},
          {"A2", "string", "张三"},
          {"B2", "float", "90"},
          {"C2", "float", "80"},
          {"A3", "string", "李四"},
          {"B3", "float", "70"},
          {"C3", "float", "60"},
          {"A4", "string", "说明：本表按编号排列"},
          {"C4", "string", "制表：教务处"},
          {"A5", "string", "共 2人"}},
         {"A4:B4"}},
        // A tag set right in a box that starts just inside a long note's, on
        // one line: each takes the columns its ink covers, the note the two
        // its 19 ideographs (3420 twips) print over, the tag the last.
        {"a note and a tag set right over it",
         {{{D, 0, 0, 2000, "姓名"},
           {D, 2000, 0, 2000, "语文"},
           {D, 4000, 0, 2000, "数学"},
           {D, 0, 300, 2000, "张三"},
           {D, 2000, 300, 2000, "90"},
           {D, 4000, 300, 2000, "80"},
           {F, 0, 0, 6000, "说明：本表由教务处根据本次考试成绩统计"},
           {F, 100, 0, 5900, "(表一.样式①)", 300, Right}}},
         {{"A1", "string", "姓名"},
          {"B1", "string", "语文"},
          {"C1", "string", "数学"},
          {"A2", "string", "张三"},
          {"B2", "float", "90"},
          {"C2", "float", "80"},
          {"A3", "string", "说明：本表由教务处根据本次考试成绩统计"},
          {"C3", "string", "(表一.样式①)"}},
         {"A3:B3"}},
    };
    // clang-format on
}

struct HandSheets : ::testing::Test {
    TempFolder folder;
    void SetUp() override { qtApp(); }
};

TEST_F(HandSheets, EveryTextReadsBackInTheCellWorkedOutByHand)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::vector<HandCase> cases = handCases();
    QStringList files;
    for (size_t i = 0; i < cases.size(); ++i) {
        files << folder.file(QStringLiteral("hand%1.xlsx").arg(i));
        exportPages(pagesOf(cases[i].pages), CanvasFormat::Xlsx, files.back());
    }
    QString log;
    const QStringList flat = convertWithOffice(files, QStringLiteral("fods"), folder.path(), &log);
    ASSERT_EQ(flat.size(), files.size()) << log.toStdString();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::vector<ReadSheet> sheets = readFlatSheets(flat[qsizetype(i)]);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].name, QStringLiteral("报表"));
        expectSheet(sheets[0], cases[i].cells, cases[i].merges);
    }
}

// Printed by the office program, every text of each sheet prints whole:
// none is cut off where the cell beside it holds a value.
TEST_F(HandSheets, EveryTextPrintsWholeFromTheOfficeProgram)
{
    if (!canPrint())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const std::vector<HandCase> cases = handCases();
    QStringList files;
    for (size_t i = 0; i < cases.size(); ++i) {
        files << folder.file(QStringLiteral("hand%1.xlsx").arg(i));
        exportPages(pagesOf(cases[i].pages), CanvasFormat::Xlsx, files.back());
    }
    QString log;
    const QStringList pdfs = convertWithOffice(files, QStringLiteral("pdf"), folder.path(), &log);
    ASSERT_EQ(pdfs.size(), files.size()) << log.toStdString();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString printed = printedText(pdfs[qsizetype(i)]);
        for (const Want &w : cases[i].cells) {
            const QString text = QString(w.shown.isEmpty() ? w.value : w.shown).remove(QRegularExpression(u("\\s")));
            EXPECT_TRUE(printed.contains(text))
                << w.at.toStdString() << " " << text.toStdString() << " not whole in " << printed.toStdString();
        }
    }
}

// ---- reports worked out from the database ----

// How a value of the database reads back: a stored number as that number
// (a total held in single precision as the shortest decimal of that
// single), a score text that is a figure as the figure, any other text as
// the text; nothing where there is no value.
std::optional<std::pair<QString, QString>> readAs(const QVariant &v, bool single)
{
    static const QRegularExpression figure(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        if (!single)
            return std::pair{u("float"), QString::number(v.toDouble(), 'g', 17)};
        char digits[32];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), v.toFloat()).ptr;
        return std::pair{u("float"), QString::fromLatin1(digits, end - digits)};
    }
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return std::pair{figure.match(text).hasMatch() ? u("float") : u("string"), text};
}

struct ReportSheets : OutputsSchoolFixture {
    // Reports laid out as their dialogs do, written and read back in one
    // run of the office program.
    using Layout = std::function<void(ReportCanvas &, const RptSettings &)>;
    std::vector<ReadSheet> readBack(const std::vector<Layout> &layouts, const RptSettings &s)
    {
        QStringList files;
        for (const Layout &layout : layouts) {
            ReportCanvas canvas;
            ReportJob job;
            job.layout = [&](ReportCanvas &c, const RptSettings &settings, const Progress &) { layout(c, settings); };
            layoutReport(canvas, job, s, {});
            files << folder.file(QStringLiteral("report%1.xlsx").arg(files.size()));
            exportReport(canvas, CanvasFormat::Xlsx, files.back());
        }
        QString log;
        const QStringList flat = convertWithOffice(files, QStringLiteral("fods"), folder.path(), &log);
        std::vector<ReadSheet> sheets;
        for (const QString &f : flat) {
            const std::vector<ReadSheet> read = readFlatSheets(f);
            sheets.push_back(read.empty() ? ReadSheet() : read[0]);
        }
        EXPECT_EQ(flat.size(), files.size()) << log.toStdString();
        return sheets;
    }

    // The counted students of the main exam as the score list shows them,
    // in the order given, straight from tHSR.
    std::vector<QVariantList> students(const QString &order) const
    {
        return gDB.rows(u("SELECT [num], [stname], [班级名次], [年段名次], [总分], [语文], [数学], [英语] FROM tHSR "
                          "WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [Grade]=? AND [blnTongji]=1 ORDER BY ")
                            + order,
                        {year, u("上学期"), u("期末考"), getGcode(u("初一年"))});
    }
};

// A table of the sheet: the row of its captions (found by the first), each
// caption in a column of its own and in their order, and under them one row
// per student holding that student's values, each under its caption, and no
// other value.
void expectTable(const ReadSheet &sheet, const QStringList &captions, const std::vector<QVariantList> &rows,
                 int totalColumn)
{
    int captionRow = 0;
    for (const auto &[at, c] : sheet.cells)
        if (c.value == captions.front()) {
            captionRow = at.first;
            break;
        }
    ASSERT_GT(captionRow, 0) << "no caption " << captions.front().toStdString();
    std::vector<int> columns;
    for (const auto &[at, c] : sheet.cells)
        if (at.first == captionRow)
            columns.push_back(at.second);
    std::vector<Want> wanted;
    ASSERT_EQ(columns.size(), size_t(captions.size())) << "the captions' row";
    for (qsizetype k = 0; k < captions.size(); ++k)
        wanted.emplace_back(nameOf(captionRow, columns[size_t(k)]), u("string"), captions[k]);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = captionRow + 1 + int(i);
        for (qsizetype k = 0; k < captions.size(); ++k) {
            if (const auto read = readAs(rows[i][k], k == totalColumn))
                wanted.emplace_back(nameOf(row, columns[size_t(k)]), read->first, read->second);
        }
    }
    // The rows of the table only: the title above and the footer below are
    // the page's.
    ReadSheet table;
    for (const auto &[at, c] : sheet.cells)
        if (at.first >= captionRow && at.first <= captionRow + int(rows.size()))
            table.cells[at] = c;
    expectSheet(table, wanted, {});
}

// The score list in the order of the classes and numbers, and the ranking
// list from the highest total down: every student's number, name, ranks,
// total and scores in the row and column the database and the captions give
// them; a score that is no figure stays text, a missing one leaves its cell
// empty.
TEST_F(ReportSheets, ScoreListsReadBackAsTheDatabaseHoldsThem)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString exam = u("[Year]=? AND [XueQi]='上学期' AND [TestT]='期末考' AND [blnTongji]=1");
    gDB.exec(u("UPDATE tHSR SET [数学]='缺考' WHERE rowid=(SELECT rowid FROM tHSR WHERE %1 AND [cls]=2 ORDER BY [num] "
               "LIMIT 1)")
                 .arg(exam),
             {year});
    gDB.exec(u("UPDATE tHSR SET [英语]=NULL, [语文]='92.5' WHERE rowid=(SELECT rowid FROM tHSR WHERE %1 AND [cls]=3 "
               "ORDER BY [num] LIMIT 1 OFFSET 1)")
                 .arg(exam),
             {year});
    // As stored: the ranks and totals shown are the database's.
    RptSettings s = printedSettings(3, 21.0f, 29.7f, false, 9, 3);
    s.calcAgain = false;
    ScoreListExtras ranked = outputsListExtras();
    ranked.sortItem = u("总分");
    ranked.sortAscending = false;
    const std::vector<ReadSheet> sheets =
        readBack({[](ReportCanvas &c, const RptSettings &st) {
                      buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, st, outputsListExtras(), {});
                  },
                  [&](ReportCanvas &c, const RptSettings &st) {
                      buildScoreList(c, ScoreListKind::List, ScoreListStyle::Boxes, st, ranked, {});
                  }},
                 s);
    ASSERT_EQ(sheets.size(), 2u);
    const QStringList captions = outputsListExtras().selCols;
    {
        SCOPED_TRACE("by class and number");
        expectTable(sheets[0], captions, students(u("[cls], [num], rowid")), 4);
    }
    {
        SCOPED_TRACE("by total");
        expectTable(sheets[1], captions, students(u("[总分] DESC, rowid")), 4);
    }
    for (const ReadSheet &sheet : sheets) {
        const auto title = sheet.cells.find({1, 1});
        ASSERT_NE(title, sheet.cells.end());
        EXPECT_TRUE(title->second.value.endsWith(s.titleStyle.text)) << "the title: " << described(title->second);
    }
}

// The score list's workbook printed by the office program: the footnote and
// the table's code beside it on the last line print whole, as on the page.
TEST_F(ReportSheets, ScoreListFootnotePrintsWholeFromTheOfficeProgram)
{
    if (!canPrint())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const RptSettings s = printedSettings(3, 21.0f, 29.7f, false, 9, 3);
    ASSERT_TRUE(s.printFootnote);
    ReportCanvas canvas;
    ReportJob job;
    job.layout = [](ReportCanvas &c, const RptSettings &settings, const Progress &) {
        buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, settings, outputsListExtras(), {});
    };
    layoutReport(canvas, job, s, {});
    const QString file = folder.file(u("list.xlsx"));
    exportReport(canvas, CanvasFormat::Xlsx, file);
    QString log;
    const QStringList pdfs = convertWithOffice({file}, QStringLiteral("pdf"), folder.path(), &log);
    ASSERT_EQ(pdfs.size(), 1) << log.toStdString();
    const QString printed = printedText(pdfs[0]);
    for (const QString &text : {s.footnoteStyle.text, scoreListCode(ScoreListKind::List, ScoreListStyle::Lines)})
        EXPECT_TRUE(printed.contains(text))
            << text.toStdString() << " not whole in " << printed.right(200).toStdString();
}

} // namespace
