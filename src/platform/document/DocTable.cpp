/*
 * Holds a table's cells, column widths and merged ranges. Cells lie row by row in one vector that
 * index() addresses; merge() only records a rectangle and leaves the covered cells' content alone,
 * and spanOf() looks it up again.
 */
#include "DocTable.h"

#include <algorithm>
#include <stdexcept>

void DocCell::setText(const QString &text)
{
    runs = {DocRun{text, font}};
}

void DocCell::setText(const QString &text, const DocFont &f)
{
    runs = {DocRun{text, f}};
}

void DocCell::addText(const QString &text)
{
    runs.push_back(DocRun{text, font});
}

QString DocCell::text() const
{
    QString out;
    for (const DocRun &r : runs)
        out += r.text;
    return out;
}

// At least one row and one column are made; a negative text width counts as 0.
DocTable::DocTable(int rows, int columns, double textWidthCm)
    : m_rows(std::max(rows, 1)), m_columns(std::max(columns, 1)),
      m_widths(size_t(m_columns), std::max(textWidthCm, 0.0) / std::max(columns, 1)),
      m_cells(size_t(m_rows) * size_t(m_columns))
{
}

int DocTable::index(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        throw std::out_of_range("table cell outside the table");
    // With 4 columns, cell (2, 1) is at 2 * 4 + 1 = 9.
    return row * m_columns + column;
}

double DocTable::columnWidth(int column) const
{
    return m_widths.at(size_t(column));
}

void DocTable::setColumnWidth(int column, double widthCm)
{
    m_widths.at(size_t(column)) = std::max(widthCm, 0.0);
}

double DocTable::width() const
{
    double w = 0;
    for (double c : m_widths)
        w += c;
    return w;
}

DocCell &DocTable::cell(int row, int column)
{
    return m_cells[size_t(index(row, column))];
}

const DocCell &DocTable::cell(int row, int column) const
{
    return m_cells[size_t(index(row, column))];
}

bool DocTable::merge(int row, int column, int lastRow, int lastColumn)
{
    if (row < 0 || column < 0 || lastRow < row || lastColumn < column || lastRow >= m_rows || lastColumn >= m_columns)
        return false;
    // QRect built from two points includes both corners, so columns 1 to 3 have width 3.
    const QRect span(QPoint(column, row), QPoint(lastColumn, lastRow));
    // A single cell needs no entry, since spanOf() returns it alone anyway.
    if (span.width() == 1 && span.height() == 1)
        return true;
    // Merges therefore never overlap, and spanOf() can return its first hit.
    for (const QRect &m : m_merges)
        if (m.intersects(span))
            return false;
    m_merges.push_back(span);
    return true;
}

QRect DocTable::spanOf(int row, int column) const
{
    for (const QRect &m : m_merges)
        if (m.contains(column, row))
            return m;
    return QRect(column, row, 1, 1);
}
