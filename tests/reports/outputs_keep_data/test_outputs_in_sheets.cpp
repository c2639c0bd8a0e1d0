// The spreadsheet export of the table reports, read back by an office
// program: each caption stands in the column of its values.
#include "OfficeConversion.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "examrooms/KaoShiBianPaiRpt.h"
#include "examrooms/RoomListChoices.h"
#include "examrooms/RoomListDefaults.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"
#include "reports/scoredetail/ScoreList.h"
#include "reports/scoretracking/ScoreTracking.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Layout = std::function<void(ReportCanvas &, const RptSettings &, const Progress &)>;

ScoreListExtras listExtras()
{
    return outputsListExtras();
}

RoomListSettings roomList()
{
    RoomListSettings r;
    r.classLabel = allClassesItem();
    r.room = 0;
    r.fields = roomListFields();
    r.sortCaption = roomListSortKeys().value(0);
    return r;
}

struct SheetsFixture : OutputsSchoolFixture {};

// The score list, the room list by room and both tracking sheets as
// a spreadsheet program reads them: every column that holds a student's
// value has its caption above it (the nearest caption row that fills it),
// the student's name stands under "姓名", and every caption but those of
// columns left blank for the whole grade has values under it.
TEST_F(SheetsFixture, CaptionsStandAboveTheirValues)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    struct SheetCase {
        const char *name;
        Layout layout;
        int students; // rows: the counted students, or everyone seated
        QStringList blank; // captions of columns this grade leaves empty
    };
    const std::vector<SheetCase> cases = {
        {"score_list", [](auto &c, auto &s, auto &p) { buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, s, listExtras(), p); }, 21, {}},
        {"room_list", [](auto &c, auto &s, auto &p) { rptKaoShiByKS(c, s, roomList(), p); }, 24,
         list({"学籍号", "成绩"})},
        {"tracking", [](auto &c, auto &s, auto &p) {
             buildTwoTestGenZongRpt(c, s, TrackingExtras{listExtras(), {{u("上学期"), u("期中考")}}}, p);
         }, 21, {}},
        {"multi_tracking", [](auto &c, auto &s, auto &p) {
             const QVector<TrackedExam> others = {
                 {u("上学期"), u("第一次月考")}, {u("上学期"), u("期中考")}, {u("下学期"), u("期中考")}};
             buildMoreTestGenZongRpt(c, s, TrackingExtras{listExtras(), others}, p);
         }, 21, {}}, // continues by columns on the PDF: totals such as 1002.5 are wider than a quarter column
    };
    QStringList files;
    // Laid out for a sheet, which has no page width: each row once.
    const NoPageWidth sheet;
    for (const SheetCase &c : cases) {
        ReportCanvas canvas;
        ReportJob job;
        job.layout = c.layout;
        layoutReport(canvas, job, settings(), {});
        files << folder.file(QString::fromUtf8(c.name) + u(".xlsx"));
        exportReport(canvas, CanvasFormat::Xlsx, files.back());
    }
    QString log;
    const QStringList csv = convertWithOffice(files, kOfficeCsv, folder.path(), &log);
    ASSERT_EQ(csv.size(), files.size()) << log.toStdString();

    QSet<QString> students;
    for (const QVariantList &row : gDB.rows(u("SELECT [stname] FROM tHSR")))
        students << row[0].toString();
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        std::vector<QStringList> lines;
        for (const QString &line : QString::fromUtf8(readFile(csv[qsizetype(k)])).split(u'\n'))
            lines.push_back(line.split(u',').replaceInStrings(u("\""), QString()));
        auto isStudentRow = [&](const QStringList &cells) {
            return std::any_of(cells.begin(), cells.end(), [&](const QString &c) { return students.contains(c); });
        };
        // The caption rows: from the one with "姓名" to the first student.
        size_t first = 0;
        while (first < lines.size() && !lines[first].contains(u("姓名")))
            ++first;
        ASSERT_LT(first, lines.size());
        size_t data = first;
        while (data < lines.size() && !isStudentRow(lines[data]))
            ++data;
        ASSERT_LT(data, lines.size());
        auto captionOver = [&](qsizetype col) {
            for (size_t r = data; r-- > first;)
                if (!lines[r].value(col).isEmpty())
                    return lines[r].value(col);
            return QString();
        };
        QSet<qsizetype> filled;
        int rows = 0;
        for (size_t r = data; r < lines.size(); ++r) {
            if (!isStudentRow(lines[r]))
                continue;
            ++rows;
            for (qsizetype col = 0; col < lines[r].size(); ++col) {
                const QString &value = lines[r][col];
                if (value.isEmpty())
                    continue;
                filled << col;
                EXPECT_FALSE(captionOver(col).isEmpty())
                    << "no caption over " << value.toStdString() << " in column " << col + 1;
                if (students.contains(value)) {
                    EXPECT_EQ(captionOver(col), u("姓名")) << value.toStdString();
                }
            }
        }
        EXPECT_EQ(rows, cases[k].students);
        for (qsizetype col = 0; col < lines[data - 1].size(); ++col) {
            const QString caption = lines[data - 1][col];
            if (!caption.isEmpty() && !cases[k].blank.contains(caption)) {
                EXPECT_TRUE(filled.contains(col)) << "no values under " << caption.toStdString();
            }
        }
    }
}

} // namespace
