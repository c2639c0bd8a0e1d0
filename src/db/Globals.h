#pragma once

#include "platform/db/Database.h"

#include <QString>

// Process-wide state shared by every subsystem.
extern Database gDB;          // the one open score database
extern QString gstrTitle;     // title of every message box
extern QString gstrAppPath;   // the program folder, without a trailing separator

// Sets gstrAppPath: TALLYRA_HOME when set, otherwise the executable's folder.
void initAppPath(const QString &executableDir);
