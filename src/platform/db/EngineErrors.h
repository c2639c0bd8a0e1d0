#pragma once

#include "DbError.h"

struct sqlite3;

// An engine failure with its cause in the user's words and the engine's
// own text as detail. busyTimeoutMs is the wait that ran out when another
// program held the file.
DbError engineError(int extendedCode, const QString &engineText, int busyTimeoutMs);
// The connection's last engine text.
QString engineText(sqlite3 *db);
