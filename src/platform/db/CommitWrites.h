#pragma once

#include "FileWatch.h"

#include <QtGlobal>

#include <ctime>
#include <map>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_file;

// What the engine writes into a connection's file during one commit, noted
// as it passes to the file system: where, how much and a digest of the
// bytes. Read back once the commit is done, the same bytes at the same
// places tell that the unit's pages are still the unit's, at the cost of
// what the unit wrote, whatever the size of the file.
class CommitWrites {
public:
    // Notes the writes into handle's main file while it lives. Notes nothing
    // (noting() false) where the file cannot be followed. fd is a descriptor
    // of the same file: its modification time, taken before and after each
    // write, tells a write of another program's between them. watch (may be
    // null) is the file's: the writes it tells are read around each of the
    // engine's, so that the engine's own are known and others' stand out.
    CommitWrites(sqlite3 *handle, int fd, const FileWatch *watch);
    ~CommitWrites();
    CommitWrites(const CommitWrites &) = delete;
    CommitWrites &operator=(const CommitWrites &) = delete;
    bool noting() const { return m_file != nullptr; }
    // Whether every write noted still reads the same through fd.
    bool stillInFile(int fd) const;
    // Whether the file may have been written by anyone else while the engine
    // committed: its modification time moved outside the engine's own writes
    // (another program that only opened and closed the file moves nothing),
    // or the system told of a write that was not one of them, or the writes
    // could not be followed.
    bool writtenBesideThem() const;
    // Whether anyone but the engine through these notes wrote the file since
    // the watch's mark since, taken before the notes began: true too where
    // the system cannot tell (no watch, events lost, the watch gone).
    bool othersWroteSince(const FileWatchMark &since) const;

private:
    friend struct CommitWritesNote;
    // Whether the watch told a write since since that was not the engine's
    // through these notes; nothing where it did not follow every write.
    std::optional<bool> othersWroteAsWatched(const FileWatchMark &since) const;
    sqlite3_file *m_file = nullptr;
    // By offset: the length written and the bytes' digest; a place written
    // twice keeps the last.
    std::map<qint64, std::pair<int, size_t>> m_writes;
    int m_fd = -1;
    bool m_timeKnown = false;
    bool m_moved = false; // the time moved outside the engine's writes
    timespec m_time = {};
    const FileWatch *m_watch = nullptr;
    FileWatchMark m_start;        // as the notes began
    quint64 m_modifiesBefore = 0; // as the engine's write under way began
    quint64 m_ownModifies = 0;    // told within the engine's writes
    bool m_watchDropped = false;  // the system let the watch go meanwhile
};
