/*
 * Looks up paper sheets in one fixed table, by code or by display name, and finds a printer bin's
 * code by its name. The two paper lookups scan the same rows but use different code columns, so a
 * code turned into a name and back can change: 100 gives the 8开 name, and that name gives 8.
 * Nothing here alters the table, and a lookup that finds no match returns a fallback instead of
 * failing.
 */
#include "PaperTable.h"

#include "ReportCanvas.h"

#include <array>

namespace {

struct Paper {
    const char16_t *name;
    int code;       // from the name
    float width;    // cm; 0 when not written
    float height;
    int orientation;
    // Not derivable from orientation: the B5 row has orientation 1 with landscape true.
    bool landscape;
    // Differs from code where two sheets share one, so that 8 finds only A3 and 101 finds 16开.
    int nameCode;   // the code getPaperName knows it by
};

// In the order getPaperSize compares the names.
const std::array<Paper, 28> kPapers = {{
    {u"A4(21.0 x 29.7厘米)", 9, 21.0f, 29.7f, 1, false, 9},
    {u"A3(29.7 x 42.0厘米)", 8, 29.7f, 42.0f, 2, true, 8},
    {u"A4(Small,21.0 x 29.7厘米)", 10, 21.0f, 29.7f, 1, false, 10},
    {u"A5(14.8 x 21.0厘米)", 11, 14.8f, 21.0f, 1, false, 11},
    {u"B4(25.0 x 35.4厘米)", 12, 25.0f, 35.4f, 1, false, 12},
    {u"B5(18.2 x 25.7厘米)", 13, 18.2f, 25.7f, 1, true, 13},
    {u"Letter(21.59 x 27.94厘米)", 1, 21.59f, 27.94f, 1, false, 1},
    {u"Tabloid(27.94 x 43.18厘米)", 3, 27.94f, 43.18f, 2, true, 3},
    {u"Ledger(43.18 x 27.94厘米)", 4, 43.18f, 27.94f, 2, true, 4},
    {u"Legal(21.59 x 35.56厘米)", 5, 21.59f, 35.56f, 1, false, 5},
    {u"Statement(13.97 x 21.59厘米)", 6, 13.97f, 21.59f, 1, false, 6},
    {u"Executive(19.05 x 26.67厘米)", 7, 19.05f, 26.67f, 1, false, 7},
    {u"Folio(21.59 x 33.02厘米)", 14, 21.59f, 33.02f, 1, false, 14},
    {u"Quarto(21.5 x 27.5厘米)", 15, 21.5f, 27.5f, 1, false, 15},
    {u"Note(21.59 x 27.94厘米)", 18, 21.59f, 27.94f, 1, false, 18},
    {u"Envelope DL(11.0 x 22.0厘米)", 27, 11.0f, 22.0f, 1, false, 27},
    {u"Envelope C5(16.2 x 22.9厘米)", 28, 16.2f, 22.9f, 1, false, 28},
    {u"Envelope C3(32.4 x 45.8厘米)", 29, 32.4f, 45.8f, 2, true, 29},
    {u"Envelope C4(22.9 x 32.4厘米)", 30, 22.9f, 32.4f, 1, false, 30},
    {u"Envelope C6(11.4 x 16.2厘米)", 31, 11.4f, 16.2f, 1, false, 31},
    {u"Envelope C65(11.4 x 22.9厘米)", 32, 11.4f, 22.9f, 1, false, 32},
    {u"Envelope B4(25.0 x 35.3厘米)", 33, 25.0f, 35.3f, 1, false, 33},
    {u"Envelope B5(17.6 x 25.0厘米)", 34, 17.6f, 25.0f, 1, false, 34},
    {u"Envelope B6( 17.6 x 12.5厘米)", 35, 17.6f, 12.5f, 1, false, 35},
    {u"Envelope(11.0 x 23.0厘米)", 36, 11.0f, 23.0f, 1, false, 36},
    {u"用户自定义版面", 255, 0.0f, 0.0f, 1, false, 255},
    // The Chinese sheets print on the codes of A3 and B5.
    {u"8开(26.0 x 36.8厘米)", 8, 26.0f, 36.8f, 2, true, 100},
    {u"16开(18.4 x 26.0厘米)", 13, 18.4f, 26.0f, 1, false, 101},
}};

} // namespace

QString getPaperName(int code)
{
    for (const Paper &p : kPapers) {
        if (p.nameCode == code)
            return QString::fromUtf16(p.name);
    }
    return QString();
}

int getPaperSize(const QString &name, float &width, float &height, int &orientation, bool &landscape)
{
    for (const Paper &p : kPapers) {
        // The whole name must match, character for character, including the space after the
        // bracket in the Envelope B6 row.
        if (name == QStringView(p.name)) {
            // The row without a size still sets orientation and landscape and returns 255, so
            // callers need width and height set beforehand.
            if (p.width > 0) {
                width = p.width;
                height = p.height;
            }
            orientation = p.orientation;
            landscape = p.landscape;
            return p.code;
        }
    }
    // An unknown name gets A4's code and portrait, so the result alone does not tell it from a
    // real A4.
    orientation = 1;
    landscape = false;
    return 9;
}

int getPaperSourceCode(ReportCanvas &rpt, const QString &binName)
{
    // Where bins share a name, the first one listed wins.
    for (const PrinterBin &bin : rpt.printerBins()) {
        if (bin.name == binName)
            return bin.code;
    }
    return 7;
}
