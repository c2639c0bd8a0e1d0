#include "EngineErrors.h"
#include "Database.h"

#include <sqlite3.h>

#include <QRegularExpression>

QString engineText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("数据库未打开");
}

QString journalModeWords(const QString &mode)
{
    static const struct {
        const char *mode;
        const char *words;
    } kModes[] = {
        {"delete", "删除日志方式"},  {"wal", "预写日志（WAL）方式"}, {"truncate", "截断日志方式"},
        {"persist", "保留日志方式"}, {"memory", "内存日志方式"},     {"off", "不写日志的方式"},
    };
    for (const auto &m : kModes)
        if (mode.compare(QLatin1String(m.mode), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(m.words);
    return QStringLiteral("另一种日志方式");
}

namespace {

QString afterPrefix(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix) ? text.mid(prefix.size()).trimmed() : QString();
}

// "t.c" of a constraint message names the field c of table t.
QString fieldOf(const QString &tableDotField)
{
    const int dot = tableDotField.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? tableDotField : tableDotField.mid(dot + 1);
}

// The engine's bare words for a damaged file: "database disk image is
// malformed", and "SQL logic error or missing database", which the cipher
// layer leaves for what a unit reads after a page failed its check. They
// say nothing the cause does not, and the latter misleads.
bool damagedFileWords(int extended, const QString &text)
{
    const int code = extended & 0xff;
    return (code == SQLITE_ERROR || code == SQLITE_CORRUPT) && text == QString::fromUtf8(sqlite3_errstr(code));
}

// The cause of an engine failure in the user's words. busyMs is the wait
// that ran out when another program held the file.
QString userCause(int extended, const QString &text, int busyMs)
{
    if (extended == SQLITE_ERROR && damagedFileWords(extended, text))
        return QStringLiteral("数据库文件中有数据页无法解密或读出，文件已损坏");
    // The file was moved or replaced under the open connection (another
    // copy of the program restored a backup over it): not a read-only file.
    if (extended == SQLITE_READONLY_DBMOVED)
        return Database::movedFileText();
    switch (extended & 0xff) {
    case SQLITE_BUSY:
        // A step that does not wait says so: no wait to name.
        if (busyMs <= 0)
            return QStringLiteral("另一个程序正在使用这个数据库，数据没有被修改。请稍后再试");
        return QStringLiteral("另一个程序正在使用这个数据库，等了%1秒仍未等到，数据没有被修改。请稍后再试")
            .arg(qMax(1, (busyMs + 999) / 1000));
    case SQLITE_LOCKED:
        return QStringLiteral("数据表正被另一个操作使用，数据没有被修改");
    case SQLITE_NOTADB:
        return QStringLiteral("密码不对，或者它不是本程序的数据库文件");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据没有写入");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，不能写入");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有读写这个数据库文件的权限");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据库文件（文件夹不存在或没有权限）");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据库文件时出错（磁盘或网络故障）");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，数据库不能保存");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("数据库操作被中断");
    case SQLITE_MISMATCH:
        return QStringLiteral("数据类型不符");
    case SQLITE_RANGE:
        return QStringLiteral("参数的序号超出范围");
    case SQLITE_CONSTRAINT: {
        if (const QString f = afterPrefix(text, QStringLiteral("CHECK constraint failed:")); !f.isEmpty())
            return QStringLiteral("字段“%1”不接受这个值（文本超过字段长度、不允许空文本、数值超出范围或者不是数值）")
                .arg(f);
        if (const QString f = afterPrefix(text, QStringLiteral("NOT NULL constraint failed:")); !f.isEmpty())
            return QStringLiteral("字段“%1”不能为空").arg(fieldOf(f));
        if (const QString f = afterPrefix(text, QStringLiteral("UNIQUE constraint failed:")); !f.isEmpty())
            return QStringLiteral("字段“%1”的值与已有的记录重复").arg(fieldOf(f));
        if ((extended) == SQLITE_CONSTRAINT_PRIMARYKEY)
            return QStringLiteral("编号与已有的记录重复");
        return QStringLiteral("数据不符合数据表的规则");
    }
    default:
        break;
    }
    if (const QString t = afterPrefix(text, QStringLiteral("no such table:")); !t.isEmpty())
        return QStringLiteral("找不到数据表“%1”").arg(t);
    if (const QString c = afterPrefix(text, QStringLiteral("no such column:")); !c.isEmpty())
        return QStringLiteral("找不到字段“%1”").arg(c);
    static const QRegularExpression noColumn(QStringLiteral("^table (.+) has no column named (.+)$"));
    if (const auto m = noColumn.match(text); m.hasMatch())
        return QStringLiteral("数据表“%1”中没有字段“%2”").arg(m.captured(1), m.captured(2));
    if (const QString c = afterPrefix(text, QStringLiteral("duplicate column name:")); !c.isEmpty())
        return QStringLiteral("字段“%1”已经存在").arg(c);
    static const QRegularExpression exists(QStringLiteral("^table (.+) already exists$"));
    if (const auto m = exists.match(text); m.hasMatch())
        return QStringLiteral("数据表“%1”已经存在").arg(m.captured(1));
    if (text.contains(QLatin1String("syntax error")))
        return QStringLiteral("SQL语句有语法错误");
    return QStringLiteral("数据库操作失败");
}

} // namespace

DbError engineError(int extended, const QString &text, int busyMs)
{
    // The user reads the cause alone, wherever it is shown; the engine's
    // words stay here, whatever a caller makes of the cause. The engine's
    // "attempt to write a readonly database" for a moved file would only
    // contradict the cause.
    qCDebug(appLog, "engine: %s (%d)", qUtf8Printable(text), extended);
    const bool noDetail = damagedFileWords(extended, text) || extended == SQLITE_READONLY_DBMOVED;
    return DbError(userCause(extended, text, busyMs), noDetail ? QString() : text, extended);
}

DbError schemaReadError(int extended, const QString &text, int busyMs)
{
    switch (extended & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
    case SQLITE_NOLFS:
        return engineError(extended, text, busyMs);
    default:
        break;
    }
    // Sound definitions of another program's, which the file check names.
    for (const char *foreign : {"no such collation sequence", "no such module", "no such function"})
        if (text.contains(QLatin1String(foreign)))
            return engineError(extended, text, busyMs);
    // A page of the definitions that fails its check is read as zeros: the
    // engine then calls the text a syntax error or the file malformed.
    qCDebug(appLog, "engine: %s (%d)", qUtf8Printable(text), extended);
    return DbError(QStringLiteral("数据库文件已损坏（数据表的定义无法读出）"), text, SQLITE_CORRUPT);
}
