#include "PageCheckInternal.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace pagecheck {

using namespace detail;

namespace {

constexpr Finder kFinders[] = {findFaults, findRulesThroughTexts, findBrokenNumbers, findFiguresTooClose};
constexpr size_t kFinderCount = std::size(kFinders);

// A few threads kept for the life of the process, so that each keeps what
// it measured (its faces and shapes are its own) from one check to the next.
// Never destroyed, as the faces are not: a thread must not outlive them.
class PagePool {
public:
    static PagePool &instance()
    {
        static PagePool *pool = new PagePool;
        return *pool;
    }

    // Runs work on every thread of the pool and on the calling one, and
    // returns when all are done. One check at a time uses the pool; false
    // when another holds it or there is no thread to share with.
    bool run(const std::function<void()> &work)
    {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock() || m_threads.empty())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_work = &work;
            m_running = unsigned(m_threads.size());
            ++m_round;
        }
        m_wake.notify_all();
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_running == 0; });
        m_work = nullptr;
        if (!failed)
            failed = m_failed;
        m_failed = nullptr;
        lock.unlock();
        if (failed)
            std::rethrow_exception(failed);
        return true;
    }

private:
    PagePool()
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < std::min(cores, 16u); ++i) {
            // Where the system gives no more threads (its memory held to a
            // limit), the checks share the threads it gave, or the caller
            // checks alone; a thread made and not yet detached must not be
            // destroyed by the failure, which would end the program.
            try {
                m_threads.emplace_back([this] { serve(); });
            } catch (const std::exception &) {
                break;
            }
        }
        for (std::thread &t : m_threads)
            t.detach();
    }

    void serve()
    {
        unsigned long long seen = 0;
        for (;;) {
            const std::function<void()> *work = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_round != seen; });
                seen = m_round;
                work = m_work;
            }
            std::exception_ptr failed;
            try {
                (*work)();
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (failed && !m_failed)
                m_failed = failed;
            if (--m_running == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_busy; // held by the check using the pool
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_threads;
    const std::function<void()> *m_work = nullptr;
    unsigned long long m_round = 0;
    unsigned m_running = 0;
    std::exception_ptr m_failed;
};

// The earliest fault found so far, by finder first and page second: the
// order in which a check page by page, finder by finder, would name it.
class Earliest {
public:
    // How many finders a page still needs to try: a fault on it counts only
    // if its finder comes before the one found, or is the same finder on an
    // earlier page.
    size_t findersFor(int page) const
    {
        const unsigned long long at = m_at.load(std::memory_order_acquire);
        const size_t finder = size_t(at >> 32);
        const int onPage = int(at & 0xffffffffu);
        return finder < kFinderCount && page < onPage ? finder + 1 : finder;
    }

    void offer(size_t finder, int page, bool wantsHeight, std::string fault)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (key(finder, page) >= m_at.load(std::memory_order_relaxed))
            return;
        m_verdict = {false, wantsHeight, std::move(fault)};
        m_at.store(key(finder, page), std::memory_order_release);
    }

    PageVerdict verdict() const { return m_verdict; }

private:
    static unsigned long long key(size_t finder, int page)
    {
        return (static_cast<unsigned long long>(finder) << 32) | unsigned(page);
    }

    std::atomic<unsigned long long> m_at{key(kFinderCount, std::numeric_limits<int>::max())};
    std::mutex m_mutex;
    PageVerdict m_verdict;
};

// The finders a page still needs, in order, up to the first that faults on it.
void judge(const PageTexts &page, size_t tries, Earliest &earliest)
{
    for (size_t k = 0; k < tries; ++k) {
        bool faulted = false;
        kFinders[k](page, [&](bool wantsHeight, std::string fault) {
            earliest.offer(k, page.page, wantsHeight, std::move(fault));
            faulted = true;
            return false;
        });
        if (faulted)
            return;
    }
}

constexpr int kOnOneThread = 8; // pages: fewer are not worth the threads' start

// Pages from..end dealt to the pool in runs, earliest first.
void deal(int from, int end, int run, const std::function<void(int)> &each)
{
    std::atomic<int> next{from};
    const std::function<void()> work = [&] {
        for (int at = next.fetch_add(run); at < end; at = next.fetch_add(run))
            for (int p = at; p < std::min(at + run, end); ++p)
                each(p);
    };
    if (!PagePool::instance().run(work))
        work();
}

// Print past the margins comes first: whatever else a page spoils
// follows from a layout larger than its paper. A long report's pages
// are screened by their boxes on every thread; only those that may
// print past are measured, here.
PageVerdict marginsVerdict(const CanvasPages &pages)
{
    PageVerdict margins;
    if (!hasPrintArea(pages))
        return margins;
    const int count = pages.count();
    std::vector<char> screened(size_t(count), 1);
    if (count >= kOnOneThread)
        deal(0, count, std::clamp(count / 64, 1, 32),
             [&](int p) { screened[size_t(p)] = mayPrintPastMargins(pages.printArea, pages.pages[size_t(p)]); });
    for (int p = 0; p < count && margins.whole; ++p)
        if (screened[size_t(p)])
            findPastMarginsOn(pages, p, [&](bool wantsHeight, std::string fault) {
                margins = {false, wantsHeight, std::move(fault)};
                return false;
            });
    return margins;
}

// A window of pages at a time, so that the texts placed wait in memory
// for a few pages only. A window holds 64 pages, and more while they hold
// few items: a report of small pages (exam cards) is dealt in few rounds.
int windowEnd(const CanvasPages &pages, int from)
{
    constexpr int kWindow = 64;
    constexpr size_t kWindowItems = 32768;
    const int count = pages.count();
    int end = std::min(from + kWindow, count);
    size_t items = 0;
    for (int p = from; p < end; ++p)
        items += pages.pages[size_t(p)].items.size();
    for (; end < count && items + pages.pages[size_t(end)].items.size() <= kWindowItems; ++end)
        items += pages.pages[size_t(end)].items.size();
    return end;
}

// A page's texts as placed before it is judged: those this thread had
// measured already, and the places of those it has still to measure.
struct Placing {
    std::vector<Placed> texts;
    std::vector<unsigned> unmeasured; // in texts
};

// A page's texts looked up among what this thread has measured, adding
// nothing, so that every thread may do it at once.
void lookUpTexts(const CanvasPage &laid, const Measures &m, Placing &out)
{
    out.texts.clear();
    out.unmeasured.clear();
    out.texts.reserve(laid.items.size());
    // In three sweeps, each reading ahead what the next one needs, so
    // that a page's hundreds of lookups wait on memory together.
    struct Ahead {
        const PageItem *item;
        Measures::Face *face;
        size_t hash;
        Shape *shape;
    };
    thread_local std::vector<Ahead> ahead;
    ahead.clear();
    size_t last = 0;
    for (const PageItem &item : laid.items) {
        if (item.kind != PageItemKind::Text)
            continue;
        Measures::Face *f = m.foundFace(item.font, last);
        size_t h = 0;
        if (f && !item.wordWrap) {
            h = ShapesByText::hashOf(item.text);
            f->unwrapped.fetch(h);
        }
        ahead.push_back({&item, f, h, nullptr});
    }
    for (Ahead &a : ahead) {
        if (!a.face)
            continue;
        a.shape =
            a.item->wordWrap ? Measures::foundShape(*a.face, *a.item) : a.face->unwrapped.find(a.item->text, a.hash);
        if (a.shape)
            __builtin_prefetch(a.shape);
    }
    for (const Ahead &a : ahead) {
        const PageItem &item = *a.item;
        Measures::Face *f = a.face;
        Shape *s = a.shape;
        if (s && !s->prints)
            continue;
        if (s && measuredAhead(item, *s)) {
            out.texts.push_back({&item, s, f, inkBoxOf(item, *s, f->lm.pitch)});
        } else {
            out.unmeasured.push_back(unsigned(out.texts.size()));
            out.texts.push_back({&item, nullptr, nullptr, {}});
        }
    }
}

// The texts the lookup did not find (or not measured as far as the
// finders go) measured, on this thread only.
void measureTheRest(Placing &page, Measures &m)
{
    for (unsigned i : page.unmeasured) {
        Placed &t = page.texts[i];
        Measures::Face &f = m.face(t.item->font);
        Shape &s = m.shape(f, *t.item);
        if (!s.prints)
            continue;
        measureAhead(*t.item, s);
        t = {t.item, &s, &f, inkBoxOf(*t.item, s, f.lm.pitch)};
    }
}

} // namespace

// The verdict is the first fault of the first finder in order to find one
// on any page, on the first page it finds one on. Pages are judged each on
// its own, so the pages of a long report are dealt to the pool's threads; a
// page skips the finders that can no longer come first. Only this thread
// measures (the faces and the kept measures are its own): the others look
// up what it measured and judge.
PageVerdict checkPages(const CanvasPages &pages)
{
    const PageVerdict margins = marginsVerdict(pages);
    if (!margins.whole)
        return margins;
    const int count = pages.count();
    Measures &m = measures();
    Earliest earliest;
    if (count < kOnOneThread) {
        for (int p = 0; p < count; ++p)
            if (const size_t tries = earliest.findersFor(p))
                judge(PageTexts(p, pages.pages[size_t(p)], m), tries, earliest);
        return earliest.verdict();
    }
    // Each window dealt to the pool in runs of pages, earliest first: the
    // texts looked up on every thread at once; then those never measured
    // measured here; then the pages judged.
    std::vector<Placing> placing;
    for (int window = 0, end = 0; window < count && earliest.findersFor(window) > 0; window = end) {
        end = windowEnd(pages, window);
        if (placing.size() < size_t(end - window))
            placing.resize(size_t(end - window));
        const int run = std::clamp((end - window) / 8, 1, 8);
        deal(window, end, run, [&](int p) { lookUpTexts(pages.pages[size_t(p)], m, placing[size_t(p - window)]); });
        for (int p = window; p < end; ++p)
            measureTheRest(placing[size_t(p - window)], m);
        deal(window, end, run, [&](int p) {
            const size_t tries = earliest.findersFor(p);
            if (!tries)
                return;
            Placing &page = placing[size_t(p - window)];
            // A text found blank when measured prints nothing.
            if (!page.unmeasured.empty())
                std::erase_if(page.texts, [](const Placed &t) { return !t.shape; });
            judge(PageTexts(p, pages.pages[size_t(p)], std::move(page.texts)), tries, earliest);
        });
    }
    return earliest.verdict();
}

} // namespace pagecheck
