/*
 * Supplies the settings for two column dialogs, one for the student list and one for the teacher
 * grid; ColumnDialog does the work with them.
 */
#include "RosterColumns.h"

#include "core/ListUtils.h"

// Static because the constructor calls it for the base class argument, before the object itself
// exists.
ColumnListSettings frmDisplayFields::settings()
{
    ColumnListSettings s;
    s.caption = QStringLiteral("显示/隐藏字段");
    s.note = QStringLiteral("没有打勾的字段将不显示");
    s.firstColumn = 0;
    s.lastColumn = 10;
    s.positionOffset = 0;
    s.resizableWhenHidden = true;
    s.moveUp = moveListItemUp;
    s.moveDown = moveListItemDown;
    return s;
}

frmDisplayFields::frmDisplayFields(BoundGrid &grid, QWidget *parent) : ColumnDialog(grid, settings(), parent)
{
    setObjectName(QStringLiteral("frmDisplayFields"));
}

ColumnListSettings frmHideOrDisplayTe::settings()
{
    ColumnListSettings s;
    s.caption = QStringLiteral("显示或隐藏字段");
    s.firstColumn = 4;
    // A field 数学 is listed as 数学老师; a column without a field gets an empty text, not a bare
    // suffix.
    s.itemText = [](const GridColumn &c) {
        return c.dataField.isEmpty() ? QString() : c.dataField + QStringLiteral("老师");
    };
    // Equal to firstColumn, so item 0 stands for place 4.
    s.positionOffset = 4;
    s.resizableWhenHidden = false;
    s.moveUp = moveListItemUp;
    s.moveDown = moveListItemDown;
    return s;
}

frmHideOrDisplayTe::frmHideOrDisplayTe(BoundGrid &grid, QWidget *parent) : ColumnDialog(grid, settings(), parent)
{
    setObjectName(QStringLiteral("frmHideOrDisplayTe"));
    lstFields->setObjectName(QStringLiteral("lstSubte"));
}
