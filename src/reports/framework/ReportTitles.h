#pragma once

#include "RptSettings.h"
#include "platform/ui/Progress.h"

class ReportCanvas;
class CanvasLabel;
class CanvasLine;
class CanvasSection;

// Page furniture that most reports lay out alike: the main title (the
// school's name followed by the title text) in the upper 60 % of the page
// header, over the subtitle and the date on the line below (the whole header
// only when there is neither subtitle nor date); the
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

// The page frame of the bound lists, cards and printouts: the titles as
// layoutPageTitles lays them out with the footnote and a tag at top 50 of
// the page footer (or on the subtitle's line) that ends short of the
// page-count line, and that line from 0.8 of the width. Progress 30 after the titles, 50
// after the footnote. Without furniture (door signs) the footnote, the date
// and the page-count line are laid out and then hidden.
void addPageFrame(ReportCanvas &rpt, const RptSettings &s, const QString &tag, const Progress &progress,
                  bool furniture = true);

// How far down the page header a rule of `stroke` twips must stand for its
// stroke to keep clear of the glyphs on the subtitle's line (subtitle, date,
// table tag): their brackets and commas paint below that line's box, which
// ends at the header's foot. Lay out the titles first.
double belowSubtitleLine(const ReportCanvas &rpt, double stroke = TwipsPerLineWeight);

// The class part of a report title: under "中文名称" the label's number in
// Chinese numerals and "班" (nothing for a label without a number), else the
// label as it stands.
QString classTitlePart(const QString &clsLabel, bool chinese);

// A text of the dialog put on a label: its font and colour.
void dressLabel(CanvasLabel &label, const RptTextStyle &style);

// An inner line of a table drawn label by label: the inner sample's style and colour at the
// canvas's default width.
CanvasLine &addInnerLine(CanvasSection &section, const RptLineStyle &style, double x1, double y1, double x2,
                         double y2, const QString &name = QString());

