#include "PathFiles.h"
#include "FilePlacing.h"
#include "Paths.h"

#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/EndRequests.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

QString dbPathFileName() { return QStringLiteral("DBpath.Sys"); }
QString sknPathFileName() { return QStringLiteral("CurrentSknpath.Sys"); }
QString backUpPathFileName() { return QStringLiteral("BackUpDBpath.Sys"); }
QString demoDatabaseName() { return QStringLiteral("示范数据库.mdb"); }

namespace {

QString quoted(const QString &value)
{
    const bool needs = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
                       || value != value.trimmed();
    if (!needs)
        return value;
    QString v = value;
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

// Reads one value from pos; leaves pos after the comma that ends it.
QString readValue(const QString &line, int &pos)
{
    const int n = int(line.size());
    QString out;
    if (pos < n && line.at(pos) == u'"') {
        ++pos;
        while (pos < n) {
            const QChar c = line.at(pos++);
            if (c == u'"') {
                if (pos < n && line.at(pos) == u'"') {
                    out += c;
                    ++pos;
                    continue;
                }
                break;
            }
            out += c;
        }
        // Anything between the closing quote and the comma is dropped.
        while (pos < n && line.at(pos) != u',')
            ++pos;
    } else {
        const int comma = line.indexOf(QLatin1Char(','), pos);
        const int end = comma < 0 ? n : comma;
        out = line.mid(pos, end - pos);
        pos = end;
    }
    if (pos < n)
        ++pos; // the comma
    return out;
}

// Why a path file was not written, in the user's words: the system's
// error when it is one the user can act on, else what the folder says.
[[noreturn]] void pathFileNotWritten(const QString &path, int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT: break;
    default: error = 0;
    }
    throw PathFileError(
        QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), writeFailureCause(error, path)));
}

void writePathFile(const QString &name, const QString &first, const QString &second)
{
    const QString path = appFile(name);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        pathFileNotWritten(path, errno);
    file.write((formatPathLine(first, second) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        pathFileNotWritten(path, errno);
}

// Reads the first line; throws when the file is missing or empty.
QString readPathFile(const QString &name)
{
    const QString path = appFile(name);
    QFile file(path);
    if (!file.exists())
        throw PathFileError(QStringLiteral("文件“%1”不存在").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly)) {
        throw PathFileError(QStringLiteral("无法读取文件“%1”：%2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    QString line = QString::fromUtf8(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (line.isEmpty())
        throw PathFileError(QStringLiteral("文件“%1”是空的").arg(QDir::toNativeSeparators(path)));
    return line;
}

void makeFolder(const QString &name)
{
    if (existsNoCase(gstrAppPath, name))
        return;
    if (!QDir(gstrAppPath).mkdir(name)) {
        throw PathFileError(QStringLiteral("无法创建文件夹“%1”")
                                .arg(QDir::toNativeSeparators(joinPath(gstrAppPath, name))));
    }
}

} // namespace

QString formatPathLine(const QString &first, const QString &second)
{
    return quoted(first) + QLatin1Char(',') + quoted(second);
}

void parsePathLine(const QString &line, QString &first, QString &second)
{
    int pos = 0;
    first = readValue(line, pos);
    second = readValue(line, pos); // empty when there is none
}

bool saveDBPath(const QString &fullPath, const QString &fileName)
{
    writePathFile(dbPathFileName(), fullPath, fileName);
    return true;
}

bool saveSknPath(const QString &fullPath, const QString &fileName)
{
    writePathFile(sknPathFileName(), fullPath, fileName);
    return true;
}

bool saveBackUpPath(const QString &folder, const QString &fileName)
{
    writePathFile(backUpPathFileName(), folder, fileName);
    return true;
}

bool getDBPath(QString &fullPath, QString &fileName)
{
    fullPath.clear();
    fileName.clear();
    parsePathLine(readPathFile(dbPathFileName()), fullPath, fileName);
    return !fullPath.isEmpty();
}

bool getSknPath(QString &fullPath, QString &fileName)
{
    fullPath.clear();
    fileName.clear();
    try {
        parsePathLine(readPathFile(sknPathFileName()), fullPath, fileName);
    } catch (const PathFileError &e) {
        // No skin chosen yet, or its file is gone: the default skin serves.
        qCInfo(appLog, "no skin path: %s", e.what());
        return false;
    }
    return !fullPath.isEmpty();
}

bool getBackUpPath(QString &folder, QString &fileName)
{
    folder.clear();
    fileName.clear();
    parsePathLine(readPathFile(backUpPathFileName()), folder, fileName);
    return !folder.isEmpty();
}

void iniSysPaths()
{
    if (!existsNoCase(gstrAppPath, QStringLiteral("backup"))) {
        makeFolder(QStringLiteral("backup"));
        saveBackUpPath(joinPath(gstrAppPath, QStringLiteral("backup")), QString());
    }
    makeFolder(QStringLiteral("tempbackup"));
    // Where a commit's data is kept when its file was taken away under it
    // and nothing can be written beside the file's own path.
    Database::setKeptCopyFolder(joinPath(gstrAppPath, findNoCase(gstrAppPath, QStringLiteral("tempbackup"))));
    // The last copy of a school kept as its database is let go is named to
    // the user; at the desktop's end nobody is there to read it, and the
    // log keeps it.
    Database::setLetGoHook([](const QString &words) {
        if (endRequested())
            qCWarning(appLog, "%s", qUtf8Printable(words));
        else
            msgError(words);
    });
    makeFolder(QStringLiteral("DataBases"));
    if (!existsNoCase(gstrAppPath, dbPathFileName()))
        saveDBPath(joinPath(gstrAppPath, demoDatabaseName()), demoDatabaseName());
}
