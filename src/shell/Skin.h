#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Skins are Qt style sheets (".qss") applied to the whole application.

// Applies the style sheet in file; a file that cannot be read or does not
// parse is refused (why tells which and why) and the look stays as it was.
bool SkinStart(const QString &file, QString *why = nullptr);
// The skin file applied, empty for the plain look.
QString appliedSkinFile();

// Where every window must fit, frame and all: the available area of the
// screen the program runs on (without the task bar), and along a side
// where the screen is smaller than the smallest it is made for
// (1366 × 768), that smallest.
QSize skinScreenArea();
// What the window manager puts around a window (title bar and borders):
// the most it puts around the windows shown, or, where it shows none (no
// window manager, or none has framed a window yet), an allowance as large
// as the usual ones.
QSize windowDecoration();
constexpr int kDecorationAllowanceWidth = 16;  // two borders
constexpr int kDecorationAllowanceHeight = 40; // a title bar and two borders

// The least size a window can be given: what its layout needs, or its
// size when nothing lays it out.
QSize windowLeastSize(const QWidget *window);

// What measuring the windows under the look now applied came to.
struct WindowFit {
    // Empty when each window fits; otherwise which does not and its size,
    // in words that follow "界面文件“…”应用后".
    QString problem;
    int windows = 0;     // windows built and measured
    QStringList unbuilt; // the items that showed no window
};
// Measures the frames (least size and decoration) of the main window and
// every dialog against area under the style sheet sheet, given to windows
// built unseen for the purpose alone: a window on the screen never takes a
// skin on trial. It is called with the plain look applied to the
// application, so that what it measures is sheet's alone. The application
// installs it, since it knows the windows; without one nothing is measured.
using WindowFitCheck = std::function<WindowFit(const QSize &area, const QSize &decoration, const QString &sheet)>;
void installWindowFitCheck(const WindowFitCheck &check);

// Applies the skin in file as SkinStart does, only when every window fits
// skinScreenArea() under it; otherwise why names the file and the window
// that does not fit, or what of its text is refused (readSkinFile). While
// the skin is on trial the windows on the screen show the plain look, their
// layouts held: a skin refused never reaches them, so no window manager
// moves them or takes them out of their maximized state. A refusal is kept
// (SkinVerdicts.h): the same skin on the same screen is refused again
// without judging; a skin taken is not judged again in this run.
bool applySkinThatFits(const QString &file, QString *why = nullptr);
// At start-up, after the remembered skin was applied and before any window
// shows: a skin refused as it now is on this screen (a window held to the
// screen under it in an earlier run, or refused in 界面皮肤) gives way to
// the default skin for this run (the plain look when that is refused too)
// and the user is told. What is remembered for the next start does not
// change. Every window a skin grows past the screen is held to the screen
// as it shows, whatever its class, and the skin refused for the next start:
// the guard comes with the first skin applied.
void keepStartupSkinOnScreen(const QString &defaultSkin);

// Whether a style sheet text parses.
bool styleSheetParses(const QString &sheet);
// Reads the skin file into sheet: empty when it is a file of at most 1 MB
// whose style sheet parses and holds only what a skin may set (skinProblem), otherwise
// why not.
QString readSkinFile(const QString &file, QString *sheet);

// The plain look for this run: no skin, no tint. What is remembered for the
// next start does not change.
void applyPlainLook();
// Tints the windows of the current look with a light shade of colour, and
// takes the tint away again; not remembered.
void applySkinTint(const QColor &colour);
void clearSkinTint();
// The style sheet that tints, for a look before it is applied.
QString tintStyleSheet(const QColor &colour);
