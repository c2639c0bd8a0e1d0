/*
 * Supplies the general column dialog with the score grid's texts, first column and list-moving
 * functions, plus a step to run after applying. That step locks the columns the user may not edit,
 * applies the columns and reads the rows again.
 */
#include "frmDisplayFieldsex.h"
#include "ScoreGridColumns.h"
#include "ScoreRules.h"
#include "frmmain.h"

#include "core/ListUtils.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"

ColumnListSettings frmDisplayFieldsex::settings(frmmain &window)
{
    ColumnListSettings s;
    s.caption = QStringLiteral("显示/隐藏字段");
    s.heading = QStringLiteral("要显示的字段请打勾:");
    s.note = QStringLiteral("没有打勾的字段将不显示");
    s.firstColumn = ScoreCol::Stcode;
    s.positionOffset = ScoreCol::Stcode;
    s.resizableWhenHidden = false;
    s.moveUp = moveListItemUp;
    s.moveDown = moveListItemDown;
    // The window is held by reference and must outlive these settings.
    s.afterApply = [&window] {
        BoundGrid *grid = window.grid;
        // The list unlocks what it lists; the user's rights keep theirs.
        for (int i = ScoreCol::FirstSubject; i < grid->columnCount(); ++i)
            if (window.isRightsLocked(i))
                setGridColumnLocked(*grid->model(), i, true);
        grid->applyColumns();
        // A failed read is reported here; the column changes already applied stay.
        try {
            grid->refresh();
        } catch (const DbError &e) {
            showError(e);
        }
    };
    return s;
}

frmDisplayFieldsex::frmDisplayFieldsex(frmmain &window, QWidget *parent)
    : ColumnDialog(*window.grid, settings(window), parent)
{
    setObjectName(QStringLiteral("frmDisplayFieldsex"));
}
