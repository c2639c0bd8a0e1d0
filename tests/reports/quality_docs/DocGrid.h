#pragma once

// A written document's first table read back from its XML as the grid it
// was made: rows and logical columns from 1, a merged cell standing at its
// first column with its span, the columns it covers marked as covered.

#include <QMap>
#include <QString>
#include <QXmlStreamReader>
#include <vector>

struct GridCell {
    QString text;
    int span = 1;
    bool covered = false; // under a merge to its left
    bool hasRun = false;
    // The font of its first run, as the XML names it.
    QString font;
    int halfPoints = 0;
    bool bold = false, italic = false, underline = false, strike = false, color = false;
};

struct DocGrid {
    std::vector<std::vector<GridCell>> rows;
    std::vector<int> widths; // twips, per logical column
    QString title;           // the text before the table
    QString titleXml;        // the paragraph's XML, for its properties

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(widths.size()); }
    const GridCell &at(int row, int column) const { return rows[size_t(row - 1)][size_t(column - 1)]; }
    QString text(int row, int column) const { return at(row, column).text; }

    static DocGrid read(const QString &xml)
    {
        DocGrid g;
        g.titleXml = xml.mid(xml.indexOf(QStringLiteral("<w:body>")));
        g.titleXml = g.titleXml.left(g.titleXml.indexOf(QStringLiteral("<w:tbl>")));
        QXmlStreamReader r(xml);
        int depth = 0; // inside the table
        bool inRun = false, inRunProps = false, beforeTable = true;
        GridCell *cell = nullptr;
        while (!r.atEnd()) {
            r.readNext();
            const QString name = r.qualifiedName().toString();
            if (r.isStartElement()) {
                if (name == QLatin1String("w:tbl"))
                    beforeTable = false, ++depth;
                else if (depth == 0 && beforeTable && name == QLatin1String("w:t"))
                    g.title += r.readElementText();
                else if (depth == 0)
                    continue;
                else if (name == QLatin1String("w:gridCol"))
                    g.widths.push_back(r.attributes().value(QStringLiteral("w:w")).toInt());
                else if (name == QLatin1String("w:tr"))
                    g.rows.emplace_back();
                else if (name == QLatin1String("w:tc")) {
                    g.rows.back().emplace_back();
                    cell = &g.rows.back().back();
                } else if (name == QLatin1String("w:gridSpan")) {
                    cell->span = r.attributes().value(QStringLiteral("w:val")).toInt();
                } else if (name == QLatin1String("w:r")) {
                    inRun = true;
                    if (!cell->hasRun)
                        cell->hasRun = true;
                    else
                        inRun = false; // only the first run's font
                } else if (inRun && name == QLatin1String("w:rPr")) {
                    inRunProps = true;
                } else if (inRunProps) {
                    if (name == QLatin1String("w:rFonts"))
                        cell->font = r.attributes().value(QStringLiteral("w:eastAsia")).toString();
                    else if (name == QLatin1String("w:sz"))
                        cell->halfPoints = r.attributes().value(QStringLiteral("w:val")).toInt();
                    else if (name == QLatin1String("w:b"))
                        cell->bold = true;
                    else if (name == QLatin1String("w:i"))
                        cell->italic = true;
                    else if (name == QLatin1String("w:u"))
                        cell->underline = true;
                    else if (name == QLatin1String("w:strike"))
                        cell->strike = true;
                    else if (name == QLatin1String("w:color"))
                        cell->color = true;
                } else if (name == QLatin1String("w:t")) {
                    cell->text += r.readElementText();
                }
            } else if (r.isEndElement()) {
                if (name == QLatin1String("w:tbl"))
                    --depth;
                else if (name == QLatin1String("w:rPr"))
                    inRunProps = false;
                else if (name == QLatin1String("w:r"))
                    inRun = false;
            }
        }
        // Spread the merged cells over their logical columns.
        for (auto &row : g.rows) {
            std::vector<GridCell> logical;
            for (const GridCell &c : row) {
                logical.push_back(c);
                for (int k = 1; k < c.span; ++k) {
                    GridCell under;
                    under.covered = true;
                    logical.push_back(under);
                }
            }
            row = logical;
        }
        return g;
    }
};
