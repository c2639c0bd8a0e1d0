#include "RestartWait.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

std::function<void()> g_restart;
bool g_asked = false;
int g_depth = 0;

} // namespace

void runAskedRestart()
{
    if (!g_asked || g_depth > 0)
        return;
    g_asked = false;
    if (g_restart)
        g_restart();
}

void installRestartRunner(std::function<void()> restart)
{
    g_restart = std::move(restart);
}

void askRestart()
{
    g_asked = true;
    // Innermost first; one that stays open (it refused to close) stops the
    // walk, and the restart waits for the command to end.
    for (int guard = 0; guard < 64; ++guard) {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        modal->close();
        if (modal && modal->isVisible())
            break;
    }
    // Asked outside a command: once the asking handler has returned.
    if (g_depth == 0)
        QTimer::singleShot(0, [] { runAskedRestart(); });
}

bool restartAsked()
{
    return g_asked;
}

CommandRun::CommandRun()
{
    ++g_depth;
}

CommandRun::~CommandRun()
{
    --g_depth;
}
