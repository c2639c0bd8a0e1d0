#include "ConnectionWatch.h"

#include <sqlite3.h>

#include <cstring>
#include <set>
#include <utility>

namespace {

struct Seen {
    std::mutex mutex;
    bool watching = false;
    std::vector<ConnectionWatch::Reading> readings;
    std::vector<ConnectionWatch::Deletion> deletions;
    std::set<std::string> unitJournals; // made and not yet deleted
};

// Never destroyed: a connection traced here may close at the process's end.
Seen &seen()
{
    static Seen *s = new Seen;
    return *s;
}

bool watching()
{
    std::lock_guard lock(seen().mutex);
    return seen().watching;
}

// Set while the watch runs its own statements, which it does not judge.
thread_local bool t_reading = false;

int settingOf(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

int traced(unsigned event, void *, void *p, void *x)
{
    if (t_reading || !watching())
        return 0;
    sqlite3 *db = nullptr;
    std::string moment = "close";
    if (event == SQLITE_TRACE_STMT) {
        auto *stmt = static_cast<sqlite3_stmt *>(p);
        const char *text = static_cast<const char *>(x);
        // A trigger's program is part of a statement already seen.
        if (sqlite3_stmt_readonly(stmt) || (text && std::strncmp(text, "--", 2) == 0))
            return 0;
        db = sqlite3_db_handle(stmt);
        moment = "write: " + std::string(text ? text : "").substr(0, 80);
    } else {
        db = static_cast<sqlite3 *>(p);
    }
    const char *file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return 0;
    t_reading = true;
    ConnectionWatch::Reading reading{file, moment, settingOf(db, "PRAGMA synchronous"),
                                     settingOf(db, "PRAGMA cache_spill")};
    t_reading = false;
    // A connection that never read its file (a page size tried and refused)
    // has no settings to judge.
    if (event == SQLITE_TRACE_CLOSE && reading.synchronous < 0)
        return 0;
    std::lock_guard lock(seen().mutex);
    seen().readings.push_back(std::move(reading));
    return 0;
}

int traceConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, traced, nullptr);
    return SQLITE_OK;
}

// The process's default file system of the engine, with the journals it
// makes and deletes noted.
sqlite3_vfs *s_base = nullptr;
sqlite3_vfs s_noting;

// A unit makes its journal; a journal a crash left is opened as it stands.
int noteOpening(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_CREATE)) {
        std::lock_guard lock(seen().mutex);
        seen().unitJournals.insert(name);
    }
    return s_base->xOpen(s_base, name, file, flags, outFlags);
}

int noteDeletion(sqlite3_vfs *, const char *name, int syncDir)
{
    static constexpr char kJournal[] = "-journal";
    const size_t length = name ? std::strlen(name) : 0;
    if (length >= sizeof kJournal - 1 && std::strcmp(name + length - (sizeof kJournal - 1), kJournal) == 0) {
        std::lock_guard lock(seen().mutex);
        const bool ofUnit = seen().unitJournals.erase(name) > 0;
        if (seen().watching)
            seen().deletions.push_back({name, (syncDir & 1) != 0, ofUnit});
    }
    return s_base->xDelete(s_base, name, syncDir);
}

} // namespace

ConnectionWatch::ConnectionWatch()
{
    {
        std::lock_guard lock(seen().mutex);
        seen().readings.clear();
        seen().deletions.clear();
        seen().unitJournals.clear();
        seen().watching = true;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    if (!s_base) {
        s_base = sqlite3_vfs_find(nullptr);
        s_noting = *s_base;
        s_noting.zName = "noting-deletions";
        s_noting.xOpen = noteOpening;
        s_noting.xDelete = noteDeletion;
    }
    sqlite3_vfs_register(&s_noting, 1);
}

ConnectionWatch::~ConnectionWatch()
{
    // Connections opened meanwhile keep the file system and their trace:
    // both stay valid and pass what they see by.
    sqlite3_vfs_unregister(&s_noting);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    std::lock_guard lock(seen().mutex);
    seen().watching = false;
}

std::vector<ConnectionWatch::Reading> ConnectionWatch::takeReadings()
{
    std::lock_guard lock(seen().mutex);
    return std::exchange(seen().readings, {});
}

std::vector<ConnectionWatch::Deletion> ConnectionWatch::takeDeletions()
{
    std::lock_guard lock(seen().mutex);
    return std::exchange(seen().deletions, {});
}
