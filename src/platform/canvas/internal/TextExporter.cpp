#include "TextExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "ReadingOrder.h"

#include <QStringList>
#include <algorithm>

namespace {

// A caption broken over lines (stacked characters) reads as one.
QString fieldText(const PageItem *item)
{
    QString t = item->text;
    t.remove(QLatin1Char('\n'));
    return t;
}

// The fields of a table row laid under a heading of more columns: each text
// in the column it stands in, the columns it leaves empty as empty fields,
// so that every row has the heading's count. Empty when the texts do not
// stand one to a column of the heading (a title, a note across the page).
QStringList underHeading(const std::vector<const PageItem *> &line, const std::vector<const PageItem *> &heading)
{
    QStringList fields(qsizetype(heading.size()));
    int last = -1;
    for (const PageItem *item : line) {
        const double centre = item->rect.center().x();
        int column = -1;
        for (int c = last + 1; c < int(heading.size()); ++c) {
            const QRectF &cell = heading[size_t(c)]->rect;
            // In the column, and no wider than about one: a text across
            // several columns is no cell of this row.
            if (centre >= cell.left() && centre <= cell.right() && item->rect.width() <= cell.width() * 1.5) {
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
        // The last line of two or more texts: the heading the rows of the
        // table part below it keep their columns under.
        std::vector<const PageItem *> heading;
        for (const auto &line : readingLines(pages.pages[size_t(p)])) {
            QStringList items;
            const bool row = !line.empty() && std::all_of(line.begin(), line.end(), [](const PageItem *i) {
                return i->band == CanvasBand::Detail;
            });
            if (row && line.size() < heading.size())
                items = underHeading(line, heading);
            if (items.isEmpty()) {
                for (const PageItem *item : line)
                    items.append(fieldText(item));
            }
            if (line.size() >= 2 && line.size() >= heading.size())
                heading = line;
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
