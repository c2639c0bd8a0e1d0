/*
 * Asks CUPS which slots and papers a printer has. One path finds the queue among the destinations
 * and turns each media-source keyword into a bin with a shown name and a code. The other fetches
 * the queue's PPD file and picks the paper dimensions out of its text. They share no state, and
 * both give an empty result when the printer or server offers nothing.
 */
#include "PrinterBins.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <cups/cups.h>

int binCodeForKeyword(const QString &keyword, int index)
{
    // The bin numbers the reports were written against.
    static const QHash<QString, int> known = {
        {QStringLiteral("top"), 1},        {QStringLiteral("upper"), 1},
        {QStringLiteral("bottom"), 2},     {QStringLiteral("lower"), 2},
        {QStringLiteral("middle"), 3},     {QStringLiteral("manual"), 4},
        {QStringLiteral("envelope"), 5},   {QStringLiteral("auto"), 7},
        {QStringLiteral("tractor"), 8},    {QStringLiteral("large-capacity"), 11},
    };
    const auto it = known.constFind(keyword.toLower());
    // An unlisted slot is numbered by its place in the list: at index 2 it gets 258, clear of the
    // codes in the table.
    return it != known.constEnd() ? it.value() : 256 + index;
}

std::vector<PrinterBin> systemPrinterBins(const QString &printerName)
{
    std::vector<PrinterBin> bins;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    if (count <= 0)
        return bins;
    const QByteArray name = printerName.toUtf8();
    // The result points into dests, so dests may be freed only after the last use of dest. A null
    // name asks for the default printer.
    cups_dest_t *dest = cupsGetDest(printerName.isEmpty() ? nullptr : name.constData(), nullptr, count, dests);
    if (dest) {
        if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            if (ipp_attribute_t *attr = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
                const int n = ippGetCount(attr);
                for (int i = 0; i < n; ++i) {
                    const char *keyword = ippGetString(attr, i, nullptr);
                    if (!keyword)
                        continue;
                    const char *shown = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", keyword);
                    PrinterBin bin;
                    bin.keyword = QString::fromUtf8(keyword);
                    // Copied into the QString now, because the CUPS strings live only as long as
                    // info.
                    bin.name = QString::fromUtf8(shown ? shown : keyword);
                    bin.code = binCodeForKeyword(bin.keyword, int(bins.size()));
                    bins.push_back(bin);
                }
            }
            cupsFreeDestInfo(info);
        }
    }
    cupsFreeDests(count, dests);
    return bins;
}

QHash<QString, QSizeF> systemPaperSizes(const QString &printerName)
{
    QHash<QString, QSizeF> sizes;
    if (printerName.isEmpty())
        return sizes;
    // The server's own copy of the queue's description, where it has one.
    QTemporaryFile file;
    if (!file.open())
        return sizes;
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printerName) + ".ppd";
    if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.constData(), file.handle()) != HTTP_STATUS_OK)
        return sizes;
    // The download went through the raw descriptor and left its offset at the end; without the
    // rewind there would be nothing to read.
    file.seek(0);
    // A line such as *PaperDimension A4/A4: "595 842" gives the name A4, width 595 and height 842;
    // the text after the slash is skipped.
    static const QRegularExpression dimension(
        QStringLiteral("^\\*PaperDimension\\s+([^/:\\s]+)[^:\\n]*:\\s*\"\\s*([\\d.]+)\\s+([\\d.]+)\\s*\""),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(file.readAll());
    for (auto it = dimension.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        sizes.insert(m.captured(1), QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble()));
    }
    return sizes;
}
