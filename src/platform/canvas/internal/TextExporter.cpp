#include "TextExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "ColumnEdges.h"
#include "JoinedPages.h"
#include "ReadingOrder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// A caption broken over lines (stacked characters) reads as one. A text
// holding the separator or the ";" that ends a row is quoted, its quotes
// doubled, as a reader of delimited text expects, so that "(满分为:100分)"
// and "本次(…);上次(…)" each stay one field.
QString fieldText(const PageItem *item)
{
    QString t = item->text;
    t.remove(QLatin1Char('\r'));
    if (item->listLines) {
        // The entries of a list (tied names) stay apart.
        QStringList entries = t.split(QLatin1Char('\n'));
        for (QString &e : entries)
            e = e.trimmed();
        entries.removeAll(QString());
        t = entries.join(QStringLiteral("、"));
    }
    t.remove(QLatin1Char('\n'));
    if (!t.contains(QLatin1Char(':')) && !t.contains(QLatin1Char(';')) && !t.contains(QLatin1Char('"')))
        return t;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The cells a table's row lays its texts in, left to right.
using Columns = std::vector<QRectF>;

Columns columnsOf(const std::vector<const PageItem *> &line)
{
    Columns out;
    for (const PageItem *item : line)
        out.push_back(item->rect);
    return out;
}

// Whether a text is near an edge of a cell `width` wide: a caption runs
// from rule to rule, a cell's text a little inside them.
bool nearEdge(double x, double edge, double width)
{
    return std::abs(x - edge) <= std::max(60.0, 0.3 * width);
}

// The fields of a table row laid under a line of more columns (the data
// rows below a head row, the heading above rows that leave cells empty):
// each text in the column it stands in, a caption over several columns in
// the first of them, the columns it spans and those it leaves empty as
// empty fields, so that every row has that line's count. Empty when the
// texts do not stand one to a column (a title, a note across the page).
// Strictly, a caption spans columns from the left edge of its first to
// the right edge of its last; otherwise it need only cover their middles.
// A lone text (a title, a note across the page) spans none.
// With fields null, only whether the texts stand one to a column.
bool placeUnder(const std::vector<const PageItem *> &line, const Columns &columns, bool strict, QStringList *fields)
{
    if (fields)
        *fields = QStringList(qsizetype(columns.size()));
    int last = -1;
    for (const PageItem *item : line) {
        const QRectF &r = item->rect;
        const double centre = r.center().x();
        int column = -1, end = -1;
        for (int c = last + 1; c < int(columns.size()) && column < 0; ++c) {
            const QRectF &cell = columns[size_t(c)];
            // In the column, and no wider than about one.
            if (centre >= cell.left() && centre <= cell.right() && r.width() <= cell.width() * 1.5) {
                column = end = c;
            } else if (strict && line.size() > 1 && nearEdge(r.left(), cell.left(), cell.width())) {
                for (int d = c + 1; d < int(columns.size()) && column < 0; ++d) {
                    const QRectF &to = columns[size_t(d)];
                    if (nearEdge(r.right(), to.right(), to.width()))
                        column = c, end = d;
                }
            } else if (!strict && line.size() > 1 && r.left() <= cell.center().x() + 0.5
                       && r.right() >= cell.center().x() - 0.5) {
                column = end = c;
            }
        }
        if (column < 0) {
            if (fields)
                fields->clear();
            return false;
        }
        if (fields)
            (*fields)[column] = fieldText(item);
        last = end;
    }
    return true;
}

QStringList underColumns(const std::vector<const PageItem *> &line, const Columns &columns, bool strict)
{
    QStringList fields;
    placeUnder(line, columns, strict, &fields);
    return fields;
}

bool fitsUnder(const std::vector<const PageItem *> &line, const Columns &columns, bool strict)
{
    return !columns.empty() && placeUnder(line, columns, strict, nullptr);
}

} // namespace

namespace {

using Lines = std::vector<std::vector<const PageItem *>>;

// The line whose columns each line of a page keeps its fields under: a row
// shorter than its table's fullest lines goes under the nearest fuller line
// it fits (strictly if it can), and on under the line that one goes under,
// so that a heading of several rows and a second table of fewer columns
// each take their own table's columns.
struct Grids {
    const Lines &lines;
    std::vector<Columns> own;
    std::vector<int> grid; // -1: its own columns; -2: not worked out yet
    std::vector<char> loose; // went under its grid only loosely
    // Whether a line fits under another's columns depends only on where
    // those columns stand across, and a grade's pages repeat a few grids
    // thousands of times: the lines that share one grid, top to bottom.
    std::vector<std::vector<size_t>> alike;
    size_t fullest = 0; // the most texts on a line

    explicit Grids(const Lines &l) : lines(l), grid(l.size(), -2), loose(l.size(), 0)
    {
        std::map<std::vector<std::pair<double, double>>, size_t> grids;
        for (size_t i = 0; i < lines.size(); ++i) {
            own.push_back(columnsOf(lines[i]));
            std::vector<std::pair<double, double>> across;
            for (const QRectF &r : own.back())
                across.emplace_back(r.x(), r.width());
            const auto [at, added] = grids.emplace(std::move(across), alike.size());
            if (added)
                alike.emplace_back();
            alike[at->second].push_back(i);
            fullest = std::max(fullest, lines[i].size());
        }
    }

    static bool isRow(const std::vector<const PageItem *> &line)
    {
        return !line.empty() && std::all_of(line.begin(), line.end(), [](const PageItem *item) {
            return item->band == CanvasBand::Detail;
        });
    }

    // The fuller lines line i may go under, nearest first, below before
    // above: of the lines that share a grid only the nearest, since the
    // others fit where it fits.
    std::vector<size_t> fullerThan(size_t i) const
    {
        // A lone text (a title, a subject over its block) goes only under
        // the page's fullest lines, as a cell of their table.
        size_t least = lines[i].size() + 1;
        if (lines[i].size() == 1)
            least = std::max(least, fullest);
        std::vector<std::pair<size_t, size_t>> nearest; // (distance * 2, +1 above; line)
        for (const std::vector<size_t> &same : alike) {
            if (lines[same.front()].size() < least)
                continue;
            const auto from = std::lower_bound(same.begin(), same.end(), i);
            const auto below = std::upper_bound(from, same.end(), i);
            std::pair<size_t, size_t> best{std::numeric_limits<size_t>::max(), 0};
            if (below != same.end())
                best = {2 * (*below - i), *below};
            if (from != same.begin() && 2 * (i - from[-1]) + 1 < best.first)
                best = {2 * (i - from[-1]) + 1, from[-1]};
            if (best.first != std::numeric_limits<size_t>::max())
                nearest.push_back(best);
        }
        std::sort(nearest.begin(), nearest.end());
        std::vector<size_t> out;
        out.reserve(nearest.size());
        for (const auto &n : nearest)
            out.push_back(n.second);
        return out;
    }

    int of(size_t i)
    {
        if (grid[i] != -2)
            return grid[i];
        grid[i] = -1;
        if (!isRow(lines[i]))
            return -1;
        const std::vector<size_t> fuller = fullerThan(i);
        for (const bool strict : {true, false})
            for (const size_t j : fuller) {
                if (!fitsUnder(lines[i], own[j], strict))
                    continue;
                // The line under j goes where j goes when it fits there as
                // j does: a caption row that went there only loosely takes
                // the counts under it along, else each would take other
                // columns.
                const int on = of(j);
                const bool fitsOn =
                    on >= 0
                    && (fitsUnder(lines[i], own[size_t(on)], strict)
                        || (loose[j] && fitsUnder(lines[i], own[size_t(on)], false)));
                grid[i] = fitsOn ? on : int(j);
                loose[i] = !strict || (fitsOn && loose[j]);
                return grid[i];
            }
        return -1;
    }
};

// Whether the cells of `b` that overlap those of `a` lie each in one of
// them, and those inside a cell of `a` split it from edge to edge.
bool splits(const Columns &a, const Columns &b)
{
    for (const QRectF &x : a) {
        double left = 1e300, right = -1e300;
        for (const QRectF &y : b) {
            if (std::min(x.right(), y.right()) - std::max(x.left(), y.left()) <= kSnap)
                continue;
            const bool within = y.left() >= x.left() - kSnap && y.right() <= x.right() + kSnap;
            const bool holds = x.left() >= y.left() - kSnap && x.right() <= y.right() + kSnap;
            if (!within && !holds)
                return false;
            if (within) {
                left = std::min(left, y.left());
                right = std::max(right, y.right());
            }
        }
        if (left <= right && (std::abs(left - x.left()) > kSnap || std::abs(right - x.right()) > kSnap))
            return false;
    }
    return true;
}

bool sameCell(const QRectF &x, const QRectF &y)
{
    return std::abs(x.left() - y.left()) <= kSnap && std::abs(x.right() - y.right()) <= kSnap;
}

// Whether the cells in which two grids differ lie together on one stretch
// that no cell they share reaches into: the rows of one table that cut the
// columns beside their captions each their own way (a tracking table's
// item and term columns over the segment's caption, title and term).
bool differOnOneStretch(const Columns &a, const Columns &b)
{
    double from = 1e300, to = -1e300;
    std::vector<const QRectF *> shared;
    for (const auto &[one, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (const QRectF &x : *one) {
            if (std::any_of(other->begin(), other->end(), [&](const QRectF &y) { return sameCell(x, y); })) {
                shared.push_back(&x);
            } else {
                from = std::min(from, x.left());
                to = std::max(to, x.right());
            }
        }
    return 2 * shared.size() >= a.size() + b.size()
           && std::all_of(shared.begin(), shared.end(), [&](const QRectF *x) {
                  return x->right() <= from + kSnap || x->left() >= to - kSnap;
              });
}

// Columns of one count whose cells mostly coincide belong to one table
// where they differ only as one splits a cell of the other (a row's caption
// over the two columns of a segment's title and caption in the rows below),
// or on one stretch the shared cells keep out of.
bool oneTable(const Columns &a, const Columns &b)
{
    if (a.size() != b.size() || a.size() < 2)
        return false;
    size_t alike = 0;
    for (size_t c = 0; c < a.size(); ++c)
        alike += sameCell(a[c], b[c]);
    return (2 * alike >= a.size() && splits(a, b) && splits(b, a)) || differOnOneStretch(a, b);
}

// The columns of several grids of one table together, as a spreadsheet lays
// them out: every edge of each, a column between two edges wherever a cell
// of one lies. Empty when that would open a sliver beside a cell (a caption
// set a little off its column), which is no column of the table.
Columns together(const std::vector<const Columns *> &grids)
{
    std::vector<double> values;
    for (const Columns *g : grids)
        for (const QRectF &r : *g)
            values.insert(values.end(), {r.left(), r.right()});
    const std::vector<double> edges = clusterEdges(values);
    Columns out;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const double from = edges[e], to = edges[e + 1], middle = (from + to) / 2;
        bool inCell = false, wholeCell = false;
        for (const Columns *g : grids)
            for (const QRectF &r : *g) {
                inCell = inCell || (middle > r.left() && middle < r.right());
                wholeCell = wholeCell || (std::abs(r.left() - from) <= kSnap && std::abs(r.right() - to) <= kSnap);
            }
        if (!inCell)
            continue;
        if (to - from < 6 * kSnap && !wholeCell)
            return {};
        out.emplace_back(from, 0.0, to - from, 1.0);
    }
    return out;
}

// The columns each line's fields go under: the grid it goes under, joined
// with the other grids of its table (empty: its own texts, one a field).
std::vector<Columns> columnsOfLines(const Lines &lines)
{
    Grids grids(lines);
    std::vector<int> root(lines.size(), -1);
    std::vector<std::vector<size_t>> tables; // grids of one table
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const int g = grids.of(i); g >= 0) {
            root[i] = g;
        } else if (Grids::isRow(lines[i]) && lines[i].size() > 1) {
            root[i] = int(i);
            auto table = std::find_if(tables.begin(), tables.end(),
                                      [&](const auto &t) { return oneTable(grids.own[t.front()], grids.own[i]); });
            if (table == tables.end())
                tables.push_back({i});
            else
                table->push_back(i);
        }
    }
    std::vector<Columns> joined(lines.size());
    for (const auto &table : tables) {
        std::vector<const Columns *> of;
        for (const size_t i : table)
            of.push_back(&grids.own[i]);
        Columns both = together(of);
        const bool fits = !both.empty() && std::all_of(table.begin(), table.end(), [&](size_t i) {
            return fitsUnder(lines[i], both, true);
        });
        for (const size_t i : table)
            joined[i] = fits ? both : grids.own[i];
    }
    std::vector<Columns> out(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (root[i] < 0)
            continue;
        const size_t r = size_t(root[i]);
        // Under the table's joined columns where the line fits them, else
        // under its grid's own.
        for (const Columns *c : {&joined[r], &grids.own[r]}) {
            if (!c->empty() && out[i].empty()
                && (fitsUnder(lines[i], *c, true) || fitsUnder(lines[i], *c, false)))
                out[i] = *c;
        }
    }
    // A lone caption over the rows below it (the diagonal head's 班级 over
    // the class names) is a cell of their table, not of a fuller section
    // further off: under the columns the row below reads in, or, starting
    // at their left edge, in the first field as the row's first text is.
    for (size_t lone = 0; lone + 1 < lines.size(); ++lone) {
        const size_t below = lone + 1;
        if (lines[lone].size() != 1 || !Grids::isRow(lines[lone]) || lines[below].size() < 2 || out[below].empty())
            continue;
        const QRectF &r = lines[lone].front()->rect, &first = out[below].front();
        if (fitsUnder(lines[lone], out[below], true) || fitsUnder(lines[lone], out[below], false))
            out[lone] = out[below];
        else if (nearEdge(r.left(), first.left(), first.width()) && r.right() <= out[below].back().right())
            out[lone].clear();
    }
    return out;
}

// The frames (rectangles of the detail) of the pages, dealt into bands down
// the joined page, so that a line meets only the frames beside it: a sheet
// of cards has thousands.
class Frames {
public:
    explicit Frames(const CanvasPage &page)
    {
        for (const PageItem &item : page.items)
            if (item.kind == PageItemKind::Shape && item.band == CanvasBand::Detail
                && item.shape == CanvasShapeType::Rectangle)
                m_frames.push_back({item.rect, item.rect.adjusted(-kSnap, -kSnap, kSnap, kSnap)});
        double top = 0, bottom = 0;
        for (size_t f = 0; f < m_frames.size(); ++f) {
            const QRectF r = m_frames[f].near.normalized();
            top = f ? std::min(top, r.top()) : r.top();
            bottom = f ? std::max(bottom, r.bottom()) : r.bottom();
        }
        const double count = (bottom - top) / kBand;
        // Out of all measure (a coordinate not finite): every frame in one band.
        m_top = top;
        m_banded = m_frames.size() > 16 && count < 1e6;
        m_bands.resize(m_banded ? size_t(count) + 1 : 1);
        for (size_t f = 0; f < m_frames.size(); ++f)
            for (size_t b = band(m_frames[f].near.normalized().top()); b <= band(m_frames[f].near.normalized().bottom());
                 ++b)
                m_bands[b].push_back(f);
    }

    size_t size() const { return m_frames.size(); }

    // The frame a line stands in: the smallest that holds the middle of each
    // of its texts, the first of equal ones; -1 for none.
    int of(const std::vector<const PageItem *> &line) const
    {
        if (line.empty() || m_frames.empty())
            return -1;
        const double y = line.front()->rect.center().y();
        // A frame below or above every band holds no middle on this line.
        if (m_banded && !(y >= m_top && band(y) < m_bands.size()))
            return -1;
        int best = -1;
        for (const size_t f : m_bands[m_banded ? band(y) : 0]) {
            const QRectF &r = m_frames[f].rect;
            const bool holds = std::all_of(line.begin(), line.end(), [&](const PageItem *item) {
                return m_frames[f].near.contains(item->rect.center());
            });
            if (holds
                && (best < 0
                    || r.width() * r.height() < m_frames[size_t(best)].rect.width() * m_frames[size_t(best)].rect.height()))
                best = int(f);
        }
        return best;
    }

private:
    static constexpr double kBand = 2000; // twips
    size_t band(double y) const { return m_banded ? size_t((y - m_top) / kBand) : 0; }

    struct Frame {
        QRectF rect;
        QRectF near; // widened by kSnap
    };
    std::vector<Frame> m_frames;
    std::vector<std::vector<size_t>> m_bands;
    double m_top = 0;
    bool m_banded = false;
};

} // namespace

QString TextExporter::text(const CanvasPages &pages)
{
    // A file has no page height: the pages read as one, each table one
    // heading over one run of rows.
    QString out;
    const CanvasPage page = joinedPage(pages);
    const Lines lines = readingLines(page);
    const std::vector<Columns> columns = columnsOfLines(lines);
    std::vector<QStringList> rows(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        QStringList &items = rows[i];
        if (!columns[i].empty()) {
            items = underColumns(lines[i], columns[i], true);
            if (items.isEmpty())
                items = underColumns(lines[i], columns[i], false);
        }
        if (items.isEmpty()) {
            for (const PageItem *item : lines[i])
                items.append(fieldText(item));
        }
    }
    // A table's sections on a grid of fewer columns inside its frame
    // (the names under the bands' counts) read with the table's field
    // count, their last fields empty.
    const Frames frames(page);
    std::vector<int> frame(lines.size(), -1);
    std::vector<qsizetype> widest(frames.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        frame[i] = Grids::isRow(lines[i]) ? frames.of(lines[i]) : -1;
        if (frame[i] >= 0)
            widest[size_t(frame[i])] = std::max(widest[size_t(frame[i])], rows[i].size());
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (frame[i] >= 0)
            while (rows[i].size() < widest[size_t(frame[i])])
                rows[i].append(QString());
        out += rows[i].join(QLatin1Char(':'));
        out += QStringLiteral(";\n");
    }
    return out;
}

void TextExporter::write(const CanvasPages &pages, const QString &fileName)
{
    OutputFile out(fileName);
    out.write(text(pages).toUtf8());
    out.commit();
}
