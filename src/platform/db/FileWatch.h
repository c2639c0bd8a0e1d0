#pragma once

#include <QString>
#include <QtGlobal>

// What was told on a watched file up to a moment: where a span begins.
struct FileWatchMark {
    quint64 opens = 0;
    quint64 writtenCloses = 0;
    quint64 lost = 0;
    // Writes (and cuts) of anyone's, the engine's own included. The system
    // folds a write into the one before it when nothing was read in
    // between, so a count of writes is exact only where it is read around
    // each of them.
    quint64 modifies = 0;
};

// Whether anyone opened the file, or closed it after opening it for
// writing, within a span: a program that copies over the file in place or
// cuts it opens it, while the engine never opens the file it already has
// open. Told by the system (inotify) on the file's inode, so the look takes
// no descriptor of the file. One watch list serves the whole process. The
// writes are counted too: a program that opened the file for writing and
// closed it without writing anything (as sync clients do) is told apart
// from one that wrote.
class FileWatch {
public:
    explicit FileWatch(const QString &path);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;
    // False where the system gives no watch: nothing is told then.
    bool valid() const { return m_wd >= 0; }
    using Mark = FileWatchMark;
    Mark mark() const;
    // What came within the span, the gravest first: a descriptor opened for
    // writing closed (another program wrote the file, or could have), the
    // system's queue overflowed (nothing can be told), an open alone (a
    // reader, a sync client looking, or a writer not done yet).
    enum class Seen { Nothing, Opened, Unknown, Written };
    Seen seenSince(const Mark &mark) const;

private:
    int m_wd = -1;
    quint64 m_generation = 0;
};
