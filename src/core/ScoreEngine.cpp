/*
 * Loads an exam's rows into parallel arrays, totals and ranks them in memory, and writes the
 * results back by rowid. TotalTerms says which subjects count and with what factor, and RankScope
 * decides which rows take part in a ranking. Index i stands for the same row in the loaded arrays,
 * the totals and the ranks, and storing pairs values with rowids by that index, so no array may be
 * reordered or shortened alone. The asStored functions turn totals and ranks into the values that
 * the storing functions take.
 */
#include "ScoreEngine.h"
#include "ExamRows.h"
#include "RowidOrder.h"
#include "ScoreText.h"
#include "Selections.h"
#include "StoreColumns.h"
#include "StoredScore.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

// A total of 100 with a score of 90 at coefficient 0.5 becomes 145. Since each addition rounds,
// the order of the subjects can affect the last digits, so totals that are to be compared should
// add them in the same order.
float addToTotal(float total, double score, float coefficient)
{
    // The product and the sum in double, the total kept in single
    // precision: one rounding per addition, as a single-precision field
    // holds the running sum.
    return float(double(total) + score * double(coefficient));
}

// Subjects and factors grow together, so position k in one belongs to position k in the other.
// Total fields are dropped, which keeps a stored total from being added into a new one.
TotalTerms TotalTerms::of(const QString &year, const QString &grade, const QStringList &subjects,
                          bool withCoefficient)
{
    TotalTerms t;
    for (const QString &s : subjects) {
        if (s.isEmpty() || isTotalField(s))
            continue;
        t.subjects << s;
        t.factors.push_back(withCoefficient ? getSubDim(year, grade, s).discount : 1.0f);
    }
    return t;
}

TotalTerms TotalTerms::plain(const QStringList &subjects)
{
    TotalTerms t;
    for (const QString &s : subjects) {
        if (s.isEmpty() || isTotalField(s))
            continue;
        t.subjects << s;
        t.factors.push_back(1.0f);
    }
    return t;
}

namespace {

// Null stays distinct from 0, which the scope tests rely on; a value with a fraction is cut to its
// whole part.
std::optional<int> intOf(const Statement &st, int column)
{
    switch (st.type(column)) {
    case Statement::Type::Null: return std::nullopt;
    case Statement::Type::Integer: return int(st.integer(column));
    default: return int(st.number(column));
    }
}

// A score as the general readers take it.
std::optional<double> scoreOf(const Statement &st, int column)
{
    switch (st.type(column)) {
    case Statement::Type::Null: return std::nullopt;
    case Statement::Type::Text: return storedTextScore(st, column);
    // A value stored as a number is taken through its text, so the same hasScore and scoreValue
    // rules decide whether it counts.
    default: {
        const QString text = st.text(column);
        return hasScore(text) ? std::optional<double>(scoreValue(text)) : std::nullopt;
    }
    }
}

} // namespace

ExamScores::ExamScores(const Exam &exam, const QStringList &columns, const QString &table)
{
    const QString tableName = gDB.tableDef(table).name;
    // column() searches the names accepted so far, so a repeated name, also in other letter case,
    // is loaded once. Positions can therefore differ from the caller's list and have to be looked
    // up with column().
    for (const QString &c : columns)
        if (!c.isEmpty() && column(c) < 0)
            m_columns << c;
    requireColumns(tableName, m_columns);
    m_width = size_t(m_columns.size());

    const ExamRows rows(exam);
    // These five columns are fixed, which is why the scores start at index 5 below.
    QString sql = QStringLiteral("SELECT rowid,[cls],[benXiao],[blnTongji],[ID]");
    for (const QString &c : m_columns)
        sql += QLatin1Char(',') + quoteName(c);
    // In rowid order, put in order here: the engine would copy every row
    // into a sorter first, as the exam's index holds the rows by class.
    Statement st(gDB, sql + QStringLiteral(" FROM ") + quoteName(tableName) + QStringLiteral(" WHERE ") + rows.where);
    st.bindAll(rows.params);
    while (st.step()) {
        rowid.push_back(st.integer(0));
        cls.push_back(intOf(st, 1));
        benxiao.push_back(intOf(st, 2));
        flagged.push_back(st.type(3) != Statement::Type::Null && st.number(3) != 0);
        id.push_back(st.type(4) == Statement::Type::Null ? QString() : st.text(4));
        // Scores lie in one flat array, row after row: with three columns, row 2 fills positions 6
        // to 8. A missing score still takes its place, or later rows would shift.
        for (size_t k = 0; k < m_width; ++k)
            m_values.push_back(scoreOf(st, 5 + int(k)));
    }
    // For rowids 7, 3, 5 the order is 1, 2, 0. Every array must be put through this same order, or
    // a score would end up with another student's rowid.
    const std::vector<size_t> order = rowidOrder(rowid);
    if (order.empty())
        return;
    reorder(rowid, order);
    reorder(cls, order);
    reorder(benxiao, order);
    reorder(flagged, order);
    reorder(id, order);
    std::vector<std::optional<double>> values;
    values.reserve(m_values.size());
    for (size_t i : order)
        values.insert(values.end(), m_values.begin() + ptrdiff_t(i * m_width),
                      m_values.begin() + ptrdiff_t((i + 1) * m_width));
    m_values = std::move(values);
}

int ExamScores::column(const QString &name) const
{
    for (qsizetype k = 0; k < m_columns.size(); ++k)
        if (m_columns[k].compare(name, Qt::CaseInsensitive) == 0)
            return int(k);
    return -1;
}

// Column positions are looked up once, before the rows. A subject that was not loaded gets -1 and
// counts as having no score in every row.
std::vector<std::optional<float>> ExamScores::totals(const TotalTerms &terms) const
{
    std::vector<int> at;
    for (const QString &s : terms.subjects)
        at.push_back(column(s));
    std::vector<std::optional<float>> out;
    out.reserve(size());
    for (size_t r = 0; r < size(); ++r)
        out.push_back(terms.total([&](qsizetype k) {
            const int c = at[size_t(k)];
            return c < 0 ? std::optional<double>() : score(r, c);
        }));
    return out;
}

// With a class given, only its rows pass and leftOutClasses is not consulted. Otherwise the whole
// grade passes except rows without a class, which are dropped before the class number is
// dereferenced, and the classes left out.
bool RankScope::contains(const std::optional<int> &rowCls, const std::optional<int> &rowBenxiao) const
{
    if (cls > 0) {
        if (rowCls != cls)
            return false;
    } else {
        if (withoutClass(rowCls))
            return false;
        for (qint16 c : leftOutClasses)
            if (*rowCls == c)
                return false;
    }
    // A row whose benXiao is Null matches neither 1 nor 0, so it takes part only when the scope is
    // some other value.
    if (scope == 1)
        return rowBenxiao == 1;
    if (scope == 2)
        return rowBenxiao == 0;
    return true;
}

// For 95, 90, 90, 80 in descending order, Sequential gives 1, 2, 3, 4, Dense gives 1, 2, 2, 3, and
// the remaining style gives 1, 2, 2, 4. Ranks are returned in the order of the input, not of the
// sort.
std::vector<std::optional<qint32>> rankValues(const std::vector<std::optional<float>> &values, RankStyle style,
                                              bool ascending, bool missingLast)
{
    std::vector<size_t> order;
    order.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i])
            order.push_back(i);
    // Stable, so equal values keep the order they came in.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? *values[a] < *values[b] : *values[a] > *values[b];
    });
    std::vector<std::optional<qint32>> ranks(values.size());
    qint32 rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        // Ties are found by exact equality with the previous value in sorted order, so two totals
        // that differ only by rounding get different ranks.
        if (style == RankStyle::Sequential || k == 0 || *values[order[k]] != *values[order[k - 1]])
            rank = style == RankStyle::Dense ? rank + 1 : qint32(k + 1);
        ranks[order[k]] = rank;
    }
    // After 95, 90, 90, two missing values both get 3 in Dense and 4 in the tied style, while
    // Sequential gives them 4 and 5. Without missingLast they stay without a rank.
    if (missingLast && order.size() < values.size()) {
        qint32 last = style == RankStyle::Dense ? rank + 1 : qint32(order.size() + 1);
        for (size_t i = 0; i < values.size(); ++i)
            if (!values[i])
                ranks[i] = style == RankStyle::Sequential ? last++ : last;
    }
    return ranks;
}

namespace {

// Ranks the chosen rows among themselves and writes only to their positions, so several classes
// can fill the same result vector one after another.
void rankSubset(const std::vector<size_t> &rows, const std::vector<std::optional<float>> &values, RankStyle style,
                bool missingLast, std::vector<std::optional<qint32>> &into)
{
    std::vector<std::optional<float>> chosen;
    chosen.reserve(rows.size());
    for (size_t i : rows)
        chosen.push_back(values[i]);
    const std::vector<std::optional<qint32>> ranks = rankValues(chosen, style, false, missingLast);
    for (size_t k = 0; k < rows.size(); ++k)
        into[rows[k]] = ranks[k];
}

} // namespace

// The highest value ranks first. Rows outside the scope get no rank, and missingLast places only
// rows inside it.
std::vector<std::optional<qint32>> ranksOf(const ExamScores &rows, const std::vector<std::optional<float>> &values,
                                           const RankScope &scope, RankStyle style, bool missingLast)
{
    std::vector<size_t> chosen;
    for (size_t i = 0; i < rows.size(); ++i)
        if (scope.contains(rows.cls[i], rows.benxiao[i]))
            chosen.push_back(i);
    std::vector<std::optional<qint32>> out(rows.size());
    rankSubset(chosen, values, style, missingLast, out);
    return out;
}

std::vector<std::optional<qint32>> classRanksOf(const ExamScores &rows, const std::vector<std::optional<float>> &values,
                                                int scope, RankStyle style, const QVector<qint16> &classes)
{
    std::map<int, std::vector<size_t>> byClass;
    // Class 0 with nothing left out makes contains() test only the benXiao part here; the grouping
    // below takes care of the classes.
    const RankScope inScope{0, {}, scope};
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &c = rows.cls[i];
        // An empty class list means every class. The withoutClass test has to stay first, since
        // the later ones dereference the class.
        if (!withoutClass(c) && (classes.isEmpty() || classes.contains(qint16(*c))) && inScope.contains(c, rows.benxiao[i]))
            byClass[*c].push_back(i);
    }
    std::vector<std::optional<qint32>> out(rows.size());
    for (const auto &[cls, members] : byClass)
        rankSubset(members, values, style, false, out);
    return out;
}

void storeColumn(const QString &table, const std::vector<qint64> &rowids, const QString &field,
                 const std::vector<QVariant> &values, bool onlyValues)
{
    storeColumns(table, rowids, {field}, {values}, onlyValues);
}

// values holds one vector per field, each running parallel to rowids. A Null overwrites the stored
// value unless onlyValues is set, in which case that field of the row is left alone.
void storeColumns(const QString &table, const std::vector<qint64> &rowids, const QStringList &fields,
                  const std::vector<std::vector<QVariant>> &values, bool onlyValues)
{
    const QString tableName = gDB.tableDef(table).name;
    requireColumns(tableName, fields);
    if (size_t(fields.size()) != values.size())
        throw DbError(QStringLiteral("字段与数值的列数不符"));
    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // totals and ranks the engine computed
    // One statement for each set of fields that rows are given.
    std::map<std::vector<bool>, std::unique_ptr<Statement>> updates;
    std::vector<bool> given(size_t(fields.size()));
    for (size_t i = 0; i < rowids.size(); ++i) {
        bool any = false;
        for (size_t k = 0; k < given.size(); ++k) {
            // A vector shorter than rowids gives nothing for the rows past its end, so those
            // fields keep what they hold.
            given[k] = i < values[k].size() && !(onlyValues && values[k][i].isNull());
            any = any || given[k];
        }
        if (!any)
            continue;
        // The reference points into the map, so a statement prepared for one row is reused by each
        // later row with the same set of fields. Two fields need at most three statements.
        std::unique_ptr<Statement> &update = updates[given];
        if (!update) {
            QStringList set;
            for (size_t k = 0; k < given.size(); ++k)
                if (given[k])
                    set << quoteName(fields[qsizetype(k)]) + QStringLiteral("=?");
            update = std::make_unique<Statement>(gDB, QStringLiteral("UPDATE ") + quoteName(tableName)
                                                          + QStringLiteral(" SET ") + set.join(QLatin1Char(','))
                                                          + QStringLiteral(" WHERE rowid=?"));
        }
        // Parameters are numbered in the order in which the SET list was built: if the first and
        // third of three fields are given, they bind as 1 and 2 and the rowid as 3.
        int p = 1;
        for (size_t k = 0; k < given.size(); ++k)
            if (given[k])
                update->bind(p++, values[k][i]);
        update->bind(p, rowids[i]);
        update->step();
        update->reset();
    }
    t.commit();
}

// An absent total becomes a null QVariant, which storeColumns either writes as Null or skips,
// depending on onlyValues.
std::vector<QVariant> asStored(const std::vector<std::optional<float>> &values)
{
    std::vector<QVariant> out;
    out.reserve(values.size());
    for (const auto &v : values)
        out.push_back(v ? QVariant(double(*v)) : QVariant());
    return out;
}

std::vector<QVariant> asStored(const std::vector<std::optional<qint32>> &values)
{
    std::vector<QVariant> out;
    out.reserve(values.size());
    for (const auto &v : values)
        out.push_back(v ? QVariant(*v) : QVariant());
    return out;
}
