// Units of work: the savepoints that nest transactions, the guard that ends
// them, and the switch that lets a rebuild copy rows past their checks.
#include "Database.h"

#include "CommitWrites.h"
#include "FileWatch.h"

#include <sqlite3.h>

bool Database::transactionLost() const
{
    return m_depth > 0 && m_db && sqlite3_get_autocommit(m_db);
}

void Database::requireLiveTransaction() const
{
    if (transactionLost() && !m_unitRefused.isEmpty())
        throw DbError::refusal(m_unitRefused);
    if (transactionLost())
        throw DbError(QStringLiteral("数据库在前一个错误（如磁盘已满）之后撤销了这一组修改，其余的修改不再写入"));
}

int Database::beginSavepoint()
{
    requireLiveTransaction();
    const int level = m_depth + 1;
    if (level == 1)
        m_unitRefused.clear();
    if (level == 1 && m_db && sqlite3_get_autocommit(m_db)) {
        // The write lock from the start: a unit that reads, then writes,
        // waits here for another program's unit instead of failing halfway.
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
        // Under the write lock: a restore elsewhere either put its file in
        // place before this (and the check sees it) or waits until the unit
        // has ended.
        try {
            requireSameFile();
            m_file->beginUnit();
        } catch (const DbError &) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        m_outerBegun = true;
    } else {
        exec(QStringLiteral("SAVEPOINT sp%1").arg(level));
    }
    m_depth = level;
    return level;
}

void Database::releaseSavepoint(int level)
{
    ++m_unitsEnded;
    requireLiveTransaction();
    if (level == 1 && m_outerBegun) {
        // Looked at again just before the commit, under the unit's write
        // lock: a file deleted, renamed over or copied over while the unit
        // ran would keep its rows where nobody opens them again. The unit
        // is taken back; the guard then ends it as one the engine took back.
        ConnectionFile::Commit commit;
        try {
            requireSameFile();
            // The connection writes nothing into the file before its commit
            // (no cache spill), so any change of its first bytes is another
            // program's, whatever the unit holds.
            commit = m_file->beforeCommit();
        } catch (const DbError &) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        const FileWatch::Mark watchMark = m_file->watchMark();
        // The same look once more inside the commit, where the engine holds
        // the file's exclusive lock and has written nothing yet: a reader
        // may make the commit wait for that lock for seconds, and a file
        // copied over in place meanwhile would take the unit's pages into
        // its own. Refused there, the engine takes the unit back from its
        // memory and writes nothing into the file.
        struct CommitLook {
            const Database *db;
            const QByteArray &head;
            QString refusal;
            int code = 0;
        } look{this, commit.head, {}, 0};
        sqlite3_commit_hook(
            m_db,
            [](void *data) -> int {
                auto *look = static_cast<CommitLook *>(data);
                try {
                    look->db->requireSameFile();
                    look->db->m_file->requireHeadUnchanged(look->head);
                } catch (const DbError &e) {
                    look->refusal = e.message();
                    look->code = e.code();
                    return 1;
                }
                return 0;
            },
            &look);
        // A commit that cannot get the file (another program reading it past
        // the wait) throws; the guard then rolls the unit back whole.
        // What the engine writes is noted on its way to the file, for the
        // look after the commit.
        const CommitWrites writes = m_file->noteWrites(commit);
        try {
            execScript(QStringLiteral("COMMIT"));
        } catch (const DbError &) {
            sqlite3_commit_hook(m_db, nullptr, nullptr);
            if (!look.refusal.isEmpty())
                throw DbError(look.refusal, look.code);
            throw;
        }
        sqlite3_commit_hook(m_db, nullptr, nullptr);
        m_outerBegun = false;
        m_depth = 0;
        m_file->afterCommit(commit, watchMark, writes);
        return;
    } else {
        exec(QStringLiteral("RELEASE sp%1").arg(level));
    }
    m_depth = level - 1;
}

void Database::spoilLevel(int level)
{
    if (m_spoiled == 0 || level < m_spoiled)
        m_spoiled = level;
}

void Database::rollbackSavepoint(int level)
{
    // A schema change undone takes its version number back, which a later
    // change may reuse: definitions read inside the unit go.
    forgetDefinitions();
    ++m_rollbacks;
    ++m_unitsEnded;
    if (m_spoiled >= level)
        m_spoiled = 0;
    // The engine may have rolled the whole transaction back already (a full
    // disk): nothing is left to undo.
    if (transactionLost()) {
        m_depth = level - 1;
        if (level == 1) {
            m_outerBegun = false;
            m_unitRefused.clear();
        }
        return;
    }
    if (level == 1 && m_outerBegun) {
        m_depth = 0;
        m_outerBegun = false;
        execScript(QStringLiteral("ROLLBACK"));
        return;
    }
    try {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(level));
        exec(QStringLiteral("RELEASE sp%1").arg(level));
    } catch (const DbError &) {
        m_depth = level - 1;
        // The release can fail while another connection reads the file. An
        // outermost savepoint left open would hold every later write in a
        // transaction that never commits: end it whole.
        if (level == 1 && m_db && !sqlite3_get_autocommit(m_db)
            && sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        throw;
    }
    m_depth = level - 1;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db, Mode mode) : m_db(db), m_generation(db.generation())
{
    if (mode == Join && db.transactionDepth() > 0) {
        db.requireLiveTransaction();
        m_level = db.transactionDepth();
        m_joined = true;
    } else {
        m_level = db.beginSavepoint();
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open && m_generation == m_db.generation()) {
        try {
            rollback();
        } catch (const DbError &e) {
            // A destructor must not throw; the failure that ended the guarded
            // work is already on its way to the caller.
            logPassed(e, "rollback of an unfinished transaction failed");
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // Closing the connection rolled the unit back.
    if (m_generation != m_db.generation()) {
        m_open = false;
        throw DbError(QStringLiteral("数据库在这一组修改完成之前已经关闭，修改没有保存"));
    }
    if (m_joined) {
        m_open = false;
        return;
    }
    if (m_db.isSpoiled(m_level)) {
        rollback();
        throw DbError(QStringLiteral("这一组修改中有一步没有完成，全部修改都已撤销"));
    }
    try {
        m_db.releaseSavepoint(m_level);
        m_committed = true;
    } catch (const DbError &) {
        // Committed, and the file found lost after it: nothing is left to
        // take back.
        if (m_db.transactionDepth() < m_level) {
            m_open = false;
            m_committed = true;
        }
        throw;
    }
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_generation != m_db.generation())
        return; // closing the connection rolled it back
    if (m_joined)
        m_db.spoilLevel(m_level);
    else
        m_db.rollbackSavepoint(m_level);
}

// ---------------------------------------------------------------- UncheckedWrites

namespace {

int &uncheckedScopes()
{
    static int n = 0;
    return n;
}

} // namespace

bool UncheckedWrites::active()
{
    return uncheckedScopes() > 0;
}

UncheckedWrites::UncheckedWrites(Database &db) : m_db(db)
{
    m_wasOn = db.scalar(QStringLiteral("PRAGMA ignore_check_constraints")).toInt() != 0;
    ++uncheckedScopes();
    if (!m_wasOn) {
        try {
            db.execScript(QStringLiteral("PRAGMA ignore_check_constraints=ON"));
        } catch (...) {
            --uncheckedScopes();
            throw;
        }
    }
}

UncheckedWrites::~UncheckedWrites()
{
    --uncheckedScopes();
    if (!m_wasOn) {
        try {
            m_db.execScript(QStringLiteral("PRAGMA ignore_check_constraints=OFF"));
        } catch (const DbError &e) {
            // A destructor must not throw; the pragma ends with the connection.
            logPassed(e, "check constraints not switched back on");
        }
    }
}
