/*
 * Counts an exam's students by score band and lists top scorers by name, for a single field of the
 * score table. The settings are first turned into a field description, from which a counter is
 * built; that counter then answers per-class counts and name lists, so its figures rest on the
 * same field. The per-subject figures build a counter of their own and add row sums and running
 * sums to its counts.
 */
#include "BandFigures.h"
#include "BandReport.h"

#include "core/ExamRows.h"
#include "core/RankQueries.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsCounts.h"

#include <algorithm>

BandCounter::BandCounter(const Exam &exam, const BandField &f) : m_exam(exam), m_field(f.field)
{
    requireColumns(QStringLiteral("tHSR"), QStringList(f.field));
    // No method here reads m_working; it is held for the counter's lifetime while counts and lists
    // ask for the field by name.
    if (f.recount)
        m_working = std::make_unique<stats::WorkingField>(exam, f.field,
                                                          workingSums(exam, f.subjects, f.withCoefficient));
}

BandCounter::~BandCounter() = default;

QVector<qint32> BandCounter::counts(int cls, const QVector<BandColumn> &columns) const
{
    return countBandsInCls(m_exam, cls, m_field, bandLowerEnds(columns));
}

QStringList BandCounter::topNames(int cls, qint32 n, const QVector<qint16> &leftOut, bool classSuffix) const
{
    const auto table = stats::examTable(m_exam);
    if (!m_names) {
        // The names of the counted rows, read once for every list.
        m_names.emplace();
        const ExamRows rows = ExamRows(m_exam).and_(QStringLiteral("[blnTongji]=?"), {1});
        Statement s(gDB, QStringLiteral("SELECT rowid,[stname] FROM [tHSR] WHERE ") + rows.where);
        s.bindAll(rows.params);
        while (s.step())
            m_names->insert(qint64(s.number(0)), s.value(1).toString());
    }
    // A class number above 0 wins over leftOut: class 3 is still listed when leftOut holds 3.
    std::vector<int> chosen;
    if (cls > 0)
        chosen = table->countedOfClass(cls);
    else if (!leftOut.isEmpty() && leftOut.front() > 0)
        chosen = table->countedExcept(leftOut);
    else
        chosen = table->counted();
    const auto values = table->field(m_field);
    std::vector<std::pair<int, RankedName>> rows;
    // Students without a value in the field are skipped, so a missing score is not ranked as 0.
    for (int i : chosen) {
        if (!values->has[size_t(i)])
            continue;
        const int c = table->cls[size_t(i)];
        rows.push_back({i, RankedName{c == stats::kNoClass ? QVariant() : QVariant(c),
                                      m_names->value(table->rowid[size_t(i)]), values->value[size_t(i)]}});
    }
    // Highest first; equal values in the order the rows were entered.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.second.score > b.second.score || (a.second.score == b.second.score && a.first < b.first);
    });
    std::vector<RankedName> ranked;
    ranked.reserve(rows.size());
    for (auto &r : rows)
        ranked.push_back(std::move(r.second));
    QStringList out;
    topStsNamesOf(out, ranked, cls, n, classSuffix);
    return out;
}

SubjectBandCounts subjectBandCounts(const Exam &exam, const QString &subject, const QVector<qint16> &classes,
                                    const QVector<BandColumn> &rows)
{
    // recount stays false, so the subject's column is counted as stored.
    BandField field;
    field.field = subject;
    const BandCounter counter(exam, field);
    const int n = int(classes.size()), r = int(rows.size());
    SubjectBandCounts out;
    // Column n, after the n classes, gathers the row's sum; with no classes it is the only column
    // and stays 0.
    out.counts.fill(QVector<qint32>(n + 1, 0), r);
    out.running = out.counts;
    for (int j = 0; j < n; ++j) {
        const QVector<qint32> c = counter.counts(classes[j], rows);
        for (int k = 0; k < r; ++k) {
            out.counts[k][j] = c[k];
            out.counts[k][n] += c[k];
        }
    }
    // Runs after the sums are complete, so column n accumulates too: counts 2, 0, 5 down a column
    // give 2, 2, 7.
    for (int k = 0; k < r; ++k)
        for (int j = 0; j <= n; ++j)
            out.running[k][j] = out.counts[k][j] + (k > 0 ? out.running[k - 1][j] : 0);
    return out;
}

BandField bandFieldOf(const RptSettings &s, const BandSettings &b)
{
    BandField f;
    f.field = b.field;
    f.subjects = s.subjects;
    // One subject's own score is counted as it stands: a recount would
    // read a blank as 0.
    f.recount = s.calcAgain && !b.singleSubject;
    // Has an effect only with a recount, since the counter reads it nowhere else.
    f.withCoefficient = s.useDiscount;
    return f;
}
