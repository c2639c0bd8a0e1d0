#pragma once

#include <functional>

// The ways the desktop ends the program without its close box: a
// termination, hang-up or interrupt signal (log-out, shutdown, a closed
// terminal, Ctrl+C) and the session manager's request to save its data.
// Each runs end in the event loop, once, where the program can store what
// is typed and close its file as the close box does. Further requests wait
// for that end: a log-out sends a termination and a hang-up together, and
// the second must not cut the store short. Only Ctrl+C pressed again ends
// the program at once, as the user at the terminal means it.
void watchEndRequests(std::function<void()> end);

// Whether an end has begun: a window that would stay open for what the file
// refused lets go then, as the end cannot wait.
bool endRequested();
