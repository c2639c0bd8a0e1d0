#include "BackUpFiles.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "OpenDB.h"
#include "PathFiles.h"
#include "Paths.h"
#include "WholeFileAction.h"
#include "SchoolWide.h"
#include "Startup.h"
#include "Users.h"

#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}


// Where a restore puts its copy: the working file's name in the program's
// DataBases folder (the backup's own name when no working file is recorded).
QString restoreTarget(const WorkingDatabase &working, const QString &backUpName)
{
    const QString folder = appFile(QStringLiteral("DataBases"));
    const QString name = working.path.isEmpty() ? backUpName : fileTitle(working.path);
    const QString found = findNoCase(folder, name);
    return joinPath(folder, found.isEmpty() ? name : found);
}

// The administrator password of the school a restore puts in place, read
// from its judged copy (a crash's journal already played into it), opened
// for reading only and closed again before anyone is asked. Throws DbError.
QVariant adminPasswordOfCopy(const QString &copy)
{
    Database db;
    openToLook(db, copy);
    return storedAdminPassword(db);
}

// After a restore the session is the restored file's own, as after 打开:
// its administrator, whose password has just been given (or who has none),
// with that file's rights text; nothing of the session before stays.
void logInToRestored(const QString &typed)
{
    logInAsAdministrator();
    if (typed.isEmpty())
        return;
    try {
        // An old file's clear-text password is hashed at the first right answer.
        checkAdminPwd(typed.toUpper());
    } catch (const DbError &e) {
        logPassed(e, "restored administrator password not hashed");
    }
}

} // namespace

QString defaultBackUpFolder()
{
    return appFile(QStringLiteral("BackUp"));
}

QString iniBackUpFolder()
{
    QString folder, name;
    try {
        getBackUpPath(folder, name);
    } catch (const PathFileError &e) {
        // The default backup folder serves.
        logPassed(e, "backup path not read");
        folder.clear();
    }
    if (isFolder(folder))
        return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString fallback = defaultBackUpFolder();
    return isFolder(fallback) ? fallback : gstrAppPath;
}

QString backUpFilePath(const QString &folder, const QString &name)
{
    return joinPath(folder, name);
}

QString backUpFileName(const QString &typed)
{
    return typed.contains(QStringLiteral(".mdb")) ? typed : typed + QStringLiteral(".mdb");
}

bool isBackUpFileName(const QString &name)
{
    // What a backup is saved as (".mdb" anywhere: "a.mdb.old"), and names
    // ending in .MDB or .Mdb, as where the files came from.
    return backUpFileName(name) == name || name.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
}

QString backUpNameProblem(const QString &typed)
{
    // A name is a name in the backup folder, never a way out of it.
    if (typed.contains(QLatin1Char('/')) || typed.contains(QLatin1Char('\\')))
        return QStringLiteral("备份文件名中不能含有“/”或“\\”!请您另换一个文件名字!");
    // A USB stick's file system cannot take these.
    for (const QChar c : QStringLiteral(":*?<>|\""))
        if (typed.contains(c))
            return QStringLiteral("备份文件名中不能含有“%1”!请您另换一个文件名字!").arg(c);
    // The file system ends a name at NUL: "a\0b" would be saved as "a".
    if (const QString why = hiddenCharacterProblem(typed, NameCharacters::Seen); !why.isEmpty())
        return QStringLiteral("备份文件名不能使用：%1!请您另换一个文件名字!").arg(why);
    // Blanks alone, or ".mdb" alone, name no file one could pick out again.
    if (QString(typed).remove(QStringLiteral(".mdb"), Qt::CaseInsensitive).trimmed().isEmpty())
        return QStringLiteral("备份文件名不能只有空格或“.mdb”!请您另换一个文件名字!");
    // Room is left for the name the copy is built under beside it.
    if (QFile::encodeName(backUpFileName(typed)).size() > 200)
        return QStringLiteral("备份文件名太长!请您另换一个短一些的文件名字!");
    return {};
}

QStringList backUpFiles(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                                      QDir::Name | QDir::IgnoreCase))
        // Journals and the program's own files beside a backup are none.
        if (isBackUpFileName(name) && !isBesideDatabase(name))
            out << name;
    return out;
}

QStringList subFolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

bool backUpDatabase(const QString &folder)
{
    // With no database open the file DBpath.Sys names is one that did not open.
    if (!gDB.isOpen()) {
        msgInfo(noDatabaseMessage());
        return false;
    }
    QString name;
    if (!inputBox(QStringLiteral("请您输入备份文件名:"), gstrTitle, name))
        return false; // the user changed his mind: nothing to tell
    if (name.isEmpty()) {
        msgError(QStringLiteral("您没输入文件名!无法备份!"));
        return false;
    }
    if (const QString why = backUpNameProblem(name); !why.isEmpty()) {
        msgError(why);
        return false;
    }
    name = backUpFileName(name);
    // Remembered before the checks below, also when no backup follows.
    try {
        saveBackUpPath(folder, name);
    } catch (const PathFileError &e) {
        showError(e);
        return false;
    }

    const QString working = workingDatabasePath();
    // The file a backup at that name lands in.
    const QString target = confirmReplacingDatabase(backUpFilePath(folder, name), name);
    if (target.isEmpty())
        return false;
    removeLeftovers(folderOf(target));

    // The copy is taken from the open connection when it is the working
    // database, so the program keeps it open throughout.
    Database own;
    Database *source = &gDB;
    if (!working.isEmpty() && !sameFile(gDB.path(), working)) {
        if (QString why; !openDatabaseFile(own, working, &why)) {
            msgError(QStringLiteral("数据库备份失败：\n") + why);
            return false;
        }
        source = &own;
    }
    const QString sourcePath = source->path();

    // Copied aside first: the file it replaces stays whole until the copy is.
    const QString building = buildingName(target);
    QString why;
    bool busy = false;
    if (!copyDatabase(*source, building, &why, &busy)) {
        if (busy)
            msgError(QStringLiteral("源数据库文件:") + native(sourcePath) + QLatin1Char('\n')
                     + QStringLiteral("被其他程序占用,请先关闭其他相应程序再备份!"));
        else
            msgError(QStringLiteral("数据库备份失败：\n") + why);
        return false;
    }
    QString kept;
    if (!putInPlace(building, target, &why, QStringLiteral("用新文件代替它"), &kept)) {
        msgError(QStringLiteral("数据库备份失败：\n") + why);
        return false;
    }
    msgInfo(QStringLiteral("数据库成功地保存在:") + native(target) + keptCopyText(kept));
    // The file the backup replaced may have had another file's journal.
    tellSetAsideJournals();
    return true;
}

bool deleteBackUpFile(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return false;
    // A backup holds every class's data.
    if (!checkSchoolFile())
        return false;
    const QString path = backUpFilePath(folder, name);
    if (isWorkingDatabase(path)) {
        msgError(name + QStringLiteral("是当前系统数据库文件,不能被删除!"));
        return false;
    }
    const QString inUse = QStringLiteral("删除");
    if (const QString refusal = anotherCopyRefusal(inUse, {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    if (!schoolPasswordGiven(path, name, inUse))
        return false;
    if (!msgYesNo(QStringLiteral("您确定要删除数据库文件《") + name + QStringLiteral("》吗?")))
        return false;
    // Another copy may have opened it while the question was open.
    if (const QString refusal = anotherCopyRefusal(inUse, {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    if (QString why; !removeWholeDatabase(path, &why)) {
        msgError(QStringLiteral("无法删除数据库文件") + name + QStringLiteral("：") + why);
        return false;
    }
    msgInfo(QStringLiteral("成功删除数据库文件:") + name);
    return true;
}

bool restoreBackUpFile(const QString &folder, const QString &name, const std::function<void()> &reload)
{
    if (name.isEmpty()) {
        msgInfo(QStringLiteral("请您指定要恢复的数据库文件!"));
        return false;
    }
    // A restore replaces every grade, class and subject of the school.
    if (!checkSchoolFile())
        return false;
    const QString path = backUpFilePath(folder, name);
    const QString cannot = QStringLiteral("无法恢复数据库文件:") + name + QLatin1Char('\n');
    const WorkingDatabase kept = rememberWorkingDatabase();
    const QString target = restoreTarget(kept, name);
    // The file put in place and the one it takes over from: another copy
    // writing into either would lose what it saves from now on.
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("恢复"),
                                                   {target, resolveNoCase(kept.path), gDB.isOpen() ? gDB.path() : QString()});
        !refusal.isEmpty()) {
        msgError(cannot + refusal);
        return false;
    }
    if (sameFile(path, target) && isWorkingDatabase(path)) {
        msgError(name + QStringLiteral("是当前系统数据库文件,不能用它恢复!"));
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        msgError(cannot + QStringLiteral("“%1”不是文件").arg(native(path)));
        return false;
    }
    // The file the copy takes the place of may be another school's.
    if (!schoolPasswordGiven(target, fileTitle(target), QStringLiteral("恢复")))
        return false;

    // The backup is copied as it lies and only the copy is opened: checking
    // it must not change it, and later work goes into the copy.
    const QString targetFolder = folderOf(target);
    if (!QDir().mkpath(targetFolder)) {
        msgError(cannot + QStringLiteral("无法建立文件夹“%1”").arg(native(targetFolder)));
        return false;
    }
    removeLeftovers(targetFolder);
    const QString building = buildingName(target);
    JudgedFile judged;
    if (const QString why = copiedDatabaseProblem(path, building, PageCheck::Integrity, &judged); !why.isEmpty()) {
        removeDatabaseFile(building);
        msgError(cannot + why);
        return false;
    }
    // Another file's journal set aside beside the backup is told now, as
    // 打开 tells it, whatever the password question brings.
    tellSetAsideJournals();
    // The school restored becomes the working one: whoever restores it
    // gives its administrator's password first, as 打开 asks it.
    QString typed;
    // The backup alone, its journal not played, is a state of it too.
    const std::optional<QVariant> asItLies = passwordAsItLies(path);
    if (!asItLies) {
        removeDatabaseFile(building);
        msgError(cannot + QStringLiteral("备份文件“%1”旁有未完成的日志，不带日志的备份本身读不出来，无法知道它的管理员密码")
                              .arg(native(path)));
        return false;
    }
    try {
        switch (askAdminPassword(name, QVariantList{adminPasswordOfCopy(building), *asItLies}, &typed)) {
        case AdminAnswer::Right:
            break;
        case AdminAnswer::Wrong:
            removeDatabaseFile(building);
            msgError(QStringLiteral("密码错误,请联系管理员!"));
            return false;
        case AdminAnswer::Cancelled:
            removeDatabaseFile(building);
            return false;
        }
    } catch (const DbError &e) {
        removeDatabaseFile(building);
        msgError(cannot + e.message());
        return false;
    }

    // The move into place sets the copy's change time: what is moved must be
    // the copy as judged, so that the token taken again after it still is.
    if (!judged.unchanged()) {
        removeDatabaseFile(building);
        msgError(cannot + QStringLiteral("数据库文件“%1”在检查期间被其他程序改动了，请稍后再试").arg(native(path)));
        return false;
    }
    gDB.close();
    QString why;
    QString keptCopy;
    bool opened = putInPlace(building, target, &why, QStringLiteral("恢复"), &keptCopy);
    if (opened && !sameFile(target, workingDatabasePath())) {
        try {
            saveDBPath(target, fileTitle(target));
        } catch (const PathFileError &e) {
            why = e.message();
            opened = false;
        }
    }
    // The copy judged is the file now in place: it is not judged again.
    opened = opened && openScoreDatabase(judged.movedTo(target), &why);
    if (!opened) {
        msgError(cannot + why);
        reopenDatabase(kept);
    } else {
        logInToRestored(typed);
    }
    // gDB has been closed and opened again either way.
    if (reload)
        reload();
    // The reload may have closed it again (a login cancelled).
    if (!opened || !gDB.isOpen())
        return false;
    msgInfo(QStringLiteral("成功恢复了数据库文件:") + name + keptCopyText(keptCopy));
    return true;
}

bool upgradeBackUpFile(const QString &folder, const QString &name)
{
    if (name.isEmpty()) {
        msgInfo(QStringLiteral("请您指定要升级的数据库文件!"));
        return false;
    }
    if (!checkSchoolFile())
        return false;
    const QString path = backUpFilePath(folder, name);
    // The upgrade changes the tables under whoever has the file open.
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("升级"), {path}); !refusal.isEmpty()) {
        msgError(QStringLiteral("无法升级数据库文件:") + name + QLatin1Char('\n') + refusal);
        return false;
    }
    if (!schoolPasswordGiven(path, name, QStringLiteral("升级")))
        return false;
    QStringList failures;
    if (gDB.isOpen() && sameFile(path, gDB.path())) {
        upgradeTables(gDB, &failures);
        addTableTPMTJTJ(gDB, &failures);
    } else {
        // The file named is the file upgraded, also when it is not the open
        // one; it is judged (on a copy, upgraded there) before it is written.
        Database db;
        if (QString why; !openDatabaseFile(db, path, &why)) {
            msgError(QStringLiteral("无法升级数据库文件:") + name + QLatin1Char('\n') + why);
            return false;
        }
        try {
            upgradeTables(db, &failures);
            addTableTPMTJTJ(db, &failures);
        } catch (const DbError &e) {
            failures << e.message();
        }
    }
    if (!failures.isEmpty()) {
        msgError(QStringLiteral("数据库文件:") + name + QLatin1Char('\n') + upgradeFailureText(failures));
        return false;
    }
    msgInfo(QStringLiteral("成功升级了数据库文件:") + name);
    return true;
}
