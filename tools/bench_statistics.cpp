// Times every figure of the teaching-quality overview of the benchmark grade
// (3,000 students in 60 classes of 50, 9 subjects and 总分): per class the
// class size, the four failed-subject counts and the head teacher; per class
// and subject the students sat, the sum, the four levels in both counting
// forms, six segments and the subject teacher. Each run starts after a
// write, so the rows are read again.
//
// Three programs run alternately:
//   library  the statistics procedures, called once per figure inside one
//            unit (Transaction), as a report reads its figures;
//   no unit  the same outside any unit: each figure asks the file whether
//            another program wrote to it;
//   floor    the least work with the same figures: one query for the rows
//            and one for the teachers, every figure counted in one loop.
// Both must give the same figures before timing starts. Prints min and
// median of each and the ratio to the floor.
//
//   bench_statistics [--runs N]
#include "BenchReports.h"
#include "SchoolGenerator.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsCounts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Classes are numbered from 1 to classes, and the order of fields fixes the order of the figures
// in both programs.
struct Setting {
    Exam exam;
    QStringList fields; // the subjects and 总分
    int classes = 0;
};

// The lines one field's scores are held against. Kept as float, like the scores in floorProgram,
// so that a score exactly on a line compares the same way.
struct Lines {
    float es, liang, jige, lows;
    QVector<float> segments; // lower ends, highest first; the last takes what is below
};

// The five upper segments start at fixed shares of d.maxs: 100 gives 90, 80, 70, 60 and 50.
// kBottomBand is added as the sixth end.
Lines linesOf(const Exam &exam, const QString &field)
{
    const SubDim d = getSubDim(exam.year, exam.grade, field);
    Lines l{d.es, d.liang, d.jige, d.lows, {}};
    for (float step : {0.9f, 0.8f, 0.7f, 0.6f, 0.5f})
        l.segments << d.maxs * step;
    l.segments << kBottomBand;
    return l;
}

// Figures go out as text in a fixed order, which floorProgram must repeat exactly because main()
// compares the lists index by index. A class gives 6 figures and each field 16 more, so 10 fields
// make 166 a class and 60 classes 9,960.
QStringList library(const Setting &s)
{
    QStringList out;
    std::vector<Lines> lines;
    for (const QString &f : s.fields)
        lines.push_back(linesOf(s.exam, f));
    for (int c = 1; c <= s.classes; ++c) {
        out << QString::number(countTongjiStudents(s.exam, c, QString())) << getBanZhurenOfCls(s.exam.year, s.exam.grade, c);
        // From three failed subjects down to none; floorProgram counts down the same way.
        for (int n = 3; n >= 0; --n)
            out << QString::number(countFailureSubsInCls(s.exam, c, n));
        for (int k = 0; k < s.fields.size(); ++k) {
            const QString &f = s.fields[k];
            const Lines &l = lines[size_t(k)];
            out << QString::number(countScoredStudents(s.exam, c, f)) << formatNum(sumSubScores(s.exam, c, f), QStringLiteral("#0.00"))
                << getSubTeacherOfCls(s.exam.year, s.exam.grade, c, f)
                << QString::number(countEsInCls(s.exam, c, f, l.es)) << QString::number(countLiangInCls(s.exam, c, f, l.liang))
                << QString::number(countJigeInCls(s.exam, c, f, l.jige))
                << QString::number(countLowsInCls(s.exam, c, f, l.lows, false))
                << QString::number(countLiangBandInCls(s.exam, c, f, l.liang, l.es))
                << QString::number(countJigeBandInCls(s.exam, c, f, l.jige, l.liang))
                << QString::number(countLowsBandInCls(s.exam, c, f, l.lows, l.jige, false));
            for (qint32 n : countBandsInCls(s.exam, c, f, l.segments))
                out << QString::number(n);
        }
    }
    return out;
}

// Wraps the whole pass in one transaction, so the only difference from library() is the unit
// itself.
QStringList libraryInUnit(const Setting &s)
{
    Transaction t(gDB);
    QStringList out = library(s);
    t.commit();
    return out;
}

// Reads all rows and teachers into memory by class, then counts every figure in one pass over each
// class per field. A figure added to library() needs its counterpart here at the same position.
QStringList floorProgram(const Setting &s)
{
    std::vector<Lines> lines;
    for (const QString &f : s.fields)
        lines.push_back(linesOf(s.exam, f));
    const size_t nf = size_t(s.fields.size());
    struct Row {
        int cls;
        QString id;
        // -1 stands for a null count and falls into none of the four failure counts.
        int failures;
        // One entry per field, in the order of fields; a missing score keeps its place as nullopt.
        std::vector<std::optional<float>> v;
    };
    // Indexed by class number, hence one element more than there are classes; element 0 stays
    // empty.
    std::vector<std::vector<Row>> byClass(size_t(s.classes) + 1);
    {
        QString cols;
        // Each name brings its own leading comma, so the list can follow the three fixed columns;
        // field k is then read at column k + 3.
        for (const QString &f : s.fields)
            cols += QLatin1Char(',') + quoteName(f);
        const ExamRows rows(s.exam);
        Statement q(gDB, QStringLiteral("SELECT [cls],[ID],[FailureSubs]") + cols + QStringLiteral(" FROM [tHSR] WHERE ")
                             + rows.where + QStringLiteral(" AND [blnTongji]=1"));
        q.bindAll(rows.params);
        while (q.step()) {
            // Rows with no class or one outside 1 to classes are dropped, since cls is used as an
            // index below.
            if (q.isNull(0) || q.number(0) < 1 || q.number(0) > s.classes)
                continue;
            Row r{int(q.number(0)), q.text(1), q.isNull(2) ? -1 : int(q.number(2)), {}};
            for (size_t k = 0; k < nf; ++k) {
                const QVariant v = q.value(int(k) + 3);
                // Scores stored as text go through scoreValue(), numbers are taken directly; both
                // end as float.
                if (hasScore(v))
                    r.v.push_back(v.typeId() == QMetaType::QString ? float(scoreValue(v.toString())) : float(v.toDouble()));
                else
                    r.v.push_back(std::nullopt);
            }
            byClass[size_t(r.cls)].push_back(std::move(r));
        }
    }
    // Slot 0 holds the 班主任 column, slot k + 1 the teacher of field k.
    std::vector<std::vector<QString>> teachers(size_t(s.classes) + 1, std::vector<QString>(nf + 1));
    {
        QString cols;
        // No teacher column is read for 总分; selecting NULL in its place keeps the later columns in
        // step and yields an empty name.
        for (const QString &f : s.fields)
            cols += QLatin1Char(',') + (f == QStringLiteral("总分") ? QStringLiteral("NULL") : quoteName(f));
        Statement q(gDB, QStringLiteral("SELECT [cls],[班主任]") + cols + QStringLiteral(" FROM [tte] WHERE [year]=? AND [grade]=?"));
        q.bindAll({s.exam.year, int(s.exam.gcode)});
        while (q.step()) {
            const int c = int(q.number(0));
            if (c < 1 || c > s.classes)
                continue;
            for (size_t k = 0; k <= nf; ++k)
                teachers[size_t(c)][k] = q.isNull(int(k) + 1) ? QString() : q.text(int(k) + 1);
        }
    }

    QStringList out;
    for (int c = 1; c <= s.classes; ++c) {
        const auto &rows = byClass[size_t(c)];
        // Class size counts distinct IDs, so a student with two rows counts once; the counts below
        // go by row.
        QSet<QString> ids;
        int failures[4] = {0, 0, 0, 0};
        for (const Row &r : rows) {
            ids.insert(r.id);
            if (r.failures >= 0 && r.failures <= 3)
                ++failures[r.failures];
        }
        out << QString::number(ids.size()) << teachers[size_t(c)][0];
        for (int n = 3; n >= 0; --n)
            out << QString::number(failures[n]);
        for (size_t k = 0; k < nf; ++k) {
            const Lines &l = lines[k];
            int sat = 0, es = 0, liang = 0, jige = 0, lows = 0, liangBand = 0, jigeBand = 0, seg[6] = {};
            float sum = 0;
            for (const Row &r : rows) {
                if (!r.v[k])
                    continue;
                const float x = *r.v[k];
                ++sat;
                sum += x;
                // Each comparison adds 0 or 1. A score equal to l.es counts in es, liang and jige
                // but not in liangBand, whose upper end is open.
                es += x >= l.es;
                liang += x >= l.liang;
                jige += x >= l.jige;
                lows += x <= l.lows;
                liangBand += x >= l.liang && x < l.es;
                jigeBand += x >= l.jige && x < l.liang;
                int i = 0;
                // Stops at the first lower end the score reaches: with ends 90, 80, 70, 60, 50 a
                // 72 passes over two and lands in seg[2]. The bound of 5 sends whatever is below
                // the fifth end to seg[5].
                while (i < 5 && x < l.segments[i])
                    ++i;
                ++seg[i];
            }
            // The sum is rounded to two decimals, read back as float and formatted again, because
            // the comparison is on the text. lows goes out twice: the second fills the place of
            // countLowsBandInCls().
            out << QString::number(sat) << formatNum(formatNum(sum, QStringLiteral("#0.00")).toFloat(), QStringLiteral("#0.00"))
                << teachers[size_t(c)][k + 1] << QString::number(es) << QString::number(liang) << QString::number(jige)
                << QString::number(lows) << QString::number(liangBand) << QString::number(jigeBand) << QString::number(lows);
            for (int i = 0; i < 6; ++i)
                out << QString::number(seg[i]);
        }
    }
    return out;
}

// Needs at least one value. With 9 runs it is the fifth smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = benchmarkRuns(app.arguments(), 9);

    QTemporaryDir dir;
    const SchoolPlan plan = benchmarkGrade();
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    generateSchool(path, plan);
    openAsAdministrator(path);
    Setting s{Exam::of(CreateDB::yearLabel(plan.today.year()), plan.exams[0].first, plan.exams[0].second, plan.grades[0]),
              plan.subjects + QStringList{QStringLiteral("总分")}, plan.classesPerGrade};
    // Totals and failure counts are stored before either program runs, as floorProgram reads 总分
    // and [FailureSubs] straight from the rows.
    calcZongFen(s.exam, QStringLiteral("总分"), plan.subjects);
    calcFailureSubs(s.exam, plan.subjects);
    const int rowCount = gDB.scalar(QStringLiteral("SELECT count(*) FROM tHSR")).toInt();

    const QStringList expected = floorProgram(s);
    const QStringList ours = libraryInUnit(s);
    // The library is checked both inside and outside a unit, since both forms are timed.
    if (ours != expected || library(s) != expected) {
        // Stops at the first difference: once a figure is missing or extra, all later ones are
        // shifted.
        for (int i = 0; i < std::min(ours.size(), expected.size()); ++i)
            if (ours[i] != expected[i]) {
                std::printf("figure %d differs: library %s, floor %s\n", i, qPrintable(ours[i]), qPrintable(expected[i]));
                break;
            }
        return 1;
    }
    std::printf("%d students in %d classes, %d fields: %lld figures, the same from both programs\n", rowCount, s.classes,
                int(s.fields.size()), qlonglong(ours.size()));

    struct Program {
        const char *name;
        QStringList (*run)(const Setting &);
        std::vector<double> ms;
    };
    Program programs[] = {{"library", libraryInUnit, {}}, {"no unit", library, {}}, {"floor", floorProgram, {}}};
    for (int r = 0; r < runs; ++r) {
        // The starting program moves on by one each run: library, no unit, floor, then no unit,
        // floor, library. No program always follows the same start.
        for (int k = 0; k < 3; ++k) {
            Program &p = programs[(k + r) % 3];
            // A write before each run: everything held is read again.
            gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=1 WHERE rowid=1"));
            // Started after the write, so only the reading and counting are timed.
            QElapsedTimer t;
            t.start();
            p.run(s);
            p.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    // Relies on the floor being third in programs; its own ratio therefore prints as 1.00.
    const double floorMedian = median(programs[2].ms);
    for (const Program &p : programs)
        std::printf("  %-8s min %7.1f ms, median %7.1f ms; to floor %.2f\n", p.name,
                    *std::min_element(p.ms.begin(), p.ms.end()), median(p.ms), median(p.ms) / floorMedian);
    return 0;
}
