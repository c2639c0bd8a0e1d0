#include "WholeFileAction.h"
#include "DbCopies.h"
#include "OutputTargets.h"
#include "Paths.h"
#include "SchoolWide.h"
#include "Users.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include "platform/db/FileMarks.h"
#include "platform/files/StickNames.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

QString openInAnotherCopyText(const QString &action, const QString &file)
{
    return QStringLiteral("数据库文件“%1”正被另一个正在运行的本程序打开着，现在不能%2。请先退出另一个程序，再%2")
        .arg(QDir::toNativeSeparators(file), action);
}

QString anotherCopyRefusal(const QString &action, const QStringList &files)
{
    for (const QString &file : files)
        if (!file.isEmpty() && openInAnotherCopy(file))
            return openInAnotherCopyText(action, file);
    return {};
}

namespace {

// The engine's verdict on a file that is no database of its key.
constexpr int kNotADatabase = 26;

// The administrator password of the school in the file at path, read from
// one state of it and the file closed again before anyone is asked: Null
// when there is none; nullopt, with why, when the file could not be read.
std::optional<QVariant> schoolPasswordIn(const QString &path, QString *why)
{
    Database db;
    try {
        openToLook(db, path);
    } catch (const DbError &e) {
        // A file that is no database of the program's holds no school; one
        // that is and cannot be read now is not taken for one without.
        if ((e.code() & 0xff) == kNotADatabase || e.code() == 0)
            return QVariant();
        *why = e.message();
        return std::nullopt;
    }
    try {
        if (!db.hasTable(QStringLiteral("User")))
            return QVariant();
        return storedAdminPassword(db);
    } catch (const DbError &e) {
        *why = e.message();
        return std::nullopt;
    }
}

} // namespace

bool schoolPasswordGiven(const QString &path, const QString &shownName)
{
    if (!QFileInfo::exists(path))
        return true;
    // The user logged in on the open file, and checkSchoolFile judged the
    // rights there; a second descriptor of it would drop the engine's locks.
    if (gDB.isOpen() && sameFile(path, gDB.path()))
        return true;
    QString why;
    const std::optional<QVariant> stored = schoolPasswordIn(path, &why);
    // A file that cannot be read now (a crash's journal beside it, no
    // permission, another program holding it) is left to the action's own
    // checks, which refuse it or keep a copy in tempbackup with their words.
    if (!stored)
        return true;
    switch (askAdminPassword(shownName, *stored)) {
    case AdminAnswer::Right:
        return true;
    case AdminAnswer::Wrong:
        msgError(QStringLiteral("密码错误,请联系管理员!"));
        return false;
    case AdminAnswer::Cancelled:
        break;
    }
    return false;
}

bool confirmReplacingDatabase(const QString &path, const QString &shownName)
{
    const auto workingRefusal = [](const QString &name) {
        return name + QStringLiteral("是当前系统数据库文件,不能被取代!请您另换一个文件名字!");
    };
    // Judged by name before any look for a file there: a copy saved at the
    // engine's name for a journal is taken for one and deleted, and one
    // whose name differs from a file's only by spaces or dots at the end
    // takes that file's place on a stick.
    if (const QString refusal = engineNameRefusal(path); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    if (const QStringList same = sameOnAStick(path); !same.isEmpty()) {
        const auto working = std::find_if(same.begin(), same.end(), isWorkingDatabase);
        msgError(working != same.end() ? workingRefusal(fileTitle(*working)) : sameOnAStickRefusal(path, same.first()));
        return false;
    }
    if (!QFileInfo::exists(path))
        return true;
    if (isWorkingDatabase(path)) {
        msgError(workingRefusal(shownName));
        return false;
    }
    // The file there may hold the whole school's data.
    if (!checkSchoolFile())
        return false;
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("用新文件代替它"), {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    if (!schoolPasswordGiven(path, shownName))
        return false;
    return msgYesNo(QStringLiteral("数据库文件《") + shownName + QStringLiteral("》已存在，要用新文件代替该文件吗?"));
}
