#include "ReportPage.h"

#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "platform/canvas/PaperTable.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

float dialogNumber(const QString &text)
{
    return float(std::fabs(scoreValue(text)));
}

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

float headerHeightOf(const QString &text)
{
    const float h = dialogNumber(text);
    return h > 0 ? h : 1.0f;
}

float footerHeightOf(const QString &text)
{
    const float h = dialogNumber(text);
    return h > 0 ? h : 0.5f;
}

qint32 rankLimitOf(const QString &text)
{
    const double v = std::fabs(scoreValue(text));
    if (!(v < 2147483647.0))
        return 2147483647;
    // The default rounding mode rounds halves to even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const qint32 r = qint32(std::nearbyint(v));
    std::fesetround(saved);
    return r;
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

int outerFrameWidth(bool thick, const QString &bangText)
{
    if (!thick)
        return 1;
    const double v = dialogNumber(bangText);
    if (!(v > 0))
        return 2;
    if (v >= 20)
        return 20;
    // nearbyint rounds halves to the even neighbour in the default mode.
    return std::max(1, int(std::nearbyint(v)));
}

QString wholeNumberText(const QString &typed)
{
    QString text = typed;
    checkNumText(text, false);
    bool numeric = false;
    const double v = text.toDouble(&numeric);
    if (numeric)
        text = QString::number(std::floor(v), 'f', 0);
    return text;
}
