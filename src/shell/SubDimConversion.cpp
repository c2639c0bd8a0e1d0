/*
 * Installs a grid hook that, before a cell is updated, reads the percentage boxes if the edit
 * calls for a conversion and hands them on to the conversion.
 */
#include "SubDimConversion.h"

#include "core/SubDimEdits.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>

void bindSubDimConversion(RecordsetModel &grid, const QCheckBox *autoConvert, const std::array<QLineEdit *, 4> &boxes)
{
    grid.beforeColUpdate = [&grid, autoConvert, boxes](int col, QVariant &value, bool &cancel) {
        const bool converts = subDimConverts(grid, col, autoConvert->isChecked());
        QStringList percentages;
        if (converts) {
            for (QLineEdit *box : boxes) {
                // Returning here skips convertSubDimLines, so no line is worked out from half the
                // boxes.
                if (!takeNumberBox(box)) {
                    cancel = true;
                    return;
                }
                percentages << numberBoxText(box);
            }
        }
        convertSubDimLines(grid, grid.editRow(), col, value, converts, percentages);
    };
}
