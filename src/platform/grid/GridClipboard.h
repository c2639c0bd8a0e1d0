#pragma once

#include "RecordsetModel.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>

// Block copy and paste of a bound grid as plain text: one line per row,
// each line ending in CR LF, a tab between cells. What differs between the
// grids that use it (which cells a paste may write, how a text is stored)
// comes in as hooks.

// The selected rows, in the order they were selected, and one run of
// adjacent columns (hidden ones between included).
struct GridBlock {
    QList<int> rows;
    int firstColumn = -1;
    int lastColumn = -1;
    bool isEmpty() const { return rows.isEmpty() || firstColumn < 0 || lastColumn < firstColumn; }
};

// The block's stored values as clipboard text. Every cell keeps its place
// on its line, an empty or Null value as an empty field, so that a pasted
// line lands under the columns it came from. The row being edited is
// written first, so the text is what the grid shows.
QString copyGridBlock(RecordsetModel &grid, const GridBlock &block);

// Whether a clipboard text holds more than one cell: a tab, or a line
// break with text after it.
bool isBlockText(const QString &text);
// The cells of a clipboard text: its widest line (width) and its lines
// (height); no line after a final line break.
QSize clipboardTextSize(const QString &text);

struct PasteRules {
    // Whether the paste may write that column; empty: every bound column.
    std::function<bool(int column)> writable;
    // The value stored for a pasted text; empty: the text as the field
    // takes a typed one (Yes/No from True/False, numbers from their text).
    std::function<QVariant(int column, const QString &text)> stored;
    // Whether that cell of that row may take the text (the user's rights);
    // empty: every cell. A refused cell is left as it was.
    std::function<bool(int row, int column, const QString &text)> allowed;
    // Without stored, a text is read as the cell's editor reads it; one the
    // editor refuses ("1e2" in a whole-number column) leaves the cell as it
    // was and is told here with the editor's message.
    std::function<void(int row, int column, const QString &why)> refused;
};

// Writes the cells of a text into the block: clipboard line j to the j-th
// selected row, cell i to the i-th column from the first. A block of one
// cell grows to the text's size, down the rows and right along the columns. cell(j, i)
// (both from 1) gives a cell's text, null or empty when there is none; such
// a cell leaves the field as it was, and so does a value the field refuses.
// Only stored rows are written, each cell at once; the caller refreshes the
// grid afterwards. Returns how many cells were written.
int pasteGridBlock(RecordsetModel &grid, const GridBlock &block,
                   const std::function<QVariant(int line, int cell)> &cell, const PasteRules &rules = {});
