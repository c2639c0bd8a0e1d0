#include "SkinWindows.h"
#include "MenuTable.h"
#include "frmmain.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "db/ScoreSchema.h"
#include "platform/ui/Messages.h"
#include "shell/CommandRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <exception>
#include <memory>

// The program's key, for the stand-in the skin check has just built.
class SkinStandIn {
public:
    static ProgramKey key() { return ProgramKey(); }
};

namespace {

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

// The database the dialogs read while they are measured: a new file of the
// program's, made once a run, given the tables and columns the school's
// file has beyond it (added subjects, user-defined tables), so that a
// dialog's reading finds what it names. What a dialog lists of a school
// does not set its least size; reading it took seconds on a large school.
class StandIn {
public:
    // Null when it cannot be made: the dialogs then read the school's file.
    static Database *forSchool(const Database &school)
    {
        static std::unique_ptr<StandIn> made;
        static bool failed = false;
        if (!made && !failed) {
            try {
                made = std::make_unique<StandIn>();
            } catch (const std::exception &) {
                failed = true;
            }
        }
        if (!made)
            return nullptr;
        made->follow(school);
        return &made->m_db;
    }

    StandIn()
    {
        if (!m_dir.isValid())
            throw DbError(m_dir.errorString());
        const QString path = m_dir.filePath(QStringLiteral("standin.mdb"));
        CreateDB().CreateDatabase(path, false, false, QString());
        m_db.open(path, SkinStandIn::key());
    }

private:
    // The school's schema only: no row of it is read.
    void follow(const Database &school)
    {
        if (!school.isOpen())
            return;
        for (const QString &table : school.tables()) {
            try {
                if (!m_db.hasTable(table)) {
                    m_db.createTable(school.tableDef(table));
                    continue;
                }
                for (const FieldDef &field : school.columns(table))
                    if (!m_db.hasColumn(table, field.name))
                        m_db.addColumn(table, field);
            } catch (const DbError &) {
                // A dialog that reads what could not be made opens no window.
            }
        }
    }

    QTemporaryDir m_dir;
    Database m_db; // closed before its folder goes
};

// gDB is the stand-in while it lives.
class ReadingStandIn {
public:
    explicit ReadingStandIn(Database *standIn) : m_standIn(standIn)
    {
        if (m_standIn)
            gDB.swap(*m_standIn);
    }
    ~ReadingStandIn()
    {
        if (m_standIn)
            gDB.swap(*m_standIn);
    }
    ReadingStandIn(const ReadingStandIn &) = delete;
    ReadingStandIn &operator=(const ReadingStandIn &) = delete;

private:
    Database *m_standIn;
};

// The main window's grids are not painted while the windows are measured:
// they read the school's rows as they paint. Their paints wait until after.
class GridsUnpainted : public QObject {
public:
    GridsUnpainted()
    {
        if (frmmain *main = frmmain::instance())
            for (QAbstractItemView *view : main->findChildren<QAbstractItemView *>()) {
                m_viewports << view->viewport();
                view->viewport()->installEventFilter(this);
            }
    }
    ~GridsUnpainted() override
    {
        for (const QPointer<QWidget> &viewport : m_viewports)
            if (viewport) {
                viewport->removeEventFilter(this);
                viewport->update();
            }
    }
    GridsUnpainted(const GridsUnpainted &) = delete;
    GridsUnpainted &operator=(const GridsUnpainted &) = delete;

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }

private:
    QList<QPointer<QWidget>> m_viewports;
};

// A layout and the layouts inside it forget the sizes they computed.
void forgetSizes(QLayout *layout)
{
    layout->invalidate();
    for (int i = 0; QLayoutItem *item = layout->itemAt(i); ++i)
        if (QLayout *inner = item->layout())
            forgetSizes(inner);
}

// Gives window the style sheet and lays it out afresh: what its layouts
// computed under the plain look as it showed (on the hidden pages of a tab
// too, whose layouts wait until they show) is computed again.
void restyle(QWidget *window, const QString &sheet)
{
    window->setStyleSheet(window->styleSheet().isEmpty() ? sheet : sheet + QLatin1Char('\n') + window->styleSheet());
    window->ensurePolished();
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        widget->updateGeometry();
        if (QLayout *layout = widget->layout())
            forgetSizes(layout);
    }
    if (QLayout *layout = window->layout()) {
        forgetSizes(layout);
        layout->activate();
    }
}

// The main window at the place shown, built again unseen, under sheet.
QSize unseenMainWindow(const frmmain &shown, Database *standIn, const QString &sheet)
{
    const ReadingStandIn reading(standIn);
    const std::unique_ptr<frmmain> copy = shown.unseenCopy();
    restyle(copy.get(), sheet);
    return windowLeastSize(copy.get());
}

// Takes each window a command shows before it reaches the screen, gives it
// the skin on trial, measures it and leaves it.
class Catcher : public QObject {
public:
    Catcher(const QSize &area, const QSize &decoration, const QString &sheet, const QWidget *progress)
        : m_area(area), m_decoration(decoration), m_sheet(sheet), m_progress(progress)
    {
        qApp->installEventFilter(this);
    }
    ~Catcher() override
    {
        qApp->removeEventFilter(this);
        // A window kept for later shows its own look again.
        for (const Given &given : m_given)
            if (given.window)
                given.window->setStyleSheet(given.before);
    }

    int shown = 0;      // windows caught
    bool found = false; // a window that does not fit
    QString caption;
    QSize size;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(object);
        if (!window->isWindow() || window == frmmain::instance() || window == m_progress
            || (window->windowType() != Qt::Dialog && window->windowType() != Qt::Window))
            return false;
        // The Show event comes before the window is put on the screen.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        ++shown;
        if (!m_sheet.isEmpty() && !givenAbove(window)) {
            m_given.append({window, window->styleSheet()});
            // Its layouts sized it under the plain look as it showed.
            restyle(window, m_sheet);
        }
        if (!found) {
            const QSize frame = windowLeastSize(window) + m_decoration;
            if (!fits(frame, m_area)) {
                found = true;
                caption = window->windowTitle();
                size = frame;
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
    struct Given {
        QPointer<QWidget> window;
        QString before;
    };

    // A window inside one given the skin has it already.
    bool givenAbove(const QWidget *window) const
    {
        for (const QWidget *above = window->parentWidget(); above; above = above->parentWidget())
            for (const Given &given : m_given)
                if (given.window == above)
                    return true;
        return false;
    }

    QSize m_area, m_decoration;
    QString m_sheet;
    const QWidget *m_progress;
    QList<Given> m_given;
};

// Shown only when the check takes long: a skin of many rules makes every
// window slow to build.
constexpr int kProgressAfterMs = 700;

} // namespace

WindowFit windowsOffScreen(const QSize &area, const QSize &decoration, const QString &sheet)
{
    WindowFit out;
    const Declined declined;
    Database *standIn = StandIn::forSchool(gDB);
    if (const frmmain *main = frmmain::instance()) {
        ++out.windows;
        const QSize frame = unseenMainWindow(*main, standIn, sheet) + decoration;
        if (!fits(frame, area)) {
            out.problem = tooLarge(QStringLiteral("主窗口"), frame);
            return out;
        }
    }
    const QStringList items = windowItems();
    QProgressDialog progress(QStringLiteral("正在检查各个窗口在界面皮肤下的大小…"), QString(), 0, int(items.size()),
                             QApplication::activeWindow());
    progress.setWindowTitle(QStringLiteral("界面皮肤"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(kProgressAfterMs);
    progress.setValue(0);

    const GridsUnpainted unpainted;
    Catcher catcher(area, decoration, sheet, &progress);
    const auto run = [&](const QString &item) {
        try {
            runCommand(item);
        } catch (const std::exception &) {
            // A command that fails to open shows no window to measure.
        }
        QApplication::sendPostedEvents();
    };
    for (const QString &item : items) {
        const int before = catcher.shown;
        {
            const ReadingStandIn reading(standIn);
            run(item);
        }
        // The dialogs of the main window's grid (find, fill) need the
        // connection its rows came from; they read none of them to open.
        if (catcher.shown == before && standIn)
            run(item);
        if (catcher.shown == before)
            out.unbuilt << item;
        if (catcher.found) {
            QString caption = catcher.caption;
            if (caption.isEmpty())
                if (const MenuItemDef *def = findMenuItem(item))
                    caption = def->caption;
            out.problem = tooLarge(QStringLiteral("“%1”窗口").arg(caption), catcher.size);
            break;
        }
        progress.setValue(progress.value() + 1);
    }
    out.windows += catcher.shown;
    return out;
}
