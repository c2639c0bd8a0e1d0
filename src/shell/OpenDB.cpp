#include "OpenDB.h"
#include "DbCopies.h"
#include "PathFiles.h"
#include "Paths.h"
#include "Users.h"
#include "WholeFileAction.h"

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
    // A crash's journal that would give the school other users than the
    // file as it lies (another copy's, say, without a password) is played
    // only for whoever gives the administrator password of both states;
    // the login that follows asks a user's password of the state opened.
    QString refusal;
    switch (askSchoolPassword(path, fileTitle(path), QStringLiteral("打开它"), nullptr, &refusal,
                              SchoolQuestion::WhereAccountsDiffer)) {
    case AdminAnswer::Right:
        return openDatabaseFile(gDB, path, why, check);
    case AdminAnswer::Wrong:
        refusal = QStringLiteral("数据库文件《%1》的管理员密码错误，数据库没有打开，文件没有改动。").arg(fileTitle(path));
        break;
    case AdminAnswer::Cancelled:
        if (refusal.isEmpty())
            refusal = QStringLiteral("没有输入数据库文件《%1》的管理员密码，数据库没有打开，文件没有改动。").arg(fileTitle(path));
        break;
    }
    if (why)
        *why = refusal;
    return false;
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
