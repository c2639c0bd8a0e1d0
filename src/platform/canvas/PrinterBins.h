#pragma once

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
