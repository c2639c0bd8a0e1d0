#pragma once

#include <csignal>
#include <sys/resource.h>

// Writes beyond limit bytes fail while it lives, as on a full disk: a write
// that crosses the limit is cut short there, and one past it is refused.
// The signal a refused write raises would end the tests; it is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_was);
        rlimit now = m_was;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_was{};
    void (*m_handler)(int) = SIG_DFL;
};
