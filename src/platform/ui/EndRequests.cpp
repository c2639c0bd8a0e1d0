/*
 * Brings end signals and the session manager's request to one callback in the event loop. The
 * signal handler sets flags and writes a byte to a pipe; a notifier on the read end drains it and
 * calls runEnd(), which lets the callback run once for each watchEndRequests() call.
 */
#include "EndRequests.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may do almost nothing: it writes a byte that the event
// loop reads.
int g_wake[2] = {-1, -1};
volatile std::sig_atomic_t g_signalled = 0;
volatile std::sig_atomic_t g_interrupted = 0;
std::function<void()> g_end;
bool g_ending = false;

void onEndSignal(int signal)
{
    if (signal == SIGINT) {
        if (g_interrupted) {
            // The default action ends the process without the callback. A first SIGINT after a
            // SIGTERM does not come here, as only SIGINT sets g_interrupted.
            std::signal(signal, SIG_DFL);
            std::raise(signal);
            return;
        }
        g_interrupted = 1;
    }
    // One end runs; what comes after it waits for it to finish.
    if (g_signalled)
        return;
    g_signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
}

void runEnd()
{
    if (g_ending || !g_end)
        return;
    // Set before the call, so a request that arrives while g_end runs is ignored and
    // endRequested() is already true inside it.
    g_ending = true;
    g_end();
}

} // namespace

void watchEndRequests(std::function<void()> end)
{
    g_end = std::move(end);
    g_ending = false;
    g_signalled = 0;
    g_interrupted = 0;
    // Later calls only replace the callback and clear the flags.
    if (g_wake[0] < 0) {
        if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        auto *notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, qGuiApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qGuiApp, [] {
            char bytes[16];
            while (::read(g_wake[0], bytes, sizeof bytes) > 0) {
            }
            runEnd();
        });
        struct sigaction action = {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            sigaction(signal, &action, nullptr);
#if QT_CONFIG(sessionmanager)
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp, [](QSessionManager &) { runEnd(); });
#endif
    }
}

bool endRequested()
{
    return g_ending;
}
