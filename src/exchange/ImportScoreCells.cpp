/*
 * Judges single score cells for takeScoreCells: keeps() holds back a score above the full mark,
 * while sameScore and isNoScore tell which cells would change nothing and need no write.
 */
#include "ImportScoreCells.h"

#include "core/ScoreText.h"

namespace importrows {

bool sameScore(const Value &given, const Value &stored)
{
    if (given.sameAs(stored))
        return true;
    // Null, or a text that wholeScore cannot read, gives no number and so matches nothing; integer
    // 35 and text "35.0" both give 35.
    const auto whole = [](const Value &v) -> std::optional<double> {
        switch (v.kind) {
        case Value::Int: return double(v.number);
        case Value::Real: return v.real;
        case Value::Text: return wholeScore(v.text);
        default: return std::nullopt;
        }
    };
    const std::optional<double> a = whole(given), b = whole(stored);
    return a && b && *a == *b;
}

bool isNoScore(const Value &stored)
{
    return stored.kind == Value::Null || ((stored.kind == Value::Text || stored.kind == Value::Blob) && !hasScore(stored.text));
}

bool FullMarkCheck::keeps(const ScoreColumn &column, const QString &score, int row, ImportResult &report)
{
    if (score.isNull() || !column.inHsr)
        return false;
    auto value = m_values.find(score);
    if (value == m_values.end()) {
        const QString stored = scoreCellValue(score);
        // An empty stored form is cached as no value, so that text passes the check each time.
        value = m_values.emplace(score, stored.isEmpty() ? std::nullopt : std::optional(scoreValue(stored))).first;
    }
    if (!value->second || !SubjectFullMarks::above(*value->second, fullMark(column)))
        return false;
    report.skipped.push_back(
        {row, column.col, QStringLiteral("%1成绩“%2”大于%1的满分，原来的成绩保持不变").arg(column.subject, score)});
    return true;
}

float FullMarkCheck::fullMark(const ScoreColumn &column)
{
    // Indexed by sheet column itself: column 10 needs 11 slots, and the slots skipped stay unset
    // until their own first score.
    if (m_fullMarks.size() <= size_t(column.col))
        m_fullMarks.resize(size_t(column.col) + 1);
    std::optional<float> &mark = m_fullMarks[size_t(column.col)];
    if (!mark)
        mark = m_marks.fullMark(column.subject);
    return *mark;
}

} // namespace importrows
