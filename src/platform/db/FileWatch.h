#pragma once

#include <QString>
#include <QtGlobal>

// Whether anyone opened the file, or closed it after opening it for
// writing, within a span: a program that copies over the file in place or
// cuts it opens it, while the engine never opens the file it already has
// open. Told by the system (inotify) on the file's inode, so the look takes
// no descriptor of the file. One watch list serves the whole process.
class FileWatch {
public:
    explicit FileWatch(const QString &path);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;
    // False where the system gives no watch: nothing is told then.
    bool valid() const { return m_wd >= 0; }
    // Where the span begins; then whether anything came since it.
    quint64 mark() const;
    bool touchedSince(quint64 mark) const;

private:
    int m_wd = -1;
    quint64 m_generation = 0;
};
