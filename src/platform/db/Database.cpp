#include "Database.h"
#include "TextFunctions.h"
#include "EngineErrors.h"
#include "WriteTargets.h"

#include <cstring>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <cmath>
#include <iterator>
#include <mutex>

namespace {

std::atomic<quint64> s_nextGeneration{1};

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

// A deque: each function's place is what its connections are given.
std::deque<std::pair<const char *, TextNumberFunction>> &textNumberFunctions()
{
    static std::deque<std::pair<const char *, TextNumberFunction>> functions;
    return functions;
}

// A text's number by the reader given with the function; Null for Null and
// for what the reader finds no number in; a number passes as it is.
void sqlTextNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default: {
        const auto *text = reinterpret_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
        const int bytes = sqlite3_value_bytes16(argv[0]);
        const auto *read = static_cast<const TextNumberFunction *>(sqlite3_user_data(ctx));
        if (const std::optional<double> v = (*read)(QStringView(text, bytes / 2)))
            sqlite3_result_double(ctx, *v);
        else
            sqlite3_result_null(ctx);
    }
    }
}

// tsingle(x): x rounded to single precision; texts and Null pass unchanged.
// For the program's own queries (and the triggers of files made before the
// layer rounded on its own, while they are still there); no schema object
// made now calls it, so the standard tools can write every table.
void sqlSingle(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, toSingle(sqlite3_value_double(argv[0])));
        break;
    default:
        sqlite3_result_value(ctx, argv[0]);
    }
}

// Reads a default value as PRAGMA table_info reports it back.
QVariant parseDefault(const QVariant &raw, FieldType type)
{
    if (raw.isNull())
        return {};
    QString s = raw.toString().trimmed();
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) {
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    switch (type) {
    case FieldType::Boolean:
        return s.toLongLong() != 0;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        return s.toLongLong();
    case FieldType::Single:
    case FieldType::Double:
        return s.toDouble();
    default:
        return s;
    }
}

// How much of a file's beginning tells it apart: in an encrypted file the
// salt its keys are made from, in a plain one the engine's format name.
constexpr int kHeaderSize = 16;

// Read through the process's one descriptor of the file: the file may be
// open here already, and closing a descriptor of its own would drop the
// engine's locks on it.
bool isOldJetFile(const QString &path)
{
    const HeldFile file(path);
    if (file.fd() < 0)
        return false;
    const QByteArray head = readHead(file.fd(), 32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

// New files have 4 KiB pages, a quarter of the encryption work per byte of
// the engine's default; files of that default 1 KiB open too.
constexpr int kPageSizes[] = {4096, 1024};

Statement::BindKind bindKindOf(FieldType type)
{
    switch (type) {
    case FieldType::Single: return Statement::BindKind::Single;
    case FieldType::Double: return Statement::BindKind::Double;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: return Statement::BindKind::Whole;
    default: return Statement::BindKind::Plain;
    }
}

// Binds a value as Statement::bind() does, by its type: no QVariant
// conversion, and a text's UTF-8 kept in the statement instead of a copy
// per value.
void bindTyped(Statement &st, int index, const QVariant &v)
{
    if (v.isNull()) {
        st.bindNull(index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: st.bindText(index, *static_cast<const QString *>(v.constData())); return;
    case QMetaType::LongLong: st.bindInt(index, v.toLongLong()); return;
    case QMetaType::Int: st.bindInt(index, v.toInt()); return;
    case QMetaType::Double:
    case QMetaType::Float: st.bindDouble(index, v.toDouble()); return;
    default: st.bind(index, v);
    }
}

} // namespace

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::swap(Database &other)
{
    std::swap(m_db, other.m_db);
    std::swap(m_path, other.m_path);
    std::swap(m_depth, other.m_depth);
    std::swap(m_outerBegun, other.m_outerBegun);
    std::swap(m_generation, other.m_generation);
    std::swap(m_busyTimeoutMs, other.m_busyTimeoutMs);
    std::swap(m_dataVersionStmt, other.m_dataVersionStmt);
    std::swap(m_unitsEnded, other.m_unitsEnded);
    std::swap(m_rollbacks, other.m_rollbacks);
    std::swap(m_spoiled, other.m_spoiled);
    std::swap(m_versionStmt, other.m_versionStmt);
    std::swap(m_defsVersion, other.m_defsVersion);
    std::swap(m_defs, other.m_defs);
    std::swap(m_ruleCache, other.m_ruleCache);
    std::swap(m_rowWatcher, other.m_rowWatcher);
    std::swap(m_trackInserts, other.m_trackInserts);
    std::swap(m_inserted, other.m_inserted);
    std::swap(m_mark, other.m_mark);
    std::swap(m_opened, other.m_opened);
    std::swap(m_header, other.m_header);
    // The engine tells the watcher through the object it was given.
    for (Database *db : {this, &other})
        db->installUpdateHook();
}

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
    if (!m_opened.valid || m_opening)
        return;
    int error = 0;
    // A path that cannot be looked at for another reason (a network share
    // that hangs) is left to the engine, which reports what it meets.
    if (fileReplaced(&error))
        throw DbError(movedFileText(), SQLITE_READONLY_DBMOVED);
}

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
        m_opened.valid && !m_opening
        && (primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_NOTADB
            || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR)) {
        int error = 0;
        if (fileReplaced(&error))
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

int DbKey::keyHandle(sqlite3 *handle) const
{
    const QByteArray k = m_text.toUtf8();
    return sqlite3_key(handle, k.constData(), int(k.size()));
}

void Database::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = qMax(0, milliseconds);
    if (m_db)
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void Database::open(const QString &path, const DbKey &key)
{
    openHandle(path, key, OpenMode::Existing);
}

void Database::openReadOnly(const QString &path, const DbKey &key)
{
    openHandle(path, key, OpenMode::ReadOnly);
}

void Database::create(const QString &path, const DbKey &key)
{
    openHandle(path, key, OpenMode::Create);
}

void Database::openHandle(const QString &path, const DbKey &key, OpenMode mode)
{
    const bool create = mode == OpenMode::Create;
    close();
    const QFileInfo info(path);
    const QString cannotOpen = QStringLiteral("无法打开数据库文件“%1”：").arg(path);
    if (create) {
        if (info.exists())
            throw DbError(QStringLiteral("文件“%1”已存在").arg(path));
        if (!info.absoluteDir().exists())
            throw DbError(QStringLiteral("无法创建数据库文件“%1”：文件夹不存在").arg(path));
    } else {
        if (!info.exists())
            throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(path));
        if (isOldJetFile(path))
            throw DbError(QStringLiteral("“%1”是旧版程序的Access(Jet)数据库文件，本程序不能直接打开它").arg(path));
    }
    const QByteArray p = path.toUtf8();
    // What the owner keeps in a connection is put in after it opened.
    struct Opening {
        bool &flag;
        bool was;
        explicit Opening(bool &f) : flag(f), was(f) { flag = true; }
        ~Opening() { flag = was; }
    } opening(m_opening);
    // A connection serves one thread at a time: the engine need not take
    // its lock on every call, which a row-by-row import would pay for each
    // bound and read value.
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX
                      | (create ? SQLITE_OPEN_CREATE : 0);
    // Marked before the engine opens it, so that the file marked is the file
    // opened unless the path changed between the two, which the look after
    // the open finds. A new file is marked once it exists.
    std::unique_ptr<FileMark> mark = create ? nullptr : std::make_unique<FileMark>(path);
    DbError failure(QString{});
    // A page size the file was not written with reads as a wrong key: the
    // sizes are tried in turn, each on a fresh connection.
    for (const int pageSize : kPageSizes) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
            const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
            const QString msg = engineText(db);
            sqlite3_close(db);
            throw engineError(code, msg, m_busyTimeoutMs).prefixed(cannotOpen);
        }
        // Before the first statement: a file that another program is
        // committing to is waited for, not refused.
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        if (!key.isEmpty()) {
            key.keyHandle(db);
            const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
            sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
        }
        // The key is checked at the first read.
        char *err = nullptr;
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) == SQLITE_OK) {
            m_db = db;
            break;
        }
        const int code = sqlite3_extended_errcode(db);
        const QString msg = err ? QString::fromUtf8(err) : engineText(db);
        sqlite3_free(err);
        sqlite3_close(db);
        failure = schemaReadError(code, msg, m_busyTimeoutMs).prefixed(cannotOpen);
        // A new file takes the first size; a plain file has no page size to guess.
        if (create || key.isEmpty() || (code & 0xff) != SQLITE_NOTADB)
            break;
    }
    if (!m_db)
        throw failure;
    if (!mark)
        mark = std::make_unique<FileMark>(path);
    else if (mark->identity().valid && !(fileIdentity(path) == mark->identity())) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(cannotOpen + QStringLiteral("文件在打开的同时被换成了另一个文件（可能另一个程序恢复了备份），请再打开一次"));
    }
    m_path = path;
    // Declared to other copies for as long as it stays open.
    m_mark = std::move(mark);
    m_opened = m_mark->identity().valid ? m_mark->identity() : fileIdentity(path);
    // Read just now through the engine; a new file has none yet.
    m_header = m_mark->fd() >= 0 ? readHead(m_mark->fd(), kHeaderSize) : QByteArray();
    if (m_header.size() < kHeaderSize)
        m_header.clear();
    m_depth = 0;
    m_outerBegun = false;
    m_generation = s_nextGeneration++;
    m_spoiled = 0;
    forgetDefinitions();
    setupConnection();
    bool reopen = false;
    try {
        reopen = mode == OpenMode::Existing && migrate();
    } catch (const DbError &) {
        // A file that could not be brought up to date is not used half way.
        close();
        throw;
    }
    if (reopen) {
        // A fresh connection compiles what changed.
        openHandle(path, key, OpenMode::Existing);
    }
}

void addTextNumberFunction(const char *name, TextNumberFunction read)
{
    textNumberFunctions().emplace_back(name, read);
}

void Database::setupConnection()
{
    sqlite3_create_function_v2(m_db, "tsingle", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlSingle, nullptr,
                               nullptr, nullptr);
    for (auto &[name, read] : textNumberFunctions())
        sqlite3_create_function_v2(m_db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &read, sqlTextNumber, nullptr,
                                   nullptr, nullptr);
    execScript(QStringLiteral("PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY;"));
}

void Database::close()
{
    if (m_versionStmt) {
        sqlite3_finalize(m_versionStmt);
        m_versionStmt = nullptr;
    }
    if (m_dataVersionStmt) {
        sqlite3_finalize(m_dataVersionStmt);
        m_dataVersionStmt = nullptr;
    }
    forgetDefinitions();
    m_rowWatcher = nullptr;
    m_trackInserts = false;
    m_inserted.clear();
    if (m_db) {
        sqlite3_update_hook(m_db, nullptr, nullptr);
        // Statements still prepared on it keep the handle alive; they refuse
        // to run because the generation moves on.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
    m_mark.reset();
    m_opened = FileIdentity();
    m_header.clear();
    m_depth = 0;
    m_outerBegun = false;
    m_generation = 0;
    m_spoiled = 0;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
}

void Database::insertRows(const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    const qsizetype width = columns.size();
    if (width == 0)
        throw DbError(QStringLiteral("没有要写入的字段"));
    for (const QVariantList &values : rows)
        if (values.size() != width)
            throw DbError(QStringLiteral("数据表“%1”的一行有 %2 个值，应为 %3 个")
                              .arg(table, QString::number(values.size()), QString::number(width)));
    // The engine takes at most 999 parameters in a statement; past a few
    // dozen rows a longer statement saves nothing more.
    const size_t perStatement = size_t(std::clamp<qsizetype>(999 / width, 1, 64));
    QString row = QStringLiteral("(?");
    for (qsizetype i = 1; i < width; ++i)
        row += QStringLiteral(",?");
    row += QLatin1Char(')');
    const auto sqlFor = [&](size_t count) {
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QLatin1Char('(') + quoteNames(columns)
                      + QStringLiteral(") VALUES") + row;
        for (size_t i = 1; i < count; ++i)
            sql += QLatin1Char(',') + row;
        return sql;
    };
    const auto write = [&](Statement &st, size_t first, size_t count) {
        int at = 1;
        for (size_t r = first; r < first + count; ++r)
            for (const QVariant &v : rows[r])
                bindTyped(st, at++, v);
        st.step();
        st.reset();
    };
    size_t first = 0;
    const size_t whole = rows.size() - rows.size() % perStatement;
    if (whole > 0) {
        Statement st(*this, sqlFor(perStatement));
        for (; first < whole; first += perStatement)
            write(st, first, perStatement);
    }
    if (first < rows.size()) {
        Statement st(*this, sqlFor(rows.size() - first));
        write(st, first, rows.size() - first);
    }
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开"));
    // One statement at a time, each asked about as a single one is: a guard
    // made current before it, and no write into a unit the engine has
    // already taken back (it would land on its own). The first failure ends
    // the script.
    const QByteArray utf8 = sql.toUtf8();
    const char *at = utf8.constData();
    const char *const end = at + utf8.size();
    while (at < end) {
        beforeStatement();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, at, int(end - at), &stmt, &tail) != SQLITE_OK)
            throwEngineError(engineText(m_db));
        at = tail ? tail : end;
        if (!stmt)
            continue; // blanks or a comment
        const struct Finalizer {
            sqlite3_stmt *s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{stmt};
        const bool write = !sqlite3_stmt_readonly(stmt);
        if (write)
            requireLiveTransaction();
        const auto run = [&] {
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                sqlite3_reset(stmt);
                const int code = sqlite3_extended_errcode(m_db);
                const QString text = engineText(m_db);
                afterWrite();
                throwEngineError(code, text);
            }
            if (write)
                afterWrite();
        };
        if (write && writeNeedsOwnUnit(mayInsert(sqlite3_sql(stmt)))) {
            Transaction unit(*this);
            run();
            unit.commit();
        } else {
            run();
        }
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.value(0);
    return {};
}

std::vector<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    return readRows(sql, params);
}

std::vector<QVariantList> Database::readRows(const QString &sql, const QVariantList &params) const
{
    Statement st(*this, sql);
    st.bindAll(params);
    std::vector<QVariantList> out;
    const int n = st.columnCount();
    while (st.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << st.value(i);
        out.push_back(std::move(row));
    }
    return out;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 Database::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QStringList Database::tables() const
{
    QStringList names;
    for (const QVariantList &r : readRows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        names << r[0].toString();
    return names;
}

QString Database::tableName(const QString &name) const
{
    // Chinese names have no case; lower() folds the Latin letters as the engine does.
    const std::vector<QVariantList> r = readRows(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"), {name});
    return r.empty() ? QString() : r[0][0].toString();
}

bool Database::hasTable(const QString &name) const
{
    return !tableName(name).isEmpty();
}

std::vector<FieldDef> Database::columns(const QString &table) const
{
    return columnsIn(QString(), table);
}

std::vector<FieldDef> Database::columnsIn(const QString &schema, const QString &table) const
{
    std::vector<FieldDef> out;
    // PRAGMA takes no bound parameter; the names are bracketed by quoteName.
    const QString prefix = schema.isEmpty() ? QString() : quoteName(schema) + QLatin1Char('.');
    for (const QVariantList &r :
         readRows(QStringLiteral("PRAGMA ") + prefix + QStringLiteral("table_info(") + quoteName(table) + QLatin1Char(')'))) {
        FieldDef f;
        f.name = r[1].toString();
        if (!parseDeclaredType(r[2].toString(), r[5].toInt() > 0, f)) {
            f.type = FieldType::Text;
            f.size = 255;
            f.allowZeroLength = true;
        }
        f.defaultValue = parseDefault(r[4], f.type);
        out.push_back(f);
    }
    return out;
}

int Database::schemaVersion(const QString &schema) const
{
    if (!schema.isEmpty())
        return -1; // attached files are read afresh each time
    if (!m_versionStmt
        && sqlite3_prepare_v2(m_db, "PRAGMA main.schema_version", -1, &m_versionStmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("PRAGMA schema_version"));
    int version = -1;
    const int rc = sqlite3_step(m_versionStmt);
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int(m_versionStmt, 0);
    sqlite3_reset(m_versionStmt);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA schema_version"));
    return version;
}

void Database::forgetDefinitions() const
{
    m_defs.clear();
    m_ruleCache.clear();
    m_defsVersion = -1;
}

void Database::checkDefinitions() const
{
    if (const int version = schemaVersion(QString()); version != m_defsVersion) {
        forgetDefinitions();
        m_defsVersion = version;
    }
}

const TableDef *Database::knownTable(const QString &table) const
{
    checkDefinitions();
    // Chinese names have no case; lower() folds the Latin letters as the engine does.
    const QString key = table.toLower();
    if (const auto found = m_defs.find(key); found != m_defs.end())
        return &found->second;
    TableDef t;
    t.name = tableName(table);
    if (t.name.isEmpty())
        return nullptr;
    t.fields = columns(t.name);
    return &m_defs.emplace(key, std::move(t)).first->second;
}

qint64 Database::totalChanges() const
{
    return m_db ? sqlite3_total_changes(m_db) : 0;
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

qint64 Database::dataVersion() const
{
    if (!m_db)
        return -1;
    if (!m_dataVersionStmt
        && sqlite3_prepare_v2(m_db, "PRAGMA main.data_version", -1, &m_dataVersionStmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("PRAGMA data_version"));
    const int rc = sqlite3_step(m_dataVersionStmt);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersionStmt, 0) : -1;
    sqlite3_reset(m_dataVersionStmt);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA data_version"));
    return version;
}

std::vector<Statement::BindRule> Database::bindRules(const QString &sql) const
{
    // The types are read from the file's own declarations.
    checkDefinitions();
    if (const auto it = m_ruleCache.constFind(sql); it != m_ruleCache.cend())
        return *it;

    const WriteTargets w = parseWriteTargets(sql);
    const bool attached = !w.empty() && !w.schema.isEmpty()
                          && w.schema.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0;
    std::vector<Statement::BindRule> rules;
    if (!w.empty()) {
        std::vector<FieldDef> fields;
        if (attached)
            fields = columnsIn(w.schema, w.table); // attached files are read afresh each time
        else if (const TableDef *def = knownTable(w.table))
            fields = def->fields;
        for (const WriteTargets::Target &t : w.targets) {
            const FieldDef *field = nullptr;
            if (t.position >= 0) {
                if (size_t(t.position) < fields.size())
                    field = &fields[size_t(t.position)];
            } else {
                for (const FieldDef &f : fields)
                    if (f.name.compare(t.column, Qt::CaseInsensitive) == 0) {
                        field = &f;
                        break;
                    }
            }
            if (!field)
                continue;
            const Statement::BindKind kind = bindKindOf(field->type);
            if (kind == Statement::BindKind::Plain)
                continue;
            if (rules.size() < size_t(t.parameter))
                rules.resize(size_t(t.parameter));
            rules[size_t(t.parameter - 1)] = {kind, field->name};
        }
        if (attached)
            return rules;
    }
    if (m_ruleCache.size() > 512)
        m_ruleCache.clear();
    m_ruleCache.insert(sql, rules);
    return rules;
}

bool Database::hasColumn(const QString &table, const QString &column) const
{
    for (const FieldDef &f : columns(table))
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TableDef Database::tableDef(const QString &table) const
{
    const TableDef *t = knownTable(table);
    if (!t)
        throw DbError(QStringLiteral("找不到数据表“%1”").arg(table));
    return *t;
}

void Database::createTable(const TableDef &table)
{
    if (const QString why = checkIdentifier(table.name); !why.isEmpty())
        throw DbError(QStringLiteral("数据表名“%1”不可用：%2").arg(table.name, why));
    for (const FieldDef &f : table.fields)
        if (const QString why = checkIdentifier(f.name); !why.isEmpty())
            throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(f.name, why));
    exec(createTableSql(table));
    schemaChanged(table.name);
}

void Database::addColumn(const QString &table, const FieldDef &field)
{
    if (const QString why = checkIdentifier(field.name); !why.isEmpty())
        throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(field.name, why));
    const TableDef def = tableDef(table);
    if (def.field(field.name))
        throw DbError(QStringLiteral("数据表“%1”中已有字段“%2”").arg(def.name, field.name));
    if (field.type == FieldType::Counter) {
        // A counter is the table's row key: the table is rebuilt around it.
        std::vector<FieldDef> fields = def.fields;
        fields.push_back(field);
        rebuildTable(def.name, fields);
        return;
    }
    exec(QStringLiteral("ALTER TABLE ") + quoteName(def.name) + QStringLiteral(" ADD COLUMN ") + columnSql(field));
    schemaChanged(def.name);
}

void Database::dropColumn(const QString &table, const QString &column)
{
    const TableDef def = tableDef(table);
    if (!def.field(column))
        throw DbError(QStringLiteral("数据表“%1”中没有字段“%2”").arg(def.name, column));
    std::vector<FieldDef> fields;
    for (const FieldDef &f : def.fields)
        if (f.name.compare(column, Qt::CaseInsensitive) != 0)
            fields.push_back(f);
    if (fields.empty())
        throw DbError(QStringLiteral("不能删除数据表“%1”的最后一个字段").arg(def.name));
    rebuildTable(def.name, fields);
}

void Database::rebuildTable(const QString &table, const std::vector<FieldDef> &fields)
{
    const TableDef old = tableDef(table);
    TableDef fresh;
    fresh.name = old.name;
    fresh.fields = fields;
    QStringList shared;
    for (const FieldDef &f : fields)
        if (old.field(f.name))
            shared << quoteName(f.name);

    Transaction t(*this);
    // Indexes and the counter's high-water mark survive the rebuild.
    std::vector<QVariantList> indexes = rows(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"), {old.name});
    QVariant seq;
    if (hasTable(QStringLiteral("sqlite_sequence")))
        seq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {old.name});

    TableDef temp = fresh;
    temp.name = old.name + QStringLiteral("__rebuild");
    // Each column kept keeps its stored form: a file made before the number
    // fields refused texts gains no check that its own rows would fail.
    exec(createTableSql(
        temp,
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {old.name}).toString()));
    if (!shared.isEmpty()) {
        const QString cols = shared.join(QLatin1Char(','));
        // The rows are the table's own: a file made before the number
        // fields refused texts may hold one, which must not stop the rebuild.
        UncheckedWrites unchecked(*this);
        exec(QStringLiteral("INSERT INTO ") + quoteName(temp.name) + QLatin1Char('(') + cols
             + QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM ") + quoteName(old.name)
             + QStringLiteral(" ORDER BY rowid"));
    }
    exec(QStringLiteral("DROP TABLE ") + quoteName(old.name));
    exec(QStringLiteral("ALTER TABLE ") + quoteName(temp.name) + QStringLiteral(" RENAME TO ") + quoteName(old.name));
    for (const QVariantList &ix : indexes) {
        // An index on a dropped column is given up; the engine refuses it alone.
        try {
            exec(ix[0].toString());
        } catch (const DbError &e) {
            logPassed(e, "index given up in a table rebuild");
        }
    }
    if (!seq.isNull())
        exec(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {seq, old.name});
    // Dropping the table took what the connection kept on it (a guard's
    // triggers): it is put back in the same unit.
    schemaChanged(old.name);
    t.commit();
}

void Database::attach(const QString &path, const DbKey &key, const QString &alias)
{
    if (const QString why = checkIdentifier(alias); !why.isEmpty())
        throw DbError(why);
    if (isOldJetFile(path))
        throw DbError(QStringLiteral("“%1”是旧版程序的Access(Jet)数据库文件，本程序不能直接打开它").arg(path));
    const QString cannotOpen = QStringLiteral("无法打开数据库文件“%1”：").arg(path);
    // ATTACH reads the file at once, with the engine's process-wide default
    // page size: each size is tried under that default, which is then set
    // back to the size of new files.
    static std::mutex defaultPageSize;
    const std::lock_guard<std::mutex> lock(defaultPageSize);
    // The default is the engine's, not the connection's: it is set through
    // a scratch connection, which no guard of this one asks about.
    const auto setDefault = [](int size) {
        const QByteArray pragma = "PRAGMA cipher_default_page_size=" + QByteArray::number(size);
        sqlite3 *scratch = nullptr;
        if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
            sqlite3_exec(scratch, pragma.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(scratch);
    };
    const bool exists = QFileInfo::exists(path);
    for (const int pageSize : kPageSizes) {
        setDefault(pageSize);
        try {
            exec(QStringLiteral("ATTACH DATABASE ? AS ") + quoteName(alias) + QStringLiteral(" KEY ?"), {path, key.m_text});
            scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(alias) + QStringLiteral(".sqlite_master"));
            setDefault(kPageSizes[0]);
            return;
        } catch (const DbError &e) {
            try {
                for (const QVariantList &r : readRows(QStringLiteral("PRAGMA database_list")))
                    if (r[1].toString().compare(alias, Qt::CaseInsensitive) == 0)
                        detach(alias);
            } catch (const DbError &d) {
                // The failure of the attach is the one to report.
                logPassed(d, "failed attach not detached");
            }
            if (!exists || key.isEmpty() || (e.code() & 0xff) != SQLITE_NOTADB
                || pageSize == kPageSizes[std::size(kPageSizes) - 1]) {
                setDefault(kPageSizes[0]);
                throw e.prefixed(cannotOpen);
            }
        }
    }
}

void Database::detach(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE ") + quoteName(alias));
}
