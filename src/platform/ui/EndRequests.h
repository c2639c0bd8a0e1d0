#pragma once

#include <functional>

// The ways the desktop ends the program without its close box: a
// termination, hang-up or interrupt signal (log-out, shutdown, a closed
// terminal, Ctrl+C) and the session manager's request to save its data.
// Each runs end in the event loop, once, where the program can store what
// is typed and close its file as the close box does. A second signal while
// it runs ends the program at once, as the signal does by default.
void watchEndRequests(std::function<void()> end);
