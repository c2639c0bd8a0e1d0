// What a refused page tells the user: which of the dialog's own settings
// would make the report fit.
#include "ReportDialogFrame.h"

#include "ReportPage.h"
#include "ReportRun.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/PaperTable.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// The code of "用户自定义版面", whose width and height the user types.
constexpr int kOwnPaperSize = 255;
// The least margin tried: what a printer still prints to.
constexpr float kLeastMargin = 0.5f;
// The header and footer heights tried: the dialog's own, which hold the
// page number and the date (less would cut them).
constexpr float kDesignHeaderOrFooter = 1.0f;

// "每页栏数" holds a trial count while one trial lays the report out, and
// the user's own text again afterwards; nothing hears of either change.
class ColumnsTried {
public:
    ColumnsTried(QLineEdit *box, int columns) : m_box(columns > 0 ? box : nullptr)
    {
        if (!m_box)
            return;
        m_text = m_box->text();
        const QSignalBlocker quiet(m_box);
        m_box->setText(QString::number(columns));
    }
    ~ColumnsTried()
    {
        if (!m_box)
            return;
        const QSignalBlocker quiet(m_box);
        m_box->setText(m_text);
    }
    ColumnsTried(const ColumnsTried &) = delete;
    ColumnsTried &operator=(const ColumnsTried &) = delete;

private:
    QLineEdit *m_box;
    QString m_text;
};

// A trial page as the dialog would set it.
struct TrialPage {
    RptPage page;
    float header = 0;
    float footer = 0;
    int columns = 0; // 0: the dialog's own
    // Fonts tried in text boxes instead of the ones the user chose.
    std::vector<std::pair<RptTextStyle RptSettings::*, CanvasFont>> fonts;
};

struct Change {
    QString phrase;
    std::function<void(TrialPage &)> apply;
    PageSide side = PageSide::Either; // which way of the page it changes
};

// The way a set of changes changes the page, as the refusal's opening
// tells it.
PageSide sideOf(const std::vector<PageSide> &sides)
{
    // A change that gives both ways (a larger paper) agrees with either.
    std::optional<PageSide> way;
    for (const PageSide s : sides) {
        if (s == PageSide::Either)
            continue;
        if (way && *way != s)
            return PageSide::Either;
        way = s;
    }
    return way.value_or(PageSide::Either);
}

// The settings of a trial page, its printable area worked out by the
// dialog's own reckoning (computePrintArea), keeping back from the height
// between the margins, header and footer what the dialog's page keeps back
// (its canvas's sections and its deduction); none where that leaves
// nothing to print on (the dialog would take A4 instead).
std::optional<RptSettings> onTrialPage(const RptSettings &s, const TrialPage &t)
{
    const RptPage &p = s.page;
    const double keptHigh =
        (double(p.paperHeight) - p.topMargin - p.bottomMargin - s.headerHeight - s.footerHeight) * TwipsPerCm
        - s.printHeight;
    RptSettings tried = s;
    tried.page = t.page;
    tried.headerHeight = t.header;
    tried.footerHeight = t.footer;
    const PrintArea area = computePrintArea(tried.page, t.header, t.footer, keptHigh, 0);
    if (area.fellBack || !(area.printWidth > 0) || !(area.printHeight > 0))
        return std::nullopt;
    tried.printWidth = area.printWidth;
    tried.printHeight = area.printHeight;
    for (const auto &[style, font] : t.fonts)
        (tried.*style).font = font;
    return tried;
}

// Whether the report fits with the changes made, as one layout judges it.
using Fits = std::function<bool(const std::vector<const Change *> &)>;

// The lists a page the dialog sets as a paper is chosen and turned
// (ReportDialogFrame::columnsOnPaper); 0 where it keeps its own.
using ColumnsOn = std::function<int(const QString &paper, int index)>;

// The papers the dialog offers that are widest (across) or highest, either
// way up, as choosing them sets the page; none larger than the page now.
std::optional<TrialPage> largestPaper(const QComboBox *papers, const TrialPage &now, const ColumnsOn &columnsOn,
                                      bool across)
{
    std::optional<TrialPage> best;
    for (int i = 0; i < papers->count(); ++i) {
        const QString name = papers->itemText(i);
        float w = 0, h = 0;
        int orientation = 1;
        bool turned = false;
        const int code = getPaperSize(name, w, h, orientation, turned);
        if (name == QStringLiteral("用户自定义版面") || !(w > 0) || !(h > 0))
            continue;
        for (const bool landscape : {false, true}) {
            const float wide = landscape ? h : w, high = landscape ? w : h;
            const float key = across ? wide : high, other = across ? high : wide;
            if (best) {
                const RptPage &b = best->page;
                const float bestKey = across ? b.paperWidth : b.paperHeight;
                const float bestOther = across ? b.paperHeight : b.paperWidth;
                if (key < bestKey || (key == bestKey && other <= bestOther))
                    continue;
            }
            TrialPage t = now;
            t.page.paperWidth = wide;
            t.page.paperHeight = high;
            t.page.landscape = landscape;
            t.page.orientation = landscape ? 2 : 1;
            t.page.paperCode = code;
            // Dialogs whose columns follow the paper set them as it is chosen.
            if (const int columns = columnsOn(name, landscape ? 1 : 0); columns > 0)
                t.columns = columns;
            best = t;
        }
    }
    const RptPage &p = now.page;
    if (best && (across ? best->page.paperWidth <= p.paperWidth : best->page.paperHeight <= p.paperHeight))
        best.reset();
    return best;
}

// How a change offered is tried: alone it is named by itself, a larger
// paper with the other larger paper as one; together, the changes that
// join are added to each change that starts a set.
enum class Role { Starts, Joins, Paper };

// A change the dialog offers, and how the refusal names it.
struct Offer {
    Offer(Change c, bool offered, Role role, std::function<QString(const Fits &)> phraseAlone = {})
        : change(std::move(c)), offered(offered), role(role), phraseAlone(std::move(phraseAlone))
    {
    }
    Change change;
    bool offered; // the dialog can still make it
    Role role;
    // The phrase when it fits alone, where it is not the change's own.
    std::function<QString(const Fits &)> phraseAlone;
};

// One length of a trial page: a margin, the header or the footer.
using Length = float &(*)(TrialPage &);
float &leftMarginOf(TrialPage &t) { return t.page.leftMargin; }
float &rightMarginOf(TrialPage &t) { return t.page.rightMargin; }
float &topMarginOf(TrialPage &t) { return t.page.topMargin; }
float &bottomMarginOf(TrialPage &t) { return t.page.bottomMargin; }
float &headerOf(TrialPage &t) { return t.header; }
float &footerOf(TrialPage &t) { return t.footer; }

// Two lengths of the page (the margins either side, the header and the
// footer) brought down to `least`, joining the other changes; offered
// while either is larger.
Offer lowered(TrialPage now, const QString &phrase, Length first, Length second, float least, PageSide side)
{
    const bool larger = first(now) > least || second(now) > least;
    return {{phrase,
             [first, second, least](TrialPage &t) {
                 first(t) = std::min(first(t), least);
                 second(t) = std::min(second(t), least);
             },
             side},
            larger,
            Role::Joins};
}

// What the dialog can change of a refused page, in the order a user tries
// them: the other orientation, the least margins beside and above and
// below, the dialog's own header and footer, fewer lists a page, and the
// widest and highest papers.
std::vector<Offer> offers(const TrialPage &page, int columnsNow, bool columnsLess, int columnsTurned,
                          const std::optional<TrialPage> &widest, const std::optional<TrialPage> &highest)
{
    const RptPage &now = page.page;
    std::vector<Offer> all;
    // Which way the page check found the page short does not say what
    // mends it (a rule through a text may come of margins that squeeze the
    // columns), so every setting is tried either way. Turned, the page
    // gains one way what it loses the other: where that mends it, the way
    // it gains was short.
    const PageSide turnGains = now.paperHeight > now.paperWidth   ? PageSide::Across
                               : now.paperHeight < now.paperWidth ? PageSide::Upright
                                                                  : PageSide::Either;
    // A paper of the user's own size is turned by typing its width as its
    // height: choosing the other orientation there clears both sizes.
    const bool ownSize = now.paperCode == kOwnPaperSize;
    all.push_back({{ownSize        ? QStringLiteral("对调纸张的宽度和高度")
                        : now.landscape ? QStringLiteral("改为纵向打印")
                                        : QStringLiteral("改为横向打印"),
                        [ownSize, columnsTurned](TrialPage &t) {
                            std::swap(t.page.paperWidth, t.page.paperHeight);
                            if (ownSize)
                                return;
                            t.page.landscape = !t.page.landscape;
                            t.page.orientation = t.page.landscape ? 2 : 1;
                            // Turned, the dialog may set its lists a page too.
                            if (columnsTurned > 0)
                                t.columns = columnsTurned;
                        },
                        turnGains},
                       true,
                       Role::Starts});
    all.push_back(lowered(page, QStringLiteral("减小左右边距"), &leftMarginOf, &rightMarginOf, kLeastMargin,
                          PageSide::Across));
    all.push_back(lowered(page, QStringLiteral("减小上下边距"), &topMarginOf, &bottomMarginOf, kLeastMargin,
                          PageSide::Upright));
    all.push_back(lowered(page, QStringLiteral("减小页眉和页脚的高度"), &headerOf, &footerOf,
                          kDesignHeaderOrFooter, PageSide::Upright));
    // Alone, fewer lists are named at the most lists a page that still fit.
    all.push_back({{QStringLiteral("把每页栏数减少到1栏"), [](TrialPage &t) { t.columns = 1; }, PageSide::Across},
                   columnsLess,
                   Role::Joins,
                   [columnsNow](const Fits &fits) {
                       int fitting = 1, above = columnsNow - 1;
                       while (fitting < above) {
                           const int mid = (fitting + above + 1) / 2;
                           const Change some{{}, [mid](TrialPage &t) { t.columns = mid; }};
                           if (fits({&some}))
                               fitting = mid;
                           else
                               above = mid - 1;
                       }
                       return QStringLiteral("把每页栏数减少到%1栏").arg(fitting);
                   }});
    const auto onPaper = [](const std::optional<TrialPage> &paper) {
        if (!paper)
            return std::function<void(TrialPage &)>();
        return std::function<void(TrialPage &)>([chosen = *paper](TrialPage &t) {
            const int columns = t.columns;
            t.page = chosen.page;
            t.columns = chosen.columns > 0 ? chosen.columns : columns;
        });
    };
    all.push_back({{QStringLiteral("改用更宽的纸张"), onPaper(widest), PageSide::Across}, bool(widest), Role::Paper});
    all.push_back(
        {{QStringLiteral("改用更高的纸张"), onPaper(highest), PageSide::Upright}, bool(highest), Role::Paper});
    return all;
}

// The phrases of some changes and the way they change the page.
struct Mends {
    QStringList phrases;
    std::vector<PageSide> sides;
    void add(const QString &phrase, PageSide side)
    {
        phrases << phrase;
        sides.push_back(side);
    }
};

// Each change that fits alone; the larger papers, when both fit, as one.
Mends mendsAlone(const std::vector<Offer> &all, const Fits &fits)
{
    Mends mends;
    std::vector<const Offer *> papers;
    for (const Offer &o : all) {
        if (!o.offered || !fits({&o.change}))
            continue;
        if (o.role == Role::Paper)
            papers.push_back(&o);
        else
            mends.add(o.phraseAlone ? o.phraseAlone(fits) : o.change.phrase, o.change.side);
    }
    if (papers.size() > 1)
        mends.add(QStringLiteral("改用更大的纸张"), PageSide::Either);
    else if (!papers.empty())
        mends.add(papers.front()->change.phrase, papers.front()->change.side);
    return mends;
}

// The sets tried together: each change that starts one with every change
// that joins.
std::vector<std::vector<const Change *>> setsTogether(const std::vector<Offer> &all)
{
    std::vector<std::vector<const Change *>> sets;
    for (const Offer &o : all)
        if (o.offered && o.role != Role::Joins)
            sets.push_back({&o.change});
    for (auto &set : sets)
        for (const Offer &o : all)
            if (o.offered && o.role == Role::Joins)
                set.push_back(&o.change);
    return sets;
}

// A set of changes that fits, each kept only where the others do not fit
// without it; empty where the whole set does not fit.
std::vector<const Change *> leastOf(std::vector<const Change *> changes, const Fits &fits)
{
    if (!fits(changes))
        return {};
    for (size_t i = 0; i < changes.size() && changes.size() > 1;) {
        std::vector<const Change *> without;
        for (size_t k = 0; k < changes.size(); ++k)
            if (k != i)
                without.push_back(changes[k]);
        if (fits(without))
            changes = without;
        else
            ++i;
    }
    return changes;
}

// A text box whose font the user chose: its name as the dialog shows it
// (the caption of its font button), the style it gives the report, the
// font chosen and the one the dialog gave it.
struct TextBox {
    QString label;
    RptTextStyle RptSettings::*style;
    CanvasFont chosen;
    CanvasFont given;
};

// A size as the font dialog shows it (10.5, 9).
QString sizeText(double points)
{
    return QString::number(points, 'g', 15);
}

// A box set to font, for one trial.
Change inFont(const TextBox &box, const CanvasFont &font)
{
    return {{}, [style = box.style, font](TrialPage &t) { t.fonts.emplace_back(style, font); }};
}

// The styles of the font dialog the user ticked that font leaves off, as
// its boxes name them.
QString stylesDropped(const TextBox &box, const CanvasFont &font)
{
    QStringList off;
    if (box.chosen.Bold && !font.Bold)
        off << QStringLiteral("“粗体”");
    if (box.chosen.Italic && !font.Italic)
        off << QStringLiteral("“斜体”");
    return off.join(QStringLiteral("和"));
}

// What the user changes to set a box to font, as the refusal asks it.
QString fontPhrase(const TextBox &box, const CanvasFont &font)
{
    const bool face = font.Name != box.chosen.Name;
    const bool smaller = font.Size < box.chosen.Size;
    const QString styles = stylesDropped(box, font);
    QString phrase;
    if (face && smaller)
        phrase = QStringLiteral("把%1的字体改为“%2”、字号减小到%3").arg(box.label, font.Name, sizeText(font.Size));
    else if (face)
        phrase = QStringLiteral("把%1的字体改为“%2”").arg(box.label, font.Name);
    else if (smaller)
        phrase = QStringLiteral("把%1的字号减小到%2").arg(box.label, sizeText(font.Size));
    if (styles.isEmpty())
        return phrase;
    const QString dropped = QStringLiteral("取消%1的%2").arg(box.label, styles);
    return phrase.isEmpty() ? dropped : dropped + QStringLiteral("，") + phrase;
}

// The box's font in the styles the dialog gave it: bold or italic the user
// ticked left off, the face and size kept.
CanvasFont givenStyle(const TextBox &box)
{
    CanvasFont f = box.chosen;
    f.Bold = f.Bold && box.given.Bold;
    f.Italic = f.Italic && box.given.Italic;
    return f;
}

bool styleChosen(const TextBox &box)
{
    const CanvasFont given = givenStyle(box);
    return given.Bold != box.chosen.Bold || given.Italic != box.chosen.Italic;
}

// The box's font in the face the dialog gave it, at the size chosen.
CanvasFont givenFace(const TextBox &box)
{
    CanvasFont f = box.chosen;
    f.Name = listedFace(box.given.Name);
    return f;
}

// The box's font as the dialog gave it, no larger than the size chosen.
CanvasFont givenFont(const TextBox &box)
{
    CanvasFont f = givenStyle(box);
    f.Name = listedFace(box.given.Name);
    f.Size = std::min(f.Size, box.given.Size);
    return f;
}

// The largest size the font dialog lists below font's at which the report
// fits with the box in font's face; none where the smallest does not fit.
std::optional<CanvasFont> largestFitting(const TextBox &box, CanvasFont font, const Fits &fits)
{
    QList<double> sizes;
    for (const double p : fontDialogSizes())
        if (p < font.Size)
            sizes << p;
    const auto fitsAt = [&](double points) {
        CanvasFont f = font;
        f.Size = points;
        const Change c = inFont(box, f);
        return fits({&c});
    };
    if (sizes.isEmpty() || !fitsAt(sizes.front()))
        return std::nullopt;
    qsizetype fitting = 0, above = sizes.size() - 1;
    while (fitting < above) {
        const qsizetype mid = (fitting + above + 1) / 2;
        if (fitsAt(sizes[mid]))
            fitting = mid;
        else
            above = mid - 1;
    }
    font.Size = sizes[fitting];
    return font;
}

// What of the fonts the user chose, set back, makes the report fit, in the
// order a user tries it: one box without the bold or italic the user
// ticked, one box in the face the dialog gave it, one box smaller, one box
// in that face and smaller; then every box at once without those styles,
// in its given face, in its given face no larger than its given size, and
// all of these together. Only the first that fits is named; together
// tells that it sets several boxes.
QStringList fontMends(const std::vector<TextBox> &boxes, const Fits &fits, bool &together)
{
    together = false;
    for (const TextBox &b : boxes) {
        const CanvasFont plain = givenStyle(b);
        const Change c = inFont(b, plain);
        if (styleChosen(b) && fits({&c}))
            return {fontPhrase(b, plain)};
    }
    for (const TextBox &b : boxes) {
        const CanvasFont face = givenFace(b);
        const Change c = inFont(b, face);
        if (face.Name != b.chosen.Name && fits({&c}))
            return {fontPhrase(b, face)};
    }
    for (const TextBox &b : boxes)
        if (const std::optional<CanvasFont> smaller = largestFitting(b, b.chosen, fits))
            return {fontPhrase(b, *smaller)};
    for (const TextBox &b : boxes) {
        const CanvasFont face = givenFace(b);
        if (face.Name == b.chosen.Name)
            continue;
        if (const std::optional<CanvasFont> smaller = largestFitting(b, face, fits))
            return {fontPhrase(b, *smaller)};
    }
    // One box alone was tried above in each way but the whole font given
    // back at once: `alone` lets that one name a single box.
    const auto allAt = [&](const std::function<CanvasFont(const TextBox &)> &fontOf, bool alone) -> QStringList {
        std::vector<Change> changes;
        QStringList phrases;
        for (const TextBox &b : boxes) {
            const CanvasFont f = fontOf(b);
            if (f.Name == b.chosen.Name && !(f.Size < b.chosen.Size) && f.Bold == b.chosen.Bold
                && f.Italic == b.chosen.Italic)
                continue;
            changes.push_back(inFont(b, f));
            phrases << fontPhrase(b, f);
        }
        std::vector<const Change *> set;
        for (const Change &c : changes)
            set.push_back(&c);
        if (set.size() < (alone ? 1u : 2u) || !fits(set))
            return {};
        return phrases;
    };
    const std::pair<std::function<CanvasFont(const TextBox &)>, bool> sets[] = {
        {givenStyle, false},
        {givenFace, false},
        {[](const TextBox &b) {
             CanvasFont f = givenFace(b);
             f.Size = std::min(f.Size, b.given.Size);
             return f;
         },
         false},
        {givenFont, true},
    };
    for (const auto &[fontOf, alone] : sets) {
        const QStringList phrases = allAt(fontOf, alone);
        if (!phrases.isEmpty()) {
            together = phrases.size() > 1;
            return phrases;
        }
    }
    return {};
}

} // namespace

QString ReportDialogFrame::pageRefusalText(const PageRefusal &refusal, const RptSettings &s)
{
    // A page that fell back to A4 says so, and its remedies are tried on
    // the page the user set: the dialog's settings are what a remedy
    // changes, and one that leaves that page nothing to print on would
    // fall back again.
    const QString fellBack = m_pageFellBack ? pageFallbackText() : QString();
    RptPage now = s.page;
    if (m_pageFellBack)
        readPageBoxes(now);
    std::optional<PageRefusal> lastRefusal;

    // One layout of the report on a copy of the settings with the changes
    // made; the page check judges it as it judges every output.
    const Fits fits = [&](const std::vector<const Change *> &changes) {
        lastRefusal.reset();
        TrialPage t{now, s.headerHeight, s.footerHeight, 0, {}};
        for (const Change *c : changes)
            c->apply(t);
        const std::optional<RptSettings> tried = onTrialPage(s, t);
        if (!tried)
            return false;
        const ColumnsTried columns(txtCols, t.columns);
        releaseRpt();
        bool fit = false;
        try {
            layoutReport(rpt(), m_job, *tried, Progress{});
            fit = true;
        } catch (const PageRefusal &e) {
            lastRefusal = e;
        } catch (const std::exception &e) {
            logPassed(e, "a page tried for a refused report could not be laid out");
        }
        releaseRpt();
        return fit;
    };

    // Fewer lists a page, where the user sets them.
    const int columnsNow = int(typedNumber(txtCols));
    const bool columnsLess = txtCols->isEnabled() && !txtCols->isReadOnly() && columnsNow > 1;
    const TrialPage page{now, s.headerHeight, s.footerHeight, 0, {}};
    const ColumnsOn columnsOn = [this](const QString &paper, int index) { return columnsOnPaper(paper, index); };
    const int columnsTurned = columnsOnPaper(cmbZhiZhangType->currentText(), now.landscape ? 0 : 1);
    const std::vector<Offer> all =
        offers(page, columnsNow, columnsLess, columnsTurned, largestPaper(cmbZhiZhangType, page, columnsOn, true),
               largestPaper(cmbZhiZhangType, page, columnsOn, false));

    const Mends alone = mendsAlone(all, fits);
    if (!alone.phrases.isEmpty())
        return fellBack + mendedRefusal(refusal, alone.phrases, false, {}, sideOf(alone.sides));

    // Together: on the same paper turned, then on the widest and the
    // highest. What refuses the most generous pages is kept.
    QStringList stillRefused;
    for (const auto &set : setsTogether(all)) {
        if (set.size() < 2)
            continue;
        Mends together;
        for (const Change *c : leastOf(set, fits))
            together.add(c->phrase, c->side);
        if (!together.phrases.isEmpty())
            return fellBack + mendedRefusal(refusal, together.phrases, true, {}, sideOf(together.sides));
        stillRefused << (lastRefusal ? faultText(lastRefusal->fault) : QString());
    }

    // No page holds it: a text that refuses the page as it is and every
    // page tried is named instead of the paper.
    const QString culprit = faultText(refusal.fault);
    const bool sameEverywhere =
        !culprit.isEmpty() && std::all_of(stillRefused.begin(), stillRefused.end(),
                                          [&culprit](const QString &t) { return t == culprit; });
    qCInfo(appLog).noquote() << "no setting of the dialog holds the page:" << QString::fromStdString(refusal.fault)
                             << "tried:" << stillRefused.join(QStringLiteral(" | "));

    // The text may be the program's own caption, which the user cannot
    // shorten: the boxes whose font the user chose are tried in the font
    // the dialog gave them, and at the smaller sizes the font dialog lists.
    std::vector<TextBox> boxes;
    const std::tuple<QPushButton *, QWidget *, RptTextStyle RptSettings::*> fontBoxes[] = {
        {cmdBiaoTou, txtbiaotou, &RptSettings::headerStyle},
        {cmdData, txtData, &RptSettings::dataStyle},
        {cmdTitleFont, txtMaintitle, &RptSettings::titleStyle},
        {cmdFuTitleFont, txtFuTitle, &RptSettings::subTitleStyle},
        {CmdFooter, txtFooter, &RptSettings::footnoteStyle},
    };
    for (const auto &[button, box, style] : fontBoxes) {
        const auto given = m_givenFonts.constFind(box);
        if (!button || button->isHidden() || !button->isEnabled() || given == m_givenFonts.cend())
            continue;
        const CanvasFont &chosen = (s.*style).font;
        TextBox b{button->text().remove(QLatin1Char('&')), style, chosen, *given};
        if (chosen.Name != given->Name || chosen.Size != given->Size || styleChosen(b))
            boxes.push_back(std::move(b));
    }
    bool together = false;
    const QStringList fonts = fontMends(boxes, fits, together);
    if (!fonts.isEmpty())
        return fellBack + fontMendedRefusal(refusal, fonts, together, sameEverywhere ? culprit : QString());

    // Nothing the dialog offers holds it. A report that knows what would
    // says so; else the text is named.
    if (!refusal.unmended.isEmpty())
        return fellBack + refusal.unmended;
    return fellBack + mendedRefusal(refusal, {}, false, sameEverywhere ? culprit : QString());
}
