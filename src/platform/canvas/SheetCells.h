#pragma once

#include "CanvasPages.h"

#include <QString>
#include <vector>

// A cell of the sheet the spreadsheet format writes for pages: its place and
// the last row and column it spans (from 1), and its value, a number or a
// text. The sheet holds these cells and no other values, in this order.
struct SheetCellOfPages {
    int row = 0, col = 0, lastRow = 0, lastCol = 0;
    bool isNumber = false;
    double number = 0;
    QString text;
};

std::vector<SheetCellOfPages> sheetCellsOf(const CanvasPages &pages);
