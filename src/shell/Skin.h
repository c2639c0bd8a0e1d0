#pragma once

#include <QString>

// Skins are Qt style sheets (".qss") applied to the whole application.

// Applies the style sheet in file; a file that cannot be read or does not
// parse is refused (why tells which and why) and the look stays as it was.
bool SkinStart(const QString &file, QString *why = nullptr);
// Whether a style sheet text parses.
bool styleSheetParses(const QString &sheet);
