#pragma once

#include "platform/canvas/CanvasPages.h"

// The pages as one tall page, for the formats that have no page height (a
// sheet, a text file): the page header of the first page, every page's
// detail one after the other, the page footer of the last page. The heading
// a continued page repeats at the top of its detail (the same texts in the
// same places as on the page before, met nowhere lower on that page) is
// left out, so that a table reads as one heading over one run of rows.
// With `keep`, only the items it keeps are copied: a long report's items
// copied whole run to hundreds of megabytes.
CanvasPage joinedPage(const CanvasPages &pages, bool (*keep)(const PageItem &) = nullptr);
