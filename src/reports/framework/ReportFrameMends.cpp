// What a refused page tells the user: which of the dialog's own settings
// would make the report fit.
#include "ReportDialogFrame.h"

#include "ReportPage.h"
#include "ReportRun.h"
#include "platform/canvas/PaperTable.h"
#include "platform/canvas/ReportCanvas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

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

// The settings of a trial page: its printable area keeps back from the
// space between its margins what the dialog's own page keeps back (the
// space beside the table, the canvas's own sections).
RptSettings onTrialPage(const RptSettings &s, const TrialPage &t)
{
    const RptPage &p = s.page;
    const double keptWide = (double(p.paperWidth) - p.leftMargin - p.rightMargin) * TwipsPerCm - s.printWidth;
    const double keptHigh =
        (double(p.paperHeight) - p.topMargin - p.bottomMargin - s.headerHeight - s.footerHeight) * TwipsPerCm
        - s.printHeight;
    RptSettings tried = s;
    const RptPage &q = t.page;
    tried.page = q;
    tried.headerHeight = t.header;
    tried.footerHeight = t.footer;
    tried.printWidth = float((double(q.paperWidth) - q.leftMargin - q.rightMargin) * TwipsPerCm - keptWide);
    tried.printHeight =
        float((double(q.paperHeight) - q.topMargin - q.bottomMargin - t.header - t.footer) * TwipsPerCm - keptHigh);
    return tried;
}

} // namespace

QString ReportDialogFrame::pageRefusalText(const PageRefusal &refusal, const RptSettings &s)
{
    const RptPage &now = s.page;
    std::optional<PageRefusal> lastRefusal;

    // One layout of the report on a copy of the settings with the changes
    // made; the page check judges it as it judges every output.
    const auto fits = [&](const std::vector<const Change *> &changes) {
        lastRefusal.reset();
        TrialPage t{now, s.headerHeight, s.footerHeight, 0};
        for (const Change *c : changes)
            c->apply(t);
        const RptSettings tried = onTrialPage(s, t);
        if (!(tried.printWidth > 0) || !(tried.printHeight > 0))
            return false;
        const ColumnsTried columns(txtCols, t.columns);
        releaseRpt();
        bool fit = false;
        try {
            layoutReport(rpt(), m_job, tried, Progress{});
            fit = true;
        } catch (const PageRefusal &e) {
            lastRefusal = e;
        } catch (const std::exception &e) {
            logPassed(e, "a page tried for a refused report could not be laid out");
        }
        releaseRpt();
        return fit;
    };

    // The other orientation. Which way the page check found the page short
    // does not say what mends it (a rule through a text may come of margins
    // that squeeze the columns), so every setting is tried either way.
    // Turned, the page gains one way what it loses the other: where that
    // mends it, the way it gains was short.
    const PageSide turnGains = now.paperHeight > now.paperWidth   ? PageSide::Across
                               : now.paperHeight < now.paperWidth ? PageSide::Upright
                                                                  : PageSide::Either;
    const Change turn{now.landscape ? QStringLiteral("改为纵向打印") : QStringLiteral("改为横向打印"),
                      [](TrialPage &t) {
                          std::swap(t.page.paperWidth, t.page.paperHeight);
                          t.page.landscape = !t.page.landscape;
                          t.page.orientation = t.page.landscape ? 2 : 1;
                      },
                      turnGains};

    // The least margins, beside and above and below.
    const Change sides{QStringLiteral("减小左右边距"), [](TrialPage &t) {
                           t.page.leftMargin = std::min(t.page.leftMargin, kLeastMargin);
                           t.page.rightMargin = std::min(t.page.rightMargin, kLeastMargin);
                       },
                       PageSide::Across};
    const bool sidesLess = now.leftMargin > kLeastMargin || now.rightMargin > kLeastMargin;
    const Change topAndBottom{QStringLiteral("减小上下边距"), [](TrialPage &t) {
                                  t.page.topMargin = std::min(t.page.topMargin, kLeastMargin);
                                  t.page.bottomMargin = std::min(t.page.bottomMargin, kLeastMargin);
                              },
                              PageSide::Upright};
    const bool topAndBottomLess = now.topMargin > kLeastMargin || now.bottomMargin > kLeastMargin;
    const Change headerAndFooter{QStringLiteral("减小页眉和页脚的高度"), [](TrialPage &t) {
                                     t.header = std::min(t.header, kDesignHeaderOrFooter);
                                     t.footer = std::min(t.footer, kDesignHeaderOrFooter);
                                 },
                                 PageSide::Upright};
    const bool headerAndFooterLess = s.headerHeight > kDesignHeaderOrFooter || s.footerHeight > kDesignHeaderOrFooter;

    // Fewer lists a page, where the user sets them.
    const int columnsNow = int(typedNumber(txtCols));
    const bool columnsLess = txtCols->isEnabled() && !txtCols->isReadOnly() && columnsNow > 1;
    const Change oneColumn{QStringLiteral("把每页栏数减少到1栏"), [](TrialPage &t) { t.columns = 1; },
                           PageSide::Across};

    // The papers the dialog offers that are widest and highest, either way
    // up, as choosing them sets the page.
    const auto largestPaper = [&](bool across) {
        std::optional<TrialPage> best;
        for (int i = 0; i < cmbZhiZhangType->count(); ++i) {
            const QString name = cmbZhiZhangType->itemText(i);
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
                TrialPage t{now, s.headerHeight, s.footerHeight, 0};
                t.page.paperWidth = wide;
                t.page.paperHeight = high;
                t.page.landscape = landscape;
                t.page.orientation = landscape ? 2 : 1;
                t.page.paperCode = code;
                // Dialogs whose columns follow the paper set them as it is chosen.
                if (start.columnsFollowPaper)
                    t.columns = paperColumns(name);
                best = t;
            }
        }
        if (best && (across ? best->page.paperWidth <= now.paperWidth : best->page.paperHeight <= now.paperHeight))
            best.reset();
        return best;
    };
    const std::optional<TrialPage> widest = largestPaper(true), highest = largestPaper(false);
    const auto onPaper = [](const TrialPage &paper) {
        return [paper](TrialPage &t) {
            const int columns = t.columns;
            t.page = paper.page;
            t.columns = paper.columns > 0 ? paper.columns : columns;
        };
    };
    const Change wider{QStringLiteral("改用更宽的纸张"), widest ? onPaper(*widest) : std::function<void(TrialPage &)>(),
                       PageSide::Across};
    const Change higher{QStringLiteral("改用更高的纸张"),
                        highest ? onPaper(*highest) : std::function<void(TrialPage &)>(), PageSide::Upright};

    // Each alone, in the order a user tries them.
    QStringList mends;
    std::vector<PageSide> mendSides;
    const auto mend = [&](const Change &c) {
        mends << c.phrase;
        mendSides.push_back(c.side);
    };
    if (fits({&turn}))
        mend(turn);
    if (sidesLess && fits({&sides}))
        mend(sides);
    if (topAndBottomLess && fits({&topAndBottom}))
        mend(topAndBottom);
    if (headerAndFooterLess && fits({&headerAndFooter}))
        mend(headerAndFooter);
    if (columnsLess && fits({&oneColumn})) {
        // The most lists a page that still fit.
        int fitting = 1, above = columnsNow - 1;
        while (fitting < above) {
            const int mid = (fitting + above + 1) / 2;
            const Change some{{}, [mid](TrialPage &t) { t.columns = mid; }};
            if (fits({&some}))
                fitting = mid;
            else
                above = mid - 1;
        }
        mends << QStringLiteral("把每页栏数减少到%1栏").arg(fitting);
        mendSides.push_back(PageSide::Across);
    }
    const bool widerFits = widest && fits({&wider});
    const bool higherFits = highest && fits({&higher});
    if (widerFits && higherFits) {
        mends << QStringLiteral("改用更大的纸张");
        mendSides.push_back(PageSide::Either);
    } else if (widerFits) {
        mend(wider);
    } else if (higherFits) {
        mend(higher);
    }
    if (!mends.isEmpty())
        return mendedRefusal(refusal, mends, false, {}, sideOf(mendSides));

    // Together: on the same paper turned, then on the widest and the
    // highest; each change kept only where the others do not fit without
    // it. What refuses the most generous pages is kept.
    QStringList stillRefused;
    PageSide togetherSide = PageSide::Either;
    const auto together = [&](std::vector<const Change *> changes) {
        if (changes.size() < 2)
            return QStringList();
        if (!fits(changes)) {
            stillRefused << (lastRefusal ? faultText(lastRefusal->fault) : QString());
            return QStringList();
        }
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
        QStringList phrases;
        std::vector<PageSide> ways;
        for (const Change *c : changes) {
            phrases << c->phrase;
            ways.push_back(c->side);
        }
        togetherSide = sideOf(ways);
        return phrases;
    };
    std::vector<std::vector<const Change *>> sets{{&turn}};
    if (widest)
        sets.push_back({&wider});
    if (highest)
        sets.push_back({&higher});
    for (auto &set : sets) {
        if (sidesLess)
            set.push_back(&sides);
        if (topAndBottomLess)
            set.push_back(&topAndBottom);
        if (headerAndFooterLess)
            set.push_back(&headerAndFooter);
        if (columnsLess)
            set.push_back(&oneColumn);
    }
    for (const auto &set : sets) {
        const QStringList all = together(set);
        if (!all.isEmpty())
            return mendedRefusal(refusal, all, true, {}, togetherSide);
    }

    // Nothing the dialog offers holds it. A report that knows what would
    // says so; else a text that refuses the page as it is and every page
    // tried is named instead of the paper.
    if (!refusal.unmended.isEmpty())
        return refusal.unmended;
    const QString culprit = faultText(refusal.fault);
    const bool sameEverywhere =
        !culprit.isEmpty() && std::all_of(stillRefused.begin(), stillRefused.end(),
                                          [&culprit](const QString &t) { return t == culprit; });
    qCInfo(appLog).noquote() << "no setting of the dialog holds the page:" << QString::fromStdString(refusal.fault)
                             << "tried:" << stillRefused.join(QStringLiteral(" | "));
    return mendedRefusal(refusal, {}, false, sameEverywhere ? culprit : QString());
}
