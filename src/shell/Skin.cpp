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
    qApp->setStyleSheet(sheet);
    return true;
}
