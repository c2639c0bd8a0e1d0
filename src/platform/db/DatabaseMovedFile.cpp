// Whether the file at the connection's path is still the file it has
// open: asked through the mark's descriptor, never one of its own.
#include "Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QString>
#include <cerrno>

QString Database::movedFileText()
{
    return QStringLiteral("数据库文件已被移走或换成了另一个文件（可能另一个程序恢复了备份，或者文件被移动、同步），"
                          "这次修改没有保存。请重新打开数据库");
}

bool Database::isMovedFile(const DbError &e)
{
    return e.code() == SQLITE_READONLY_DBMOVED;
}

bool Database::fileReplaced(int *error) const
{
    // Every look goes through the mark's descriptor or takes none (stat):
    // opening and closing another would drop the engine's locks.
    const int fd = m_mark ? m_mark->fd() : -1;
    // Deleted, though a new file may stand at the path by now.
    if (fd >= 0 && !stillLinked(fd))
        return true;
    const FileIdentity now = fileIdentity(m_path, error);
    if (!now.valid)
        return *error == ENOENT || *error == ENOTDIR;
    if (!(now == m_opened))
        return true;
    if (fd < 0)
        return false;
    // The same inode may hold another file's bytes (a copy over it in place).
    // A file that had its header and is now shorter than one was emptied or
    // cut; a header that cannot be read for another reason is left to the
    // engine.
    const QByteArray header = readHead(fd, kHeaderSize);
    if (header.size() < kHeaderSize)
        return !m_header.isEmpty() && fileSize(fd) >= 0 && fileSize(fd) < kHeaderSize;
    if (m_header.isEmpty()) {
        m_header = header;
        return false;
    }
    return header != m_header;
}

void Database::requireSameFile() const
{
    // Until it is opened again, nothing more goes to a file lost under a
    // commit, nor to whatever stands at its path now.
    if (m_lostUnderCommit)
        throw DbError(movedFileText(), SQLITE_READONLY_DBMOVED);
    if (!m_opened.valid || m_opening)
        return;
    int error = 0;
    // A path that cannot be looked at for another reason (a network share
    // that hangs) is left to the engine, which reports what it meets.
    if (!fileReplaced(&error))
        return;
    if (const QString kept = keepLastCopy(); !kept.isEmpty())
        throw DbError(movedFileText() + QStringLiteral("。") + kept, SQLITE_READONLY_DBMOVED);
    throw DbError(movedFileText(), SQLITE_READONLY_DBMOVED);
}
