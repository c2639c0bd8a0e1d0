#pragma once

#include <QtGlobal>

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
    // (noting() false) where the file cannot be followed.
    explicit CommitWrites(sqlite3 *handle);
    ~CommitWrites();
    CommitWrites(const CommitWrites &) = delete;
    CommitWrites &operator=(const CommitWrites &) = delete;
    bool noting() const { return m_file != nullptr; }
    // Whether every write noted still reads the same through fd.
    bool stillInFile(int fd) const;

private:
    friend struct CommitWritesNote;
    sqlite3_file *m_file = nullptr;
    // By offset: the length written and the bytes' digest; a place written
    // twice keeps the last.
    std::map<qint64, std::pair<int, size_t>> m_writes;
};
