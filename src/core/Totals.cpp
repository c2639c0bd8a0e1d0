/*
 * Computes exam totals and counts of failed subjects, and writes them back to the score rows by
 * rowid. Each calculation checks its column names first, then reads the exam's rows, works out the
 * values in memory and writes last, so a wrong name throws before any row has changed. Totals can
 * be stored one field at a time, optionally for one stream, or several fields together with a
 * single read. The failure count is split into a reading half and a storing half, so the counts
 * can be had without writing.
 */
#include "Totals.h"
#include "ScoreError.h"
#include "ExamRows.h"
#include "ScoreText.h"
#include "ScoreEngine.h"
#include "Selections.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <vector>

const QStringList &totalFields()
{
    static const QStringList fields = {
        QStringLiteral("总分"),     QStringLiteral("总分一"),   QStringLiteral("总分二"),
        QStringLiteral("三科总分"), QStringLiteral("四科总分"), QStringLiteral("五科总分"),
        QStringLiteral("六科总分"),
    };
    return fields;
}

// The match is exact, letter case included, unlike a database's own comparison of names.
bool isTotalField(const QString &name)
{
    return totalFields().contains(name);
}

// Throws at the first missing column, naming it and the table.
void requireColumns(const QString &table, const QStringList &columns)
{
    const TableDef def = gDB.tableDef(table);
    for (const QString &c : columns)
        if (!def.field(c))
            throw DbError(QStringLiteral("数据表“%1”中没有字段“%2”").arg(def.name, c));
}

// Stores one total for the exam's rows. An empty table name means tHSR.
void calcZongFen(const Exam &exam, const QString &totalField, const QStringList &subjects,
                 const ZongFenOptions &options, const QString &table)
{
    const bool withCoefficient = options.withCoefficient;
    const bool byStream = options.stream.has_value();
    const bool stream = options.stream.value_or(false);
    const QString tableName = gDB.tableDef(table.isEmpty() ? QStringLiteral("tHSR") : table).name;
    const TotalTerms terms = TotalTerms::of(exam.year, exam.grade, subjects, withCoefficient);
    // Checked before anything is written, so a wrong name changes nothing.
    requireColumns(tableName, QStringList(terms.subjects) << totalField);
    // A column that merely exists is not enough: without this test a subject's own score column
    // could be overwritten with a total.
    if (!isTotalField(totalField))
        throw ScoreError(QStringLiteral("“%1”不是总分字段").arg(totalField));

    QStringList columns = terms.subjects;
    if (byStream)
        columns << QStringLiteral("like");
    const ExamScores rows(exam, columns, tableName);
    // One entry per row, in the order of rowids; an empty entry is a row without a total to store.
    std::vector<std::optional<float>> totals = rows.totals(terms);
    std::vector<qint64> rowids = rows.rowid;
    if (byStream) {
        // Only the rows of the chosen stream; the others keep their total.
        const int like = rows.column(QStringLiteral("like"));
        // A row whose like is empty reads as -1 and so belongs to neither stream. With stream
        // true, only rows holding 1 keep their new total.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows.score(i, like).value_or(-1) != (stream ? 1 : 0))
                totals[i].reset();
    }
    storeColumn(tableName, rowids, totalField, asStored(totals), true);
}

// Stores several totals with one UPDATE per row. The result holds the values of every row read,
// also of those that stores turns down.
ZongFenValues calcZongFens(const Exam &exam, const std::vector<std::pair<QString, QStringList>> &totals,
                           const QString &table, const std::function<bool(const std::optional<int> &cls)> &stores)
{
    if (totals.empty())
        return {};
    const QString tableName = gDB.tableDef(table.isEmpty() ? QStringLiteral("tHSR") : table).name;
    std::vector<TotalTerms> terms;
    QStringList columns, sets;
    // Every name is checked before anything is written.
    for (const auto &[field, subjects] : totals) {
        terms.push_back(TotalTerms::of(exam.year, exam.grade, subjects, false));
        requireColumns(tableName, QStringList(terms.back().subjects) << field);
        if (!isTotalField(field))
            throw ScoreError(QStringLiteral("“%1”不是总分字段").arg(field));
        columns << terms.back().subjects;
        // A total that could not be computed is bound as Null, and COALESCE then keeps the value
        // the field has. The order of sets must stay that of totals, because the values are bound
        // by position.
        sets << quoteName(field) + QStringLiteral("=COALESCE(?,") + quoteName(field) + QStringLiteral(")");
    }
    const ExamScores rows(exam, columns, tableName);
    ZongFenValues out{rows.rowid, rows.cls, {}};
    for (const TotalTerms &t : terms)
        out.totals.push_back(rows.totals(t));

    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // totals the engine computed
    Statement update(gDB, QStringLiteral("UPDATE ") + quoteName(tableName) + QStringLiteral(" SET ")
                              + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=?"));
    for (size_t i = 0; i < rows.size(); ++i) {
        if (stores && !stores(rows.cls[i]))
            continue;
        // Parameters count from 1, and after the loop p stands at the rowid: with two totals they
        // take 1 and 2, the rowid 3.
        int p = 1;
        for (const auto &v : out.totals)
            update.bind(p++, v[i] ? QVariant(double(*v[i])) : QVariant());
        update.bind(p, rows.rowid[i]);
        update.step();
        update.reset();
    }
    t.commit();
    return out;
}

// Gives the rowid and number of failed subjects for each row of the exam whose blnTongji is 1.
// Without subjects every such row counts 0.
std::vector<std::pair<qint64, int>> failureSubsOf(const Exam &exam, const QStringList &subjects)
{
    const QString &year = exam.year, &grade = exam.grade;
    QStringList subs;
    for (const QString &s : subjects)
        if (!s.isEmpty())
            subs << s;
    requireColumns(QStringLiteral("tHSR"), subs);
    // Runs parallel to subs, so entry i is the line of the subject in result column i + 1; column
    // 0 is the rowid.
    std::vector<float> passLines;
    for (const QString &s : subs)
        passLines.push_back(getSubDim(year, grade, s).jige);

    ExamRows rows(exam);
    rows.and_(QStringLiteral("[blnTongji]=?"), {1});
    std::vector<std::pair<qint64, int>> counts;
    Statement select(gDB, QStringLiteral("SELECT rowid") + (subs.isEmpty() ? QString() : QStringLiteral(",") + quoteNames(subs))
                              + QStringLiteral(" FROM [tHSR] WHERE ") + rows.where);
    select.bindAll(rows.params);
    while (select.step()) {
        int failed = 0;
        // Counting stops at three, so a pupil who fails five subjects also gets 3.
        for (int i = 0; i < subs.size() && failed < 3; ++i) {
            const QVariant v = select.value(i + 1);
            // A missing score is no failure, nor is one equal to the line. Both sides are compared
            // in single precision.
            if (hasScore(v) && float(scoreValue(v.toString())) < passLines[size_t(i)])
                ++failed;
        }
        counts.emplace_back(select.value(0).toLongLong(), failed);
    }
    return counts;
}

// The counts are complete before the first write, so the reading query is no longer open while
// rows are updated.
void calcFailureSubs(const Exam &exam, const QStringList &subjects, const Progress &progress)
{
    const std::vector<std::pair<qint64, int>> counts = failureSubsOf(exam, subjects);
    progress.setVisible(true);
    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // counts from 0 to 3
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET [FailureSubs]=? WHERE rowid=?"));
    const double n = double(counts.size());
    for (size_t k = 0; k < counts.size(); ++k) {
        // This step fills the bar only towards 60: four rows show 0, 15, 30 and 45. With no rows
        // the loop never runs, so n is never a zero divisor.
        progress.setValue(double(float(double(k) / n * 60)));
        update.bind(1, counts[k].second);
        update.bind(2, counts[k].first);
        update.step();
        update.reset();
    }
    t.commit();
}
