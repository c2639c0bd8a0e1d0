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

QString admitOutput(const QString &path, AtExisting how)
{
    const WrittenPath written = writtenPath(path);
    if (!written.problem.isEmpty()) {
        msgError(written.problem + QStringLiteral("，什么也没有写。请您另换一个文件名字!"));
        return {};
    }
    // Judged before any look for a file there: a name can be a school
    // file's while nothing stands at it yet (its journal's name, or its
    // own with a space at the end).
    if (const SchoolFileJudge &judge = schoolFileJudge()) {
        if (const QString refusal = judge(written); !refusal.isEmpty()) {
            // The user chose a link's name: what it leads to is said first.
            msgError(written.links.isEmpty()
                         ? refusal
                         : QStringLiteral("“%1”是一个链接，指向“%2”。\n")
                                   .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(written.file))
                               + refusal);
            return {};
        }
    }
    const QFileInfo info(written.file);
    if (!info.exists())
        return written.file;
    // A folder is no file to replace: the writer says so.
    if (info.isDir() || how == AtExisting::AddSheets || msgYesNo(replaceFileQuestion(written.file)))
        return written.file;
    return {};
}

bool writesAsAdmitted(const QString &admitted, const QString &named)
{
    if (admitted == named)
        return true;
    msgError(QStringLiteral("选定的名字指向文件“%1”，它的名字不合要保存的文件格式（应当是“%2”），什么也没有写。"
                            "请您另换一个文件名字!")
                 .arg(QDir::toNativeSeparators(admitted), QDir::toNativeSeparators(named)));
    return false;
}
