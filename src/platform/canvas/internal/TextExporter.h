#pragma once

#include "platform/canvas/PageExporter.h"

// Plain text, UTF-8: the texts of the pages joined as one (the first page's
// header, every page's rows without the heading a continued page repeats,
// the last page's footer) in reading order, ":" between the items of a
// line, ";" at its end. A text that
// holds ":" or a double quote is put in double quotes, its quotes doubled,
// as readers of delimited text expect. A table's rows all have the field
// count of the widest line: the texts of a shorter row (a head row,
// a row with empty cells) stand in their columns, rows that split a column
// of others read under the columns of both, and a section on a grid of its
// own inside the table's frame ends in empty fields. The lines of a list
// (tied names) are kept apart by "、"; other line breaks are dropped.
class TextExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
    static QString text(const CanvasPages &pages);
};
