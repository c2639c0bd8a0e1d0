#include "SubDimDelete.h"

#include "core/SubDimEdits.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"

bool confirmDelSubDim(RecordsetModel &grid, int row)
{
    const QString question = subDimDeleteQuestion(grid, row);
    if (question.isEmpty() || !msgYesNo(question))
        return false;
    return grid.deleteRows({row});
}
