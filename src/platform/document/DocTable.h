#pragma once

#include "DocxWriter.h"

#include <QRect>
#include <QString>
#include <vector>

enum class DocVAlign { Top, Center, Bottom };

// One cell of a table: its paragraph of runs (a line feed breaks the line),
// the alignment, and the font that text added without a font of its own
// takes.
struct DocCell {
    std::vector<DocRun> runs;
    DocAlign align = DocAlign::Left;
    DocVAlign valign = DocVAlign::Center;
    DocFont font;

    // Replaces the cell's text; the cell's font unless one is given.
    void setText(const QString &text);
    void setText(const QString &text, const DocFont &font);
    // Adds text behind what the cell holds, in the cell's font.
    void addText(const QString &text);
    QString text() const;
};

// The lines of a table: single lines of one width and colour, all round
// and between every row and column, as a word processor's new table has.
struct DocBorders {
    bool visible = true;
    double widthPt = 0.5;
    QString color; // "RRGGBB"; empty: automatic (black)
};

// A table as it was made, rows x columns of cells addressed from 0, before
// and after merges: a merged cell is its top-left cell, and the cells it
// covers are written as part of it. A new table's columns share the text
// width equally; widths can be read and set (in centimetres), so a writer
// can scale a column as it needs.
class DocTable {
public:
    DocTable(int rows, int columns, double textWidthCm);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    double columnWidth(int column) const;
    void setColumnWidth(int column, double widthCm);
    double width() const;

    DocCell &cell(int row, int column);
    const DocCell &cell(int row, int column) const;

    // Joins the cells from (row, column) to (lastRow, lastColumn) into one,
    // across a row, down a column or both. False, with nothing changed, for
    // a range outside the table or one that overlaps an earlier merge.
    bool merge(int row, int column, int lastRow, int lastColumn);
    // The merged range a cell belongs to (the cell alone when unmerged).
    QRect spanOf(int row, int column) const;

    DocBorders borders;

private:
    int index(int row, int column) const;

    int m_rows;
    int m_columns;
    std::vector<double> m_widths;
    std::vector<DocCell> m_cells;
    std::vector<QRect> m_merges; // x = column, y = row
};
