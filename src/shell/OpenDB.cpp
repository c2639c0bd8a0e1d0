#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ScoreSchema.h"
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

bool OpenDB(QString *why)
{
    gDB.close();
    QString message;
    try {
        QString fullPath, fileName;
        if (!getDBPath(fullPath, fileName)) {
            message = QStringLiteral("文件“%1”中没有数据库文件的位置")
                          .arg(QDir::toNativeSeparators(appFile(dbPathFileName())));
        } else {
            gDB.open(resolveNoCase(fullPath), ScoreSchema::dbPassword());
            return true;
        }
    } catch (const PathFileError &e) {
        message = e.message();
    } catch (const DbError &e) {
        message = e.message();
    }
    if (why)
        *why = message;
    return false;
}

QString dbPathCaption()
{
    QString fullPath, fileName;
    try {
        getDBPath(fullPath, fileName);
    } catch (const PathFileError &) {
    }
    return gstrTitle + QStringLiteral("---数据库位置( ") + QDir::toNativeSeparators(fullPath) + QLatin1Char(')');
}
