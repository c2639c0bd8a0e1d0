// The tables with a column per class, on a grade of fifty classes with long
// names and teacher names: too wide for a page, they continue on further
// pages by columns, the row headings on each, every text whole and none
// wrapped a character to a line.
#include "ProcessRun.h"
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "DocumentXml.h"
#include "OfficeConversion.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "TextRows.h"

#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/PageCheck.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"
#include "platform/workbook/Sheet.h"
#include "platform/workbook/WorkbookReader.h"

#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>

namespace {

constexpr int kClasses = 50;

inline void makeFiftyClassSchool(const QString &path)
{
    OutputsGrade grade;
    grade.classes = kClasses;
    grade.longNames = true;
    makeOutputsSchool(path, grade);
}

struct Paper {
    const char *name;
    float width, height;
    bool landscape;
};

const Paper kPapers[] = {{"A4Portrait", 21.0f, 29.7f, false}, {"A4Landscape", 29.7f, 21.0f, true}};

// The families whose columns grow with the classes, with a caption every
// page of columns repeats and a class label written as the table writes it.
struct Wide {
    const char *name;
    const char *rowHeading;
};

const Wide kWide[] = {
    {"QualityCross", "到考人数"},
    {"QualitySegment", "到考人数"},
    {"QualityTrackingCross", "到考人数"},
    {"QualityTrackingSegment", "到考人数"},
    {"HeadTeacherEvaluationCross", "到考人数"},
    {"HeadTeacherEvaluationSegment", "到考人数"},
    {"EachSubjectBands", "分数段"},
    {"DivisionTotals", "平均分"},
};

void PrintTo(const Wide &w, std::ostream *os)
{
    *os << w.name;
}

const outputs::CanvasOutput &outputNamed(const char *name)
{
    for (const auto &o : outputs::canvasOutputs())
        if (std::string(o.name) == name)
            return o;
    throw std::runtime_error(name);
}

// A text the painter wraps so that one of its lines is a single character
// of a longer word: "57.14" as "57" / ".1" / "4", a name as 阳 / 长.
std::string wrappedToSingles(const CanvasPages &pages)
{
    std::string out;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || !item.wordWrap)
                continue;
            const QStringList lines = pagecheck::printedLines(item);
            const int paragraphs = int(item.text.count(QLatin1Char('\n'))) + 1;
            if (lines.size() <= paragraphs)
                continue;
            for (const QString &line : lines)
                if (line.size() == 1)
                    out += "page " + std::to_string(p + 1)
                           + ": wrapped into single characters: " + pagecheck::describe(item) + "\n";
        }
    return out;
}

struct WideTables : OutputsSchoolFixture, ::testing::WithParamInterface<std::tuple<Wide, Paper>> {
    QString schoolTemplate() const override
    {
        return templateFile(QStringLiteral("outputs-fifty-classes.mdb"), makeFiftyClassSchool);
    }

    RptSettings settingsOn(const Paper &paper, int kind) const
    {
        RptSettings s = settings(true);
        s.classes.clear();
        for (int c = 1; c <= kClasses; ++c)
            s.classes << qint16(c);
        s.page.kind = kind;
        s.page.paperWidth = paper.width;
        s.page.paperHeight = paper.height;
        s.page.orientation = paper.landscape ? 2 : 1;
        s.page.landscape = paper.landscape;
        s.page.paperCode = 9;
        const PrintArea area = computePrintArea(s.page, s.headerHeight, s.footerHeight, 0, 200);
        s.printWidth = area.printWidth;
        s.printHeight = area.printHeight;
        s.titleStyle.text = u("二〇二六学年第一学期初一年期末考试") + reportKindCaption(kind);
        s.footnoteStyle.text = u("说明：本表由教务处统计");
        s.chineseClsName = true;
        return s;
    }

    CanvasPages pagesOf(const outputs::CanvasOutput &output, const RptSettings &s)
    {
        ReportCanvas canvas;
        outputs::layOutOutput(canvas, output, s);
        return canvas.run();
    }
};

TEST_P(WideTables, ContinueByColumnsWithEveryTextWhole)
{
    const auto &[wide, paper] = GetParam();
    const outputs::CanvasOutput &output = outputNamed(wide.name);
    CanvasPages pages;
    try {
        pages = pagesOf(output, settingsOn(paper, output.kind));
    } catch (const AppError &e) {
        FAIL() << "not laid out: " << e.message().toStdString();
    }
    ASSERT_GT(pages.count(), 1);
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)) + wrappedToSingles(pages), "");
    EXPECT_EQ(pagecheck::faultText(pagecheck::rulesThroughTexts(pages)), "");

    // Every page holds the row headings; every class is on a page, once.
    std::multiset<QString> classLabels;
    for (int p = 0; p < pages.count(); ++p) {
        bool heading = false;
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text || item.band != CanvasBand::Detail)
                continue;
            heading = heading || item.text == u(wide.rowHeading);
            const QString firstLine = item.text.section(QLatin1Char('\n'), 0, 0);
            if (firstLine.endsWith(u("班")) && firstLine.size() <= 4)
                classLabels.insert(firstLine);
        }
        EXPECT_TRUE(heading) << "page " << p + 1 << " lacks " << wide.rowHeading;
    }
    for (const char *label : {"一班", "二十三班", "50班"})
        EXPECT_GE(classLabels.count(u(label)), 1u) << label;

    // The table's code counts every page.
    bool counted = false;
    for (const PageItem &item : pages.pages[0].items)
        counted = counted || item.text.contains(u("共 %1 页").arg(pages.count()));
    EXPECT_TRUE(counted);
}

// The band reports with a row per class continue by rows; the grade's
// highest names, ties among them, stay inside their cell, every one of
// them: the row grows to hold them, or they take a page of their own.
struct TallBands : WideTables {};

TEST_P(TallBands, KeepEveryNameInsideItsCell)
{
    const auto &[wide, paper] = GetParam();
    const outputs::CanvasOutput &output = outputNamed(wide.name);
    const CanvasPages pages = pagesOf(output, settingsOn(paper, output.kind));
    // The grade's names carry their class: "李飞(47班)".
    int cells = 0, most = 0;
    for (int p = 0; p < pages.count(); ++p)
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text)
                continue;
            EXPECT_FALSE(item.text.contains(u("…等"))) << "names left out: " << pagecheck::describe(item);
            const int names = int(item.text.count(u("班)")));
            if (names == 0)
                continue;
            ++cells;
            most = std::max(most, names);
            const QRectF ink = pagecheck::inkBox(item);
            EXPECT_LE(ink.width(), item.rect.width() + 0.5) << pagecheck::describe(item);
            EXPECT_LE(ink.height(), item.rect.height() + 0.5) << pagecheck::describe(item);
        }
    EXPECT_GE(cells, 6);
    // One subject's full marks are shared by some thirty students; totals
    // tie less.
    EXPECT_GE(most, std::string(wide.name) == "SubjectBands" ? 20 : 2) << "the fixture has no ties";
    EXPECT_EQ(pagecheck::faultText(pagecheck::faults(pages)) + wrappedToSingles(pages), "");
}

const Paper kTallPapers[] = {
    {"A4Portrait", 21.0f, 29.7f, false}, {"A4Landscape", 29.7f, 21.0f, true}, {"B5Portrait", 18.2f, 25.7f, false}};

const Wide kTall[] = {{"SubjectBands", "班级"}, {"TotalBands", "班级"}};

INSTANTIATE_TEST_SUITE_P(FiftyClasses, TallBands,
                         ::testing::Combine(::testing::ValuesIn(kTall), ::testing::ValuesIn(kTallPapers)),
                         [](const ::testing::TestParamInfo<WideTables::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(FiftyClasses, WideTables,
                         ::testing::Combine(::testing::ValuesIn(kWide), ::testing::ValuesIn(kPapers)),
                         [](const ::testing::TestParamInfo<WideTables::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A sheet and a text file have no page width. Laid out for them, a table
// that continues on the PDF by columns keeps every column in its row, so
// that each row comes once, in the text file as in the sheet read back, and
// every row of the text file has its table's field count (a head row as
// many fields as the rows under it).
struct SheetRows : WideTables {};

// The fields of each line of a text file, and the cells of each row of a
// sheet, as lists of texts.
std::vector<QStringList> textLines(const QString &file)
{
    return textRows(file);
}

std::vector<QStringList> sheetRows(const QString &file)
{
    const Sheet sheet = WorkbookReader::open(file).sheet(0);
    std::vector<QStringList> out;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= sheet.colCount(); ++c)
            cells << sheet.cell(r, c).text();
        out.push_back(cells);
    }
    return out;
}

qsizetype filled(const QStringList &cells)
{
    return std::count_if(cells.begin(), cells.end(), [](const QString &c) { return !c.isEmpty(); });
}

TEST_P(SheetRows, HoldEachRowOnceWithAllItsColumns)
{
    const auto &[wide, paper] = GetParam();
    const outputs::CanvasOutput &output = outputNamed(wide.name);
    const RptSettings s = settingsOn(paper, output.kind);
    const int paged = pagesOf(output, s).count();
    CanvasPages pages;
    {
        const NoPageWidth sheet;
        pages = pagesOf(output, s);
    }
    ASSERT_LT(pages.count(), paged) << "the table does not continue by columns";
    const QString text = folder.file(u("rows.txt")), book = folder.file(u("rows.xlsx"));
    exportPages(pages, CanvasFormat::Text, text);
    exportPages(pages, CanvasFormat::Xlsx, book);

    const QString heading = u(wide.rowHeading);
    // The widest line of each page of the text file: its table's rows.
    const std::vector<QStringList> lines = textLines(text);
    int headingLines = 0;
    qsizetype widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) { // between pages
            widest = 0;
            continue;
        }
        if (widest == 0)
            for (size_t j = i; j < lines.size() && !lines[j].isEmpty(); ++j)
                widest = std::max(widest, lines[j].size());
        const QStringList &fields = lines[i];
        const bool classCaptions = fields.contains(u("一班")) || fields.contains(u("1班"));
        if (!fields.contains(heading) && !classCaptions)
            continue;
        headingLines += fields.contains(heading);
        EXPECT_GT(filled(fields), kClasses)
            << "a row without all its columns: " << fields.join(QLatin1Char(':')).toStdString();
        EXPECT_EQ(fields.size(), widest) << fields.join(QLatin1Char(':')).toStdString();
    }
    EXPECT_GT(headingLines, 0);

    int headingRows = 0;
    for (const QStringList &cells : sheetRows(book)) {
        if (!cells.contains(heading))
            continue;
        ++headingRows;
        EXPECT_GT(filled(cells), kClasses)
            << "a row without all its columns: " << cells.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_EQ(headingRows, headingLines);
}

// The sheets of a row per student, with all nine subjects ticked: too wide
// for the page, they continue on the PDF by columns. In the text file and
// the sheet each counted student comes on one line, and every line of the
// table, head rows too ("上次" over "编号"), has the students' field count.
struct StudentSheetRows : SheetRows {};

TEST_P(StudentSheetRows, HoldEachStudentOnceWithAllItsColumns)
{
    const auto &[wide, paper] = GetParam();
    outputs::OutputChoices choices = outputs::outputsSchoolChoices();
    choices.subjects = SchoolPlan().subjects;
    const std::vector<outputs::CanvasOutput> all = outputs::canvasOutputsFor(choices);
    const auto output =
        std::find_if(all.begin(), all.end(), [&](const auto &o) { return std::string(o.name) == wide.name; });
    ASSERT_NE(output, all.end());
    RptSettings s = settingsOn(paper, output->kind);
    s.subjects = choices.subjects;
    const CanvasPages paged = pagesOf(*output, s);
    CanvasPages pages;
    {
        const NoPageWidth sheet;
        pages = pagesOf(*output, s);
    }
    const QString text = folder.file(u("rows.txt")), book = folder.file(u("rows.xlsx")),
                  before = folder.file(u("paged.txt"));
    exportPages(paged, CanvasFormat::Text, before);
    exportPages(pages, CanvasFormat::Text, text);
    exportPages(pages, CanvasFormat::Xlsx, book);

    QSet<QString> names;
    for (const QVariantList &row : gDB.rows(u("SELECT [stname] FROM tHSR")))
        names << row[0].toString();
    const auto holdsName = [&](const QStringList &cells) {
        return std::any_of(cells.begin(), cells.end(), [&](const QString &c) { return names.contains(c); });
    };
    const Exam exam = mainExam();
    const int counted = gDB.scalar(u("SELECT COUNT(*) FROM tHSR WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND "
                                     "[Grade]=? AND [blnTongji]<>0"),
                                   {exam.year, exam.xueqi, exam.testt, int(exam.gcode)})
                            .toInt();
    const std::vector<QStringList> pagedLines = textLines(before);
    ASSERT_GT(std::count_if(pagedLines.begin(), pagedLines.end(), holdsName), counted)
        << "the sheet does not continue by columns";

    const std::vector<QStringList> lines = textLines(text);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), holdsName), counted);
    // From the head row with "姓名" to the last student of each page, one
    // field count.
    qsizetype fields = -1;
    bool inTable = false;
    for (const QStringList &line : lines) {
        if (line.isEmpty()) { // between pages
            inTable = false;
            continue;
        }
        inTable = inTable || line.contains(u("姓名"));
        if (!inTable)
            continue;
        if (holdsName(line) && fields < 0)
            fields = line.size();
        if (holdsName(line) || line.contains(u("姓名")) || line.contains(u("上次")) || line.contains(u("本次"))) {
            EXPECT_EQ(line.size(), fields < 0 ? line.size() : fields) << line.join(QLatin1Char(':')).toStdString();
        }
    }
    EXPECT_GT(fields, 2 * qsizetype(choices.subjects.size()));

    const std::vector<QStringList> rows = sheetRows(book);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), holdsName), counted);
}

INSTANTIATE_TEST_SUITE_P(
    NineSubjects, StudentSheetRows,
    ::testing::Combine(::testing::Values(Wide{"TwoExamTracking", "姓名"}, Wide{"MultiExamTracking", "姓名"},
                                         Wide{"StandardScoreSheet", "姓名"}, Wide{"LetterDetailSheet", "姓名"}),
                       ::testing::Values(kPapers[0])),
    [](const ::testing::TestParamInfo<WideTables::ParamType> &info) {
        return std::string(std::get<0>(info.param).name);
    });

INSTANTIATE_TEST_SUITE_P(FiftyClasses, SheetRows,
                         ::testing::Combine(::testing::ValuesIn(kWide), ::testing::Values(kPapers[0])),
                         [](const ::testing::TestParamInfo<WideTables::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name);
                         });

// The documents of those tables, opened by LibreOffice: every figure and
// class label of the document stands whole on a line of the page, and no
// word runs past the page's edge.
struct WideDocuments : WideTables {};

TEST_P(WideDocuments, ReadableInLibreOffice)
{
    if (officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const auto &[wide, paper] = GetParam();
    const outputs::CanvasOutput &output = outputNamed(wide.name);
    RptSettings s = settingsOn(paper, output.kind);
    if (output.prepare)
        output.prepare(s);
    const QString docx = folder.file(QStringLiteral("wide.docx"));
    output.document(docx, s, {});

    // What the document's cells hold: figures with a decimal point and the
    // class labels.
    const QString xml = documentXmlOf(docx);
    QStringList expected;
    static const QRegularExpression text(QStringLiteral("<w:t[^>]*>([^<]*)</w:t>"));
    static const QRegularExpression wanted(QStringLiteral("^(\\d+\\.\\d+|\\d+班|[一二三四五六七八九十]+班)$"));
    for (const auto &m : text.globalMatch(xml))
        if (wanted.match(m.captured(1)).hasMatch())
            expected << m.captured(1);
    ASSERT_GT(expected.size(), kClasses);

    const QStringList pdfs = convertWithOffice({docx}, QStringLiteral("pdf"), folder.path());
    ASSERT_EQ(pdfs.size(), 1);
    QProcess bbox;
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfs.first(), QStringLiteral("-")});
    waitToEnd(bbox);
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([\\d.]+)\""));
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    const double pageWidth = pageTag.match(html).captured(1).toDouble();
    ASSERT_GT(pageWidth, 0);
    EXPECT_GT(int(html.count(QStringLiteral("<page "))), 1) << "the table continues on further pages";
    // The words in reading order, one to a line; the reader splits "37班"
    // into "37" and "班" where the figures come from another face.
    QString words = QStringLiteral("\n");
    for (const auto &m : word.globalMatch(html)) {
        words += m.captured(3) + u'\n';
        EXPECT_LE(m.captured(2).toDouble(), pageWidth) << m.captured(3).toStdString() << " runs past the page";
    }
    for (QString e : expected) {
        if (e.endsWith(u("班")) && e.at(0).isDigit())
            e.insert(e.size() - 1, u'\n');
        EXPECT_TRUE(words.contains(u'\n' + e + u'\n')) << e.toStdString() << " is not whole on a line";
    }
}

const Wide kDocuments[] = {{"QualityCross", ""}, {"QualityTrackingCross", ""}, {"HeadTeacherEvaluationCross", ""},
                           {"EachSubjectBands", ""}};

INSTANTIATE_TEST_SUITE_P(FiftyClasses, WideDocuments,
                         ::testing::Combine(::testing::ValuesIn(kDocuments), ::testing::Values(kPapers[0])),
                         [](const ::testing::TestParamInfo<WideTables::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name);
                         });

} // namespace
