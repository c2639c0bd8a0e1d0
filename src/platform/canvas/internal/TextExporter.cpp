#include "TextExporter.h"

#include "platform/canvas/CanvasFiles.h"
#include "ReadingOrder.h"

#include <QStringList>

QString TextExporter::text(const CanvasPages &pages)
{
    QString out;
    for (int p = 0; p < pages.count(); ++p) {
        if (p > 0)
            out += QLatin1Char('\n');
        for (const auto &line : readingLines(pages.pages[size_t(p)])) {
            QStringList items;
            for (const PageItem *item : line) {
                // A caption broken over lines (stacked characters) reads as one.
                QString t = item->text;
                t.remove(QLatin1Char('\n'));
                items.append(t);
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
