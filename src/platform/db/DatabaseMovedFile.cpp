// Whether the file at the connection's path is still the file it has
// open: asked of the file it holds (ConnectionFile.h).
#include "Database.h"

#include <sqlite3.h>

#include <QString>

QString Database::movedFileText()
{
    return QStringLiteral("数据库文件已被移走或换成了另一个文件（可能另一个程序恢复了备份，或者文件被移动、同步），"
                          "这次修改没有保存。请重新打开数据库");
}

bool Database::isMovedFile(const DbError &e)
{
    return e.code() == SQLITE_READONLY_DBMOVED;
}

void Database::requireSameFile() const
{
    if (m_file && !m_opening)
        m_file->requireSameFile(m_depth > 0);
}
