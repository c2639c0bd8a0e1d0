#pragma once

#include <QString>
#include <functional>

// What start-up needs of the windows, installed once by the application
// (and by tests), so that the restarting dialogs can run Main() again.
struct StartupHooks {
    // Applies a skin file (a style sheet); a file that does not parse is
    // passed over.
    std::function<void(const QString &skinFile)> startSkin;
    // Shows the login dialog modally; true when the login succeeded (it has
    // then set gstrUser).
    std::function<bool()> login;
    // Creates the main window and shows it without waiting.
    std::function<void()> showMainWindow;
};
void installStartupHooks(const StartupHooks &hooks);

// The start-up: folders and path files, title, skin, the database, the
// rights switch and the login, the rights text, the student scope and the
// main window. Each step runs even when an earlier one failed. Returns false
// when the login was cancelled: the database is then closed and no window
// is shown. Runs again, in the same process, to restart the program.
bool Main();

// Steps 5 and 6 for the open database: the rights switch (the built-in user
// when rights are off, the login dialog when they are on), then the rights
// text. False when the login was cancelled: the database is then closed.
// Also for a database opened while none was, when no one has logged in.
bool logIn();

// The session of whoever has just proved the open file's administrator
// password (or made the file): its built-in administrator, with that file's
// own rights text; nothing of the session before it stays.
void logInAsAdministrator();

// The skin start-up applies: the file named in CurrentSknpath.Sys (".urf"
// read as ".qss") in the program folder, or the default skin.
QString startupSkinFile();
QString defaultSkinName();

// Step 4: OpenDB; when it fails, a first start without its demo database
// takes the fallback database, and any other failure is told the user, who
// may choose another file or make a new database. DBpath.Sys changes only
// for a database that opened. False when no database is open at the end.
bool openStartupDatabase(bool firstStart);
