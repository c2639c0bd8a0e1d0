#pragma once

#include "platform/canvas/PageExporter.h"

// RTF: every text an exactly placed frame on its page, lines and shapes as
// drawing objects anchored to the page, Chinese as Unicode escapes.
class RtfExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
};
