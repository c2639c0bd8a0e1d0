#include "SkinWindows.h"
#include "MenuTable.h"
#include "frmmain.h"

#include "platform/ui/Messages.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>

#include <exception>

namespace {

// The least size a window can be given: what its layout needs, or its
// size when nothing lays it out.
QSize leastSize(const QWidget *window)
{
    QSize size = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (!window->layout())
        size = size.expandedTo(window->size());
    return size;
}

bool fits(const QSize &size, const QSize &area)
{
    return size.width() <= area.width() && size.height() <= area.height();
}

QString tooLarge(const QString &window, const QSize &size)
{
    return QStringLiteral("%1至少有%2×%3像素").arg(window).arg(size.width()).arg(size.height());
}

// Every message and dialog of the seam declined while the windows are
// opened: nothing is asked, chosen or written.
class Declined {
public:
    Declined() : m_previous(uiHandlers())
    {
        UiHandlers h;
        h.message = [](const Message &m) {
            switch (m.buttons) {
            case MsgButtons::Ok: return MsgResult::Ok;
            case MsgButtons::YesNo: return MsgResult::No;
            default: return MsgResult::Cancel;
            }
        };
        h.input = [](const QString &, const QString &, QString &) { return false; };
        h.password = h.input;
        h.file = [](const FileRequest &) { return QString(); };
        h.fileWithFilter = [](const FileRequest &, int &) { return QString(); };
        h.folder = [](const FolderRequest &) { return QString(); };
        h.font = [](const FontChoice &) { return std::optional<FontChoice>(); };
        h.color = [](const QColor &) { return std::optional<QColor>(); };
        h.showFile = [](const QString &) { return false; };
        h.showPage = [](const QString &) { return false; };
        installUiHandlers(h);
    }
    ~Declined() { installUiHandlers(m_previous); }
    Declined(const Declined &) = delete;
    Declined &operator=(const Declined &) = delete;

private:
    UiHandlers m_previous;
};

// Takes each window a command shows before it reaches the screen, measures
// it and leaves it.
class Catcher : public QObject {
public:
    explicit Catcher(const QSize &area) : m_area(area) { qApp->installEventFilter(this); }
    ~Catcher() override { qApp->removeEventFilter(this); }

    bool found = false; // a window that does not fit
    QString caption;
    QSize size;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(object);
        if (!window->isWindow() || window == frmmain::instance()
            || (window->windowType() != Qt::Dialog && window->windowType() != Qt::Window))
            return false;
        // The Show event comes before the window is put on the screen.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        if (!found) {
            const QSize least = leastSize(window);
            if (!fits(least, m_area)) {
                found = true;
                caption = window->windowTitle();
                size = least;
            }
        }
        QPointer<QWidget> left(window);
        QMetaObject::invokeMethod(
            window,
            [left] {
                if (!left)
                    return;
                if (auto *dialog = qobject_cast<QDialog *>(left.data())) {
                    dialog->reject();
                    // One that asks before it goes is declined, and stays:
                    // its loop must end all the same.
                    if (left && dialog->isVisible())
                        dialog->QDialog::done(QDialog::Rejected);
                } else {
                    left->close();
                }
                // A window kept for later shows next time.
                if (left)
                    left->setAttribute(Qt::WA_DontShowOnScreen, false);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QSize m_area;
};

} // namespace

QString windowsOffScreen(const QSize &area, bool dialogsToo)
{
    if (frmmain *main = frmmain::instance()) {
        const QSize least = leastSize(main);
        if (!fits(least, area))
            return tooLarge(QStringLiteral("主窗口"), least);
    }
    if (!dialogsToo)
        return {};
    const Declined declined;
    Catcher catcher(area);
    for (const QString &item : windowItems()) {
        try {
            runCommand(item);
        } catch (const std::exception &) {
            // A command that fails to open shows no window to measure.
        }
        QApplication::sendPostedEvents();
        if (catcher.found) {
            QString caption = catcher.caption;
            if (caption.isEmpty())
                if (const MenuItemDef *def = findMenuItem(item))
                    caption = def->caption;
            return tooLarge(QStringLiteral("“%1”窗口").arg(caption), catcher.size);
        }
    }
    return {};
}
