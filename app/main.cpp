#include "db/Globals.h"
#include "platform/ui/QtDialogs.h"
#include "shell/ShellUi.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<QMainWindow> g_window;

// Stands for the main window until that window is built: names the
// database that start-up opened.
void showInterimWindow()
{
    // A restart replaces the window; hidden, not closed, so that the program
    // does not end for want of a window in between.
    if (g_window) {
        g_window->hide();
        g_window->deleteLater();
    }
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    setDBPathCaption(window);
    const QString text = gDB.isOpen()
                             ? QStringLiteral("当前数据库：%1").arg(QDir::toNativeSeparators(gDB.path()))
                             : QStringLiteral("没有打开数据库");
    auto *label = new QLabel(text, window);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(24);
    window->setCentralWidget(label);
    window->resize(720, 360);
    window->show();
    g_window = window;
}

bool g_grabbed = false;

// TALLYRA_GRAB=file.png saves a picture of the window on top (the login
// dialog when rights are on, otherwise the main window) and ends the
// program: a way to look at it on a machine without a screen.
void grabLater(const QString &file)
{
    QTimer::singleShot(500, [file] {
        QWidget *top = QApplication::activeModalWidget();
        if (!top)
            top = g_window;
        if (top)
            top->grab().save(file);
        g_grabbed = true;
        // Ends the modal dialog's loop as well as the main one.
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Set explicitly: the fallback font depends on the locale and can pick
    // Japanese glyph forms.
    app.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    installQtUi();
    installStartupUi(showInterimWindow);

    const QString grab = qEnvironmentVariable("TALLYRA_GRAB");
    if (!grab.isEmpty())
        grabLater(grab);

    // A cancelled login ends the program without a window.
    const bool shown = Main();
    if (!shown || g_grabbed) {
        delete g_window;
        gDB.close();
        return 0;
    }
    const int rc = app.exec();
    gDB.close();
    return rc;
}
