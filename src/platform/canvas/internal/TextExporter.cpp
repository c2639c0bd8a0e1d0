#include "TextExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "ReadingOrder.h"

#include <QStringList>
#include <algorithm>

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

// The fields of a table row laid under a line of more columns (the data
// rows below a head row, the heading above rows that leave cells empty):
// each text in the column it stands in, a caption over several columns in
// the first of them, the columns it leaves empty as empty fields, so that
// every row has the widest line's count. Empty when the texts do not stand
// one to a column (a title, a note across the page).
QStringList underColumns(const std::vector<const PageItem *> &line, const std::vector<const PageItem *> &columns)
{
    QStringList fields(qsizetype(columns.size()));
    int last = -1;
    for (const PageItem *item : line) {
        const double centre = item->rect.center().x();
        int column = -1;
        for (int c = last + 1; c < int(columns.size()); ++c) {
            const QRectF &cell = columns[size_t(c)]->rect;
            // In the column, and no wider than about one: a text across
            // several columns is no cell of this row, unless it stands
            // among other cells (a caption over its sub-captions).
            const bool in = centre >= cell.left() && centre <= cell.right() && item->rect.width() <= cell.width() * 1.5;
            const bool over = line.size() > 1 && item->rect.left() <= cell.center().x() + 0.5
                              && item->rect.right() >= cell.center().x() - 0.5;
            if (in || over) {
                column = c;
                break;
            }
        }
        if (column < 0)
            return {};
        fields[column] = fieldText(item);
        last = column;
    }
    return fields;
}

} // namespace

QString TextExporter::text(const CanvasPages &pages)
{
    QString out;
    for (int p = 0; p < pages.count(); ++p) {
        if (p > 0)
            out += QLatin1Char('\n');
        const auto lines = readingLines(pages.pages[size_t(p)]);
        // The widest lines of the page: the rows of its table, or the
        // heading its rows keep their columns under.
        size_t most = 0;
        for (const auto &line : lines)
            most = std::max(most, line.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto &line = lines[i];
            QStringList items;
            const bool row = !line.empty() && std::all_of(line.begin(), line.end(), [](const PageItem *item) {
                return item->band == CanvasBand::Detail;
            });
            if (row && most >= 2 && line.size() < most) {
                // Under the nearest widest line below it, else above it.
                std::vector<size_t> widest;
                for (size_t j = i + 1; j < lines.size() && widest.empty(); ++j)
                    if (lines[j].size() == most)
                        widest.push_back(j);
                for (size_t j = i; j-- > 0 && widest.size() < 2;)
                    if (lines[j].size() == most) {
                        widest.push_back(j);
                        break;
                    }
                for (const size_t j : widest)
                    if (items.isEmpty())
                        items = underColumns(line, lines[j]);
            }
            if (items.isEmpty()) {
                for (const PageItem *item : line)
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
