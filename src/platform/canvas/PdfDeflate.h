#pragma once

// While one of these lives, zlib streams this thread opens at the default
// level are compressed at a fast level instead. Qt's PDF engine compresses
// every page stream at the default level and gives no switch; at that level
// compressing is a fifth of the time a long PDF takes to write, at a fast
// level a third of that, for a fifth more bytes. Every other deflate
// (workbooks, documents, other threads) keeps its level.
class FastPdfDeflate {
public:
    FastPdfDeflate();
    ~FastPdfDeflate();
    FastPdfDeflate(const FastPdfDeflate &) = delete;
    FastPdfDeflate &operator=(const FastPdfDeflate &) = delete;

private:
    bool m_was;
};
