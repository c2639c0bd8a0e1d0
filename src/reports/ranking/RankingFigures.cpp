// The figures of the ranking reports, counted in memory from the exam's
// rows. A total over the ticked subjects, a subject's score used as a total
// and a rank over part of the grade are working values of one output: they
// stand in for 总分 and 年段名次 while it is made, and are never stored.
#include "RankingFigures.h"
#include "RankingReport.h"

#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsExtremes.h"
#include "reports/scorebands/BandFigures.h"

#include <algorithm>
#include <cmath>

namespace {

// These names tie the two halves of the file together: WorkingTotalAndRank puts its values in
// place under them, and topNBlock and rankBands read the figures back by the same names, stored or
// working alike. The both-ends report goes another way and sorts the value lists directly.
const QString kTotal = QStringLiteral("总分");
const QString kGradeRank = QStringLiteral("年段名次");

// The counted rows a list reads: one class, or the grade less the unticked
// classes (a list whose first element is not above 0 leaves nothing out).
std::vector<int> listedRows(const stats::ExamTable &t, int cls, const QVector<qint16> &leftOut)
{
    // A chosen class wins over the left-out list; 0 stands for the whole grade.
    if (cls >= 1)
        return t.countedOfClass(cls);
    if (!leftOut.isEmpty() && leftOut.front() > 0)
        return t.countedExcept(leftOut);
    return t.counted();
}

} // namespace

// ---------------------------------------------------------------- working values

RowValues subjectValues(const stats::ExamTable &t, const QString &subject, bool withCoefficient)
{
    const auto f = t.field(subject);
    const TotalTerms terms = TotalTerms::of(t.exam().year, t.exam().grade, {subject}, withCoefficient);
    // Without a term for the subject the score counts once, unchanged.
    const float factor = terms.factors.empty() ? 1.0f : terms.factors.front();
    // Entry i belongs to row i of the table, and entries left unset mark blanks. Everything that
    // takes RowValues here relies on that order.
    RowValues out(t.size());
    for (size_t i = 0; i < t.size(); ++i)
        if (f->has[i]) // a blank is no score
            out[i] = addToTotal(0, f->exact[i], factor);
    return out;
}

RowValues totalValues(const stats::ExamTable &t, const QStringList &subjects, bool withCoefficient)
{
    const auto sums = workingSums(t.exam(), subjects, withCoefficient);
    RowValues out(t.size());
    // The sums are keyed by rowid, so they are brought into the table's row order here.
    for (size_t i = 0; i < t.size(); ++i)
        out[i] = sums.value(t.rowid[i]);
    return out;
}

// The values must be in the row order of the exam's table, as subjectValues and totalValues give
// them; they are indexed without a check.
WorkingTotalAndRank::WorkingTotalAndRank(const Exam &exam, const RowValues &values, const QVector<qint16> &leftOut,
                                         int scope, RankStyle rankStyle)
{
    const auto t = stats::examTable(exam);
    QHash<qint64, std::optional<float>> byRow;
    byRow.reserve(qsizetype(t->size()));
    for (size_t i = 0; i < t->size(); ++i)
        byRow.insert(t->rowid[i], values[i]);
    // Ranks are worked out from the values passed in, not from the total field, so they do not
    // depend on the replacement made next.
    const auto ranks = workingRanks(*t, values, leftOut, scope, rankStyle);
    m_total = std::make_unique<stats::WorkingField>(exam, kTotal, byRow);
    m_rank = std::make_unique<stats::WorkingField>(exam, kGradeRank, ranks);
}

// Defined here, where WorkingField is a complete type, as the unique_ptr members need for deleting
// it.
WorkingTotalAndRank::~WorkingTotalAndRank() = default;

// The caller has to hold the result for as long as it reads figures; dropping it ends the
// replacement at once.
std::unique_ptr<WorkingTotalAndRank> workingTotalOf(const RptSettings &s, RankStyle rankStyle, bool withCoefficient)
{
    if (!s.calcAgain)
        return nullptr;
    const Exam exam = s.exam();
    const auto t = stats::examTable(exam);
    return std::make_unique<WorkingTotalAndRank>(exam, totalValues(*t, s.subjects, withCoefficient), s.unselClasses,
                                                 s.stsFanWei, rankStyle);
}

// ---------------------------------------------------------------- top N

QVector<TopNRow> topNBlock(const RptSettings &s, const TopNSettings &t, int n)
{
    // Reads whatever total and rank are in force, so a caller wanting recalculated ones creates
    // them with workingTotalOf first.
    const Exam exam = s.exam();
    QVector<TopNRow> rows;
    // The total leads and the subjects follow in ticked order; the writers place rows by this
    // order.
    QStringList fields(kTotal);
    fields += s.subjects;
    for (int j = 0; j < fields.size(); ++j) {
        const QString &field = fields[j];
        TopNRow row;
        row.caption = field;
        row.lowest = getMinInNjTopN(exam, field, n, s.unselClasses);
        row.highest = getMaxInNjTopN(exam, field, n, s.unselClasses);
        for (qint16 cls : s.classes) {
            // The total's count takes no rank style, scope or left-out classes; on a recalculation
            // these have already gone into the working rank. A subject has no such rank prepared,
            // so they are passed along with it.
            const qint32 c = j == 0 ? countClsInNjTopN(exam, cls, n)
                                    : countClsInTopNBoth(exam, cls, s.unselClasses, field, n, t.rankStyle, s.stsFanWei);
            row.counts << c;
            row.sum += c;
        }
        rows << row;
    }
    return rows;
}

// ---------------------------------------------------------------- both ends

QVector<BothEndsColumn> bothEndsColumns(const RptSettings &s, const BothEndsSettings &b)
{
    const Exam exam = s.exam();
    const auto t = stats::examTable(exam);
    // Names are fetched once and looked up by rowid for every column, instead of a query per cell.
    QHash<qint64, QString> names;
    {
        const ExamRows rows(exam);
        Statement st(gDB, QStringLiteral("SELECT rowid,[StName] FROM [tHSR] WHERE ") + rows.where);
        st.bindAll(rows.params);
        while (st.step())
            names.insert(qint64(st.number(0)), st.value(1).toString());
    }
    const std::vector<int> listed = listedRows(*t, b.scopeClass, s.unselClasses);

    auto column = [&](const QString &caption, const RowValues &values) {
        std::vector<int> rows;
        for (int i : listed)
            if (values[size_t(i)])
                rows.push_back(i); // a blank score has no place among the extremes
        // Dereferences the value unchecked, which holds because only rows with a score were
        // collected above.
        auto cell = [&](int i) { return names.value(t->rowid[size_t(i)]) + singleText(*values[size_t(i)]); };
        BothEndsColumn c;
        c.caption = caption;
        // Best first and worst first; equal values in storage order.
        std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) { return *values[size_t(x)] > *values[size_t(y)]; });
        // Short lists are padded with empty texts, so top has b.first entries and bottom b.last,
        // and callers can index them without asking how many students there were.
        for (int k = 0; k < b.first; ++k)
            c.top << (k < int(rows.size()) ? cell(rows[size_t(k)]) : QString());
        // Sorting again instead of reading backwards keeps ties in storage order. For A 90, B 80,
        // C 80, D 70 the top runs A, B, C, D and the bottom D, B, C, A.
        std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) { return *values[size_t(x)] < *values[size_t(y)]; });
        for (int k = 0; k < b.last; ++k)
            c.bottom << (k < int(rows.size()) ? cell(rows[size_t(k)]) : QString());
        return c;
    };

    QVector<BothEndsColumn> out;
    for (const QString &subject : s.subjects)
        out << column(subject, subjectValues(*t, subject, s.useDiscount));
    // The total comes last and is always worked out from the ticked subjects, whether or not
    // "重新计算" is ticked.
    out << column(kTotal, totalValues(*t, s.subjects, s.useDiscount));
    return out;
}

// ---------------------------------------------------------------- rank bands

int rankBandCount(int start, int end, int width)
{
    // A zero width passes rankBandRefusal; it gives no bands here rather than a division by zero.
    if (width == 0)
        return 0;
    // Only full bands count: ranks 1 to 100 by 30 give 3 bands, ending at 90, and ranks 91 to 100
    // appear in none.
    return int(std::abs(std::floor(double(end - start + 1) / double(width))));
}

QVector<RankBand> rankBands(const RptSettings &s, const RankBandSettings &b)
{
    const Exam exam = s.exam();
    // The single-subject form ranks its subject, "重新计算" or not; the
    // total form works out the total only when asked.
    std::unique_ptr<WorkingTotalAndRank> working;
    if (b.singleSubject) {
        const auto t = stats::examTable(exam);
        working = std::make_unique<WorkingTotalAndRank>(
            exam, subjectValues(*t, s.subjects.value(0), false), s.unselClasses, s.stsFanWei, b.rankStyle);
    } else {
        working = workingTotalOf(s, b.rankStyle, false);
    }
    // Fetched after the working values are in place, so that the fields below are the replaced
    // ones. The object must outlive the loops.
    const auto t = stats::examTable(exam);
    const auto rank = t->field(kGradeRank);
    const auto total = t->field(kTotal);
    const std::vector<int> grade = listedRows(*t, 0, s.unselClasses);

    QVector<RankBand> bands;
    const int n = rankBandCount(b.start, b.end, b.width);
    for (int k = 1; k <= n; ++k) {
        RankBand band;
        // Both ends belong to the band: from 1 with width 50, band 2 runs from 51 to 100 and the
        // next starts at 101.
        band.low = b.start + (k - 1) * b.width;
        band.high = b.start + k * b.width - 1;
        auto inBand = [&](int i) {
            // A row without a rank falls in no band.
            return rank->has[size_t(i)] && rank->value[size_t(i)] >= float(band.low)
                   && rank->value[size_t(i)] <= float(band.high);
        };
        double sum = 0;
        qint32 rows = 0;
        for (int i : grade)
            if (inBand(i)) {
                ++rows;
                if (total->has[size_t(i)]) // a row without a total adds nothing but counts
                    sum += double(total->value[size_t(i)]);
            }
        // The average covers the grade less the unticked classes, and rows without a total still
        // divide it: 500, 400 and a blank give 300. An empty band shows 0.
        band.average = rows > 0 ? float(sum / rows) : 0.0f;
        // Counts follow the order of s.classes, by which the writers find each class's column.
        for (qint16 cls : s.classes) {
            qint32 c = 0;
            for (int i : t->countedOfClass(cls))
                if (inBand(i))
                    ++c;
            band.counts << c;
        }
        bands << band;
    }
    return bands;
}

// ---------------------------------------------------------------- texts

QString rankClassLabel(int cls, bool chinese)
{
    return (chinese ? getChineseNum(cls) : QString::number(cls)) + QStringLiteral("班");
}

QString topNCaption(int n)
{
    return QStringLiteral("总分前") + QString::number(n) + QStringLiteral("名");
}

QString bothEndsRowLabel(int row, int first, int last)
{
    // Rows count from 1 under the heading. With first 3 and last 2, row 3 is 前3名, row 4 is 后2名 and
    // row 5 is 后1名.
    return row <= first ? QStringLiteral("前%1名").arg(row) : QStringLiteral("后%1名").arg(first + last + 1 - row);
}

QString countText(qint32 count, qint32 running)
{
    return QString::number(count) + QLatin1Char('/') + QString::number(running);
}

// ---------------------------------------------------------------- checks

QString rankBandRefusal(int start, int end, int width)
{
    // Tested first, because a negative difference would also trip the width test and bring up the
    // wrong message. An empty result means the input is accepted.
    if (end < start)
        return QStringLiteral("终止名次不能小于起始名次!");
    // Compares with the difference, not the number of ranks: 1 to 50 with width 50 is refused,
    // since 50 is above 49.
    if (width > end - start)
        return QStringLiteral("终止名次和起始名次的差值不能小于间隔名次");
    return {};
}
