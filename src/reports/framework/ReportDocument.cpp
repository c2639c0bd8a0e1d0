/*
 * Converts report fonts, page and line settings into the values a Word document takes, and ties
 * saving that document to a database transaction.
 */
#include "ReportDocument.h"

#include "platform/db/Database.h"

#include <QFile>

namespace {

// The mask drops the alpha byte, leaving six hex digits without a "#": pure red gives FF0000.
QString colorText(const QColor &c)
{
    const QRgb rgb = c.rgb() & 0xffffff;
    // Black is the automatic colour.
    return rgb == 0 ? QString() : QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

DocFont docFont(const RptTextStyle &style)
{
    DocFont f;
    f.name = style.font.Name;
    f.size = style.font.Size;
    f.bold = style.font.Bold;
    f.italic = style.font.Italic;
    f.underline = style.font.Underline;
    f.strikethrough = style.font.Strikethrough;
    f.color = colorText(style.color);
    return f;
}

DocPage docPage(const RptSettings &s)
{
    DocPage p;
    // A width or height of zero or less falls back to A4, each on its own; margins are copied
    // unchecked.
    p.widthCm = s.page.paperWidth > 0 ? s.page.paperWidth : 21.0;
    p.heightCm = s.page.paperHeight > 0 ? s.page.paperHeight : 29.7;
    p.landscape = s.page.landscape;
    p.leftCm = s.page.leftMargin;
    p.rightCm = s.page.rightMargin;
    p.topCm = s.page.topMargin;
    p.bottomCm = s.page.bottomMargin;
    return p;
}

DocBorders docBorders(const RptLineStyle &style)
{
    // Width 1 gives 0.75 pt; width 0.5 would give 0.375 and is raised to 0.5.
    DocBorders b;
    // A sample line's width is in screen pixels at 96 dpi: 0.75 point each.
    b.widthPt = std::max(0.5, style.width * 0.75);
    b.color = colorText(style.color);
    return b;
}

QString saveThenCommit(const DocxWriter &doc, const QString &file, Transaction &unit)
{
    const QString written = doc.save(file);
    try {
        unit.commit();
    } catch (...) {
        // The file is written before the commit, so a failed commit must delete it, and the
        // rethrow lets the caller learn of the failure.
        QFile::remove(written);
        throw;
    }
    return written;
}
