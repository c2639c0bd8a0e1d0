#include "OutputTargets.h"
#include "BackUpFiles.h"
#include "DbCopies.h"
#include "FilePlacing.h"
#include "Paths.h"

#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "platform/db/Database.h"
#include "platform/db/FileMarks.h"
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

} // namespace

QString schoolDatabaseRefusal(const QString &path)
{
    // The engine's own files beside a database: a report there would be
    // taken for its journal, rolled into the file or deleted with it.
    for (const char *companion : {"-journal", "-wal", "-shm"}) {
        const QString suffix = QString::fromLatin1(companion);
        if (path.endsWith(suffix, Qt::CaseInsensitive) && path.size() > suffix.size()
            && !schoolDatabaseRefusal(path.left(path.size() - suffix.size())).isEmpty())
            return refusal(path, QStringLiteral("是数据库文件的日志文件"));
    }
    const FileIdentity id = fileIdentity(path);
    if (!id.valid)
        return {};
    // Compared by identity alone: closing a second descriptor of the open
    // file would drop the engine's locks on it.
    if ((gDB.isOpen() && sameIdentity(id, gDB.path())) || sameIdentity(id, workingDatabasePath()))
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

void installSchoolFileJudge()
{
    setSchoolFileJudge(schoolDatabaseRefusal);
}
