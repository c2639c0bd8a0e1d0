#pragma once

#include "RptSettings.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"

class Transaction;

// What a report's document writer takes from the dialog's settings.

// The font of a text style, its colour included.
DocFont docFont(const RptTextStyle &style);
// The page: the chosen paper's full sheet as the dialog shows it (already
// turned for landscape), with the dialog's margins.
DocPage docPage(const RptSettings &settings);
// Table lines in the width and colour of a line style; always single and
// visible, as a word processor's table is.
DocBorders docBorders(const RptLineStyle &style);

// Saves the document, then commits the unit that recomputed what it shows:
// a document that was not saved keeps nothing of the unit, and a unit that
// cannot be committed takes its document away. Returns the path written.
QString saveThenCommit(const DocxWriter &doc, const QString &file, Transaction &unit);
