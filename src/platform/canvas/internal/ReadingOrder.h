#pragma once

#include "platform/canvas/CanvasPages.h"

#include <vector>

// The text items of a page grouped into lines, top to bottom, each line left
// to right. Items belong to one line when the later one starts in the upper
// half of the shortest item of the line. An empty data field joins the line it
// stands on, so that a row keeps its columns; other empty texts are left out.
std::vector<std::vector<const PageItem *>> readingLines(const CanvasPage &page);
// The same of the items given, wherever they stand.
std::vector<std::vector<const PageItem *>> readingLines(const std::vector<const PageItem *> &items);
