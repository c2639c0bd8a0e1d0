/*
 * Defines the shared variables and settles the program folder: an empty TALLYRA_HOME counts as
 * unset, and a relative path becomes absolute.
 */
#include "Globals.h"
#include "platform/db/Database.h"

#include <QDir>

Database gDB;
QString gstrTitle = QStringLiteral("中学TallyraZ2008");
QString gstrAppPath;
QString gstrUser;
QString gstrAuthority;
quint8 gbytStsfanWei = 0;

void initAppPath(const QString &executableDir)
{
    const QString home = qEnvironmentVariable("TALLYRA_HOME");
    gstrAppPath = QDir::cleanPath(QDir(home.isEmpty() ? executableDir : home).absolutePath());
}
