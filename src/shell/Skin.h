#pragma once

#include <QColor>
#include <QString>

// Skins are Qt style sheets (".qss") applied to the whole application.

// Applies the style sheet in file; a file that cannot be read or does not
// parse is refused (why tells which and why) and the look stays as it was.
bool SkinStart(const QString &file, QString *why = nullptr);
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
