/*
 * Stores the cells of a sheet compactly and gives them back as Cell values. A SheetBuilder takes
 * the cells one by one through add(), which keeps the limit on cells and notes whether they come
 * in order; finish() sorts them if needed, drops duplicates and works out the used range. The
 * finished SheetData is shared by the copies of a Sheet, whose cell() checks the range and then
 * searches by halves. Texts lie outside the entries, which hold an index into the shared strings
 * or into the sheet's own list.
 */
#include "Sheet.h"
#include "SheetData.h"
#include "WorkbookError.h"
#include "WorkbookLimits.h"

#include <algorithm>
#include <cmath>

Cell SheetData::cell(int row, int col) const
{
    // The search needs the cells sorted by row, then column, with one entry to a place, as
    // finish() leaves them. It stops at the first entry not before the place asked for, which may
    // be a later cell, hence the comparison that follows.
    const auto it = std::lower_bound(cells.begin(), cells.end(), std::pair(row, col),
                                     [](const CellEntry &e, const std::pair<int, int> &key) {
                                         return e.row != key.first ? e.row < key.first : e.col < key.second;
                                     });
    if (it == cells.end() || it->row != row || it->col != col)
        return Cell();
    switch (it->kind) {
    case CellEntry::Number:
        return (it->flags & CellEntry::DateFormat) ? Cell::fromDate(it->number) : Cell::fromNumber(it->number);
    case CellEntry::Boolean:
        return Cell::fromBoolean(it->number != 0);
    case CellEntry::SharedText:
        // The index belongs to the pool that the kind names: shared for SharedText, own for
        // OwnText and Error. value() gives the empty text for an index outside the list, and so
        // Empty.
        return Cell::fromText(shared ? shared->value(it->text) : QString());
    case CellEntry::OwnText:
        return Cell::fromText(own.value(it->text));
    case CellEntry::Error:
        return Cell::fromError(own.value(it->text));
    case CellEntry::Uncalculated:
        return Cell::uncalculated();
    }
    return Cell();
}

SheetBuilder::SheetBuilder(const QString &path, const QString &name, std::shared_ptr<const QStringList> shared)
    : m_path(path), m_data(std::make_shared<SheetData>())
{
    m_data->name = name;
    m_data->shared = std::move(shared);
}

// The reference returned holds until the next add(), since a growing vector moves its entries. The
// callers fill in the value at once.
CellEntry &SheetBuilder::add(int row, int col, uint8_t kind)
{
    auto &cells = m_data->cells;
    if (qint64(cells.size()) >= WorkbookLimits::kSheetCells)
        throw WorkbookError::overLimit(m_path, QStringLiteral("工作表“%1”中有值的单元格超过%2")
                                                   .arg(m_data->name, WorkbookLimits::countText(WorkbookLimits::kSheetCells)));
    if (!cells.empty()) {
        const CellEntry &last = cells.back();
        // An equal place counts as out of order too: (2,3) after (2,3) must send finish() through
        // the pass that drops duplicates.
        if (row < last.row || (row == last.row && col <= last.col))
            m_sorted = false;
    }
    CellEntry e;
    e.row = row;
    e.col = static_cast<uint16_t>(col);
    e.kind = kind;
    // The union has no initial value of its own. Setting it here gives defined contents to kinds
    // that store nothing more, such as Uncalculated.
    e.number = 0;
    cells.push_back(e);
    return cells.back();
}

void SheetBuilder::number(int row, int col, double value, bool date)
{
    // As the spreadsheet shows a number it cannot hold.
    if (!std::isfinite(value)) {
        // Stored as an error entry in place of a number, so NaN and infinity never reach a Number
        // cell by this way.
        error(row, col, QStringLiteral("#NUM!"));
        return;
    }
    CellEntry &e = add(row, col, CellEntry::Number);
    e.number = value;
    e.flags = date ? CellEntry::DateFormat : 0;
}

void SheetBuilder::sharedText(int row, int col, uint32_t index)
{
    // The empty shared text is no value.
    if (m_data->shared && m_data->shared->at(index).isEmpty())
        return;
    add(row, col, CellEntry::SharedText).text = index;
}

void SheetBuilder::text(int row, int col, const QString &text)
{
    if (text.isEmpty())
        return;
    // Counts UTF-16 units over the whole sheet, before the text is stored. Error codes are not
    // counted.
    m_textChars += text.size();
    if (m_textChars > WorkbookLimits::kSheetTextChars)
        throw WorkbookError::overLimit(m_path, QStringLiteral("工作表“%1”中文字的总长度超过%2字符")
                                                   .arg(m_data->name, WorkbookLimits::countText(WorkbookLimits::kSheetTextChars)));
    // The size before the append is the index the text is about to get, so the append has to come
    // after this line.
    add(row, col, CellEntry::OwnText).text = static_cast<uint32_t>(m_data->own.size());
    m_data->own.append(text);
}

void SheetBuilder::boolean(int row, int col, bool value)
{
    add(row, col, CellEntry::Boolean).number = value ? 1 : 0;
}

void SheetBuilder::error(int row, int col, const QString &code)
{
    add(row, col, CellEntry::Error).text = static_cast<uint32_t>(m_data->own.size());
    m_data->own.append(code);
}

void SheetBuilder::uncalculated(int row, int col)
{
    add(row, col, CellEntry::Uncalculated);
}

// Call this last: the data handed out is the builder's own and not a copy, so a cell added
// afterwards would change a sheet already in use.
std::shared_ptr<const SheetData> SheetBuilder::finish()
{
    auto &cells = m_data->cells;
    if (!m_sorted) {
        // The sort has to be stable, as entries of one place must stay in the order they were
        // written for the last to win: "a" and then "b" at (1,1) leave "b".
        std::stable_sort(cells.begin(), cells.end(), [](const CellEntry &a, const CellEntry &b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        // Keep the last of equal places: it was written last.
        std::vector<CellEntry> unique;
        unique.reserve(cells.size());
        for (const CellEntry &e : cells) {
            if (!unique.empty() && unique.back().row == e.row && unique.back().col == e.col)
                unique.back() = e;
            else
                unique.push_back(e);
        }
        cells.swap(unique);
    }
    cells.shrink_to_fit();
    int rows = 0, cols = 0;
    for (const CellEntry &e : cells) {
        rows = std::max(rows, e.row);
        cols = std::max(cols, int(e.col));
    }
    m_data->rows = rows;
    m_data->cols = cols;
    return m_data;
}

// Points to empty data and not to null, because the other methods use d without a check.
Sheet::Sheet() : d(std::make_shared<SheetData>()) {}

Sheet::Sheet(std::shared_ptr<const SheetData> data) : d(std::move(data)) {}

QString Sheet::name() const { return d->name; }

Cell Sheet::cell(int row, int col) const
{
    if (row < 1 || col < 1 || row > d->rows || col > d->cols)
        return Cell();
    return d->cell(row, col);
}

int Sheet::rowCount() const { return d->rows; }
int Sheet::colCount() const { return d->cols; }
qsizetype Sheet::cellCount() const { return qsizetype(d->cells.size()); }

QString columnName(int col)
{
    if (col < 1 || col > kMaxCols)
        return QString();
    QString name;
    // Letters count from 1 with no zero digit, so 1 is taken off before each division. For 29, 28
    // % 26 = 2 gives C and 28 / 26 = 1 goes on to give A: "AC". For 26, 25 gives Z and 25 / 26 = 0
    // ends the loop.
    while (col > 0) {
        const int rem = (col - 1) % 26;
        name.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return name;
}

QString cellName(int row, int col)
{
    return columnName(col) + QString::number(row);
}
