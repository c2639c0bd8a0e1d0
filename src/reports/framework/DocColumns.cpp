#include "DocColumns.h"

#include "TableColumns.h"

#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/document/DocxWriter.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A word processor's cell keeps 0.19 cm of air either side of its text;
// a little more keeps a text from wrapping where the word processor's face
// is a little wider than the one measured.
constexpr double kCellAirCm = 0.5;
// The size of a run that names none: the document's default.
constexpr double kDefaultPoints = 10.5;
// A run of ideographs up to this long is a name or a caption, kept whole;
// a longer one may wrap between its ideographs, this many to a line.
constexpr int kWholeIdeographs = 10;
// The break a list may take after its commas: a zero-width space.
constexpr char16_t kListBreak = 0x200B;

// A document measures in twips, 1440 to the inch: widths are whole twips,
// the needs rounded up and the shares down, so that a table that fits the
// text width in centimetres fits it when written.
constexpr double kTwipsPerCm = 1440 / 2.54;

double twipsUp(double cm)
{
    return std::ceil(cm * kTwipsPerCm - 1e-6) / kTwipsPerCm;
}

double twipsDown(double cm)
{
    return std::floor(cm * kTwipsPerCm + 1e-6) / kTwipsPerCm;
}

bool breakHere(QChar c)
{
    return c.isSpace() || c.unicode() == kListBreak;
}

CanvasFont canvasFont(const DocFont &run, const DocFont &cell)
{
    CanvasFont f;
    f.Name = !run.name.isEmpty() ? run.name : !cell.name.isEmpty() ? cell.name : QStringLiteral("宋体");
    f.Size = run.size > 0 ? run.size : cell.size > 0 ? cell.size : kDefaultPoints;
    f.Bold = run.bold || (run == DocFont() && cell.bold);
    f.Italic = run.italic || (run == DocFont() && cell.italic);
    return f;
}

// A class in brackets behind a name ("(6班)", "(高一1班)") holds no more
// ideographs than this.
constexpr int kClassIdeographs = 3;

bool opening(QChar c)
{
    return c == u'(' || c == u'\uFF08';
}

bool closing(QChar c)
{
    return c == u')' || c == u'\uFF09';
}

// The ideographs of a token that count towards a name's length: a class in
// brackets behind it reads with the name and does not count.
int nameLength(const QString &token)
{
    int outside = 0, inside = 0, depth = 0;
    for (const QChar c : token) {
        if (opening(c)) {
            ++depth;
        } else if (closing(c) && depth > 0) {
            if (--depth == 0) {
                outside += inside > kClassIdeographs ? inside : 0;
                inside = 0;
            }
        } else if (isIdeograph(c)) {
            ++(depth > 0 ? inside : outside);
        }
    }
    return outside + inside;
}

// The pieces of a line that stay on one line. A word processor breaks a
// line at spaces, and between ideographs and the figures beside them; it
// fills a line as far as it goes, so a name or caption ("120分以上") reads
// whole only when the cell holds all of it. A piece of more ideographs than
// a name has wraps between them.
QStringList wholePieces(const QString &line)
{
    QStringList out;
    QString token;
    const auto flush = [&] {
        if (nameLength(token) <= kWholeIdeographs) {
            if (!token.isEmpty())
                out << token;
            token.clear();
            return;
        }
        QString piece;
        for (const QChar c : token) {
            if (!piece.isEmpty() && (isIdeograph(c) != isIdeograph(piece.back()) || piece.size() == kWholeIdeographs)) {
                out << piece;
                piece.clear();
            }
            piece += c;
        }
        out << piece;
        token.clear();
    };
    for (const QChar c : line) {
        if (breakHere(c))
            flush();
        else
            token += c;
    }
    flush();
    return out;
}

// A word processor that lacks the document's face sets it in others,
// often wider than the face the canvas paints.
double pieceWidth(const CanvasFont &font, const QString &piece)
{
    return readerTextWidth(font, piece);
}

// A list (its items apart by the breaks after their commas) wants a line
// of several items, up to a quarter of the text width, so that a teacher of
// fifty classes does not take a page's height; other texts need their
// longest piece.
constexpr double kListShare = 0.25;

double cellNeed(const DocCell &cell, double textWidthCm)
{
    const double word = docCellLongestWord(cell);
    if (word <= 0)
        return 0;
    double list = 0;
    for (const DocRun &run : cell.runs) {
        if (!run.text.contains(QChar(kListBreak)))
            continue;
        const CanvasFont font = canvasFont(run.font, cell.font);
        for (const QString &line : run.text.split(QLatin1Char('\n')))
            list = std::max(list, pieceWidth(font, QString(line).remove(QChar(kListBreak))) / TwipsPerCm);
    }
    return std::max(word, std::min(list, textWidthCm * kListShare - kCellAirCm)) + kCellAirCm;
}

// What each column needs for the texts of its own cells (merged cells
// across columns are left to the columns they span).
std::vector<double> columnNeeds(const DocTable &t, double textWidthCm)
{
    std::vector<double> needs(size_t(t.columnCount()), 0);
    for (int r = 0; r < t.rowCount(); ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QRect span = t.spanOf(r, c);
            if (span.width() == 1 && span.left() == c && span.top() == r)
                needs[size_t(c)] = std::max(needs[size_t(c)], cellNeed(t.cell(r, c), textWidthCm));
        }
    // An empty column keeps the cell's air, as a word processor draws it.
    for (double &n : needs)
        n = twipsUp(std::max(n, kCellAirCm));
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

double docCellLongestWord(const DocCell &cell)
{
    double widest = 0;
    for (const DocRun &run : cell.runs) {
        const CanvasFont font = canvasFont(run.font, cell.font);
        for (const QString &line : run.text.split(QLatin1Char('\n')))
            for (const QString &piece : wholePieces(line))
                widest = std::max(widest, pieceWidth(font, piece));
    }
    return widest / TwipsPerCm;
}

QString docBreakableList(const QString &items)
{
    QString out = items;
    return out.replace(QLatin1Char(','), QString(QLatin1Char(',')) + QChar(kListBreak));
}

std::vector<DocTable> docTablesByColumns(const DocTable &table, int headColumns, double textWidth)
{
    // The margins are written in whole twips each; a twip less keeps the
    // table inside them.
    const double textWidthCm = twipsDown(textWidth) - 1 / kTwipsPerCm;
    const int columns = table.columnCount();
    const int head = std::clamp(headColumns, 0, columns);
    const int data = columns - head;
    const std::vector<double> needs = columnNeeds(table, textWidthCm);
    bool holds = true;
    double needed = 0;
    for (int c = 0; c < columns; ++c) {
        holds = holds && table.columnWidth(c) + 0.005 >= needs[size_t(c)];
        needed += needs[size_t(c)];
    }
    if (holds)
        return {table};

    // Every column as wide as its texts need, the rest of the width shared
    // out: the table stays whole on the page.
    std::vector<double> widths(static_cast<size_t>(columns));
    if (needed <= textWidthCm || data == 0) {
        const double spare = twipsDown(std::max(0.0, textWidthCm - needed) / columns);
        DocTable sized = table;
        for (int c = 0; c < columns; ++c)
            sized.setColumnWidth(c, needs[size_t(c)] + spare);
        return {sized};
    }

    // Otherwise on as the canvas goes on: the row headings on every table,
    // the other columns of one width dealt evenly over the tables.
    double headWidth = 0;
    for (int c = 0; c < head; ++c) {
        widths[size_t(c)] = needs[size_t(c)];
        headWidth += widths[size_t(c)];
    }
    double least = 0;
    for (int c = head; c < columns; ++c)
        least = std::max(least, needs[size_t(c)]);
    const TableColumns cols =
        TableColumns::fit(data, 0, headWidth * TwipsPerCm, textWidthCm * TwipsPerCm, least * TwipsPerCm);
    const double room = std::max(textWidthCm - headWidth, least);
    for (int c = head; c < columns; ++c)
        widths[size_t(c)] = twipsDown(room / std::max(1, cols.perPage));

    std::vector<DocTable> out;
    for (int p = 0; p < cols.pages; ++p) {
        const int first = head + cols.firstOf(p);
        out.push_back(part(table, head, first, std::min(columns, first + cols.perPage), widths));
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
