#pragma once

#include "platform/canvas/PageExporter.h"

// Plain text, UTF-8: each page's texts in reading order, ":" between the
// items of a line, ";" at its end, a blank line between pages.
class TextExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
    static QString text(const CanvasPages &pages);
};
