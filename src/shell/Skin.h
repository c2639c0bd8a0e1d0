#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <functional>

// Skins are Qt style sheets (".qss") applied to the whole application.

// Applies the style sheet in file; a file that cannot be read or does not
// parse is refused (why tells which and why) and the look stays as it was.
bool SkinStart(const QString &file, QString *why = nullptr);
// The skin file applied, empty for the plain look.
QString appliedSkinFile();

// Where every window must fit: the screen the program runs on, and never
// less than the smallest screen it is made for (1366 × 768).
QSize skinScreenArea();
// Measures the windows under the look now applied: empty when each fits
// area, otherwise which window does not and its size, in words that follow
// "界面文件“…”应用后". dialogsToo: every dialog besides the main window.
// The application installs it, since it knows the windows; without one
// nothing is measured.
using WindowFitCheck = std::function<QString(const QSize &area, bool dialogsToo)>;
void installWindowFitCheck(const WindowFitCheck &check);
// Applies the skin in file as SkinStart does and keeps it only when every
// window fits skinScreenArea(); otherwise the look before comes back and why
// names the file and the window that does not fit.
bool applySkinThatFits(const QString &file, QString *why = nullptr);
// At start-up, with the main window shown: when the main window does not
// fit under the skin applied, the default skin takes its place for this run
// (the plain look when that does not fit either) and the user is told. What
// is remembered for the next start does not change. The dialogs were judged
// when the skin was chosen; opening each of them again would slow every
// start.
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
