#pragma once

#include <QString>
#include <QStringList>

// What a skin may set, read from its declarations alone (no widget is laid
// out): a skin is a style sheet applied to every window, so one value Qt
// reads in a way we did not foresee (a check box a hundred million pixels
// wide, a picture that never ends) makes a window no screen shows, freezes
// or crashes it. Hence a list of what is allowed: the properties our skins
// use and the value forms we read, nothing else.

// The most a skin may set, in pixels (pt, em and ex converted).
// A widget wider or taller than the smallest screen the program is made for
// leaves no window that holds it on that screen.
constexpr int kSmallestScreenWidth = 1366; // widths and minimum widths
constexpr int kSmallestScreenHeight = 768; // heights, minimum heights and icon sizes
constexpr int kSkinMostExtent = 2000;      // maximum sizes and pictures: a screen's
constexpr int kSkinMostSpacing = 100;  // padding, margins, borders, spacing, offsets
constexpr int kSkinMostFont = 100;     // font sizes
// Each selector costs time on every window opened: 50,000 took 23 s.
constexpr int kSkinMostSelectors = 1000;
// Each declaration costs time again on every widget its selector matches,
// for each of the rule's selectors: the measure of a skin's cost that no
// load on the machine moves. Our own skins come to 119.
constexpr qint64 kSkinMostWeight = 3000;
// A picture a skin names: a regular file of at most this many bytes and
// kSkinMostExtent pixels each way.
constexpr qint64 kSkinMostPictureBytes = 4 * 1024 * 1024;

// Empty when the style sheet holds only properties a skin may set, each
// with a value in a form read here and within those limits, no more
// selectors than kSkinMostSelectors and no more declarations on them than
// kSkinMostWeight; otherwise why not, in words for the
// user to follow "界面文件“…”" (naming the selector and the declaration).
// fontPixels is the program's font size in pixels, what em and ex are taken
// from when the sheet sets no larger font.
QString skinProblem(const QString &sheet, double fontPixels = 16);

// The files a style sheet names as pictures (url()), each once, as written;
// none for a sheet that does not read.
QStringList skinPictureFiles(const QString &sheet);
