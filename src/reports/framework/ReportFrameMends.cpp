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

#include <optional>
#include <vector>

namespace {

// The least margins, header and footer tried: what a printer still prints
// to and the page number still sits in.
constexpr float kLeastMargin = 0.5f;
constexpr float kLeastHeaderOrFooter = 0.5f;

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
};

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
    const bool height = refusal.height;
    std::optional<PageRefusal> lastRefusal;

    // One layout of the report on a copy of the settings with the changes
    // made; the page check judges it as it judges every output.
    const auto fits = [&](const std::vector<const Change *> &changes) {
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

    // The other orientation.
    const Change turn{now.landscape ? QStringLiteral("改为纵向打印") : QStringLiteral("改为横向打印"),
                      [](TrialPage &t) {
                          std::swap(t.page.paperWidth, t.page.paperHeight);
                          t.page.landscape = !t.page.landscape;
                          t.page.orientation = t.page.landscape ? 2 : 1;
                      }};

    // The least margins on the side that lacks room.
    const bool marginsLess = height ? (now.topMargin > kLeastMargin || now.bottomMargin > kLeastMargin
                                       || s.headerHeight > kLeastHeaderOrFooter
                                       || s.footerHeight > kLeastHeaderOrFooter)
                                    : (now.leftMargin > kLeastMargin || now.rightMargin > kLeastMargin);
    const Change margins{height ? QStringLiteral("减小上下边距、页眉和页脚的高度") : QStringLiteral("减小左右边距"),
                         [height](TrialPage &t) {
                             RptPage &p = t.page;
                             if (height) {
                                 p.topMargin = std::min(p.topMargin, kLeastMargin);
                                 p.bottomMargin = std::min(p.bottomMargin, kLeastMargin);
                                 t.header = std::min(t.header, kLeastHeaderOrFooter);
                                 t.footer = std::min(t.footer, kLeastHeaderOrFooter);
                             } else {
                                 p.leftMargin = std::min(p.leftMargin, kLeastMargin);
                                 p.rightMargin = std::min(p.rightMargin, kLeastMargin);
                             }
                         }};

    // Fewer lists a page, where the user sets them.
    const int columnsNow = int(typedNumber(txtCols));
    const bool columnsLess = txtCols->isEnabled() && !txtCols->isReadOnly() && columnsNow > 1;
    const Change oneColumn{QStringLiteral("把每页栏数减少到1栏"), [](TrialPage &t) { t.columns = 1; }};

    // The paper the dialog offers that is widest (highest) either way up.
    std::optional<TrialPage> largest;
    for (int i = 0; i < cmbZhiZhangType->count(); ++i) {
        const QString name = cmbZhiZhangType->itemText(i);
        float w = 0, h = 0;
        int orientation = 1;
        bool turned = false;
        const int code = getPaperSize(name, w, h, orientation, turned);
        if (name == QStringLiteral("用户自定义版面") || !(w > 0) || !(h > 0))
            continue;
        for (const bool landscape : {false, true}) {
            const float across = landscape ? h : w, down = landscape ? w : h;
            const float key = height ? down : across, other = height ? across : down;
            if (largest) {
                const RptPage &b = largest->page;
                const float bestKey = height ? b.paperHeight : b.paperWidth;
                const float bestOther = height ? b.paperWidth : b.paperHeight;
                if (key < bestKey || (key == bestKey && other <= bestOther))
                    continue;
            }
            TrialPage t{now, s.headerHeight, s.footerHeight, 0};
            t.page.paperWidth = across;
            t.page.paperHeight = down;
            t.page.landscape = landscape;
            t.page.orientation = landscape ? 2 : 1;
            t.page.paperCode = code;
            // Dialogs whose columns follow the paper set them as it is chosen.
            if (start.columnsFollowPaper)
                t.columns = paperColumns(name);
            largest = t;
        }
    }
    const bool paperLarger =
        largest && (height ? largest->page.paperHeight > now.paperHeight : largest->page.paperWidth > now.paperWidth);
    const Change paper{height ? QStringLiteral("改用更高的纸张") : QStringLiteral("改用更宽的纸张"),
                       [&largest](TrialPage &t) {
                           const int columns = t.columns;
                           t.page = largest->page;
                           if (largest->columns > 0)
                               t.columns = largest->columns;
                           else
                               t.columns = columns;
                       }};

    // Each alone, in the order a user tries them.
    QStringList mends;
    if (fits({&turn}))
        mends << turn.phrase;
    if (marginsLess && fits({&margins}))
        mends << margins.phrase;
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
    }
    if (paperLarger && fits({&paper}))
        mends << paper.phrase;
    if (!mends.isEmpty())
        return mendedRefusal(refusal, mends, false, {});

    // Together: on the same paper turned, then on the largest; each change
    // kept only where the others do not fit without it.
    const auto together = [&](std::vector<const Change *> changes) {
        if (changes.size() < 2 || !fits(changes))
            return QStringList();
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
        for (const Change *c : changes)
            phrases << c->phrase;
        return phrases;
    };
    std::vector<const Change *> onThisPaper{&turn}, onLargest;
    if (paperLarger)
        onLargest.push_back(&paper);
    for (auto *set : {&onThisPaper, &onLargest}) {
        if (marginsLess)
            set->push_back(&margins);
        if (columnsLess)
            set->push_back(&oneColumn);
    }
    for (const auto &set : {onThisPaper, onLargest}) {
        const QStringList both = together(set);
        if (!both.isEmpty())
            return mendedRefusal(refusal, both, true, {});
    }

    // Nothing the dialog offers holds it: a text no page holds is named,
    // as the most generous page tried found it.
    QString culprit = lastRefusal ? faultText(lastRefusal->fault) : QString();
    if (culprit.isEmpty())
        culprit = faultText(refusal.fault);
    qCInfo(appLog).noquote() << "no setting of the dialog holds the page:"
                             << QString::fromStdString(lastRefusal ? lastRefusal->fault : refusal.fault);
    return mendedRefusal(refusal, {}, false, culprit);
}
