#pragma once

// A workbook as an office program reads it: the tests convert it to a flat
// spreadsheet document with LibreOffice and read its tables here, cell by
// cell, with the merges and the texts left under a merge.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace flatsheets {

using Merge = std::tuple<int, int, int, int>; // first row, first column, last row, last column

// A cell as the office program reads it: its shown text, and its value as
// a number ("float") or a text ("string").
struct ReadCell {
    QString shown, type, value;
};

// A sheet as the office program reads it: each cell by row and column (from
// 1), the merges, and the texts it keeps under a merge.
struct ReadSheet {
    QString name;
    std::map<std::pair<int, int>, ReadCell> cells;
    std::set<Merge> merges;
    QStringList hidden;
};

// The shown text of a cell: its paragraphs, one a line (the file's own
// indentation between elements is no text).
inline QString cellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0, inParagraph = 0;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("p")) {
                if (paragraphs++ > 0)
                    text += u'\n';
                ++inParagraph;
            } else if (xml.name() == QLatin1String("s"))
                text += QString(std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt()), u' ');
            else if (xml.name() == QLatin1String("line-break"))
                text += u'\n';
            else if (xml.name() == QLatin1String("tab"))
                text += u'\t';
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == QLatin1String("p"))
                --inParagraph;
            break;
        case QXmlStreamReader::Characters:
            if (inParagraph > 0)
                text += xml.text();
            break;
        default: break;
        }
    }
    return text;
}

inline int repeated(const QXmlStreamReader &xml, const char *attribute)
{
    return std::max(1, xml.attributes().value(QLatin1String(attribute)).toInt());
}

// Every table of a flat spreadsheet document, in order.
inline std::vector<ReadSheet> readFlatSheets(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    std::vector<ReadSheet> sheets;
    int row = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table") && inTable) {
            inTable = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("table")) {
            inTable = true;
            row = 0;
            sheets.emplace_back().name = xml.attributes().value(QLatin1String("table:name")).toString();
        } else if (inTable && xml.name() == QLatin1String("table-row")) {
            ReadSheet &sheet = sheets.back();
            // A row's cells, then as many copies as the row stands for.
            const int rows = repeated(xml, "table:number-rows-repeated");
            struct Found {
                int col;
                ReadCell cell;
                int rows, columns;
                bool covered;
            };
            std::vector<Found> cells;
            int col = 0;
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table-row"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                const bool covered = xml.name() == QLatin1String("covered-table-cell");
                if (!covered && xml.name() != QLatin1String("table-cell"))
                    continue;
                const int copies = repeated(xml, "table:number-columns-repeated");
                const int spanRows = repeated(xml, "table:number-rows-spanned");
                const int spanCols = repeated(xml, "table:number-columns-spanned");
                ReadCell cell;
                cell.type = xml.attributes().value(QLatin1String("office:value-type")).toString();
                cell.value = xml.attributes().value(QLatin1String("office:value")).toString();
                cell.shown = cellText(xml);
                if (cell.type == QLatin1String("string"))
                    cell.value = cell.shown;
                for (int i = 0; i < copies; ++i) {
                    ++col;
                    if (!cell.shown.isEmpty() || spanRows > 1 || spanCols > 1)
                        cells.push_back({col, cell, spanRows, spanCols, covered});
                }
            }
            for (int r = 0; r < rows; ++r) {
                ++row;
                for (const Found &found : cells) {
                    if (found.covered) {
                        sheet.hidden << found.cell.shown;
                        continue;
                    }
                    if (!found.cell.shown.isEmpty())
                        sheet.cells[{row, found.col}] = found.cell;
                    if (found.rows > 1 || found.columns > 1)
                        sheet.merges.insert({row, found.col, row + found.rows - 1, found.col + found.columns - 1});
                }
            }
        }
    }
    return sheets;
}

} // namespace flatsheets
