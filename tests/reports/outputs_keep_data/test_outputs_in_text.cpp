// The text file of every canvas report, read as a spreadsheet reads
// delimited text (":" between fields, double quotes around a text): every
// row of a table has one field count, so that the rows sort.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"
#include "TextRows.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// What prints cards, labels or a room plan rather than a table of rows.
const QStringList kNoTable = list(
    {"DeskLabels", "DeskLabelsFramed", "DoorSigns", "ExamCards", "MultiExamCards", "SingleExamCards", "SeatingChart"});

struct TextFixture : OutputsSchoolFixture {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(8); }
};

// The page's furniture around its tables: the title, the date with the
// subtitle, the footnote with the table's code and the page count.
bool furniture(const QStringList &fields, const RptSettings &s)
{
    const QString line = fields.join(QLatin1Char(':'));
    return line.contains(s.titleStyle.text) || line.contains(s.subTitleStyle.text.trimmed())
           || line.contains(s.footnoteStyle.text.trimmed()) || line.contains(u("页"));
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
