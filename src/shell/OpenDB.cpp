#include "OpenDB.h"
#include "DbCopies.h"
#include "PathFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QDir>

QString fallbackDatabaseName()
{
    return QStringLiteral("MdataBase.mdb");
}

QString fallbackDatabaseTitle()
{
    return QStringLiteral("Mdatabase.mdb");
}

bool openScoreDatabase(const QString &path, QString *why, PageCheck check)
{
    gDB.close();
    return openDatabaseFile(gDB, path, why, check);
}

bool openScoreDatabase(const JudgedFile &file, QString *why)
{
    gDB.close();
    return openDatabaseFile(gDB, file, why);
}

bool OpenDB(QString *why, PageCheck check)
{
    gDB.close();
    QString message;
    try {
        QString fullPath, fileName;
        if (!getDBPath(fullPath, fileName))
            message = QStringLiteral("文件“%1”中没有数据库文件的位置")
                          .arg(QDir::toNativeSeparators(appFile(dbPathFileName())));
        else
            return openScoreDatabase(resolveNoCase(fullPath), why, check);
    } catch (const PathFileError &e) {
        message = e.message();
    }
    if (why)
        *why = message;
    return false;
}

QString dbPathCaption()
{
    // A file named in DBpath.Sys that is not open is not where the data lies.
    if (!gDB.isOpen())
        return gstrTitle + QStringLiteral("---没有打开数据库");
    QString fullPath, fileName;
    try {
        getDBPath(fullPath, fileName);
    } catch (const PathFileError &e) {
        // Only the caption: it shows no path, the database stays open.
        logPassed(e, "path file not read for the caption");
    }
    return gstrTitle + QStringLiteral("---数据库位置( ") + QDir::toNativeSeparators(fullPath) + QLatin1Char(')');
}

QString noDatabaseMessage()
{
    return QStringLiteral("没有打开数据库。请先用“打开文件”打开一个数据库文件，或用“新建文件”新建一个数据库。");
}
