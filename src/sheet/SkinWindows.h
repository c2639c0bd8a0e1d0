#pragma once

#include "shell/Skin.h"

#include <QSize>
#include <QString>

// The windows a skin must keep on the screen: the main window and the
// dialog of every menu item that opens one. The main window is measured on
// a copy built unseen at its place; each dialog is opened through its
// command, unseen and with every question answered "no", measured and left
// at once, as a user leaving it would. Only these unseen windows take the
// skin: a window on the screen keeps its look and its size. Meanwhile the dialogs read a
// database the program makes for the purpose, with the school's tables and
// none of its rows: no score of the school is read, however large the
// school, and nothing a dialog writes on opening reaches its file. A check
// that takes long shows its progress.

// The frames (least size and decoration) of each of them against area
// under the style sheet sheet, with the plain look applied to the
// application: the first that does not fit, as "“caption”窗口至少有W×H像素"
// (the main window as "主窗口至少有W×H像素"), in problem; stops there.
WindowFit windowsOffScreen(const QSize &area, const QSize &decoration, const QString &sheet);
