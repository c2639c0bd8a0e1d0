#pragma once

#include <QSize>
#include <QString>

// Skins refused for what their windows came to, kept in a file of the
// program folder of its own, so that a skin refused is not applied again
// until something it was judged under has changed: the skin file's
// contents, a picture it names, the screen, or the program. Only refusals
// are kept: a line in the file can refuse a skin, never take one, so what
// a hand or another program writes there makes no skin pass that the
// windows would refuse; a skin taken is known as taken for this run only.
// The remembered skin's own file (CurrentSknpath.Sys) does not change for
// it.

// The name of the file, in the program folder.
QString skinVerdictFileName();

// What a verdict depends on: the style sheet's text, the size and date of
// each file it names as a picture, the screen area and its resolution, and
// the program.
QString skinVerdictKey(const QString &sheet, const QSize &area);

// The refusal kept for file under key: true and why (never empty) when
// there is one.
bool keptSkinRefusal(const QString &file, const QString &key, QString *why);
// Keeps the refusal why of file under key, replacing what was kept for
// that file; an empty why (taken) only takes away a refusal kept for the
// file under another key, since its file or screen has changed. False
// when the file could not be written: a refusal then does not outlive the
// run, and the user is not told it will.
bool keepSkinVerdict(const QString &file, const QString &key, const QString &why);
