#include "PdfDeflate.h"

#include <zlib.h>

namespace {

thread_local bool fastDeflate = false;

// Levels 1 to 3 compress the page streams in a third of the default's time;
// 3 costs a few percent more than 1 and leaves a tenth fewer bytes.
constexpr int kFastLevel = 3;

} // namespace

FastPdfDeflate::FastPdfDeflate() : m_was(fastDeflate)
{
    fastDeflate = true;
}

FastPdfDeflate::~FastPdfDeflate()
{
    fastDeflate = m_was;
}

// The program's own definition stands in for zlib's for every library in the
// process (Qt's PDF engine calls this one), as zlib's does: the same call with
// the default window and memory. It lives in this file so that whatever uses
// the scope above links it in.
extern "C" int deflateInit_(z_streamp strm, int level, const char *version, int stream_size)
{
    if (fastDeflate && level == Z_DEFAULT_COMPRESSION)
        level = kFastLevel;
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, stream_size);
}
