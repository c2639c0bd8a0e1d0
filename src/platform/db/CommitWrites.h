#pragma once

#include <QtGlobal>

#include <ctime>
#include <map>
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
    // write, tells a write of another program's between them.
    CommitWrites(sqlite3 *handle, int fd);
    ~CommitWrites();
    CommitWrites(const CommitWrites &) = delete;
    CommitWrites &operator=(const CommitWrites &) = delete;
    bool noting() const { return m_file != nullptr; }
    // Whether every write noted still reads the same through fd.
    bool stillInFile(int fd) const;
    // Whether the file may have been written by anyone else while the engine
    // committed: its modification time moved outside the engine's own writes
    // (another program that only opened and closed the file moves nothing),
    // or the writes could not be followed.
    bool writtenBesideThem() const;

private:
    friend struct CommitWritesNote;
    sqlite3_file *m_file = nullptr;
    // By offset: the length written and the bytes' digest; a place written
    // twice keeps the last.
    std::map<qint64, std::pair<int, size_t>> m_writes;
    int m_fd = -1;
    bool m_timeKnown = false;
    bool m_moved = false; // the time moved outside the engine's writes
    timespec m_time = {};
};
