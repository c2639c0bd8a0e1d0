#pragma once

#include "Cell.h"

#include <QString>
#include <memory>

class SheetData;

// One worksheet as read from a file: a cheap, shared, read-only value.
// Rows and columns count from 1 as the spreadsheet numbers them (column A
// is 1); a cell outside the sheet reads as Empty.
class Sheet {
public:
    Sheet();
    explicit Sheet(std::shared_ptr<const SheetData> data);

    QString name() const;
    Cell cell(int row, int col) const;
    // The last row and column that hold a value (0 for an empty sheet).
    // Cells that are only formatted, or hold the empty text, do not count.
    int rowCount() const;
    int colCount() const;
    // Number of cells that hold a value.
    qsizetype cellCount() const;

private:
    std::shared_ptr<const SheetData> d;
};

// "A" for 1, "AC" for 29; the empty text outside 1..16384.
QString columnName(int col);
// "B3" for (3, 2).
QString cellName(int row, int col);
