#include "Skin.h"
#include "SkinSizes.h"
#include "SkinVerdicts.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QSet>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// Qt reports a style sheet that does not parse only as a warning.
bool g_parseFailed = false;
QtMessageHandler g_previous = nullptr;

void watchParse(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("Could not parse"))) {
        g_parseFailed = true;
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

// The skin applied and the tint over it, so that either can change alone.
QString g_skin;
QString g_skinFile;
QString g_tint;
WindowFitCheck g_fitCheck;
// Skins taken in this run, by absolute file, with the key they were judged
// under; only refusals outlive the run.
QHash<QString, QString> g_taken;
// While a skin is judged its windows are the judge's, not the guard's.
bool g_judging = false;
// Skins the guard has told the user of in this run.
QSet<QString> g_heldTold;

QString absolute(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

void installSkinGuard();

void applyLook()
{
    qApp->setStyleSheet(g_tint.isEmpty() ? g_skin : g_skin + QLatin1Char('\n') + g_tint);
}

// The skin read from file becomes the program's look, watched by the guard.
void installSkin(const QString &file, const QString &sheet)
{
    installSkinGuard();
    g_skin = sheet;
    g_skinFile = file;
    applyLook();
}

} // namespace

bool styleSheetParses(const QString &sheet)
{
    g_parseFailed = false;
    g_previous = qInstallMessageHandler(watchParse);
    {
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    return !g_parseFailed;
}

namespace {

constexpr qint64 kMaxSkinBytes = 1024 * 1024;

} // namespace

QString readSkinFile(const QString &file, QString *sheet)
{
    const QString shown = QDir::toNativeSeparators(file);
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > kMaxSkinBytes)
        return QStringLiteral("界面文件“%1”超过1 MB，不是界面文件").arg(shown);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取界面文件“%1”：%2").arg(shown, f.errorString());
    // Read no further than the limit: the size may change under us.
    const QByteArray bytes = f.read(kMaxSkinBytes + 1);
    if (bytes.size() > kMaxSkinBytes)
        return QStringLiteral("界面文件“%1”超过1 MB，不是界面文件").arg(shown);
    const QString text = QString::fromUtf8(bytes);
    // What it holds first: the parse check applies the sheet to a widget.
    const QFont font = QApplication::font();
    const double fontPixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    if (const QString why = skinProblem(text, fontPixels); !why.isEmpty())
        return QStringLiteral("界面文件“%1”").arg(shown) + why;
    if (!styleSheetParses(text))
        return QStringLiteral("界面文件“%1”的格式不对").arg(shown);
    if (sheet)
        *sheet = text;
    return {};
}

bool SkinStart(const QString &file, QString *why)
{
    QString sheet;
    if (const QString problem = readSkinFile(file, &sheet); !problem.isEmpty()) {
        if (why)
            *why = problem;
        return false;
    }
    installSkin(file, sheet);
    return true;
}

QString appliedSkinFile()
{
    return g_skinFile;
}

QSize skinScreenArea()
{
    const QWidget *window = QApplication::activeWindow();
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize smallest(kSmallestScreenWidth, kSmallestScreenHeight);
    if (!screen)
        return smallest;
    const QSize whole = screen->size(), available = screen->availableSize();
    return {whole.width() < smallest.width() ? smallest.width() : available.width(),
            whole.height() < smallest.height() ? smallest.height() : available.height()};
}

QSize windowDecoration()
{
    QSize most(0, 0);
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->testAttribute(Qt::WA_DontShowOnScreen)
            || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            continue;
        // A maximized or full-screen window loses its borders (and may lose
        // its title bar): it tells nothing of the frame a dialog gets.
        if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            continue;
        most = most.expandedTo(w->frameGeometry().size() - w->geometry().size());
    }
    if (most.width() <= 0 && most.height() <= 0)
        return {kDecorationAllowanceWidth, kDecorationAllowanceHeight};
    return most;
}

QSize windowLeastSize(const QWidget *window)
{
    QSize size = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (!window->layout())
        size = size.expandedTo(window->size());
    return size;
}

void installWindowFitCheck(const WindowFitCheck &check)
{
    g_fitCheck = check;
}

namespace {

QString offScreen(const QString &file, const QString &why, const QSize &area)
{
    return QStringLiteral("界面文件“%1”应用后%2，超出了屏幕（%3×%4像素）")
        .arg(QDir::toNativeSeparators(file), why)
        .arg(area.width())
        .arg(area.height());
}

QString judgeUnseen(const QSize &area, const QString &sheet);

// Empty when every window fits under sheet, read from file; a refusal is
// kept, and one kept for the same sheet on the same screen is taken
// instead of measuring again.
QString offScreenProblem(const QString &file, const QString &sheet)
{
    if (!g_fitCheck)
        return {};
    const QSize area = skinScreenArea();
    const QString key = skinVerdictKey(sheet, area);
    if (QString kept; keptSkinRefusal(file, key, &kept))
        return kept;
    if (g_taken.value(absolute(file)) == key)
        return {};
    const QString why = judgeUnseen(area, sheet);
    // Only what the windows came to refuses a skin here: how long judging
    // took depends on what else the machine is doing, and a skin too
    // complex is refused by its text before it is applied (skinProblem).
    const QString problem = why.isEmpty() ? QString() : offScreen(file, why, area);
    keepSkinVerdict(file, key, problem);
    if (problem.isEmpty())
        g_taken.insert(absolute(file), key);
    else
        g_taken.remove(absolute(file));
    return problem;
}

// Holds every window a skin would grow past the screen to the screen as it
// shows, whatever its class, and refuses the skin for the next start:
// judging the dialogs of the menus beforehand cannot reach the windows that
// no menu opens (the login, the file dialogs, a progress dialog).
class SkinGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(object);
        if (!window->isWindow() || g_skin.isEmpty() || g_judging || window->testAttribute(Qt::WA_DontShowOnScreen))
            return false;
        switch (window->windowType()) {
        case Qt::Popup: // placed and scrolled by Qt itself
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
        case Qt::SubWindow: return false;
        default: break;
        }
        hold(window);
        return false;
    }

private:
    static void hold(QWidget *window)
    {
        const QSize area = skinScreenArea(), decoration = windowDecoration();
        const QSize frame = windowLeastSize(window) + decoration;
        if (frame.width() <= area.width() && frame.height() <= area.height())
            return;
        // The Show event comes before the window reaches the screen.
        const QSize most = (area - decoration).expandedTo(QSize(1, 1));
        if (QLayout *layout = window->layout())
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        window->setMinimumSize(window->minimumSize().boundedTo(most));
        window->setMaximumSize(most);
        window->resize(window->size().boundedTo(most));

        const QString file = g_skinFile;
        const QString title = window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                               : window->windowTitle();
        const QString problem =
            offScreen(file, QStringLiteral("“%1”窗口至少有%2×%3像素").arg(title).arg(frame.width()).arg(frame.height()),
                      area);
        const bool kept = keepSkinVerdict(file, skinVerdictKey(g_skin, area), problem);
        g_taken.remove(absolute(file));
        if (g_heldTold.contains(absolute(file)))
            return;
        g_heldTold.insert(absolute(file));
        // Only a refusal written down keeps the skin from the next start.
        const QString then = kept ? QStringLiteral("，下次启动时不再使用它。")
                                  : QStringLiteral("。程序文件夹中的“%1”无法写入，下次启动时请在“界面皮肤”中另选一个界面。")
                                        .arg(skinVerdictFileName());
        // Not from inside the window's Show.
        QTimer::singleShot(0, qApp, [problem, then] { msgError(problem + then); });
    }
};

void installSkinGuard()
{
    static QPointer<SkinGuard> guard;
    if (guard || !qApp)
        return;
    guard = new SkinGuard(qApp);
    qApp->installEventFilter(guard);
}

// A window on the screen and how its layout sizes it.
struct ShownWindow {
    QPointer<QWidget> window;
    QLayout::SizeConstraint constraint = QLayout::SetDefaultConstraint;
};

QList<ShownWindow> shownWindows()
{
    QList<ShownWindow> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen))
            shown.append({w, w->layout() ? w->layout()->sizeConstraint() : QLayout::SetDefaultConstraint});
    return shown;
}

// What the windows come to under sheet, measured on windows no one sees
// (g_fitCheck builds them). A window on the screen never takes a skin on
// trial: one grown past the screen is moved, or taken out of its maximized
// state, by the window manager after the look is put back, and nothing the
// program does at once undoes that. Meanwhile they show the plain look, so
// that no rule of the look before reaches the windows measured, and their
// layouts are held, so that the plain look does not size them either; the
// look before comes back after.
QString judgeUnseen(const QSize &area, const QString &sheet)
{
    const QSize decoration = windowDecoration();
    struct Trial {
        QList<ShownWindow> shown = shownWindows();
        bool judgingBefore = g_judging;
        Trial()
        {
            g_judging = true;
            for (const ShownWindow &was : shown)
                if (was.window && was.window->layout())
                    was.window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
            qApp->setStyleSheet(QString());
        }
        ~Trial()
        {
            applyLook();
            // The layouts take the look before while still held, and only
            // then size their windows again: as they were.
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const ShownWindow &was : shown)
                if (was.window && was.window->layout())
                    was.window->layout()->setSizeConstraint(was.constraint);
            g_judging = judgingBefore;
        }
        Trial(const Trial &) = delete;
        Trial &operator=(const Trial &) = delete;
    } trial;
    return g_fitCheck(area, decoration, sheet).problem;
}

} // namespace

bool applySkinThatFits(const QString &file, QString *why)
{
    QString sheet;
    QString problem = readSkinFile(file, &sheet);
    if (problem.isEmpty())
        problem = offScreenProblem(file, sheet);
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        return false;
    }
    installSkin(file, sheet);
    return true;
}

void keepStartupSkinOnScreen(const QString &defaultSkin)
{
    const auto refusal = [](const QString &file, const QString &sheet) {
        QString problem;
        keptSkinRefusal(file, skinVerdictKey(sheet, skinScreenArea()), &problem);
        return problem;
    };
    const QString applied = g_skinFile;
    if (applied.isEmpty())
        return;
    const QString problem = refusal(applied, g_skin);
    if (problem.isEmpty())
        return;
    const bool isDefault = absolute(applied) == absolute(defaultSkin);
    if (!isDefault && SkinStart(defaultSkin) && refusal(defaultSkin, g_skin).isEmpty()) {
        msgError(problem + QStringLiteral("，这次改用默认界面。"));
        return;
    }
    applyPlainLook();
    msgError(problem + QStringLiteral("，这次不用界面皮肤。"));
}

void applyPlainLook()
{
    g_skin.clear();
    g_skinFile.clear();
    g_tint.clear();
    applyLook();
}

QString tintStyleSheet(const QColor &colour)
{
    // Three parts white to one of the colour: light enough that dark text
    // stays readable whatever colour was chosen, black included.
    const QColor c = colour.toRgb();
    const QColor light((c.red() + 3 * 255) / 4, (c.green() + 3 * 255) / 4, (c.blue() + 3 * 255) / 4);
    const QColor bar((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
    return QStringLiteral("QMainWindow, QDialog { background-color: %1; }\n"
                          "QMenuBar, QToolBar, QStatusBar, QHeaderView::section, QTabBar::tab { background-color: %2; }\n")
        .arg(light.name(), bar.name());
}

void applySkinTint(const QColor &colour)
{
    g_tint = tintStyleSheet(colour);
    applyLook();
}

void clearSkinTint()
{
    g_tint.clear();
    applyLook();
}
