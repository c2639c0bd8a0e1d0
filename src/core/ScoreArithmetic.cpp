/*
 * Computes new scores for one tHSR column, either from that column and a factor or as the sum of
 * several columns. Both calculations first read the rows in scope, then work out every new text in
 * memory, and only then write in one transaction, so an exception during the arithmetic comes
 * before any write. A row that gives no valid score is set aside in the caller's ScoreRun and the
 * loop goes on with the next one.
 */
#include "ScoreArithmetic.h"
#include "ScoreError.h"
#include "ExamRows.h"
#include "ScoreText.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A score waiting to be written. The old value travels with it so that writeScores can tell a real
// change from a rewrite of the same text.
struct NewScore {
    qint64 rowid;
    QVariant text; // Null for a blank
    QVariant old;  // as stored
};

// The rowid comes first in each result row, so the column at position k of the list is found at
// index k + 1. Both callers count on that offset.
std::vector<QVariantList> examRows(const ExamRows &exam, const QStringList &columns)
{
    QString list;
    for (const QString &c : columns)
        list += QLatin1Char(',') + quoteName(c);
    return gDB.rows(QStringLiteral("SELECT rowid") + list + QStringLiteral(" FROM [tHSR] WHERE ") + exam.where
                        + QStringLiteral(" ORDER BY rowid"),
                    exam.params);
}

// A stored score as every reader reads it, when it is one number as a
// whole and not below 0; none otherwise ("缺考", "-5", "12abc").
std::optional<double> scoreRead(const QString &text)
{
    const ScoreReading r = readScore(text);
    return r.whole && r.value >= 0 ? std::optional<double>(r.value) : std::nullopt;
}

// Whether a stored score that is no score is a number below 0 ("-5",
// "－５"): the user is told that, not that it is no number.
bool belowZero(const QString &text)
{
    const ScoreReading r = readScore(text);
    return r.whole && r.value < 0;
}

// Without a run the row is still left unchanged by the caller; it just goes unreported.
void leave(ScoreRun *run, qint64 rowid, ScoreLeft::Cause cause, const QString &value)
{
    if (run)
        run->left.push_back({rowid, cause, value});
}

// Writes the scores that differ from the stored ones; how many.
int writeScores(const QString &column, const std::vector<NewScore> &scores)
{
    Transaction t(gDB);
    UncheckedWrites unchecked(gDB); // each text was checked against the column
    Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET ") + quoteName(column) + QStringLiteral("=? WHERE rowid=?"));
    int changed = 0;
    for (const NewScore &s : scores) {
        // The same text (a score times 1) is no change.
        if (s.old.typeId() == QMetaType::QString && !s.text.isNull() && s.old.toString() == s.text.toString())
            continue;
        // Blank over blank is no change either, while a blank replacing a score, or the reverse,
        // is written and counted. A value stored as a number is not a QString, so it is rewritten
        // as text even when it looks the same.
        if (s.old.isNull() && s.text.isNull())
            continue;
        ++changed;
        update.bind(1, s.text);
        update.bind(2, s.rowid);
        update.step();
        update.reset();
    }
    t.commit();
    return changed;
}

} // namespace

// The finite check comes first because a double result too large for single precision becomes
// infinite when narrowed to float, and that must not reach the column as text.
QString computedScoreText(float value, const FieldDef &column)
{
    if (!std::isfinite(value))
        throw ScoreError(QStringLiteral("“%1”的计算结果超出了数值范围，无法保存").arg(column.name));
    const QString text = singleText(value);
    // Written with the checks off, so the field's rule is applied here.
    if (!fieldAccepts(column, text)) {
        // A Text column is limited by its length, other types by their range, so only this message
        // names the size.
        if (column.type == FieldType::Text)
            throw ScoreError(QStringLiteral("“%1”的计算结果“%2”超过 %3 个字符，无法保存").arg(column.name, text, QString::number(column.size)));
        throw ScoreError(QStringLiteral("“%1”的计算结果“%2”超出了该字段的范围，无法保存").arg(column.name, text));
    }
    return text;
}

namespace {

// No list means the whole grade. A list that is given is applied even when it is empty, so the two
// cases must not be merged.
ExamRows scopeOf(const Exam &exam, const std::optional<QList<int>> &classes)
{
    ExamRows scope(exam);
    if (classes)
        scope.inClasses(*classes);
    return scope;
}

} // namespace

// Each stored score is read, computed and collected, and the collected texts are written at the
// end. An unknown operator leaves kind at None, so every row is passed over and the run reports 0
// changed.
bool calcSubScore(const Exam &exam, const QString &subject, const QString &op, float factor, const Progress &progress,
                  const std::optional<QList<int>> &classes, const std::optional<float> &fullMark, ScoreRun *run)
{
    enum { Times, Divide, Plus, Minus, None } kind = None;
    if (op == QStringLiteral("乘以"))
        kind = Times;
    else if (op == QStringLiteral("除以"))
        kind = Divide;
    else if (op == QStringLiteral("加上"))
        kind = Plus;
    else if (op == QStringLiteral("减去"))
        kind = Minus;
    if (kind == Divide && factor == 0)
        throw ScoreError(QStringLiteral("除数不能为0"));
    // This check has to come before the lookup below, which dereferences the field without testing
    // it.
    requireColumns(QStringLiteral("tHSR"), {subject});
    const FieldDef column = *gDB.tableDef(QStringLiteral("tHSR")).field(subject);

    const ExamRows scope = scopeOf(exam, classes);
    const auto rows = examRows(scope, {column.name});
    const double f = factor;
    std::vector<NewScore> scores;
    const double n = double(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(double(float(double(i) * 100 / n)));
        const QVariant old = rows[i][1];
        // A blank is skipped before scoreRead, so it is neither computed nor listed among the rows
        // left.
        if (kind == None || !hasScore(old))
            continue;
        const qint64 rowid = rows[i][0].toLongLong();
        const std::optional<double> v = scoreRead(old.toString());
        if (!v) {
            leave(run, rowid, belowZero(old.toString()) ? ScoreLeft::StoredBelowZero : ScoreLeft::NotAScore,
                  old.toString());
            continue;
        }
        double r = 0;
        switch (kind) {
        case Times: r = *v * f; break;
        case Divide: r = *v / f; break;
        case Plus: r = *v + f; break;
        case Minus: r = *v - f; break;
        case None: break;
        }
        // Computed in double and rounded to single precision once. The limits are tested on the
        // rounded value because that is the one whose text is stored.
        const float result = float(r);
        // With a full mark of 120, 90 times 1.5 gives 135, so the row keeps 90 and is reported as
        // AboveFullMark with the result as its value. A result equal to the full mark is stored.
        if (result < 0 || (fullMark && result > *fullMark)) {
            leave(run, rowid, result < 0 ? ScoreLeft::BelowZero : ScoreLeft::AboveFullMark, singleText(result));
            continue;
        }
        // A throw here, for a text the column does not accept, ends the whole calculation and not
        // just this row; nothing has been written yet.
        scores.push_back({rowid, computedScoreText(result, column), old});
    }
    const int changed = writeScores(column.name, scores);
    if (run)
        run->changed = changed;
    progress.setValue(100);
    progress.setValue(0);
    return true;
}

// Parts of 80, 缺考 and 35.5 give 115.5, since the word adds 0. Parts of 80 and "12abc" leave the
// row as it is, and a row whose parts are all blank has its target blanked, even if it held a
// score.
bool sumSubsToSub(const Exam &exam, const QString &target, const QStringList &subjects, const Progress &progress,
                  const std::optional<QList<int>> &classes, const std::optional<float> &fullMark, ScoreRun *run)
{
    QStringList subs;
    for (const QString &s : subjects)
        if (!s.isEmpty())
            subs << s;
    // Without a subject every score of the target would be blanked.
    if (subs.isEmpty())
        throw ScoreError(QStringLiteral("没有指定要相加的科目"));
    // The list is copied before the target is appended, so subs keeps holding the parts alone and
    // its size still marks where the target column begins.
    requireColumns(QStringLiteral("tHSR"), QStringList(subs) << target);
    const FieldDef column = *gDB.tableDef(QStringLiteral("tHSR")).field(target);

    const ExamRows scope = scopeOf(exam, classes);
    // The parts, then the target as stored.
    const auto rows = examRows(scope, QStringList(subs) << column.name);
    // With no row in scope the run is left exactly as the caller passed it.
    if (rows.empty()) {
        progress.setValue(0);
        return true;
    }
    std::vector<NewScore> scores;
    const double n = double(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(double(float(double(i) * 100 / n)));
        float sum = 0;
        bool any = false;
        const qint64 rowid = rows[i][0].toLongLong();
        QString unread; // the first part that does not read whole
        ScoreLeft::Cause cause = ScoreLeft::NotAScore;
        // Stops at the first part that does not read, so the row is reported once and names that
        // part only.
        for (int k = 0; k < subs.size() && unread.isEmpty(); ++k) {
            const QVariant v = rows[i][k + 1];
            if (!hasScore(v))
                continue;
            any = true;
            const QString text = v.toString();
            std::optional<double> value = scoreRead(text);
            // A word such as 缺考 counts 0, as in a total; digits must read whole.
            if (!value && !holdsDigit(text))
                value = 0;
            // "-5" holds a digit, so it was not turned into 0 above and ends up here as a number
            // below 0.
            if (!value) {
                unread = subs[k] + QStringLiteral("“") + text + QStringLiteral("”");
                cause = belowZero(text) ? ScoreLeft::StoredBelowZero : ScoreLeft::NotAScore;
            }
            else
                sum = float(double(sum) + *value);
        }
        if (!unread.isEmpty()) {
            leave(run, rowid, cause, unread);
            continue;
        }
        // Only the upper limit needs a test: scoreRead refuses values below 0, so a sum of parts
        // cannot fall below it.
        if (any && fullMark && sum > *fullMark) {
            leave(run, rowid, ScoreLeft::AboveFullMark, singleText(sum));
            continue;
        }
        // The target was selected after the parts, at index subs.size() + 1. It is there even when
        // the target is also one of the parts, in which case the column is selected twice.
        scores.push_back(
            {rowid, any ? QVariant(computedScoreText(sum, column)) : QVariant(), rows[i][subs.size() + 1]});
    }
    const int changed = writeScores(column.name, scores);
    if (run)
        run->changed = changed;
    progress.setValue(100);
    progress.setValue(0);
    return true;
}
