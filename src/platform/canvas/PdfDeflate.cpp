#include "PdfDeflate.h"

#include "platform/base/AppError.h"

#include <atomic>
#include <zlib.h>

namespace {

thread_local bool fastDeflate = false;
thread_local unsigned fastStreams = 0; // streams put at the fast level in this thread

// Levels 1 to 3 compress the page streams in a third of the default's time;
// 3 costs a few percent more than 1 and leaves a tenth fewer bytes.
constexpr int kFastLevel = 3;

std::atomic<bool> logged{false};

} // namespace

FastPdfDeflate::FastPdfDeflate() : m_was(fastDeflate), m_streamsBefore(fastStreams)
{
    fastDeflate = true;
}

FastPdfDeflate::~FastPdfDeflate()
{
    fastDeflate = m_was;
}

bool FastPdfDeflate::tookEffect() const
{
    return fastStreams != m_streamsBefore;
}

bool fastPdfDeflateBuiltIn()
{
#ifdef TALLYRA_FAST_PDF_DEFLATE
    return true;
#else
    return false;
#endif
}

void logFastPdfDeflateOnce(bool tookEffect)
{
    if (logged.exchange(true))
        return;
    if (!fastPdfDeflateBuiltIn())
        qCInfo(appLog, "PDF streams at zlib's default level: the fast level is not built in");
    else if (tookEffect)
        qCInfo(appLog, "PDF streams at zlib level %d: the program's deflateInit_ is in force", kFastLevel);
    else
        qCWarning(appLog, "PDF streams at zlib's default level: Qt did not call the program's deflateInit_");
}

#ifdef TALLYRA_FAST_PDF_DEFLATE
// The program's definition stands in for zlib's for every library in the
// process (Qt's PDF engine calls this one), as zlib's does: the same call with
// the default window and memory. It lives in this file so that whatever uses
// the scope above links it in.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    if (fastDeflate && level == Z_DEFAULT_COMPRESSION) {
        level = kFastLevel;
        ++fastStreams;
    }
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, stream_size);
}
#endif
