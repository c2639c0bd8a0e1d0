#include "GridClipboard.h"

QString copyGridBlock(RecordsetModel &grid, const GridBlock &block)
{
    QString text;
    if (block.isEmpty())
        return text;
    grid.commitRow();
    const int columns = grid.columnCount();
    for (int row : block.rows) {
        QStringList cells;
        for (int col = block.firstColumn; col <= block.lastColumn && col < columns; ++col) {
            QString cell;
            if (row >= 0 && row < grid.storedRowCount())
                cell = RecordsetModel::displayText(grid.fieldDefOf(col), grid.value(row, col));
            // A tab or line break inside a value would move every later cell.
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            cells << cell;
        }
        text += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

int pasteGridBlock(RecordsetModel &grid, const GridBlock &block,
                   const std::function<QVariant(int line, int cell)> &cell, const PasteRules &rules)
{
    if (block.isEmpty() || !cell)
        return 0;
    grid.commitRow();
    int written = 0, line = 0;
    for (int row : block.rows) {
        ++line;
        int place = 0;
        for (int col = block.firstColumn; col <= block.lastColumn && col < grid.columnCount(); ++col) {
            ++place;
            const QString text = cell(line, place).toString();
            if (text.isEmpty() || row < 0 || row >= grid.storedRowCount())
                continue;
            if (rules.writable && !rules.writable(col))
                continue;
            if (rules.allowed && !rules.allowed(row, col, text))
                continue;
            const QVariant value = rules.stored ? rules.stored(col, text)
                                                : RecordsetModel::toStored(grid.fieldDefOf(col), text);
            if (grid.writeStoredCell(row, col, value))
                ++written;
        }
    }
    return written;
}
