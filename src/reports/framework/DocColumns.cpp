#include "DocColumns.h"

#include "platform/document/DocxWriter.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCmPerPoint = 2.54 / 72;
// A word processor's cell keeps 0.19 cm of air either side of its text;
// a little more keeps a text from wrapping on a rounded width.
constexpr double kCellAir = 0.5;
// A letter or figure: half an em in a Song face, more in the faces a word
// processor puts in its place where the face is missing.
constexpr double kHalfWidth = 0.6;
// The size of a run that names none: the document's default.
constexpr double kDefaultPoints = 10.5;

bool fullWidth(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFFDC);
}

// The width in centimetres a line of text needs in a cell: whole when it
// is letters and figures; with ideographs, three of them to a line (the
// word processor wraps the rest), never narrower than its longest word of
// letters and figures.
double lineNeed(const QString &line, double points)
{
    double all = 0, word = 0, longestWord = 0;
    bool ideographs = false;
    for (const QChar c : line) {
        if (fullWidth(c)) {
            ideographs = true;
            all += 1;
            word = 0;
        } else {
            all += kHalfWidth;
            word = c.isSpace() ? 0 : word + kHalfWidth;
            longestWord = std::max(longestWord, word);
        }
    }
    const double ems = ideographs ? std::max(longestWord, std::min(all, 3.0)) : all;
    return ems * points * kCmPerPoint + kCellAir;
}

double cellNeed(const DocCell &cell)
{
    double need = 0;
    for (const DocRun &run : cell.runs) {
        const double points = run.font.size > 0 ? run.font.size
                              : cell.font.size > 0 ? cell.font.size
                                                   : kDefaultPoints;
        for (const QString &line : run.text.split(QLatin1Char('\n')))
            need = std::max(need, lineNeed(line, points));
    }
    return need;
}

// What each column needs for the texts of its own cells (merged cells
// across columns are left to the columns they span).
std::vector<double> columnNeeds(const DocTable &t)
{
    std::vector<double> needs(size_t(t.columnCount()), 0);
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QRect span = t.spanOf(r, c);
            if (span.width() == 1 && span.left() == c && span.top() == r)
                needs[size_t(c)] = std::max(needs[size_t(c)], cellNeed(t.cell(r, c)));
        }
    return needs;
}

// The table of the head columns and the columns [first, end).
DocTable part(const DocTable &t, int head, int first, int end, const std::vector<double> &widths)
{
    std::vector<int> kept;
    for (int c = 0; c < head; ++c)
        kept.push_back(c);
    for (int c = first; c < end; ++c)
        kept.push_back(c);
    DocTable out(t.rowCount(), int(kept.size()), 0);
    out.borders = t.borders;
    const auto newColumn = [&](int c) {
        const auto at = std::find(kept.begin(), kept.end(), c);
        return at == kept.end() ? -1 : int(at - kept.begin());
    };
    for (size_t k = 0; k < kept.size(); ++k) {
        out.setColumnWidth(int(k), widths[size_t(kept[k])]);
        for (int r = 0; r < t.rowCount(); ++r)
            out.cell(r, int(k)) = t.cell(r, kept[k]);
    }
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QRect span = t.spanOf(r, c);
            if (span.left() != c || span.top() != r || (span.width() == 1 && span.height() == 1))
                continue;
            int from = -1, to = -1;
            for (int x = span.left(); x <= span.right(); ++x)
                if (const int n = newColumn(x); n >= 0) {
                    from = from < 0 ? n : from;
                    to = n;
                }
            if (from < 0)
                continue;
            out.cell(span.top(), from) = t.cell(span.top(), span.left());
            out.merge(span.top(), from, span.bottom(), to);
        }
    return out;
}

} // namespace

std::vector<DocTable> docTablesByColumns(const DocTable &table, int headColumns, double textWidthCm)
{
    const int columns = table.columnCount();
    const int head = std::clamp(headColumns, 0, columns);
    const int data = columns - head;
    const std::vector<double> needs = columnNeeds(table);
    bool holds = true;
    for (int c = 0; c < columns; ++c)
        holds = holds && table.columnWidth(c) + 0.005 >= needs[size_t(c)];
    if (holds || data == 0)
        return {table};

    std::vector<double> widths(static_cast<size_t>(columns));
    double headWidth = 0;
    for (int c = 0; c < head; ++c) {
        widths[size_t(c)] = std::max(table.columnWidth(c), needs[size_t(c)]);
        headWidth += widths[size_t(c)];
    }
    double least = 0;
    for (int c = head; c < columns; ++c)
        least = std::max(least, needs[size_t(c)]);
    const double room = std::max(textWidthCm - headWidth, least);
    const int most = std::max(1, int(std::floor(room / least)));
    const int pages = (data + most - 1) / most;
    const int perPage = (data + pages - 1) / pages;
    for (int c = head; c < columns; ++c)
        widths[size_t(c)] = room / perPage;

    std::vector<DocTable> out;
    for (int p = 0; p < pages; ++p) {
        const int first = head + p * perPage;
        out.push_back(part(table, head, first, std::min(columns, first + perPage), widths));
    }
    return out;
}

void addTableByColumns(DocxWriter &doc, const DocTable &table, int headColumns)
{
    const std::vector<DocTable> tables = docTablesByColumns(table, headColumns, doc.textWidthCm());
    for (size_t i = 0; i < tables.size(); ++i) {
        if (i > 0)
            doc.addPageBreak();
        doc.addTable(tables[i]);
    }
}
