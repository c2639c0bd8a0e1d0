#include "ScoreRules.h"

#include "core/ScoreText.h"
#include "core/Selections.h"

#include <cmath>

bool isWithinMaxs(float score, const QString &subject, const QString &year, const QString &grade)
{
    return score <= getSubDim(year, grade, subject).maxs;
}

QString scoreAboveFullMarkMessage(const QString &subject)
{
    return QStringLiteral("您输入") + subject + QStringLiteral("成绩大于") + subject + QStringLiteral("的满分!");
}

void filterNumCellText(QString &text)
{
    if (!isNumericText(text)) {
        if (text.size() < 2)
            text.clear();
        else
            text = QString::number(scoreValue(text), 'g', 15);
        return;
    }
    if (text.size() > 10)
        text.truncate(10);
}

QString scoreCellValue(const QString &text)
{
    if (!isNumericText(text))
        return QString();
    const float v = std::fabs(float(scoreValue(text)));
    return QString::number(double(v), 'g', 7);
}
