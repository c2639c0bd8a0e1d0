#pragma once

#include "RptSettings.h"
#include "platform/base/AppError.h"

#include <QString>
#include <QStringList>

#include <string>

// The page between the margins, in twips, as the generators receive it.
struct PrintArea {
    float printWidth = 0;
    float printHeight = 0;
    bool fellBack = false; // the page did not fit and A4 with 1.5 cm margins was taken
};

// The printable area of a page (centimetres in page, header and footer
// heights in centimetres): 200 twips narrower than the area between the
// margins, and heightDeduction twips (400 on most dialogs) less the
// canvas's page header and footer sections lower. When either comes out
// negative the page becomes A4 with 1.5 cm margins, and page is changed to
// say so.
PrintArea computePrintArea(RptPage &page, float headerHeight, float footerHeight, double sectionHeights,
                           double heightDeduction = 400);

// What the messages of a written report add when the page fell back.
QString pageFallbackText();

// The fixed parts of a report, in twips, and what they are called in the
// refusal: the printable area must exceed them (0: be positive) so that
// the rest of the report keeps some room.
struct PageNeeds {
    double width = 0;
    double height = 0;
    QString part; // "讲台一栏", "门签的考场名" ...
};

// Refuses, before anything is drawn or written, a printable area that is
// not positive (the A4 fallback left nothing between a tall header and
// footer) or does not exceed the needs: an AppError that names the paper,
// margins or header and footer heights to change.
void checkPrintArea(const RptSettings &s, const PageNeeds &needs = {});

// A page part too low for a table's headings and one row of it, found where
// a layout works out its rows: it lacks `shortfall` twips. layoutReport
// tells it in the dialog's terms, as checkPrintArea does.
class PageTooLow : public AppError {
public:
    PageTooLow(double shortfall, const QString &part);
    double shortfall;
    QString part;
};

// A page refused for want of room, as checkPrintArea and checkPageHolds
// refuse it: the opening names the paper's figures and what they leave
// ("纸张的可打印宽度太窄：…。"), the closing the usual remedies. A dialog
// that can try its own settings replaces the closing with those that mend
// the report (mendedRefusal). fault is the page check's description of what
// it found, empty when the refusal came from the figures alone.
class PageRefusal : public AppError {
public:
    PageRefusal(const QString &opening, const QString &closing, std::string fault = {});
    QString opening;
    // The openings with the width's and the height's figures (one of them
    // the opening), empty where the refusal was made with its opening alone.
    QString widthOpening;
    QString heightOpening;
    std::string fault;
    // What to tell when no setting of the dialog holds the page, where the
    // report knows better than the page check: the text, whose it is and
    // what would mend it. Empty for most.
    QString unmended;
};

// The first text a page check's fault names ("…runs through \"7\n0\" 9 pt
// in (…)"), empty when it names none.
QString faultText(const std::string &fault);

// What a refusal tells the user once the dialog's own settings were tried:
// mends are the changes that each make the report fit, in the order a user
// tries them ("改为横向打印"); together, when only all of them at once do.
// With no mend, the text the page check found is named instead of the
// paper (culprit), or, without one, that no setting of the dialog holds it.
// The opening gives the figures of the way the mends change (mended): the
// height's when they change only the height, the width's when only the
// width; the refusal's own when they change both or there are none.
enum class PageSide { Either, Across, Upright };
QString mendedRefusal(const PageRefusal &refusal, const QStringList &mends, bool together, const QString &culprit,
                      PageSide mended = PageSide::Either);
// What a refusal tells the user when no page the dialog offers holds the
// report and fonts of its text boxes do: the text refused everywhere
// (culprit), or else the refusal's opening, then the fonts to set
// ("把表头的字号减小到12"), all of them when together.
QString fontMendedRefusal(const PageRefusal &refusal, const QStringList &mends, bool together,
                          const QString &culprit);

// Refuses a page too narrow for a text of the report's own data where the
// report places it (a long admission number on a desk of the seating
// chart), as a page too narrow for `part`: a dialog tries its own settings,
// and where none holds the page it tells `unmended`.
[[noreturn]] void refuseTextTooWide(const RptSettings &s, const QString &part, const QString &unmended);

class ReportCanvas;
// Refuses, after a report is laid out on the canvas and before any page is
// drawn or written, a page that cannot hold what the report put on it: the
// page header and footer with one band of rows or one page of an unbound
// table, every text of the table at least one line of the smallest print
// high, every text of the laid-out pages whole in its box at the smallest
// print, and nothing on the pages spoilt as pagecheck::checkPages finds it
// (a text cut or over another, a rule through a text, a broken figure).
// The same AppError as checkPrintArea's.
void checkPageHolds(ReportCanvas &rpt, const RptSettings &s);
// The refusal of a PageTooLow, with what the printable height lacks.
[[noreturn]] void refusePageTooLow(const PageTooLow &e, const RptSettings &s);

// Header and footer heights as the dialog's boxes give them (0 for an
// empty box): a height not above 0 is 1.0 (header) or 0.5 (footer) cm.
float headerHeightOf(double typed);
float footerHeightOf(double typed);

// The column count a paper gives the dialogs that lay reports out in page
// columns: 2 for the papers they turn to landscape to hold two (A3, 8开,
// Tabloid, Ledger, Envelope C3), 1 for every other.
int paperColumns(const QString &paperName);

// The width of the outer frame lines, in 96-dpi pixels, from "外框加粗" and
// the points typed beside it (0 for an empty box): unticked 1; ticked, the
// number to the nearest whole one with halves to the even one, 2 when it is
// 0 or missing, 1 when it is above 0 but rounds to 0, and never above 20,
// the widest line a sample or a printed frame draws sensibly.
int outerFrameWidth(bool thick, double points);

