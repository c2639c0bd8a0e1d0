#include "Skin.h"
#include "SkinSizes.h"
#include "SkinVerdicts.h"

#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPointer>
#include <QRect>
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

void applyLook()
{
    qApp->setStyleSheet(g_tint.isEmpty() ? g_skin : g_skin + QLatin1Char('\n') + g_tint);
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
    g_skin = sheet;
    g_skinFile = file;
    applyLook();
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
        most = most.expandedTo(w->frameGeometry().size() - w->geometry().size());
    }
    if (most.width() <= 0 && most.height() <= 0)
        return {kDecorationAllowanceWidth, kDecorationAllowanceHeight};
    return most;
}

void installWindowFitCheck(const WindowFitCheck &check)
{
    g_fitCheck = check;
}

namespace {

// Empty when every window fits under the look now applied, sheet read
// from file; the verdict is kept, and one kept for the same sheet on the
// same screen is taken instead of measuring again.
QString offScreenProblem(const QString &file, const QString &sheet)
{
    if (!g_fitCheck)
        return {};
    const QSize area = skinScreenArea();
    const QString key = skinVerdictKey(sheet, area);
    if (QString kept; keptSkinVerdict(file, key, &kept))
        return kept;
    const QString why = g_fitCheck(area, windowDecoration()).problem;
    const QString problem = why.isEmpty() ? QString()
                                          : QStringLiteral("界面文件“%1”应用后%2，超出了屏幕（%3×%4像素）")
                                                .arg(QDir::toNativeSeparators(file), why)
                                                .arg(area.width())
                                                .arg(area.height());
    keepSkinVerdict(file, key, problem);
    return problem;
}

} // namespace

bool applySkinThatFits(const QString &file, QString *why)
{
    const QString sheetBefore = g_skin, fileBefore = g_skinFile;
    // A window on the screen grows under a skin refused: it comes back.
    QList<std::pair<QPointer<QWidget>, QRect>> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen))
            shown.append({w, w->geometry()});
    if (!SkinStart(file, why))
        return false;
    const QString problem = offScreenProblem(file, g_skin);
    if (problem.isEmpty())
        return true;
    g_skin = sheetBefore;
    g_skinFile = fileBefore;
    applyLook();
    for (const auto &[w, geometry] : shown)
        if (w && !w->isMaximized() && !w->isFullScreen())
            w->setGeometry(geometry);
    if (why)
        *why = problem;
    return false;
}

void keepStartupSkinOnScreen(const QString &defaultSkin)
{
    const QString applied = g_skinFile;
    if (applied.isEmpty())
        return;
    const QString problem = offScreenProblem(applied, g_skin);
    if (problem.isEmpty())
        return;
    const bool isDefault = QFileInfo(applied).absoluteFilePath() == QFileInfo(defaultSkin).absoluteFilePath();
    if (!isDefault && applySkinThatFits(defaultSkin)) {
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
