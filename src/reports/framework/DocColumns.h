#pragma once

#include "platform/document/DocTable.h"

#include <QString>
#include <vector>

class DocxWriter;

// A document's table too wide for its page, cut as the canvas cuts a wide
// table (TableColumns): tables of the same rows, each with the first
// `headColumns` columns (the row headings) and as many of the others as the
// text width holds with every word and figure whole on a line, the columns
// dealt evenly. A table whose columns hold their texts comes back alone and
// unchanged; one that holds them once its columns are sized to their texts
// comes back alone with those sizes. A merged cell is cut with its columns
// and keeps its text on every table it reaches.
std::vector<DocTable> docTablesByColumns(const DocTable &table, int headColumns, double textWidthCm);

// Adds the table to the document as those tables, a page break before each
// further one.
void addTableByColumns(DocxWriter &doc, const DocTable &table, int headColumns);

// The widest piece of a cell's text that a word processor must keep on one
// line, in centimetres at the text's font, measured as the canvas measures
// it and as a word processor that lacks the face sets it, whichever is
// wider (readerTextWidth): a word or figure, a list item with its comma, a
// name or caption of up to ten ideographs with what stands beside it, a
// class in brackets behind a name included (longer ones wrap between their
// ideographs).
double docCellLongestWord(const DocCell &cell);

// A list of items joined by commas ("9,10,11") as a cell holds it: it may
// break after each comma, and only there.
QString docBreakableList(const QString &items);
