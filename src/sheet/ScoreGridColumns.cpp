/*
 * Fills the column list of a RecordsetModel with captions, fields, widths, visibility and locks,
 * which the score writes later consult. A full layout sets the fixed student columns first and
 * then rebuilds the subject columns behind them from the tsubs table and the user's rights. The
 * remaining functions change one column's flags afterwards and ignore an index outside the list.
 * The grid's own column list is the shared state, so subject columns must stay behind index 13.
 */
#include "ScoreGridColumns.h"
#include "ScoreRules.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "shell/Users.h"

void iniScoreGridColumns(RecordsetModel &grid, bool noSubjects, int newColumnWidth)
{
    QVector<GridColumn> &cols = grid.columns();
    // Only missing columns are added, so a repeated call keeps the widths of columns that this
    // function does not set. Column 0 surely exists afterwards for the width taken from it.
    while (cols.size() < ScoreCol::FirstSubject) {
        GridColumn c;
        c.width = newColumnWidth;
        cols << c;
    }
    const int w = cols[0].width / 3;
    static const char *const fixed[ScoreCol::FirstSubject][2] = {
        {"id", "id"},        {"学年", "year"},   {"学期", "xueqi"}, {"考试类型", "testt"}, {"年级", "grade"},
        {"学籍号", "stcode"}, {"报名号", "bmh"},  {"准考号", "zkh"}, {"班级", "cls"},       {"编号", "num"},
        {"姓名", "stname"},  {"性别", "stsex"}, {"文理科", "like"}, {"类别来源", "stfrom"}};
    for (int i = 0; i < ScoreCol::FirstSubject; ++i) {
        GridColumn &c = cols[i];
        c.caption = QString::fromUtf8(fixed[i][0]);
        c.dataField = QString::fromUtf8(fixed[i][1]);
        c.headerButton = i >= ScoreCol::Stcode;
        c.checkBox = false;
        c.valueItems.clear();
        if (i >= ScoreCol::Stcode && i <= ScoreCol::Stname)
            c.width = w;
        // Leaves 准考号, 班级, 编号 and 姓名 in view, indexes 7 to 10.
        const bool hidden = i <= ScoreCol::Bmh || i >= ScoreCol::Stsex;
        c.visible = !hidden;
        c.allowSizing = !hidden;
    }
    // A class or number goes into the roll with the row: the grid takes
    // no more than the roll holds, so that a row never stands in its score
    // table with a class its roll refused.
    const TableDef roll = ScoreSchema::tXNCN();
    cols[ScoreCol::Cls].numberMost = fieldMost(*roll.field(QStringLiteral("Cls")));
    cols[ScoreCol::Stsex].valueItems = {{QStringLiteral("男"), QStringLiteral("男")},
                                        {QStringLiteral("女"), QStringLiteral("女")}};
    // Pasted text is matched against the shown word and the number is stored: 理科 gives 1.
    cols[ScoreCol::Like].valueItems = {{1, QStringLiteral("理科")}, {0, QStringLiteral("文科")}};
    grid.columnsChanged();
    if (!noSubjects) {
        // The old ones must go first, since the insertion starts at index 14 without looking for
        // existing subjects.
        removeGridSubColumns(grid);
        iniGridSubColumns(grid, newColumnWidth);
    }
}

void iniGridSubColumns(RecordsetModel &grid, int newColumnWidth)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [Subject],[iVisible],[isNew] FROM [tsubs] ORDER BY rowid"));
    int at = ScoreCol::FirstSubject;
    for (const QVariantList &r : rows) {
        if (r[1].toInt() != 1 || r[2].toInt() == -1 || r[0].isNull())
            continue;
        GridColumn c;
        c.caption = c.dataField = r[0].toString();
        c.headerButton = true;
        c.width = newColumnWidth / 3;
        const bool granted = checkPopeDom(c.dataField, true);
        c.visible = granted;
        c.locked = !granted;
        // The index advances only for a subject that passes the test above, so skipped ones leave
        // no gap.
        grid.insertGridColumn(at++, c);
    }
}

void removeGridSubColumns(RecordsetModel &grid)
{
    // Runs backwards because each removal shifts the later columns down.
    for (int i = int(grid.columns().size()) - 1; i >= ScoreCol::FirstSubject; --i)
        grid.removeGridColumn(i);
}

void hideGridColumn(RecordsetModel &grid, int column)
{
    if (column < 0 || column >= grid.columns().size())
        return;
    GridColumn &c = grid.column(column);
    c.visible = false;
    c.allowSizing = false;
    // The lock also makes writeScoreGridCells leave these cells alone, which hiding by itself
    // would not.
    c.locked = true;
    grid.columnsChanged();
}

void setGridColumnInUse(RecordsetModel &grid, int column, bool inUse)
{
    if (column < 0 || column >= grid.columns().size())
        return;
    GridColumn &c = grid.column(column);
    c.visible = inUse;
    c.locked = !inUse;
    c.allowSizing = inUse;
    grid.columnsChanged();
}

void setGridColumnLocked(RecordsetModel &grid, int column, bool locked)
{
    if (column < 0 || column >= grid.columns().size())
        return;
    grid.column(column).locked = locked;
    grid.columnsChanged();
}
