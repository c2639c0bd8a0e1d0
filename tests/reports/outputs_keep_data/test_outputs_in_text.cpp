// The text file of every canvas report, read as a spreadsheet reads
// delimited text (":" between fields, double quotes around a text): every
// row of a table has one field count, so that the rows sort.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "TextRows.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/SheetCells.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>
#include <climits>
#include <map>
#include <set>
#include <string>

namespace {

// What prints cards, labels or a room plan rather than a table of rows.
const QStringList kNoTable = list(
    {"DeskLabels", "DeskLabelsFramed", "DoorSigns", "ExamCards", "MultiExamCards", "SingleExamCards", "SeatingChart"});

struct TextFixture : OutputsSchoolFixture {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(8); }

    // The report of that name on A4 as 另存 writes its .txt: the rows of
    // the file, and the cells the spreadsheet format makes of the same pages.
    struct Written {
        RptSettings settings;
        std::vector<QStringList> rows;
        std::vector<SheetCellOfPages> cells;
        int pages = 0;
    };
    Written written(const char *name, bool landscape) { return written(name, landscape ? kA4Landscape : kA4); }

    // A paper as the dialog gives it: its sheet in cm, turned or not, its code.
    struct Paper {
        const char *name;
        float width, height;
        bool landscape;
        int code;
    };
    static constexpr Paper kA4 = {"A4", 21.0f, 29.7f, false, 9};
    static constexpr Paper kA4Landscape = {"A4 landscape", 29.7f, 21.0f, true, 9};

    Written written(const char *name, const Paper &paper)
    {
        for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
            if (std::string(output.name) != name)
                continue;
            Written out;
            out.settings = printedSettings(output.kind, paper.width, paper.height, paper.landscape, paper.code, 8);
            ReportCanvas canvas;
            {
                const NoPageWidth text;
                outputs::layOutOutput(canvas, output, out.settings);
            }
            const QString file = folder.file(QString::fromUtf8(name) + u(".txt"));
            exportReport(canvas, CanvasFormat::Text, file);
            out.rows = textRows(file);
            out.cells = sheetCellsOf(canvas.pages());
            out.pages = canvas.pageCount();
            return out;
        }
        ADD_FAILURE() << "no output " << name;
        return {};
    }
};

// The page's furniture around its tables: the title, the date with the
// subtitle, the footnote with the table's code and the page count.
bool furniture(const QStringList &fields, const RptSettings &s)
{
    const QString line = fields.join(QLatin1Char(':'));
    return line.contains(s.titleStyle.text) || line.contains(s.subTitleStyle.text.trimmed())
           || line.contains(s.footnoteStyle.text.trimmed()) || line.contains(u("页"));
}

// The field of each row that holds the text, -1 for none.
std::vector<qsizetype> fieldsHolding(const std::vector<QStringList> &rows, const QString &text)
{
    std::vector<qsizetype> out;
    for (const QStringList &fields : rows)
        out.push_back(fields.indexOf(text));
    return out;
}

// Every kind on A4 both ways, as 另存 writes a .txt: the lines of a table
// (the lines of more than one field between the page's furniture) all
// have one field count.
TEST_F(TextFixture, EveryRowOfATableHasItsFieldCount)
{
    for (const bool landscape : {false, true})
        for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
            if (kNoTable.contains(QString::fromUtf8(output.name)))
                continue;
            SCOPED_TRACE(std::string(output.name) + (landscape ? " landscape" : " portrait"));
            const RptSettings s = landscape ? printedSettings(output.kind, 29.7f, 21.0f, true, 9, 8)
                                            : printedSettings(output.kind, 21.0f, 29.7f, false, 9, 8);
            ReportCanvas canvas;
            {
                const NoPageWidth text;
                outputs::layOutOutput(canvas, output, s);
            }
            const QString file = folder.file(QString::fromUtf8(output.name) + u(".txt"));
            exportReport(canvas, CanvasFormat::Text, file);
            const std::vector<QStringList> rows = textRows(file);
            // Runs of lines of one field count: a run of two lines or more
            // is a table's body (two tables may follow each other); a line
            // alone, a heading or a caption, has the count of the body
            // below it, else of the one above it.
            struct Run {
                size_t first, size;
                qsizetype fields; // 0: no table line
            };
            std::vector<Run> runs;
            for (size_t i = 0; i < rows.size(); ++i) {
                // A line of one text (a block's title, 讲台 over a room's
                // plan) stands between tables, as the page's furniture does.
                const qsizetype fields = rows[i].size() <= 1 || furniture(rows[i], s) ? 0 : rows[i].size();
                if (!runs.empty() && runs.back().fields == fields)
                    ++runs.back().size;
                else
                    runs.push_back({i, 1, fields});
            }
            std::string faults;
            for (size_t r = 0; r < runs.size(); ++r) {
                if (runs[r].fields == 0 || runs[r].size > 1)
                    continue;
                qsizetype body = 0;
                for (size_t k = r + 1; k < runs.size() && runs[k].fields != 0 && body == 0; ++k)
                    if (runs[k].size > 1)
                        body = runs[k].fields;
                for (size_t k = r; k-- > 0 && runs[k].fields != 0 && body == 0;)
                    if (runs[k].size > 1)
                        body = runs[k].fields;
                if (body != 0 && body != runs[r].fields)
                    faults += "line " + std::to_string(runs[r].first + 1) + ": " + std::to_string(runs[r].fields)
                              + " fields, not " + std::to_string(body) + ": "
                              + rows[runs[r].first].join(u':').left(60).toStdString() + "\n";
            }
            EXPECT_EQ(faults, "");
        }
}

} // namespace

namespace {

// A table whose sections lie on column grids of their own inside one frame
// (the names under the bands' counts, the total's bands under the
// subjects'), or whose rows split the columns of the rows above (a
// subject's segments under its row captions): every line between the
// page's furniture has the table's one field count on its page.
TEST_F(TextFixture, EveryLineOfAFramedTableHasItsFieldCount)
{
    struct Case {
        const char *output;
        std::vector<const char *> captions; // rows the table must hold
    };
    const Case cases[] = {
        {"TotalBands", {"小计", "累计", "班级前六名", "年级前六名"}},
        {"TotalBandsFromGrid", {"小计", "累计", "班级前六名", "年级前六名"}},
        {"SubjectBands", {"小计", "累计", "班级前六名", "年级前六名"}},
        {"EducationOfficeTable", {"统考科目", "小计", "累计"}},
        {"QualityCross", {"到考人数", "优秀率%", "良好率%", "低分率%", "分数段"}},
        {"QualitySegment", {"到考人数", "良好率%", "及格率%", "分数段"}},
        {"HeadTeacherEvaluationCross", {"到考人数", "良好率%", "分数段"}},
    };
    for (const Case &c : cases)
        for (const bool landscape : {false, true}) {
            SCOPED_TRACE(std::string(c.output) + (landscape ? " landscape" : " portrait"));
            const Written w = written(c.output, landscape);
            std::set<qsizetype> counts;
            std::string lines;
            for (size_t i = 0; i <= w.rows.size(); ++i) {
                if (i == w.rows.size() || w.rows[i].isEmpty()) { // a page ends
                    EXPECT_LE(counts.size(), 1u) << lines;
                    counts.clear();
                    lines.clear();
                } else if (!furniture(w.rows[i], w.settings)) {
                    counts.insert(w.rows[i].size());
                    lines +=
                        std::to_string(w.rows[i].size()) + ": " + w.rows[i].join(u':').left(50).toStdString() + "\n";
                }
            }
            for (const char *caption : c.captions) {
                const std::vector<qsizetype> at = fieldsHolding(w.rows, u(caption));
                EXPECT_TRUE(std::any_of(at.begin(), at.end(), [](qsizetype f) { return f >= 0; })) << caption;
            }
        }
}

// Every caption of the overview's blocks stands in one field, in the
// column the workbook of the same pages gives it, whichever rows stand
// around it (a level row nearer the segment rows than the subject's first
// row included).
TEST_F(TextFixture, OverviewCaptionsStandInTheWorkbooksColumns)
{
    const char *captions[] = {"到考人数", "科任老师", "平均分", "优秀率%", "良好率%", "及格率%", "低分率%", "分数段"};
    for (const char *output : {"QualityCross", "QualitySegment", "HeadTeacherEvaluationCross"}) {
        SCOPED_TRACE(output);
        const Written w = written(output, false);
        const auto columnOf = [&](const char *caption) {
            std::set<int> cols;
            for (const SheetCellOfPages &cell : w.cells)
                if (!cell.isNumber && QString(cell.text).remove(u'\n') == u(caption))
                    cols.insert(cell.col);
            return cols;
        };
        const auto fieldOf = [&](const char *caption) {
            std::set<int> fields;
            for (const qsizetype f : fieldsHolding(w.rows, u(caption)))
                if (f >= 0)
                    fields.insert(int(f));
            return fields;
        };
        const std::set<int> anchorCol = columnOf("到考人数"), anchorField = fieldOf("到考人数");
        ASSERT_EQ(anchorCol.size(), 1u);
        ASSERT_EQ(anchorField.size(), 1u);
        for (const char *caption : captions) {
            std::set<int> fromWorkbook;
            for (const int col : columnOf(caption))
                fromWorkbook.insert(col - *anchorCol.begin() + *anchorField.begin());
            EXPECT_EQ(fieldOf(caption), fromWorkbook) << caption;
            EXPECT_EQ(fromWorkbook.size(), 1u) << caption;
        }
    }
}

// Names tied on one total stand on lines of their own in their cell, the
// total on the last, as the workbook keeps them; the text file keeps them
// apart with "、", never run together into one name.
TEST_F(TextFixture, TiedNamesOfOneCellStayApart)
{
    for (const char *output : {"TotalBands", "SubjectBands"}) {
        SCOPED_TRACE(output);
        const Written w = written(output, false);
        int namesFrom = INT_MAX;
        for (const SheetCellOfPages &cell : w.cells)
            if (QString(cell.text).remove(u'\n').startsWith(u("班级前")))
                namesFrom = std::min(namesFrom, cell.row);
        ASSERT_NE(namesFrom, INT_MAX);
        std::set<QString> fields;
        for (const QStringList &row : w.rows)
            fields.insert(row.begin(), row.end());
        bool tie = false;
        for (const SheetCellOfPages &cell : w.cells) {
            const QStringList lines = cell.text.split(u'\n');
            bool total = false;
            lines.back().toDouble(&total);
            if (cell.row < namesFrom || cell.isNumber || lines.size() < 2 || !total)
                continue;
            tie = tie || lines.size() > 2;
            EXPECT_TRUE(fields.count(lines.join(u("、")))) << cell.text.toStdString();
            EXPECT_FALSE(fields.count(lines.join(QString()))) << cell.text.toStdString();
        }
        EXPECT_TRUE(tie) << "the school has two students tied in one class's or the grade's top totals";
    }
}

} // namespace

namespace {

// A line's texts as the workbook's cells of one sheet row hold them.
QString cellText(const SheetCellOfPages &cell)
{
    if (cell.isNumber)
        return QString::number(cell.number, 'g', 15);
    // The entries of a list stand on lines of their own in a cell, apart
    // by "、" in a field.
    return QString(cell.text).remove(u'\r').remove(u'\n');
}

QString fieldText(const QString &field)
{
    bool number = false;
    const double v = field.toDouble(&number);
    return number ? QString::number(v, 'g', 15) : QString(field).remove(u'、');
}

// The tables whose captions run over several rows (a band's caption over
// its columns, bands of another width under the subjects'), on every paper
// a school prints on: each value stands in the field of the caption the
// workbook puts it under. Each line of the text file is found among the
// workbook's rows by its texts (a line may join two rows of the workbook,
// a caption set a little higher than its neighbours); a value's caption is
// the nearest text above it that starts in its column, a list of names
// with their score being no caption: in one table of several pages such a
// list closes a page's block above the next page's counts.
TEST_F(TextFixture, EveryValueStandsInTheFieldOfItsCaption)
{
    // 22.7 cm wide: the total's band captions came out with gaps where
    // their counts had none.
    const Paper papers[] = {kA4, kA4Landscape, {"B5", 18.2f, 25.7f, false, 13}, {"B5 landscape", 25.7f, 18.2f, true, 13},
                            {"22.7 cm", 22.7f, 25.7f, false, 256}};
    for (const char *output :
         {"EducationOfficeTable", "TotalBands", "TotalBandsFromGrid", "SubjectBands", "EachSubjectBands",
          "QualityCross", "QualitySegment", "QualityTrackingCross", "QualityTrackingSegment",
          "HeadTeacherEvaluationCross"})
        for (const Paper &paper : papers) {
            SCOPED_TRACE(std::string(output) + " on " + paper.name);
            const Written w = written(output, paper);
            std::map<int, std::vector<const SheetCellOfPages *>> byRow;
            for (const SheetCellOfPages &cell : w.cells)
                byRow[cell.row].push_back(&cell);
            // Where each cell of the workbook stands in the text file: line and field.
            std::map<const SheetCellOfPages *, std::pair<size_t, qsizetype>> placed;
            std::set<int> used;
            std::string unfound;
            for (size_t l = 0; l < w.rows.size(); ++l) {
                const QStringList &fields = w.rows[l];
                if (fields.size() < 2 || furniture(fields, w.settings))
                    continue;
                std::vector<qsizetype> texts;
                for (qsizetype f = 0; f < fields.size(); ++f)
                    if (!fields[f].isEmpty())
                        texts.push_back(f);
                const auto matches = [&](const std::vector<const SheetCellOfPages *> &cells) {
                    if (cells.size() != texts.size())
                        return false;
                    for (size_t i = 0; i < texts.size(); ++i)
                        if (QString(cellText(*cells[i])).remove(u'、') != fieldText(fields[texts[i]]))
                            return false;
                    return true;
                };
                bool found = false;
                for (auto it = byRow.begin(); it != byRow.end() && !found; ++it) {
                    if (used.count(it->first))
                        continue;
                    std::vector<const SheetCellOfPages *> cells = it->second;
                    std::vector<int> rows = {it->first};
                    if (!matches(cells)) {
                        const auto next = std::next(it);
                        if (next == byRow.end() || used.count(next->first))
                            continue;
                        cells.insert(cells.end(), next->second.begin(), next->second.end());
                        std::stable_sort(cells.begin(), cells.end(),
                                         [](const auto *a, const auto *b) { return a->col < b->col; });
                        rows.push_back(next->first);
                        if (!matches(cells))
                            continue;
                    }
                    found = true;
                    used.insert(rows.begin(), rows.end());
                    for (size_t i = 0; i < texts.size(); ++i)
                        placed[cells[i]] = {l, texts[i]};
                }
                if (!found)
                    unfound += fields.join(u':').left(60).toStdString() + "\n";
            }
            EXPECT_EQ(unfound, "");
            // A list (names with their score), its entries apart by "、".
            const auto listed = [&](const SheetCellOfPages &c) {
                const auto at = placed.find(&c);
                return at != placed.end() && w.rows[at->second.first][at->second.second].contains(u'、');
            };
            std::string faults;
            size_t values = 0;
            for (const SheetCellOfPages &value : w.cells) {
                if (!value.isNumber || !placed.count(&value))
                    continue;
                const SheetCellOfPages *caption = nullptr;
                for (const SheetCellOfPages &c : w.cells)
                    if (!c.isNumber && !listed(c) && c.row < value.row && c.col == value.col
                        && (!caption || c.row > caption->row))
                        caption = &c;
                if (!caption || !placed.count(caption))
                    continue;
                ++values;
                const auto [line, field] = placed[&value];
                if (field != placed[caption].second)
                    faults += cellText(*caption).toStdString() + ": " + cellText(value).toStdString() + " in field "
                              + std::to_string(field) + ", its caption in "
                              + std::to_string(placed[caption].second) + " (line " + std::to_string(line + 1) + ")\n";
            }
            EXPECT_GT(values, 10u);
            EXPECT_EQ(faults, "");
            // A row's caption (良好率% under 平均分 in the item column, the
            // diagonal head's 班级 over the class names) keeps the field of
            // its column too: the cells the workbook sets over the same
            // columns of the table's rows stand in one field. The names
            // under the counts (lists of names with their score) lie on a
            // grid of their own.
            const auto ofNames = [&](size_t line) {
                const QStringList &fields = w.rows[line];
                return std::any_of(fields.begin(), fields.end(), [](const QString &f) { return f.contains(u'、'); });
            };
            std::map<std::pair<int, int>, std::map<qsizetype, std::string>> fieldsOfColumns;
            for (const auto &[cell, at] : placed)
                if (!listed(*cell) && w.rows[at.first].size() > 2 && !ofNames(at.first))
                    fieldsOfColumns[{cell->col, cell->lastCol}].emplace(at.second, cellText(*cell).toStdString());
            std::string split;
            for (const auto &[cols, fields] : fieldsOfColumns)
                if (fields.size() > 1)
                    for (const auto &[field, text] : fields)
                        split += "columns " + std::to_string(cols.first) + "-" + std::to_string(cols.second) + ": "
                                 + text + " in field " + std::to_string(field) + "\n";
            EXPECT_EQ(split, "");
        }
}

} // namespace

namespace {

// A report of several pages as a .txt on B5 landscape, where the score bands
// went over two pages: a file has no page, so one table, with the heading a
// continued page repeats left out. No blank line parts it, and every text of
// the workbook of the same pages stands in it as often as in the workbook,
// the heading's captions once.
TEST_F(TextFixture, ATextOfSeveralPagesIsOneTable)
{
    const Paper b5Landscape = {"B5 landscape", 25.7f, 18.2f, true, 13};
    struct Case {
        const char *output;
        const char *caption; // of the heading, once in the table
        int once;            // how often it stands in the heading
    };
    int several = 0;
    for (const Case &c : {Case{"EachSubjectBands", "小计", 9}, Case{"SubjectBands", "班级", 1},
                          Case{"TotalBands", "班级", 1}, Case{"ScoreRanking", "姓名", 1},
                          Case{"ScoreListLines", "姓名", 1}}) {
        SCOPED_TRACE(c.output);
        const Written w = written(c.output, b5Landscape);
        if (w.pages < 2)
            continue;
        ++several;
        std::map<QString, int> inText, inSheet;
        std::set<QString> aroundTable; // the page's furniture
        for (size_t l = 0; l + 1 < w.rows.size(); ++l) { // the last ends the file
            const QStringList &fields = w.rows[l];
            EXPECT_FALSE(fields.isEmpty()) << "a blank line parts the table";
            if (furniture(fields, w.settings))
                for (const QString &f : fields)
                    aroundTable.insert(fieldText(f));
        }
        for (const QStringList &fields : w.rows)
            if (!furniture(fields, w.settings))
                for (const QString &f : fields)
                    if (!f.isEmpty() && !aroundTable.count(fieldText(f)))
                        ++inText[fieldText(f)];
        for (const SheetCellOfPages &cell : w.cells) {
            const QString text = QString(cellText(cell)).remove(u'、');
            if (!aroundTable.count(text))
                ++inSheet[text];
        }
        EXPECT_EQ(inText[u(c.caption)], c.once);
        EXPECT_EQ(inSheet[u(c.caption)], c.once);
        std::string faults;
        for (const auto &[text, n] : inSheet)
            if (inText[text] != n)
                faults += text.toStdString() + ": " + std::to_string(inText[text]) + " in the text, "
                          + std::to_string(n) + " in the workbook\n";
        for (const auto &[text, n] : inText)
            if (n > 0 && !inSheet.count(text))
                faults += text.toStdString() + ": only in the text\n";
        EXPECT_EQ(faults, "");
    }
    EXPECT_GE(several, 2) << "too few reports of several pages to judge";
}

} // namespace
