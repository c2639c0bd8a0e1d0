#pragma once

#include "ConnectionFile.h"
#include "DbError.h"
#include "Schema.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Database;

// The key a file is opened with. Its text goes to the engine and nowhere
// else: a key is handed on only as itself, never copied or read out as text,
// so whoever opens a file with the program's key holds one its maker gave
// (db/ProgramKey.h says who may).
class DbKey {
public:
    // Another file's key, or a wrong one on purpose.
    explicit DbKey(const QString &text) : m_text(text) {}
    DbKey(const DbKey &) = delete;
    DbKey &operator=(const DbKey &) = delete;
    bool isEmpty() const { return m_text.isEmpty(); }
    // Keys a connection opened outside the layer (a backup's target, a copy
    // settled by the engine), before its first statement; the engine's code.
    int keyHandle(sqlite3 *handle) const;

private:
    friend class Database;
    friend class PageReader; // reads a journal's pages as the engine would
    QString m_text;
};

// One prepared statement. Values are always bound, never pasted into SQL.
// A value bound straight into a number column of an INSERT or UPDATE is
// stored as that field stores it: a Single rounded to single precision, a
// Byte/Integer/Long rounded to a whole number (half to even), and a text
// that is no number refused with the field's name. A statement belongs to
// the connection it was prepared on: once the database is closed or
// reopened it refuses to run.
class Statement {
public:
    Statement(const Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QVariant &value); // 1-based
    void bindAll(const QVariantList &values);
    // The same binds by type, for a statement run once per row: no QVariant,
    // and a text's UTF-8 kept in a buffer of the statement instead of a copy
    // per value. The rules above hold as for bind().
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, QStringView text);
    bool step();      // true while a row is available
    void reset();     // ready to bind and step again
    // The connection it was prepared on: it refuses to run on another.
    quint64 generation() const { return m_generation; }
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const; // empty for expressions
    // Null QVariant for Null. A Single column reads at single precision,
    // whoever wrote it.
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    // The same values without a QVariant each, for reading many rows:
    // number(i) is value(i).toDouble() and text(i) is value(i).toString().
    bool isNull(int i) const;
    double number(int i) const;
    QString text(int i) const;
    // The engine's type of a value, and an integer value as value(i) gives it.
    enum class Type : unsigned char { Null, Integer, Real, Text, Blob };
    Type type(int i) const;
    qint64 integer(int i) const;
    // A text value's UTF-8, valid until the next step or reset: for a reader
    // that meets the same few texts in many rows and makes each once.
    QByteArrayView utf8(int i) const;
    int columnIndex(const QString &name) const; // case-insensitive, -1 if absent

    enum class BindKind : unsigned char { Plain, Single, Double, Whole };
    struct BindRule {
        BindKind kind = BindKind::Plain;
        QString field;
    };

private:
    void requireCurrent() const;
    bool singleColumn(int i) const;
    const BindRule *ruleOf(int index) const;

    bool stepWrite();

    const Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_mayInsert = false;
    bool m_changesFile = false;
    QString m_sql;
    quint64 m_generation = 0;
    std::vector<BindRule> m_rules;              // by parameter, from 1
    mutable std::vector<signed char> m_singles; // by result column, filled on first read
    std::vector<std::string> m_texts;           // by parameter, from 1: what bindText() bound
};

// The score database: one SQLCipher 3 file opened with its key. New files
// have pages of 4 KiB; files of the engine's default 1 KiB pages open too.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file and brings it up to date; throws DbError naming
    // the file and the cause (missing file, wrong key, an old-format file,
    // not a database, a step of the update that failed: the file then keeps
    // the number of the step before, and nothing stays open). A journal
    // beside it that another file left is set aside first, and one whose
    // file cannot be told fails the open (ForeignJournal.h).
    void open(const QString &path, const DbKey &key);
    // Cuts bytes past the file's last page (appended, or a file doubled),
    // which no unit writes; under the engine's exclusive lock, which another
    // copy at work holds off. The open does it, unless this process held the
    // engine's lock on the file through the open: its holder calls this once
    // it let go.
    void bringToPages();
    // Opens an existing file for reading only: nothing is written into it,
    // no migration, no journal played (a hot journal beside it fails the
    // open; another file's is set aside as open() sets it aside).
    void openReadOnly(const QString &path, const DbKey &key);
    // Creates a new file (which must not exist) keyed with key.
    void create(const QString &path, const DbKey &key);
    void close();
    // Trades connections and all that goes with them with other: what was
    // prepared on either refuses to run until they are traded back.
    void swap(Database &other);
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // Changes with every open and close; statements and record sets made on
    // one connection refuse to run on the next.
    quint64 generation() const { return m_generation; }

    // How long a statement waits for another program that holds the file
    // before it gives up; applies from the next open, and at once when open.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }
    static constexpr int kDefaultBusyTimeoutMs = 15000;

    // The number of the file migrations' last step: what PRAGMA user_version
    // holds in a file that has been through them all. A file made with
    // today's definitions is given it by its maker.
    static int fileVersion();

    void exec(const QString &sql, const QVariantList &params = {});
    // Several statements without parameters (DDL scripts).
    void execScript(const QString &sql);
    // Many rows into one table, each row a value per column in that order,
    // bound as exec() binds them. Several rows go to one statement: the
    // engine sets a statement up, and builds the lists of the table's
    // checks, once per statement, which costs more than a row.
    void insertRows(const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows);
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

    sqlite3 *handle() const { return m_db; }
    [[noreturn]] void fail(const QString &context) const;

    // Used by Transaction. The outermost level takes the write lock at its
    // start, so that two programs' units queue instead of one failing.
    int beginSavepoint();
    void releaseSavepoint(int level);
    void rollbackSavepoint(int level);
    int transactionDepth() const { return m_depth; }
    // How many units (savepoints included) ended on this connection, and how
    // many of them were rolled back: what was read inside one may be gone,
    // though no later write says so, and another program may write between
    // two units.
    quint64 unitsEnded() const { return m_unitsEnded; }
    quint64 rollbacks() const { return m_rollbacks; }
    // Rows written on this connection since it opened, kept or undone.
    qint64 totalChanges() const;
    // While set, told of every row that a statement of this connection
    // inserts ('I'), updates ('U') or deletes ('D'): the table and the row's
    // key. An empty function stops it; the database's close stops it too.
    using RowWriteWatcher = std::function<void(char op, const QString &table, qint64 rowid)>;
    void setRowWriteWatcher(RowWriteWatcher watcher);
    // Moves on whenever another connection commits to the file. Asking takes
    // the file's lock (outside a unit), about as long as a small query.
    qint64 dataVersion() const;
    // A guard that joined the unit at level ended without commit: that unit
    // may no longer commit, since part of the guard's work may be in it.
    void spoilLevel(int level);
    bool isSpoiled(int level) const { return m_spoiled > 0 && m_spoiled >= level; }
    // True inside a guarded unit whose transaction the engine has rolled
    // back on its own (a full disk, an I/O error); requireLiveTransaction()
    // throws DbError then.
    bool transactionLost() const;
    void requireLiveTransaction() const;

    // Throws DbError (movedFileText) when the file at path() is no longer
    // the file this connection has open: moved away by a file manager,
    // replaced by a sync tool or by another copy's restore, or another
    // database file copied over it in place. What would be
    // written then lands in a file nobody opens again. Asked before each
    // write outside a unit, and at the start and again just before the
    // commit of each outermost unit, under its write lock: a changed file
    // takes the unit back. Looks through the mark's descriptor or by name
    // alone, never by a descriptor of its own (LOCKS.md).
    void requireSameFile() const;
    // The words of that refusal, also for the engine's own finding of it.
    static QString movedFileText();
    // Where the data of a commit is kept when the path no longer held the
    // file just after it was committed and no copy can be made beside the
    // path (the folder gone): the program's own folder for kept copies.
    static void setKeptCopyFolder(const QString &folder) { ConnectionFile::setKeptCopyFolder(folder); }
    // True while the layer runs its own bookkeeping statement in a unit
    // (the file's commit count): a connection's guard lets it pass.
    static bool ownBookkeeping() { return ConnectionFile::ownBookkeeping(); }
    // Whether e is that refusal (or the engine's finding of the same).
    static bool isMovedFile(const DbError &e);
    // Told with the words for the user when a connection, letting its file
    // go, kept it in a copy: the file at its path had been deleted or
    // replaced, and the copy it had open was the last one. Process-wide.
    using LetGoHook = ConnectionFile::LetGoHook;
    static void setLetGoHook(LetGoHook hook) { ConnectionFile::setLetGoHook(std::move(hook)); }

    // Used by Statement: how each parameter of a write is stored.
    std::vector<Statement::BindRule> bindRules(const QString &sql) const;

    // What the owner of a connection keeps in it (the rights guard's
    // triggers and authorizer, which live in the connection, not the file).
    // The statement hook is told before each statement is prepared on an
    // open connection, not while the connection opens and not from within
    // itself; it may run statements. The schema hook is told when a
    // connection changed the columns of a table (created, added to,
    // rebuilt), inside the unit that changed them. Both are process-wide.
    using StatementHook = std::function<void(const Database &)>;
    using SchemaHook = std::function<void(Database &, const QString &table)>;
    static void setStatementHook(StatementHook hook);
    static void setSchemaHook(SchemaHook hook);
    void beforeStatement() const;

    // The text a guard's trigger raises, RAISE(ROLLBACK, <it>): the engine
    // takes back the whole transaction, and the statement fails as
    // DbError::refusal with the words noted last by noteRefusal (the trigger
    // notes them through a function of the connection just before it
    // raises); a later write of that unit is refused in the same words.
    static QString refusalMarker();
    static void noteRefusal(const QString &why);

    // A guard may judge the rows a statement inserted once the statement
    // has run, instead of a trigger per row (whose frame and statement
    // journal cost a bulk writer more than the row). While tracking is on,
    // the connection keeps the keys of the rows each statement inserts into
    // the file's tables, and after each write hands them to the insert
    // check, process-wide like the hooks above; a write that may insert
    // outside a unit runs in a unit of its own, so that the check can take
    // it back. The check refuses by refuseUnit(): the whole transaction is
    // taken back, as a guard's trigger takes it back.
    struct InsertedRows {
        QByteArray table;
        std::vector<qint64> rowids;
    };
    using InsertCheck = std::function<void(const Database &, std::vector<InsertedRows> &&)>;
    static void setInsertCheck(InsertCheck check);
    void setInsertTracking(bool on);
    bool insertTracking() const { return m_trackInserts; }
    [[noreturn]] void refuseUnit() const;
    // Used by Statement: after a write has run, and whether one that may
    // insert must run in a unit of its own.
    void afterWrite() const;
    // A write outside any unit runs in a unit of its own when it changes the
    // file's rows or tables, so that its commit is checked as every unit's
    // is (the file's identity before, the commit count, the look after).
    bool writeNeedsOwnUnit(bool mayInsert, bool changesFile) const
    {
        return m_depth == 0 && (changesFile || (mayInsert && m_trackInserts));
    }

private:
    enum class OpenMode { Existing, Create, ReadOnly };
    // Opening, in its steps: the refusals before the engine sees the file,
    // the engine's connection (each page size tried), the file taken
    // (ConnectionFile), the connection set up, and the file brought up to
    // date, on a fresh connection when the migrations ask for one.
    void openHandle(const QString &path, const DbKey &key, OpenMode mode);
    void refuseBeforeOpen(const QString &path, const DbKey &key, OpenMode mode) const;
    sqlite3 *openEngine(const QString &path, const DbKey &key, OpenMode mode) const;
    static QString cannotOpenText(const QString &path);
    void startConnection();
    void setupConnection();
    void bringUpToDate(const QString &path, const DbKey &key, OpenMode mode);
    // Runs the file migrations the file has not been through; true when
    // the connection must be opened afresh. A step that fails throws,
    // unless another connection holds the file: a later open runs it.
    bool migrate();
    std::vector<QVariantList> readRows(const QString &sql, const QVariantList &params = {}) const;
    std::vector<FieldDef> columnsIn(const QString &schema, const QString &table) const;
    int schemaVersion(const QString &schema) const;
    const TableDef *knownTable(const QString &table) const; // null when there is none
    void checkDefinitions() const;
    void forgetDefinitions() const;

    [[noreturn]] void throwEngineError(const QString &text) const;
    [[noreturn]] void throwEngineError(int code, const QString &text) const;
    void installUpdateHook();
    // Whether a statement of this text may insert rows: it begins with
    // INSERT, REPLACE or WITH (or a comment, which hides what follows).
    static bool mayInsert(const char *sql);
    // Whether it changes rows or tables (INSERT, UPDATE, DELETE, REPLACE,
    // WITH, CREATE, DROP, ALTER), not the connection's settings or its
    // transaction.
    static bool changesFile(const char *sql);
    friend class Statement;
    void schemaChanged(const QString &table);

    sqlite3 *m_db = nullptr;
    bool m_opening = false;
    QString m_path;
    int m_depth = 0;
    bool m_outerBegun = false; // the outermost level is BEGIN, not a savepoint
    quint64 m_generation = 0;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    mutable sqlite3_stmt *m_dataVersionStmt = nullptr;
    quint64 m_unitsEnded = 0;
    quint64 m_rollbacks = 0;
    // The guard's refusal that took back the unit still open in the layer:
    // a later write of that unit is refused in its words.
    mutable QString m_unitRefused;
    int m_spoiled = 0; // outermost level spoiled by a joined guard, 0 none
    // Table definitions and the bind rules of statements, kept while the
    // schema stands: read again when its version moves (by this program or
    // another) or a unit is undone.
    mutable sqlite3_stmt *m_versionStmt = nullptr;
    mutable int m_defsVersion = -1;
    mutable std::map<QString, TableDef> m_defs; // by the lower-case name
    mutable QHash<QString, std::vector<Statement::BindRule>> m_ruleCache;
    RowWriteWatcher m_rowWatcher;
    bool m_trackInserts = false;
    mutable std::vector<InsertedRows> m_inserted; // since the last write check
    // The file the connection holds; set while it is open.
    std::unique_ptr<ConnectionFile> m_file;
};

// A guard over a unit of work. Nests as savepoints; rolls back unless
// commit() was called. The outermost guard begins with the write lock.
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
    // Whether the engine committed the unit, though commit() threw because
    // the file was found lost just after: its work is in the file the
    // connection had open, not undone.
    bool committed() const { return m_committed; }

private:
    Database &m_db;
    bool m_committed = false;
    int m_level = 0;
    bool m_open = false;
    quint64 m_generation = 0;
    bool m_joined = false;
};

// While it lives, statements prepared on the database skip the field rules
// (CHECK constraints). Only for bulk writes of values the program computed
// itself and knows to be valid (ranks, totals, flags), where the engine
// would otherwise check every field of every row it rewrites.
class UncheckedWrites {
public:
    explicit UncheckedWrites(Database &db);
    // Whether one lives: a guard lets the checks be switched off only then.
    static bool active();
    ~UncheckedWrites();
    UncheckedWrites(const UncheckedWrites &) = delete;
    UncheckedWrites &operator=(const UncheckedWrites &) = delete;

private:
    Database &m_db;
    bool m_wasOn = false;
};

// The setting every connection on a school's file runs with, also one
// opened outside this layer (a copy being settled, a backup's target): a
// commit the engine reports has reached the disk, the folder's entry of
// the deleted journal with it.
void makeCommitsDurable(sqlite3 *handle);

// Rounds a number to single precision as a Single field stores it.
double toSingle(double v);
// Rounds to the nearest whole number, a half to the even one, as a Byte,
// Integer or Long field stores a fraction (2.5 -> 2, 3.5 -> 4).
double toWhole(double v);
