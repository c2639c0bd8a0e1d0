#include "Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
QString g_tint;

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

bool SkinStart(const QString &file, QString *why)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("无法读取界面文件“%1”：%2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    const QString sheet = QString::fromUtf8(f.readAll());
    if (!styleSheetParses(sheet)) {
        if (why)
            *why = QStringLiteral("界面文件“%1”的格式不对").arg(QDir::toNativeSeparators(file));
        return false;
    }
    g_skin = sheet;
    applyLook();
    return true;
}

void applyPlainLook()
{
    g_skin.clear();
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
