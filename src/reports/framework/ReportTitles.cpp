/*
 * Places the titles, subtitle, date, footnote, page tag, page-count line and outer frame of a
 * report on the canvas's header, footer and detail sections. addPageFrame drives the usual path:
 * layoutPageTitles builds the labels, then showPageCountLine lines up the count labels the footer
 * already has. Items are found again by name, so the names given here are what later steps such as
 * belowSubtitleLine rely on. Positions are in twips, and the header and footer heights are
 * converted from centimetres on the way in.
 */
#include "ReportTitles.h"

#include "CanvasTable.h"

#include "core/ExamKey.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"

#include <algorithm>

namespace {
// Air between the table tag and the page-count line, in twips.
constexpr double kTagGap = 60;
} // namespace

// The transparent ground matters because subtitle, date and a tag in the header have overlapping
// boxes on one line; an opaque one could hide its neighbour's text.
void dressLabel(CanvasLabel &label, const RptTextStyle &style)
{
    label.Font = style.font;
    label.ForeColor = style.color;
    label.BackStyle = CanvasBackStyle::Transparent;
}

CanvasLine &addInnerLine(CanvasSection &section, const RptLineStyle &style, double x1, double y1, double x2,
                         double y2, const QString &name)
{
    return CanvasTable(section).rule(x1, y1, x2, y2, RuleStyle::styleAndColour(style), name);
}

void layoutPageTitles(ReportCanvas &rpt, const RptSettings &s, const QString &tag, double footerTop, double tagWidth)
{
    const double hh = s.headerHeight * TwipsPerCm;
    const double hf = s.footerHeight * TwipsPerCm;
    const double PW = s.printWidth;
    CanvasSection &header = rpt.PageHeader();
    CanvasSection &footer = rpt.PageFooter();
    header.Height = hh;

    CanvasLabel &title = header.addLabel(QStringLiteral("mainTitle"));
    title.Alignment = CanvasAlign::Center;
    title.VerticalAlignment = CanvasVAlign::Middle;
    title.Top = 0;
    title.Left = 100;
    title.Width = PW;
    // Without a subtitle the title would take the whole header and run into
    // the date on the subtitle's line: the date keeps that line to itself.
    const bool dateLine = header.field(QStringLiteral("fldDate")) != nullptr;
    title.Height = s.subTitleStyle.text.isEmpty() && !dateLine ? hh : 0.6 * hh;
    dressLabel(title, s.titleStyle);
    title.Caption = loadSchool().name + s.titleStyle.text;

    CanvasLabel &sub = header.addLabel(QStringLiteral("FuTitle"));
    sub.Alignment = CanvasAlign::Center;
    sub.VerticalAlignment = CanvasVAlign::Middle;
    sub.Top = 0.6 * hh;
    sub.Left = 100;
    sub.Width = PW;
    sub.Height = 0.4 * hh;
    dressLabel(sub, s.subTitleStyle);
    sub.Caption = s.subTitleStyle.text;

    // The date shares the subtitle's line and look, at its right end so
    // that it never covers a centred subtitle.
    if (CanvasField *date = header.field(QStringLiteral("fldDate"))) {
        date->Top = sub.Top;
        date->Left = sub.Left;
        date->Height = sub.Height;
        date->Width = sub.Width;
        date->Font = sub.Font;
        date->ForeColor = sub.ForeColor;
        date->Alignment = CanvasAlign::Right;
        date->VerticalAlignment = CanvasVAlign::Middle;
    }

    // With the footnote off no label is made, so code that looks for it must accept null.
    if (s.printFootnote) {
        CanvasLabel &note = footer.addLabel(QStringLiteral("footernote"));
        note.Alignment = CanvasAlign::Left;
        note.VerticalAlignment = CanvasVAlign::Top;
        note.Top = footerTop;
        note.Left = 100;
        note.Width = PW;
        note.Height = hf;
        dressLabel(note, s.footnoteStyle);
        note.Caption = s.footnoteStyle.text;
    }

    // Any position other than 1 puts the tag in the header, on the subtitle's line and in its
    // style.
    const bool inFooter = s.pageNoPos == 1;
    CanvasLabel &yema = (inFooter ? footer : header).addLabel(QStringLiteral("Yema"));
    if (inFooter) {
        yema.Top = footerTop;
        yema.Height = hf;
        yema.VerticalAlignment = CanvasVAlign::Top;
        dressLabel(yema, s.footnoteStyle);
    } else {
        yema.Top = 0.6 * hh;
        yema.Height = 0.4 * hh;
        yema.VerticalAlignment = CanvasVAlign::Middle;
        dressLabel(yema, s.subTitleStyle);
    }
    // A value outside 0 to 2 leaves the label's own default alignment.
    if (s.pageNoAlign == 0)
        yema.Alignment = CanvasAlign::Left;
    else if (s.pageNoAlign == 1)
        yema.Alignment = CanvasAlign::Center;
    else if (s.pageNoAlign == 2)
        yema.Alignment = CanvasAlign::Right;
    yema.Left = 100;
    yema.Width = tagWidth;
    yema.Caption = tag;
}

// Gives the height, in header coordinates, at which a rule of this stroke clears the subtitle
// line; it is at least the header's height.
double belowSubtitleLine(const ReportCanvas &rpt, double stroke)
{
    const CanvasSection &header = rpt.PageHeader();
    double below = header.Height;
    for (const char *name : {"FuTitle", "fldDate", "Yema"}) {
        const CanvasLabel *l = header.label(QString::fromLatin1(name));
        // A date field counts even when its caption is empty, whereas a plain label without text
        // takes no room.
        const bool printed = l && l->Visible && (!l->Caption.isEmpty() || header.field(QString::fromLatin1(name)));
        if (!printed)
            continue;
        // The line's foot, or its box's where the canvas sets a large face
        // smaller to fit it; below that its brackets' tails and the
        // clearance paintedBoxHeight keeps to a default rule. A heavier
        // stroke reaches further up.
        const double pitch = paintedLineHeight(l->Font);
        // The text is centred in its box: top 360, height 240 and pitch 200 put the foot at 580. A
        // pitch of 300 would give 630, so the box's foot at 600 is taken.
        const double foot = std::min(l->Top + (l->Height + pitch) / 2, l->Top + l->Height);
        const double tails = (paintedBoxHeight(l->Font) - pitch) / 2;
        below = std::max(below, foot + tails + (stroke - TwipsPerLineWeight) / 2);
    }
    return below;
}

void addFrameShape(ReportCanvas &rpt, const RptSettings &s)
{
    CanvasShape &frame = rpt.Detail().addShape(QStringLiteral("ShapeWaiKuang"));
    frame.Left = 100;
    frame.Top = 100;
    frame.Width = s.printWidth;
    frame.Height = s.printHeight;
    frame.LineWeight = s.outerLineStyle.width;
    frame.LineColor = s.outerLineStyle.color;
}

// Sets the labels end to end in the order listed, each starting where the last one found ended; a
// missing one leaves no gap.
void showPageCountLine(ReportCanvas &rpt, double left)
{
    for (const char16_t *name : {u"lblAllPages", u"txtPageCount", u"lblPageCount", u"txtPageNumer", u"lblPage"}) {
        CanvasLabel *l = rpt.PageFooter().label(QString::fromUtf16(name));
        if (!l)
            continue;
        l->Left = left;
        l->Visible = true;
        left = l->Left + l->Width;
    }
}

void addPageFrame(ReportCanvas &rpt, const RptSettings &s, const QString &tag, const Progress &progress,
                  bool furniture)
{
    const double PW = s.printWidth;
    // The tag ends a little short of the page-count line, so that a tag put
    // at the right never covers its "共".
    const double countLeft = 0.8 * PW;
    // With a print width of 10000 the count starts at 8000 and the tag is 7840 wide from 100,
    // ending at 7940. The max keeps the width from going negative on a very narrow page.
    layoutPageTitles(rpt, s, tag, 50, std::max(0.0, countLeft - 100 - kTagGap));
    progress.setValue(30);
    progress.setValue(50);
    showPageCountLine(rpt, countLeft);
    // Without furniture the hiding must follow showPageCountLine, which makes the count labels
    // visible again. Title, subtitle and tag stay.
    if (furniture)
        return;
    if (CanvasLabel *note = rpt.PageFooter().label(QStringLiteral("footernote")))
        note->Visible = false;
    if (CanvasField *date = rpt.PageHeader().field(QStringLiteral("fldDate")))
        date->Visible = false;
    for (const char16_t *name : {u"lblAllPages", u"txtPageCount", u"lblPageCount", u"txtPageNumer", u"lblPage"})
        if (CanvasLabel *l = rpt.PageFooter().label(QString::fromUtf16(name)))
            l->Visible = false;
}

// In the Chinese form a label that yields no positive class number gives an empty part, so the
// class drops out of the title.
QString classTitlePart(const QString &clsLabel, bool chinese)
{
    if (!chinese)
        return clsLabel;
    const int n = getClsFromLabel(clsLabel);
    return n > 0 ? getChineseNum(n) + QStringLiteral("班") : QString();
}

