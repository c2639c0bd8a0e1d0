#include "XlsxExporter.h"
#include "platform/base/FaceName.h"

#include "ColumnEdges.h"
#include "JoinedPages.h"

#include "platform/canvas/CanvasFiles.h"
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/SheetCells.h"
#include "platform/workbook/SheetNames.h"
#include "platform/workbook/WorkbookWriter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

namespace {

// A caption set a little off the column it heads (the layouts shift captions
// by 50 to 100 twips) takes the column of the texts below it when they start
// within this distance; farther than that it is a column of its own.
constexpr double kCaptionSnap = 120;

struct SheetText {
    const PageItem *item;
    QRectF rect;          // in sheet coordinates
    int row = 0, col = 0; // the grid cell it starts in
};

struct SheetLine {
    const PageItem *item;
    QLineF line;
};

// A cell border packed in one word, to keep the grid's hundreds of
// thousands of cells small: the style from bit 25, bit 24 when it has a
// colour, the colour below. 0: none.
using Border = uint32_t;

Border packed(const CellBorder &b)
{
    return uint32_t(b.style) << 25 | (b.color ? 1u << 24 | (*b.color & 0xffffff) : 0);
}

CellBorder unpacked(Border b)
{
    CellBorder border;
    border.style = CellBorder::Style(b >> 25);
    if (b & 1u << 24)
        border.color = b & 0xffffff;
    return border;
}

struct Cell {
    const SheetText *text = nullptr;
    int lastRow = -1, lastCol = -1; // merge range when it spans
    Border top = 0, bottom = 0, left = 0, right = 0;
};

// A place of the grid that holds a cell or lies under a merge. A row keeps
// its spots by column: a grade's sheet has hundreds of thousands of them,
// a few dozen a row.
struct Spot {
    int col;
    int cell = -1; // index of its Cell, or -1
    bool covered = false;
};

// The first of a row's spots at col or after it.
template<typename Spots>
auto firstFrom(Spots &spots, int col)
{
    return std::lower_bound(spots.begin(), spots.end(), col, [](const Spot &s, int c) { return s.col < c; });
}

// The colour a style takes: black is the automatic colour.
CellColor cellColor(const QColor &color)
{
    const quint32 rgb = color.rgb() & 0xffffff;
    return rgb == 0 ? CellColor() : CellColor(rgb);
}

// A cell holds at most this many characters.
constexpr qsizetype kMaxCellText = 32767;

// The edge at or before x.
int edgeAt(const std::vector<double> &edges, double x)
{
    const auto it = std::upper_bound(edges.begin(), edges.end(), x + 1e-6);
    return std::max(0, int(it - edges.begin()) - 1);
}

// edgeAt, trying first the edge of the text before and the one after it:
// texts come row by row.
int edgeAt(const std::vector<double> &edges, double x, int hint)
{
    const double at = x + 1e-6;
    for (size_t e = size_t(hint); e < edges.size() && e <= size_t(hint) + 1; ++e) {
        if (edges[e] <= at && (e + 1 == edges.size() || edges[e + 1] > at))
            return int(e);
    }
    return edgeAt(edges, x);
}

// The edge at or before x but not before the edge from: where a text that
// starts at from ends, mostly in its own row or column.
int edgeFrom(const std::vector<double> &edges, int from, double x)
{
    const double at = x + 1e-6;
    const auto next = edges.begin() + from + 1;
    if (next >= edges.end() || *next > at)
        return from;
    return int(std::upper_bound(next, edges.end(), at) - edges.begin()) - 1;
}

// Only white space, as QString::trimmed() sees it.
bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The boundary a line at v runs along, or -1. bounds has one entry more than
// there are rows (or columns): the far side of the last one.
int boundaryAt(const std::vector<double> &bounds, double v)
{
    if (bounds.empty())
        return -1;
    const auto it = std::lower_bound(bounds.begin(), bounds.end(), v);
    int best = int(it - bounds.begin());
    if (best == int(bounds.size()) || (best > 0 && v - bounds[size_t(best - 1)] < bounds[size_t(best)] - v))
        best = std::max(0, best - 1);
    const double distance = std::abs(v - bounds[size_t(best)]);
    const int beside = v >= bounds[size_t(best)] ? best : best - 1; // the row or column the line lies in
    double span = 0;
    if (beside >= 0 && beside + 1 < int(bounds.size()))
        span = bounds[size_t(beside + 1)] - bounds[size_t(beside)];
    return distance <= std::max(60.0, 0.35 * span) ? best : -1;
}

CellBorder borderOf(const PageItem &line)
{
    using Style = CellBorder::Style;
    CellBorder b;
    const double w = line.lineWeight;
    switch (line.lineStyle) {
    case CanvasLineStyle::Solid:
        b.style = w >= 3 ? Style::Thick : w >= 2 ? Style::Medium : Style::Thin;
        break;
    case CanvasLineStyle::Dot:
        b.style = Style::Dotted;
        break;
    default:
        b.style = w >= 2 ? Style::MediumDashed : Style::Dashed;
        break;
    }
    b.color = cellColor(line.lineColor);
    return b;
}

// A text that is a plain number, as a number and the format that shows it
// the way it printed. Leading zeros, signs other than minus and more than 15
// digits stay text.
bool numberOf(const QString &text, double &value, QString &format)
{
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?%? between white space, read by hand: a
    // grade's sheet has hundreds of thousands of cells.
    const QChar *t = text.constData();
    qsizetype i = 0, n = text.size();
    while (i < n && t[i].isSpace())
        ++i;
    while (n > i && t[n - 1].isSpace())
        --n;
    auto digit = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
    const bool negative = i < n && t[i] == u'-';
    if (negative)
        ++i;
    const qsizetype intFrom = i;
    if (!digit(i))
        return false;
    if (t[i] == u'0')
        ++i;
    else
        while (digit(i))
            ++i;
    const qsizetype intDigits = i - intFrom;
    const qsizetype decimalsFrom = i + 1;
    qsizetype decimals = 0;
    if (i < n && t[i] == u'.') {
        ++i;
        while (digit(i + decimals))
            ++decimals;
        if (decimals == 0)
            return false;
        i += decimals;
    }
    const bool percent = i < n && t[i] == u'%';
    if (percent)
        ++i;
    if (i != n || intDigits + decimals > 15)
        return false;
    // At most 15 digits are exact as a whole number, and so is a power of ten
    // up to 10^22: the quotient is the double nearest the decimal, as any
    // correct reading of it gives.
    int64_t digits = 0;
    for (qsizetype k = intFrom; k < intFrom + intDigits; ++k)
        digits = digits * 10 + (t[k].unicode() - u'0');
    for (qsizetype k = decimalsFrom; k < decimalsFrom + decimals; ++k)
        digits = digits * 10 + (t[k].unicode() - u'0');
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = double(digits) / kPowers[decimals];
    if (negative)
        value = -value;
    static const std::array<QString, 16> kDecimalFormats = [] {
        std::array<QString, 16> formats;
        for (size_t d = 1; d < formats.size(); ++d)
            formats[d] = QStringLiteral("0.") + QString(qsizetype(d), QLatin1Char('0'));
        return formats;
    }();
    format = decimals > 0 ? kDecimalFormats[size_t(decimals)]
                          : (intDigits > 11 || percent ? QStringLiteral("0") : QString());
    if (percent) {
        value /= 100;
        format += QLatin1Char('%');
    }
    return true;
}

// The caption as a sheet name: characters a sheet name cannot hold become
// "_"; a name still refused ("History") leaves the default name.
QString sheetName(const QString &caption)
{
    QString name = caption;
    for (QChar &c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    name = name.trimmed().left(31);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        name.replace(QLatin1Char('\''), QLatin1Char('_'));
    if (name.isEmpty())
        return QStringLiteral("报表");
    return sheetNameProblem(name).isEmpty() ? name : QString();
}

class SheetWriter {
public:
    explicit SheetWriter(WorkbookWriter *book) : m_book(book) {}

    void write(const CanvasPages &pages)
    {
        collect(pages);
        if (m_texts.empty())
            return;
        grid();
        borders();
        cells();
        page(pages);
    }

    // The cells write() makes, without writing them.
    std::vector<SheetCellOfPages> cellsOf(const CanvasPages &pages)
    {
        std::vector<SheetCellOfPages> out;
        collect(pages);
        if (m_texts.empty())
            return out;
        grid();
        eachCell(
            [&](int r, int col, const Cell &c, const QString &text, bool isNumber, double number, const QString &) {
                if (c.text)
                    out.push_back({r + 1, col + 1, c.lastRow + 1, c.lastCol + 1, isNumber, isNumber ? number : 0,
                                   isNumber ? QString() : text});
            });
        return out;
    }

private:
    // The pages as one: the first page's header, every page's rows, the
    // last page's footer.
    void collect(const CanvasPages &pages)
    {
        // Only the texts and rules the sheet is made of are copied.
        m_joined = joinedPage(pages, [](const PageItem &item) {
            return (item.kind == PageItemKind::Text && !isBlank(item.text)) || item.kind == PageItemKind::Line;
        });
        m_texts.reserve(m_joined.items.size());
        m_lines.reserve(m_joined.items.size());
        for (const PageItem &item : m_joined.items) {
            if (item.kind == PageItemKind::Text) {
                if (!isBlank(item.text))
                    m_texts.push_back({&item, item.rect});
            } else if (item.kind == PageItemKind::Line) {
                m_lines.push_back({&item, item.line});
            }
        }
    }

    // The texts by row, each row's in their order: row r's are byRow from
    // rowStart[r] up to rowStart[r + 1].
    void textsByRow(const std::vector<double> &rows, std::vector<size_t> &rowStart, std::vector<size_t> &byRow) const
    {
        rowStart.assign(rows.size() + 1, 0);
        byRow.resize(m_texts.size());
        for (const SheetText &t : m_texts)
            ++rowStart[size_t(t.row) + 1];
        std::partial_sum(rowStart.begin(), rowStart.end(), rowStart.begin());
        std::vector<size_t> next(rowStart.begin(), rowStart.end() - 1);
        for (size_t i = 0; i < m_texts.size(); ++i)
            byRow[next[size_t(m_texts[i].row)]++] = i;
    }

    // Moves each text that starts a little off the texts below it onto their
    // left edge (and right edge, when that is as near), so that a caption
    // shares its values' column instead of opening one beside it. Only onto
    // an edge where more texts start than at the text's own: a value in the
    // last row never follows a footer note that happens to start near it.
    // Rows are taken from the bottom up, so that a heading over sub-captions
    // follows them once they have moved.
    void snapToColumnsBelow(const std::vector<double> &rows, std::vector<double> &lefts)
    {
        lefts.clear();
        for (const SheetText &t : m_texts)
            lefts.push_back(t.rect.left());
        const std::vector<double> cols = clusterEdges(lefts);
        std::vector<int> starting(cols.size()), colOf(m_texts.size());
        int hint = 0;
        for (size_t i = 0; i < m_texts.size(); ++i) {
            colOf[i] = hint = edgeAt(cols, m_texts[i].rect.left(), hint);
            ++starting[size_t(colOf[i])];
        }
        std::vector<size_t> rowStart, byRow;
        textsByRow(rows, rowStart, byRow);
        // Each left edge seen below the current row: the nearest row a text
        // starts there, and that text.
        std::map<double, std::pair<int, size_t>> below;
        for (int r = int(rows.size()) - 1; r >= 0; --r) {
            const auto from = byRow.begin() + qsizetype(rowStart[size_t(r)]),
                       to = byRow.begin() + qsizetype(rowStart[size_t(r) + 1]);
            for (auto i = from; i != to; ++i) {
                QRectF &rect = m_texts[*i].rect;
                const double x = rect.left();
                int nearestRow = INT_MAX;
                double distance = 0;
                const SheetText *under = nullptr;
                for (auto it = below.lower_bound(x - kCaptionSnap); it != below.end() && it->first <= x + kCaptionSnap;
                     ++it) {
                    const double d = std::abs(it->first - x);
                    if (it->second.first < nearestRow || (it->second.first == nearestRow && d < distance)) {
                        nearestRow = it->second.first;
                        distance = d;
                        under = &m_texts[it->second.second];
                    }
                }
                if (!under || distance <= kSnap)
                    continue;
                if (starting[size_t(edgeAt(cols, under->rect.left()))] <= starting[size_t(colOf[*i])])
                    continue;
                const double right = std::abs(rect.right() - under->rect.right()) <= kCaptionSnap ? under->rect.right()
                                                                                                   : rect.right();
                rect.setLeft(under->rect.left());
                rect.setRight(right);
            }
            for (auto i = from; i != to; ++i)
                below[m_texts[*i].rect.left()] = {r, *i};
        }
    }

    // Where a text's ink runs across its box: each line placed as the painter
    // places it by the text's alignment, cut to the box, which the painter
    // clips to. A wrapped text fills its box.
    static std::pair<double, double> inkOf(const PageItem &item)
    {
        const QRectF &box = item.rect;
        if (item.wordWrap)
            return {box.left(), box.right()};
        double widest = 0;
        for (const QString &line : item.text.split(QLatin1Char('\n')))
            widest = std::max(widest, paintedTextWidth(item.font, line));
        const double room = std::max(0.0, box.width() - widest);
        const double left = box.left()
                            + (item.align == CanvasAlign::Right    ? room
                               : item.align == CanvasAlign::Center ? room / 2
                                                                   : 0);
        return {left, std::min(box.right(), left + widest)};
    }

    // A text whose box runs over another's in its row takes its columns where
    // its ink is: a short right-aligned tag in a box that starts inside a long
    // note's would else open its column there and cut the note off. Its cell
    // starts at the first column of the page that lies between the ink of
    // the texts before it (or its box's start) and its own ink, or at its ink. Texts in boxes of their
    // own, as a table's, keep their boxes' columns.
    void placeWherePainted()
    {
        // The texts by row, each row's from the left.
        std::vector<size_t> rowStart, byRow;
        textsByRow(m_rows, rowStart, byRow);
        std::vector<bool> over(m_texts.size());
        bool any = false;
        for (size_t r = 0; r + 1 < rowStart.size(); ++r) {
            const auto from = byRow.begin() + qsizetype(rowStart[r]), to = byRow.begin() + qsizetype(rowStart[r + 1]);
            if (to - from < 2)
                continue;
            std::sort(from, to, [&](size_t a, size_t b) { return box(a).left() < box(b).left(); });
            // The text reaching farthest right so far: one that starts before
            // its end runs over it.
            size_t widest = *from;
            for (auto i = from + 1; i != to; ++i) {
                if (box(*i).left() < box(widest).right() - kSnap)
                    over[*i] = over[widest] = any = true;
                if (box(*i).right() > box(widest).right())
                    widest = *i;
            }
        }
        if (!any)
            return;
        // The columns the other texts open.
        std::vector<double> lefts;
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (!over[i])
                lefts.push_back(m_texts[i].rect.left());
        const std::vector<double> cols = clusterEdges(lefts);
        std::vector<std::pair<size_t, std::pair<double, double>>> inks;
        for (size_t r = 0; r + 1 < rowStart.size(); ++r) {
            inks.clear();
            for (size_t k = rowStart[r]; k < rowStart[r + 1]; ++k)
                if (over[byRow[k]])
                    inks.push_back({byRow[k], inkOf(*m_texts[byRow[k]].item)});
            for (const auto &[i, ink] : inks) {
                if (ink.first <= box(i).left() + kSnap)
                    continue; // its ink starts with its box
                double from = m_texts[i].rect.left();
                for (const auto &other : inks)
                    if (other.second.first < ink.first)
                        from = std::max(from, other.second.second);
                const auto col = std::lower_bound(cols.begin(), cols.end(), from - kSnap);
                m_texts[i].rect.setLeft(col != cols.end() && *col <= ink.first ? *col : ink.first);
            }
        }
    }

    const QRectF &box(size_t text) const { return m_texts[text].item->rect; }

    void grid()
    {
        // Snapping moves texts sideways only: the rows stay.
        std::vector<double> values;
        values.reserve(m_texts.size());
        for (const SheetText &t : m_texts)
            values.push_back(t.rect.top());
        m_rows = clusterEdges(values);
        int hint = 0;
        for (SheetText &t : m_texts)
            t.row = hint = edgeAt(m_rows, t.rect.top(), hint);
        snapToColumnsBelow(m_rows, values);
        placeWherePainted();
        values.clear();
        for (const SheetText &t : m_texts)
            values.push_back(t.rect.left());
        m_cols = clusterEdges(values);
        hint = 0;
        for (SheetText &t : m_texts)
            t.col = hint = edgeAt(m_cols, t.rect.left(), hint);
        // The far side of the last row and column: the texts that start there.
        double right = m_cols.back(), bottom = m_rows.back();
        for (const SheetText &t : m_texts) {
            if (t.col + 1 == int(m_cols.size()))
                right = std::max(right, t.rect.right());
            if (t.row + 1 == int(m_rows.size()))
                bottom = std::max(bottom, t.rect.bottom());
        }
        m_colBounds = m_cols;
        m_colBounds.push_back(std::max(right, m_cols.back() + kSnap));
        m_rowBounds = m_rows;
        m_rowBounds.push_back(std::max(bottom, m_rows.back() + kSnap));

        // Every anchor first, so that no merge swallows another text. A row
        // has room for its texts and as many more cells (borders, merges).
        m_grid.resize(m_rows.size());
        {
            std::vector<int> texts(m_rows.size());
            for (const SheetText &t : m_texts)
                ++texts[size_t(t.row)];
            for (size_t r = 0; r < m_grid.size(); ++r)
                m_grid[r].reserve(size_t(2 * texts[r]));
        }
        m_cells.reserve(2 * m_texts.size());
        for (const SheetText &t : m_texts) {
            Cell &c = cellAt(t.row, t.col);
            if (!c.text)
                c.text = &t;
        }
        for (const SheetText &t : m_texts) {
            const int r = t.row, c = t.col;
            const int index = spotAt(r, c).cell;
            if (m_cells[size_t(index)].text != &t) {
                m_extra[index].append(t.item->text); // two texts on one spot
                continue;
            }
            int r2 = edgeFrom(m_rows, r, t.rect.bottom() - kSnap);
            int c2 = edgeFrom(m_cols, c, t.rect.right() - kSnap);
            if (!free(r, c, r2, c2, &t)) {
                r2 = r;
                int last = c;
                while (last < c2 && free(r, last + 1, r, last + 1, &t))
                    ++last;
                c2 = last;
            }
            m_cells[size_t(index)].lastRow = r2;
            m_cells[size_t(index)].lastCol = c2;
            for (int i = r; i <= r2; ++i)
                for (int j = c; j <= c2; ++j)
                    if (i != r || j != c)
                        spotAt(i, j).covered = true;
        }
    }

    // The spot at row and col, made when missing.
    Spot &spotAt(int row, int col)
    {
        std::vector<Spot> &spots = m_grid[size_t(row)];
        if (spots.empty() || spots.back().col < col)
            return spots.emplace_back(Spot{col});
        const auto it = firstFrom(spots, col);
        return it != spots.end() && it->col == col ? *it : *spots.insert(it, Spot{col});
    }

    // The cell at row and col, made when missing.
    Cell &cellAt(int row, int col)
    {
        Spot &spot = spotAt(row, col);
        if (spot.cell < 0) {
            spot.cell = int(m_cells.size());
            m_cells.emplace_back();
        }
        return m_cells[size_t(spot.cell)];
    }

    bool free(int r1, int c1, int r2, int c2, const SheetText *self) const
    {
        for (int i = r1; i <= r2; ++i) {
            const std::vector<Spot> &spots = m_grid[size_t(i)];
            for (auto it = firstFrom(spots, c1); it != spots.end() && it->col <= c2; ++it) {
                if (it->covered)
                    return false;
                if (it->cell >= 0 && m_cells[size_t(it->cell)].text && m_cells[size_t(it->cell)].text != self)
                    return false;
            }
        }
        return true;
    }

    // The middles of the rows or columns between bounds: increasing, as the
    // bounds are.
    static std::vector<double> middles(const std::vector<double> &bounds)
    {
        std::vector<double> out;
        for (size_t i = 0; i + 1 < bounds.size(); ++i)
            out.push_back((bounds[i] + bounds[i + 1]) / 2);
        return out;
    }

    // The rows or columns whose middle lies from lo to hi, as [first, end):
    // a line borders those it passes, found by halving instead of by
    // trying each of the grade's thousands of rows.
    static std::pair<int, int> spanned(const std::vector<double> &mids, double lo, double hi)
    {
        const auto first = std::lower_bound(mids.begin(), mids.end(), lo);
        const auto end = std::upper_bound(first, mids.end(), hi);
        return {int(first - mids.begin()), int(end - mids.begin())};
    }

    // Each line along cell edges as borders of the cells it passes, on the
    // cell below or to the right of it, the last row's and column's far
    // side on that cell itself. The line drawn last over a place wins.
    void borders()
    {
        const int rows = int(m_rows.size()), cols = int(m_cols.size());
        const std::vector<double> colMids = middles(m_colBounds), rowMids = middles(m_rowBounds);
        for (const SheetLine &l : m_lines) {
            const QLineF &ln = l.line;
            if (std::abs(ln.dy()) <= 1 && std::abs(ln.dx()) > 1) {
                const int edge = boundaryAt(m_rowBounds, ln.y1());
                if (edge < 0)
                    continue;
                const double x1 = std::min(ln.x1(), ln.x2()) - kSnap, x2 = std::max(ln.x1(), ln.x2()) + kSnap;
                const auto [first, end] = spanned(colMids, x1, x2);
                if (first >= end)
                    continue;
                const Border b = packed(borderOf(*l.item));
                for (int c = first; c < end; ++c) {
                    if (edge < rows)
                        cellAt(edge, c).top = b;
                    else
                        cellAt(rows - 1, c).bottom = b;
                }
            } else if (std::abs(ln.dx()) <= 1 && std::abs(ln.dy()) > 1) {
                const int edge = boundaryAt(m_colBounds, ln.x1());
                if (edge < 0)
                    continue;
                const double y1 = std::min(ln.y1(), ln.y2()) - kSnap, y2 = std::max(ln.y1(), ln.y2()) + kSnap;
                const auto [first, end] = spanned(rowMids, y1, y2);
                if (first >= end)
                    continue;
                const Border b = packed(borderOf(*l.item));
                for (int r = first; r < end; ++r) {
                    if (edge < cols)
                        cellAt(r, edge).left = b;
                    else
                        cellAt(r, cols - 1).right = b;
                }
            }
        }
    }

    // The first border a line drew along the row edge from column c1 to
    // c2 (a line always draws one).
    Border hBorder(int edge, int c1, int c2) const
    {
        const bool farSide = edge == int(m_rows.size());
        const std::vector<Spot> &spots = m_grid[size_t(farSide ? edge - 1 : edge)];
        for (auto it = firstFrom(spots, c1); it != spots.end() && it->col <= c2; ++it) {
            if (it->cell < 0)
                continue;
            const Cell &cell = m_cells[size_t(it->cell)];
            if (const Border b = farSide ? cell.bottom : cell.top)
                return b;
        }
        return 0;
    }

    Border vBorder(int edge, int r1, int r2) const
    {
        const bool farSide = edge == int(m_cols.size());
        const int col = farSide ? edge - 1 : edge;
        for (int r = r1; r <= r2; ++r) {
            const std::vector<Spot> &spots = m_grid[size_t(r)];
            const auto it = firstFrom(spots, col);
            if (it == spots.end() || it->col != col || it->cell < 0)
                continue;
            const Cell &cell = m_cells[size_t(it->cell)];
            if (const Border b = farSide ? cell.right : cell.left)
                return b;
        }
        return 0;
    }

    CellStyle style(const PageItem *text, const QString &numFormat, Border top, Border bottom, Border left,
                    Border right) const
    {
        CellStyle st;
        if (text) {
            const CanvasFont &f = text->font;
            st.fontName = familyOutsideQt(f.Name);
            st.fontSize = std::min(fontPoints(f), 409.0);
            st.bold = f.Bold;
            st.italic = f.Italic;
            st.underline = f.Underline;
            st.strikeout = f.Strikethrough;
            st.fontColor = cellColor(text->foreColor);
            st.hAlign = text->align == CanvasAlign::Right    ? CellStyle::HAlign::Right
                        : text->align == CanvasAlign::Center ? CellStyle::HAlign::Center
                                                             : CellStyle::HAlign::Left;
            st.vAlign = text->valign == CanvasVAlign::Middle   ? CellStyle::VAlign::Center
                        : text->valign == CanvasVAlign::Bottom ? CellStyle::VAlign::Bottom
                                                               : CellStyle::VAlign::Top;
            st.wrap = text->wordWrap || text->text.contains(QLatin1Char('\n'));
            if (text->backStyle == CanvasBackStyle::Opaque)
                st.fillColor = text->backColor.rgb() & 0xffffff;
            st.numberFormat = numFormat;
        }
        st.top = unpacked(top);
        st.bottom = unpacked(bottom);
        st.left = unpacked(left);
        st.right = unpacked(right);
        return st;
    }

    // Each cell, by row and column as a spreadsheet reads them, with its
    // value: visit(row, col, cell, text, isNumber, number, format), rows and
    // columns from 0; a cell that holds only borders has no text.
    template <typename Visit> void eachCell(Visit visit) const
    {
        for (int r = 0; r < int(m_grid.size()); ++r) {
            for (const Spot &spot : m_grid[size_t(r)]) {
                if (spot.covered || spot.cell < 0)
                    continue;
                const Cell &c = m_cells[size_t(spot.cell)];
                if (!c.text) {
                    visit(r, spot.col, c, QString(), false, 0.0, QString());
                    continue;
                }
                QString text = c.text->item->text;
                if (!m_extra.empty()) {
                    const auto extra = m_extra.find(spot.cell);
                    if (extra != m_extra.end())
                        text += QLatin1Char(' ') + extra->second.join(QLatin1Char(' '));
                }
                if (text.size() > kMaxCellText) {
                    text.truncate(kMaxCellText);
                    if (text.back().isHighSurrogate())
                        text.chop(1);
                }
                double number = 0;
                QString numFormat;
                const bool isNumber = numberOf(text, number, numFormat);
                visit(r, spot.col, c, text, isNumber, number, numFormat);
            }
        }
    }

    void cells()
    {
        eachCell([&](int r, int col, const Cell &c, const QString &text, bool isNumber, double number,
                     const QString &numFormat) {
            if (!c.text) {
                m_book->setStyle(r + 1, col + 1, style(nullptr, QString(), c.top, c.bottom, c.left, c.right));
                return;
            }
            const int r2 = c.lastRow, c2 = c.lastCol;
            const bool merged = r2 > r || c2 > col;
            Border top = c.top, bottom = c.bottom, left = c.left, right = c.right;
            if (merged) {
                top = hBorder(r, col, c2);
                bottom = hBorder(r2 + 1, col, c2);
                left = vBorder(col, r, r2);
                right = vBorder(c2 + 1, r, r2);
            }
            if (isNumber)
                m_book->setNumber(r + 1, col + 1, number);
            else
                m_book->setText(r + 1, col + 1, text);
            m_book->setStyle(r + 1, col + 1,
                             style(c.text->item, isNumber ? numFormat : QString(), top, bottom, left, right));
            if (merged)
                m_book->merge(r + 1, col + 1, r2 + 1, c2 + 1);
        });
    }

    void page(const CanvasPages &pages)
    {
        for (size_t c = 0; c + 1 < m_colBounds.size(); ++c) {
            const double px = (m_colBounds[c + 1] - m_colBounds[c]) / 15.0;
            const double chars = px >= 12 ? (px - 5) / 7 : px / 12;
            m_book->setColumnWidth(int(c + 1), std::clamp(chars, 0.1, 255.0));
        }
        for (size_t r = 0; r + 1 < m_rowBounds.size(); ++r) {
            const double points = (m_rowBounds[r + 1] - m_rowBounds[r]) / TwipsPerPoint;
            m_book->setRowHeight(int(r + 1), std::clamp(points, 1.0, 409.0));
        }
        SheetPageSetup setup;
        if (pages.paperSize > 0 && pages.paperSize < 256)
            setup.paperSize = pages.paperSize;
        if (pages.pageSize.width() > pages.pageSize.height())
            setup.orientation = SheetPageSetup::Orientation::Landscape;
        // One page wide, as many pages down as it takes.
        setup.fitToPages = true;
        setup.fitWidth = 1;
        setup.fitHeight = 0;
        m_book->setPageSetup(setup);
    }

    WorkbookWriter *m_book;
    CanvasPage m_joined; // what m_texts and m_lines point into
    std::vector<SheetText> m_texts;
    std::vector<SheetLine> m_lines;
    std::vector<double> m_cols, m_rows, m_colBounds, m_rowBounds;
    std::vector<std::vector<Spot>> m_grid; // by row
    std::vector<Cell> m_cells;
    std::unordered_map<int, QStringList> m_extra; // by cell
};

} // namespace

void XlsxExporter::write(const CanvasPages &pages, const QString &fileName)
{
    try {
        WorkbookWriter book(fileName, WorkbookTarget::Replace);
        book.addSheet(sheetName(pages.caption));
        SheetWriter(&book).write(pages);
        book.save();
    } catch (const WorkbookError &e) {
        throw CanvasError(fileWriteFailure(fileName, e.cause()));
    }
}

std::vector<SheetCellOfPages> sheetCellsOf(const CanvasPages &pages)
{
    return SheetWriter(nullptr).cellsOf(pages);
}
