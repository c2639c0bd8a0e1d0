#pragma once

// While one of these lives, zlib streams this thread opens at the default
// level are compressed at a fast level instead. Qt's PDF engine compresses
// every page stream at the default level and gives no switch; at that level
// compressing is a fifth of the time a long PDF takes to write, at a fast
// level a third of that, for a fifth more bytes. Every other deflate
// (workbooks, documents, other threads) keeps its level.
//
// It works by the program's own deflateInit_, which the dynamic linker gives
// Qt in place of zlib's. The build keeps it only where it can tell that this
// holds (TALLYRA_FAST_PDF_DEFLATE, see the canvas's CMakeLists.txt); the first
// PDF of a process logs whether it took effect.
class FastPdfDeflate {
public:
    FastPdfDeflate();
    ~FastPdfDeflate();
    FastPdfDeflate(const FastPdfDeflate &) = delete;
    FastPdfDeflate &operator=(const FastPdfDeflate &) = delete;

    // Whether a stream opened while this lived was put at the fast level.
    bool tookEffect() const;

private:
    bool m_was;
    unsigned m_streamsBefore;
};

// Whether this build writes PDF streams at the fast level at all.
bool fastPdfDeflateBuiltIn();

// Logs once in a process whether the fast level took effect for a PDF.
void logFastPdfDeflateOnce(bool tookEffect);
