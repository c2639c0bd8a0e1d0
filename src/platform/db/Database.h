#pragma once

#include "DbError.h"
#include "Schema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Database;

// One prepared statement. Values are always bound, never pasted into SQL.
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values);
    bool step();      // true while a row is available
    void reset();     // ready to bind and step again
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const; // empty for expressions
    QVariant value(int i) const;         // null QVariant for Null
    QVariant value(const QString &name) const;
    // The same values without a QVariant each, for reading many rows:
    // number(i) is value(i).toDouble() and text(i) is value(i).toString().
    bool isNull(int i) const;
    double number(int i) const;
    QString text(int i) const;
    int columnIndex(const QString &name) const; // case-insensitive, -1 if absent

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// The score database: one SQLCipher file opened with its key.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file; throws DbError naming the file and the cause
    // (missing file, wrong key, an old-format file, not a database).
    void open(const QString &path, const QString &key);
    // Creates a new file (which must not exist) keyed with key.
    void create(const QString &path, const QString &key);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    void exec(const QString &sql, const QVariantList &params = {});
    // Several statements without parameters (DDL scripts).
    void execScript(const QString &sql);
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    std::vector<QVariantList> rows(const QString &sql, const QVariantList &params = {});
    int changes() const;
    qint64 lastInsertRowid() const;

    QStringList tables() const;                       // creation order
    bool hasTable(const QString &name) const;         // case-insensitive
    QString tableName(const QString &name) const;     // stored spelling, empty if absent
    std::vector<FieldDef> columns(const QString &table) const;
    bool hasColumn(const QString &table, const QString &column) const;
    // Read once per schema version: the recomputations ask for the same
    // table hundreds of times.
    TableDef tableDef(const QString &table) const;

    void createTable(const TableDef &table);
    void addColumn(const QString &table, const FieldDef &field);
    void dropColumn(const QString &table, const QString &column);
    // Rebuilds a table under a new field list; rows keep the values of the
    // fields that both lists share. Runs in one transaction.
    void rebuildTable(const QString &table, const std::vector<FieldDef> &fields);

    void attach(const QString &path, const QString &key, const QString &alias);
    void detach(const QString &alias);

    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(const QString &context) const;

    // Used by Transaction.
    int beginSavepoint();
    void releaseSavepoint(int level);
    void rollbackSavepoint(int level);
    int transactionDepth() const { return m_depth; }
    // A guard that joined the unit at level ended without commit: that unit
    // may no longer commit, since part of the guard's work may be in it.
    void spoilLevel(int level);
    bool isSpoiled(int level) const { return m_spoiled > 0 && m_spoiled >= level; }
    // True inside a guarded unit whose transaction the engine has rolled
    // back on its own (a full disk, an I/O error); requireLiveTransaction()
    // throws DbError then.
    bool transactionLost() const;
    void requireLiveTransaction() const;

private:
    void openHandle(const QString &path, const QString &key, bool create);
    void setupConnection();
    void refreshSingleTriggers(const QString &table);

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_depth = 0;
    int m_spoiled = 0; // outermost level spoiled by a joined guard, 0 none
    mutable std::map<QString, TableDef> m_defs; // by the name asked for
    mutable qint64 m_defsVersion = -1;
};

// A guard over a unit of work. Nests as savepoints; rolls back unless
// commit() was called.
//
// Join: inside an open unit the guard becomes part of it instead of opening
// a savepoint (whose sub-journal encrypts every page written a second time).
// Its failure then cannot be undone alone: the unit it joined refuses to
// commit and rolls back whole. Outside any unit, Join opens one as Nest does.
class Transaction {
public:
    enum Mode { Nest, Join };
    explicit Transaction(Database &db, Mode mode = Nest);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Database &m_db;
    int m_level = 0;
    bool m_open = false;
    bool m_joined = false;
};

// While it lives, statements prepared on the database skip the field rules
// (CHECK constraints). Only for bulk writes of values the program computed
// itself and knows to be valid (ranks, totals, flags), where the engine
// would otherwise check every field of every row it rewrites.
class UncheckedWrites {
public:
    explicit UncheckedWrites(Database &db);
    ~UncheckedWrites();
    UncheckedWrites(const UncheckedWrites &) = delete;
    UncheckedWrites &operator=(const UncheckedWrites &) = delete;

private:
    Database &m_db;
    bool m_wasOn = false;
};

// Rounds a number to single precision as a Single field stores it.
double toSingle(double v);
