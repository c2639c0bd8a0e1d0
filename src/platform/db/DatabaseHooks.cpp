// What the owner of a connection keeps in it (the statement and schema
// hooks, the insert check, the row watcher on the engine's update hook),
// and the engine's failures told in the user's words, a guard's refusal
// among them.
#include "Database.h"
#include "EngineErrors.h"

#include <cstring>
#include <sqlite3.h>

#include <QByteArrayView>
#include <QString>

namespace {

// Function-local, so that a hook set by another file's static object is
// not lost to the order in which static objects are made.
Database::StatementHook &statementHook()
{
    static Database::StatementHook hook;
    return hook;
}

Database::SchemaHook &schemaHook()
{
    static Database::SchemaHook hook;
    return hook;
}

bool s_inStatementHook = false;
QString s_refusal;

} // namespace

void Database::fail(const QString &context) const
{
    Q_UNUSED(context);
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开"));
    throwEngineError(engineText(m_db));
}

void Database::throwEngineError(const QString &text) const
{
    throwEngineError(sqlite3_extended_errcode(m_db), text);
}

void Database::throwEngineError(int code, const QString &text) const
{
    // A guard's trigger, or its authorizer refusing a change of the schema.
    if ((code == SQLITE_CONSTRAINT_TRIGGER && text == refusalMarker())
        || ((code & 0xff) == SQLITE_AUTH && !s_refusal.isEmpty())) {
        const QString why = s_refusal.isEmpty() ? QStringLiteral("当前用户的权限不够，数据没有被修改") : s_refusal;
        s_refusal.clear();
        if (transactionLost())
            m_unitRefused = why;
        throw DbError::refusal(why);
    }
    // A write that fails on its way to disk while the path names another
    // file now was cut off by a move or a replacement, not by the disk; a
    // file this connection read that no longer decrypts, reads as damaged
    // or lacks its tables (emptied) was copied over in place. Only the connection's own file is
    // asked about: an attached file that does not open (tried again with
    // another page size) is that file's failure.
    if (const int primary = code & 0xff;
        m_file && m_file->identity().valid && !m_opening
        && (primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_NOTADB
            || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR)) {
        int error = 0;
        if (m_file->fileReplaced(&error))
            throw DbError(movedFileText(), SQLITE_READONLY_DBMOVED);
    }
    throw engineError(code, text, m_busyTimeoutMs);
}

namespace {

Database::InsertCheck &insertCheck()
{
    static Database::InsertCheck c;
    return c;
}

} // namespace

void Database::setInsertCheck(InsertCheck check)
{
    insertCheck() = std::move(check);
}

void Database::setInsertTracking(bool on)
{
    if (m_trackInserts == on)
        return;
    m_trackInserts = on;
    m_inserted.clear();
    installUpdateHook();
}

void Database::refuseUnit() const
{
    m_inserted.clear();
    const QString why = s_refusal.isEmpty() ? QStringLiteral("当前用户的权限不够，数据没有被修改") : s_refusal;
    s_refusal.clear();
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (transactionLost())
        m_unitRefused = why;
    throw DbError::refusal(why);
}

void Database::afterWrite() const
{
    if (m_inserted.empty())
        return;
    std::vector<InsertedRows> rows;
    rows.swap(m_inserted);
    // A unit the engine has taken back holds none of them.
    if (!m_db || (m_depth > 0 && sqlite3_get_autocommit(m_db)) || !insertCheck())
        return;
    insertCheck()(*this, std::move(rows));
}

bool Database::mayInsert(const char *sql)
{
    // Past all the engine passes over before a statement's first word: its
    // blanks (a form feed among them), empty statements and brackets.
    while (*sql && std::strchr(" \t\n\f\r;(", *sql))
        ++sql;
    const auto starts = [sql](const char *word) { return sqlite3_strnicmp(sql, word, int(strlen(word))) == 0; };
    return starts("INSERT") || starts("REPLACE") || starts("WITH") || starts("--") || starts("/*");
}

bool Database::changesFile(const char *sql)
{
    while (*sql && std::strchr(" \t\n\f\r;(", *sql))
        ++sql;
    const auto starts = [sql](const char *word) { return sqlite3_strnicmp(sql, word, int(strlen(word))) == 0; };
    return starts("INSERT") || starts("REPLACE") || starts("WITH") || starts("UPDATE") || starts("DELETE")
           || starts("CREATE") || starts("DROP") || starts("ALTER");
}

void Database::setStatementHook(StatementHook hook)
{
    statementHook() = std::move(hook);
}

void Database::setSchemaHook(SchemaHook hook)
{
    schemaHook() = std::move(hook);
}

void Database::beforeStatement() const
{
    if (s_inStatementHook || !statementHook() || m_opening || !m_db)
        return;
    s_inStatementHook = true;
    try {
        statementHook()(*this);
    } catch (...) {
        s_inStatementHook = false;
        throw;
    }
    s_inStatementHook = false;
}

void Database::schemaChanged(const QString &table)
{
    if (schemaHook())
        schemaHook()(*this, table);
}

QString Database::refusalMarker()
{
    return QStringLiteral("tallyra: refused by the connection's guard");
}

void Database::noteRefusal(const QString &why)
{
    s_refusal = why;
}

void Database::setRowWriteWatcher(RowWriteWatcher watcher)
{
    m_rowWatcher = std::move(watcher);
    installUpdateHook();
}

// One hook of the engine serves the row watcher and the insert tracking.
void Database::installUpdateHook()
{
    if (!m_db)
        return;
    if (!m_rowWatcher && !m_trackInserts) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        return;
    }
    sqlite3_update_hook(
        m_db,
        [](void *self, int op, const char *schema, const char *table, sqlite3_int64 rowid) {
            const auto *db = static_cast<Database *>(self);
            if (db->m_trackInserts && op == SQLITE_INSERT && qstrcmp(schema, "main") == 0) {
                const QByteArrayView name(table);
                auto it = db->m_inserted.rbegin();
                while (it != db->m_inserted.rend() && it->table != name)
                    ++it;
                if (it == db->m_inserted.rend()) {
                    db->m_inserted.push_back({QByteArray(table), {}});
                    it = db->m_inserted.rbegin();
                }
                it->rowids.push_back(rowid);
            }
            if (!db->m_rowWatcher)
                return;
            const char kind = op == SQLITE_INSERT ? 'I' : op == SQLITE_DELETE ? 'D' : 'U';
            db->m_rowWatcher(kind, QString::fromUtf8(table), rowid);
        },
        this);
}
