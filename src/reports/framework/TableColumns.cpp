/*
 * Works out how wide a table's columns must be for their texts and, when a page cannot hold them
 * at that width, cuts the laid table into pages of columns. Texts are first noted in ColumnsNeed,
 * whose least width goes to TableColumns::fit; the table is then laid in one wide row with the
 * resulting width, and continueByColumns moves and copies its controls into place. That last step
 * changes positions and page breaks on the section, so it must run once, after the table is laid
 * and continued by rows. A per-thread flag, held by NoPageWidth, turns the cutting off.
 */
#include "TableColumns.h"

#include "CanvasTable.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasSection.h"
#include "platform/canvas/ReportCanvas.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Never enlarges a font: one already below kSmallestTextPoints keeps its size, and a size of zero
// or less becomes that minimum.
CanvasFont smallest(const CanvasFont &font)
{
    CanvasFont f = font;
    f.Size = font.Size > 0 ? std::min(font.Size, kSmallestTextPoints) : kSmallestTextPoints;
    return f;
}

QStringList linesOf(const QString &text)
{
    QString t = text;
    // The pair goes first; replacing a lone \r before it would turn one \r\n into two breaks and
    // add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// The left and right ends of a control.
std::pair<double, double> across(const CanvasControl &c)
{
    switch (c.kind()) {
    case CanvasControlKind::Line: {
        const auto &l = static_cast<const CanvasLine &>(c);
        return {std::min(l.X1, l.X2), std::max(l.X1, l.X2)};
    }
    case CanvasControlKind::Shape: {
        const auto &b = static_cast<const CanvasShape &>(c);
        return {b.Left, b.Left + b.Width};
    }
    // Fields come here along with labels and are read through their label part.
    default: {
        const auto &l = static_cast<const CanvasLabel &>(c);
        return {l.Left, l.Left + l.Width};
    }
    }
}

// Puts the control between left and right (a vertical line at left), `down`
// twips lower.
void place(CanvasControl &c, double left, double right, double down)
{
    switch (c.kind()) {
    case CanvasControlKind::Line: {
        auto &l = static_cast<CanvasLine &>(c);
        // Keeps the direction in which the line was drawn, so X1 stays the right end if it was.
        if (l.X1 <= l.X2) {
            l.X1 = left;
            l.X2 = right;
        } else {
            l.X1 = right;
            l.X2 = left;
        }
        l.Y1 += down;
        l.Y2 += down;
        break;
    }
    case CanvasControlKind::Shape: {
        auto &b = static_cast<CanvasShape &>(c);
        b.Left = left;
        b.Width = right - left;
        b.Top += down;
        break;
    }
    default: {
        auto &l = static_cast<CanvasLabel &>(c);
        l.Left = left;
        l.Width = right - left;
        l.Top += down;
        break;
    }
    }
}

// An unnamed copy of a control placed on the section.
CanvasControl &copyOf(CanvasSection &section, const CanvasControl &c)
{
    CanvasControl *copy = nullptr;
    switch (c.kind()) {
    case CanvasControlKind::Line:
        copy = &(section.addLine() = static_cast<const CanvasLine &>(c));
        break;
    case CanvasControlKind::Shape:
        copy = &(section.addShape() = static_cast<const CanvasShape &>(c));
        break;
    case CanvasControlKind::Field:
        copy = &(section.addField() = static_cast<const CanvasField &>(c));
        break;
    case CanvasControlKind::Label:
        copy = &(section.addLabel() = static_cast<const CanvasLabel &>(c));
        break;
    }
    // Without this, two controls on the section would answer to one name.
    copy->Name.clear();
    return *copy;
}

} // namespace

TableColumns TableColumns::fit(int count, double width, double headWidth, double pageWidth, double least)
{
    TableColumns t;
    t.count = std::max(0, count);
    t.perPage = t.count;
    t.width = width;
    // With no columns perPage stays 0, which continueByColumns checks for before cutting.
    if (count <= 0 || width + 0.5 >= least)
        return t;
    const double room = pageWidth - headWidth;
    // At least one column goes on a page even where room is less than least, which also keeps the
    // divisions below from zero.
    const int most = std::max(1, int(std::floor(room / least)));
    if (most >= count)
        return t; // narrower than asked, but the page holds them all
    // For 30 columns that need 400 in a room of 9000, most is 22, so there are 2 pages; dealt
    // evenly that is 15 a page, each widened to 600.
    t.pages = (count + most - 1) / most;
    t.perPage = (count + t.pages - 1) / t.pages;
    t.width = room / t.perPage;
    return t;
}

double leastCellWidth(const CanvasFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const CanvasFont f = smallest(font);
    double widest = 0;
    for (const QString &line : linesOf(text))
        widest = std::max(widest, readerTextWidth(f, line));
    // The width is rounded up before the air is added: a widest line of 512.3 gives 553.
    return std::ceil(widest) + kCellAir;
}

void ColumnsNeed::note(const CanvasFont &font, const QString &text, double columns)
{
    if (text.isEmpty() || columns <= 0)
        return;
    // A text over several columns needs its share from each: 553 across 3 columns asks about 184.3
    // of one.
    least = std::max(least, leastCellWidth(font, text) / columns);
}

void ColumnsNeed::noteWrapped(const CanvasFont &font, const QString &text, int lines)
{
    if (text.isEmpty() || lines < 1)
        return;
    const CanvasFont f = smallest(font);
    const double most = std::ceil(paintedBoxHeight(f, lines));
    double widest = 0;
    for (const QString &line : linesOf(text))
        widest = std::max(widest, readerTextWidth(f, line));
    // From an even share of the lines up, a character at a time, until the
    // text wraps into no more lines than allowed.
    const double step = std::max(1.0, paintedTextWidth(f, QStringLiteral("中")));
    double width = std::ceil(widest / lines);
    while (width < widest && TableRows::lowestCell(f, text, width) > most + 0.5)
        width += step;
    // The last step may overshoot, so the result is held to the widest line: from 334 in steps of
    // 200, a text 1000 wide can reach 1134 and is set back to 1000.
    least = std::max(least, std::min(width, std::ceil(widest)) + kCellAir);
}

void ColumnsNeed::noteInHeight(const CanvasFont &font, const QString &text, double height)
{
    const CanvasFont f = smallest(font);
    int lines = 1;
    // The next line is tried before it is counted, so a height too low for two lines still gives
    // one; the count stops at 8.
    while (lines < 8 && paintedBoxHeight(f, lines + 1) <= height + 0.5)
        ++lines;
    noteWrapped(font, text, lines);
}

namespace {
// Kept per thread, so a layout on one thread does not change how another thread's tables are cut.
thread_local bool noPageWidth = false;
} // namespace

NoPageWidth::NoPageWidth(bool on) : m_before(noPageWidth)
{
    // An inner object built with false leaves an outer active one in force. Each restores the
    // value it found, so nested objects must end in reverse order, as scoped ones do.
    noPageWidth = noPageWidth || on;
}

NoPageWidth::~NoPageWidth()
{
    noPageWidth = m_before;
}

bool NoPageWidth::active()
{
    return noPageWidth;
}

int continueByColumns(CanvasSection &detail, const TableColumns &cols, const WideTable &table)
{
    const double dataLeft = table.dataLeft, tableRight = table.tableRight, block = table.block;
    const double headRight = std::max(dataLeft, table.headRight);
    // A copy, because the section's breaks are replaced at the end and the old ones are needed to
    // work out the new.
    const std::vector<double> rowBreaks = detail.PageBreaks;
    const int rowPages = int(rowBreaks.size()) + 1;
    // Nothing is moved in these cases, and the pages already made by rows are the whole count.
    if (cols.pages <= 1 || cols.perPage <= 0 || NoPageWidth::active())
        return rowPages;

    struct Part {
        double from, to; // the columns' stretch on the wide table
    };
    std::vector<Part> parts;
    for (int p = 0; p < cols.pages; ++p) {
        const int first = cols.firstOf(p), end = std::min(cols.count, first + cols.perPage);
        // With dataLeft 1500, width 600 and 15 columns a page, the second page's stretch runs from
        // 10500 to 19500.
        parts.push_back({dataLeft + first * cols.width, dataLeft + end * cols.width});
    }

    // Taken before the loop, which adds copies to the same section; counting them in would cut the
    // copies again.
    const int placed = detail.count();
    for (int i = 0; i < placed; ++i) {
        CanvasControl &c = detail.at(i);
        const auto [left, right] = across(c);
        if (right <= headRight + 0.5) {
            // A row heading: on every page as it stands.
            for (int p = 1; p < cols.pages; ++p) {
                CanvasControl &copy = copyOf(detail, c);
                const auto [l, r] = across(copy);
                place(copy, l, r, p * block);
            }
            continue;
        }
        const bool upright = right - left < 0.5; // a vertical rule
        // The copies are made from the control as laid, before it moves
        // onto its first page.
        std::vector<int> on;
        for (int p = 0; p < cols.pages; ++p) {
            const Part &part = parts[size_t(p)];
            // A rule between two pages' columns closes the earlier page; the
            // later one opens with the headings' rule.
            if (upright ? left > part.from + 0.5 && left <= part.to + 0.5
                        : left < part.to - 0.5 && right > part.from + 0.5)
                on.push_back(p);
        }
        // Runs backwards so that the original, used for the first page in on, is moved last; moved
        // earlier, it would hand its new position to the remaining copies.
        for (size_t k = on.size(); k-- > 0;) {
            const int p = on[k];
            const Part &part = parts[size_t(p)];
            double l = left, r = right;
            if (!upright) {
                // Cut at the page's columns; what runs to the table's right
                // edge keeps its distance to it.
                if (l > headRight + 0.5 && l < part.from)
                    l = part.from;
                // If the table ends at 19500 and its frame at 19510, the frame ends 10 past the
                // last column on each page. Other texts and rules stop at the page's last column.
                if (r > part.to + 0.5)
                    r = part.to + (std::abs(r - tableRight) < cols.width / 2 ? r - tableRight : 0.0);
            }
            const double shift = dataLeft - part.from;
            // An end within the headings stays put while one among the columns shifts, so on the
            // second page above a rule from 110 to 19500 runs from 110 to 10500.
            const auto mapped = [&](double x) { return x <= headRight + 0.5 ? x : x + shift; };
            CanvasControl &target = k > 0 ? copyOf(detail, c) : c;
            place(target, mapped(l), upright ? mapped(l) : mapped(r), p * block);
        }
    }

    std::vector<double> breaks = rowBreaks;
    for (int p = 1; p < cols.pages; ++p) {
        // Each further page of columns begins with a break and repeats the row breaks inside it: a
        // row break at 14000 in a block of 28000, over 2 column pages, gives 14000, 28000 and
        // 42000, so 4 pages.
        breaks.push_back(p * block);
        for (const double b : rowBreaks)
            breaks.push_back(p * block + b);
    }
    std::sort(breaks.begin(), breaks.end());
    detail.PageBreaks = breaks;
    return cols.pages * rowPages;
}

void tagPageTotal(ReportCanvas &rpt, int pages)
{
    // Matches whatever number the tag holds now, so it can be set again; a band without a Yema
    // label, or a caption without this wording, is left as it is.
    static const QRegularExpression count(QStringLiteral("共\\s*\\d+\\s*页"));
    for (CanvasSection *band : {&rpt.PageHeader(), &rpt.PageFooter()})
        if (CanvasLabel *tag = band->label(QStringLiteral("Yema")))
            tag->Caption.replace(count, QStringLiteral("共 %1 页").arg(pages));
}
