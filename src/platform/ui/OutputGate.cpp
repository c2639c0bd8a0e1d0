#include "OutputGate.h"
#include "Messages.h"

#include <QDir>
#include <QFileInfo>

namespace {

SchoolFileJudge &schoolFileJudge()
{
    static SchoolFileJudge judge;
    return judge;
}

} // namespace

void setSchoolFileJudge(SchoolFileJudge judge)
{
    schoolFileJudge() = std::move(judge);
}

QString replaceFileQuestion(const QString &path)
{
    return QStringLiteral("文件“%1”已存在，要用新文件代替它吗?").arg(QDir::toNativeSeparators(path));
}

bool mayWriteOutput(const QString &path, AtExisting how)
{
    // Judged before any look for a file there: a name can be a school
    // file's while nothing stands at it yet (its journal's name, or its
    // own with a space at the end).
    if (const SchoolFileJudge &judge = schoolFileJudge()) {
        if (const QString refusal = judge(path); !refusal.isEmpty()) {
            msgError(refusal);
            return false;
        }
    }
    const QFileInfo info(path);
    // A link that leads nowhere is replaced itself, as a file is.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A folder is no file to replace: the writer says so.
    if (info.isDir() || how == AtExisting::AddSheets)
        return true;
    return msgYesNo(replaceFileQuestion(path));
}
