#pragma once

// From a chosen worksheet to the subject mapping: the captions of the
// subject columns are stored in tSubsRelation, each mapped to itself, for
// the import dialog to correct.

#include "ImportLayout.h"
#include "platform/workbook/WorkbookReader.h"

#include <QString>
#include <QStringList>

// The captions of row 1 from column firstCol to lastCol (21 texts for I to
// AC), in column order; an empty cell gives an empty text, a number its text.
QStringList readSubjectCaptions(const Sheet &sheet, int lastCol, int firstCol = 9);

// Reads the captions of the sheet where the layout has them (plain: I to
// AC; two grades: I to AB; by room: C to W; two papers: every one from I)
// and rewrites tSubsRelation with one row per caption that is not empty. A
// caption that cannot be stored (over 20 characters) throws ExchangeError
// naming its column, and the mapping stays as it was; a sheet the workbook
// lacks throws ExchangeError.
QStringList storeSubjectMapping(const WorkbookReader &book, const QString &sheetName,
                                const ImportLayout &layout = plainScoreLayout());
