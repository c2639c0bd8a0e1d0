#include "Startup.h"
#include "RightsGuard.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"
#include "Users.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

StartupHooks g_hooks;

const QString kDbFilter = QStringLiteral("Acess文件(*.mdb)|*.mdb");

QString choices()
{
    return QStringLiteral("\n\n请选择：“是”打开另一个数据库文件，“否”新建一个数据库，“取消”暂不打开数据库"
                          "（之后可以用“数据恢复”恢复一个备份）。");
}

QString withSuffix(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".mdb") : path;
}

// A name in the program folder that no file has yet, for a new database.
QString freeDatabaseName()
{
    QString name = fallbackDatabaseName();
    for (int i = 2; existsNoCase(gstrAppPath, name); ++i)
        name = QStringLiteral("MdataBase%1.mdb").arg(i);
    return name;
}

// Makes a complete new database at path (which must not exist) and opens it.
bool createAndOpen(const QString &path, QString *why)
{
    return buildNewDatabase(path, why) && openScoreDatabase(path, why);
}

// A first start finds no demo database: the fallback database of the program
// folder is opened, or made when there is none (never over an existing file).
bool takeFallback(QString &why)
{
    const QString existing = findNoCase(gstrAppPath, fallbackDatabaseName());
    const QString path = joinPath(gstrAppPath, existing.isEmpty() ? fallbackDatabaseName() : existing);
    QString cause;
    const bool opened = existing.isEmpty() ? createAndOpen(path, &cause) : openScoreDatabase(path, &cause);
    if (!opened) {
        why += QLatin1Char('\n') + cause;
        return false;
    }
    try {
        saveDBPath(path, fallbackDatabaseTitle());
    } catch (const PathFileError &e) {
        // The database is open; the next start looks for it again.
        logPassed(e, "fallback database not recorded");
    }
    return true;
}

// The user is told why and chooses: another file, a new database, or none.
bool askForDatabase(const QString &firstWhy)
{
    QString why = firstWhy;
    // Bounded, so that a seam that answers without a user cannot spin.
    for (int round = 0; round < 100; ++round) {
        const MsgResult r = msgBox(why + choices(), MsgButtons::YesNoCancel, MsgIcon::Exclamation);
        if (r != MsgResult::Yes && r != MsgResult::No)
            return false;
        FileRequest request;
        request.save = r == MsgResult::No;
        request.title = request.save ? QStringLiteral("指定位置保存数据库") : QStringLiteral("打开数据库文件");
        request.filter = kDbFilter;
        request.folder = gstrAppPath;
        if (request.save)
            request.fileName = freeDatabaseName();
        QString path = fileDialog(request);
        if (path.isEmpty() || fileTitle(path).isEmpty()) {
            why = firstWhy;
            continue;
        }
        path = QFileInfo(request.save ? withSuffix(path) : path).absoluteFilePath();
        if (request.save && QFileInfo::exists(path)) {
            why = QStringLiteral("文件“%1”已经存在，新数据库不能取代它，请另换一个文件名字。")
                      .arg(QDir::toNativeSeparators(path));
            continue;
        }
        if (!(request.save ? createAndOpen(path, &why) : openScoreDatabase(path, &why)))
            continue;
        try {
            saveDBPath(path, fileTitle(path));
        } catch (const PathFileError &e) {
            // The database is open; only its record for the next start failed.
            showError(e);
        }
        return true;
    }
    gDB.close();
    return false;
}

} // namespace

void installStartupHooks(const StartupHooks &hooks)
{
    g_hooks = hooks;
}

QString defaultSkinName()
{
    return QStringLiteral("tallyra.qss");
}

QString startupSkinFile()
{
    QString fullPath, name;
    getSknPath(fullPath, name);
    if (name.endsWith(QStringLiteral(".urf"), Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + QStringLiteral(".qss");
    if (!name.isEmpty()) {
        const QString file = appFile(name);
        if (QFileInfo(file).isFile() && QFileInfo(file).isReadable())
            return file;
    }
    return appFile(defaultSkinName());
}

bool openStartupDatabase(bool firstStart)
{
    // The working file is judged as 打开 judges a file from outside, on a
    // copy before the engine opens it; every page, not every index against
    // its table: at every start, half the time of the full check.
    QString why;
    if (OpenDB(&why, PageCheck::Quick))
        return true;
    // The desktop ended the program while the file's password was asked.
    if (endRequested())
        return false;
    if (firstStart) {
        QString fullPath, fileName;
        bool configuredMissing = true;
        try {
            if (getDBPath(fullPath, fileName))
                configuredMissing = !QFileInfo::exists(resolveNoCase(fullPath));
        } catch (const PathFileError &e) {
            // No record counts as no configured file: the fallback is taken.
            logPassed(e, "database path not read at the first start");
        }
        if (configuredMissing && takeFallback(why))
            return true;
    }
    return askForDatabase(why);
}

bool logIn()
{
    gstrUser.clear();
    try {
        if (getPopeDom(builtinUserName()) != -1) {
            gstrUser = builtinUserName();
        } else if (!g_hooks.login || !g_hooks.login()) {
            gDB.close();
            return false;
        }
    } catch (const DbError &e) {
        // An unreadable user table logs no one in: every right is refused.
        logPassed(e, "built-in user not read");
    }
    gstrAuthority.clear();
    try {
        gstrAuthority = getAdditionalAuthority();
    } catch (const DbError &e) {
        // No extra rights: the user's level alone decides.
        logPassed(e, "extra rights not read");
    }
    return true;
}

void logInAsAdministrator()
{
    gstrUser = builtinUserName();
    gstrAuthority.clear();
    try {
        gstrAuthority = getAdditionalAuthority();
    } catch (const DbError &e) {
        // No extra rights read: the administrator passes every check anyway.
        logPassed(e, "extra rights of the administrator not read");
    }
}

bool Main()
{
    // A user whose rights are not the whole school writes through guards
    // the connection holds, from the first statement after the login.
    installRightsGuardHooks();
    // The program folder first: the folders and path files lie in it.
    initAppPath(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());

    // 1. Folders and default path files.
    const bool firstStart = !existsNoCase(gstrAppPath, dbPathFileName());
    try {
        iniSysPaths();
    } catch (const PathFileError &e) {
        // A read-only program folder: the database is asked for below.
        logPassed(e, "path files not made");
    }
    // What an interrupted run left beside its files; a restore builds its
    // copy in DataBases. A school's last copy whose naming was cut short is
    // named now.
    const QStringList kept = removeLeftovers(gstrAppPath) + removeLeftovers(appFile(QStringLiteral("DataBases")));

    // 2. Title.
    gstrTitle = QStringLiteral("中学TallyraZ2008");
    setMessageTitle(gstrTitle);

    // 3. Skin.
    try {
        const QString skin = startupSkinFile();
        if (g_hooks.startSkin && QFileInfo(skin).isFile())
            g_hooks.startSkin(skin);
    } catch (const std::exception &e) {
        // The program runs with Qt's own look.
        logPassed(e, "start-up skin not applied");
    }

    for (const QString &copy : kept)
        msgInfo(QStringLiteral("上次程序结束时正在另存的数据库副本已保存为“%1”%2。")
                    .arg(QDir::toNativeSeparators(copy),
                         copy.contains(QStringLiteral("（可能不完整）")) ? QStringLiteral("，它在复制中被打断，可能不完整")
                                                                        : QString()));

    // 4. Database.
    try {
        openStartupDatabase(firstStart);
    } catch (const AppError &e) {
        // The program starts without a database; the user opens one.
        showError(e);
    }

    // The desktop's end came while a start-up dialog was up: it closed the
    // file (keeping a last copy where it held one), and nothing more is
    // asked or shown.
    if (endRequested())
        return false;

    // 5 and 6. Rights switch, login and rights text.
    if (!logIn() || endRequested()) {
        gDB.close();
        return false;
    }

    // 7. Student scope.
    gbytStsfanWei = 0;

    // 8. Main window.
    if (g_hooks.showMainWindow)
        g_hooks.showMainWindow();
    return true;
}
