#pragma once

#include "DbError.h"

struct sqlite3;

// An engine failure with its cause in the user's words and the engine's
// own text as detail. busyTimeoutMs is the wait that ran out when another
// program held the file.
DbError engineError(int extendedCode, const QString &engineText, int busyTimeoutMs);
// The connection's last engine text.
QString engineText(sqlite3 *db);
// The same for the first read of a file, which parses its table
// definitions: a failure that is not the file's surroundings (a wrong key,
// another program's lock, the disk, the memory, the rights) or a definition
// made by another program means definitions that cannot be read, and the
// file is damaged, whatever the engine made of the bytes it got.
DbError schemaReadError(int extendedCode, const QString &engineText, int busyTimeoutMs);

// The engine's journal mode (its own word: "delete", "wal", ...) in the
// user's words.
QString journalModeWords(const QString &mode);
