#include "FileWatch.h"

#include <QFile>

#include <map>
#include <mutex>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

struct Watches {
    std::mutex mutex;
    int fd = -1;
    bool tried = false;
    // By watch: how many files share it, and the events told on it.
    struct Entry {
        int users = 0;
        quint64 opens = 0;
        quint64 writtenCloses = 0;
        quint64 modifies = 0;
        // The system drops a watch whose file is gone and may give its
        // number to another file: a watch of an earlier generation is no
        // longer the caller's to let go.
        quint64 generation = 0;
    };
    quint64 nextGeneration = 1;
    std::map<int, Entry> byWatch;
    // Events the system could not keep (a full queue): any span they fall
    // in counts as touched.
    quint64 lost = 0;

    // Reads what the system has told so far.
    void drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    ++lost;
                else if (const auto it = byWatch.find(event->wd); it != byWatch.end() && (event->mask & IN_IGNORED))
                    byWatch.erase(it);
                else if (it != byWatch.end() && (event->mask & IN_CLOSE_WRITE))
                    ++it->second.writtenCloses;
                else if (it != byWatch.end() && (event->mask & IN_MODIFY))
                    ++it->second.modifies;
                else if (it != byWatch.end())
                    ++it->second.opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
};

// Never destroyed: a database of static duration lets its watch go as the
// process ends.
Watches &watches()
{
    static Watches *const all = new Watches;
    return *all;
}

} // namespace

FileWatch::FileWatch(const QString &path)
{
    Watches &w = watches();
    const std::lock_guard<std::mutex> guard(w.mutex);
    if (!w.tried) {
        w.tried = true;
        w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (w.fd < 0)
        return;
    w.drain();
    m_wd = ::inotify_add_watch(w.fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_WRITE | IN_MODIFY);
    if (m_wd < 0)
        return;
    Watches::Entry &entry = w.byWatch[m_wd];
    if (entry.users++ == 0)
        entry.generation = w.nextGeneration++;
    m_generation = entry.generation;
}

FileWatch::~FileWatch()
{
    if (m_wd < 0)
        return;
    Watches &w = watches();
    const std::lock_guard<std::mutex> guard(w.mutex);
    const auto it = w.byWatch.find(m_wd);
    if (it != w.byWatch.end() && it->second.generation == m_generation && --it->second.users == 0) {
        w.byWatch.erase(it);
        ::inotify_rm_watch(w.fd, m_wd);
    }
}

FileWatch::Mark FileWatch::mark() const
{
    if (m_wd < 0)
        return {};
    Watches &w = watches();
    const std::lock_guard<std::mutex> guard(w.mutex);
    w.drain();
    const auto it = w.byWatch.find(m_wd);
    // A watch the system dropped: its file is gone, which the other looks
    // tell; the span is not counted as touched for it.
    if (it == w.byWatch.end() || it->second.generation != m_generation)
        return {0, 0, w.lost, 0};
    return {it->second.opens, it->second.writtenCloses, w.lost, it->second.modifies};
}

FileWatch::Seen FileWatch::seenSince(const Mark &mark) const
{
    if (m_wd < 0)
        return Seen::Nothing;
    const Mark now = this->mark();
    if (now.writtenCloses != mark.writtenCloses)
        return Seen::Written;
    if (now.lost != mark.lost)
        return Seen::Unknown;
    return now.opens != mark.opens ? Seen::Opened : Seen::Nothing;
}
