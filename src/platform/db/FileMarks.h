#pragma once

#include <QString>
#include <QtGlobal>

// Each running copy of the program declares the database files it has open
// with a lock of its own on the file: a shared lock on a byte the engine
// never locks, owned by an open file of this process. The system drops it
// when the process ends, also when it is killed, so a mark never outlives
// its copy. Another copy that would replace, move or delete the file asks
// first whether anyone else holds it.

// Which file a path names: device and inode. Empty (valid false) when the
// path names nothing.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;
    bool operator==(const FileIdentity &o) const
    {
        return valid == o.valid && device == o.device && inode == o.inode;
    }
};
// error, when given, receives errno of a failed look-up (0 when it worked).
FileIdentity fileIdentity(const QString &path, int *error = nullptr);

// This copy's mark on one file, for as long as the object lives. Marks on
// the same file within the process share one lock.
class FileMark {
public:
    FileMark() = default;
    explicit FileMark(const QString &path);
    ~FileMark();
    FileMark(const FileMark &) = delete;
    FileMark &operator=(const FileMark &) = delete;
    // The file marked; invalid when no mark could be taken.
    const FileIdentity &identity() const { return m_identity; }
    void release();

private:
    FileIdentity m_identity;
};

// Whether another running copy of the program (another process) has the file
// at path open. False for a missing file and on a file system without locks.
bool openInAnotherCopy(const QString &path);
