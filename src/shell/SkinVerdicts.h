#pragma once

#include <QSize>
#include <QString>

// What the windows came to under a skin, kept in a file of the program
// folder of its own, so that a skin is judged again only when something it
// was judged under has changed: the skin file's contents, the screen, or
// the program. The remembered skin's own file (CurrentSknpath.Sys) does not
// change for it.

// The name of the file, in the program folder.
QString skinVerdictFileName();

// What a verdict depends on: the style sheet's text, the screen area and
// its resolution, and the program.
QString skinVerdictKey(const QString &sheet, const QSize &area);

// The verdict kept for file under key: true and why (empty: every window
// fits) when there is one, false when the skin must be judged.
bool keptSkinVerdict(const QString &file, const QString &key, QString *why);
// Keeps the verdict, replacing the one kept for that file. A folder that
// cannot be written costs only a check at the next start.
void keepSkinVerdict(const QString &file, const QString &key, const QString &why);
