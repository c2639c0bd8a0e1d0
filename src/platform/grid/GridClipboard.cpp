/*
 * Turns a block of grid cells into tab-separated text, measures such text and writes cells back
 * into stored rows. Copy and paste both commit the row being edited, then walk the block's rows in
 * their given order and its columns by index. Paste does not split text itself: it asks a function
 * for each cell by line and place, and puts the answer through the rules before storing it.
 */
#include "GridClipboard.h"

#include <algorithm>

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
            // A row outside the stored ones still yields its line, made of empty cells, so the
            // rows after it keep their place.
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

bool isBlockText(const QString &text)
{
    if (text.contains(u'\t'))
        return true;
    // A break at the very end does not count: "12\r\n" has its line feed at 3 and a size of 4, so
    // 3 + 1 < 4 fails and it is one cell.
    const qsizetype lf = text.indexOf(u'\n');
    return lf >= 0 && lf + 1 < text.size();
}

// Counts in one pass: "a\tb\r\nc" closes a line of 2 cells at the break and a line of 1 at the
// end, giving width 2 and height 2. Empty text gives 0 by 0.
QSize clipboardTextSize(const QString &text)
{
    int lines = 0, widest = 0, cells = 1;
    bool atLineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\n' || (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')) {
            // CR LF is one break, so its line feed is stepped over; a CR alone stays part of the
            // cell.
            if (ch == u'\r')
                ++i;
            ++lines;
            widest = std::max(widest, cells);
            cells = 1;
            atLineStart = true;
            continue;
        }
        atLineStart = false;
        if (ch == u'\t')
            ++cells;
    }
    if (!atLineStart) {
        ++lines;
        widest = std::max(widest, cells);
    }
    return QSize(widest, lines);
}

int pasteGridBlock(RecordsetModel &grid, const GridBlock &given,
                   const std::function<QVariant(int line, int cell)> &cell, const PasteRules &rules)
{
    if (given.isEmpty() || !cell)
        return 0;
    GridBlock block = given;
    if (block.rows.size() == 1 && block.firstColumn == block.lastColumn) {
        // One cell takes the whole text from there: count its lines and the
        // cells of its widest line (a missing cell reads invalid).
        int lines = 1, widest = 1;
        // Counting stops at the first invalid answer, so the function must return an invalid value
        // past the end, and an empty cell inside the text must come as a valid empty string.
        while (cell(lines + 1, 1).isValid())
            ++lines;
        for (int j = 1; j <= lines; ++j) {
            int i = 1;
            while (cell(j, i + 1).isValid())
                ++i;
            widest = std::max(widest, i);
        }
        for (int r = block.rows.first() + 1; block.rows.size() < lines && r < grid.storedRowCount(); ++r)
            block.rows << r;
        // With firstColumn 3, a widest line of 4 and 6 columns, min(7, 6) - 1 gives 5: three cells
        // fit and the fourth is dropped.
        block.lastColumn = std::min(block.firstColumn + widest, grid.columnCount()) - 1;
    }
    grid.commitRow();
    int written = 0, line = 0;
    for (int row : block.rows) {
        // Line and place advance before any test, so a skipped row or cell uses up its text and
        // the later ones stay aligned.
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
            QVariant value = text;
            // A stored hook replaces the editor's reading altogether, so refused is not called on
            // that path.
            if (rules.stored) {
                value = rules.stored(col, text);
            } else {
                QString why;
                if (!grid.readTyped(col, value, &why)) {
                    if (rules.refused)
                        rules.refused(row, col, why);
                    continue;
                }
                value = RecordsetModel::toStored(grid.fieldDefOf(col), value);
            }
            // A write that returns false is left out of the count and is not told to refused.
            if (grid.writeStoredCell(row, col, value))
                ++written;
        }
    }
    return written;
}
