#pragma once

#include <QString>

// Declared only: most files that include this header do not use gDB, and
// those that do include platform/db/Database.h themselves.
class Database;

// Process-wide state shared by every subsystem.
extern Database gDB;          // the one open score database
extern QString gstrTitle;     // title of every message box
extern QString gstrAppPath;   // the program folder, without a trailing separator
extern QString gstrUser;      // the logged-in account ("管理员" when rights are off)
extern QString gstrAuthority; // that account's rights text, read at start-up
// Student scope (0 all, 1 own school, 2 others) of the last Apply or output
// of a report dialog that offers one. Only those dialogs write it and nothing
// reads it back for an output: each output takes the scope from its own
// settings (RptSettings::stsFanWei), so a scope left behind by one dialog
// never changes another's figures.
extern quint8 gbytStsfanWei;

// Sets gstrAppPath: TALLYRA_HOME when set, otherwise the executable's folder.
void initAppPath(const QString &executableDir);
