#pragma once

#include <functional>

// A restart that a dialog asks for (after a subject has been added) waits
// until every dialog open at that moment has closed through its own closing
// (which writes what it holds) and the command that opened the first of
// them has returned to the main window: no window is destroyed under its
// own handler, and the program never stands without a window in between.

// What runs the restart: the main window installs it.
void installRestartRunner(std::function<void()> restart);

// Asks for the restart: the open modal dialogs are closed, the innermost
// first, each through close(); one that refuses to close is waited for.
// Outside any command the restart runs once the caller's handler returns
// to the event loop.
void askRestart();
bool restartAsked();

// Held by the main window around every command it runs, so that a restart
// asked for meanwhile waits for the outermost to end.
class CommandRun {
public:
    CommandRun();
    ~CommandRun();
    CommandRun(const CommandRun &) = delete;
    CommandRun &operator=(const CommandRun &) = delete;
};

// Runs an asked restart when no command is running; the main window calls
// it after each command.
void runAskedRestart();
