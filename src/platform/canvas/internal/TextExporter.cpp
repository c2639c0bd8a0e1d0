#include "TextExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "ReadingOrder.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// A caption broken over lines (stacked characters) reads as one. A text
// holding the separator is quoted, its quotes doubled, as a reader of
// delimited text expects, so that "(满分为:100分)" stays one field.
QString fieldText(const PageItem *item)
{
    QString t = item->text;
    t.remove(QLatin1Char('\n'));
    t.remove(QLatin1Char('\r'));
    if (!t.contains(QLatin1Char(':')) && !t.contains(QLatin1Char('"')))
        return t;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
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
QStringList underColumns(const std::vector<const PageItem *> &line, const std::vector<const PageItem *> &columns,
                         bool strict)
{
    QStringList fields(qsizetype(columns.size()));
    int last = -1;
    for (const PageItem *item : line) {
        const QRectF &r = item->rect;
        const double centre = r.center().x();
        int column = -1, end = -1;
        for (int c = last + 1; c < int(columns.size()) && column < 0; ++c) {
            const QRectF &cell = columns[size_t(c)]->rect;
            // In the column, and no wider than about one.
            if (centre >= cell.left() && centre <= cell.right() && r.width() <= cell.width() * 1.5) {
                column = end = c;
            } else if (strict && line.size() > 1 && nearEdge(r.left(), cell.left(), cell.width())) {
                for (int d = c + 1; d < int(columns.size()) && column < 0; ++d) {
                    const QRectF &to = columns[size_t(d)]->rect;
                    if (nearEdge(r.right(), to.right(), to.width()))
                        column = c, end = d;
                }
            } else if (!strict && line.size() > 1 && r.left() <= cell.center().x() + 0.5
                       && r.right() >= cell.center().x() - 0.5) {
                column = end = c;
            }
        }
        if (column < 0)
            return {};
        fields[column] = fieldText(item);
        last = end;
    }
    return fields;
}

} // namespace

namespace {

// The line whose columns each line of a page keeps its fields under: a row
// shorter than its table's fullest lines goes under the nearest fuller line
// it fits (strictly if it can), and on under the line that one goes under,
// so that a heading of several rows and a second table of fewer columns
// each take their own table's columns.
struct Grids {
    const std::vector<std::vector<const PageItem *>> &lines;
    std::vector<int> grid; // -1: its own columns; -2: not worked out yet

    explicit Grids(const std::vector<std::vector<const PageItem *>> &l) : lines(l), grid(l.size(), -2) {}

    static bool isRow(const std::vector<const PageItem *> &line)
    {
        return !line.empty() && std::all_of(line.begin(), line.end(), [](const PageItem *item) {
            return item->band == CanvasBand::Detail;
        });
    }

    int of(size_t i)
    {
        if (grid[i] != -2)
            return grid[i];
        grid[i] = -1;
        if (!isRow(lines[i]))
            return -1;
        // A lone text (a title, a subject over its block) goes only under
        // the page's fullest lines, as a cell of their table.
        size_t least = lines[i].size() + 1;
        if (lines[i].size() == 1)
            for (const auto &line : lines)
                least = std::max(least, line.size());
        std::vector<size_t> fuller; // nearest first, below before above
        for (size_t d = 1; d < lines.size(); ++d) {
            if (i + d < lines.size() && lines[i + d].size() >= least)
                fuller.push_back(i + d);
            if (d <= i && lines[i - d].size() >= least)
                fuller.push_back(i - d);
        }
        for (const bool strict : {true, false})
            for (const size_t j : fuller) {
                if (underColumns(lines[i], lines[j], strict).isEmpty())
                    continue;
                const int on = of(j);
                grid[i] = on >= 0 && !underColumns(lines[i], lines[size_t(on)], strict).isEmpty() ? on : int(j);
                return grid[i];
            }
        return -1;
    }
};

} // namespace

QString TextExporter::text(const CanvasPages &pages)
{
    QString out;
    for (int p = 0; p < pages.count(); ++p) {
        if (p > 0)
            out += QLatin1Char('\n');
        const auto lines = readingLines(pages.pages[size_t(p)]);
        Grids grids(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            QStringList items;
            if (const int g = grids.of(i); g >= 0) {
                items = underColumns(lines[i], lines[size_t(g)], true);
                if (items.isEmpty())
                    items = underColumns(lines[i], lines[size_t(g)], false);
            }
            if (items.isEmpty()) {
                for (const PageItem *item : lines[i])
                    items.append(fieldText(item));
            }
            out += items.join(QLatin1Char(':'));
            out += QStringLiteral(";\n");
        }
    }
    return out;
}

void TextExporter::write(const CanvasPages &pages, const QString &fileName)
{
    OutputFile out(fileName);
    out.write(text(pages).toUtf8());
    out.commit();
}
