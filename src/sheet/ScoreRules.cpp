#include "ScoreRules.h"

#include "core/ScoreText.h"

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
