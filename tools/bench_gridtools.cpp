// Times the score grid's editing tools on a whole grade of 3,000 students
// (60 classes of 50, 9 subjects) bound under "所有班级":
//   paste        a block of every row and subject, each cell through the
//                store rules;
//   fill down    one subject's first value into every other row;
//   replace all  that value replaced in every row.
// Beside them, the floor: one prepared UPDATE per row by rowid in one
// transaction writing the paste's values, run in turn in the same process.
// Prints medians of wall time and the ratios to the floor.
//
//   bench_gridtools [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/GridBinding.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ListBox.h"
#include "sheet/ScoreGridColumns.h"
#include "sheet/ScoreGridWrites.h"
#include "sheet/ScoreRules.h"
#include "shell/Users.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kGrade = QStringLiteral("高一年"), kXueqi = QStringLiteral("上学期");

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Every row's subjects set by rowid, one prepared statement, one transaction.
void floorWrite(const std::vector<qint64> &rowids, const QStringList &subjects,
                const std::function<QString(int, int)> &value)
{
    QString sql = QStringLiteral("UPDATE [tHSR] SET ");
    for (int s = 0; s < subjects.size(); ++s)
        sql += (s ? QStringLiteral(",[") : QStringLiteral("[")) + subjects[s] + QStringLiteral("]=?");
    sql += QStringLiteral(" WHERE rowid=?");
    Transaction t(gDB);
    Statement st(gDB, sql);
    for (int r = 0; r < int(rowids.size()); ++r) {
        st.reset();
        for (int s = 0; s < subjects.size(); ++s)
            st.bindText(s + 1, value(r, s));
        st.bindInt(int(subjects.size()) + 1, rowids[size_t(r)]);
        st.step();
    }
    t.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 5);

    QTemporaryDir dir;
    const SchoolPlan plan = openBenchmarkGrade(dir.filePath(QStringLiteral("bench.mdb")));
    const QString year = CreateDB::yearLabel(plan.today.year());
    const QString exam = gDB.scalar(QStringLiteral("SELECT [TestT] FROM [tHSR] LIMIT 1")).toString();

    RecordsetModel grid;
    iniScoreGridColumns(grid, false, 240);
    MemoryListBox yearBox, gradeBox, clsBox, xueqiBox, testtBox;
    for (auto [box, text] : {std::pair{&yearBox, year}, {&gradeBox, kGrade}, {&clsBox, QStringLiteral("所有班级")},
                             {&xueqiBox, kXueqi}, {&testtBox, exam}})
        box->setText(text);
    ScoreGridWindow window{grid, yearBox, gradeBox, clsBox, xueqiBox, testtBox};
    loadScoresToGrid(window, Progress{}, false);
    const int rows = grid.storedRowCount();
    QList<int> subjectCols;
    QStringList subjects;
    // The nine subjects of a grade's usual sheet.
    for (int c = ScoreCol::FirstSubject; c < grid.columnCount() && subjects.size() < 9; ++c) {
        subjectCols << c;
        subjects << grid.column(c).dataField;
    }
    std::vector<qint64> rowids;
    {
        const ExamRows where(Exam::of(year, kXueqi, exam, kGrade));
        Statement st(gDB, QStringLiteral("SELECT rowid FROM [tHSR] WHERE ") + where.where
                              + QStringLiteral(" ORDER BY [cls],[num]"));
        st.bindAll(where.params);
        while (st.step())
            rowids.push_back(st.value(0).toLongLong());
    }
    std::printf("%d rows of %s %s under 所有班级, %d subjects, %d runs\n", rows, qPrintable(kGrade), qPrintable(exam),
                int(subjects.size()), runs);

    std::vector<double> paste, fill, replace, floor;
    for (int run = 0; run < runs; ++run) {
        const auto pasteValue = [run](int r, int s) { return QString::number((r * 7 + s * 13 + run) % 90 + 5); };
        // The floor leaves other values, so that the paste changes every cell
        // (a cell that holds its value already is not written).
        const auto floorValue = [run](int r, int s) { return QString::number((r * 7 + s * 13 + run + 45) % 90 + 5); };
        floor.push_back(timeMs([&] { floorWrite(rowids, subjects, floorValue); }));
        grid.refresh();
        paste.push_back(timeMs([&] {
            QList<GridCellWrite> writes;
            for (int r = 0; r < rows; ++r)
                for (int s = 0; s < subjectCols.size(); ++s)
                    writes.append({r, subjectCols[s], pasteValue(r, s)});
            const GridWriteOutcome out = writeScoreGridCells(grid, writes, year, kGrade);
            if (!out.ok() || out.written != rows * int(subjectCols.size()))
                std::printf("paste: %s, %d written\n", qPrintable(out.error), out.written);
        }));
        const int col = subjectCols.first();
        fill.push_back(timeMs([&] {
            const QString value = grid.text(0, col);
            QList<GridCellWrite> writes;
            for (int r = 1; r < rows; ++r)
                writes.append({r, col, value});
            writeScoreGridCells(grid, writes, year, kGrade);
        }));
        replace.push_back(timeMs([&] {
            const QString find = grid.text(0, col), by = QStringLiteral("99");
            QList<GridCellWrite> writes;
            for (int r = 0; r < rows; ++r)
                if (grid.text(r, col) == find)
                    writes.append({r, col, by});
            const GridWriteOutcome out = writeScoreGridCells(grid, writes, year, kGrade, true);
            if (out.written != rows)
                std::printf("replace: %d of %d\n", out.written, rows);
        }));
    }
    const double f = median(floor);
    std::printf("  paste (%d cells)   median %7.1f ms; to floor %.2f\n", rows * int(subjectCols.size()), median(paste),
                median(paste) / f);
    std::printf("  fill down (%d)     median %7.1f ms\n", rows - 1, median(fill));
    std::printf("  replace all (%d)   median %7.1f ms\n", rows, median(replace));
    std::printf("  floor (%d rows)    median %7.1f ms\n", rows, f);
    gDB.close();
    return 0;
}
