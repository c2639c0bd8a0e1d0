#include "WholeFileAction.h"
#include "DbCopies.h"
#include "SchoolWide.h"

#include "platform/db/FileMarks.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>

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

bool confirmReplacingDatabase(const QString &path, const QString &shownName)
{
    if (!QFileInfo::exists(path))
        return true;
    if (isWorkingDatabase(path)) {
        msgError(shownName + QStringLiteral("是当前系统数据库文件,不能被取代!请您另换一个文件名字!"));
        return false;
    }
    // The file there may hold the whole school's data.
    if (!checkSchoolFile())
        return false;
    if (const QString refusal = anotherCopyRefusal(QStringLiteral("用新文件代替它"), {path}); !refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    return msgYesNo(QStringLiteral("数据库文件《") + shownName + QStringLiteral("》已存在，要用新文件代替该文件吗?"));
}
