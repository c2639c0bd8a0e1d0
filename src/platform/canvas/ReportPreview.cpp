/*
 * Shows laid-out pages in a modal dialog where the user can page, zoom and print. Apart from
 * printing, the toolbar's slots change the current page, the page history, the zoom or the
 * single/multi mode and then go through refresh(), the one place that passes this state to the
 * page view and the toolbar. The view paints from images it renders when first needed and keeps
 * until the zoom changes or the cache is full. The view and toolbar must exist before the first
 * refresh().
 */
#include "ReportPreview.h"

#include "CanvasPainter.h"
#include "CanvasPrinting.h"
#include "ReportCanvas.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Must stay in ascending order: zoomIn() and zoomOut() search it in sequence, and refresh() takes
// its first and last entries as the limits of the two buttons.
const double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr int kGap = 16; // pixels around and between pages
constexpr int kMultiColumns = 2;
constexpr int kMultiPages = 4;

} // namespace

// The pages on screen, drawn from images made once per page and zoom.
class PreviewPageView : public QWidget {
public:
    PreviewPageView(const CanvasPages &pages, QWidget *parent) : QWidget(parent), m_pages(pages)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x8c, 0x8c, 0x8c));
        setPalette(p);
    }

    // Lays out count pages from the 0-based index first and sizes the widget to fit them, which
    // gives the scroll area its range. The count must be at least 1, as the column count divides.
    // Three pages give 2 columns and (3 + 2 - 1) / 2 = 2 rows. Images are kept by page index
    // alone, so a new zoom has to drop them.
    void show(int first, int count, double zoom)
    {
        if (zoom != m_zoom)
            m_images.clear();
        m_first = first;
        m_count = count;
        m_zoom = zoom;
        const QSize page = pageSize();
        const int cols = std::min(count, kMultiColumns);
        const int rows = (count + cols - 1) / cols;
        resize(kGap + cols * (page.width() + kGap), kGap + rows * (page.height() + kGap));
        // A resize to the same size triggers no repaint, yet the pages shown may have changed.
        update();
    }

    QSize pageSize() const
    {
        // Twips to pixels: at 96 dpi and zoom 1.0 an A4 width of 11906 twips becomes 11906 * 96 /
        // 1440, rounded to 794.
        const double px = m_zoom * logicalDpiX() / TwipsPerInch;
        return QSize(std::max(1, int(std::lround(m_pages.pageSize.width() * px))),
                     std::max(1, int(std::lround(m_pages.pageSize.height() * px))));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QSize size = pageSize();
        const int cols = std::min(m_count, kMultiColumns);
        for (int i = 0; i < m_count; ++i) {
            const int index = m_first + i;
            // Reached when the report has no pages, since the count passed in is never below 1.
            if (index >= m_pages.count())
                break;
            const QRect r(kGap + (i % cols) * (size.width() + kGap), kGap + (i / cols) * (size.height() + kGap),
                          size.width(), size.height());
            // Skipping pages outside the exposed area also spares rendering them until they are
            // scrolled into view.
            if (!r.intersects(event->rect()))
                continue;
            painter.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
            painter.drawImage(r, image(index));
        }
    }

private:
    QImage image(int index)
    {
        auto it = m_images.constFind(index);
        if (it != m_images.constEnd())
            return it.value();
        // Bounds the memory: the check comes before the insert, so at most nine images are held,
        // and then all are dropped together.
        if (m_images.size() > 8)
            m_images.clear();
        const double ratio = devicePixelRatioF();
        // Rendered in device pixels so that text stays sharp on a scaled screen: zoom 1.5 at 96
        // dpi with a ratio of 2 asks for 288 dpi.
        QImage img = renderCanvasPage(m_pages, index, m_zoom * logicalDpiX() * ratio);
        img.setDevicePixelRatio(ratio);
        m_images.insert(index, img);
        return img;
    }

    // A reference, so the pages must be there whenever the view measures or paints.
    const CanvasPages &m_pages;
    QHash<int, QImage> m_images;
    int m_first = 0;
    int m_count = 1;
    double m_zoom = 1.0;
};

ReportPreview::ReportPreview(const CanvasPages &pages, const PreviewToolbar &tools, QWidget *parent)
    : QDialog(parent), m_pages(pages)
{
    setWindowTitle(m_pages.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(this);
    layout->addWidget(m_toolbar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Given the dialog's own copy, not the constructor's argument, so the view does not depend on
    // the caller's pages.
    m_view = new PreviewPageView(m_pages, m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    buildToolbar(tools);

    // Within the screen, title bar and frame included, so that the page box
    // and the scroll bars show on a small screen too.
    QSize size(1100, 860);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Each side is limited on its own: an available area of 1366 x 768 gives 1100 x 720,
        // placed 133 pixels from its left edge.
        size = size.boundedTo(avail.size() - QSize(16, 48));
        move(avail.left() + (avail.width() - size.width()) / 2, avail.top());
    }
    resize(size);
    refresh();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolbar(const PreviewToolbar &tools)
{
    QStyle *st = style();
    auto icon = [st](PreviewToolId id) -> QIcon {
        switch (id) {
        case PreviewToolId::Print: return QIcon::fromTheme(QStringLiteral("document-print"));
        case PreviewToolId::SinglePage: return st->standardIcon(QStyle::SP_FileIcon);
        case PreviewToolId::MultiPage: return st->standardIcon(QStyle::SP_FileDialogListView);
        case PreviewToolId::ZoomOut: return QIcon::fromTheme(QStringLiteral("zoom-out"));
        case PreviewToolId::ZoomIn: return QIcon::fromTheme(QStringLiteral("zoom-in"));
        case PreviewToolId::PreviousPage: return st->standardIcon(QStyle::SP_ArrowLeft);
        case PreviewToolId::NextPage: return st->standardIcon(QStyle::SP_ArrowRight);
        case PreviewToolId::Back: return st->standardIcon(QStyle::SP_ArrowBack);
        case PreviewToolId::Forward: return st->standardIcon(QStyle::SP_ArrowForward);
        default: return QIcon();
        }
    };
    // A null slot marks a tool without a button here; the loop below then skips it.
    auto slotFor = [this](PreviewToolId id) -> void (ReportPreview::*)() {
        switch (id) {
        case PreviewToolId::Print: return &ReportPreview::print;
        case PreviewToolId::SinglePage: return &ReportPreview::showSinglePage;
        case PreviewToolId::MultiPage: return &ReportPreview::showMultiPage;
        case PreviewToolId::ZoomOut: return &ReportPreview::zoomOut;
        case PreviewToolId::ZoomIn: return &ReportPreview::zoomIn;
        case PreviewToolId::PreviousPage: return &ReportPreview::previousPage;
        case PreviewToolId::NextPage: return &ReportPreview::nextPage;
        case PreviewToolId::Back: return &ReportPreview::back;
        case PreviewToolId::Forward: return &ReportPreview::forward;
        default: return nullptr;
        }
    };

    auto shortcut = [](PreviewToolId id) -> QKeySequence {
        switch (id) {
        case PreviewToolId::Print: return QKeySequence::Print;
        case PreviewToolId::ZoomOut: return QKeySequence::ZoomOut;
        case PreviewToolId::ZoomIn: return QKeySequence::ZoomIn;
        case PreviewToolId::PreviousPage: return QKeySequence(Qt::Key_PageUp);
        case PreviewToolId::NextPage: return QKeySequence(Qt::Key_PageDown);
        case PreviewToolId::Back: return QKeySequence::Back;
        case PreviewToolId::Forward: return QKeySequence::Forward;
        default: return QKeySequence();
        }
    };

    // A separator is only noted here and added just before the next tool that really appears. So
    // none stands at the start or the end, and two visible ones with nothing between them become
    // one.
    bool pendingSeparator = false;
    for (int pos = 0; pos < PreviewToolbar::Count; ++pos) {
        if (PreviewToolbar::isSeparator(pos)) {
            pendingSeparator = tools.Tools(pos).Visible && !m_toolbar->actions().isEmpty();
            continue;
        }
        const PreviewTool &tool = tools.Tools(pos);
        const auto id = PreviewToolId(pos);
        if (!tool.Visible)
            continue;
        QAction *action = nullptr;
        if (id == PreviewToolId::Zoom) {
            m_zoomBox = new QComboBox(m_toolbar);
            m_zoomBox->setEditable(true);
            for (double z : kZoomSteps)
                m_zoomBox->addItem(QStringLiteral("%1%").arg(int(std::lround(z * 100))), z);
            m_zoomBox->setToolTip(tool.ToolTipText);
            m_zoomBox->setEnabled(tool.Enabled);
            connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
            connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
                // Runs on Enter and on loss of focus. "150%" becomes 1.5; text that is no number,
                // or is not above zero, sets the present zoom again, which makes refresh() restore
                // the box.
                QString t = m_zoomBox->currentText();
                t.remove(QLatin1Char('%'));
                bool ok = false;
                const double percent = t.trimmed().toDouble(&ok);
                setZoom(ok && percent > 0 ? percent / 100 : m_zoom);
            });
            if (pendingSeparator)
                m_toolbar->addSeparator();
            action = m_toolbar->addWidget(m_zoomBox);
        } else if (id == PreviewToolId::PageBox) {
            m_pageBox = new QSpinBox(m_toolbar);
            // The upper limit stays at 1 for an empty report, to match m_current, which is never
            // below 1.
            m_pageBox->setRange(1, std::max(1, m_pages.count()));
            m_pageBox->setSuffix(QStringLiteral(" / %1").arg(m_pages.count()));
            // Without this, typing 12 would first jump to page 1 and leave it in the history.
            m_pageBox->setKeyboardTracking(false);
            m_pageBox->setToolTip(tool.ToolTipText);
            m_pageBox->setEnabled(tool.Enabled);
            connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
                if (page != m_current)
                    goToPage(page);
            });
            if (pendingSeparator)
                m_toolbar->addSeparator();
            action = m_toolbar->addWidget(m_pageBox);
        } else {
            const auto slot = slotFor(id);
            if (!slot)
                continue; // a tool this preview does not offer
            if (pendingSeparator)
                m_toolbar->addSeparator();
            // The text matters even for icon buttons: when the icon is null, the button shows only
            // text.
            action = m_toolbar->addAction(icon(id), tool.Caption.isEmpty() ? tool.ToolTipText : tool.Caption);
            action->setToolTip(tool.ToolTipText);
            action->setEnabled(tool.Enabled);
            connect(action, &QAction::triggered, this, slot);
            if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action))) {
                button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                           : tool.Caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                                    : Qt::ToolButtonTextBesideIcon);
            }
            // A click toggles a checkable action by itself, even off when its mode is already on;
            // the refresh() at the end of the slot puts both marks right again.
            if (id == PreviewToolId::SinglePage || id == PreviewToolId::MultiPage)
                action->setCheckable(true);
            const QKeySequence key = shortcut(id);
            if (!key.isEmpty())
                action->setShortcut(key);
        }
        pendingSeparator = false;
        // Keyed by toolbar position, which is also the tool's PreviewToolId value; action() relies
        // on that.
        m_actions.insert(pos, action);
    }
}

QAction *ReportPreview::action(PreviewToolId id) const
{
    return m_actions.value(int(id), nullptr);
}

// Changes the page without touching the history, so back() and forward() can use it after moving
// the entries themselves.
void ReportPreview::showPage(int page)
{
    m_current = std::clamp(page, 1, std::max(1, m_pages.count()));
    refresh();
}

void ReportPreview::goToPage(int page)
{
    // Clamped before the comparison, so asking for page 9 on the last page 5 adds no history
    // entry; refresh() just puts the page box right.
    page = std::clamp(page, 1, std::max(1, m_pages.count()));
    if (page == m_current) {
        refresh();
        return;
    }
    // Works like a browser's history: going from 1 to 3 to 5 leaves 1 and 3 in m_back. back() then
    // shows 3 and moves 5 to m_forward, and a fresh jump from there discards the 5.
    m_back.push_back(m_current);
    m_forward.clear();
    showPage(page);
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    // NaN would pass through std::clamp unchanged and spoil the page sizes.
    if (!std::isfinite(zoom))
        return;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void ReportPreview::refresh()
{
    // Multi mode shows what is left from the current page on: page 9 of 10 gives 2 pages. An empty
    // report gives 0, which the next line raises to 1.
    const int count = m_multi ? std::min(kMultiPages, m_pages.count() - m_current + 1) : 1;
    m_view->show(m_current - 1, std::max(1, count), m_zoom);
    if (m_pageBox) {
        // Keeps the box from reporting this update as a page chosen by the user.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_current);
    }
    if (m_zoomBox) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(int(std::lround(m_zoom * 100))));
    }
    auto enable = [this](PreviewToolId id, bool on) {
        if (QAction *a = action(id))
            a->setEnabled(on);
    };
    enable(PreviewToolId::PreviousPage, m_current > 1);
    enable(PreviewToolId::NextPage, m_current < m_pages.count());
    enable(PreviewToolId::Back, !m_back.empty());
    enable(PreviewToolId::Forward, !m_forward.empty());
    // The small tolerance keeps a zoom that differs from a step only by rounding from counting as
    // above or below it.
    enable(PreviewToolId::ZoomOut, m_zoom > kZoomSteps[0] + 1e-9);
    enable(PreviewToolId::ZoomIn, m_zoom < std::end(kZoomSteps)[-1] - 1e-9);
    if (QAction *a = action(PreviewToolId::SinglePage))
        a->setChecked(!m_multi);
    if (QAction *a = action(PreviewToolId::MultiPage))
        a->setChecked(m_multi);
}

void ReportPreview::print()
{
    printWithDialog(m_pages, this, m_current);
}

void ReportPreview::showSinglePage()
{
    m_multi = false;
    refresh();
}

void ReportPreview::showMultiPage()
{
    m_multi = true;
    refresh();
}

void ReportPreview::zoomOut()
{
    // Ends with the largest step below the present zoom, so a typed 110% goes down to 100%, while
    // zoomIn() would take it up to 125%.
    double next = kZoomSteps[0];
    for (double z : kZoomSteps) {
        if (z < m_zoom - 1e-9)
            next = z;
    }
    setZoom(next);
}

void ReportPreview::zoomIn()
{
    for (double z : kZoomSteps) {
        if (z > m_zoom + 1e-9) {
            setZoom(z);
            return;
        }
    }
}

void ReportPreview::previousPage()
{
    if (m_current > 1)
        goToPage(m_current - 1);
}

void ReportPreview::nextPage()
{
    // Moves by a single page in multi mode too, so the pages shown overlap with those before.
    if (m_current < m_pages.count())
        goToPage(m_current + 1);
}

void ReportPreview::back()
{
    if (m_back.empty())
        return;
    m_forward.push_back(m_current);
    const int page = m_back.back();
    m_back.pop_back();
    showPage(page);
}

void ReportPreview::forward()
{
    if (m_forward.empty())
        return;
    m_back.push_back(m_current);
    const int page = m_forward.back();
    m_forward.pop_back();
    showPage(page);
}

int showPreview(ReportCanvas &canvas, QWidget *parent)
{
    // The pages its output checked, when they were laid out for that: the
    // preview shows and prints what was judged, as the files write it.
    if (canvas.pageCount() == 0)
        canvas.run();
    // The dialog copies the pages. Controls changed after the canvas was last laid out do not show
    // here unless the caller runs it again first.
    ReportPreview preview(canvas.pages(), canvas.Toolbar, parent);
    return preview.exec();
}
