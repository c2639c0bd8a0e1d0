#include "OpenDB.h"
#include "DbCopies.h"
#include "PathFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>

QString fallbackDatabaseName()
{
    return QStringLiteral("MdataBase.mdb");
}

QString fallbackDatabaseTitle()
{
    return QStringLiteral("Mdatabase.mdb");
}

bool openScoreDatabase(const QString &path, QString *why, bool judgedOnCopy)
{
    gDB.close();
    QString message;
    const QFileInfo info(path);
    // The engine would take an empty file for an empty database.
    if (info.isFile() && info.size() == 0) {
        message = scoreDatabaseProblem(path);
    } else {
        try {
            gDB.open(path, ScoreSchema::dbPassword());
            message = layoutProblem(gDB, path);
            // An older layout the upgrade knows still opens: 升级 brings it
            // up to date. Anything else (a trigger, a column of another
            // type) is named before any window reads the file.
            if (!message.isEmpty() && coreTablesProblem(gDB, path).isEmpty())
                message = judgedOnCopy ? QString() : outsideDatabaseProblem(path);
        } catch (const DbError &e) {
            message = e.message();
        }
    }
    if (message.isEmpty())
        return true;
    gDB.close();
    if (why)
        *why = message;
    return false;
}

bool OpenDB(QString *why, bool judgedOnCopy)
{
    gDB.close();
    QString message;
    try {
        QString fullPath, fileName;
        if (!getDBPath(fullPath, fileName))
            message = QStringLiteral("文件“%1”中没有数据库文件的位置")
                          .arg(QDir::toNativeSeparators(appFile(dbPathFileName())));
        else
            return openScoreDatabase(resolveNoCase(fullPath), why, judgedOnCopy);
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
