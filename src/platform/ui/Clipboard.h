#pragma once

#include <QString>
#include <functional>

// Plain-text clipboard. The window system's clipboard is installed by the
// application at start-up; without it (tests, tools) a text held in memory
// stands in.
QString clipboardText();
void setClipboardText(const QString &text);
void installClipboard(std::function<QString()> read, std::function<void(const QString &)> write);
