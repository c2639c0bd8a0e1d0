#include "ReportPage.h"

#include "core/TextRoutines.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/PaperTable.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>

#include <QRegularExpression>

PrintArea computePrintArea(RptPage &page, float headerHeight, float footerHeight, double sectionHeights,
                           double heightDeduction)
{
    PrintArea a;
    a.printWidth = float((page.paperWidth - page.leftMargin - page.rightMargin) * TwipsPerCm - 200);
    a.printHeight = float((page.paperHeight - page.topMargin - page.bottomMargin - headerHeight - footerHeight)
                              * TwipsPerCm
                          - sectionHeights - heightDeduction);
    if (a.printWidth < 0 || a.printHeight < 0) {
        page.paperWidth = 21.0f;
        page.paperHeight = 29.7f;
        page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 1.5f;
        a.printWidth = float(18.0 * TwipsPerCm - 200);
        a.printHeight = float((26.7 - headerHeight - footerHeight) * TwipsPerCm - sectionHeights - heightDeduction);
        a.fellBack = true;
    }
    return a;
}

QString pageFallbackText()
{
    return QStringLiteral(
        "所填的纸张、页边距和页眉页脚高度没有可打印的地方，已改用A4纸(21.0 x 29.7厘米)、上下左右边距各1.5厘米。");
}

namespace {

// What is left between the margins (and the header and footer), as the
// user reckons it from the figures the message names, in twips.
double widthBetween(const RptPage &p)
{
    return (double(p.paperWidth) - p.leftMargin - p.rightMargin) * TwipsPerCm;
}

double heightBetween(const RptSettings &s)
{
    const RptPage &p = s.page;
    return (double(p.paperHeight) - p.topMargin - p.bottomMargin - s.headerHeight - s.footerHeight) * TwipsPerCm;
}

// A figure as the message shows it (six significant digits, as arg() of a
// float gives).
QString shownCm(float cm)
{
    return QString::number(double(cm), 'g', 6);
}

// What the shown figures leave: the first less the others, worked in
// millionths so that 11.4 - 1.5 - 1.5 is 8.4 and not 8.39999, rounded to
// the nearest tenth. Empty when nothing is left.
QString leftOf(float from, std::initializer_list<float> less)
{
    const auto units = [](float cm) { return std::llround(shownCm(cm).toDouble() * 1e6); };
    long long left = units(from);
    for (const float cm : less)
        left -= units(cm);
    const long long tenths = (left + 50000) / 100000;
    if (left <= 0 || tenths <= 0)
        return {};
    return QString::number(double(tenths) / 10, 'f', 1);
}

// What is needed, as the least tenth of a centimetre that holds it: the
// report needs more than `need`, so the figure named is strictly above it.
QString neededCm(double twips)
{
    return QString::number((std::floor(twips / TwipsPerCm * 10 + 1e-6) + 1) / 10, 'f', 1);
}

// "只剩5.2厘米可打印，放不下一张准考证（需要6.6厘米以上）": what is left
// between the margins the message names, and what the report's part needs
// there; `keep` is what the printable area keeps back from that space (the
// space beside the table, the report's own title and footer sections).
QString shortfall(const QString &left, std::optional<double> need, double keep, const QString &part)
{
    QString text = !left.isEmpty() ? QStringLiteral("只剩%1厘米可打印").arg(left) : QStringLiteral("没有可打印的地方");
    if (!part.isEmpty())
        text += QStringLiteral("，放不下%1").arg(part);
    if (need && !left.isEmpty())
        text += QStringLiteral("（需要%1厘米以上）").arg(neededCm(std::max(0.0, *need) + keep));
    return text;
}

QString heightOpening(const RptSettings &s, std::optional<double> need, const QString &part)
{
    const RptPage &p = s.page;
    return QStringLiteral("纸张的可打印高度太低：纸张高%1厘米、上下边距%2厘米和%3厘米、页眉%4厘米、页脚%5厘米，%6。")
        .arg(shownCm(p.paperHeight), shownCm(p.topMargin), shownCm(p.bottomMargin), shownCm(s.headerHeight),
             shownCm(s.footerHeight),
             shortfall(leftOf(p.paperHeight, {p.topMargin, p.bottomMargin, s.headerHeight, s.footerHeight}), need,
                       heightBetween(s) - s.printHeight, part));
}

QString widthOpening(const RptSettings &s, std::optional<double> need, const QString &part)
{
    const RptPage &p = s.page;
    return QStringLiteral("纸张的可打印宽度太窄：纸张宽%1厘米、左右边距%2厘米和%3厘米，%4。")
        .arg(shownCm(p.paperWidth), shownCm(p.leftMargin), shownCm(p.rightMargin),
             shortfall(leftOf(p.paperWidth, {p.leftMargin, p.rightMargin}), need, widthBetween(p) - s.printWidth,
                       part));
}

// Either refusal carries the other way's figures too: what mends the page
// may lie the other way from where the check found it short.
[[noreturn]] void refuseHeight(const RptSettings &s, std::optional<double> need, const QString &part,
                               std::string fault = {})
{
    PageRefusal refused(heightOpening(s, need, part), QStringLiteral("请改用更高的纸张，或减小上下边距、页眉和页脚的高度。"),
                        std::move(fault));
    refused.widthOpening = widthOpening(s, std::nullopt, part);
    refused.heightOpening = refused.opening;
    throw refused;
}

[[noreturn]] void refuseWidth(const RptSettings &s, std::optional<double> need, const QString &part,
                              std::string fault = {})
{
    PageRefusal refused(widthOpening(s, need, part), QStringLiteral("请改用更宽的纸张、横向打印或减小左右边距。"),
                        std::move(fault));
    refused.widthOpening = refused.opening;
    refused.heightOpening = heightOpening(s, std::nullopt, part);
    throw refused;
}

// A stored text as the message quotes it: on one line, its control
// characters named, a long one cut.
QString quotedText(const QString &text)
{
    QString shown;
    int chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // one line feed
        if (++chars > 10) {
            shown += QStringLiteral("…");
            break;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            shown += QStringLiteral("（换行）");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("（制表符）");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("（控制字符）");
        else
            shown += c;
    }
    return QStringLiteral("“%1”").arg(shown);
}

QString spoken(const QStringList &items, const QString &last)
{
    if (items.size() <= 1)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral("、")) + last + items.back();
}

} // namespace

PageRefusal::PageRefusal(const QString &opening, const QString &closing, std::string fault)
    : AppError(opening + closing), opening(opening), fault(std::move(fault))
{}

QString faultText(const std::string &fault)
{
    // describe() quotes a text as "text" size pt in (left, top, ...).
    static const QRegularExpression quoted(QStringLiteral("\"(.*?)\" -?[0-9.]+(?:e[-+]?[0-9]+)? pt in \\("),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = quoted.match(QString::fromStdString(fault));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString mendedRefusal(const PageRefusal &refusal, const QStringList &mends, bool together, const QString &culprit,
                      PageSide mended)
{
    // The opening gives the figures of the way the mends change.
    QString opening = refusal.opening;
    if (mended == PageSide::Across && !refusal.widthOpening.isEmpty())
        opening = refusal.widthOpening;
    else if (mended == PageSide::Upright && !refusal.heightOpening.isEmpty())
        opening = refusal.heightOpening;
    if (!mends.isEmpty())
        return opening
               + (together ? QStringLiteral("请同时%1。").arg(spoken(mends, QStringLiteral("并")))
                           : QStringLiteral("请%1。").arg(spoken(mends, QStringLiteral("或"))));
    // No paper, turn or margin holds it: the text is what to change.
    if (!culprit.trimmed().isEmpty())
        return QStringLiteral("%1在最小字号下也放不下它的栏，换哪种纸张、方向或边距都一样。请缩短这段文字。")
            .arg(quotedText(culprit));
    return refusal.opening + QStringLiteral("改用对话框中的哪种纸张、方向、边距或每页栏数都放不下。");
}

QString fontMendedRefusal(const PageRefusal &refusal, const QStringList &mends, bool together,
                          const QString &culprit)
{
    const QString noPage = !culprit.trimmed().isEmpty()
                               ? QStringLiteral("%1放不下它的栏，换哪种纸张、方向或边距都一样。").arg(quotedText(culprit))
                               : refusal.opening + QStringLiteral("改用对话框中的哪种纸张、方向、边距或每页栏数都放不下。");
    return noPage
           + (together ? QStringLiteral("请同时%1。").arg(spoken(mends, QStringLiteral("并")))
                       : QStringLiteral("请%1。").arg(spoken(mends, QStringLiteral("或"))));
}

void checkPrintArea(const RptSettings &s, const PageNeeds &needs)
{
    if (!(s.printWidth > needs.width) || !(s.printWidth > 0))
        refuseWidth(s, needs.width, needs.part);
    if (!(s.printHeight > needs.height) || !(s.printHeight > 0))
        refuseHeight(s, needs.height, needs.part);
}

void refuseTextTooWide(const RptSettings &s, const QString &part, const QString &unmended)
{
    PageRefusal refused(widthOpening(s, std::nullopt, part), QStringLiteral("请改用更宽的纸张、横向打印或减小左右边距。"));
    refused.widthOpening = refused.opening;
    refused.heightOpening = heightOpening(s, std::nullopt, part);
    refused.unmended = unmended;
    throw refused;
}

PageTooLow::PageTooLow(double shortfall, const QString &part)
    : AppError(QStringLiteral("纸张的可打印高度太低，放不下%1").arg(part)), shortfall(shortfall), part(part)
{}

void refusePageTooLow(const PageTooLow &e, const RptSettings &s)
{
    refuseHeight(s, s.printHeight + e.shortfall, e.part);
}

void checkPageHolds(ReportCanvas &rpt, const RptSettings &s)
{
    const PageRoom r = pageRoom(rpt);
    // A page too low for the page header, the footer and one band or page
    // part would print them over one another or past the margin.
    // Told in the dialog's terms: its printable height and what it lacks.
    if (!r.holdsDetail())
        refuseHeight(s, s.printHeight + r.detail - r.body(), QStringLiteral("表头和一行数据"));
    // A table that fitted itself into the page with rows lower than one line
    // of the smallest print would come out as rows stacked on each other.
    if (r.squeezedTexts > 0)
        refuseHeight(s, std::nullopt, QStringLiteral("表格的各行（行高不足一行最小字号的字）"));
    // Columns too narrow for their names and figures at the smallest print
    // would print a figure broken over two lines, or names over each other.
    const CanvasPages &pages = rpt.run();
    if (pages.textsPastBox > 0) {
        // Which text it is matters to the user only when no setting mends it.
        const std::vector<std::string> found = pagecheck::faults(pages);
        refuseWidth(s, std::nullopt, QStringLiteral("表格各栏的文字（最小字号的名字或数字也比栏宽）"),
                    found.empty() ? std::string() : found.front());
    }
    // What a reader would see spoilt on the pages as laid out: a text cut by
    // its box or over another, a rule through a text, a figure broken or run
    // into the next one. No output shows or writes such a page.
    const pagecheck::PageVerdict v = pagecheck::checkPages(pages);
    if (v.whole)
        return;
    qCInfo(appLog).noquote() << "page refused:" << QString::fromStdString(v.fault);
    if (v.wantsHeight)
        refuseHeight(s, std::nullopt, QStringLiteral("表格的各行（表格线压在字上）"), v.fault);
    refuseWidth(s, std::nullopt, QStringLiteral("表格各栏的文字（文字压在表格线上或彼此重叠）"), v.fault);
}

float headerHeightOf(double typed)
{
    return typed > 0 ? float(typed) : 1.0f;
}

float footerHeightOf(double typed)
{
    return typed > 0 ? float(typed) : 0.5f;
}

int paperColumns(const QString &paperName)
{
    float w = 0, h = 0;
    int orientation = 1;
    bool landscape = false;
    getPaperSize(paperName, w, h, orientation, landscape);
    // The papers printed in landscape by code are the ones that hold two
    // columns; B5 turns for its own reasons and keeps one.
    return orientation == 2 ? 2 : 1;
}

int outerFrameWidth(bool thick, double v)
{
    if (!thick)
        return 1;
    if (!(v > 0))
        return 2;
    if (v >= 20)
        return 20;
    // nearbyint rounds halves to the even neighbour in the default mode.
    return std::max(1, int(std::nearbyint(v)));
}
