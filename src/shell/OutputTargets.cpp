#include "OutputTargets.h"
#include "BackUpFiles.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "platform/db/Database.h"
#include "platform/db/EngineNames.h"
#include "platform/db/FileMarks.h"
#include "platform/files/StickNames.h"
#include "platform/ui/OutputGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Opens a file read only with the program's key: a file that opens is a
// school's database, whatever its name or state.
class SchoolFileProbe {
public:
    static bool opensWithProgramKey(const QString &path)
    {
        // The engine's pages are whole kilobytes: a report, a page or a
        // text seldom is, and is spared the key's derivation.
        const QFileInfo info(path);
        if (info.size() < 1024 || info.size() % 512 != 0)
            return false;
        try {
            Database probe;
            probe.openReadOnly(path, ProgramKey());
            return true;
        } catch (const DbError &) {
            return false;
        }
    }
};

namespace {

bool sameIdentity(const FileIdentity &id, const QString &path)
{
    return !path.isEmpty() && fileIdentity(path) == id;
}

// The old program's database: "Standard Jet DB" (or ACE) at byte 4.
bool isJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(19).mid(4);
    return head == "Standard Jet DB" || head == "Standard ACE DB";
}

bool inBackUpFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!isBackUpFileName(info.fileName()))
        return false;
    const FileIdentity folder = fileIdentity(info.absolutePath());
    for (const QString &backups : {defaultBackUpFolder(), iniBackUpFolder(), appFile(QStringLiteral("tempbackup"))})
        if (sameIdentity(folder, backups))
            return true;
    return false;
}

QString refusal(const QString &path, const QString &what)
{
    return QStringLiteral("“%1”%2，输出的文件不能保存在它上面，什么也没有写。请您另换一个文件名字!")
        .arg(QDir::toNativeSeparators(path), what);
}

// The refusal of the file standing at path when it is a school's database.
QString existingSchoolFileRefusal(const QString &path)
{
    const FileIdentity id = fileIdentity(path);
    if (!id.valid)
        return {};
    // Compared by identity and name alone: closing a second descriptor of
    // the open file would drop the engine's locks on it.
    if (isWorkingDatabase(path))
        return refusal(path, QStringLiteral("是本程序正在使用的学校数据库文件"));
    if (openInAnotherCopy(path))
        return refusal(path, QStringLiteral("是另一个正在运行的本程序打开着的数据库文件"));
    if (inBackUpFolder(path))
        return refusal(path, QStringLiteral("是数据库的备份文件"));
    if (!QFileInfo(path).isFile())
        return {};
    if (isJetFile(path) || !journalFiles(path).isEmpty() || SchoolFileProbe::opensWithProgramKey(path))
        return refusal(path, QStringLiteral("是学校的数据库文件"));
    return {};
}

} // namespace

QString engineNameRefusal(const QString &path)
{
    for (const QString &name : {path, stickName(path)}) {
        if (const QString owner = engineFileOwner(name); !owner.isEmpty())
            return QStringLiteral("“%1”是数据库引擎给文件“%2”的日志用的名字：保存在这里的文件会被引擎当作“%3”的日志，"
                                  "改写或删除。什么也没有写，请您另换一个文件名字!")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(owner), QFileInfo(owner).fileName());
    }
    return {};
}

QString engineNameRefusal(const WrittenPath &written)
{
    for (const QString &name : written.links + QStringList{written.file})
        if (QString said = engineNameRefusal(name); !said.isEmpty())
            return said;
    return {};
}

QString sameOnAStickRefusal(const QString &path, const QString &existing)
{
    return QStringLiteral("“%1”和已有的文件“%2”只差名字末尾的空格或点：在U盘上和Windows里它们是同一个文件，"
                          "一个会代替另一个。什么也没有写，请您另换一个文件名字!")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(existing));
}

QString schoolDatabaseRefusal(const WrittenPath &written)
{
    if (!written.problem.isEmpty())
        return written.problem + QStringLiteral("，什么也没有写。请您另换一个文件名字!");
    // By name first: nothing need stand at the file yet for one written
    // there to be taken for a school's.
    if (QString said = engineNameRefusal(written); !said.isEmpty())
        return said;
    const QString &path = written.file;
    if (QString said = existingSchoolFileRefusal(path); !said.isEmpty())
        return said;
    const QStringList same = sameOnAStick(path);
    for (const QString &file : same)
        if (QString said = existingSchoolFileRefusal(file); !said.isEmpty())
            return said;
    return same.isEmpty() ? QString() : sameOnAStickRefusal(path, same.first());
}

QString schoolDatabaseRefusal(const QString &path)
{
    return schoolDatabaseRefusal(writtenPath(path));
}

void installSchoolFileJudge()
{
    setSchoolFileJudge([](const WrittenPath &written) { return schoolDatabaseRefusal(written); });
}
