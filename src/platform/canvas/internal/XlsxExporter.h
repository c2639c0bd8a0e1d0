#pragma once

#include "platform/canvas/PageExporter.h"

// A workbook of one sheet that a person can read, filter and sort: the texts
// placed in a grid made from the distinct left and top edges of the texts,
// the page header of the first page, every page's detail, the footer of the
// last page. Numbers are written as numbers (a number with a leading zero
// stays text), a text spanning several grid cells is merged over them, and
// lines that run along cell edges become borders.
class XlsxExporter : public PageExporter {
public:
    void write(const CanvasPages &pages, const QString &fileName) override;
};
