#pragma once

#include <QString>
#include <QStringList>

// Rules for worksheet names, as the spreadsheet applies them: 1 to 31
// characters, none of : \ / ? * [ ], no apostrophe at either end, not
// "History". Names compare without regard to case.

// Why a name cannot be used; the empty text when it can.
QString sheetNameProblem(const QString &name);
// name itself, or "name (2)", "name (3)" ... (shortened to stay within 31
// characters) when taken already holds it.
QString uniqueSheetName(const QString &name, const QStringList &taken);
// "Sheet<n>" with the first n above the number of sheets that is free.
QString defaultSheetName(const QStringList &taken);
bool containsSheetName(const QStringList &names, const QString &name);
