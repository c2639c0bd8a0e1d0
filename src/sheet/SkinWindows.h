#pragma once

#include <QSize>
#include <QString>

// The windows a skin must keep on the screen: the main window and the
// dialog of every menu item that opens one. Each dialog is opened through
// its command, unseen and with every question answered "no", measured and
// left at once, as a user leaving it would.

// Empty when each of them fits area at its least size under the look now
// applied; otherwise the first that does not, as "“caption”窗口至少有W×H像素".
// Stops at the first: under such a look each dialog may take seconds.
// dialogsToo false: the main window alone.
QString windowsOffScreen(const QSize &area, bool dialogsToo = true);
