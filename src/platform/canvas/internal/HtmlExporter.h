#pragma once

#include "platform/canvas/PageExporter.h"

// One web page, UTF-8: every page a block of its own at the printed size,
// texts as absolutely placed boxes, lines and shapes as SVG beneath them.
class HtmlExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
    static QString html(const CanvasPages &pages);
};
