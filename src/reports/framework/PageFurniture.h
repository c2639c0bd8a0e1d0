#pragma once

class ReportCanvas;

// Keeps the texts of the page header and footer (titles, subtitle, date,
// the table's code, the footnote, the page-count line) from printing over
// one another, whatever the report and the dialog's page-number place. A
// text that meets one laid out before it on the same line moves into the
// free part of that line nearest to where it stood, keeping its alignment
// there, never past a text of the line it does not meet (so the table's
// code stays left of the page count); texts that already stand apart keep
// their place. The footnote comes last: it takes what the others leave.
// No text's box reaches past the margins.
void keepPageFurnitureApart(ReportCanvas &rpt);
