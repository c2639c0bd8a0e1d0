#pragma once

#include "platform/document/DocTable.h"

#include <vector>

class DocxWriter;

// A document's table too wide for its page, cut as the canvas cuts a wide
// table: tables of the same rows, each with the first `headColumns` columns
// (the row headings) and as many of the others as the text width holds with
// every text readable (figures and words whole on a line, at least three
// ideographs to a line), the columns dealt evenly. A table whose columns hold their texts comes
// back alone and unchanged. A merged cell is cut with its columns and keeps
// its text on every table it reaches.
std::vector<DocTable> docTablesByColumns(const DocTable &table, int headColumns, double textWidthCm);

// Adds the table to the document as those tables, a page break before each
// further one.
void addTableByColumns(DocxWriter &doc, const DocTable &table, int headColumns);
