#include "ScoreTyping.h"
#include "ScoreGridWrites.h"
#include "ScoreRules.h"

#include "platform/grid/BoundGrid.h"
#include "platform/ui/NumberRule.h"

#include <optional>

void installScoreTyping(BoundGrid &grid, std::function<ScoreCellKind(int column)> kind,
                        std::function<QString(int row, int column)> cellName)
{
    grid.onCellTextChanged = [kind](int column, QString &text) {
        if (kind(column) != ScoreCellKind::Other)
            filterNumCellText(text);
    };
    grid.onCellText = [&grid, kind = std::move(kind), cellName = std::move(cellName)](int row, int column,
                                                                                      QString &text) -> QString {
        switch (kind(column)) {
        case ScoreCellKind::Other: return QString();
        case ScoreCellKind::Number: {
            // Read as the student list reads it, refused with the column's name.
            QVariant value = text;
            QString why;
            if (!grid.model()->readTyped(column, value, &why))
                return why;
            text = value.isNull() ? QString() : value.toString();
            return QString();
        }
        case ScoreCellKind::Score: break;
        }
        // "-85" is not 85 and 缺考 not 0: the stored score stays. The editor
        // keeps the number as given, only plain ("８５" is 85): its stored
        // form, which for 12345678901 would be 1.234568e+10, is made where
        // the cell is stored, so that a refusal names what the user gave.
        const NumberReading score = readNumberText(text, QString(), NumberForm::Decimal, NumberForm::Unsigned);
        if (score.state == NumberReading::Refused)
            return notScoreListMessage({notScoreCellName(cellName(row, column), text)});
        text = score.state == NumberReading::Number ? score.text : QString();
        return QString();
    };
}
