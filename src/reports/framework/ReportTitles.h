#pragma once

#include "RptSettings.h"

class ReportCanvas;
class CanvasLabel;
class CanvasLine;
class CanvasSection;

// Page furniture that most reports lay out alike: the main title (the
// school's name followed by the title text) over the page header, or its
// upper 60 % under a subtitle; the subtitle with the date on its line; the
// footnote; and the table tag, in the page header's subtitle line or in the
// page footer at footerTop. Lengths in twips; tagWidth is the tag's width.
void layoutPageTitles(ReportCanvas &rpt, const RptSettings &s, const QString &tag, double footerTop, double tagWidth);

// The outer frame round the printable area, "ShapeWaiKuang" on the detail:
// from (100, 100), printWidth by printHeight, in the outer line's width and
// colour.
void addFrameShape(ReportCanvas &rpt, const RptSettings &s);

// The canvas's page-count line ("共 N 页 第 M 页") shown from left onwards
// in the page footer.
void showPageCountLine(ReportCanvas &rpt, double left);

// A label added to the section with its text centred across and, unless
// said otherwise, down its box.
CanvasLabel &centredLabel(CanvasSection &section, const QString &caption, double left, double top, double width,
                          double height, CanvasVAlign valign = CanvasVAlign::Middle);

// A text of the dialog put on a label: its font and colour.
void dressLabel(CanvasLabel &label, const RptTextStyle &style);
// A line sample of the dialog put on a line: style, width and colour.
void dressLine(CanvasLine &line, const RptLineStyle &style);
