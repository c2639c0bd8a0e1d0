#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>
#include <vector>

// A paper bin (an input slot) of a printer: the name shown in the dialogs, the
// code the reports keep (the Windows bin numbers where the slot is one of the
// common ones, 256 and up otherwise) and the slot's keyword for the print job.
struct PrinterBin {
    QString name;
    int code = 7;
    QString keyword;
};

// The bins of the named printer, or of the default printer for an empty name.
// A machine without a printer, or without a print server, has none: that is
// normal and says nothing.
std::vector<PrinterBin> systemPrinterBins(const QString &printerName = QString());

// The code the reports use for a slot keyword.
int binCodeForKeyword(const QString &keyword, int index);

// The papers of the named queue as the print server feeds them: each
// paper's name in the queue's description with its size in points, which
// may differ from the standard size of that name (a queue's A5 may be 421 x
// 595). Empty where the server has no description of the queue.
QHash<QString, QSizeF> systemPaperSizes(const QString &printerName);
