// Opening a file (the page size tried, the mark taken, the upgrade run),
// and closing it.
#include "Database.h"
#include "EngineErrors.h"
#include "TextFunctions.h"
#include "platform/files/FileBeside.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>

namespace {

std::atomic<quint64> s_nextGeneration{1};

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

// Sets a flag for its life; an open inside an open leaves it set.
struct Opening {
    bool &flag;
    bool was;
    explicit Opening(bool &f) : flag(f), was(f) { flag = true; }
    ~Opening() { flag = was; }
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;
};

} // namespace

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
    if (m_file)
        m_file->setBusyTimeout(m_busyTimeoutMs);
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
    close();
    refuseBeforeOpen(path, key, mode);
    // A crash's journal is played by the engine's first read, before any
    // setting of the connection applies: its deletion is made durable here.
    const bool journalBeside = mode != OpenMode::Create && QFileInfo::exists(path + QStringLiteral("-journal"));
    // What the owner keeps in a connection is put in after it opened.
    const Opening opening(m_opening);
    auto file = std::make_unique<ConnectionFile>();
    // Marked before the engine opens it; a new file is marked once it exists.
    if (mode != OpenMode::Create)
        file->mark(path);
    m_db = openEngine(path, key, mode);
    if (journalBeside && !QFileInfo::exists(path + QStringLiteral("-journal")))
        syncFolderOf(path);
    if (!file->attach(m_db, path, m_busyTimeoutMs)) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DbError(cannotOpenText(path)
                      + QStringLiteral("文件在打开的同时被换成了另一个文件（可能另一个程序恢复了备份），请再打开一次"));
    }
    m_path = path;
    // Declared to other copies for as long as it stays open.
    m_file = std::move(file);
    startConnection();
    if (mode == OpenMode::Existing)
        bringToPages();
    bringUpToDate(path, key, mode);
}

void Database::bringToPages()
{
    if (m_file)
        m_file->bringToPages();
}

QString Database::cannotOpenText(const QString &path)
{
    return QStringLiteral("无法打开数据库文件“%1”：").arg(path);
}

void Database::refuseBeforeOpen(const QString &path, const DbKey &key, OpenMode mode) const
{
    const QFileInfo info(path);
    if (mode == OpenMode::Create) {
        if (info.exists())
            throw DbError(QStringLiteral("文件“%1”已存在").arg(path));
        if (!info.absoluteDir().exists())
            throw DbError(QStringLiteral("无法创建数据库文件“%1”：文件夹不存在").arg(path));
        return;
    }
    if (!info.exists())
        throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(path));
    if (isOldJetFile(path))
        throw DbError(QStringLiteral("“%1”是旧版程序的Access(Jet)数据库文件，本程序不能直接打开它").arg(path));
    // The engine would play another file's journal into this one.
    ConnectionFile::judgeJournalBeside(path, m_busyTimeoutMs, key);
}

sqlite3 *Database::openEngine(const QString &path, const DbKey &key, OpenMode mode) const
{
    const bool create = mode == OpenMode::Create;
    const QByteArray p = path.toUtf8();
    // A connection serves one thread at a time: the engine need not take
    // its lock on every call, which a row-by-row import would pay for each
    // bound and read value.
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX
                      | (create ? SQLITE_OPEN_CREATE : 0);
    DbError failure(QString{});
    // A page size the file was not written with reads as a wrong key: the
    // sizes are tried in turn, each on a fresh connection.
    for (const int pageSize : kPageSizes) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
            const int code = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
            const QString msg = engineText(db);
            sqlite3_close(db);
            throw engineError(code, msg, m_busyTimeoutMs).prefixed(cannotOpenText(path));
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
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) == SQLITE_OK)
            return db;
        const int code = sqlite3_extended_errcode(db);
        const QString msg = err ? QString::fromUtf8(err) : engineText(db);
        sqlite3_free(err);
        sqlite3_close(db);
        failure = schemaReadError(code, msg, m_busyTimeoutMs).prefixed(cannotOpenText(path));
        // A new file takes the first size; a plain file has no page size to guess.
        if (create || key.isEmpty() || (code & 0xff) != SQLITE_NOTADB)
            break;
    }
    throw failure;
}

void Database::startConnection()
{
    m_depth = 0;
    m_outerBegun = false;
    m_generation = s_nextGeneration++;
    m_spoiled = 0;
    forgetDefinitions();
    setupConnection();
    m_file->readCountAtOpen();
}

void Database::bringUpToDate(const QString &path, const DbKey &key, OpenMode mode)
{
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
    makeCommitsDurable(m_db);
    // A unit keeps what it changed in memory until its commit, however
    // large: nothing of it reaches the file before the file has been looked
    // at once more, and taking it back never writes into the file.
    execScript(QStringLiteral("PRAGMA cache_spill=OFF;"));
}

void makeCommitsDurable(sqlite3 *handle)
{
    // In the delete-journal mode a commit is the journal's deletion; at
    // FULL the folder is not synced after it, and a power cut soon after
    // brings the journal back and undoes the commit. EXTRA syncs the folder
    // before the engine reports the commit.
    if (handle)
        sqlite3_exec(handle, "PRAGMA synchronous=EXTRA", nullptr, nullptr, nullptr);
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
        if (m_file)
            m_file->letGo(m_depth > 0);
        sqlite3_update_hook(m_db, nullptr, nullptr);
        // Statements still prepared on it keep the handle alive; they refuse
        // to run because the generation moves on.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
    m_file.reset();
    m_depth = 0;
    m_outerBegun = false;
    m_generation = 0;
    m_spoiled = 0;
}
