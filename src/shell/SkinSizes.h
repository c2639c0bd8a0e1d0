#pragma once

#include <QString>

// What a skin may set, read from its declarations alone (no widget is laid
// out): a skin is a style sheet applied to every window, so one size too big
// on any selector or sub-control (a check box a hundred million pixels wide)
// makes a window no screen shows, freezes or crashes it.

// The most a skin may set, in pixels (pt, em and ex converted).
constexpr int kSkinMostExtent = 2000;  // widths, heights and icon sizes: a screen's
constexpr int kSkinMostSpacing = 100;  // padding, margins, borders, spacing, offsets
constexpr int kSkinMostFont = 100;     // font sizes
// Each selector costs time on every window opened: 50,000 took 23 s.
constexpr int kSkinMostSelectors = 1000;

// Empty when every size the style sheet sets is within those limits and it
// has no more selectors than kSkinMostSelectors; otherwise why not, in
// words for the user to follow "界面文件“…”" (naming the selector and the
// declaration). fontPixels
// is the program's font size in pixels, what em and ex are taken from when
// the sheet sets no larger font.
QString skinSizeProblem(const QString &sheet, double fontPixels = 16);
