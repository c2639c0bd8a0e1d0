#include "DbFiles.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"
#include "Startup.h"
#include "Users.h"
#include "WholeFileAction.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kDbFilter = QStringLiteral("Acess文件(*.mdb)|*.mdb");

// The chosen path, absolute; empty when the dialog was cancelled or gave a
// folder without a file name.
QString chosenPath(const QString &chosen)
{
    if (chosen.isEmpty() || fileTitle(chosen).isEmpty())
        return {};
    return QFileInfo(chosen).absoluteFilePath();
}

} // namespace

bool chooseDBFileToSave(const QString &defaultName, QString &fullPath, bool recording)
{
    FileRequest request;
    request.save = true;
    request.title = QStringLiteral("指定位置保存数据库");
    request.filter = kDbFilter;
    request.folder = gstrAppPath;
    request.fileName = defaultName;
    QString path = chosenPath(fileDialog(request));
    if (path.isEmpty())
        return false;
    // The open dialog lists *.mdb only: a name typed without it gets it.
    if (!path.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive))
        path += QStringLiteral(".mdb");
    const QString title = fileTitle(path);

    // From here on the file a write at the name chosen lands in.
    path = confirmReplacingDatabase(path, title);
    if (path.isEmpty())
        return false;
    // The export builds its own file and puts it in place only when it is
    // complete: nothing is written here.
    if (recording) {
        fullPath = path;
        return true;
    }
    // Built aside and moved into place whole; a file there goes to tempbackup.
    QString why, kept;
    if (!buildNewDatabase(path, &why, &kept)) {
        msgError(why);
        return false;
    }
    if (!kept.isEmpty())
        msgInfo(QStringLiteral("数据库文件《%1》已用新文件代替。").arg(title) + keptCopyText(kept));
    try {
        saveDBPath(path, title);
    } catch (const PathFileError &e) {
        showError(e);
        return false;
    }
    fullPath = path;
    return true;
}

bool openDBFile()
{
    const WorkingDatabase kept = rememberWorkingDatabase();

    FileRequest request;
    request.title = QStringLiteral("打开数据库文件");
    request.filter = kDbFilter;
    request.folder = gstrAppPath;
    const QString path = chosenPath(fileDialog(request));
    if (path.isEmpty())
        return false;
    const QString title = fileTitle(path);

    // A file that is not of the program's own layout never takes the place
    // of the working one. It is judged on a copy, where an older layout can
    // be upgraded without touching the file before it is taken.
    JudgedFile judged;
    if (const QString why = outsideDatabaseProblem(path, PageCheck::Integrity, &judged); !why.isEmpty()) {
        msgError(why);
        return false;
    }
    // Asked before the file is opened: the open plays a crash's journal
    // into it and brings an older layout up to date, which a wrong password
    // must not do; the journal's state and the file as it lies may be two
    // copies' with passwords of their own.
    QString typed, refusal;
    const AdminAnswer answer = askSchoolPassword(path, title, QStringLiteral("打开它"), &typed, &refusal);
    if (answer != AdminAnswer::Right) {
        // A cancelled question is the user changing his mind: nothing to tell.
        if (answer == AdminAnswer::Wrong)
            msgError(QStringLiteral("密码错误,请联系管理员!"));
        else if (!refusal.isEmpty())
            msgError(refusal);
        return false;
    }
    try {
        saveDBPath(path, title);
    } catch (const PathFileError &e) {
        showError(e);
        return false;
    }
    QString why;
    if (!openScoreDatabase(judged, &why)) {
        msgError(why);
        reopenDatabase(kept);
        return false;
    }

    bool right = false;
    try {
        // The state opened is one of those asked for, unless another
        // program put a state of its own in place since.
        right = adminPasswordFits(typed, {storedAdminPassword(gDB)});
        if (right) {
            // Who gave the password works as the file's administrator, with
            // nothing of the session on the file before.
            logInAsAdministrator();
            // An old file's clear-text password is hashed at the first right answer.
            checkAdminPwd(typed.toUpper());
        }
    } catch (const DbError &e) {
        showError(e);
        reopenDatabase(kept);
        return false;
    }
    if (right) {
        // The file is the working database now: an older layout gets what
        // the copy was judged with.
        QStringList failures;
        upgradeTables(gDB, &failures);
        addTableTPMTJTJ(gDB, &failures);
        addTableTavgpm(gDB, &failures);
        if (!failures.isEmpty())
            msgError(upgradeFailureText(failures));
        msgInfo(QStringLiteral("成功打开数据库：") + title);
        return true;
    }
    msgError(QStringLiteral("密码错误,请联系管理员!"));
    reopenDatabase(kept);
    return false;
}
