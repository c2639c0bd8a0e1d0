/*
 * Passes clipboard text through the installed functions; reading and writing each fall back to the
 * text in memory when their own function is empty.
 */
#include "Clipboard.h"

namespace {
QString g_memory;
std::function<QString()> g_read;
std::function<void(const QString &)> g_write;
} // namespace

QString clipboardText()
{
    return g_read ? g_read() : g_memory;
}

void setClipboardText(const QString &text)
{
    if (g_write)
        g_write(text);
    else
        g_memory = text;
}

void installClipboard(std::function<QString()> read, std::function<void(const QString &)> write)
{
    g_read = std::move(read);
    g_write = std::move(write);
}
