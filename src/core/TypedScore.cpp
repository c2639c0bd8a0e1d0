/*
 * Turns typed score text into its stored form and tests it against the subject's full mark.
 * checkTypedScore handles one cell and replaces a refused score by 0. SubjectFullMarks handles
 * many cells and only answers whether a score is above the mark.
 */
#include "TypedScore.h"

#include "ScoreText.h"
#include "Selections.h"

#include <cmath>

bool isWithinMaxs(float score, const QString &subject, const QString &year, const QString &grade)
{
    return score <= getSubDim(year, grade, subject).maxs;
}

bool SubjectFullMarks::above(const QString &subject, const QString &stored)
{
    if (stored.isEmpty())
        return false;
    return above(scoreValue(stored), fullMark(subject));
}

float SubjectFullMarks::fullMark(const QString &subject)
{
    // The limit enters the hash only after getSubDim returns, so a read that throws caches nothing
    // and the next call asks again.
    auto it = m_maxs.constFind(subject);
    if (it == m_maxs.cend())
        it = m_maxs.insert(subject, getSubDim(m_year, m_grade, subject).maxs);
    return *it;
}

QString scoreAboveFullMarkMessage(const QString &subject)
{
    return QStringLiteral("您输入") + subject + QStringLiteral("成绩大于") + subject + QStringLiteral("的满分!");
}

QString scoreCellValue(const QString &text)
{
    if (!isNumericText(text))
        return QString();
    const float v = std::fabs(float(scoreValue(text)));
    // Seven significant digits without trailing zeros: 85.50 is kept as 85.5.
    return QString::number(double(v), 'g', 7);
}

QString checkTypedScore(QVariant &value, const QString &subject, const QString &year, const QString &grade)
{
    const QString stored = scoreCellValue(value.toString());
    value = stored;
    // An empty cell is checked as 0, which no full mark refuses.
    if (isWithinMaxs(stored.isEmpty() ? 0.0f : float(scoreValue(stored)), subject, year, grade))
        return QString();
    value = QStringLiteral("0");
    return scoreAboveFullMarkMessage(subject);
}
